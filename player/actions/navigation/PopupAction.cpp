#include "player/actions/navigation/PopupAction.h"

#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/model/Project.h"

namespace BookPlayer::Actions {

void PopupAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    sceneId = ActionData::Integer(data, "scene", -1);
}

void PopupAction::Start() {
    isActive = true;
    Project* book = project.Get();
    if (sceneId >= 0 && book) {
        book->currentPopupAction = std::static_pointer_cast<PopupAction>(shared_from_this());
        const auto found = book->references.find(sceneId);
        auto* popup = found == book->references.end() ? nullptr : dynamic_cast<Scene*>(found->second.object.Get());
        // The player refuses anything but a popup scene with a game.
        if (Player* owner = player.Get()) owner->ShowPopup(popup);
    }
    InvokeRelations("Start");
}

void PopupAction::Complete() {
    isActive = false;
    BaseAction::Complete();
}

void PopupAction::StopPlaying() {
    Player* owner = player.Get();
    Project* book = project.Get();
    const Scene* open = owner ? owner->GetCurrentPopup() : nullptr;
    if (open && book && open->id == sceneId && book->currentPopupAction.lock().get() == this) {
        book->currentPopupAction.reset();
        owner->HidePopup();
    }
    BaseAction::StopPlaying();
}

void PopupAction::ResetAction() {
    BaseAction::ResetAction();
    isActive = false;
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
