/*
 * Plays the rotating tiles game through a popup: a picture cut into tiles that the scramble turns
 * by quarters and that taps turn back upright. A test splices the text from Game into a book with
 * LoadGame, opens the popup, waits for the scramble to let go and then taps tiles, reading their
 * state from the live board. Tile turns and the popup's closing take several frames, so steps are
 * joined by waits rather than checked at once. The parameterised suite at the end compares screen
 * pixels with the picture's colours at two screen shapes.
 */
#include "player/popups/pipe/Pipe.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tween.h"
#include "player/PopupCanvas.h"
#include "player/model/Scene.h"
#include "player/popups/GameFixture.h"
#include "player/popups/pipe/Piece.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using BookPlayer::Popups::Pipe::Piece;
using BookPlayer::Popups::Pipe::Pipe;

// Four quarters of colour, each with a white mark in its own top left corner, so that a tile's turn shows.
constexpr const char* QUARTERS = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48">
    <rect width="32" height="24" fill="#2040c0"/><rect x="32" width="32" height="24" fill="#e0c020"/>
    <rect y="24" width="32" height="24" fill="#e02020"/><rect x="32" y="24" width="32" height="24" fill="#20c020"/>
    <rect width="10" height="8" fill="#ffffff"/><rect x="32" width="10" height="8" fill="#ffffff"/>
    <rect y="24" width="10" height="8" fill="#ffffff"/><rect x="32" y="24" width="10" height="8" fill="#ffffff"/></svg>)";

// Members of a JSON object without its outer braces, to be spliced into a larger document. The
// three sound names are the ones that Game refers to.
constexpr const char* ASSETS = R"("pictures": {"quarters": {"svg": "quarters.svg", "width": 64, "height": 48,
        "format": "png"}},
    "sounds": {"turn": {"tone": 600, "seconds": 0.05}, "upright": {"tone": 800, "seconds": 0.1},
               "win": {"tone": 1000, "seconds": 0.3}})";

// `extra` lands straight after the last member, so it has to bring its own leading comma, as in `,
// "empty_cells": [2]`.
std::string Game(int columns, int rows, const char* extra = "") {
    return fmt::format(R"("popup": "pipe", "image": "quarters", "columns": {}, "rows": {}, "width": 1024,
        "height": 768, "rotation_audio": "turn", "match_audio": "upright", "victory_audio": "win" {})",
                       columns, rows, extra);
}

class RotatingTiles : public Testing::GameFixture {
protected:
    using GameFixture::GameFixture;

    // The picture is an asset read from the book's folder, so it has to be there before a test
    // calls LoadGame.
    void SetUp() override { folder.Write("quarters.svg", QUARTERS); }

    Pipe& Board() { return *Player().popupCanvas->pipe; }
    // Row by row from the bottom row, whatever order the scramble left the board's list in.
    std::vector<Piece*> Tiles() {
        std::vector<Piece*> tiles;
        for (const auto& child : Board().board->GetObject().Children()) {
            // A child marked for destruction can still be listed, so tiles of an earlier opening
            // are skipped.
            if (auto* piece = child->GetBehaviour<Piece>(); piece && !child->IsDestroying()) tiles.push_back(piece);
        }
        // Names are compared as text, where "10" comes before "9"; the boards here have at most
        // six tiles.
        std::ranges::sort(tiles,
                          [](const Piece* a, const Piece* b) { return a->GetObject().Name() < b->GetObject().Name(); });
        return tiles;
    }
    // Also ends when the popup has gone, so true alone does not prove that the board takes taps.
    bool WaitForTaps() {
        return RunUntil([this] { return Board().interactable || !Player().GetCurrentPopup(); }, 10.0);
    }
    // Rounds before the cast, since an angle a hair under 90 would otherwise be cut to 0. The
    // remainder folds a full turn back to upright: 359.9 / 90 rounds to 4, and 4 % 4 is 0.
    static int QuarterTurns(const Piece& tile) {
        return static_cast<int>(std::lround(tile.GetTransform().LocalEulerAngles().z / 90.0f)) % 4;
    }
    // Taps the tile until it locks upright; the number of taps.
    int TurnUpright(Piece& tile) {
        // Eight taps are two full turns, so a tile that never locks ends the loop instead of
        // hanging the test. Each tap is followed by a wait because taps during a turn are ignored.
        // A tile that is locked already gives 0.
        int taps = 0;
        while (!tile.valid && taps < 8) {
            Tap(Screen(tile.GetObject()));
            ++taps;
            EXPECT_TRUE(RunUntil([&] { return !tile.inAnimate; }));
        }
        return taps;
    }
};

TEST_F(RotatingTiles, ArePlayedToTheirWinByTapsCloseOnceAndPlayAgain) {
    LoadGame(Game(3, 2, R"(, "empty_cells": [2])"), ASSETS);
    // The second round opens the same popup again, which shows that a win leaves nothing behind
    // that blocks or counts twice in the next game.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        OpenPopup();
        ASSERT_TRUE(WaitForTaps());
        const auto tiles = Tiles();
        ASSERT_EQ(tiles.size(), 6U);
        // Cells are numbered from 1 in the data, so cell 2 is index 1 here.
        EXPECT_TRUE(tiles[1]->isStatic);
        EXPECT_EQ(QuarterTurns(*tiles[1]), 0) << "a fixed tile is never turned";
        // Tiles that the scramble left upright already count; the game is won once the last turned one is.
        for (Piece* tile : tiles) {
            // A tap adds one quarter, so a tile standing at 90 degrees (1) needs 4 - 1 = 3 taps.
            // Tiles at 0 are skipped: tapping one would turn it away from upright.
            const int turns = QuarterTurns(*tile);
            if (tile->isStatic || turns == 0) continue;
            EXPECT_EQ(TurnUpright(*tile), 4 - turns);
        }
        ASSERT_TRUE(RunUntil([this] { return !Player().GetCurrentPopup(); }));
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(Board().onComplete) << "the win is reported once";
        EXPECT_TRUE(ButtonPassed());
        EXPECT_EQ(Wins(), round + 1) << "the page's popup action completed once for the win";
        EXPECT_EQ(Closes(), round + 1) << "and fired its Close once";
        EXPECT_FALSE(Board().GetObject().ActiveSelf());
    }
}

TEST_F(RotatingTiles, AnUprightTileTurnsOnATapAndTapsInATurnOrOnALockedTileDoNothing) {
    LoadGame(Game(2, 1), ASSETS);
    OpenPopup();
    // The board refuses taps from its opening until the scramble ends; the first tap below falls
    // in that time.
    ASSERT_FALSE(Board().interactable);
    Piece& first = *Tiles()[0];
    Piece& second = *Tiles()[1];
    Tap(Screen(first.GetObject()));
    EXPECT_FALSE(first.inAnimate) << "the scramble has not let go";
    ASSERT_TRUE(WaitForTaps());
    // As a scramble that drew no turn for the first tile and one for the second would leave them.
    first.GetTransform().SetLocalEulerAngles(glm::vec3(0.0f));
    // One quarter, so this tile is three taps from upright: 90, 180, 270, 0.
    second.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    // A failed ASSERT inside the lambda leaves the lambda alone, not the test.
    const auto tapAndWait = [&](Piece& tile) {
        Tap(Screen(tile.GetObject()));
        ASSERT_TRUE(RunUntil([&] { return !tile.inAnimate; }));
    };
    tapAndWait(first);
    EXPECT_EQ(QuarterTurns(first), 1) << "an upright tile is not locked until a tap brings it back";
    EXPECT_FALSE(first.valid);
    // Starts the turn without waiting, so the tap inside the next tapAndWait arrives while the
    // tile moves. The tile ends at 2 quarters and not at 3.
    Tap(Screen(first.GetObject()));
    tapAndWait(first);
    EXPECT_EQ(QuarterTurns(first), 2) << "the tap during the turn was ignored";
    // Two more quarters take the tile from 2 through 3 to upright, and arriving there by a tap
    // locks it.
    tapAndWait(first);
    tapAndWait(first);
    EXPECT_TRUE(first.valid);
    tapAndWait(first);
    EXPECT_EQ(QuarterTurns(first), 0) << "a locked tile stays";
    // The first tile is locked, so the third tap here finishes the board. It stops taking taps at
    // once, before the popup has closed.
    for (int i = 0; i < 3; ++i)
        tapAndWait(second);
    EXPECT_FALSE(Board().interactable) << "won";
    ASSERT_TRUE(RunUntil([this] { return !Player().GetCurrentPopup(); }));
}

TEST_F(RotatingTiles, ClosingInTheMiddleOfATurnLeavesNothingAlive) {
    LoadGame(Game(2, 2), ASSETS);
    // One complete opening and closing comes before the counts are taken, so that what a first
    // opening creates and keeps is in the baseline as well.
    OpenPopup();
    Player().HidePopup();
    ASSERT_TRUE(Settle());
    Frames(2);
    const int objects = Engine::Object::LiveCount();
    int tweens = 0;
    Tween::GetTweens(tweens);
    OpenPopup();
    ASSERT_TRUE(WaitForTaps());
    Piece& tile = *Tiles()[3];
    Tap(Screen(tile.GetObject()));
    // Few enough frames that the turn is still running; the assertion after it makes sure that the
    // popup really closes in mid-turn.
    Frames(4);
    ASSERT_TRUE(tile.inAnimate);
    Player().HidePopup();
    ASSERT_TRUE(Settle());
    Frames(2);
    EXPECT_EQ(Engine::Object::LiveCount(), objects);
    int after = 0;
    Tween::GetTweens(after);
    EXPECT_EQ(after, tweens);
}

TEST_F(RotatingTiles, TheBoardIsCutIntoWholeUnitsAndFixedTilesAreCountedFromTheBottomLeft) {
    LoadGame(Game(3, 2, R"(, "empty_cells": [1, 3, 4, 7, -2])"), ASSETS);
    Popup().data->Set("width", 1000);
    Popup().data->Set("height", 600);
    // The expected messages are announced before the popup opens, since opening is what logs them.
    // A 3 x 2 board has cells 1 to 6.
    log.Expect("tile 7 lies outside");
    log.Expect("tile -2 lies outside");
    OpenPopup();
    const auto tiles = Tiles();
    ASSERT_EQ(tiles.size(), 6U);
    EXPECT_EQ(Board().board->SizeDelta(), glm::vec2(1000.0f, 600.0f));
    const auto size = Engine::UI::RectTransform::Of(tiles[0]->GetObject()).SizeDelta();
    // 1000 / 3 is cut to 333 while 600 / 2 is 300 exactly. Three columns cover 999 units from the
    // left edge at -500, so the right edge lies at 499.
    EXPECT_EQ(size, glm::vec2(333.0f, 300.0f));
    EXPECT_FLOAT_EQ(tiles[0]->GetTransform().LocalPosition().x - (size.x / 2.0f), -500.0f) << "from the left edge";
    EXPECT_FLOAT_EQ(tiles[2]->GetTransform().LocalPosition().x + (size.x / 2.0f), 499.0f)
        << "a unit short on the right";
    // Cells 1, 3 and 4 become indexes 0, 2 and 3.
    const std::vector<bool> fixed{true, false, true, true, false, false};
    for (std::size_t i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(tiles[i]->isStatic, fixed[i]) << "tile " << i + 1;
    Player().HidePopup();
    ASSERT_TRUE(Settle());

    // Too wide: the largest board.
    Popup().data->Set("width", 1200);
    // Clears the list, so the cells outside the board are not reported again at this opening.
    Popup().data->Set("empty_cells", DataTree::Value());
    OpenPopup();
    // The height in the data is still 600, yet the board is 768 high: one side that is too large
    // replaces both sides, not just itself.
    EXPECT_EQ(Board().board->SizeDelta(), glm::vec2(1024.0f, 768.0f));
    Player().HidePopup();
    ASSERT_TRUE(Settle());

    // A missing count reads as 0 while rows stays 2. Such a grid is reported and the board does
    // not stay open.
    Popup().data->Remove("columns");
    log.Expect("rotating tiles: a grid of 0 x 2");
    OpenPopup();
    EXPECT_FALSE(Board().GetObject().ActiveSelf());
}

// A board whose picture is missing shows no tiles, white or otherwise, and still turns them and can be won.
TEST_F(RotatingTiles, WithoutItsPictureTheBoardShowsNothingAndStillPlays) {
    LoadGame(Game(2, 1), ASSETS);
    Popup().data->Set("image", "nowhere");
    OpenPopup();
    ASSERT_TRUE(WaitForTaps());
    const auto tiles = Tiles();
    ASSERT_EQ(tiles.size(), 2U);
    const Engine::Image shot = Shot("rotating-tiles-no-picture");
    for (const Piece* tile : tiles) {
        // White has 255 in its three channels, so a smallest channel under 200 rules out an
        // untextured white tile at this point.
        const glm::vec2 centre = Screen(tile->GetObject());
        const Engine::Color32 seen = shot.Pixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
        EXPECT_LT(std::min({seen.r, seen.g, seen.b}), 200) << "no white square";
    }
    for (Piece* tile : tiles) {
        if (QuarterTurns(*tile) != 0) TurnUpright(*tile);
    }
    ASSERT_TRUE(RunUntil([this] { return !Player().GetCurrentPopup(); }));
}

class RotatingTilesPicture : public RotatingTiles, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    // The suite's parameter is the screen size, which the fixture needs at construction, before
    // SetUp runs.
    RotatingTilesPicture() : RotatingTiles(GetParam()) {}
};

TEST_P(RotatingTilesPicture, ShowsEachTileItsQuarterTurnedAsItStands) {
    LoadGame(Game(2, 2), ASSETS);
    OpenPopup();
    ASSERT_TRUE(WaitForTaps());
    const auto tiles = Tiles();
    // The bottom left tile upright; the others as the scramble left them.
    TurnUpright(*tiles[0]);
    // TurnUpright gives up after eight taps, so the lock is confirmed before the screen is
    // captured.
    ASSERT_TRUE(RunUntil([&] { return tiles[0]->valid; }));
    const Engine::Image shot = Shot(fmt::format("rotating-tiles-{}x{}", GetParam().x, GetParam().y));
    // In the order of Tiles, from the bottom left: red, green, blue, yellow. An SVG's y axis
    // points down, so the second row of the drawing is the bottom row of the board.
    const struct {
        int r, g, b;
    } colours[4] = {{224, 32, 32}, {32, 192, 32}, {32, 64, 192}, {224, 192, 32}};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const auto corners = Engine::UI::RectTransform::Of(tiles[i]->GetObject()).WorldCorners();
        // The centre shows the tile's colour; its mark lies in the corner the turn carried the top left to.
        const Engine::Color32 centre = shot.Pixel(static_cast<int>(Screen(tiles[i]->GetObject()).x),
                                                  static_cast<int>(Screen(tiles[i]->GetObject()).y));
        EXPECT_NEAR(centre.r, colours[i].r, 24) << "tile " << i + 1;
        EXPECT_NEAR(centre.g, colours[i].g, 24) << "tile " << i + 1;
        EXPECT_NEAR(centre.b, colours[i].b, 24) << "tile " << i + 1;
        // Corner 1 is the tile's own top left and corner 3 the one opposite, and both turn with
        // the tile. The mark fills 10 of 32 units across and 8 of 24 down, about a third each way,
        // so a point 8% along the diagonal lies inside it.
        const glm::vec3 mark = corners[1] + ((corners[3] - corners[1]) * 0.08f);
        const Engine::Color32 seen = shot.Pixel(static_cast<int>(Screen(mark).x), static_cast<int>(Screen(mark).y));
        EXPECT_GT(std::min({seen.r, seen.g, seen.b}), 200) << "tile " << i + 1 << " shows its mark where it turned";
    }
}

// A 4:3 screen and a 20:9 one.
INSTANTIATE_TEST_SUITE_P(Screens, RotatingTilesPicture, ::testing::Values(glm::ivec2{160, 120}, glm::ivec2{200, 90}));

} // namespace
