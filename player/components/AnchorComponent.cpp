/*
 * Places a node against one edge of its scene by rewriting its transform from the position in the
 * node's data. UpdatePosition does the work: it turns the shape of the screen, or of the safe
 * area, into a shift, adds the inset of the chosen side and applies both in world space. OnEnable,
 * Reset, the orientation event and the per-frame safe-area check all lead to it. Without a scene
 * camera, enabling, resetting and the per-frame check leave the node where it is.
 */
#include "player/components/AnchorComponent.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Player.h"
#include "player/components/CameraComponent.h"
#include "player/model/BookData.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <algorithm>

namespace BookPlayer::Components {
namespace {

const CameraComponent* SceneCamera(const Node* node) {
    const Scene* owner = node ? node->scene.Get() : nullptr;
    return owner ? owner->sceneCamera.Get() : nullptr;
}

ScreenOrientationManager* Orientations(const Node* node) {
    Player* host = node ? node->player.Get() : nullptr;
    return host ? host->screenOrientationManager.Get() : nullptr;
}

bool SameArea(const Engine::ScreenRect& a, const Engine::ScreenRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

Engine::ScreenRect AnchorComponent::GetSafeArea() {
    return Engine::Runtime::Current().GetPlatform().SafeArea();
}

void AnchorComponent::Initialize(const DataTree::MapPtr& data) {
    const DataTree::Map empty;
    const DataTree::Map& table = data ? *data : empty;
    side = BookData::String(table, "side");
    zoom = HashtableExtensions::GetFloat(table, "zoom", 0.0f);
    const Node* owner = node.Get();
    const Scene* owningScene = owner ? owner->scene.Get() : nullptr;
    const bool hud = owningScene && owningScene->type == Scene::Type::HUD;
    // Nodes of a HUD scene keep clear of the safe area's borders unless their data says otherwise;
    // in other scenes the data must ask for it.
    safeAreaEnabled = HashtableExtensions::Get<bool>(table, "safe_area", hud);
}

void AnchorComponent::Reset() {
    if (const CameraComponent* camera = SceneCamera(node.Get())) UpdatePosition(camera->screenOrientation);
}

void AnchorComponent::UpdatePosition(ScreenOrientationManager::ScreenOrientation orientation) {
    if (!side || zoom == 0.0f) return;
    const glm::ivec2 screen = Engine::Runtime::Current().GetPlatform().ScreenSize();
    const Engine::ScreenRect area =
        safeAreaEnabled ? GetSafeArea()
                        : Engine::ScreenRect{0, 0, static_cast<float>(screen.x), static_cast<float>(screen.y)};
    // The area used is kept, since Update compares the platform's current area with it to find a
    // change.
    safeArea = area;
    const float shape = std::max(area.width, area.height) / std::max(1.0f, std::min(area.width, area.height));
    const Engine::Transform* parentTransform = GetTransform().Parent();
    const float parentScale = parentTransform ? parentTransform->LossyScale().x : 1.0f;
    // Zero at 16:9. A 2048 by 1536 area has shape 1.333, so k is 26 * (1 - 0.75) = 6.5 at parent
    // scale 1; a 2:1 area gives -3.25. The parent's scale counts because the move is made in world
    // space.
    const float k = SHIFT_PER_ASPECT * (1.0f - shape / WIDE_ASPECT) * parentScale;
    glm::vec2 shift = orientation == ScreenOrientationManager::ScreenOrientation::Landscape ? glm::vec2(k, 0.0f)
                                                                                            : glm::vec2(0.0f, -k);
    glm::vec2 inset(0.0f);
    const CameraComponent* sceneCamera = SceneCamera(node.Get());
    const Engine::Camera* camera = sceneCamera ? sceneCamera->renderCamera.Get() : nullptr;
    if (camera) {
        // Insets are differences between two projected points, so the camera's own position
        // cancels out and an area that fills the screen gives 0.
        const auto world = [&](float x, float y) { return camera->ScreenToWorldPoint({x, y, 0.0f}); };
        const float width = static_cast<float>(screen.x);
        const float height = static_cast<float>(screen.y);
        if (*side == "left") {
            inset.x = world(area.x, 0).x - world(0, 0).x;
            shift.y = 0;
        } else if (*side == "right") {
            inset.x = world(area.x + area.width, 0).x - world(width, 0).x;
            // The right side mirrors the landscape shift, so that 6.5 becomes -6.5 and still
            // points to the middle; the bottom side does the same for portrait.
            shift.x = -shift.x;
            shift.y = 0;
        } else if (*side == "top") {
            inset.y = world(0, area.y + area.height).y - world(0, height).y;
            shift.x = 0;
        } else if (*side == "bottom") {
            inset.y = world(0, area.y).y - world(0, 0).y;
            shift.x = 0;
            shift.y = -shift.y;
        }
    }
    Engine::Transform& transform = GetTransform();
    const Node* owner = node.Get();
    // Back to the authored position first: without this each call would add its move to that of
    // the previous one.
    transform.SetLocalPosition(owner && owner->data
                                   ? HashtableExtensions::Get<glm::vec3>(*owner->data, "position", glm::vec3(0.0f))
                                   : glm::vec3(0.0f));
    const glm::vec2 move = zoom * shift + inset;
    transform.SetPosition(transform.Position() + glm::vec3(move, 0.0f));
}

void AnchorComponent::OnEnable() {
    ScreenOrientationManager* manager = Orientations(node.Get());
    if (!manager || !SceneCamera(node.Get())) return;
    orientationChanges_ =
        Engine::Connection(manager->onOrientationChange, Engine::Bind(this, &AnchorComponent::UpdatePosition));
    UpdatePosition(manager->Orientation());
}

void AnchorComponent::OnDisable() {
    orientationChanges_.Disconnect();
}

void AnchorComponent::Update() {
    if (!safeAreaEnabled || zoom == 0.0f || !side) return;
    // UpdatePosition stores the new area, so one change leads to one placement.
    if (SameArea(GetSafeArea(), safeArea) || !SceneCamera(node.Get())) return;
    if (ScreenOrientationManager* manager = Orientations(node.Get())) UpdatePosition(manager->Orientation());
}

} // namespace BookPlayer::Components
