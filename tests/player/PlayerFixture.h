#pragma once

#include "player/Player.h"
#include "player/model/Project.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Testing {

// An engine with the player's scene, and books built from descriptions into a folder of the test's own.
class PlayerFixture : public EngineFixture {
protected:
    explicit PlayerFixture(glm::ivec2 screen = {64, 48}, int surfaceDivisor = 1);

    BookPlayer::Player& Player() { return *player_; }
    // The book folder built from the description (see docs/book-format.md); fails the test when it does not build.
    std::filesystem::path Book(std::string_view description, std::string_view name = "book");
    // The project of a description's "project" table, built under the player as a load builds it, but without
    // reading files or loading assets.
    BookPlayer::Project& BuildProject(std::string_view projectJson);
    BookPlayer::Project& BuildProject(const DataTree::MapPtr& project);
    // Loads the book and runs frames until the load ends; the error, or none on success.
    struct LoadOutcome {
        bool completed = false;
        std::optional<BookPlayer::Player::Error> error;
    };
    LoadOutcome Load(const std::filesystem::path& folder, const DataTree::MapPtr& state = nullptr);
    // Runs frames until the condition holds; false after `seconds` of game time.
    bool RunUntil(const std::function<bool()>& condition, double seconds = 30.0);
    // Runs frames until no load, switch or popup change is running.
    bool Settle(double seconds = 30.0);

    // Makes what lives for the whole run, so that live counts taken after it come back after a book: the tween
    // host, the renderer's own texture, the UI toolkit's default material and white texture, and the glyph atlases
    // of the player's fonts.
    void WarmUp();

    // Frees every asset of the book while the fixture's members, which callbacks may hold, still live.
    void TearDown() override;

    TempFolder folder;

private:
    BookPlayer::Player* player_ = nullptr;
};

} // namespace Testing
