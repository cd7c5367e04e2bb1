/*
 * Gives both canvases the popup's camera and shows them, and on unload takes the camera away and
 * hides them; either canvas may be missing.
 */
#include "player/PopupCanvas.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace BookPlayer {

void PopupCanvas::Bind(Engine::Camera& camera) {
    if (Engine::UI::Canvas* boards = canvas.Get()) boards->SetWorldCamera(&camera);
    if (Engine::UI::Canvas* dim = fadeCanvas.Get()) {
        dim->SetWorldCamera(&camera);
        // The fade's object is switched by itself, so it need not sit under this one.
        dim->GetObject().SetActive(true);
    }
    GetObject().SetActive(true);
}

void PopupCanvas::Unload() {
    if (Engine::UI::Canvas* boards = canvas.Get()) boards->SetWorldCamera(nullptr);
    if (Engine::UI::Canvas* dim = fadeCanvas.Get()) {
        dim->SetWorldCamera(nullptr);
        dim->GetObject().SetActive(false);
    }
    GetObject().SetActive(false);
}

} // namespace BookPlayer
