/*
 * Joins the event system when enabled and leaves it when disabled.
 */
#include "engine/input/Raycaster.h"

#include "engine/core/Object.h"
#include "engine/core/RuntimeService.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"

namespace Engine {

Camera* Raycaster::EventCamera() const {
    return GetObject().GetBehaviour<Camera>();
}

int Raycaster::Depth() const {
    const Camera* camera = EventCamera();
    // Truncation makes depths 1.2 and 1.9 equal, both 1.
    return camera ? static_cast<int>(camera->Depth()) : NO_CAMERA_DEPTH;
}

void Raycaster::OnEnable() {
    EventSystem::Current().AddRaycaster(*this);
}

void Raycaster::OnDisable() {
    // The event system may already be gone when a raycaster is disabled.
    if (RuntimeService<EventSystem>::Exists()) EventSystem::Current().RemoveRaycaster(*this);
}

} // namespace Engine
