#pragma once

#include "engine/render/Color.h"
#include "player/actions/BaseAction.h"

#include <cstdint>
#include <optional>
#include <string>

namespace BookPlayer::Actions {

// A tooltip: shows a text in the HUD's hint bubble (the popup HUD's over popups) for `time` seconds, then
// completes. A start while it shows fires "Start" again but neither restarts the bubble nor its wait. The HUD's
// bubble is not part of this player yet: until it is, the tooltip keeps its timing and its exits and shows nothing.
class HintAction : public BaseAction {
public:
    enum class Position { Top, Bottom };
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

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Start() override;
    void Stop() override;
    void StopPlaying() override;
    void ResetAction() override;

private:
    void WaitEnded();
    void StopWaiting();
};

} // namespace BookPlayer::Actions
