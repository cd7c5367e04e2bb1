/*
 * Builds the quad of one page thumbnail, keeps its highlight in step with the page shown and turns
 * a short, still tap into a page switch. The panel and the node are reached through handles; an
 * empty one leads to a default order, no scene or no switch. The highlight is one float on the
 * item's own material, written by the pointer handlers and again by the per-frame update, which
 * has the last word.
 */
#include "player/components/PagesPanelItem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/PointerEventData.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "player/Player.h"
#include "player/components/PagesPanelComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"

#include <array>

namespace BookPlayer {

// Needs node and panelComponent set beforehand: the order is read from the panel and the layer
// from the node's scene, once, here. Without them the order is 0 and the object keeps its layer.
// Corners and uv run in the same order, from the lower left up and round, so they must be changed
// together.
void PagesPanelItem::Initialize(float width, float height) {
    auto shader = Engine::Shader::Find(SHADER);
    if (!shader) Engine::Log::Error("Shader not found: {}", SHADER);
    material_ = Engine::Material::Create(std::move(shader));
    const std::array<glm::vec3, 4> corners{{
        {-width / 2, -height / 2, 0.0f},
        {-width / 2, height / 2, 0.0f},
        {width / 2, height / 2, 0.0f},
        {width / 2, -height / 2, 0.0f},
    }};
    const std::array<glm::vec2, 4> uv{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    const std::array<std::uint32_t, 6> triangles{0, 1, 2, 2, 3, 0};
    mesh_ = Engine::Mesh::Create();
    mesh_->SetVertices(corners);
    mesh_->SetUV(0, uv);
    mesh_->SetColors(std::vector<Engine::Color32>(corners.size(), Engine::Color32{255, 255, 255, 255}));
    mesh_->SetIndices(triangles, 0);
    mesh_->RecalculateBounds();

    auto& renderer = GetObject().AddBehaviour<Engine::MeshRenderer>();
    renderer.SetMesh(mesh_);
    renderer.SetMaterial(material_);
    const Components::PagesPanelComponent* panel = panelComponent.Get();
    renderer.SetSortingOrder(panel ? panel->ThumbnailSortingOrder() : 0);
    meshRenderer_ = &renderer;
    if (const Scene* owner = GetScene()) {
        if (const auto layer = Components::PagesPanelComponent::LayerOf(*owner)) GetObject().SetLayer(*layer);
    }
    // Both windings, so that the thumbnail is hit from either side.
    auto& collider = GetObject().AddBehaviour<Engine::MeshCollider>();
    collider.SetTriangles({corners.begin(), corners.end()}, {{0, 1, 2, 2, 3, 0, 1, 0, 2, 3, 2, 0}});
    SetActive(false);
}

void PagesPanelItem::SetImageTexture(const std::shared_ptr<Engine::Texture>& texture) {
    if (material_) material_->SetMainTexture(texture);
}

void PagesPanelItem::SetButtonTexture(const std::shared_ptr<Engine::Texture>& texture) {
    if (material_) material_->SetTexture(BUTTON_TEXTURE, texture);
}

void PagesPanelItem::SetActive(bool value) {
    // The flag starts as false, so the first SetActive(false) would pass for no change; the
    // property test makes it write the value while the material does not have it yet.
    if (material_ && (value != active_ || !material_->HasProperty(ACTIVE))) material_->SetFloat(ACTIVE, value ? 1 : 0);
    active_ = value;
}

void PagesPanelItem::SetRenderSortingOrder(int order) {
    if (Engine::MeshRenderer* renderer = meshRenderer_.Get()) renderer->SetSortingOrder(order);
}

Scene* PagesPanelItem::GetScene() const {
    const Node* owner = node.Get();
    return owner ? owner->scene.Get() : nullptr;
}

int PagesPanelItem::GetSortingOrder() const {
    const Components::PagesPanelComponent* panel = panelComponent.Get();
    return panel ? panel->ThumbnailSortingOrder() + 1 : 1;
}

bool PagesPanelItem::ShowsCurrentScene() const {
    const Node* owner = node.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    const Scene* current = host ? host->GetCurrentScene() : nullptr;
    return current && current->id == sceneId;
}

void PagesPanelItem::Update() {
    SetActive(ShowsCurrentScene());
}

void PagesPanelItem::OnPointerDown(Engine::PointerEventData& data) {
    SetActive(true);
    pressPosition_ = data.position;
    pressTime_ = Engine::Time::UnscaledNow();
}

void PagesPanelItem::OnPointerClick(Engine::PointerEventData& data) {
    // Both limits are inclusive: 6 pixels across and 8 up make a distance of exactly 10, which
    // still counts as a tap. The time runs from the press, on the unscaled clock.
    if (glm::distance(data.position, pressPosition_) > TAP_DISTANCE) return;
    if (Engine::Time::UnscaledNow() - pressTime_ > TAP_SECONDS) return;
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    const Project* book = owner ? owner->project.Get() : nullptr;
    if (!host || !book) return;
    // The first scene with the id wins; empty entries are skipped, and an unknown id leaves the
    // page as it is.
    for (const auto& scene : book->scenes) {
        if (scene && scene->id == sceneId) {
            host->SwitchToScene(scene.Get(), nullptr, false);
            return;
        }
    }
}

void PagesPanelItem::OnDestroy() {
    material_ = nullptr;
    mesh_ = nullptr;
}

} // namespace BookPlayer
