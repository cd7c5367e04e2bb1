/*
 * Wires the app together by registering scene builders and then loading the first scene, whose
 * builder makes the services, then the windows, then the flow controller that holds handles to
 * those windows. The settings travel by value into the builders, so they no longer depend on the
 * caller once registration is done. Store screens and controller stay loosely joined: the screens
 * reach it through callbacks that look up the current instance at the moment of the call, and the
 * controller reaches the settings panel through one hook. The order inside the start-up builder
 * matters, because later steps use what earlier ones made.
 */
#include "store/app/StoryshelfApp.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/localization/Localization.h"
#include "engine/ui/build/Build.h"
#include "engine/ui/build/Skin.h"
#include "player/PlayerScene.h"
#include "store/app/menus/SettingsView.h"
#include "store/app/permissions/StartupPermissions.h"
#include "store/app/scenes/StoreScreens.h"
#include "store/app/scenes/WindowScreens.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/StoreServices.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

namespace BookStore {
namespace {

namespace fs = std::filesystem;

// Played when a book finishes downloading while the child is on the shelf.
constexpr const char* DOWNLOAD_DONE_SOUND = "sounds/store/download-done.wav";

// Works on copies of the settings, because the server choice below changes both the service and
// the controller part while the registered originals stay as they were.
void BuildStartup(Engine::Scene& /*scene*/, const StoryshelfApp::Settings& settings) {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    StoreSettings store = settings.store;
    // The flow controller decides which server the services talk to.
    ScenesManager::Settings flow = settings.flow;
    // This fallback has to come before the choice below, which reads flow.server. With flow.server
    // empty and store.server "A", both end as "A"; in developer mode with developerServer "B", the
    // services get "B" while flow.server still holds "A".
    if (flow.server.empty()) flow.server = store.server;
    store.server = flow.developerMode ? flow.developerServer : flow.server;

    Engine::Object& services = Engine::UI::Build::MakeObject(nullptr, "StoreServices", {}, {});
    StoreServices::AddTo(services, store);
    // The instance is looked up only after AddTo has run, and a null one is skipped, leaving the
    // packed books unset.
    if (AssetsManager* assets = AssetsManager::Instance())
        assets->streamingAssetsBooks = StoryshelfApp::PackedBooks(runtime);
    if (BooksDownloadManager* queue = BooksDownloadManager::Instance())
        queue->completeSound = runtime.Assets().Load<Engine::AudioClip>(DOWNLOAD_DONE_SOUND);

    // The windows take their texts when they are made, before the controller's first frame.
    Engine::Localization::Current().SetLanguageAndCode("Russian", UserPreferences::LANGUAGE, true);
    const Engine::UI::Skin skin = Engine::UI::Skin::Load(runtime.Assets());
    const Scenes::StartupWindows windows = Scenes::MakeStartupWindows(skin);

    Engine::Object& holder = Engine::UI::Build::MakeObject(nullptr, "ScenesManager", {}, {});
    // The holder is inactive while the behaviour is added and filled in, so the controller does
    // not wake until SetActive(true) below. Fields that it needs on waking must be set between the
    // two calls.
    holder.SetActive(false);
    auto& controller = holder.AddBehaviour<ScenesManager>();
    controller.loadingScreen = windows.loadingScreen;
    controller.processingScreen = windows.processingScreen;
    controller.alertInfo = windows.alertInfo;
    controller.alertQuestion = windows.alertQuestion;
    controller.parentGate = windows.parentGate;
    controller.assetManager = Engine::Handle<AssetsManager>(AssetsManager::Instance());
    controller.settings = flow;
    controller.storeName = store.storeName;
    // Overrides the default of true before the controller wakes, so the store cannot open until
    // the permission callback below sets it back.
    controller.permitted = false;
    holder.SetActive(true);
    // The callbacks below can run long after this function has returned, so they capture a handle
    // and test it instead of keeping the local reference. If the controller has been destroyed by
    // then, they do nothing.
    const Engine::Handle<ScenesManager> manager(&controller);
    MakeStartupPermissions(
        windows.permissionDialog,
        [manager] {
            if (manager) manager->permitted = true;
        },
        [manager] {
            if (manager) manager->MakeWayForPermissionDialog();
        });
}

// Fills in the callbacks first and builds the screens last, so the screens receive a complete set.
// The lambdas capture nothing and search for their target on each call, so none of them can hold a
// stale pointer.
void BuildStore(Engine::Scene& /*scene*/, const AppLinks& links) {
    const Engine::UI::Skin skin = Engine::UI::Skin::Load(Engine::Runtime::Current().Assets());
    Scenes::StoreSceneSettings settings;
    settings.windows.links = links;
    // Without a preferences instance this answers false, so consent counts as not given.
    settings.windows.consent.accepted = [] {
        const UserPreferences* user = UserPreferences::Instance();
        return user && user->privacyPolicyAccepted();
    };
    settings.windows.consent.accept = [] {
        if (UserPreferences* user = UserPreferences::Instance()) user->SetPrivacyPolicyAccepted(true);
    };
    settings.flow.stopLoading = [] {
        if (ScenesManager* flow = ScenesManager::Instance()) flow->StopLoading();
    };
    settings.flow.switchToPlayer = [](const Structure::BookPtr& book) {
        if (ScenesManager* flow = ScenesManager::Instance()) flow->SwitchToPlayer(book);
    };
    // The hook is stored in the controller, which outlives the store scene, so it must not capture
    // anything from this scene. Building the store again replaces it with an equal one.
    if (ScenesManager* flow = ScenesManager::Instance()) {
        // The back key closes the settings panel before it asks to leave the app.
        flow->onBackInStore = [] {
            const SettingsView* panel = SettingsView::Instance();
            BooksZel* shelf = BooksZel::Instance();
            // Returning false leaves the key to the controller. That happens when the panel or the
            // shelf does not exist, as well as when the panel is not showing.
            if (!panel || !shelf || !panel->IsActiveAndEnabled()) return false;
            shelf->HideSettings();
            return true;
        };
    }
    Scenes::MakeStoreScene(skin, settings);
}

} // namespace

StoryshelfApp::Settings StoryshelfApp::Settings::FromEnvironment() {
    // The values are matched by position, so their order must follow the member order of Settings:
    // store, flow, links.
    return {StoreSettings::FromEnvironment(), ScenesManager::Settings::FromEnvironment(), AppLinks::FromEnvironment()};
}

void StoryshelfApp::Start(Engine::Runtime& runtime, const Settings& settings) {
    Engine::SceneManager& scenes = runtime.Scenes();
    // The builder keeps its own copy of the settings, since it runs when the scene is loaded and
    // may outlive the caller's object.
    scenes.Register(std::string(STARTUP_SCENE), [settings](Engine::Scene& scene) { BuildStartup(scene, settings); });
    scenes.Register(std::string(ScenesManager::BookstoreScene),
                    [links = settings.links](Engine::Scene& scene) { BuildStore(scene, links); });
    BookPlayer::PlayerScene::Register();
    scenes.Load(STARTUP_SCENE);
}

// Strips the language suffix from folder names to get the keys: with the language "ru", a folder
// "fox-ru" gives "fox".
std::vector<std::string> StoryshelfApp::PackedBooks(Engine::Runtime& runtime) {
    std::vector<std::string> keys;
    const fs::path folder = runtime.Assets().Root() / PACKED_BOOKS_FOLDER;
    const std::string suffix = std::string("-") + UserPreferences::LANGUAGE;
    std::error_code error;
    // With the error code passed in, a folder that is missing or cannot be opened gives an empty
    // range instead of an exception, and the result is an empty list.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Plain files and other languages are passed over, and so is a folder named just "-ru",
        // whose key would be empty. An entry whose type cannot be read counts as no directory.
        if (!entry.is_directory(error) || !name.ends_with(suffix) || name.size() == suffix.size()) continue;
        keys.push_back(name.substr(0, name.size() - suffix.size()));
    }
    // Directory iteration has no specified order, so sorting is what makes the result the same
    // from run to run.
    std::ranges::sort(keys);
    return keys;
}

// The variable names come from the same constants that their owners declare, so renaming one there
// changes this text too. A new setting still needs its own line here.
std::string StoryshelfApp::SettingsHelp() {
    return std::string("Settings, from the environment (none has a built-in value):\n") + "  " +
           StoreSettings::SERVER_VARIABLE + "  the store server's base address; without it the app is offline\n" +
           "  " + StoreSettings::STORE_VARIABLE + "  the store's name on that server\n" + "  " +
           StoreSettings::ACCESS_KEY_VARIABLE + "  the key the server asks of every call\n" + "  " +
           ScenesManager::Settings::DEVELOPER_SERVER_VARIABLE + "  the developer server, used when " +
           ScenesManager::Settings::DEVELOPER_MODE_VARIABLE + "=1\n" + "  " +
           ScenesManager::Settings::WEBSITE_VARIABLE + "  the product's web site, for the store-page link\n" + "  " +
           AppLinks::SUPPORT_MAIL_VARIABLE + ", " + AppLinks::TERMS_VARIABLE + ", " + AppLinks::PRIVACY_VARIABLE +
           "  the support mail, terms of use and privacy policy\n" + "  " + AssetsManager::TIMESTAMP_SERVER_VARIABLE +
           "  the outside time-stamp service\n" +
           "Data and cache go under $XDG_DATA_HOME/storyshelf and $XDG_CACHE_HOME/storyshelf.\n";
}

} // namespace BookStore
