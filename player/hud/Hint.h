#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/render/Color.h"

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
class Text;
} // namespace UI
} // namespace Engine

namespace BookPlayer {

// The tool-tip bubble of a HUD: it slides in at the top or the bottom of the overlay with a text, stays for a time
// or until hidden, and then calls the hide action of whoever showed it. Sizes are in the units of the parent
// rectangle, whose height sets the bubble's size and the places it slides between: the bubble is anchored at the
// parent's top centre with its pivot on its own top edge.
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

    Engine::Handle<Engine::UI::Text> text;
    // The first is the fallback.
    std::vector<std::shared_ptr<Engine::Font>> fonts;
    Engine::Handle<Engine::Object> border;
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

private:
    [[nodiscard]] Engine::UI::CanvasGroup* Group() const;
    void CallHideActions();
    void ShowDemonstration(Position where);
};

} // namespace BookPlayer
