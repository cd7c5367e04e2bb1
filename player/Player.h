#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "foundation/data/Value.h"
#include "player/QualityManager.h"
#include "player/ScreenOrientationManager.h"
#include "player/model/Scene.h"
#include "player/model/SettingsBehaviour.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class AudioClip;
class Font;
class AudioGroup;
class AudioMixer;
class Font;
} // namespace Engine

namespace FlipBook {
class Book;
}

namespace BookPlayer {

class AssetsManager;
class AudioManager;
class BaseAddon;
class HUD;
class PopupCanvas;
namespace UI {
class PopupButtons;
}
class MaterialPool;
class PlayerStoreBinding;
class RenderOrderManager;
class SceneSwitch;

// The book player: the one entry point of a host (the store app or the developer harness). Load reads a book
// folder, builds its project, loads its assets, starts the HUD and shows the first scene; while the book is open,
// buttons, actions and the HUD change pages and open popups through it, and it keeps the reading state that the
// host stores between sessions; Unload takes everything down again. Main thread only; `busy` (a load, unload or
// locale reload) and `loading` (a scene or popup change) keep operations from overlapping.
class Player : public SettingsBehaviour {
public:
    enum class Error { FailedToLoad = 0, InvalidProject = 1, UnsupportedVersion = 2 };
    using Completion = std::function<void()>;
    using Failure = std::function<void(Error)>;

    static constexpr std::array<std::int32_t, 3> SUPPORTED_CONVERTER_VERSIONS{0, 1, 2};
    static constexpr std::int32_t REVISION = 150;
    static constexpr float UNLOAD_RETRY_SECONDS = 1.0f;
    static inline Engine::Handle<Player> instance;

    [[nodiscard]] static std::string_view ErrorName(Error error);

    // Set up with the player's scene.
    Engine::Handle<MaterialPool> materialPool;
    Engine::Handle<PlayerStoreBinding> playerStoreBinding;
    // The overlay over pages, and the one over popups.
    Engine::Handle<HUD> hud;
    Engine::Handle<HUD> popupHud;
    Engine::Handle<PopupCanvas> popupCanvas;
    std::shared_ptr<Engine::AudioClip> clickSound;
    // The faces a book's texts may name; the first is the fallback.
    std::vector<std::shared_ptr<Engine::Font>> fonts;
    // Live as long as the engine's mixer.
    Engine::AudioMixer* audioMixer = nullptr;
    Engine::AudioGroup* sceneAudioGroup = nullptr;
    Engine::AudioGroup* popupAudioGroup = nullptr;
    // Makes the 3D book in the player's scene, for a 3D project; none leaves 3D books without one.
    std::function<FlipBook::Book&(Player&)> flipBookPrefab;

    Engine::Event<> onStartSceneChange;
    Engine::Event<> onDoneSceneChange;
    std::string projectId;
    std::string path;
    std::string locale = "default";
    std::vector<Engine::Handle<BaseAddon>> addons;
    // The 3D book, from the load of a 3D project until it is unloaded.
    Engine::Handle<FlipBook::Book> flipBook;
    Engine::Handle<SceneSwitch> sceneSwitch;
    Engine::Handle<AssetsManager> assetsManager;
    Engine::Handle<AudioManager> audioManager;
    Engine::Handle<RenderOrderManager> renderOrderManager;
    QualityManager qualityManager;
    Engine::Handle<ScreenOrientationManager> screenOrientationManager;
    DataTree::DateTime builtTime;
    // The reading state: "uuid", "pages", "current-page-index", "read-pages"; the host stores it whole.
    DataTree::MapPtr state;
    bool readMyself = false;
    bool loading = false;
    bool busy = false;
    bool arDefaultPainting = false;
    Engine::Handle<Scene> currentPopup;
    Engine::Handle<Scene> currentScene;
    ScreenOrientationManager::ScreenOrientation initialScreenOrientation =
        ScreenOrientationManager::ScreenOrientation::Unknown;

    // Opens the book; onComplete once the first scene is shown, or onFail with the reason. Refused with
    // FailedToLoad while a book is open or a load or unload runs.
    void Load(const std::string& id, const std::string& folder, const Completion& onComplete, const Failure& onFail,
              const DataTree::MapPtr& savedState = nullptr);
    // Closes the book once no load or change runs; onComplete when everything is released.
    void Unload(Completion onComplete);
    [[nodiscard]] bool Loaded() const;
    void DisableAugmentedReality(const Completion& onComplete);

    // Ignored (no completion) without a book, for no scene or the current one, and while a change runs.
    void SwitchToScene(Scene* scene, const Completion& onComplete = nullptr, bool updatePages = false);
    void SwitchToPage(int pageIndex, const Completion& onComplete = nullptr);
    Scene* SwitchToPage(std::string_view name, const Completion& onComplete = nullptr);
    void NextPage();
    void PreviousPage();
    void SwitchToMainMenu(const Completion& onComplete = nullptr);
    // Replays the open popup, or the current scene when none is open.
    void ResetScene();
    void ShowPopup(Scene* popupScene);
    void HidePopup();
    // `onComplete` is not called: callers pass an empty action.
    void HidePopup(const Completion& onComplete, bool complete);
    void UnloadScene(const Completion& onComplete);
    // Runs the first active message receiver of the method: in the open popup (else the current scene), then in
    // the HUD. False when none answers, and while the player is busy, changing scenes or holds no book.
    bool CallMethod(std::string_view method);

    void SetCurrentScene(Scene* scene);
    [[nodiscard]] Scene* GetCurrentScene() const { return currentScene.Get(); }
    [[nodiscard]] Scene* GetCurrentPopup() const;
    [[nodiscard]] int GetCurrentPageIndex() const;
    [[nodiscard]] Scene* GetCurrentPage() const;
    [[nodiscard]] bool IsFirstPage() const;
    [[nodiscard]] bool IsLastPage() const;
    [[nodiscard]] bool HasHudScene() const;
    // Shows the HUD scene over pages (not over the main menu).
    void UpdateHudState();
    // Tells the pointer raycaster of the 3D book's camera which scene it serves; nothing without the book.
    void SetGlobalRaycasterScene(Scene* scene);
    // The overlay that shows a scene's hints: the popups' for popups, else the pages'.
    [[nodiscard]] HUD* HudFor(const Scene& scene) const;
    // The pages' overlay's row of popup buttons, when there is one.
    [[nodiscard]] UI::PopupButtons* PopupButtonsOfHud() const;

    void Initialize() override;
    void Awake() override;
    void OnDestroy() override;

private:
    // The road from the host's call to the first scene shown, with one way out for a book that cannot open.
    Engine::Routine RunLoad(Completion onComplete, Failure onFail, DataTree::MapPtr savedState);
    // Reads the project file, builds the book, loads the assets of the project and of its HUD and starts the HUD.
    // Stops at the first thing that keeps the book from opening, its reason in `failure`; `activeScenes` is the
    // saved page list, read before the project rewrites it.
    Engine::Routine OpenProject(const DataTree::MapPtr& savedState, DataTree::ArrayPtr<std::int32_t>& activeScenes,
                                std::optional<Error>& failure);
    void StartHud();
    void ShowFirstScene(const DataTree::MapPtr& savedState, const DataTree::ArrayPtr<std::int32_t>& activeScenes,
                        const Completion& onComplete);
    void ReloadInLocale(Scene& target, int pageIndex, const Completion& onComplete);
    Engine::Routine RunUnload(Completion onComplete);
    void TearDown();
    [[nodiscard]] bool Refuses(const Scene* scene) const;
    // A scene change, replay or unload of the scene starts: told, marked, and the HUD's panels closed.
    void BeginSceneChange();
    // The end of such a change: unmarked and told, then the caller's completion.
    [[nodiscard]] Completion SceneChangeDone(Completion onComplete);
    void HideHudPanels();
    void HideLoading();
    // The hidden popup's opener on the current scene completes (or stops), then closes.
    void ClosePopupAction(std::int32_t popupId, bool complete);
    // The 3D book is opening, turning or held by a finger.
    [[nodiscard]] bool BookTurning() const;

    bool loaded_ = false;
};

} // namespace BookPlayer
