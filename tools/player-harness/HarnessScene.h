#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {
class Scene;
}

namespace PlayerTest {

class PlayerTest;

// The harness's engine scene: the player's scene, and over it the harness screen: a start panel (the book id
// field, the open button, the resolution, painting, multi-touch and language controls and the build date), the
// in-book buttons (contents, close), the contents list, and a fade between them and the book.
class HarnessScene {
public:
    static constexpr std::string_view NAME = "PlayerTest";
    static constexpr int SORTING_ORDER = 5;

    struct Settings {
        std::filesystem::path packedBook;
        std::string buildServer;
    };

    HarnessScene() = delete;

    static PlayerTest& Build(Engine::Scene& scene, const Settings& settings);
    static void Register(Settings settings);
};

} // namespace PlayerTest
