/*
 * Works out the screen point for tapping an object, or a sentence naming the object and why it has
 * none. A UI element is placed through its root canvas, and another object through the bounds of
 * its active renderer. Overlay content is already in pixels; the rest is projected by a camera.
 */
#include "DriveTarget.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <ranges>

namespace {

// The camera that draws an object of this layer last, on top of the others: the deepest live one that sees the
// layer and draws to the screen.
Engine::Camera* TopCameraFor(int layer) {
    for (Engine::Camera* camera : std::views::reverse(Engine::Camera::AllByDepth())) {
        if (camera->SeesLayer(layer) && !camera->Target()) return camera;
    }
    return nullptr;
}

// A null camera is accepted, so callers can pass on the result of a lookup unchecked.
DriveTarget::Located Project(const Engine::Camera* camera, glm::vec3 world, const Engine::Object& object) {
    if (!camera) return fmt::format("no camera draws {} to the screen", object.Name());
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    // A point behind the camera can still project to a plausible x and y, so the depth is tested
    // before they are used.
    if (screen.z <= 0.0F) return fmt::format("{} is behind its camera", object.Name());
    return glm::vec2(screen);
}

DriveTarget::Located LocateRect(const Engine::UI::RectTransform& rect, const Engine::Object& object) {
    const auto corners = rect.WorldCorners();
    // The mean of the corners is the centre however the rectangle is rotated, and wherever its
    // pivot lies.
    const glm::vec3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25F;
    Engine::UI::Canvas* canvas = object.GetBehaviourInParent<Engine::UI::Canvas>();
    if (!canvas) return fmt::format("{} is on no canvas", object.Name());
    Engine::UI::Canvas& root = canvas->RootCanvas();
    // An overlay's world units are screen pixels.
    if (root.EffectiveMode() == Engine::UI::CanvasMode::ScreenSpaceOverlay) return glm::vec2(centre);
    const Engine::Camera* camera = root.WorldCamera();
    // A missing or disabled canvas camera falls back to the one that would draw this layer on top.
    if (!camera || !camera->IsActiveAndEnabled()) camera = TopCameraFor(object.Layer());
    return Project(camera, centre, object);
}

} // namespace

DriveTarget::Located DriveTarget::Locate(const Engine::Object& object) {
    // The rectangle wins even when the object has a renderer too.
    if (const auto* rect = object.GetBehaviour<Engine::UI::RectTransform>()) return LocateRect(*rect, object);
    const auto* renderer = object.GetBehaviour<Engine::Renderer>();
    if (!renderer || !renderer->IsActiveAndEnabled())
        return fmt::format("{} has no rectangle and no renderer", object.Name());
    const auto bounds = renderer->WorldBounds();
    if (!bounds) return fmt::format("{} draws nothing with bounds", object.Name());
    if (renderer->ScreenOverlay()) return glm::vec2(bounds->center);
    return Project(TopCameraFor(object.Layer()), bounds->center, object);
}
