#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <functional>

namespace Engine::UI {
class Canvas;
class RectTransform;
} // namespace Engine::UI

namespace BookStore::UI {

// Tells whether a rectangle lies on a canvas, tested every `deltaTime` seconds of the game clock, and reports each
// change. The canvas's corners are taken once, when the observer starts.
class ObserverOnCanvas final : public Engine::Behaviour {
public:
    enum class Status { None = 0, Inside = 1, Outside = 2 };

    // The store root's canvas when none is set.
    Engine::Handle<Engine::UI::Canvas> canvas;
    float deltaTime = 0.16F;
    bool byTimer = true;
    std::function<void(Status)> onStatusChange;
    Engine::Handle<Engine::UI::RectTransform> rect;
    bool byY = true;
    bool byX = false;

    [[nodiscard]] Status CurentStatus() const { return curentStatus; }
    [[nodiscard]] bool IsInside() const;
    // Tests now and reports a change.
    void Test();

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    float canvasMinX = 0;
    float canvasMaxX = 0;
    float canvasMinY = 0;
    float canvasMaxY = 0;
    float timer = 0;
    Status curentStatus = Status::None;
};

} // namespace BookStore::UI
