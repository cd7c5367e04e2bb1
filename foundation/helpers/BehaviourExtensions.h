#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <glm/glm.hpp>
#include <memory>

namespace Engine {
class AudioClip;
class AudioSource;
} // namespace Engine

// Helpers on behaviours.
class BehaviourExtensions {
public:
    BehaviourExtensions() = delete;

    // Plays the clip at the volume on the first audio source of the behaviour's object that is not playing, adding
    // a source (that does not play when enabled) when all of them play or there is none; returns that source. Does
    // nothing and returns none for no clip.
    static Engine::AudioSource* PlaySound(const Engine::Behaviour& behaviour, std::shared_ptr<Engine::AudioClip> clip,
                                          float volume);

    // A copy of the template's object made a child of the parent's, at its origin, unturned and at scale one;
    // returns the copy's T, or none when T is not among the behaviours that copy.
    template <typename T>
    static T* CreateInstance(Engine::Behaviour& parent, const T& original) {
        Engine::Object& copy = Engine::Object::Instantiate(original.GetObject(), &parent.GetObject());
        Engine::Transform& transform = copy.GetTransform();
        transform.SetLocalPosition(glm::vec3(0.0f));
        transform.SetLocalEulerAngles(glm::vec3(0.0f));
        transform.SetLocalScale(glm::vec3(1.0f));
        return copy.GetBehaviour<T>();
    }
};
