#include "player/components/ScrollButtonComponent.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/components/CameraComponent.h"
#include "player/components/ScrollComponent.h"
#include "player/components/ScrollMotion.h"
#include "player/components/UITextComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

namespace BookPlayer::Components {

void ScrollButtonComponent::Reset() {
    BaseComponent::Reset();
    Node* own = node.Get();
    if (!own) return;
    // Walk up to the window this thumb drives, noting the track and any text on the way; a thumb below a node of
    // the expanded layout belongs to that layout of its text.
    bool expanded = false;
    for (BaseBehaviour* at = own->parent.Get(); at; at = at->parent.Get()) {
        if (at->data && HashtableExtensions::Get<bool>(*at->data, std::string(UITextComponent::EXPANDED_FLAG), false))
            expanded = true;
        if (auto* scroll = at->GetObject().GetBehaviour<ScrollComponent>()) {
            if (scroll->type == ScrollComponent::Type::ScrollPanel) {
                scrollPanel = scroll;
            } else if (scroll->type == ScrollComponent::Type::Scroll) {
                scroll->scrollButton = this;
                scroll->UpdateScrollVisibility();
                parentScroll = scroll;
                break;
            }
        }
        if (auto* text = at->GetObject().GetBehaviour<UITextComponent>()) {
            if (expanded) {
                text->expandedScrollButton = this;
            } else {
                text->scrollButton = this;
            }
            textComponent = text;
        }
    }
    if (UITextComponent* text = textComponent.Get()) text->UpdateScrollVisibility();
    if (MeshComponent* mesh = own->meshComponent.Get()) mesh->SetColliderReferenceCount(1);
    // The node's reset put the thumb back where its data has it; it belongs where the content now stands.
    if (const ScrollComponent* window = parentScroll.Get()) {
        SetProgress(window->progress);
    } else if (const UITextComponent* text = textComponent.Get()) {
        SetProgress(text->progress);
    }
}

void ScrollButtonComponent::SetProgress(float value) {
    const ScrollComponent* track = scrollPanel.Get();
    if (!track) return;
    const float h = track->height;
    GetTransform().SetLocalPosition({0.0f, h * 0.5f - h * Engine::Math::Clamp01(value), 0.0f});
}

std::optional<glm::vec3> ScrollButtonComponent::PointerInParent(glm::vec2 pixel) const {
    const Node* own = node.Get();
    const Scene* scene = own ? own->scene.Get() : nullptr;
    const CameraComponent* camera = scene ? scene->sceneCamera.Get() : nullptr;
    return ScrollMotion::PointerInParent(camera ? camera->renderCamera.Get() : nullptr, GetTransform(), pixel);
}

void ScrollButtonComponent::OnBeginDrag(Engine::PointerEventData& data) {
    // From the press, not from where the drag threshold was crossed, so the content stays under the finger.
    pressPosition = PointerInParent(data.pressPosition).value_or(glm::vec3(0.0f));
    if (const ScrollComponent* window = parentScroll.Get()) {
        pressProgress = window->progress;
    } else if (const UITextComponent* text = textComponent.Get()) {
        pressProgress = text->progress;
    }
    scrolling = true;
}

void ScrollButtonComponent::OnDrag(Engine::PointerEventData& data) {
    const ScrollComponent* track = scrollPanel.Get();
    if (!scrolling || !track || track->height == 0.0f) return;
    const auto point = PointerInParent(data.position);
    if (!point) return;
    const float d = -(point->y - pressPosition.y) / track->height;
    const float value = Engine::Math::Clamp01(pressProgress + d);
    if (ScrollComponent* window = parentScroll.Get()) {
        window->SetProgress(value);
    } else if (UITextComponent* text = textComponent.Get()) {
        text->SetProgress(value, false);
    }
}

void ScrollButtonComponent::OnEndDrag(Engine::PointerEventData& /*data*/) {
    scrolling = false;
}

} // namespace BookPlayer::Components
