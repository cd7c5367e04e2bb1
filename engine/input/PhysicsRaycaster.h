#pragma once

#include "engine/input/Raycaster.h"
#include "engine/render/Camera.h"

#include <cstdint>

namespace Engine {

// Casts from its camera through the pointer into the physics world, against the layers that the camera draws and
// that its event mask lets through, no farther than the far clip plane. Triggers are answered too.
class PhysicsRaycaster : public Raycaster {
public:
    [[nodiscard]] std::uint32_t EventMask() const { return eventMask_; }
    void SetEventMask(std::uint32_t mask) { eventMask_ = mask; }
    // The camera's culling mask and the event mask; the event mask alone without a camera.
    [[nodiscard]] std::uint32_t FinalEventMask() const;

    // Nothing without a live camera, or for a pointer outside the camera's part of the screen.
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;

private:
    std::uint32_t eventMask_ = Camera::ALL_LAYERS;
};

} // namespace Engine
