#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace Engine {
class Camera;
namespace UI {
class Canvas;
class CanvasGroup;
class RectTransform;
} // namespace UI
} // namespace Engine

namespace BookPlayer {

// The player's canvases for popups: a fade that dims the page under a popup, and a canvas over the popup for the
// mini-games' boards, whose `window` is the popup's 4:3 window. Both are drawn by the open popup's camera, which
// binds them while the popup shows; unbound they are hidden, since a camera canvas without its camera would draw
// over the whole screen.
class PopupCanvas : public Engine::Behaviour {
public:
    Engine::Handle<Engine::UI::Canvas> canvas;
    Engine::Handle<Engine::UI::Canvas> fadeCanvas;
    Engine::Handle<Engine::UI::CanvasGroup> fade;
    Engine::Handle<Engine::UI::RectTransform> window;

    // Both canvases drawn by the camera, and shown.
    void Bind(Engine::Camera& camera);
    void Unload();
};

} // namespace BookPlayer
