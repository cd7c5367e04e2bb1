#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "player/switch/BaseEffect.h"

#include <functional>
#include <map>
#include <string_view>
#include <typeindex>

namespace Engine {
class AudioMixer;
} // namespace Engine

namespace FlipBook {
class Book;
}

namespace BookPlayer {

// Carries out every change of the shown scene, and the opening and closing of popups. A change is one routine of the
// switcher, which ends with it: the scene channel fades out, the HUD panels finish hiding, the old scene stops, the
// effect prepares the screen, the assets swap, the new scene is activated, the effect plays and cleans up, the old
// scene's page assets go, the channel fades back in and the new scene starts. A step whose scene is gone meanwhile
// is skipped.
class SceneSwitch : public Engine::Behaviour {
public:
    using Direction = SwitchDirection;
    using Completion = std::function<void()>;

    static constexpr std::string_view SCENE_VOLUME = "sceneVolume";
    static constexpr std::string_view POPUP_VOLUME = "popupVolume";
    static constexpr std::string_view HUD_PANEL_TAG = "hud-panel";
    static constexpr std::string_view PAGE_TAG = "page";
    // A faded-out channel, in decibels.
    static constexpr float SILENT_DECIBELS = -40.0f;
    static constexpr float FADE_OUT_SECONDS = 1.0f;
    static constexpr float FADE_IN_SECONDS = 0.5f;
    // How long the HUD is given to start hiding before the switch waits for its panels.
    static constexpr float HUD_WAIT_SECONDS = 0.2f;

    Engine::Handle<Player> player;
    Engine::Handle<SceneSwitchEffects::BaseEffect> defaultEffect;

    // Picks the default effect once the project is built.
    void Initialize();
    // A full change with its effect. onMiddle (optional) runs once the new scene is active, onComplete once it
    // has started. Either scene may be none.
    void Switch(Scene* oldScene, Scene* newScene, Direction direction, Completion onMiddle, Completion onComplete);
    // A change without the effect's visual steps and without waiting for the HUD.
    void ImmediateSwitch(Scene* oldScene, Scene& newScene, Completion onMiddle, Completion onComplete);
    // Nothing, and no completion, for a scene without a popup.
    void ShowPopup(Scene& scene, const Completion& onMiddle, const Completion& onComplete);
    void HidePopup(Scene& scene, const Completion& onMiddle, const Completion& onComplete);
    // Tells the scene-change actions of every active scene that the player switches to the target; run right after
    // the target's actions woke, at every switch to a scene (not when a popup opens).
    void InvokeChangeSceneActions(Scene* target) const;

    // The one instance of the effect class, made on first use on the switcher's object.
    template <typename T>
    T& GetEffect() {
        const auto key = std::type_index(typeid(T));
        if (auto found = effectsCache_.find(key); found != effectsCache_.end()) {
            if (auto* effect = dynamic_cast<T*>(found->second.Get())) return *effect;
        }
        T& made = GetObject().AddBehaviour<T>();
        made.player = player;
        made.sceneSwitch = this;
        effectsCache_[key] = &made;
        return made;
    }

    // Ends what the effects still show, such as a fade going out after its change has completed.
    void StopEffects();

    // Fades a mixer parameter: to silence over 1 s, or back to full over 0.5 s; a new fade replaces a running one.
    static void FadeAudio(Engine::AudioMixer* mixer, std::string_view name, float targetVolume);

private:
    SceneSwitchEffects::BaseEffect& ChooseEffect(const Scene* oldScene, const Scene* newScene);
    Engine::Routine WaitForHudToHide();
    void LoadHUDPopup(Completion onComplete);
    [[nodiscard]] Engine::AudioMixer* Mixer() const;
    [[nodiscard]] FlipBook::Book* Book() const;
    void PointBookCamera(const Scene* newScene) const;
    void SetBookTilt(bool enabled) const;
    // A popup in its window over the page, with the HUD popup frame around it; or over the whole screen, behind a
    // fade.
    void ShowWindowedPopup(Scene& scene, const Completion& onMiddle, const Completion& onComplete);
    void ShowFullscreenPopup(Scene& scene, const Completion& onMiddle, const Completion& onComplete);
    void HideWindowedPopup(Scene& scene, const Completion& onMiddle, const Completion& onComplete);
    void HideFullscreenPopup(Scene& scene, const Completion& onMiddle, const Completion& onComplete);
    // Stopped and hidden, with the book's tilt back; with the frame, the frame and its assets go too. The switcher
    // may be gone by then.
    static void ClosePopup(SceneSwitch* switcher, Scene* popup, bool withFrame);

    // What one change carries from step to step.
    struct Change;
    Engine::Routine RunSwitch(Change change);
    Engine::Routine RunImmediateSwitch(Change change);
    // The steps of both: the old scene's figures lie down when the effect wants it, then the effect's first step.
    Engine::Routine PrepareScreen(const Change& change, Scene* oldScene);
    // The player's sounds go; the new scene's assets come before the old one's go, its page assets aside.
    Engine::Routine SwapAssets(const Change& change);
    // The old scene goes, the new one is made active, the player takes it and the scene-change actions are told.
    void ActivateNew(Change& change);
    // The old scene's page assets go, now that no page shows them, and the channel fades back in.
    void ReleaseOldPages(const Change& change);
    // The new scene's figures stand up when the effect wants it; then it takes touches and starts.
    Engine::Routine StartNew(Change& change);

    std::map<std::type_index, Engine::Handle<SceneSwitchEffects::BaseEffect>> effectsCache_;
};

} // namespace BookPlayer
