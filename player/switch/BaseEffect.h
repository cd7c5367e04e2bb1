#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <functional>

namespace BookPlayer {

class Player;
class Scene;
class SceneSwitch;

enum class SwitchDirection { Forward = 0, Backward = 1 };

} // namespace BookPlayer

namespace BookPlayer::SceneSwitchEffects {

// The visual part of a scene change, in three steps that each call their completion exactly once: before the
// assets swap (PreProcess), once the new scene is active (Process), and after (PostProcess). The base shows
// nothing. One instance per class lives on the switcher's object and is reused by every change.
class BaseEffect : public Engine::Behaviour {
public:
    using Completion = std::function<void()>;

    Engine::Handle<Player> player;
    Engine::Handle<SceneSwitch> sceneSwitch;
    SwitchDirection direction = SwitchDirection::Forward;
    Engine::Handle<Scene> oldScene;
    Engine::Handle<Scene> newScene;

    // Whether the switcher lays the objects of 3D scenes down and stands them up around this effect.
    [[nodiscard]] virtual bool ObjectsRevealingRequired() const { return false; }
    virtual void PreProcess(const Completion& onComplete);
    virtual void Process(const Completion& onComplete);
    // Clears both scenes.
    virtual void PostProcess(const Completion& onComplete);

    // Shown over the page, which keeps the 3D book as it lies: a replayed popup leaves the book alone.
    [[nodiscard]] static bool OverPage(const Scene& scene);

protected:
    // Shown on the 3D book, rather than by a camera of its own.
    [[nodiscard]] static bool BookScene(const Scene& scene);
};

} // namespace BookPlayer::SceneSwitchEffects
