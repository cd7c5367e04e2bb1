#pragma once

#include "player/actions/BaseAction.h"

#include <optional>
#include <string>

namespace BookPlayer::Actions {

// A method of the page that the host may call by name (the player's CallMethod) while the action is active: from
// its start until it is stopped or reset. Each call fires "Complete".
class MessageReceiverAction : public BaseAction {
public:
    [[nodiscard]] const std::optional<std::string>& Method() const { return method; }
    [[nodiscard]] bool Active() const { return active; }

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
    void Stop() override;
    void ResetAction() override;
    // The host called the method.
    void Run() { InvokeRelations("Complete"); }

private:
    std::optional<std::string> method;
    bool active = false;
};

} // namespace BookPlayer::Actions
