/*
 * Start puts a click listener on the target's mesh and StopPlaying takes it off, with
 * `eventAssigned` telling whether one is in place. OnClick lets only taps through, gives the
 * trimmed address to the player's store binding and then fires both relations, even if there was
 * no address to give.
 */
#include "player/actions/navigation/OpenURL.h"

#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/actions/ActionData.h"
#include "player/actions/input/Taps.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"

namespace BookPlayer::Actions {
namespace {

// For "  a b " the first kept index is 2 and the last 4, so 4 - 2 + 1 = 3 characters remain: "a
// b". A blank text gives an empty string, which OnClick does not pass on.
std::string Trimmed(const std::string& text) {
    constexpr const char* SPACE = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(SPACE);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

} // namespace

void OpenURL::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    url = ActionData::Text(data, "url");
}

void OpenURL::Start() {
    // Takes off the listener of an earlier start, so that a restart does not add a second one.
    StopPlaying();
    Node* node = targetNode.Get();
    Components::MeshComponent* mesh = node ? node->meshComponent.Get() : nullptr;
    if (!mesh) return;
    mesh->AddEvent(Engine::PointerEventKind::Click, this, Bind(&OpenURL::OnClick));
    eventAssigned = true;
}

void OpenURL::StopPlaying() {
    if (!eventAssigned) return;
    Node* node = targetNode.Get();
    if (Components::MeshComponent* mesh = node ? node->meshComponent.Get() : nullptr) {
        mesh->RemoveEvent(Engine::PointerEventKind::Click, this);
        eventAssigned = false;
    }
}

void OpenURL::OnClick(Engine::PointerEventData& data) {
    if (!Taps::IsTap(data)) return;
    const Player* owner = player.Get();
    if (PlayerStoreBinding* binding = owner ? owner->playerStoreBinding.Get() : nullptr; binding && url) {
        const std::string link = Trimmed(*url);
        if (!link.empty()) binding->OpenURL(link);
    }
    InvokeRelations("Start");
    InvokeRelations("Complete");
}

} // namespace BookPlayer::Actions
