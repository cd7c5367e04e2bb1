#pragma once

#include <memory>
#include <string_view>

namespace BookPlayer::Actions {

class BaseAction;

// One row of the action registry: the data "type" of an action entry and how its kind is made.
struct ActionEntry {
    std::string_view type;
    std::shared_ptr<BaseAction> (*make)();
};

// The row of the type, matched exactly and case-sensitively; none for a type that is not in the table.
[[nodiscard]] const ActionEntry* FindAction(std::string_view type);

} // namespace BookPlayer::Actions
