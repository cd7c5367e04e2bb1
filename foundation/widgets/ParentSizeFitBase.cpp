/*
 * Writes the measured size plus padding as the parent's minimum: 100 wide with padding 8 gives
 * 108. An axis switched off is left untouched.
 */
#include "foundation/widgets/ParentSizeFitBase.h"

void ParentSizeFitBase::OnRectTransformDimensionsChange() {
    Engine::UI::LayoutElement* parent = parent_.Get();
    if (parent == nullptr || !(horizontal_ || vertical_)) return;
    const std::optional<glm::vec2> size = SizeToFit();
    if (!size) return;
    if (horizontal_) parent->SetMinWidth(size->x + horizontalPadding_);
    if (vertical_) parent->SetMinHeight(size->y + verticalPadding_);
}
