/*
 * Asks the press's raycaster anew on each call; a destroyed one gives null.
 */
#include "engine/input/PointerEventData.h"

#include "engine/input/Raycaster.h"

namespace Engine {

Camera* PointerEventData::PressCamera() const {
    return pressRaycast.module ? pressRaycast.module->EventCamera() : nullptr;
}

} // namespace Engine
