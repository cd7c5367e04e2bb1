/*
 * Ties one read-along to two components of the target node: the narration is played, paused and
 * stopped here, and the karaoke component's `onComplete` callback reports its end. `playing` gates
 * what follows the start: once it is false, the end, the pauses and the tag changes leave the
 * narration alone. The components are looked up anew through the node's handle in each method, so
 * a target that has gone leaves them with nothing to act on.
 */
#include "player/actions/media/KaraokeAction.h"

#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/audio/AudioManager.h"
#include "player/components/AudioComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

namespace BookPlayer::Actions {
namespace {

Components::AudioComponent* NarrationOf(const Engine::Handle<Node>& target) {
    Node* node = target.Get();
    return node ? node->audioComponent.Get() : nullptr;
}

Components::KaraokeComponent* HighlightOf(const Engine::Handle<Node>& target) {
    Node* node = target.Get();
    return node ? node->karaokeComponent.Get() : nullptr;
}

} // namespace

void KaraokeAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    if (ActionData::Text(data, "highlight_type") == "word")
        highlightType = Components::KaraokeComponent::HighlightType::Word;
    tag = ActionData::Text(data, "tag");
    const Player* owner = player.Get();
    if (owner && owner->audioManager)
        tagChanges_ = Engine::Connection(owner->audioManager->onChange, Bind(&KaraokeAction::OnTagStateChange));
}

// Without an audio manager the tag counts as on; Initialize makes no subscription in that case
// either.
bool KaraokeAction::TagIsOn() const {
    const Player* owner = player.Get();
    const AudioManager* audio = owner ? owner->audioManager.Get() : nullptr;
    return !audio || audio->Get(tag.value_or(""));
}

void KaraokeAction::Start() {
    const auto self = shared_from_this();
    if (const Scene* owning = scene.Get()) {
        // A copy: stopping a narration runs no relations, but the list is the scene's.
        const auto others = owning->allSceneActions;
        for (const auto& action : others) {
            // The loop does not leave out this action: if the scene lists it, a restart first
            // halts its own narration.
            if (auto* other = dynamic_cast<KaraokeAction*>(action.get())) other->StopPlaying();
        }
    }
    Components::KaraokeComponent* karaoke = HighlightOf(targetNode);
    Components::AudioComponent* narration = NarrationOf(targetNode);
    if (karaoke && narration) {
        karaoke->highlightType = highlightType;
        narration->Play(false);
        playing = true;
        karaoke->onComplete = Bind(&KaraokeAction::NarrationEnded);
        // Started and then paused, with `playing` already true: switching the tag on later passes
        // the guard in OnTagStateChange and resumes the narration.
        if (!TagIsOn() || ScenePaused()) narration->Pause();
    }
    BaseAction::Start();
}

void KaraokeAction::NarrationEnded() {
    if (!playing) return;
    playing = false;
    Complete();
}

void KaraokeAction::StopPlaying() {
    // The flag and the callback are cleared before the narration stops, so an end reported during
    // Stop cannot complete a halted action.
    playing = false;
    if (Components::KaraokeComponent* karaoke = HighlightOf(targetNode)) karaoke->onComplete = nullptr;
    if (Components::AudioComponent* narration = NarrationOf(targetNode)) narration->Stop();
}

void KaraokeAction::Pause() {
    BaseAction::Pause();
    if (!playing) return;
    if (Components::AudioComponent* narration = NarrationOf(targetNode)) narration->Pause();
}

void KaraokeAction::Unpause() {
    BaseAction::Unpause();
    // A tag switched off during the pause keeps the narration silent; OnTagStateChange resumes it
    // when the tag comes back.
    if (!playing || !TagIsOn()) return;
    if (Components::AudioComponent* narration = NarrationOf(targetNode)) narration->UnPause();
}

void KaraokeAction::OnTagStateChange(const std::string& changed, bool on) {
    if (!playing || changed != tag.value_or("")) return;
    Components::AudioComponent* narration = NarrationOf(targetNode);
    if (!narration) return;
    if (on) {
        narration->UnPause();
    } else {
        narration->Pause();
    }
}

} // namespace BookPlayer::Actions
