/*
 * Marks the object's layout when the element starts or stops counting as a source, provided an
 * updater exists on disable.
 */
#include "engine/ui/layout/LayoutElement.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/layout/Layout.h"

namespace Engine::UI {

void LayoutElement::OnEnable() {
    MarkLayout();
}

void LayoutElement::OnDisable() {
    if (CanvasUpdater::Exists()) MarkLayout();
}

void LayoutElement::MarkLayout() {
    Layout::MarkForRebuild(RectTransform::Of(GetObject()));
}

} // namespace Engine::UI
