#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace BookPlayer::Actions {

class BaseAction;

// A link from an exit point of the action that holds it to an in point of another action.
struct Relation {
    // The target, looked up in the project's references when `action` is not set.
    std::int32_t actionId = 0;
    // A direct link that cloned action groups set; used instead of the id when it is.
    std::weak_ptr<BaseAction> action;
    std::string inPoint;
    std::string exitPoint;
};

} // namespace BookPlayer::Actions
