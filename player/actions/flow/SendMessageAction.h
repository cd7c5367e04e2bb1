#pragma once

#include "player/actions/BaseAction.h"

#include <optional>
#include <string>

namespace BookPlayer::Actions {

// Sends a message by name, with one text argument, to the target node's engine object (to the object that its
// template made, for a node that shows an object template; the player's without a target), then completes. Only
// handlers that behaviours registered for the name answer: a book cannot call anything else.
class SendMessageAction : public BaseAction {
public:
    std::optional<std::string> method;
    std::optional<std::string> argument;

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
};

} // namespace BookPlayer::Actions
