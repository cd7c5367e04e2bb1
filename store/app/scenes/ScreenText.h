#pragma once

#include "engine/core/Handle.h"

#include <string>
#include <string_view>

namespace Engine {
class Object;
}
namespace Engine::UI {
class Text;
}

// What the screen builders share about their texts.
namespace BookStore::Scenes {

// The term's text in the current language, or the term itself.
std::string Term(std::string_view term);

// A long translation shrinks rather than leaving its box, down to half the size.
void FitText(Engine::UI::Text* text, int size);
inline void FitText(const Engine::Handle<Engine::UI::Text>& text, int size) {
    FitText(text.Get(), size);
}

// A book's title keeps a size that a child reads at a glance: it shrinks to `minSize` at most, over as many lines as
// its box holds, and what still does not fit is cut with "…".
void FitTitle(Engine::UI::Text* text, int size, int minSize);

// Every text under the object, inactive ones too, shrinks so from its own size.
void FitLabels(Engine::Object& root);

} // namespace BookStore::Scenes
