#pragma once

#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"
#include "player/hud/Hint.h"

#include <cstdint>
#include <optional>
#include <string>

namespace BookPlayer::Actions {

// A tooltip: shows a text in the HUD's hint bubble (the popup HUD's over popups) for `time` seconds, then
// completes. A start while it shows fires "Start" again but neither restarts the bubble nor its wait. The bubble
// goes by itself a little after the completion, once its own time is up, or with the action's stop or its scene's.
class HintAction : public BaseAction {
public:
    using Position = Hint::Position;
    static constexpr std::string_view WAIT_TAG = "wait-close";

    std::optional<std::string> text;
    Position position = Position::Top;
    // While the tooltip is up: from a start until its timed wait ends, or until the action stops.
    bool visible = false;
    // Percent of the default size, 0 for the default; the bubble clamps them to 0..100.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t size = 20;
    DataTree::Color32 color{255, 255, 255, 255};
    bool hasBorder = false;
    std::optional<std::string> font;
    // The bubble of the overlay that shows this scene's hints; none without the player's overlays.
    Engine::Handle<Hint> hint;

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Start() override;
    void Stop() override;
    void StopPlaying() override;
    void ResetAction() override;

private:
    void WaitEnded();
    void HintHidden();
    void StopWaiting();
};

} // namespace BookPlayer::Actions
