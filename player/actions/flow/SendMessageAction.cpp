/*
 * Resolves one receiving object, the target node first and the player second, and sends it the
 * named message. Without a receiver or a method nothing is sent, yet the action still completes,
 * so the graph goes on.
 */
#include "player/actions/flow/SendMessageAction.h"

#include "engine/core/Object.h"
#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/components/TesselPrefabComponent.h"
#include "player/model/Node.h"

namespace BookPlayer::Actions {

void SendMessageAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    method = ActionData::Text(data, "method");
    argument = ActionData::Text(data, "argument");
}

void SendMessageAction::Start() {
    InvokeRelations("Start");
    Engine::Object* receiver = nullptr;
    if (Node* node = targetNode.Get()) {
        // A node that shows an object template passes the message to the template's object, when one is made.
        if (const auto* prefab = dynamic_cast<const Components::TesselPrefabComponent*>(node->meshComponent.Get())) {
            // While no instance is made this stays null and the message is dropped; the node's own
            // object does not stand in.
            receiver = prefab->Instance();
        } else {
            receiver = &node->GetObject();
        }
    } else if (Player* owner = player.Get()) {
        receiver = &owner->GetObject();
    }
    if (receiver && method) receiver->SendMessage(*method, argument.value_or(""));
    Complete();
}

} // namespace BookPlayer::Actions
