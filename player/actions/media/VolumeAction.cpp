/*
 * Start halts the fade still running, then builds a tween from the sound's present factor to
 * `volume`; its updates go to AudioAction::SetVolume and its end runs Faded. `tween` holds the
 * running fade, so that StopPlaying can cut it off.
 */
#include "player/actions/media/VolumeAction.h"

#include "foundation/tween/Tweens.h"
#include "player/actions/ActionData.h"
#include "player/actions/media/AudioAction.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

namespace BookPlayer::Actions {

void VolumeAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    soundActionId = ActionData::Integer(data, "action", -1);
    volume = ActionData::Number(data, "volume", 1.0f);
}

void VolumeAction::Start() {
    const auto self = shared_from_this();
    StopPlaying();
    BaseAction::Start();
    const Project* book = project.Get();
    if (soundActionId < 0 || !book) return;
    const auto sound = std::dynamic_pointer_cast<AudioAction>(book->ReferencedAction(soundActionId));
    if (!sound) return;
    // Held weakly, so the fade does not keep the sound's action alive; once that is gone, updates
    // are dropped.
    const std::weak_ptr<AudioAction> faded = sound;
    auto fade = Tween::Value(time, 0.0f)->From(sound->Volume())->To(volume);
    fade->OnUpdate([faded](float value) {
        if (const auto target = faded.lock()) target->SetVolume(value);
    });
    fade->Tags(SceneTags());
    fade->Target(TweenTarget(sound.get()))->OnComplete(Bind(&VolumeAction::Faded));
    // Kept before it starts: a fade of no time ends inside Start.
    tween = fade;
    fade->Start();
    // A fade that ended inside Start was already cleared by Faded, hence the null check.
    if (tween && ScenePaused()) tween->Pause();
}

void VolumeAction::Faded() {
    tween = nullptr;
    Complete();
}

void VolumeAction::StopPlaying() {
    if (const auto running = std::exchange(tween, nullptr)) running->Stop();
}

} // namespace BookPlayer::Actions
