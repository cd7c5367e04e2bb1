/*
 * Turns the target node's collider into a trigger and reports when watched nodes touch it. Start
 * counts this action as a user of the colliders involved and connects to the zone's enter and exit
 * events, which both end in Fire; StopPlaying takes back the count and the connections. In
 * between, Update sets the trigger flag again whenever the collider lacks it.
 */
#include "player/actions/input/TriggerAction.h"

#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"

namespace BookPlayer::Actions {

void TriggerAction::Start() {
    BaseAction::Start();
    Node* zone = targetNode.Get();
    Components::MeshComponent* mesh = zone ? zone->meshComponent.Get() : nullptr;
    // A second Start while active would raise the counts twice, and one StopPlaying would lower
    // them once.
    if (isActive || targetNodes.empty() || !mesh) return;
    AddUsers(1);
    if (Engine::MeshCollider* collider = mesh->GetCollider()) collider->SetTrigger(true);
    entered_ = Engine::Connection(mesh->onTriggerEnter, Bind(&TriggerAction::Entered));
    left_ = Engine::Connection(mesh->onTriggerExit, Bind(&TriggerAction::Left));
    isActive = true;
}

// A node listed twice is counted twice, up and down alike, so targetNodes must stay the same
// between Start and StopPlaying for the counts to balance.
void TriggerAction::AddUsers(int change) {
    const auto use = [change](Node* node) {
        if (Components::MeshComponent* mesh = node ? node->meshComponent.Get() : nullptr)
            mesh->SetColliderReferenceCount(mesh->ColliderReferenceCount() + change);
    };
    use(targetNode.Get());
    for (const auto& watched : targetNodes)
        use(watched.Get());
}

void TriggerAction::StopPlaying() {
    BaseAction::StopPlaying();
    if (!isActive) return;
    AddUsers(-1);
    entered_.Disconnect();
    left_.Disconnect();
    isActive = false;
}

void TriggerAction::Update() {
    if (!isActive) return;
    const Node* zone = targetNode.Get();
    const Components::MeshComponent* mesh = zone ? zone->meshComponent.Get() : nullptr;
    Engine::MeshCollider* collider = mesh ? mesh->GetCollider() : nullptr;
    if (collider && !collider->IsTrigger()) collider->SetTrigger(true);
}

void TriggerAction::Entered(Engine::Collider& other) {
    Fire(other, "Enter");
}

void TriggerAction::Left(Engine::Collider& other) {
    Fire(other, "Exit");
}

void TriggerAction::Fire(Engine::Collider& other, std::string_view exit) {
    if (!isActive) return;
    const Node* touching = other.GetObject().GetBehaviour<Node>();
    if (!touching) return;
    // A copy: a delivery may change the targets.
    const auto watched = targetNodes;
    for (const auto& entry : watched) {
        if (entry.Get() == touching) InvokeRelations(exit);
    }
}

} // namespace BookPlayer::Actions
