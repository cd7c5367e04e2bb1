/*
 * Connects a driver's enable, disable and resize events to Layout's marking, and its queued
 * rebuild to Layout::Rebuild.
 */
#include "engine/ui/layout/LayoutDriver.h"

#include "engine/core/Object.h"
#include "engine/ui/layout/Layout.h"

namespace Engine::UI {

RectTransform& LayoutDriver::Rect() const {
    return RectTransform::Of(GetObject());
}

void LayoutDriver::RebuildLayout() {
    Layout::Rebuild(Rect());
}

void LayoutDriver::OnEnable() {
    SetDirty();
}

void LayoutDriver::OnDisable() {
    // Marking uses CanvasUpdater::Current(), so it is skipped once no updater exists.
    if (CanvasUpdater::Exists()) SetDirty();
}

void LayoutDriver::OnRectTransformDimensionsChange() {
    SetDirty();
}

void LayoutDriver::SetDirty() {
    Layout::MarkForRebuild(Rect());
}

} // namespace Engine::UI
