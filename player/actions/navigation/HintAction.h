#pragma once

#include "engine/core/Handle.h"
#include "foundation/data/Value.h"
#include "player/actions/BaseAction.h"
#include "player/hud/Hint.h"

#include <cstdint>
#include <optional>
#include <string>

namespace BookPlayer::Actions {

// A tooltip: shows a text in the HUD's hint bubble (the popup HUD's over popups) for `time` seconds, then
// completes; with no time the bubble stays until the action stops or its scene does. A start while it shows fires
// "Start" again but restarts neither the bubble nor its wait.
class HintAction : public BaseAction {
public:
    static constexpr std::string_view WAIT_TAG = "wait-close";

    std::optional<std::string> text;
    Hint::Position position = Hint::Position::Top;
    // While its bubble shows.
    bool visible = false;
    // Percent of the default size, 0 for the default; the bubble clamps them to 0..100.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t size = 20;
    DataTree::Color32 color{255, 255, 255, 255};
    bool hasBorder = false;
    std::optional<std::string> font;
    // None when the player has no HUD to show it in: the tooltip then keeps its timing and its exits.
    Engine::Handle<Hint> hint;

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Start() override;
    void Stop() override;
    void StopPlaying() override;
    void ResetAction() override;

private:
    void Show();
    void Hidden();
    void WaitEnded();
    void StopWaiting();
};

} // namespace BookPlayer::Actions
