#pragma once

#include "player/actions/BaseAction.h"

#include <cstdint>

namespace BookPlayer::Actions {

// Opens the popup scene "scene" over the page and waits for it: when the popup closes, the player completes this
// action (the game was won) or stops it, then fires "Close". Halting the action while its popup is open closes the
// popup, not completed.
class PopupAction : public BaseAction {
public:
    std::int32_t sceneId = -1;
    // From the start until it completes or is reset.
    bool isActive = false;

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
    void Complete() override;
    void StopPlaying() override;
    void ResetAction() override;

    // Counts starts, halts and resets: a popup that waits for a change to end opens only for the latest start.
    [[nodiscard]] std::uint64_t Request() const { return request_; }
    // Asks the player for the popup scene "scene".
    void Open(Player& owner);

private:
    std::uint64_t request_ = 0;
};

// Closes the open popup from inside it: the in point "Complete" as won, "Close" as not.
class PopupCompleteAction : public BaseAction {
public:
    void InvokeMethod(std::string_view name) override;
};

} // namespace BookPlayer::Actions
