#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "store/services/structure/Book.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace BookPlayer {
class Player;
class PlayerStoreBinding;
} // namespace BookPlayer

namespace BookStore {

class AssetsManager;
class LoadingScreen;
struct ServiceAlert;
namespace Misc {
class LoadingScreen;
}
namespace Orv {
class ParentGate;
class WindowAlert;
} // namespace Orv
namespace Structure {
class Data;
}

// The app's conductor. It lives beside the services for the whole run: it waits for a catalogue (retrying behind
// the no-connection alert until one arrives), starts the account, and moves the child between the store scene and
// the player scene, each move under the scene-switch overlay. It opens a book in the player with the store's
// callbacks for rating, outside links and the way back, keeps the reading counters and events, owns the back key,
// and shows the alerts that the services ask for. Main thread only; every wait is a tween or a routine of this
// behaviour, so it ends with it.
//
// `loading` serialises every move: a switch, the back key and an unforced return are ignored while it is set.
class ScenesManager final : public Engine::Behaviour {
public:
    static constexpr std::string_view BookstoreScene = "Orv_Store";
    static constexpr std::string_view PlayerScene = "Orv_Player";

    // Seconds.
    static constexpr float LOAD_DATA_DELAY = 0.2F;
    static constexpr float RETRY_DELAY = 0.5F;
    static constexpr float PLAYER_SWITCH_DELAY = 2.0F;
    static constexpr float RETURN_DELAY = 0.5F;
    static constexpr float STORE_LOAD_DELAY = 1.0F;
    static constexpr float UPDATE_ALERT_DELAY = 1.0F;
    // Pictures get the "@2x" suffix above this longer screen side (pixels) with more than this memory (MB).
    static constexpr int RETINA_SIDE = 1300;
    static constexpr int RETINA_MEMORY_MB = 1000;
    static constexpr const char* RETINA = "@2x";
    static constexpr const char* SWITCH_BACK_TAG = "SwitchBackToStore";
    static constexpr const char* STORE_PAGE_PATH = "/s/ge3dg";
    static constexpr const char* BOOK_STATE_PREFIX = "book-state-";
    static constexpr const char* READS_COUNT_KEY = "book-reads-count-total";

    // Where the controller's outside addresses come from; none has a built-in value.
    struct Settings {
        static constexpr const char* DEVELOPER_SERVER_VARIABLE = "STORYSHELF_DEVELOPER_SERVER";
        static constexpr const char* DEVELOPER_MODE_VARIABLE = "STORYSHELF_DEVELOPER_MODE";
        static constexpr const char* WEBSITE_VARIABLE = "STORYSHELF_WEBSITE";

        std::string server;          // the production store server
        std::string developerServer; // used instead when developerMode is set
        bool developerMode = false;
        std::string website; // the product's web site; the store page is below it
        [[nodiscard]] static Settings FromEnvironment();
    };

    [[nodiscard]] static ScenesManager* Instance();

    // Set where the controller is made, before it wakes.
    Engine::Handle<LoadingScreen> loadingScreen;
    Engine::Handle<Misc::LoadingScreen> processingScreen;
    Engine::Handle<Orv::WindowAlert> alertInfo;
    Engine::Handle<Orv::WindowAlert> alertQuestion;
    Engine::Handle<Orv::ParentGate> parentGate;
    Engine::Handle<AssetsManager> assetManager;
    Settings settings;
    std::string storeName;

    // Held while a book is open; a destroyed player or binding counts as absent.
    Engine::Handle<BookPlayer::Player> player;
    Engine::Handle<BookPlayer::PlayerStoreBinding> playerStoreBinding;

    std::string retinaSuffix;
    std::shared_ptr<Structure::Data> data;
    Structure::BookPtr currentBook;
    bool loading = false;
    bool init = false;
    // The store opens once this is set; cleared where the app first asks for its permissions at start.
    bool permitted = true;
    // The name of the last book load's failure; empty while none has failed.
    std::string lastLoadError;

    // The store screen's own use of the back key (closing its settings panel, say): true when it took the key.
    std::function<bool()> onBackInStore;

    // Raised once a book has finished loading, and once a return to the store has finished loading the store.
    Engine::Event<> onBookOpened;
    Engine::Event<> onStoreLoaded;

    [[nodiscard]] std::string Url() const;

    void LoadData();
    // The integer has no effect.
    void StartLoading(int ignored, bool disableEventSystem);
    void StopLoading();
    // A permission dialog is about to show at start: the start's overlay makes way for it, and comes back once the
    // permissions are granted.
    void MakeWayForPermissionDialog();
    void SwitchToPlayer(const Structure::BookPtr& book);
    // The player's way back and the back key's while a book is open.
    void SwitchBackToStore();
    void SwitchBackToStore(bool force);
    void Save();
    void SaveBookState();
    [[nodiscard]] int ReadsBookCount() const;
    void SetReadsBookCount(int value);
    [[nodiscard]] bool IsRated() const;
    void OnRate(const std::function<void()>& onComplete);
    void OnOpenSocialPage(const std::string& url, const std::function<void()>& onComplete);
    void OnOpenUrl(const std::string& url);
    void GoToStore();
    Engine::Routine ShowNeedToUpdateAlert();
    // Web pages, mail and app-store pages; no other scheme reaches the system from a book.
    [[nodiscard]] static bool IsOpenableLink(std::string_view url);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnPause(bool paused) override;

private:
    void OnCatalogue(const std::shared_ptr<Structure::Data>& received, bool updated);
    void ShowNoConnection();
    Engine::Routine StartStep();
    Engine::Routine OpenPlayer();
    void LoadPlayer();
    void OnBookLoaded();
    void OnBookFailed(int error);
    void UnbindPlayer();
    void ContinueReturn();
    Engine::Routine LoadStore();
    void OnBackKey();
    void OpenBehindGate(const std::string& url, const std::function<void()>& onComplete);
    void OnServiceAlert(const ServiceAlert& alert);
    void CloseStoreWindows();
    void LogSystemInfo();

    // Whether this controller raised the screen-awake counter for the open book and has not lowered it yet.
    bool holdsAwake_ = false;
    // Whether the start's overlay is put away for a permission dialog.
    bool overlayAway_ = false;
    // Whether the server has asked for a newer app: its alert stays over books too.
    bool updateDemanded_ = false;
    Engine::Connection languageConnection_;
    Engine::Connection alertConnection_;
    Engine::Connection updateConnection_;
    static inline Engine::Handle<ScenesManager> instance;
};

} // namespace BookStore
