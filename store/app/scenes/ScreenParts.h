#pragma once

#include "engine/render/Color.h"
#include "engine/ui/build/Build.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace Engine::UI {
class Sprite;
}
namespace BookStore {
class BasePopupZel;
}

// The palette and the small parts that the screen builders share.
namespace BookStore::Scenes {

constexpr Engine::Color RGB(unsigned hex, float alpha = 1) {
    return {static_cast<float>((hex >> 16U) & 0xFFU) / 255.0F, static_cast<float>((hex >> 8U) & 0xFFU) / 255.0F,
            static_cast<float>(hex & 0xFFU) / 255.0F, alpha};
}

// The palette (assets/ui/palette.txt).
constexpr Engine::Color CREAM = RGB(0xFFF6E5);
constexpr Engine::Color CREAM_SHADE = RGB(0xF3E3C3);
constexpr Engine::Color HONEY = RGB(0xFFD36B);
constexpr Engine::Color INK = RGB(0x3B2414);
constexpr Engine::Color WOOD_DEEP = RGB(0x5C3417);
constexpr Engine::Color CORAL_DARK = RGB(0xC24A30);
// Ink over what stands behind a popup or a window.
constexpr Engine::Color DIMMER = RGB(0x3B2414, 0.6F);
constexpr Engine::Color CLEAR{1, 1, 1, 0};
constexpr Engine::Color WHITE{1, 1, 1, 1};

// Canvas units of the 2048-unit-high store: the close cross in a panel's corner.
constexpr float CLOSE_SIDE = 160;

constexpr const char* TAP_SOUND = "sounds/store/tap.wav";

// A picture of the app's assets; `border` is the nine-slice border in pixels, left, bottom, right, top.
std::shared_ptr<Engine::UI::Sprite> LoadSprite(const char* file, glm::vec4 border = glm::vec4(0));

struct SpriteFile {
    const char* file;
    glm::vec4 border{0};
    // For a sliced picture that is only ever drawn at one size, in units at a texel a unit: packed already
    // stretched to it, so that it draws as one quad instead of nine.
    glm::vec2 drawnSize{0};
};
// The pictures packed into one texture, in the order given, so that the graphics that show them draw in one go; a
// picture that cannot be packed is loaded on its own, as LoadSprite does.
std::vector<std::shared_ptr<Engine::UI::Sprite>> LoadSprites(std::span<const SpriteFile> files);

// A picture that takes taps and calls onClick.
Engine::Object& MakePictureButton(Engine::Object& parent, const Engine::UI::Skin& skin,
                                  const Engine::UI::Build::Picture& picture, std::function<void()> onClick);

// A close cross pinned to the top right corner of its parent, outside its layout.
Engine::Object& MakeCloseButton(Engine::Object& parent, const Engine::UI::Skin& skin, const std::string& name,
                                std::function<void()> onClick);

// The dimmer of a store popup over the whole screen: transparent until the popup shows, and it takes every tap
// aimed past the popup.
void AddPopupDimmer(BasePopupZel& popup, const Engine::UI::Skin& skin);

} // namespace BookStore::Scenes
