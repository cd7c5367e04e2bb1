#include "player/popups/WorldPin.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "player/PlayerScene.h"

namespace BookPlayer::Popups {

void WorldPin::LateUpdate() {
    auto* rect = GetObject().GetBehaviour<Engine::UI::RectTransform>();
    const Engine::Object* parent = GetObject().Parent();
    const auto* canvas = parent ? parent->GetBehaviourInParent<Engine::UI::Canvas>() : nullptr;
    const Engine::Camera* camera =
        canvas ? const_cast<Engine::UI::Canvas*>(canvas)->RootCanvas().WorldCamera() : nullptr;
    if (!rect || !camera || !camera->Orthographic()) return;
    // The canvas is as many units high as the overlay, over the camera's view; its middle is on the camera's axis.
    const float worldPerUnit = 2.0f * camera->OrthographicSize() / PlayerScene::OVERLAY_HEIGHT;
    // A popup's camera rests at its node, the parent of its own object, and slides from there.
    const Engine::Transform* node = camera->GetTransform().Parent();
    const glm::vec3 rest = worldScale || !node ? glm::vec3(0.0f) : node->Position();
    const glm::vec3 eye = camera->GetTransform().Position();
    const glm::vec2 offset{(rest.x - eye.x) / worldPerUnit, (rest.y - eye.y) / worldPerUnit};
    if (rect->AnchoredPosition() != offset) rect->SetAnchoredPosition(offset);
    if (!worldScale) return;
    const glm::vec3 scale(*worldScale / worldPerUnit, *worldScale / worldPerUnit, 1.0f);
    if (GetTransform().LocalScale() != scale) GetTransform().SetLocalScale(scale);
}

} // namespace BookPlayer::Popups
