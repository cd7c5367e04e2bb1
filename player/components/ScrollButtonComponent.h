#pragma once

#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "player/components/BaseComponent.h"

#include <glm/glm.hpp>
#include <optional>

namespace BookPlayer::Components {

class ScrollComponent;
class UITextComponent;

// The thumb of a scroll window or of a text: at every scene start it finds, among its node's ancestors, its track,
// the window or the text it belongs to, shows that one's position on the track and scrolls it when dragged.
class ScrollButtonComponent : public BaseComponent,
                              public Engine::BeginDragHandler,
                              public Engine::DragHandler,
                              public Engine::EndDragHandler {
public:
    Engine::Handle<ScrollComponent> scrollPanel;
    Engine::Handle<ScrollComponent> parentScroll;
    Engine::Handle<UITextComponent> textComponent;
    bool scrolling = false;
    glm::vec3 pressPosition{0.0f};
    float pressProgress = 0.0f;

    // Links the thumb to its track, window and text, and places it where their content stands.
    void Reset() override;
    // Places the thumb on its track: the top at 0, the bottom at 1; nothing without a track.
    void SetProgress(float value);

    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

private:
    // A screen pixel in the space of the node's parent; none without a camera to see it with.
    [[nodiscard]] std::optional<glm::vec3> PointerInParent(glm::vec2 pixel) const;
};

} // namespace BookPlayer::Components
