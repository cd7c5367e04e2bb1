#include "foundation/widgets/ParentSizeFitToText.h"

#include "engine/ui/layout/LayoutElement.h"

void ParentSizeFitToText::OnRectTransformDimensionsChange() {
    Engine::UI::LayoutElement* parent = parent_.Get();
    const Engine::UI::Text* text = text_.Get();
    if (parent == nullptr || text == nullptr) return;
    if (horizontal_) parent->SetMinWidth(text->PreferredWidth() + horizontalPadding_);
    if (vertical_) parent->SetMinHeight(text->PreferredHeight() + verticalPadding_);
}
