/*
 * Start records the action as the project's `currentPopupAction` and asks the player for the
 * popup, at once if nothing is loading, otherwise through a coroutine that waits. The coroutine
 * holds the action weakly and carries the value `request_` had at its start, which shows it
 * whether it is still wanted. PopupCompleteAction works from the other side and has the player
 * close whatever popup is open.
 */
#include "player/actions/navigation/PopupAction.h"

#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/model/Project.h"

namespace BookPlayer::Actions {
namespace {

// A popup asked for while a change runs (the page that starts it is still arriving) opens once the change is
// over, unless the action has been halted or reset meanwhile.
Engine::Routine OpenWhenFree(Engine::Handle<Player> host, std::weak_ptr<PopupAction> opener, std::uint64_t request) {
    while (host && host->loading)
        co_await Engine::NextFrame{};
    const auto action = opener.lock();
    Player* owner = host.Get();
    // Say a start makes the count 1 and its routine waits with 1. A halt makes it 2, so that
    // routine opens nothing; the next start makes it 3 and brings its own routine.
    if (!action || !owner || action->Request() != request) co_return;
    action->Open(*owner);
}

} // namespace

void PopupAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    sceneId = ActionData::Integer(data, "scene", -1);
}

void PopupAction::Start() {
    isActive = true;
    ++request_;
    Project* book = project.Get();
    if (sceneId >= 0 && book) {
        book->currentPopupAction = std::static_pointer_cast<PopupAction>(shared_from_this());
        if (Player* owner = player.Get()) {
            if (owner->loading) {
                owner->StartRoutine(
                    OpenWhenFree(player, std::static_pointer_cast<PopupAction>(shared_from_this()), request_));
            } else {
                Open(*owner);
            }
        }
    }
    InvokeRelations("Start");
}

void PopupAction::Open(Player& owner) {
    Project* book = project.Get();
    if (!book) return;
    const auto found = book->references.find(sceneId);
    // An id that is unknown, or that names something other than a scene, is passed on as null.
    auto* popup = found == book->references.end() ? nullptr : dynamic_cast<Scene*>(found->second.object.Get());
    // The player refuses anything but a popup scene with a game.
    owner.ShowPopup(popup);
}

void PopupAction::Complete() {
    isActive = false;
    BaseAction::Complete();
}

void PopupAction::StopPlaying() {
    Player* owner = player.Get();
    Project* book = project.Get();
    const Scene* open = owner ? owner->GetCurrentPopup() : nullptr;
    // The id alone is not enough: another action may have opened the same scene, and then the
    // project's record points to that one and the popup stays.
    if (open && book && open->id == sceneId && book->currentPopupAction.lock().get() == this) {
        // Cleared before HidePopup, so the close begun here finds no opener on record.
        book->currentPopupAction.reset();
        owner->HidePopup();
    }
    ++request_;
    BaseAction::StopPlaying();
}

void PopupAction::ResetAction() {
    BaseAction::ResetAction();
    isActive = false;
    ++request_;
}

void PopupCompleteAction::InvokeMethod(std::string_view name) {
    Player* owner = player.Get();
    if (name == "Complete") {
        if (owner) owner->HidePopup([] {}, true);
    } else if (name == "Close") {
        if (owner) owner->HidePopup([] {}, false);
    } else {
        BaseAction::InvokeMethod(name);
    }
}

} // namespace BookPlayer::Actions
