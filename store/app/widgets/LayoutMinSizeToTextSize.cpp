/*
 * Copies a text's preferred size plus a margin into a layout element's minimum, per chosen axis,
 * on request or on enable.
 */
#include "store/app/widgets/LayoutMinSizeToTextSize.h"

#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutElement.h"

namespace BookStore {

// A later change of the text needs another call.
void LayoutMinSizeToTextSize::SizeToText() {
    if (!layoutElement || !text) return;
    if (byWidth) layoutElement->SetMinWidth(text->PreferredWidth() + additionalWidth);
    if (byHeight) layoutElement->SetMinHeight(text->PreferredHeight() + additionalHeight);
}

void LayoutMinSizeToTextSize::OnEnable() {
    if (onEnable) SizeToText();
}

} // namespace BookStore
