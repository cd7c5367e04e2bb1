#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>

namespace BookPlayer::Actions {

// Fades its target nodes out ("hide"), in ("show"), or each to the other state ("hideAndShow") over `time`
// seconds, and hides or shows them; "Complete" fires when every fade has ended. A fade of no time takes one frame.
class HideShowAction : public BaseAction {
public:
    enum class ActionType { Hide = 0, Show = 1, Toggle = 2 };
    static constexpr std::string_view OPACITY_TAG = "opacity";
    // What a fade of no time lasts: one frame.
    static constexpr float SHORTEST_FADE = 0.016666668f;

    ActionType actionType = ActionType::Hide;
    // While a fade runs.
    bool isPlaying = false;

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Awake() override;
    void Start() override;
    void Stop() override;
    void StopPlaying() override;

private:
    void AnimateOpacity(Node& node, std::uint64_t run);
    void Faded(std::uint64_t run);
    void StopFades();

    // The fades still running in the current run, which the last one completes.
    int pending_ = 0;
    // Tells the fades of one start from those of an earlier one.
    std::uint64_t run_ = 0;
};

} // namespace BookPlayer::Actions
