/*
 * Looks up translated terms and sets the limits within which texts shrink to fit their boxes.
 */
#include "store/app/scenes/ScreenText.h"

#include "engine/core/Object.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Text.h"

#include <vector>

namespace BookStore::Scenes {

std::string Term(std::string_view term) {
    return Engine::Localization::Current().GetTranslation(term);
}

void FitText(Engine::UI::Text* text, int size) {
    if (!text) return;
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMaxSize(size);
    // Integer division: a size of 75 may go down to 37.
    text->SetResizeTextMinSize(size / 2);
}

void FitTitle(Engine::UI::Text* text, int size, int minSize) {
    if (!text) return;
    FitText(text, size);
    // Has to follow FitText, which has just set the lower limit to half the size.
    text->SetResizeTextMinSize(minSize);
    text->SetEllipsis(true);
}

void FitLabels(Engine::Object& root) {
    std::vector<Engine::UI::Text*> texts;
    root.GetBehavioursInChildren(texts, true);
    for (Engine::UI::Text* text : texts)
        FitText(text, text->FontSize());
}

} // namespace BookStore::Scenes
