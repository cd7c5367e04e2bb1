#pragma once

#include <string>

namespace Engine {
class Object;
}
namespace Engine::UI {
struct Skin;
namespace Build {
struct Place;
}
} // namespace Engine::UI

namespace BookStore {
class LanguagePopup;
class OwlAnimator;
class RatePopup;
} // namespace BookStore

namespace BookStore::Scenes {

// The owl, drawn in moving parts, with its clips, its player and its tap. `side` is the owl's size in canvas units,
// which its clips' moves follow.
OwlAnimator& MakeOwl(Engine::Object& parent, const Engine::UI::Skin& skin, const Engine::UI::Build::Place& place,
                     float side);
// The rate popup with its three views (the question, the store page, the letter) and its own owl, which flies in on
// its first showing. Hidden.
RatePopup& MakeRatePopup(Engine::Object& canvas, const Engine::UI::Skin& skin, const std::string& supportAddress);
// The language popup with an entry for each language of the store. Hidden.
LanguagePopup& MakeLanguagePopup(Engine::Object& canvas, const Engine::UI::Skin& skin);

} // namespace BookStore::Scenes
