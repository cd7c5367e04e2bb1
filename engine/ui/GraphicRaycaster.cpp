/*
 * Turns a pointer position into a ray and adds a result for each graphic of a canvas that it hits.
 * Raycast checks the canvas and its camera, then RaycastOwner walks one owner's draw order and
 * calls itself for nested owners. The cheaper tests come first: flags, then the mask's bounds,
 * then the exact crossing, with the canvas group asked last. Mask matrices are shared through
 * maskSpaces_ for the length of one Raycast.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Engine::UI {
namespace {

// Straight into the screen through the pixel, in the overlay's world space (pixels).
Ray OverlayRay(glm::vec2 pixel) {
    return Ray{glm::vec3(pixel, -Graphics::OVERLAY_DEPTH), glm::vec3(0.0F, 0.0F, 1.0F)};
}

// The rectangle is x, y, width and height, edges included: {100, 50, 200, 100} takes x from 100 to
// 300 and y from 50 to 150.
bool Inside(const glm::vec4& rect, glm::vec2 point) {
    return point.x >= rect.x && point.y >= rect.y && point.x <= rect.x + rect.z && point.y <= rect.y + rect.w;
}

Bounds BoundsOf(const Rect& rect) {
    return {glm::vec3(rect.Min() + rect.Max(), 0.0F) * 0.5F, glm::vec3(rect.Size(), 0.0F) * 0.5F};
}

} // namespace

Camera* GraphicRaycaster::EventCamera() const {
    auto* canvas = GetObject().GetBehaviour<Canvas>();
    if (canvas == nullptr || canvas->EffectiveMode() == CanvasMode::ScreenSpaceOverlay) return nullptr;
    return canvas->RootCanvas().WorldCamera();
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
    auto* canvas = GetObject().GetBehaviour<Canvas>();
    if (canvas == nullptr || !canvas->IsActiveAndEnabled()) return;
    // RaycastOwner takes a null camera to mean an overlay, so a camera canvas without one has to
    // stop here, or it would be tested with a ray in pixels.
    if (canvas->EffectiveMode() != CanvasMode::ScreenSpaceOverlay) {
        const Camera* camera = EventCamera();
        if (camera == nullptr || !camera->IsActiveAndEnabled() || !Inside(camera->PixelRect(), data.position)) return;
    }
    // The cache is keyed by address and holds the matrices of this moment; kept longer, it would
    // miss a mask that has moved.
    maskSpaces_.clear();
    RaycastOwner(canvas->DrawOwner(), data, results);
}

bool GraphicRaycaster::OutsideMask(const Graphic& graphic, const RectMask& mask) {
    auto found = std::ranges::find(maskSpaces_, &mask, &std::pair<const RectMask*, glm::mat4>::first);
    if (found == maskSpaces_.end()) {
        maskSpaces_.emplace_back(&mask, mask.GetTransform().WorldToLocal());
        found = std::prev(maskSpaces_.end());
    }
    const Rect& maskRect = RectTransform::Of(mask.GetObject()).GetRect();
    const glm::vec4 clip(maskRect.Min(), maskRect.Max());
    return RectMask::Excludes(found->second, graphic.GetTransform().LocalToWorld(), BoundsOf(graphic.Rect().GetRect()),
                              clip);
}

void GraphicRaycaster::RaycastOwner(Canvas& owner, const PointerEventData& data, std::vector<RaycastResult>& results) {
    const Camera* camera = EventCamera();
    const Ray ray = camera ? camera->ScreenPointToRay(data.position) : OverlayRay(data.position);
    for (Graphic* graphic : owner.DrawOrder()) {
        if (!graphic->RaycastTarget() || graphic->Depth() < 0) continue;
        const RectMask* mask = graphic->Mask();
        if (mask != nullptr && OutsideMask(*graphic, *mask)) continue;
        glm::vec3 point{0.0F};
        float distance = 0.0F;
        if (!graphic->HitTest(ray, point, distance)) continue;
        // OutsideMask drops only graphics that lie wholly outside, so one that is partly under its
        // mask still needs the hit point itself tested.
        if (mask != nullptr && !mask->Contains(point)) continue;
        if (!CanvasGroup::AllowsRaycasts(graphic->GetObject())) continue;
        RaycastResult result;
        result.object = &graphic->GetObject();
        result.module = this;
        result.distance = distance;
        result.index = static_cast<int>(results.size());
        result.depth = graphic->Depth();
        result.sortingOrder = owner.SortingOrder();
        result.worldPosition = point;
        result.worldNormal = -graphic->GetTransform().Forward();
        result.screenPosition = data.position;
        results.push_back(result);
    }
    for (Canvas* nested : owner.NestedOwners()) {
        const auto* own = nested->GetObject().GetBehaviour<GraphicRaycaster>();
        // A nested canvas with an active raycaster of its own reports its own hits; searching it
        // here as well would list them twice.
        if (own == nullptr || !own->IsActiveAndEnabled()) RaycastOwner(*nested, data, results);
    }
}

} // namespace Engine::UI
