/*
 * Builds the toolkit's default look from a table of widget art and a few font files. Load walks
 * the table and stores each sprite in the Skin member its row points at, then loads the fonts, and
 * last fills the text styles, which share those fonts. Art or a font that does not load leaves its
 * pointer null and the rest of the skin is still built.
 */
#include "engine/ui/build/Skin.h"

#include "engine/core/Resources.h"
#include "engine/render/Texture.h"

#include <array>
#include <string_view>

namespace Engine::UI {
namespace {

// The widget art and its nine-slice borders (left, bottom, right, top, in texels), as drawn in each picture.
struct SpriteEntry {
    // A pointer to the Skin member that receives the sprite, which lets one loop fill every row
    // without naming the members.
    std::shared_ptr<Sprite> Skin::* slot;
    std::string_view file;
    glm::vec4 border;
};

// A new widget sprite needs a member in Skin and a row here. Zero borders mean the picture is
// drawn whole; {20, 0, 20, 0} keeps 20 texels at the left and right and stretches the middle. The
// two button pictures share the same borders, so swapping them on a press leaves the slices in
// place.
constexpr std::array SPRITES{
    SpriteEntry{&Skin::panel, "ui/panel", {72, 72, 72, 72}},
    SpriteEntry{&Skin::popupFrame, "ui/popup-frame", {96, 96, 96, 96}},
    SpriteEntry{&Skin::buttonNormal, "ui/button-normal", {48, 56, 48, 44}},
    SpriteEntry{&Skin::buttonPressed, "ui/button-pressed", {48, 56, 48, 44}},
    SpriteEntry{&Skin::inputField, "ui/input-field", {40, 40, 40, 40}},
    SpriteEntry{&Skin::toggleOff, "ui/toggle-off", {0, 0, 0, 0}},
    SpriteEntry{&Skin::toggleOn, "ui/toggle-on", {0, 0, 0, 0}},
    SpriteEntry{&Skin::checkmark, "ui/checkmark", {0, 0, 0, 0}},
    SpriteEntry{&Skin::sliderTrack, "ui/slider-track", {20, 0, 20, 0}},
    SpriteEntry{&Skin::sliderFill, "ui/slider-fill", {20, 0, 20, 0}},
    SpriteEntry{&Skin::sliderKnob, "ui/slider-knob", {0, 0, 0, 0}},
    SpriteEntry{&Skin::scrollbarTrack, "ui/scrollbar-track", {0, 14, 0, 14}},
    SpriteEntry{&Skin::scrollbarHandle, "ui/scrollbar-handle", {0, 14, 0, 14}},
    SpriteEntry{&Skin::pageDotOff, "ui/page-dot-off", {0, 0, 0, 0}},
    SpriteEntry{&Skin::pageDotOn, "ui/page-dot-on", {0, 0, 0, 0}},
};

// Debian's fonts-comfortaa and fonts-paratype.
constexpr std::string_view TITLE_FONT = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
constexpr std::string_view BODY_FONT = "/usr/share/fonts/truetype/paratype/PTS55F.ttf";
constexpr std::string_view BODY_BOLD_FONT = "/usr/share/fonts/truetype/paratype/PTS75F.ttf";
constexpr std::string_view BODY_ITALIC_FONT = "/usr/share/fonts/truetype/paratype/PTS56F.ttf";

// The palette's ink, and wood-dark for what stands in for text.
constexpr Engine::Color INK{0x3B / 255.0F, 0x24 / 255.0F, 0x14 / 255.0F, 1};
constexpr Engine::Color WOOD_DARK{0x8A / 255.0F, 0x52 / 255.0F, 0x26 / 255.0F, 1};

// Sizes in canvas units of a 2048-unit-high screen.
constexpr int TITLE_SIZE = 72;
constexpr int BODY_SIZE = 48;
constexpr int BUTTON_SIZE = 52;
constexpr int INPUT_SIZE = 48;
// The floor for best fit. It takes effect in the title and button styles, the two that switch best
// fit on.
constexpr int MIN_SIZE = 24;

} // namespace

Skin Skin::Load(Resources& resources) {
    Skin skin;
    for (const SpriteEntry& entry : SPRITES) {
        // A texture that does not load leaves the slot null, and the loop goes on to the next row.
        if (auto texture = resources.Load<Texture>(entry.file))
            skin.*entry.slot = Sprite::Create(std::move(texture), {.border = entry.border});
    }
    skin.titleFont = Font::Load(TITLE_FONT);
    skin.bodyFont = Font::Load(BODY_FONT);
    // The variants are attached to the regular face, so without it there is nothing to hold them
    // and they are not loaded. Each one is optional: a missing bold does not stop the italic.
    if (skin.bodyFont) {
        if (auto bold = Font::Load(BODY_BOLD_FONT)) skin.bodyFont->SetVariant(FontStyle::Bold, std::move(bold));
        if (auto italic = Font::Load(BODY_ITALIC_FONT)) skin.bodyFont->SetVariant(FontStyle::Italic, std::move(italic));
    }
    // These lists fill TextStyle by position (font, size, colour, alignment, style, line spacing,
    // best fit, minimum size), so reordering its fields changes their meaning. Each style copies
    // the font pointer, so the fonts must be loaded first.
    skin.title = {skin.titleFont, TITLE_SIZE, INK, TextAnchor::MiddleCenter, FontStyle::Normal, 1, true, MIN_SIZE};
    skin.body = {skin.bodyFont, BODY_SIZE, INK, TextAnchor::UpperLeft, FontStyle::Normal, 1.1F, false, MIN_SIZE};
    skin.button = {skin.titleFont, BUTTON_SIZE, INK, TextAnchor::MiddleCenter, FontStyle::Normal, 1, true, MIN_SIZE};
    skin.input = {skin.bodyFont, INPUT_SIZE, INK, TextAnchor::MiddleLeft, FontStyle::Normal, 1, false, MIN_SIZE};
    // The one style here that asks for italic, which the variant attached to the body font above
    // supplies.
    skin.placeholder = {skin.bodyFont,     INPUT_SIZE, WOOD_DARK, TextAnchor::MiddleLeft,
                        FontStyle::Italic, 1,          false,     MIN_SIZE};
    return skin;
}

} // namespace Engine::UI
