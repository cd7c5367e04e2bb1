/*
 * Offers the text's preferred size as the size to fit, nothing without one.
 */
#include "foundation/widgets/ParentSizeFitToText.h"

std::optional<glm::vec2> ParentSizeFitToText::SizeToFit() const {
    const Engine::UI::Text* text = text_.Get();
    if (text == nullptr) return std::nullopt;
    return glm::vec2(text->PreferredWidth(), text->PreferredHeight());
}
