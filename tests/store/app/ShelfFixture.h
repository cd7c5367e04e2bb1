#pragma once

#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Image.h"
#include "foundation/data/Map.h"
#include "local-store/LocalStore.h"
#include "store/app/scenes/StoreScreens.h"
#include "support/LogWatch.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <functional>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Testing {

// One book of a test catalogue: its cover's colour (none: no cover on the server) and screenshots.
struct ShelfBook {
    std::string key;
    std::string title;
    int version = 1;
    std::optional<Engine::Color32> cover = Engine::Color32{200, 40, 40, 255};
    // The cover's size in pixels, and the colour of its outer quarters along the longer side (none: all one colour).
    glm::ivec2 coverSize{64, 48};
    std::optional<Engine::Color32> coverEnds;
    int screens = 0;
    // Bytes of the archive's one page, stored uncompressed.
    std::size_t pageBytes = 4096;
};

// Books "b0".."bN-1" titled "Книга N", with the default cover.
std::vector<ShelfBook> Books(int count);

// One banner of a test catalogue: its link and its picture's colour (none: no picture on the server).
struct ShelfBanner {
    std::string id;
    std::string url;
    std::optional<Engine::Color32> picture = Engine::Color32{60, 140, 220, 255};
};

// The store's services and the whole store scene on a headless engine, against a local store on loopback that
// serves a catalogue, covers and book archives of the test's making. Taps go through the pointer path.
class ShelfFixture : public ::testing::Test {
protected:
    static constexpr const char* ACCESS_KEY = "K7r2Pq9Xw4Lm8Zt1";
    static constexpr const char* STORE_NAME = "tales";

    explicit ShelfFixture(glm::ivec2 screen = {683, 512});
    ~ShelfFixture() override;

    // Serves the catalogue of these books and banners, their covers, screenshots, archives and banner pictures.
    void Serve(const std::vector<ShelfBook>& books, const std::vector<ShelfBanner>& banners = {});
    // Starts the engine and the services, waits for the catalogue and makes the store scene; the shelf is built
    // half a second after. `screen` overrides the fixture's.
    void Start(std::optional<glm::ivec2> screen = {});
    // Runs until the store's start-up chain has ended the overlay.
    void StartAndWaitForShelf(std::optional<glm::ivec2> screen = {});
    // Ends the engine and empties the device's folders, so that Start begins a first run again.
    void Stop();

    void Frames(int count);
    void Seconds(float seconds);
    bool RunUntil(const std::function<bool()>& condition, float seconds = 30);

    void TapAt(glm::vec2 point);
    // Presses at `from`, moves to `to` in equal steps over `frames` frames, and releases there.
    void Drag(glm::vec2 from, glm::vec2 to, int frames);
    // At the centre of the active object of that name; fails the test when there is none.
    void Tap(const std::string& name);
    [[nodiscard]] static glm::vec2 CentreOf(const std::string& name);
    [[nodiscard]] static bool Active(const std::string& name);
    [[nodiscard]] static bool InputOn();
    // Registers the device with the store, as a first download does.
    void Register();
    // The gate's digits, typed on its keypad.
    void PassGate();

    [[nodiscard]] Engine::Image Shot();
    // The pixel at a point of the screen given as fractions from the top left.
    [[nodiscard]] Engine::Color32 PixelAt(const Engine::Image& shot, glm::vec2 at) const;
    // Saves the frame for a look when STORYSHELF_TEST_SHOTS names a folder; nothing otherwise.
    void SaveShot(const std::string& name);

    [[nodiscard]] Engine::Runtime& Runtime() { return *runtime_; }
    [[nodiscard]] Engine::HeadlessPlatform& Platform() { return *platform_; }

    // What the store asked of the flow controller.
    std::vector<std::string> opened;
    int stopLoadingCalls = 0;

    BookStore::Scenes::StoreScene scene;
    glm::ivec2 screenSize;
    // Above 1, the next Start draws into a surface that much smaller than the screen, for a test that takes no
    // shots: input and layout still see the whole screen (see HeadlessPlatform::Settings).
    int surfaceDivisor = 1;
    LogWatch log;
    TempFolder home;
    TempFolder storeFolder;
    LoopbackServer server;
    Tools::LocalStore store{server, {storeFolder.Path(), STORE_NAME, ACCESS_KEY, 1}};

private:
    int stamp_ = 0;
    Engine::HeadlessPlatform* platform_ = nullptr;
    std::unique_ptr<Engine::Runtime> runtime_;
};

} // namespace Testing
