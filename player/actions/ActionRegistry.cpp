#include "player/actions/ActionRegistry.h"

#include "player/actions/ChangeLocaleAction.h"
#include "player/actions/GroupAction.h"
#include "player/actions/VideoAction.h"

#include <algorithm>
#include <array>

namespace BookPlayer::Actions {
namespace {

template <typename T>
std::shared_ptr<BaseAction> Make() {
    return std::make_shared<T>();
}

constexpr std::array TABLE{
    ActionEntry{"ChangeLanguage", &Make<ChangeLocaleAction>},
    ActionEntry{"Group", &Make<GroupAction>},
    ActionEntry{"Video", &Make<VideoAction>},
};

} // namespace

const ActionEntry* FindAction(std::string_view type) {
    const auto found = std::ranges::find(TABLE, type, &ActionEntry::type);
    return found == TABLE.end() ? nullptr : &*found;
}

} // namespace BookPlayer::Actions
