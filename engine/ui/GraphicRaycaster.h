#pragma once

#include "engine/input/Raycaster.h"

#include <glm/mat4x4.hpp>
#include <memory>
#include <utility>
#include <vector>

namespace Engine::UI {

class Canvas;
class Graphic;
class RectMask;

// Finds the graphics of the canvas on its object under a pointer, for the event system: those that are raycast
// targets, drawn, inside every mask above them and not under a canvas group that lets pointers through. The hit
// follows the graphic's rotation and scale. Results carry the canvas's sorting order and the graphic's depth, so
// that the graphic drawn on top comes first. Nested canvases are searched too, unless they have a raycaster of
// their own. An overlay canvas has no event camera; a world-space canvas needs its world camera set. Graphics that
// lie wholly outside their mask are passed over before the exact test, so a long scroll list costs little more
// than what shows of it.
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
    // Whether the graphic's rectangle lies wholly outside its mask's own, where no hit on it can count.
    [[nodiscard]] bool OutsideMask(const Graphic& graphic, const RectMask& mask);

    // World-to-local matrices of the masks met in one Raycast: there are few masks and many graphics.
    std::vector<std::pair<const RectMask*, glm::mat4>> maskSpaces_;
};

} // namespace Engine::UI
