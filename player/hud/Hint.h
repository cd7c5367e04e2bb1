#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/render/Color.h"
#include "engine/ui/Rect.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Font;
class Object;
namespace UI {
class CanvasGroup;
class Image;
class Text;
} // namespace UI
} // namespace Engine

namespace BookPlayer {

// The tool-tip bubble of a HUD: it slides in at the top or the bottom of the overlay with a text, stays for a time
// or until hidden, and then calls the hide action of whoever showed it. Sizes are in the units of the parent
// rectangle, whose height sets the bubble's size and the places it slides between: the bubble is anchored at the
// parent's top centre with its pivot on its own top edge. It stays on the screen and off the rectangles it must
// leave clear (the book's HUD buttons): narrowed to pass between them, or moved past them when that leaves too
// little room for its words. Its ground is dark or light, whichever the text's colour reads on.
class Hint : public Engine::Behaviour {
public:
    enum class Position { Top = 0, Bottom = 1 };
    using Action = std::function<void()>;

    static constexpr float SLIDE_SECONDS = 0.5f;
    static constexpr float APPEAR_SECONDS = 0.25f;
    static constexpr float FONT_SCALE = 2.25f;
    static constexpr float TOP_START_Y = 1250.0f;
    static constexpr float TOP_SHOWN_Y = -100.0f;
    static constexpr float BOTTOM_START_Y = -1600.0f;
    static constexpr float BOTTOM_SHOWN_OFFSET = -1436.0f;
    static constexpr float TOP_HIDDEN_WORLD_Y = 150.0f;
    static constexpr float BOTTOM_HIDDEN_WORLD_Y = -2000.0f;
    // Hide actions that show hints of their own, run by one Show, before the rest are dropped.
    static constexpr int MAX_CHAINED_ACTIONS = 16;
    // Space kept between the bubble and the screen's edges or what it leaves clear, in the parent's units.
    static constexpr float CLEARANCE = 24.0f;
    // The narrowest the bubble is made to pass between buttons, as a share of the parent's height.
    static constexpr float NARROWEST = 0.5f;
    // The least contrast of the text on its ground; the dark ground is taken when both fall short of it and it
    // reads better.
    static constexpr float LEGIBLE_CONTRAST = 4.5f;
    static constexpr Engine::Color32 DARK_GROUND{0x5C, 0x34, 0x17, 255};
    static constexpr Engine::Color32 LIGHT_GROUND{0xFF, 0xF6, 0xE5, 255};

    Engine::Handle<Engine::UI::Text> text;
    // The first is the fallback.
    std::vector<std::shared_ptr<Engine::Font>> fonts;
    Engine::Handle<Engine::Object> border;
    // The bubble's ground picture, white, tinted dark or light.
    Engine::Handle<Engine::UI::Image> ground;
    // The screen rectangles, in pixels from the bottom left, that the bubble must not cover. Asked at every Show.
    std::function<std::vector<Engine::UI::Rect>()> keepClear;
    Position position = Position::Top;
    Action onHide;
    float width = 0.0f;
    float height = 0.0f;

    // width and height in percent (clamped to 0..100; 0 takes the default), colour of the text, font by name
    // (none or unknown: the first of `fonts`), font size in the tool's units, and whether the border shows.
    void SetOptions(int widthPercent, int heightPercent, Engine::Color32 color, std::optional<std::string_view> font,
                    int fontSize, bool showBorder);
    // time in seconds; 0 or less keeps the bubble up until Hide. An earlier hide action still waiting runs first.
    // Each hide action runs once.
    void Show(Position where, std::string_view message, float time, Action hideAction);
    void Hide();

    // For trying the bubble out by hand, after a second.
    void ShowTop();
    void ShowBottom();
    void HideHint();

    [[nodiscard]] static std::string_view PositionName(Position where);

    // The ground that the text's colour reads on best: the dark one unless the light one is needed.
    [[nodiscard]] static Engine::Color32 GroundFor(Engine::Color textColor);

private:
    struct Place {
        float top = 0.0f;
        float width = 0.0f;
    };
    // Where the bubble shows: its top edge's anchored y and its width, in the parent's units.
    [[nodiscard]] Place Fit(Position where) const;
    [[nodiscard]] Engine::UI::CanvasGroup* Group() const;
    void CallHideActions();
    void ShowDemonstration(Position where);
};

} // namespace BookPlayer
