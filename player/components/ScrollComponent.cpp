/*
 * Scrolls a tall picture behind a fixed window by changing one shader value. Initialize reads the
 * kind and sizes, CreateMesh stretches a window's mesh, and Reset derives the shader range from
 * the sizes and starts at the top. From then on movement passes through SetProgress, which moves
 * the picture and the linked thumb: OnDrag calls it while the finger is down, and Update calls it
 * while the picture coasts after a release. A range whose two ends are equal means there is
 * nothing to scroll.
 */
#include "player/components/ScrollComponent.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/components/CameraComponent.h"
#include "player/components/ColliderBox.h"
#include "player/components/ScrollButtonComponent.h"
#include "player/components/ScrollMotion.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace BookPlayer::Components {
namespace {

// Past either end the picture moves by this part of the excess.
constexpr float RUBBER_BAND = 0.5f;

constexpr std::array<std::pair<std::string_view, ScrollComponent::Type>, 3> TYPES{{
    {"UIScroll", ScrollComponent::Type::Scroll},
    {"UIScrollPanel", ScrollComponent::Type::ScrollPanel},
    {"UIScrollButton", ScrollComponent::Type::ScrollButton},
}};

} // namespace

// The fields are read before the base class's Initialize runs, since GetShaderName and CreateMesh
// choose by type and heightScale. Without data they keep the values they had.
void ScrollComponent::Initialize(const DataTree::MapPtr& data) {
    if (data) {
        const std::string name = HashtableExtensions::Get<std::string>(*data, "type", std::string());
        const auto found = std::ranges::find(TYPES, name, &std::pair<std::string_view, Type>::first);
        // An unknown or absent type name makes a window.
        type = found != TYPES.end() ? found->second : Type::Scroll;
        width = HashtableExtensions::GetFloat(*data, "width", 0.0f);
        height = HashtableExtensions::GetFloat(*data, "height", 0.0f);
        heightScale = HashtableExtensions::GetFloat(*data, "height_scale", 1.0f);
        // A scale that is not finite would spread into the vertices and the shader range.
        if (!std::isfinite(heightScale)) heightScale = 1.0f;
    }
    MeshComponent::Initialize(data);
}

std::string ScrollComponent::GetShaderName(const DataTree::Map& data) const {
    if (type != Type::Scroll) return MeshComponent::GetShaderName(data);
    std::string name = HashtableExtensions::Get<std::string>(data, "shader", std::string(DEFAULT_SHADER));
    const Scene* owner = GetScene();
    // The suffix also goes onto a shader named in the data; the default becomes "ScrollTextPopup"
    // in a popup scene.
    if (owner && owner->type == Scene::Type::Popup) name += "Popup";
    return name;
}

void ScrollComponent::CreateMesh(const DataTree::MapPtr& data) {
    MeshComponent::CreateMesh(data);
    if (type != Type::Scroll || !mesh) return;
    // The collider, made later from these vertices, is as tall as the picture.
    std::vector<glm::vec3> tall = mesh->Vertices();
    // The stretch is about local y = 0: with heightScale 3 a vertex at y = 1 moves to 3 and one at
    // -1 to -3.
    for (glm::vec3& vertex : tall)
        vertex.y *= heightScale;
    mesh->SetVertices(tall);
    mesh->RecalculateBounds();
}

void ScrollComponent::Reset() {
    MeshComponent::Reset();
    if (type == Type::Scroll) {
        // The picture overhangs the window by this many window heights at each end. With height 2
        // and heightScale 3, m is 1 and the range is -2..2, which is the picture's 6 units less
        // the 2 that show. A scale of 1 or less gives no range.
        const float m = std::max(0.0f, (heightScale - 1.0f) * 0.5f);
        minValue = -m * height;
        maxValue = m * height;
        SetOnMaterials(SCROLL, glm::vec4(-m * height));
        SetOnMaterials(SCROLL_CLIP_RECT, {-width / 2, -height / 2, width / 2, height / 2});
        CreateCollider();
        // The collider takes the window's size here, centred on the node, so that touches count on
        // the visible rectangle and not on the whole stretched picture.
        if (Engine::MeshCollider* collider = GetCollider())
            ShapeAsBox(*collider, glm::vec3(0.0f), {width, height, COLLIDER_DEPTH});
        SetColliderReferenceCount(1);
        UpdateScrollVisibility();
    }
    speed = 0.0f;
    progress = 0.0f;
}

void ScrollComponent::SetOnMaterials(std::string_view name, const glm::vec4& value) {
    auto& copies = MaterialsClone();
    if (!copies) return;
    for (const auto& material : *copies) {
        if (!material) continue;
        // "_Scroll" is a single float, carried in x; other names are set as whole vectors.
        if (name == SCROLL) {
            material->SetFloat(name, value.x);
        } else {
            material->SetVector(name, value);
        }
    }
}

void ScrollComponent::SetProgress(float value) {
    // The unsoftened value is kept, because dragging and coasting continue from it; only the
    // picture and the thumb get the rubber-banded one. With a range of -2..2, progress 1.2 is
    // shown as 1.1, which sets "_Scroll" to 2.4.
    progress = value;
    if (type != Type::Scroll || !std::isfinite(value)) return;
    const float r = ScrollMotion::RubberBand(value, RUBBER_BAND);
    SetOnMaterials(SCROLL, glm::vec4(minValue + r * (maxValue - minValue)));
    if (ScrollButtonComponent* thumb = scrollButton.Get()) thumb->SetProgress(r);
}

void ScrollComponent::UpdateScrollVisibility() {
    ScrollButtonComponent* thumb = scrollButton.Get();
    if (!thumb) return;
    // Runs from this window's Reset and from the thumb's, so the outcome is right whichever resets
    // first: before the window's reset both ends are 0 and the container is hidden, and the
    // window's own call then shows it.
    if (Engine::Transform* holder = thumb->GetTransform().Parent()) holder->Owner().SetActive(maxValue != minValue);
    if (Node* owner = node.Get()) {
        owner->SetVisible(true);
        owner->SetOpacity(1.0f);
    }
}

std::optional<glm::vec3> ScrollComponent::PointerInParent(glm::vec2 pixel) const {
    const Scene* owner = GetScene();
    const CameraComponent* camera = owner ? owner->sceneCamera.Get() : nullptr;
    return ScrollMotion::PointerInParent(camera ? camera->renderCamera.Get() : nullptr, GetTransform(), pixel);
}

void ScrollComponent::OnBeginDrag(Engine::PointerEventData& data) {
    // Tracks and plain meshes never get a range, so their drags end here too.
    if (minValue == maxValue) return;
    // From the press, not from where the drag threshold was crossed, so the content stays under the finger.
    const auto point = PointerInParent(data.pressPosition);
    if (!point) return;
    pressPosition = *point;
    // prevProgress starts level with progress, or the first Follow would take the distance since
    // an earlier drag for finger speed.
    pressProgress = prevProgress = progress;
    scrolling = true;
}

void ScrollComponent::OnDrag(Engine::PointerEventData& data) {
    // The range is the divisor below, so it must not be zero. Dividing by it keeps the picture
    // level with the finger: over a range of 4, moving up by 1 adds 0.25 to progress and 1 to
    // "_Scroll".
    if (!scrolling || type != Type::Scroll || maxValue == minValue) return;
    if (const auto point = PointerInParent(data.position))
        SetProgress(pressProgress + (point->y - pressPosition.y) / (maxValue - minValue));
}

void ScrollComponent::OnEndDrag(Engine::PointerEventData& /*data*/) {
    scrolling = false;
}

void ScrollComponent::Update() {
    if (type != Type::Scroll) return;
    if (scrolling) {
        ScrollMotion::Follow(progress, prevProgress, speed);
        return;
    }
    // At rest within 0..1 Coast returns progress unchanged, and the materials are left alone.
    const float next = ScrollMotion::Coast(progress, speed, Engine::Time::DeltaTime());
    if (next != progress) SetProgress(next);
}

} // namespace BookPlayer::Components
