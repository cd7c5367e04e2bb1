#pragma once

#include "engine/input/EventSystem.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/Input.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiFixture.h"
#include "foundation/scroll/CustomScrollRect.h"

#include <glm/glm.hpp>
#include <string>

namespace Testing {

// An overlay canvas of 400 x 300 pixels (one unit a pixel) that takes pointers, with helpers that build scroll views
// and move the pointer through the platform's input, one step a frame.
class ScrollScene : public UiFixture {
protected:
    static constexpr glm::ivec2 SCREEN{400, 300};

    ScrollScene() : UiFixture(SCREEN), canvas(&MakeCanvas()) {
        canvas->GetObject().AddBehaviour<Engine::UI::GraphicRaycaster>();
    }

    // A view with a background that takes pointers, and an empty content rectangle under it.
    CustomScrollRect& MakeView(Engine::Object& parent, const Placement& view, const Placement& content,
                               const std::string& name) {
        auto& background = MakeImage(parent, view, {0.1F, 0.1F, 0.1F, 1.0F}, name);
        auto& contentImage = MakeImage(background.GetObject(), content, {0.2F, 0.2F, 0.2F, 1.0F}, name + "-content");
        auto& scroll = background.GetObject().AddBehaviour<CustomScrollRect>();
        scroll.SetContent(&contentImage.Rect());
        return scroll;
    }

    void Press(glm::vec2 at) {
        pointer = at;
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, at});
        Frames(1);
    }
    // Moves to the point in equal steps, one a frame.
    void MoveTo(glm::vec2 to, int steps) {
        const glm::vec2 from = pointer;
        for (int step = 1; step <= steps; ++step) {
            pointer = glm::mix(from, to, static_cast<float>(step) / static_cast<float>(steps));
            Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Move, 0, pointer});
            Frames(1);
        }
    }
    void Release() {
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, pointer});
        Frames(1);
    }
    void Drag(glm::vec2 from, glm::vec2 to, int steps) {
        Press(from);
        MoveTo(to, steps);
        Release();
    }

    Engine::UI::Canvas* canvas;
    glm::vec2 pointer{0.0F};
};

} // namespace Testing
