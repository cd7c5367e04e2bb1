/*
 * Opens a book as a chain of coroutines and callbacks, moves between its scenes and takes it down
 * again. Load starts RunLoad, which awaits OpenProject and then the first scene switch; a failure
 * on the way ends in Unload, whose last step is TearDown. Scene and popup changes are handed to
 * sceneSwitch with callbacks that update currentScene or currentPopup and clear `loading`. Those
 * callbacks hold the player by handle and look it up again, since it may be gone by then.
 * SetCurrentScene records the page reached in `state`. Awake must have run before Load, which uses
 * the managers made there.
 */
#include "player/Player.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/log/NDebug.h"
#include "foundation/tween/Tweens.h"
#include "player/PlayerStoreBinding.h"
#include "player/PopupCanvas.h"
#include "player/actions/flow/MessageReceiverAction.h"
#include "player/actions/navigation/ChangeLocaleAction.h"
#include "player/actions/navigation/PopupAction.h"
#include "player/assets/AssetsManager.h"
#include "player/audio/AudioManager.h"
#include "player/book3d/Book.h"
#include "player/book3d/CameraControl.h"
#include "player/components/ButtonComponent.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/hud/HUD.h"
#include "player/hud/Hint.h"
#include "player/input/PhysicsRaycaster2D.h"
#include "player/model/BaseAddon.h"
#include "player/model/BookData.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/popups/BasePopup.h"
#include "player/render/MaterialPool.h"
#include "player/render/RenderOrderManager.h"
#include "player/switch/SceneSwitch.h"
#include "player/switch/ScreenFadeEffect.h"
#include "player/ui/PopupButtons.h"

#include <algorithm>
#include <optional>

namespace BookPlayer {
namespace {

using DataTree::MapPtr;

constexpr std::string_view CURRENT_PAGE_INDEX = "current-page-index";
constexpr std::string_view CURRENT_PAGE_NAME = "current-page-name";
constexpr std::string_view READ_PAGES = "read-pages";
constexpr std::string_view PAGES = "pages";
constexpr std::string_view HUD_PANEL_TAG = "hud-panel";

// Backward when the target comes before the shown scene in the project; forward from nothing.
SceneSwitch::Direction DirectionBetween(const Project& project, const Scene* shown, const Scene& target) {
    // With scenes A, B, C and C shown, a switch to A meets A first and goes backward; from A to C
    // the loop stops at A and the result is forward. A target the project does not list is forward
    // too.
    if (!shown) return SceneSwitch::Direction::Forward;
    for (const auto& each : project.scenes) {
        if (each.Get() == &target) return SceneSwitch::Direction::Backward;
        if (each.Get() == shown) break;
    }
    return SceneSwitch::Direction::Forward;
}

// The converter version of a project table: 0 when absent, -1 for a value that is not a number.
std::int32_t ConverterVersion(const DataTree::Map& table) {
    const DataTree::Value* value = table.Find("converter_version");
    if (!value || value->IsNull()) return 0;
    // A text here gives -1, which no entry of SUPPORTED_CONVERTER_VERSIONS equals, so OpenProject
    // refuses the book; a missing entry gives 0, which is supported.
    if (!value->Is<std::int32_t>() && !value->Is<float>() && !value->Is<double>()) return -1;
    return HashtableExtensions::GetInt(table, "converter_version", 0);
}

// Takes the behaviour the object already has and adds one only when there is none, so a second
// call makes no duplicate. The result is not null.
template <typename T>
T* Ensure(Engine::Object& object, Engine::Handle<T>& field) {
    if (!field) {
        T* found = object.GetBehaviour<T>();
        field = found ? found : &object.AddBehaviour<T>();
    }
    return field.Get();
}

void HudCamera(const Project& book, bool enabled) {
    const Scene* hud = book.hudScene.Get();
    if (!hud || !hud->sceneCamera) return;
    if (Engine::Camera* camera = hud->sceneCamera->renderCamera.Get()) camera->SetEnabled(enabled);
}

} // namespace

std::string_view Player::ErrorName(Error error) {
    switch (error) {
    case Error::FailedToLoad:
        return "FailedToLoad";
    case Error::InvalidProject:
        return "InvalidProject";
    case Error::UnsupportedVersion:
        return "UnsupportedVersion";
    }
    return "FailedToLoad";
}

// Makes the managers that Load and TearDown use without a null check: the scene switch, the render
// order and the screen orientation. Audio and assets follow in Initialize.
void Player::Awake() {
    addons.clear();
    instance = this;
    // The variants of the book shaders, told apart by the ends of their names.
    Engine::Shader::RegisterSuffix("Popup", "POPUP");
    Engine::Shader::RegisterSuffix("ARPaint", "AR_PAINT");
    Engine::Shader::RegisterSuffix("Default", "AR_PAINT_DEFAULT");
    Engine::Shader::RegisterSuffix("AutoFill", "AR_PAINT_AUTOFILL");
    Engine::Shader::RegisterSuffix("A8", "ALPHA8");
    Engine::Object& object = GetObject();
    if (Ensure(object, sceneSwitch)) sceneSwitch->player = this;
    Ensure(object, renderOrderManager);
    Ensure(object, screenOrientationManager);
}

// Runs at the start of each Load, so it must bear repeating: the audio and assets managers are
// made once and kept for later books.
void Player::Initialize() {
    instance = this;
    player = this;
    currentScene = nullptr;
    currentPopup = nullptr;
    Engine::Object& object = GetObject();
    if (!audioManager) {
        Ensure(object, audioManager);
        audioManager->player = this;
    }
    audioManager->Initialize();
    if (!assetsManager) {
        Ensure(object, assetsManager);
        assetsManager->player = this;
    }
    SettingsBehaviour::Initialize();
}

void Player::OnDestroy() {
    SettingsBehaviour::OnDestroy();
    // A player that took over `instance` since then keeps it.
    if (instance.Get() == this) instance = nullptr;
}

// The project exists while its assets still load, so the handle alone would say yes too soon;
// `loaded_` is set as the last step of OpenProject.
bool Player::Loaded() const {
    return project && loaded_;
}

void Player::DisableAugmentedReality(const Completion& onComplete) {
    if (onComplete) onComplete();
}

void Player::Load(const std::string& id, const std::string& folder, const Completion& onComplete, const Failure& onFail,
                  const MapPtr& savedState) {
    // The refusal comes before any field is written, so the open book or the running operation is
    // not disturbed. onFail then runs inside this call.
    if (project || busy) {
        if (onFail) onFail(Error::FailedToLoad);
        return;
    }
    projectId = id;
    path = folder;
    // From here a second Load or a page change is refused, and an Unload waits.
    busy = true;
    loaded_ = false;
    Initialize();
    // TearDown puts this orientation back when the book closes.
    initialScreenOrientation = screenOrientationManager->Orientation();
    // The bar shows while the project file is read.
    if (HUD* overlay = hud.Get()) {
        overlay->SetLoadingProgress(0.0f);
        overlay->SetLoading(true);
    }
    StartRoutine(RunLoad(onComplete, onFail, savedState));
}

// Takes its arguments by value because the routine outlives the call to Load. OpenProject may take
// references, since they point into this routine's frame, which waits for it.
Engine::Routine Player::RunLoad(Completion onComplete, Failure onFail, MapPtr savedState) {
    std::optional<Error> failure;
    DataTree::ArrayPtr<std::int32_t> activeScenes;
    co_await OpenProject(savedState, activeScenes, failure);
    // Cleared before the first switch, which would be refused as overlapping the load, and before a failed load
    // unloads, which would wait for it.
    busy = false;
    if (!failure) {
        Engine::Signal<> shown;
        // Nothing is awaited between clearing `busy` and this call, so no other request slips in
        // before the switch sets `loading`.
        ShowFirstScene(savedState, activeScenes, shown.Callback());
        assetsManager->MemoryCleanup();
        co_await shown;
        // A book whose first scene does not fit the device's memory fails rather than showing pages without
        // pictures.
        if (assetsManager->OverBudget()) {
            Engine::Log::Warning("The book {} does not fit the device's memory", path);
            failure = Error::FailedToLoad;
        }
    }
    if (!failure) {
        if (onComplete) onComplete();
        co_return;
    }
    // The one way out of a failed load: whatever was built goes, then the host hears why.
    Engine::Signal<> unloaded;
    Unload(unloaded.Callback());
    co_await unloaded;
    // By now `project` is empty and `busy` is off, so the host may call Load again from inside
    // onFail.
    if (onFail) onFail(*failure);
}

Engine::Routine Player::OpenProject(const MapPtr& savedState, DataTree::ArrayPtr<std::int32_t>& activeScenes,
                                    std::optional<Error>& failure) {
    Engine::Signal<MapPtr> read;
    const auto onData = read.Callback();
    assetsManager->Initialize(path, onData, [onData] { onData(nullptr); });
    const MapPtr table = co_await read;
    HideLoading();
    if (!table) {
        failure = Error::FailedToLoad;
        co_return;
    }
    const std::int32_t version = ConverterVersion(*table);
    if (std::ranges::find(SUPPORTED_CONVERTER_VERSIONS, version) == SUPPORTED_CONVERTER_VERSIONS.end()) {
        NDebug::LogError("Unsupported converter version");
        failure = Error::UnsupportedVersion;
        co_return;
    }
    // The player's locale survives only if the book lists it: a book with "en" and "de" opens in
    // "default" when the player holds "fr". Entries that are not text are passed over.
    const auto locales = HashtableExtensions::Get<DataTree::ListPtr>(*table, "locales", nullptr);
    const bool listed = locales && std::ranges::any_of(*locales, [this](const DataTree::Value& entry) {
                            const auto* code = entry.If<std::string>();
                            return code && *code == locale;
                        });
    if (!listed) locale = "default";
    builtTime = HashtableExtensions::Get<DataTree::DateTime>(*table, "built_at", DataTree::DateTime{});
    audioManager->Set(AudioManager::TIPS, false);

    const std::string uuid = HashtableExtensions::Get<std::string>(*table, "uuid", std::string());
    // A saved state counts only for the book with the same uuid. The adopted map is the host's own
    // object, not a copy, so what the player records shows up in it directly.
    const bool adopted =
        savedState && HashtableExtensions::Get<std::string>(*savedState, "uuid", std::string()) == uuid;
    if (adopted) {
        state = savedState;
    } else {
        state = std::make_shared<DataTree::Map>();
        state->Set("uuid", uuid);
    }
    // Read before the project rewrites "pages".
    activeScenes = HashtableExtensions::Get<DataTree::ArrayPtr<std::int32_t>>(*state, PAGES, nullptr);

    Project& made = CreateChild<Project>(table);
    // Set before the checks below, because Unload does nothing without a project: a book refused
    // from here on is taken down through this handle.
    project = &made;
    if (made.pages.empty()) {
        failure = Error::InvalidProject;
        co_return;
    }
    if (made.Is3D() && !made.IsAugmentedReality() && flipBookPrefab) {
        FlipBook::Book& book = flipBookPrefab(*this);
        book.player = this;
        flipBook = &book;
    }
    sceneSwitch->Initialize();
    if (HUD* overlay = hud.Get()) overlay->Initialize();
    const Engine::Handle<Scene> hudScene = made.hudScene;
    Engine::Signal<> projectAssets;
    assetsManager->Load(made, projectAssets.Callback());
    co_await projectAssets;
    Engine::Signal<> hudAssets;
    assetsManager->Load(hudScene.Get(), hudAssets.Callback());
    co_await hudAssets;
    // Only the book's own unload takes the project down, and it waits for this load; anything else that did would
    // leave nothing to open.
    if (!project) {
        failure = Error::FailedToLoad;
        co_return;
    }
    StartHud();
    // The HUD's actions may have chosen scenes that leave the book nothing to show.
    if (project->pages.empty() && !project->mainMenuScene) {
        failure = Error::InvalidProject;
        co_return;
    }
    data = project->data;
    loaded_ = true;
}

void Player::StartHud() {
    Scene* hudScene = project->hudScene.Get();
    if (!hudScene) return;
    hudScene->PreparePlaying();
    hudScene->GetObject().SetActive(true);
    // UpdateHudState shows it over pages.
    HudCamera(*project, false);
    hudScene->StartPlaying();
}

// Tries the saved page name, then the saved index, then the main menu, then page 0. RunLoad waits
// for the completion, so the road that shows no scene has to call it itself.
void Player::ShowFirstScene(const MapPtr& savedState, const DataTree::ArrayPtr<std::int32_t>& activeScenes,
                            const Completion& onComplete) {
    // With saved ids 3 and 5, scene 4 is disabled and the page list is then rebuilt, so this must
    // run before a saved name or index is looked up. Without a saved list the project stays as
    // built.
    const auto enableSaved = [&] {
        if (!activeScenes) return;
        for (const auto& each : project->scenes) {
            if (each) each->isEnabled = std::ranges::find(*activeScenes, each->id) != activeScenes->end();
        }
        project->UpdatePages();
    };
    int pageIndex = BookData::Integer(*state, CURRENT_PAGE_INDEX, -1);
    const std::string name =
        savedState ? HashtableExtensions::Get<std::string>(*savedState, CURRENT_PAGE_NAME, std::string()) : "";
    if (project->IsAugmentedReality() && !arDefaultPainting) {
        if (onComplete) onComplete();
        return;
    }
    if (!name.empty()) {
        // Looked up in the page list as the saved state has it, which is the list the name was saved from.
        enableSaved();
        const auto& pages = project->pages;
        const auto found = std::ranges::find_if(pages, [&](const Engine::Handle<Scene>& page) {
            return page && page->data &&
                   HashtableExtensions::Get<std::string>(*page->data, "name", std::string()) == name;
        });
        // A name that no page bears gives -1, as if nothing was saved; the saved index is not
        // tried.
        pageIndex = found == pages.end() ? -1 : static_cast<int>(found - pages.begin());
    } else if (pageIndex >= 0) {
        enableSaved();
    }
    // A saved page that the rebuilt list no longer has opens the book as if nothing was saved.
    if (pageIndex >= static_cast<int>(project->pages.size())) pageIndex = -1;
    // With 5 pages, a saved index 2 opens page 2, while 7 has become -1 and opens the main menu,
    // or page 0 if the book has none.
    if (pageIndex < 0 && project->mainMenuScene) {
        SwitchToMainMenu(onComplete);
    } else {
        SwitchToPage(std::max(pageIndex, 0), onComplete);
    }
}

// While `busy` is set the call puts itself off by UNLOAD_RETRY_SECONDS and tries again, as often
// as needed. If the player is destroyed meanwhile the chain ends and the completion is not called.
void Player::Unload(Completion onComplete) {
    if (busy) {
        const Engine::Handle<Player> self(this);
        Tween::Delay(UNLOAD_RETRY_SECONDS, [self, onComplete] {
            if (Player* owner = self.Get()) owner->Unload(onComplete);
        })->Start();
        return;
    }
    if (!project) {
        if (onComplete) onComplete();
        return;
    }
    busy = true;
    StartRoutine(RunUnload(std::move(onComplete)));
}

// Waits at least one frame, so an unload asked for by a scene's own action does not destroy that
// scene while the action still runs, then for as long as a scene or popup change is under way.
Engine::Routine Player::RunUnload(Completion onComplete) {
    do {
        co_await Engine::NextFrame{};
    } while (loading);
    if (Scene* popup = currentPopup.Get()) popup->StopPlaying();
    if (Scene* shown = currentScene.Get()) shown->StopPlaying();
    // HidePopup looks at `loading` but not at `busy`, so a popup can still begin to close while
    // the book is being stopped. This second wait lets that end before the scenes go.
    do {
        co_await Engine::NextFrame{};
    } while (loading);
    TearDown();
    busy = false;
    if (onComplete) onComplete();
}

// Stops the fade and the tweens before it destroys the book, since a tween that outlived its scene
// would run on a destroyed object. `locale` is not reset, and ReloadInLocale relies on that to
// reopen the book in the new one.
void Player::TearDown() {
    Project* book = project.Get();
    if (book) book->GetObject().SetActive(false);
    // A fade still going out over the last page goes with the book.
    sceneSwitch->StopEffects();
    screenOrientationManager->SetOrientation(initialScreenOrientation);
    const std::array<std::string, 1> hudTags{std::string(HUD_PANEL_TAG)};
    Tween::Stop(hudTags);
    // Actions may run tweens on scenes that are not shown (a relation reaches across scenes); none outlives the book.
    if (book) {
        for (const auto& scene : book->scenes) {
            if (!scene) continue;
            // For id 12 the first tag is "scene-12". The scenes are read here, so this must come
            // before the project is destroyed.
            const std::array<std::string, 2> sceneTags{"scene-" + std::to_string(scene->id), scene->tweenSceneTag};
            Tween::Stop(sceneTags);
        }
    }
    renderOrderManager->RemoveAll();
    if (MaterialPool* pool = materialPool.Get()) pool->RemoveAll();
    audioManager->RemoveAll();
    audioManager->RemoveEvents();
    assetsManager->UnloadAll();
    if (book) book->GetObject().Destroy();
    if (FlipBook::Book* shelf = flipBook.Get()) shelf->GetObject().Destroy();
    flipBook = nullptr;
    project = nullptr;
    currentPopup = nullptr;
    currentScene = nullptr;
    if (HUD* overlay = hud.Get()) overlay->Unload();
    // A tooltip of a scene that was not shown may have left a bubble up; it goes with the book.
    for (const HUD* overlay : {hud.Get(), popupHud.Get()}) {
        if (Hint* bubble = overlay ? overlay->hint.Get() : nullptr; bubble && bubble->GetObject().ActiveSelf())
            bubble->Hide();
    }
    UnloadSettings();
    if (PopupCanvas* canvases = popupCanvas.Get()) canvases->Unload();
    loaded_ = false;
    projectId.clear();
    addons.clear();
    // Drops only the player's hold on the map; the host's pointer, or the one ReloadInLocale
    // keeps, still has the reading state.
    state = nullptr;
    Components::MeshComponent::ClearCache();
    assetsManager->MemoryCleanup();
}

// The gate of SwitchToScene. It refuses the current scene, so ResetScene, which replays that very
// scene, makes its own checks and calls sceneSwitch directly.
bool Player::Refuses(const Scene* scene) const {
    return !project || !scene || scene == currentScene.Get() || loading || busy || BookTurning();
}

bool Player::BookTurning() const {
    const FlipBook::Book* book = flipBook.Get();
    return book && book->Processing();
}

void Player::SwitchToScene(Scene* scene, const Completion& onComplete, bool updatePages) {
    if (Refuses(scene)) return;
    const auto& pages = project->pages;
    const auto page = std::ranges::find(pages, Engine::Handle<Scene>(scene));
    const auto& requested = Actions::ChangeLocaleAction::Locale;
    // A locale picked earlier takes effect here, at the next switch to a page: the whole book is
    // reloaded instead. A target outside the page list is switched to as usual and leaves the
    // request waiting.
    if (requested && *requested != locale && page != pages.end()) {
        ReloadInLocale(*scene, static_cast<int>(page - pages.begin()), onComplete);
        return;
    }
    BeginSceneChange();
    Scene* shown = currentScene.Get();
    const Engine::Handle<Player> self(this);
    const Engine::Handle<Scene> target(scene);
    sceneSwitch->Switch(
        shown, scene, DirectionBetween(*project, shown, *scene),
        [self, target, updatePages] {
            Player* owner = self.Get();
            if (!owner) return;
            owner->SetCurrentScene(target.Get());
            if (updatePages && owner->project) owner->project->UpdatePages();
        },
        SceneChangeDone(onComplete));
}

void Player::BeginSceneChange() {
    onStartSceneChange.Invoke();
    loading = true;
    HideHudPanels();
}

// `loading` goes off before the listeners and the completion run, so they may ask for the next
// change straight away. If the player is gone the completion is not called.
Player::Completion Player::SceneChangeDone(Completion onComplete) {
    return [self = Engine::Handle<Player>(this), onComplete = std::move(onComplete)] {
        Player* owner = self.Get();
        if (!owner) return;
        owner->loading = false;
        owner->onDoneSceneChange.Invoke();
        if (onComplete) onComplete();
    };
}

void Player::ReloadInLocale(Scene& target, int pageIndex, const Completion& onComplete) {
    if (!Actions::ChangeLocaleAction::Locale) return;
    locale = *Actions::ChangeLocaleAction::Locale;
    Actions::ChangeLocaleAction::Locale.reset();
    // The reopened book finds its starting page by this index, since Load gets the same map back
    // and its uuid matches.
    state->Set(CURRENT_PAGE_INDEX, pageIndex);
    // The page list of the other locale would disable the pages that only this one has.
    state->Remove(PAGES);
    // Taken now: the unload clears them.
    const std::string id = projectId;
    const std::string folder = path;
    const MapPtr kept = state;
    auto& fade = sceneSwitch->GetEffect<SceneSwitchEffects::ScreenFadeEffect>();
    fade.newScene = &target;
    // Both keep every other change out until the book is back.
    busy = true;
    loading = true;
    const Engine::Handle<Player> self(this);
    const Engine::Handle<SceneSwitchEffects::ScreenFadeEffect> effect(&fade);
    // Runs after a good load and a failed one alike, so the fade is ended either way. `busy` goes
    // on again because RunLoad cleared it, and stays on until the fade is done.
    const auto reopened = [self, effect, onComplete] {
        Player* owner = self.Get();
        SceneSwitchEffects::ScreenFadeEffect* fading = effect.Get();
        if (!owner || !fading) return;
        owner->busy = true;
        fading->PostProcess([self, onComplete] {
            if (Player* again = self.Get()) again->busy = false;
            if (onComplete) onComplete();
        });
    };
    fade.PreProcess([self, effect, id, folder, kept, reopened] {
        SceneSwitchEffects::ScreenFadeEffect* fading = effect.Get();
        if (!fading) return;
        fading->Process([self, id, folder, kept, reopened] {
            Player* owner = self.Get();
            if (!owner) return;
            // Both must be off before Unload: with `busy` on it would only put itself off again
            // and again, and with `loading` on RunUnload would wait without end.
            owner->busy = false;
            owner->loading = false;
            owner->Unload([self, id, folder, kept, reopened] {
                if (Player* again = self.Get())
                    again->Load(id, folder, reopened, [reopened](Error) { reopened(); }, kept);
            });
        });
    });
}

// An index outside the list is ignored without calling the completion, which NextPage and
// PreviousPage count on at the ends of the book.
void Player::SwitchToPage(int pageIndex, const Completion& onComplete) {
    if (!project || pageIndex < 0 || pageIndex >= static_cast<int>(project->pages.size())) return;
    SwitchToScene(project->pages[static_cast<std::size_t>(pageIndex)].Get(), onComplete, false);
}

// The first page that bears the name is taken. It comes back even when SwitchToScene refuses the
// change, so the result tells that the page exists, not that it is being shown.
Scene* Player::SwitchToPage(std::string_view name, const Completion& onComplete) {
    if (!project) return nullptr;
    for (const auto& page : project->pages) {
        if (page && page->data && HashtableExtensions::Get<std::string>(*page->data, "name", std::string()) == name) {
            SwitchToScene(page.Get(), onComplete, false);
            return page.Get();
        }
    }
    return nullptr;
}

// On the last of 5 pages this asks for index 5, which is ignored. When the current scene is no
// page its index is -1, so this opens page 0.
void Player::NextPage() {
    if (!project) return;
    SwitchToPage(GetCurrentPageIndex() + 1);
}

void Player::PreviousPage() {
    if (!project) return;
    SwitchToPage(GetCurrentPageIndex() - 1);
}

// The road to the store calls no completion, so ShowFirstScene, whose caller waits for one, comes
// here only when the book has a menu scene.
void Player::SwitchToMainMenu(const Completion& onComplete) {
    if (!project) return;
    if (Scene* menu = project->mainMenuScene.Get()) {
        SwitchToScene(menu, onComplete, false);
    } else if (PlayerStoreBinding* binding = playerStoreBinding.Get()) {
        binding->SwitchBackToStore();
    }
}

void Player::ResetScene() {
    if (!project || loading || busy) return;
    Scene* popup = currentPopup.Get();
    Scene* scene = popup ? popup : currentScene.Get();
    if (!scene) return;
    BeginSceneChange();
    const Engine::Handle<Player> self(this);
    const bool isPopup = popup != nullptr;
    const Engine::Handle<Scene> replayed(scene);
    sceneSwitch->Switch(
        scene, scene, SceneSwitch::Direction::Forward,
        [self, replayed, isPopup] {
            Player* owner = self.Get();
            if (!owner) return;
            // A replayed popup stays open over the page, which stays the current scene.
            if (!isPopup) owner->SetCurrentScene(replayed.Get());
            if (owner->project) owner->project->UpdatePages();
        },
        SceneChangeDone(nullptr));
}

// Calls the completion when the call is refused or no scene is shown too, unlike SwitchToScene, so
// a caller may wait on it.
void Player::UnloadScene(const Completion& onComplete) {
    if (!project || loading || busy || !currentScene || BookTurning()) {
        if (onComplete) onComplete();
        return;
    }
    BeginSceneChange();
    const Engine::Handle<Player> self(this);
    sceneSwitch->Switch(
        currentScene.Get(), nullptr, SceneSwitch::Direction::Backward,
        [self] {
            if (Player* owner = self.Get()) owner->SetCurrentScene(nullptr);
        },
        SceneChangeDone(onComplete));
}

bool Player::CallMethod(std::string_view method) {
    if (busy || loading || !Loaded() || !project) return false;
    // At most one receiver runs per call. The search returns right after Run, so it does not go on
    // through a list that the action may have changed.
    const auto answer = [method](const Scene* scene) {
        if (!scene) return false;
        for (const auto& action : scene->allSceneActions) {
            auto* receiver = dynamic_cast<Actions::MessageReceiverAction*>(action.get());
            if (!receiver || !receiver->Active() || receiver->Method() != method) continue;
            receiver->Run();
            return true;
        }
        return false;
    };
    const Scene* popup = GetCurrentPopup();
    // The HUD is asked only when the scene has no answer. While a popup is open the page's
    // receivers are not tried.
    return answer(popup ? popup : currentScene.Get()) || answer(project->hudScene.Get());
}

void Player::ShowPopup(Scene* popupScene) {
    // Refused during a load too: a popup opened by the HUD's actions as the book starts would keep the book's own
    // first switch from running, and the load would never end. The popup already open is refused as the current
    // scene is by a switch: a popup whose start asks for itself would open again for ever.
    if (!project || loading || busy || !popupScene || !popupScene->popup || popupScene == currentPopup.Get()) return;
    loading = true;
    const Engine::Handle<Player> self(this);
    const Engine::Handle<Scene> popup(popupScene);
    // The first callback pauses the page; the popup becomes the current one only in the second,
    // together with `loading` going off.
    sceneSwitch->ShowPopup(
        *popupScene,
        [self] {
            Player* owner = self.Get();
            if (Scene* shown = owner ? owner->currentScene.Get() : nullptr) shown->SetIsPaused(true);
        },
        [self, popup] {
            Player* owner = self.Get();
            if (!owner) return;
            owner->currentPopup = popup;
            if (UI::PopupButtons* buttons = owner->PopupButtonsOfHud(); buttons && popup)
                buttons->SetEnabled(popup->id);
            owner->loading = false;
        });
}

void Player::HidePopup() {
    HidePopup([] {}, false);
}

void Player::HidePopup(const Completion& /*onComplete*/, bool complete) {
    Scene* popup = GetCurrentPopup();
    if (!project || !popup || loading) return;
    loading = true;
    if (UI::PopupButtons* buttons = PopupButtonsOfHud(); buttons && complete) buttons->SetPassed(popup->id);
    currentPopup = nullptr;
    const Engine::Handle<Player> self(this);
    // Copied now, because the popup may no longer exist when the last callback runs.
    const std::int32_t popupId = popup->id;
    sceneSwitch->HidePopup(
        *popup,
        [self] {
            Player* owner = self.Get();
            if (Scene* shown = owner ? owner->currentScene.Get() : nullptr) shown->SetIsPaused(false);
        },
        [self, popupId, complete] {
            Player* owner = self.Get();
            if (!owner) return;
            // Off before ClosePopupAction, whose "Close" relations may start another popup or a
            // page change that would be refused otherwise.
            owner->loading = false;
            if (Scene* shown = owner->currentScene.Get()) owner->SetGlobalRaycasterScene(shown);
            owner->ClosePopupAction(popupId, complete);
        });
}

// Looks on the current scene for the popup's opener and settles only the first active one with
// that scene id. The "Close" relations run after either ending.
void Player::ClosePopupAction(std::int32_t popupId, bool complete) {
    const Scene* shown = currentScene.Get();
    if (!shown) return;
    for (const auto& action : shown->allSceneActions) {
        const auto opener = std::dynamic_pointer_cast<Actions::PopupAction>(action);
        if (!opener || !opener->isActive || opener->sceneId != popupId) continue;
        if (complete) {
            opener->Complete();
        } else {
            opener->Stop();
        }
        opener->InvokeRelations("Close");
        return;
    }
}

// Without a project the call is ignored, so a switch that ends after the teardown changes nothing.
// For a null scene the reading state keeps the last page.
void Player::SetCurrentScene(Scene* scene) {
    if (!project) return;
    currentScene = scene;
    UpdateHudState();
    const int page = GetCurrentPageIndex();
    if (PlayerStoreBinding* binding = playerStoreBinding.Get())
        binding->OpenScene(projectId, page, static_cast<std::int32_t>(project->pages.size()));
    if (page < 0 || !state || !scene) return;
    state->Set(CURRENT_PAGE_INDEX, page);
    // Each scene id is listed once, in the order first shown: with 3 and 5 listed, showing 5
    // changes nothing and showing 8 gives 3, 5, 8.
    auto read = HashtableExtensions::Get<DataTree::ArrayPtr<std::int32_t>>(*state, READ_PAGES, nullptr);
    if (!read) {
        state->Set(READ_PAGES, DataTree::MakeArray<std::int32_t>({scene->id}));
    } else if (std::ranges::find(*read, scene->id) == read->end()) {
        read->push_back(scene->id);
    }
}

Scene* Player::GetCurrentPopup() const {
    return project ? currentPopup.Get() : nullptr;
}

int Player::GetCurrentPageIndex() const {
    if (!project) return -1;
    const Scene* shown = currentScene.Get();
    if (!shown) return -1;
    const auto& pages = project->pages;
    const auto found = std::ranges::find(pages, Engine::Handle<Scene>(const_cast<Scene*>(shown)));
    return found == pages.end() ? -1 : static_cast<int>(found - pages.begin());
}

Scene* Player::GetCurrentPage() const {
    const int index = GetCurrentPageIndex();
    return index < 0 ? nullptr : project->pages[static_cast<std::size_t>(index)].Get();
}

bool Player::IsFirstPage() const {
    return GetCurrentPageIndex() <= 0;
}

// With 5 pages this is true from index 4; a scene that is no page has -1 and gives false.
bool Player::IsLastPage() const {
    return project && GetCurrentPageIndex() >= static_cast<int>(project->pages.size()) - 1;
}

bool Player::HasHudScene() const {
    return project && project->hudScene;
}

void Player::UpdateHudState() {
    if (!project || !project->hudScene) return;
    const Scene* shown = currentScene.Get();
    const bool enabled = shown && shown->type != Scene::Type::HUD && shown->type != Scene::Type::MainMenu;
    HudCamera(*project, enabled);
    if (!enabled) return;
    // Previous only after the first page, Next only before the last.
    std::vector<Components::ButtonComponent*> buttons;
    project->hudScene->GetObject().GetBehavioursInChildren(buttons, true);
    for (Components::ButtonComponent* button : buttons) {
        Node* owner = button->node.Get();
        if (!owner) continue;
        // With 3 pages, index 0 hides Previous and shows Next; index 2 does the reverse. Buttons
        // of other types are not touched.
        if (button->type == Components::ButtonComponent::Type::Previous) owner->SetVisible(GetCurrentPageIndex() > 0);
        if (button->type == Components::ButtonComponent::Type::Next) owner->SetVisible(!IsLastPage());
    }
}

// HidePopup calls this to hand the pointer back to the page once the popup is gone.
void Player::SetGlobalRaycasterScene(Scene* scene) {
    const FlipBook::Book* book = flipBook.Get();
    const FlipBook::CameraControl* control = book ? book->cameraControl.Get() : nullptr;
    const Engine::Camera* camera = control ? control->rayCamera.Get() : nullptr;
    if (!camera) return;
    if (auto* raycaster = camera->GetObject().GetBehaviour<Misc::PhysicsRaycaster2D>()) raycaster->scene = scene;
}

HUD* Player::HudFor(const Scene& scene) const {
    const bool overPopups = scene.type == Scene::Type::Popup || scene.type == Scene::Type::HUDPopup;
    return overPopups ? popupHud.Get() : hud.Get();
}

UI::PopupButtons* Player::PopupButtonsOfHud() const {
    const HUD* overlay = hud.Get();
    return overlay ? overlay->popupButtons.Get() : nullptr;
}

void Player::HideHudPanels() {
    if (!project) return;
    if (Scene* panels = project->hudScene.Get()) panels->HideHUDPanels();
}

// OpenProject calls this before it looks at the result of the read, so the bar goes on a failed
// read too.
void Player::HideLoading() {
    if (HUD* overlay = hud.Get()) overlay->SetLoading(false);
}

} // namespace BookPlayer
