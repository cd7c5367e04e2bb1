#pragma once

#include "UiFixture.h"
#include "engine/core/Object.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/Input.h"
#include "engine/ui/GraphicRaycaster.h"

#include <glm/vec2.hpp>
#include <string>

namespace Testing {

// An overlay canvas of 100 x 100 units on a 100 x 100 screen, hit through a graphic raycaster, and the pointer
// driven through the platform's input: one frame per event.
class WidgetFixture : public UiFixture {
protected:
    explicit WidgetFixture(glm::ivec2 screen = {100, 100}) : UiFixture(screen), canvas(&MakeCanvas()) {
        canvas->GetObject().AddBehaviour<Engine::UI::GraphicRaycaster>();
    }

    // A child of the canvas (or of `parent`) with a rect of `size` whose centre is at `centre` on the screen.
    Engine::Object& Place(const std::string& name, glm::vec2 centre, glm::vec2 size, Engine::Object* parent = nullptr) {
        auto& object = Engine::Object::Create(name, parent ? parent : &canvas->GetObject());
        auto& rect = Engine::UI::RectTransform::Of(object);
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(centre);
        if (parent != nullptr) {
            rect.SetAnchors({0.5F, 0.5F}, {0.5F, 0.5F});
            rect.SetAnchoredPosition(centre);
        }
        return object;
    }

    void Send(Engine::PointerEvent::Phase phase, glm::vec2 at, int id = 0) {
        Platform().Inject(Engine::PointerEvent{phase, id, at});
        Frames(1);
    }
    void Down(glm::vec2 at, int id = 0) { Send(Engine::PointerEvent::Phase::Down, at, id); }
    void Move(glm::vec2 at, int id = 0) { Send(Engine::PointerEvent::Phase::Move, at, id); }
    void Up(glm::vec2 at, int id = 0) { Send(Engine::PointerEvent::Phase::Up, at, id); }
    void Tap(glm::vec2 at) {
        Down(at);
        Up(at);
    }
    // Presses at `from`, moves there in `steps` even steps and releases at `to`.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 4) {
        Down(from);
        for (int i = 1; i <= steps; ++i)
            Move(from + ((to - from) * (static_cast<float>(i) / static_cast<float>(steps))));
        Up(to);
    }
    void Key(Engine::Key key) {
        Platform().Inject(Engine::KeyEvent{key, true});
        Platform().Inject(Engine::KeyEvent{key, false});
        Frames(1);
    }
    void Type(const std::string& text) {
        Platform().Inject(Engine::TextEvent{text});
        Frames(1);
    }

    Engine::UI::Canvas* canvas;
};

} // namespace Testing
