/*
 * Builds a player in the engine's active scene and gives tests the steps to drive it: make a book
 * on disk, load it or build a project straight from JSON, then run frames until a condition holds.
 * Waiting goes through RunUntil, which Load and Settle share, so a book that never finishes ends
 * as a failed expectation or a false result instead of a hang.
 */
#include "player/PlayerFixture.h"

#include "BookBuilder.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/tween/Tweens.h"
#include "player/PlayerScene.h"
#include "player/assets/AssetsManager.h"
#include "player/hud/HUD.h"
#include "player/hud/Hint.h"

namespace Testing {

PlayerFixture::PlayerFixture(glm::ivec2 screen, int surfaceDivisor) : EngineFixture(screen, surfaceDivisor) {
    player_ = &BookPlayer::PlayerScene::Build(Runtime().Scenes().Active());
}

// Uses a camera, canvas, picture, text and tween once, then destroys the objects, so that what the
// engine keeps from a first use exists before a test takes its counts.
void PlayerFixture::WarmUp() {
    Engine::Object& root = Engine::Object::Create("warm-up");
    root.AddBehaviour<Engine::Camera>();
    root.AddBehaviour<Engine::UI::Canvas>();
    Engine::Object& picture = Engine::Object::Create("picture", &root);
    picture.AddBehaviour<Engine::UI::Image>();
    // The glyph atlases of the fonts that the player's hints use, which live with the fonts.
    for (const auto& overlay : {Player().hud, Player().popupHud}) {
        const BookPlayer::Hint* hint = overlay ? overlay->hint.Get() : nullptr;
        // An overlay without a hint gives an empty list, so its loop body is skipped.
        for (const auto& font : hint ? hint->fonts : std::vector<std::shared_ptr<Engine::Font>>{}) {
            auto& text = Engine::Object::Create("text", &root).AddBehaviour<Engine::UI::Text>();
            text.SetFont(font);
            text.SetText("Aa");
        }
    }
    Tween::Delay(0.0f, [] {})->Start();
    Frames(1);
    root.Destroy();
    Frames(1);
}

void PlayerFixture::TearDown() {
    if (BookPlayer::AssetsManager* assets = Player().assetsManager.Get()) assets->UnloadAll();
}

std::filesystem::path PlayerFixture::Book(std::string_view description, std::string_view name) {
    const std::filesystem::path out = folder.Path() / name;
    std::string error;
    EXPECT_TRUE(BookBuilder::Build(description, folder.Path(), out, error)) << error;
    return out;
}

// Text that can't be read, or whose root is not a map, fails the expectation but doesn't stop
// here: a null table is passed on.
BookPlayer::Project& PlayerFixture::BuildProject(std::string_view projectJson) {
    std::string error;
    const auto value = BookBuilder::ReadJson(projectJson, error);
    const auto* table = value ? value->If<DataTree::MapPtr>() : nullptr;
    EXPECT_TRUE(table && *table) << error;
    return BuildProject(table ? *table : nullptr);
}

// Skips Player::Load, so neither of its callbacks is involved; the project is made as the player's
// child.
BookPlayer::Project& PlayerFixture::BuildProject(const DataTree::MapPtr& projectTable) {
    Player().Initialize();
    BookPlayer::Project& project = Player().CreateChild<BookPlayer::Project>(projectTable);
    Player().project = &project;
    return project;
}

PlayerFixture::LoadOutcome PlayerFixture::Load(const std::filesystem::path& book, const DataTree::MapPtr& state) {
    LoadOutcome outcome;
    // Set by both callbacks, whether they run inside the call or in a later frame. After a
    // time-out the outcome has neither completion nor error.
    bool ended = false;
    Player().Load(
        "book", book.string(),
        [&] {
            outcome.completed = true;
            ended = true;
        },
        [&](BookPlayer::Player::Error error) {
            outcome.error = error;
            ended = true;
        },
        state);
    EXPECT_TRUE(RunUntil([&] { return ended; })) << "the load never ended";
    return outcome;
}

// The condition is tested before the clock, so one that already holds runs no frame, and one met
// by the frame that passes the deadline still succeeds.
bool PlayerFixture::RunUntil(const std::function<bool()>& condition, double seconds) {
    const double end = Engine::Time::Now() + seconds;
    while (!condition()) {
        if (Engine::Time::Now() > end) return false;
        Frames(1);
    }
    return true;
}

bool PlayerFixture::Settle(double seconds) {
    return RunUntil(
        [this] {
            const auto* assets = Player().assetsManager.Get();
            // A player without an assets manager counts as having nothing left to load.
            return !Player().loading && !Player().busy && (!assets || !assets->Loading());
        },
        seconds);
}

} // namespace Testing
