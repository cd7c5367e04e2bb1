/*
 * Turns one start into a round of dispatches: the "Start" relations go first, then each id is
 * looked up in the project in list order, and those that name a dispatcher are dispatched.
 */
#include "player/actions/flow/SenderAction.h"

#include "player/actions/ActionData.h"
#include "player/actions/flow/DispatcherAction.h"
#include "player/model/Project.h"

namespace BookPlayer::Actions {

void SenderAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    if (const auto ids = HashtableExtensions::Get<DataTree::ArrayPtr<std::int32_t>>(data, "dispatchers", nullptr)) {
        // An empty list still counts as a list: Send then dispatches to none and does not fall
        // back to the single id.
        dispatchers = *ids;
    } else {
        dispatchers.reset();
    }
    dispatcher = ActionData::Integer(data, "dispatcher", -1);
}

void SenderAction::Initialize(const BaseAction& original) {
    BaseAction::Initialize(original);
    if (const auto* source = dynamic_cast<const SenderAction*>(&original)) {
        dispatchers = source->dispatchers;
        dispatcher = source->dispatcher;
    }
}

void SenderAction::Send() {
    InvokeRelations("Start");
    // A copy: a dispatch may reach anything, this action's settings included.
    const std::vector<std::int32_t> ids = dispatchers ? *dispatchers : std::vector<std::int32_t>{dispatcher};
    for (const std::int32_t target : ids) {
        // Looked up again for each target, since the dispatch before it may have taken the project
        // away.
        const Project* book = project.Get();
        if (!book) return;
        if (const auto found = std::dynamic_pointer_cast<DispatcherAction>(book->ReferencedAction(target)))
            found->Dispatch();
    }
}

} // namespace BookPlayer::Actions
