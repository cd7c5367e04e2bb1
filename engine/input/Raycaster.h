#pragma once

#include "engine/core/Behaviour.h"
#include "engine/input/PointerEventData.h"

#include <vector>

namespace Engine {

class Camera;

// Finds what lies under a pointer for the event system. It takes part while it is active and enabled; subclasses
// that override OnEnable or OnDisable call these first.
class Raycaster : public Behaviour {
public:
    // The depth of a raycaster without a camera: above every camera, so that its results come first.
    static constexpr int NO_CAMERA_DEPTH = 16777215;

    // Appends what is under the pointer to the shared list, setting `index` to the list's size before each.
    virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) = 0;
    // The camera through which it looks; by default the one on its own object.
    [[nodiscard]] virtual Camera* EventCamera() const;
    // Results of a higher depth come first; by default the event camera's depth, truncated.
    [[nodiscard]] virtual int Depth() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
