/*
 * Compares the world bounds of a rectangle with canvas bounds cached at start, and passes each
 * change of the result to a callback. Update counts time and runs the test, which can also be
 * called directly; both share one remembered status, so an unchanged result is not reported twice
 * in a row.
 */
#include "store/app/shelf/ObserverOnCanvas.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tweens.h"
#include "store/app/shelf/BookStore.h"

#include <algorithm>

namespace BookStore::UI {

void ObserverOnCanvas::Start() {
    if (!canvas) {
        if (const auto* root = ::BookStore::BookStore::Instance()) canvas = root->canvas;
    }
    if (!canvas) return;
    const auto corners = Engine::UI::RectTransform::Of(canvas->GetObject()).WorldCorners();
    canvasMinX = canvasMaxX = corners[0].x;
    canvasMinY = canvasMaxY = corners[0].y;
    for (const auto& corner : corners) {
        canvasMinX = std::min(canvasMinX, corner.x);
        canvasMaxX = std::max(canvasMaxX, corner.x);
        canvasMinY = std::min(canvasMinY, corner.y);
        canvasMaxY = std::max(canvasMaxY, corner.y);
    }
}

void ObserverOnCanvas::Update() {
    if (!byTimer) return;
    timer += Tween::DeltaTime();
    // The surplus over the interval is dropped, so tests come at least `deltaTime` apart.
    if (timer <= deltaTime) return;
    timer = 0;
    Test();
}

bool ObserverOnCanvas::IsInside() const {
    if (!rect) return true;
    const auto corners = rect->WorldCorners();
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const auto& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    // Only a full miss counts as outside: with the canvas from 0 to 10, a rectangle from 10 to 12
    // touches the edge and is inside.
    if (byY && (maxY < canvasMinY || minY > canvasMaxY)) return false;
    if (byX && (maxX < canvasMinX || minX > canvasMaxX)) return false;
    return true;
}

void ObserverOnCanvas::Test() {
    const Status status = IsInside() ? Status::Inside : Status::Outside;
    if (status == curentStatus) return;
    curentStatus = status;
    if (onStatusChange) onStatusChange(status);
}

void ObserverOnCanvas::OnDisable() {
    // Set without a callback, so a rectangle found inside after re-enabling is reported again.
    curentStatus = Status::Outside;
    timer = 0;
}

} // namespace BookStore::UI
