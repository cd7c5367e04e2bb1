#include "foundation/widgets/ParentSizeFit.h"

#include "engine/ui/layout/LayoutElement.h"

void ParentSizeFit::OnRectTransformDimensionsChange() {
    Engine::UI::LayoutElement* parent = parent_.Get();
    const Engine::UI::RectTransform* child = child_.Get();
    if (parent == nullptr || child == nullptr) return;
    if (horizontal_) parent->SetMinWidth(child->GetRect().width + horizontalPadding_);
    if (vertical_) parent->SetMinHeight(child->GetRect().height + verticalPadding_);
}
