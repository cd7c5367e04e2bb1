#pragma once

#include "store/app/AppLinks.h"
#include "store/app/ScenesManager.h"
#include "store/services/StoreSettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Runtime;
}

namespace BookStore {

// The whole app on an open engine: the start-up scene (the services, the windows that live for the whole run and
// the flow controller), the store scene and the player scene, registered by name; Start loads the first. The
// program and the drive tool start it the same way.
class StoryshelfApp {
public:
    static constexpr std::string_view STARTUP_SCENE = "Orv_Startup";
    // Books packed with the app: "files/KEY-ru" folders of the assets.
    static constexpr const char* PACKED_BOOKS_FOLDER = "files";

    struct Settings {
        StoreSettings store;
        ScenesManager::Settings flow;
        AppLinks links;
        [[nodiscard]] static Settings FromEnvironment();
    };

    StoryshelfApp() = delete;

    static void Start(Engine::Runtime& runtime, const Settings& settings);
    // The keys of the books packed with the app, in name order.
    [[nodiscard]] static std::vector<std::string> PackedBooks(Engine::Runtime& runtime);
    // Every setting the app reads from its environment, one a line, for --help.
    [[nodiscard]] static std::string SettingsHelp();
};

} // namespace BookStore
