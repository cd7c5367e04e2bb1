/*
 * Plays a clip on an idle audio source of the caller's object, so the object gains another source
 * only when sounds overlap.
 */
#include "foundation/helpers/BehaviourExtensions.h"

#include "engine/audio/AudioSource.h"

#include <vector>

Engine::AudioSource* BehaviourExtensions::PlaySound(const Engine::Behaviour& behaviour,
                                                    std::shared_ptr<Engine::AudioClip> clip, float volume) {
    if (!clip) return nullptr;
    Engine::Object& object = behaviour.GetObject();
    std::vector<Engine::AudioSource*> sources;
    object.GetBehaviours(sources);
    Engine::AudioSource* free = nullptr;
    for (Engine::AudioSource* source : sources) {
        if (!source->IsPlaying()) {
            free = source;
            break;
        }
    }
    // Three overlapping clips leave three sources on the object; they stay there, and a later call
    // takes the first idle one.
    if (!free) {
        free = &object.AddBehaviour<Engine::AudioSource>();
        free->SetPlayOnEnable(false);
    }
    free->SetClip(std::move(clip));
    free->Voice().SetVolume(volume);
    free->Play();
    return free;
}
