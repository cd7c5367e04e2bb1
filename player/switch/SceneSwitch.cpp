/*
 * Carries the player from one scene to another and shows popups over a page. A full switch is a
 * coroutine: it quiets the sound, waits for the HUD, lets the chosen effect clear the old scene,
 * swaps the assets, activates the new scene, plays the effect and starts the scene. The immediate
 * switch leaves out the HUD wait and the effect's later steps. Popups run as nested callbacks
 * instead. Scenes are held by handle throughout, because they can go while a step is pending.
 */
#include "player/switch/SceneSwitch.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/actions/navigation/SceneAction.h"
#include "player/assets/AssetsManager.h"
#include "player/audio/AudioManager.h"
#include "player/book3d/Book.h"
#include "player/book3d/CameraControl.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/popups/BasePopup.h"
#include "player/switch/Flip3DBookEffect.h"
#include "player/switch/ObjectsReveal.h"
#include "player/switch/ScreenFadeEffect.h"
#include "player/switch/ScreenFlipEffect.h"

#include <array>

namespace BookPlayer {
namespace {

using SceneSwitchEffects::BaseEffect;
using SceneSwitchEffects::Flip3DBookEffect;
using SceneSwitchEffects::ScreenFadeEffect;

// The unload filters of a switch: the old scene's page textures stay through the effect, then go.
bool NotPage(std::string_view /*key*/, const std::optional<std::string>& tag) {
    return !tag || *tag != SceneSwitch::PAGE_TAG;
}
bool OnlyPage(std::string_view /*key*/, const std::optional<std::string>& tag) {
    return tag && *tag == SceneSwitch::PAGE_TAG;
}

// Brings a loaded scene up without starting it. Its StartPlaying comes later, after the effect,
// the reveal or the camera slide; the popup frame is prepared here too but is not started.
void Prepare(Scene& scene) {
    scene.PreparePlaying();
    scene.GetObject().SetActive(true);
    scene.AwakeActions();
}

// The mesh cache is cleared even when the scene has already gone.
void Deactivate(Scene* scene) {
    if (scene) scene->GetObject().SetActive(false);
    Components::MeshComponent::ClearCache();
}

// The popup camera's slide; a scene without a camera has nothing to slide and goes on at once.
void OpenCamera(Scene& scene, std::function<void()> then) {
    if (Components::CameraComponent* camera = scene.sceneCamera.Get()) {
        camera->OpenPopup(std::move(then));
    } else if (then) {
        then();
    }
}
void HideCamera(Scene& scene, std::function<void()> then) {
    if (Components::CameraComponent* camera = scene.sceneCamera.Get()) {
        camera->HidePopup(std::move(then));
    } else if (then) {
        then();
    }
}

// The fade's middle and end, then the completion; the completion at once when the fade has gone.
void PlayFade(const Engine::Handle<ScreenFadeEffect>& effect, std::function<void()> then) {
    ScreenFadeEffect* fading = effect.Get();
    if (!fading) {
        if (then) then();
        return;
    }
    // Process may take a while, so the effect is looked up again before its last step. Either way
    // the completion is passed on.
    fading->Process([effect, then = std::move(then)] {
        if (ScreenFadeEffect* again = effect.Get()) {
            again->PostProcess(then);
        } else if (then) {
            then();
        }
    });
}

} // namespace

// What one switch carries across its waits. The routine owns it by value, and it keeps its own
// scene handles because the effect's are emptied by PostProcess, while ReleaseOldPages and
// StartNew still need them afterwards.
struct SceneSwitch::Change {
    Engine::Handle<Scene> oldScene;
    Engine::Handle<Scene> newScene;
    // The effects live on the switcher's object, so the one chosen lasts as long as the change.
    Engine::Handle<BaseEffect> effect;
    Completion onMiddle;
    Completion onComplete;
    // The channel that fades out and back in: a popup replayed over its page fades its own, and the page under it
    // stays as quiet as the popup left it.
    std::string_view channel = SCENE_VOLUME;

    // Asked anew at each use, so a change without an effect, or whose effect has gone, neither
    // lays the new figures down nor stands them up.
    [[nodiscard]] bool Reveals() const {
        const BaseEffect* chosen = effect.Get();
        return chosen && chosen->ObjectsRevealingRequired();
    }
};

Engine::AudioMixer* SceneSwitch::Mixer() const {
    const Player* owner = player.Get();
    return owner ? owner->audioMixer : nullptr;
}

// Reaches the tweens started on the effects themselves, such as the 3D book's opening delay. The
// figures' tweens run on their nodes and the volume fades on the mixer, so those go on.
void SceneSwitch::StopEffects() {
    for (const auto& [type, effect] : effectsCache_) {
        if (effect) Tween::Stop(TweenTarget(effect.Get()));
    }
}

// Decides from the project and flip book present at this call, so both have to be in place before
// it. Without a project the fade is taken.
void SceneSwitch::Initialize() {
    // The 3D book brings its own page turn; every other book fades.
    const Player* owner = player.Get();
    const Project* book = owner ? owner->project.Get() : nullptr;
    if (book && book->Is3D() && owner->flipBook) {
        defaultEffect = &GetEffect<Flip3DBookEffect>();
    } else {
        defaultEffect = &GetEffect<ScreenFadeEffect>();
    }
}

FlipBook::Book* SceneSwitch::Book() const {
    const Player* owner = player.Get();
    return owner ? owner->flipBook.Get() : nullptr;
}

// The 3D book looks at its pop-up scenes from the front and at its pages from the top.
void SceneSwitch::PointBookCamera(const Scene* newScene) const {
    // A popup keeps the view of the page under it, so the camera stays where it is.
    const FlipBook::Book* book = Book();
    FlipBook::CameraControl* camera = book ? book->cameraControl.Get() : nullptr;
    if (!camera || !newScene || BaseEffect::OverPage(*newScene)) return;
    camera->SetCameraView(newScene->type == Scene::Type::Scene3D ? FlipBook::CameraView::Front
                                                                 : FlipBook::CameraView::Top);
}

void SceneSwitch::SetBookTilt(bool enabled) const {
    const FlipBook::Book* book = Book();
    if (FlipBook::CameraControl* camera = book ? book->cameraControl.Get() : nullptr)
        camera->accelerometerEnabled = enabled;
}

// Later rules override earlier ones: the default, then the fade for the main menu on either side,
// then the new scene's own transition, and last the exception for popups. So a switch from the
// main menu to a page marked ScreenFlip turns the page when there is a 3D book, although the menu
// alone would have meant a fade.
BaseEffect& SceneSwitch::ChooseEffect(const Scene* oldScene, const Scene* newScene) {
    BaseEffect* chosen = defaultEffect.Get();
    if (!chosen) chosen = &GetEffect<ScreenFadeEffect>();
    if ((oldScene && oldScene->type == Scene::Type::MainMenu) || (newScene && newScene->type == Scene::Type::MainMenu))
        chosen = &GetEffect<ScreenFadeEffect>();
    if (newScene) {
        switch (newScene->transition) {
        case Scene::Transition::Default:
            break;
        case Scene::Transition::ScreenFlip:
            // A book on the 3D book turns its page; any other curls the screen.
            if (Book()) {
                chosen = &GetEffect<Flip3DBookEffect>();
            } else {
                chosen = &GetEffect<SceneSwitchEffects::ScreenFlipEffect>();
            }
            break;
        case Scene::Transition::Fade:
            chosen = &GetEffect<ScreenFadeEffect>();
            break;
        case Scene::Transition::None:
            chosen = &GetEffect<BaseEffect>();
            break;
        }
        // A popup has no page for the 3D book to turn: its replay fades, as it does in any other book.
        if (BaseEffect::OverPage(*newScene) && dynamic_cast<Flip3DBookEffect*>(chosen))
            chosen = &GetEffect<ScreenFadeEffect>();
    }
    return *chosen;
}

// Fades one mixer parameter from its present value, so a fade that interrupts another goes on
// without a jump. Without a mixer, or when the mixer does not know the parameter, nothing happens.
void SceneSwitch::FadeAudio(Engine::AudioMixer* mixer, std::string_view name, float targetVolume) {
    if (!mixer) return;
    const auto current = mixer->GetFloat(name);
    if (!current) return;
    // Stopped by tag, so that a fade of the other channel on the same mixer keeps running.
    Tween::Stop(TweenTarget(mixer), name);
    // The volume is mapped linearly onto decibels: 1 gives 0 dB, 0 gives SILENT_DECIBELS and 0.5
    // gives half of SILENT_DECIBELS.
    const float target = (1.0f - Engine::Math::Clamp01(targetVolume)) * SILENT_DECIBELS;
    // The tween outlives this call, and a string_view would not keep the name alive for it.
    const std::string parameter(name);
    // Just the full volume of 1 takes the fade-in time; a target of 0.5 takes the fade-out time
    // even when it is louder than the present value.
    Tween::Value(targetVolume == 1.0f ? FADE_IN_SECONDS : FADE_OUT_SECONDS, 0.0f)
        ->From(*current)
        ->To(target)
        ->OnUpdate([mixer, parameter](float decibels) { mixer->SetFloat(parameter, decibels); })
        ->Ease(Tween::EaseType::linear)
        ->Tags({parameter})
        ->Start(TweenTarget(mixer));
}

Engine::Routine SceneSwitch::WaitForHudToHide() {
    co_await Engine::Seconds{HUD_WAIT_SECONDS};
    const std::array<std::string, 1> tags{std::string(HUD_PANEL_TAG)};
    // Checked after the frame's end, so at least one frame passes after the fixed wait even when
    // no panel is moving.
    do {
        co_await Engine::EndOfFrame{};
    } while (Tween::IsRunning(tags));
}

void SceneSwitch::Switch(Scene* oldScene, Scene* newScene, Direction direction, Completion onMiddle,
                         Completion onComplete) {
    // The effect instance is shared between changes, so its scenes and direction are set anew here
    // before the routine uses them.
    BaseEffect& effect = ChooseEffect(oldScene, newScene);
    effect.oldScene = oldScene;
    effect.newScene = newScene;
    effect.direction = direction;
    Change change{oldScene, newScene, &effect, std::move(onMiddle), std::move(onComplete)};
    // The same popup on both sides means a replay. A page replayed onto itself is no popup and
    // keeps the scene channel.
    if (newScene && newScene == oldScene && BaseEffect::OverPage(*newScene)) change.channel = POPUP_VOLUME;
    if (Player* owner = player.Get()) owner->SetGlobalRaycasterScene(nullptr);
    // The sound starts to fade at once, while the routine still waits for the HUD; ReleaseOldPages
    // brings the same channel back.
    FadeAudio(Mixer(), change.channel, 0.0f);
    StartRoutine(RunSwitch(std::move(change)));
}

// The order matters: the old scene is cleared away while its assets are still there, the new one
// is active before Process shows it, and the old page textures go only after PostProcess, because
// the effect may still be drawing them.
Engine::Routine SceneSwitch::RunSwitch(Change change) {
    co_await WaitForHudToHide();
    Scene* old = change.oldScene.Get();
    if (old) old->StopPlaying();
    co_await PrepareScreen(change, old);
    co_await SwapAssets(change);
    ActivateNew(change);
    if (BaseEffect* effect = change.effect.Get()) {
        Engine::Signal<> played;
        effect->Process(played.Callback());
        co_await played;
        // Comes after Process, which has put the new scene's pages on the book by then.
        if (FlipBook::Book* book = Book()) book->UpdatePages();
        Engine::Signal<> cleared;
        effect->PostProcess(cleared.Callback());
        co_await cleared;
    }
    ReleaseOldPages(change);
    co_await StartNew(change);
}

// Stops the old scene before the routine starts, with no wait for the HUD. The default effect
// serves whatever the new scene's transition says, and just its PreProcess runs. With no default
// effect that step and the figures' motions are left out and the rest goes on.
void SceneSwitch::ImmediateSwitch(Scene* oldScene, Scene& newScene, Completion onMiddle, Completion onComplete) {
    BaseEffect* effect = defaultEffect.Get();
    if (effect) {
        effect->oldScene = oldScene;
        effect->newScene = &newScene;
    }
    if (Player* owner = player.Get()) owner->SetGlobalRaycasterScene(nullptr);
    if (oldScene) oldScene->StopPlaying();
    FadeAudio(Mixer(), SCENE_VOLUME, 0.0f);
    StartRoutine(RunImmediateSwitch(Change{oldScene, &newScene, effect, std::move(onMiddle), std::move(onComplete)}));
}

// The same sequence as RunSwitch without Process and PostProcess, so the old pages can go as soon
// as the new scene is active.
Engine::Routine SceneSwitch::RunImmediateSwitch(Change change) {
    co_await PrepareScreen(change, change.oldScene.Get());
    co_await SwapAssets(change);
    ActivateNew(change);
    ReleaseOldPages(change);
    co_await StartNew(change);
}

// The figures lie down first, since PreProcess may hide the book they stand on. Without an old
// scene there is nothing to lay down, but PreProcess still runs.
Engine::Routine SceneSwitch::PrepareScreen(const Change& change, Scene* oldScene) {
    BaseEffect* effect = change.effect.Get();
    if (!effect) co_return;
    if (oldScene && effect->ObjectsRevealingRequired()) {
        Engine::Signal<> concealed;
        ObjectsReveal::ConcealObjects(*oldScene, concealed.Callback());
        co_await concealed;
    }
    Engine::Signal<> prepared;
    effect->PreProcess(prepared.Callback());
    co_await prepared;
}

void SceneSwitch::InvokeChangeSceneActions(Scene* target) const {
    const Player* owner = player.Get();
    const Project* book = owner ? owner->project.Get() : nullptr;
    if (!target || !book) return;
    // Handles and shared pointers: an action may switch, reset or stop any scene while it is told.
    const auto scenes = book->scenes;
    const Engine::Handle<Scene> shown(target);
    for (const auto& candidate : scenes) {
        Scene* scene = candidate.Get();
        // Scenes whose object is inactive are not told. The target has been activated by
        // ActivateNew before this call, so its own actions can hear of the change too.
        if (!scene || !scene->GetObject().ActiveInHierarchy()) continue;
        const auto actions = scene->allSceneActions;
        for (const auto& action : actions) {
            auto* watcher = dynamic_cast<Actions::SceneAction*>(action.get());
            // The target is checked before each call, because an earlier action may have removed
            // it.
            if (watcher && shown) watcher->OnSceneChange(*shown);
        }
    }
}

// Sounds are removed before the assets are swapped. NotPage spares the old scene's page textures,
// which ReleaseOldPages takes later with the opposite filter. Without an assets manager the switch
// goes straight on.
Engine::Routine SceneSwitch::SwapAssets(const Change& change) {
    Player* owner = player.Get();
    if (owner && owner->audioManager) owner->audioManager->RemoveAll();
    AssetsManager* assets = owner ? owner->assetsManager.Get() : nullptr;
    if (!assets) co_return;
    Engine::Signal<> swapped;
    assets->SwitchScene(change.oldScene.Get(), change.newScene.Get(), swapped.Callback(), {}, NotPage);
    co_await swapped;
}

// The old scene goes dark before the new one is prepared, and the new figures are laid flat before
// the effect plays; otherwise they would be seen standing during the page turn and then rise
// again.
void SceneSwitch::ActivateNew(Change& change) {
    Deactivate(change.oldScene.Get());
    if (Scene* next = change.newScene.Get()) {
        Prepare(*next);
        if (change.Reveals()) ObjectsReveal::PrepareRevealing(*next);
        PointBookCamera(next);
    }
    // The player takes the new scene first and sets the HUD for it, so that what a scene-change action does to
    // the HUD stays.
    if (change.onMiddle) std::exchange(change.onMiddle, nullptr)();
    InvokeChangeSceneActions(change.newScene.Get());
}

// OnlyPage picks exactly what NotPage held back, so the two unloads together cover both the tagged
// and the untagged assets.
void SceneSwitch::ReleaseOldPages(const Change& change) {
    const Player* owner = player.Get();
    if (AssetsManager* assets = owner ? owner->assetsManager.Get() : nullptr) {
        assets->Unload(change.oldScene.Get(), nullptr, {}, OnlyPage);
        assets->MemoryCleanup();
    }
    // The channel chosen at the start comes back, so a replayed popup leaves the page under it
    // quiet.
    FadeAudio(Mixer(), change.channel, 1.0f);
}

Engine::Routine SceneSwitch::StartNew(Change& change) {
    if (Scene* next = change.newScene.Get(); next && change.Reveals()) {
        Engine::Signal<> revealed;
        ObjectsReveal::RevealObjects(*next, revealed.Callback());
        co_await revealed;
    }
    // Looked up again because the scene may have gone during the reveal; the completion is called
    // even then. The raycaster, cleared when the switch began, gets its scene back before play
    // starts.
    if (Scene* shown = change.newScene.Get()) {
        if (Player* owner = player.Get()) owner->SetGlobalRaycasterScene(shown);
        shown->StartPlaying();
    }
    if (change.onComplete) std::exchange(change.onComplete, nullptr)();
}

// Loads the frame that windowed popups share. A book without one, or a player without an assets
// manager, goes on at once.
void SceneSwitch::LoadHUDPopup(Completion onComplete) {
    Player* owner = player.Get();
    const Project* book = owner ? owner->project.Get() : nullptr;
    Scene* frame = book ? book->hudPopupScene.Get() : nullptr;
    AssetsManager* assets = owner ? owner->assetsManager.Get() : nullptr;
    if (!frame || !assets) {
        if (onComplete) onComplete();
        return;
    }
    assets->Load(frame, std::move(onComplete));
}

// A scene that is not a popup is left alone, and neither callback is called. For a popup the
// book's tilt and the scene's sound are turned off here; ClosePopup and the two hide methods bring
// them back.
void SceneSwitch::ShowPopup(Scene& scene, const Completion& onMiddle, const Completion& onComplete) {
    if (!scene.popup) return;
    SetBookTilt(false);
    FadeAudio(Mixer(), SCENE_VOLUME, 0.0f);
    if (scene.fullscreen) {
        ShowFullscreenPopup(scene, onMiddle, onComplete);
    } else {
        ShowWindowedPopup(scene, onMiddle, onComplete);
    }
}

// Loads the frame, then the popup, and prepares both once both are there, so the frame does not
// appear ahead of its content.
void SceneSwitch::ShowWindowedPopup(Scene& scene, const Completion& onMiddle, const Completion& onComplete) {
    const Engine::Handle<SceneSwitch> self(this);
    const Engine::Handle<Scene> popup(&scene);
    // Shown and started: the popup's actions run, then the caller hears.
    const auto started = [popup, onMiddle, onComplete] {
        if (onMiddle) onMiddle();
        if (Scene* shown = popup.Get()) shown->StartPlaying();
        if (onComplete) onComplete();
    };
    LoadHUDPopup([self, popup, started] {
        SceneSwitch* switcher = self.Get();
        Player* host = switcher ? switcher->player.Get() : nullptr;
        // The chain ends here, with neither callback called, when the switcher, the player, its
        // assets manager or the popup has gone.
        if (!host || !popup || !host->assetsManager) return;
        host->assetsManager->Load(popup.Get(), [self, popup, started] {
            SceneSwitch* still = self.Get();
            Player* owner = still ? still->player.Get() : nullptr;
            Scene* shown = popup.Get();
            if (!owner || !shown) return;
            const Project* book = owner->project.Get();
            if (Scene* frame = book ? book->hudPopupScene.Get() : nullptr) {
                Prepare(*frame);
                // The frame slides in together with the popup but reports to nobody: the popup's
                // own slide decides when it starts.
                OpenCamera(*frame, nullptr);
            }
            Prepare(*shown);
            FadeAudio(still->Mixer(), POPUP_VOLUME, 1.0f);
            OpenCamera(*shown, started);
        });
    });
}

// The popup is loaded and set up between the fade's first step and its last two. No frame is
// loaded, and the popup starts playing once the whole fade is through, not when its camera has
// opened.
void SceneSwitch::ShowFullscreenPopup(Scene& scene, const Completion& onMiddle, const Completion& onComplete) {
    const Engine::Handle<SceneSwitch> self(this);
    const Engine::Handle<Scene> popup(&scene);
    ScreenFadeEffect& fade = GetEffect<ScreenFadeEffect>();
    fade.oldScene = nullptr;
    fade.newScene = &scene;
    fade.direction = Direction::Forward;
    const Engine::Handle<ScreenFadeEffect> effect(&fade);
    fade.PreProcess([self, popup, effect, onMiddle, onComplete] {
        SceneSwitch* switcher = self.Get();
        Player* host = switcher ? switcher->player.Get() : nullptr;
        if (!host || !popup || !host->assetsManager) return;
        host->assetsManager->Load(popup.Get(), [self, popup, effect, onMiddle, onComplete] {
            SceneSwitch* still = self.Get();
            Scene* shown = popup.Get();
            if (!still || !shown) return;
            Prepare(*shown);
            FadeAudio(still->Mixer(), POPUP_VOLUME, 1.0f);
            OpenCamera(*shown, [popup, effect, onMiddle, onComplete] {
                if (onMiddle) onMiddle();
                PlayFade(effect, [popup, onComplete] {
                    if (Scene* playing = popup.Get()) playing->StartPlaying();
                    if (onComplete) onComplete();
                });
            });
        });
    });
}

// The frame's camera slides out for a windowed popup alone, as a fullscreen one did not open it.
// The popup's sound starts to fade before its camera moves.
void SceneSwitch::HidePopup(Scene& scene, const Completion& onMiddle, const Completion& onComplete) {
    const Player* owner = player.Get();
    const Project* book = owner ? owner->project.Get() : nullptr;
    Scene* frame = book ? book->hudPopupScene.Get() : nullptr;
    if (frame && !scene.fullscreen) HideCamera(*frame, nullptr);
    FadeAudio(Mixer(), POPUP_VOLUME, 0.0f);
    if (scene.fullscreen) {
        HideFullscreenPopup(scene, onMiddle, onComplete);
    } else {
        HideWindowedPopup(scene, onMiddle, onComplete);
    }
}

// The part both ways of hiding share. Switcher and popup may be null, since the callers reach this
// through handles after a slide. Play stops before the scene is deactivated.
void SceneSwitch::ClosePopup(SceneSwitch* switcher, Scene* popup, bool withFrame) {
    if (popup) popup->StopPlaying();
    Deactivate(popup);
    if (switcher) switcher->SetBookTilt(true);
    Player* host = switcher ? switcher->player.Get() : nullptr;
    const Project* project = host ? host->project.Get() : nullptr;
    Scene* hudFrame = project ? project->hudPopupScene.Get() : nullptr;
    // Asked for by windowed popups alone, since a fullscreen one shows no frame. A frame found
    // here implies a host, so the host needs no check of its own.
    if (withFrame && hudFrame) {
        hudFrame->GetObject().SetActive(false);
        if (host->assetsManager) host->assetsManager->Unload(hudFrame, nullptr);
    }
}

// The caller hears onMiddle and the page's sound returns while the popup is still sliding out. Its
// assets are unloaded after the slide, once ClosePopup has deactivated it.
void SceneSwitch::HideWindowedPopup(Scene& scene, const Completion& onMiddle, const Completion& onComplete) {
    const Engine::Handle<SceneSwitch> self(this);
    const Engine::Handle<Scene> popup(&scene);
    if (onMiddle) onMiddle();
    FadeAudio(Mixer(), SCENE_VOLUME, 1.0f);
    HideCamera(scene, [self, popup, onComplete] {
        SceneSwitch* switcher = self.Get();
        ClosePopup(switcher, popup.Get(), true);
        Player* host = switcher ? switcher->player.Get() : nullptr;
        if (!host || !host->assetsManager) {
            if (onComplete) onComplete();
            return;
        }
        // The caller's completion goes along with the unload, while the cleanup is asked for right
        // after the request without waiting for that completion.
        host->assetsManager->Unload(popup.Get(), onComplete);
        host->assetsManager->MemoryCleanup();
    });
}

// Mirrors ShowFullscreenPopup: the popup is closed and unloaded between the fade's first step and
// its last two. The fade runs backward, from the popup to the player's current scene.
void SceneSwitch::HideFullscreenPopup(Scene& scene, const Completion& onMiddle, const Completion& onComplete) {
    const Engine::Handle<SceneSwitch> self(this);
    const Engine::Handle<Scene> popup(&scene);
    ScreenFadeEffect& fade = GetEffect<ScreenFadeEffect>();
    const Player* owner = player.Get();
    fade.oldScene = &scene;
    fade.newScene = owner ? owner->currentScene.Get() : nullptr;
    fade.direction = Direction::Backward;
    const Engine::Handle<ScreenFadeEffect> effect(&fade);
    fade.PreProcess([self, popup, effect, onMiddle, onComplete] {
        Scene* hidden = popup.Get();
        if (!hidden) return;
        HideCamera(*hidden, [self, popup, effect, onMiddle, onComplete] {
            SceneSwitch* switcher = self.Get();
            ClosePopup(switcher, popup.Get(), false);
            // Called once the popup is closed, even when the switcher has gone; the sound, the
            // unload and the rest of the fade need the switcher.
            if (onMiddle) onMiddle();
            if (!switcher) return;
            FadeAudio(switcher->Mixer(), SCENE_VOLUME, 1.0f);
            // Given to the unload as its completion, so the fade's remaining steps wait for it;
            // without an assets manager they play at once.
            const auto finish = [effect, onComplete] { PlayFade(effect, onComplete); };
            Player* host = switcher->player.Get();
            if (!host || !host->assetsManager) {
                finish();
                return;
            }
            host->assetsManager->Unload(popup.Get(), finish);
            host->assetsManager->MemoryCleanup();
        });
    });
}

} // namespace BookPlayer
