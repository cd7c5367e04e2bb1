/*
 * Ends a won mini-game and picks asset keys that may differ by locale, for the games built on this
 * base. Both methods go from the popup's scene handle to the scene and its player, and check each
 * link because either may be null.
 */
#include "player/popups/BasePopup.h"

#include "foundation/data/Map.h"
#include "player/Player.h"
#include "player/actions/flow/CustomCompleteAction.h"
#include "player/model/Scene.h"

namespace BookPlayer::Popups {

void BasePopup::PopupComplete() {
    const Scene* owner = scene.Get();
    // An active custom completion of the scene takes the win, and the popup stays open.
    if (owner) {
        // An empty slot casts to null and is skipped like an action of another type. Returning
        // right after Complete keeps a second custom completion from also taking the win.
        for (const auto& action : owner->allSceneActions) {
            auto* custom = dynamic_cast<Actions::CustomCompleteAction*>(action.get());
            if (!custom || !custom->isActive) continue;
            custom->Complete();
            return;
        }
    }
    Player* host = owner ? owner->player.Get() : nullptr;
    if (host) host->HidePopup([] {}, true);
}

std::optional<std::string> BasePopup::GetAudioKey(const DataTree::Value* value) const {
    if (!value) return std::nullopt;
    if (const auto* text = value->If<std::string>()) return *text;
    const auto* table = value->If<DataTree::MapPtr>();
    if (!table || !*table) return std::nullopt;
    const Scene* owner = scene.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    if (host) {
        if (const DataTree::Value* entry = (*table)->Find(host->locale)) {
            // An empty entry counts as missing: with "fr" mapped to "" and "default" to "a", a
            // French reader gets "a".
            if (const auto* text = entry->If<std::string>(); text && !text->empty()) return *text;
        }
    }
    if (const DataTree::Value* fallback = (*table)->Find("default")) {
        if (const auto* text = fallback->If<std::string>()) return *text;
    }
    return std::nullopt;
}

} // namespace BookPlayer::Popups
