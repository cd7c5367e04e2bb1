/*
 * Passes the action's calls on to the particles component of the target node, which is looked up
 * each time, so without a node or component just the base action's part remains. Start gives the
 * component Emitted as its callback; that callback and the in point "Pause" are the two places
 * here that call Complete.
 */
#include "player/actions/media/ParticlesAction.h"

#include "player/actions/flow/ComponentAction.h"
#include "player/components/ParticlesComponent.h"
#include "player/model/Node.h"

namespace BookPlayer::Actions {
namespace {

Components::ParticlesComponent* ParticlesOf(const Engine::Handle<Node>& target) {
    Node* node = target.Get();
    return node ? node->particlesComponent.Get() : nullptr;
}

} // namespace

void ParticlesAction::Awake() {
    BaseAction::Awake();
    const auto owner = parent.lock();
    // An action whose parent is a ComponentAction is not prewarmed here. One without a parent is:
    // the cast of a null pointer gives null.
    if (!autoStart || dynamic_cast<const ComponentAction*>(owner.get())) return;
    if (Components::ParticlesComponent* particles = ParticlesOf(targetNode)) particles->PrewarmIfNeeded();
}

void ParticlesAction::Start() {
    const auto self = shared_from_this();
    if (Components::ParticlesComponent* particles = ParticlesOf(targetNode))
        particles->Play(time, Bind(&ParticlesAction::Emitted));
    BaseAction::Start();
}

void ParticlesAction::Emitted() {
    Complete();
}

void ParticlesAction::InvokeMethod(std::string_view name) {
    const auto self = shared_from_this();
    // Without a particles component "Pause" completes nothing here. The name goes on to the base
    // class in either case.
    if (name == "Pause") {
        if (Components::ParticlesComponent* particles = ParticlesOf(targetNode)) {
            particles->Stop();
            Complete();
        }
    }
    BaseAction::InvokeMethod(name);
}

void ParticlesAction::StopPlaying() {
    BaseAction::StopPlaying();
    if (Components::ParticlesComponent* particles = ParticlesOf(targetNode)) particles->Stop();
}

void ParticlesAction::Pause() {
    BaseAction::Pause();
    if (Components::ParticlesComponent* particles = ParticlesOf(targetNode)) particles->Pause();
}

void ParticlesAction::Unpause() {
    BaseAction::Unpause();
    if (Components::ParticlesComponent* particles = ParticlesOf(targetNode)) particles->UnPause();
}

} // namespace BookPlayer::Actions
