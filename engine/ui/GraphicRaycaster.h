#pragma once

#include "engine/input/Raycaster.h"

#include <memory>
#include <vector>

namespace Engine::UI {

class Canvas;
class Graphic;

// Finds the graphics of the canvas on its object under a pointer, for the event system: those that are raycast
// targets, drawn, inside every mask above them and not under a canvas group that lets pointers through. The hit
// follows the graphic's rotation and scale. Results carry the canvas's sorting order and the graphic's depth, so
// that the graphic drawn on top comes first. Nested canvases are searched too, unless they have a raycaster of
// their own. An overlay canvas has no event camera; a world-space canvas needs its world camera set.
class GraphicRaycaster : public Raycaster {
public:
    GraphicRaycaster() = default;
    GraphicRaycaster(const GraphicRaycaster& other) : Raycaster(other) {}
    GraphicRaycaster& operator=(const GraphicRaycaster&) = delete;

    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
    [[nodiscard]] Camera* EventCamera() const override;

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

private:
    void RaycastOwner(Canvas& owner, const PointerEventData& data, std::vector<RaycastResult>& results);
};

} // namespace Engine::UI
