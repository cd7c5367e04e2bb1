/*
 * Plays the jigsaw popup through simulated pointer input and checks snapping, the panel, the win,
 * clean-up and refused data. A test builds a book from Assets and GAME, opens the popup, and then
 * reads the board's own fields through Board() and Pieces(). DragTo turns board units into screen
 * pixels, so most drops take the same path as a player's; the tests of exact limits set a piece's
 * fields and call its handlers directly. The board belongs to the player and outlives a showing,
 * so several tests open the popup twice. Rest() has to follow a drop before a resting position is
 * read, since pieces move over time.
 */
#include "player/popups/jigsaw/Jigsaw.h"

#include "engine/core/Object.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "foundation/tween/Tween.h"
#include "player/PopupCanvas.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/popups/GameFixture.h"
#include "player/popups/jigsaw/JigsawPopup.h"
#include "player/popups/jigsaw/Piece.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using BookPlayer::Popups::Jigsaw::Jigsaw;
using BookPlayer::Popups::Jigsaw::Piece;

// Four bands of colour from left to right, so that a piece shows which part of the picture it holds.
constexpr const char* BANDS = R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="192">
    <rect width="64" height="192" fill="#e02020"/><rect x="64" width="64" height="192" fill="#20c020"/>
    <rect x="128" width="64" height="192" fill="#2040e0"/><rect x="192" width="64" height="192" fill="#e0c020"/></svg>)";

// The grid decides the number of pieces: 3 by 2 deals 6, 4 by 3 deals 12. Braces are doubled
// because the text is a format string; `extra` goes in after the "jigsaws" member, so it must
// bring its own leading comma.
std::string Assets(int columns, int rows, const char* extra = "") {
    return fmt::format(R"("pictures": {{"bands": {{"svg": "bands.svg", "width": 256, "height": 192, "format": "png"}}}},
        "sounds": {{"pick": {{"tone": 500, "seconds": 0.05}}, "fit": {{"tone": 800, "seconds": 0.1}},
                   "miss": {{"tone": 300, "seconds": 0.1}}}},
        "jigsaws": {{"bands": {{"columns": {}, "rows": {}, "seed": 5, "resolution": 0.25, "atlas_size": 256}}}} {})",
                       columns, rows, extra);
}

// The members are left without an enclosing brace or a trailing comma, so a test can append more
// of them, as the one for "place_around" does. "jigsaw_type" and "image" both say "bands" but
// refer to different entries of Assets: the jigsaw and the picture.
constexpr const char* GAME = R"("popup": "jigsaw", "jigsaw_type": "bands", "image": "bands", "pick_audio": "pick",
    "match_audio": "fit", "rotation_audio": "miss")";

// Shared steps for the jigsaw tests. Its helpers look the board and pieces up anew at each call,
// so they hold no pointer from one showing to the next.
class JigsawGame : public Testing::GameFixture {
protected:
    using GameFixture::GameFixture;

    // LoadGame builds the book from a description that refers to bands.svg, so the picture must be
    // in the folder first.
    void SetUp() override { folder.Write("bands.svg", BANDS); }

    Jigsaw& Board() { return *Player().popupCanvas->jigsaw; }
    // Gives a snapshot of plain pointers in the board's order. They do not own the pieces, so a
    // list taken in one showing must not be used after the popup closes.
    std::vector<Piece*> Pieces() {
        std::vector<Piece*> pieces;
        for (const auto& piece : Board().pieces)
            pieces.push_back(piece.Get());
        return pieces;
    }
    // Where a point of the board shows.
    glm::vec2 OnBoard(glm::vec2 local) { return Screen(Board().board->GetTransform().TransformPoint({local, 0.0f})); }
    // Lets the panel's slide and the pieces' moves end.
    void Rest() { Seconds(0.6); }
    // Presses on the piece, drags it up out of the panel (when on it) and on to the point of the board, and lets go.
    void DragTo(Piece& piece, glm::vec2 local) {
        // Both ends are fixed in screen pixels before the press. The target is a point of the
        // board, so it does not depend on where the piece is picked up.
        const glm::vec2 from = Screen(piece.GetObject());
        const glm::vec2 to = OnBoard(local);
        Press(from);
        // Four moves of 6 pixels lift the pointer 24 pixels straight up. A sideways start would
        // scroll the panel instead of picking the piece, so the way to the target begins after
        // this lift.
        if (piece.OnPanel()) {
            for (int i = 1; i <= 4; ++i)
                MoveTo(from + glm::vec2(0.0f, static_cast<float>(i) * 6.0f));
        }
        // Read again after the lift, because the piece may now show somewhere other than where it
        // was pressed. The ten moves then run from this point to the target, the last one landing
        // exactly on it (10 / 10 = 1), so the release adds no further movement.
        const glm::vec2 start = Screen(piece.GetObject());
        for (int i = 1; i <= 10; ++i)
            MoveTo(glm::mix(from + (start - from), to, static_cast<float>(i) / 10.0f));
        Release(to);
    }
    // Drops the unplaced pieces one by one onto their places, then waits for the win to close the
    // popup. A failed ASSERT in here leaves this helper, not the test that called it.
    void PlayToTheWin() {
        // The bound of 40 rounds ends the loop even if a piece never settles; the largest board
        // played here has 12 pieces.
        for (int guard = 0; guard < 40 && Player().GetCurrentPopup(); ++guard) {
            Piece* next = nullptr;
            for (Piece* piece : Pieces()) {
                // There is no break, so the last unplaced piece in the list is taken.
                if (piece && !piece->placed) next = piece;
            }
            if (!next) break;
            DragTo(*next, {static_cast<float>(next->x), static_cast<float>(next->y)});
            // `placed` is already set when the release has been handled, before the piece has
            // finished moving; Rest() then lets that move end so that the next drag starts from a
            // still board.
            ASSERT_TRUE(next->placed) << "dropped on its place";
            Rest();
        }
        // Waits up to five seconds, since the popup closes some time after the last piece is
        // placed.
        ASSERT_TRUE(RunUntil([this] { return !Player().GetCurrentPopup(); }, 5.0));
        ASSERT_TRUE(Settle());
    }
};

// Two rounds on one loaded book show that the first win leaves nothing behind that blocks or
// doubles the second. The counters are never reset, so they must read 1 after the first round and
// 2 after the second.
TEST_F(JigsawGame, PiecesDraggedOutOfThePanelOntoTheirPlacesWinOnceAndTheGamePlaysAgain) {
    LoadGame(GAME, Assets(3, 2));
    EXPECT_EQ(*Popup().data->Find("jigsaw_atlas_count")->If<std::int32_t>(), 3) << "filled in by the builder";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        OpenPopup();
        ASSERT_EQ(Pieces().size(), 6U);
        for (const Piece* piece : Pieces())
            EXPECT_TRUE(piece->OnPanel());
        Rest();
        // Measured after Rest(), when the panel has finished sliding in. Six pieces do not fill
        // the full width, so the rectangle must be narrower than the constant.
        const auto panel = Engine::UI::RectTransform::Of(Board().panelScrollRect->GetObject()).GetRect();
        EXPECT_LT(panel.width, Jigsaw::PANEL_WIDTH) << "a panel with few pieces narrows to them";
        PlayToTheWin();
        EXPECT_FALSE(Board().onComplete) << "the win is reported once";
        EXPECT_TRUE(ButtonPassed());
        EXPECT_EQ(Wins(), round + 1) << "the page's popup action completed once for the win";
        EXPECT_EQ(Closes(), round + 1) << "and fired its Close once";
        EXPECT_FALSE(Board().GetObject().ActiveSelf());
    }
}

// Checks the layout without a panel, where 12 pieces are shared among four sides, three to each.
// The bottom and right sides are measured; the win afterwards shows that pieces lying outside the
// panel can be dragged home too.
TEST_F(JigsawGame, PiecesLaidAroundTheBoardAreSpreadOverItsSidesAndPlayedToTheWin) {
    LoadGame(std::string(GAME) + R"(, "place_around": true)", Assets(4, 3));
    OpenPopup();
    ASSERT_EQ(Pieces().size(), 12U);
    EXPECT_FALSE(Board().panelScrollRect->GetObject().ActiveSelf());
    // Three to a side, each side's line centred: 183.33 units square, 298.67 apart, 384 + 91.67 from the centre.
    std::vector<glm::vec2> bottom;
    // The sides are told apart by their fixed coordinate: the bottom line lies at y = -(384 +
    // 91.67) = -475.67, and the right one at x = 512 + 91.67 = 603.67.
    std::vector<glm::vec2> right;
    for (const Piece* piece : Pieces()) {
        EXPECT_FALSE(piece->OnPanel());
        EXPECT_NEAR(piece->Rect().SizeDelta().x, 183.333f, 0.01f);
        const glm::vec2 at = piece->Rect().AnchoredPosition();
        if (std::abs(at.y + 475.667f) < 0.01f) bottom.push_back(at);
        if (std::abs(at.x - 603.667f) < 0.01f) right.push_back(at);
    }
    ASSERT_EQ(bottom.size(), 3U);
    ASSERT_EQ(right.size(), 3U);
    // The order of the pieces in the list says nothing about their order along a side, so each
    // side is sorted before its members are compared.
    std::ranges::sort(bottom, {}, &glm::vec2::x);
    EXPECT_NEAR(bottom[0].x, -298.667f, 0.01f);
    EXPECT_NEAR(bottom[1].x, 0.0f, 0.01f);
    EXPECT_NEAR(bottom[2].x, 298.667f, 0.01f);
    std::ranges::sort(right, {}, &glm::vec2::y);
    EXPECT_NEAR(right[1].y, 0.0f, 0.01f);
    PlayToTheWin();
}

// Covers the three ends of a drop: snapping home, staying on the board within its bounds, and
// returning to the panel. Real drags come first; the exact limits follow with positions set by
// hand, since a drag moves in pixels that are too coarse for tenths of a unit.
TEST_F(JigsawGame, APieceSnapsWithinNinetyTwoUnitsAndOtherwiseGoesBackOrIntoThePanel) {
    LoadGame(GAME, Assets(3, 2));
    OpenPopup();
    Rest();
    // Near its place: it snaps there.
    Piece& first = *Pieces()[0];
    // 60 units off on both axes is a distance of about 84.9, inside the limit of 92, so the piece
    // must snap although it was not dropped exactly.
    DragTo(first, {static_cast<float>(first.x) + 60.0f, static_cast<float>(first.y) - 60.0f});
    EXPECT_TRUE(first.placed);
    Rest();
    EXPECT_EQ(first.Rect().AnchoredPosition(), glm::vec2(static_cast<float>(first.x), static_cast<float>(first.y)));
    // Far from it and out over the window's edge: it is brought back inside.
    Piece& second = *Pieces()[1];
    // The side is chosen opposite to the piece's own place, so the drop is at least 700 units away
    // and cannot snap by chance.
    DragTo(second, {static_cast<float>(second.x) > 0 ? -700.0f : 700.0f, 200.0f});
    EXPECT_FALSE(second.placed);
    Rest();
    EXPECT_LE(std::abs(second.Rect().AnchoredPosition().x), 630.0f);
    // Below the board: back into the panel.
    const std::size_t onPanel = Board().panelContent->GetObject().Children().size();
    Piece& third = *Pieces()[2];
    // In a grid of 3 by 2 on a board 1024 by 768, the nearest places lie 192 units above and below
    // the centre. The piece therefore stays loose there and can be picked up again.
    DragTo(third, {0.0f, 0.0f});
    Rest();
    Press(Screen(third.GetObject()));
    // Two moves, because the first one past the threshold begins the drag and the next is its
    // first step. The release at y = -450 is below the line at which a piece goes back to the
    // panel.
    MoveTo(OnBoard({0.0f, -300.0f}));
    MoveTo(OnBoard({0.0f, -450.0f}));
    Release(OnBoard({0.0f, -450.0f}));
    Rest();
    EXPECT_TRUE(third.OnPanel());
    EXPECT_EQ(Board().panelContent->GetObject().Children().size(), onPanel);
    EXPECT_EQ(third.GetTransform().LocalScale(), glm::vec3(1.0f));

    // The line itself, to the hundredth of a unit.
    Piece& test = *Pieces()[1];
    // The limit itself does not snap: 91.9 units is near enough, 92.0 is not. The offset is along
    // x alone, so it equals the distance.
    for (const auto& [offset, snaps] : std::vector<std::pair<float, bool>>{{91.9f, true}, {92.0f, false}}) {
        test.placed = false;
        // Puts the piece in the state of a running drag without any pointer input, so that
        // OnEndDrag can be called on its own. The drop is judged from the local position set next,
        // not from the default event.
        test.dragging = true;
        test.GetTransform().SetLocalPosition({static_cast<float>(test.x) + offset, static_cast<float>(test.y), 0.0f});
        Engine::PointerEventData data;
        test.OnEndDrag(data);
        EXPECT_EQ(test.placed, snaps) << offset;
        Rest();
    }
    // Just above the panel's line a miss stays on the board, brought inside its bounds; just below it, the piece
    // goes back into the panel.
    for (const auto& [y, back] : std::vector<std::pair<float, bool>>{{-390.0f, false}, {-391.0f, true}}) {
        test.dragging = true;
        test.GetTransform().SetLocalPosition({static_cast<float>(test.x) + 200.0f, y, 0.0f});
        Engine::PointerEventData data;
        test.OnEndDrag(data);
        EXPECT_FALSE(test.placed) << y;
        EXPECT_EQ(test.OnPanel(), back) << y;
        Rest();
        if (!back) EXPECT_EQ(test.Rect().AnchoredPosition().y, -380.0f);
    }
}

// Marks both pieces as placed before the first check, which is the state when two of them settle
// in the same moment. The second call must not report the win again.
TEST_F(JigsawGame, TwoPiecesSettlingTogetherWinOnce) {
    LoadGame(GAME, Assets(2, 1));
    OpenPopup();
    int wins = 0;
    // Replaces the callback that opening the popup installed, so the win is counted here and does
    // not close the popup.
    Board().onComplete = [&wins] { ++wins; };
    for (Piece* piece : Pieces())
        piece->placed = true;
    Board().CheckCompletion();
    Board().CheckCompletion();
    EXPECT_EQ(wins, 1);
}

// Compares live objects and tweens with a baseline taken after a first full showing, since the
// player keeps some of what that showing makes. Counting before it would report those kept objects
// as left over.
TEST_F(JigsawGame, ClosingInTheMiddleOfADragLeavesNothingAlive) {
    LoadGame(GAME, Assets(3, 2));
    OpenPopup();
    Player().HidePopup();
    ASSERT_TRUE(Settle());
    Frames(2);
    const int objects = Engine::Object::LiveCount();
    int tweens = 0;
    // GetTweens writes the number of tweens into its argument, which is the part used here.
    Tween::GetTweens(tweens);
    OpenPopup();
    Rest();
    Piece& piece = *Pieces()[0];
    const glm::vec2 from = Screen(piece.GetObject());
    Press(from);
    for (int i = 1; i <= 6; ++i)
        MoveTo(from + glm::vec2(0.0f, static_cast<float>(i) * 6.0f));
    ASSERT_FALSE(piece.OnPanel()) << "picked and growing";
    // The popup goes away while the pointer is still down, and the release arrives afterwards.
    // That late release must neither fail nor bring anything back to life.
    Player().HidePopup();
    Release(from);
    ASSERT_TRUE(Settle());
    Frames(2);
    EXPECT_EQ(Engine::Object::LiveCount(), objects);
    int after = 0;
    Tween::GetTweens(after);
    EXPECT_EQ(after, tweens);
}

// The board lives with the player, so what a book gave it must go when the game closes, or it outlives the book.
TEST_F(JigsawGame, AClosedGameLetsGoOfTheBooksPictureAndSounds) {
    LoadGame(GAME, Assets(2, 1));
    OpenPopup();
    Rest();
    ASSERT_TRUE(Board().image->GetTexture());
    ASSERT_TRUE(Board().pickAudio);
    Player().HidePopup();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Board().image->GetTexture());
    EXPECT_FALSE(Board().pickAudio);
    EXPECT_FALSE(Board().matchAudio);
    EXPECT_FALSE(Board().rotationAudio);
    OpenPopup();
    Rest();
    EXPECT_TRUE(Board().image->GetTexture()) << "shown again when the game opens again";
    EXPECT_TRUE(Board().pickAudio);
}

// A larger screen, where the slot's thresholds of a few units are more than a pixel.
class JigsawPanel : public JigsawGame {
protected:
    JigsawPanel() : JigsawGame({640, 480}) {}
    // Turns an offset in the panel content's units into an offset in screen pixels. TransformPoint
    // gives a position, so the content's origin is subtracted to leave the difference alone.
    glm::vec2 InContent(glm::vec2 units) {
        const auto& content = Board().panelContent->GetTransform();
        return Screen(content.TransformPoint({units, 0.0f})) - Screen(content.TransformPoint({0.0f, 0.0f, 0.0f}));
    }
};

// The same press on a piece can mean two things, and the start of the drag settles which. Once it
// counts as a scroll, moving upward later no longer picks the piece.
TEST_F(JigsawPanel, ASidewaysDragScrollsThePanelAndAnUpwardOnePicksThePiece) {
    LoadGame(GAME, Assets(4, 3));
    OpenPopup();
    Rest();
    // The second slot of the panel: in view, with panel on both sides.
    Piece& piece = *Board().panelContent->GetObject().Children().at(1)->GetBehaviour<Piece>();
    const glm::vec2 from = Screen(piece.GetObject());
    const float before = Board().panelContent->AnchoredPosition().x;
    Press(from);
    // The pointer goes 30 units sideways for 10 up, and again by the same amount, so the gesture
    // becomes a scroll. The third move goes 20 units straight up and must not change that.
    MoveTo(from + InContent({-30.0f, 10.0f}));
    MoveTo(from + InContent({-60.0f, 20.0f}));
    MoveTo(from + InContent({-60.0f, 40.0f}));
    EXPECT_TRUE(piece.OnPanel()) << "a scroll, not a pick, for the rest of the gesture";
    EXPECT_FALSE(piece.dragPick);
    Release(from + InContent({-60.0f, 40.0f}));
    EXPECT_LT(Board().panelContent->AnchoredPosition().x, before) << "the panel scrolled";
    Rest();
    // The panel glided on after the release: the piece now in the middle of it.
    const float middle = Screen(Board().panelScrollRect->GetObject()).x;
    const std::vector<Piece*> all = Pieces();
    Piece& other = **std::ranges::min_element(
        all, {}, [&](const Piece* candidate) { return std::abs(Screen(candidate->GetObject()).x - middle); });
    const glm::vec2 again = Screen(other.GetObject());
    Press(again);
    // The drag begins on the first move past the engine's threshold; the next move is its first step.
    MoveTo(again + InContent({38.0f, 10.5f}));
    EXPECT_TRUE(other.dragging);
    MoveTo(again + InContent({40.0f, 11.0f}));
    EXPECT_FALSE(other.OnPanel()) << "picked";
    Release(again + InContent({40.0f, 11.0f}));
}

// Loads one book with a popup for each case and opens them in turn. A refused game must log its
// warning, leave the board hidden and still close normally; the last case is valid and must play.
TEST_F(JigsawGame, BadDataShowsNoBoardAndAMissingDuplicateIndexMeansTheFirstShape) {
    const auto piece = [](const char* fields) {
        // The extra fields come last and may repeat a key that is already written, such as "x" or
        // "vertices"; the cases rely on the later value being the one read.
        return fmt::format(R"({{"duplicate_index": -1, "atlas": 0, "x": 0, "y": 0, "w": 100, "h": 100,
            "vertices": [[-0.5, -0.5, 0], [-0.5, 0.5, 0], [0.5, 0.5, 0], [0.5, -0.5, 0]],
            "uv0": [[0, 0], [0, 1], [1, 1], [1, 0]], "uv1": [[0, 0], [0, 1], [1, 1], [1, 0]] {}}})",
                           fields);
    };
    struct Case {
        std::string data; // the data file's value; empty: none
        const char* warning;
    };
    // All scenes state an atlas count of 1, so the third case fails because its data asks for 2.
    // In the last case the second piece gives its own "w" of 300, yet must end up with the first
    // one's 120.
    const std::vector<Case> cases{
        {"", "its data file is missing"},
        {"[1, 2]", "holds no table"},
        {R"({"atlas_count": 2, "pieces": [)" + piece("") + "]}", "asks for 2 atlases"},
        {R"({"atlas_count": 1, "pieces": [)" + piece(R"(, "atlas": 1)") + "]}", "draws with atlas 1 of 1"},
        {R"({"atlas_count": 1, "pieces": [)" + piece(R"(, "duplicate_index": 3)") + "]}", "from entry 3 of 1"},
        {R"({"atlas_count": 1, "pieces": [)" + piece(R"(, "vertices": [[0, 0, 0], [1, 1, 0]])") + "]}", "2 vertices"},
        {R"({"atlas_count": 1, "pieces": [)" + piece(R"(, "uv0": [[0, 0]])") + "]}", "fewer texture coordinates"},
        {R"({"atlas_count": 1, "pieces": [)" + piece(R"(, "w": 0)") + "]}", "has no size"},
        {R"({"atlas_count": 1, "pieces": [)" + piece(R"(, "x": "left")") + "]}", "\"x\" that is not a whole number"},
        // Playable: a piece without "duplicate_index" takes the first piece's shape.
        {R"({"atlas_count": 1, "pieces": [)" + piece(R"(, "w": 120)") + ", " +
             R"({"atlas": 0, "x": 50, "y": 0, "w": 300, "uv0": [[0, 0], [0, 1], [1, 1], [1, 0]]}]})",
         ""},
    };
    std::string data;
    std::string scenes;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A case without data writes no entry at all, which is what makes its file missing. The
        // comma depends on whether anything has been written yet, not on `i`, because the first
        // case adds nothing.
        if (!cases[i].data.empty())
            data += fmt::format(R"({}"jigsaw/bad{}/data": {{"value": {}}})", data.empty() ? "" : ",", i, cases[i].data);
        // The comma can lead each time because the page's scene comes first in the list. Ids run
        // from 10 for the scenes and from 100 for their camera nodes, clear of the page's 1 and 9.
        scenes += fmt::format(R"(, {{"id": {}, "type": "popup", "popup": "jigsaw", "jigsaw_type": "bad{}",
            "jigsaw_atlas_count": 1, "image": "bands", "actions": [],
            "nodes": [{{"id": {}, "position": [0, 0, -10], "components": {{"camera": {{}}}}}}]}})",
                              10 + i, i, 100 + i);
    }
    const std::string description = fmt::format(R"({{"pictures": {{"bands": {{"svg": "bands.svg", "width": 64,
        "height": 48, "format": "png"}}, "atlas": {{"color": "#ffffff", "width": 4, "height": 4, "format": "png"}}}},
        "data": {{{}}}, "files": {{}},
        "project": {{"uuid": "jigsaws", "scenes": [{{"id": 1, "type": "scene2d", "actions": [],
          "nodes": [{{"id": 9, "position": [0, 0, -10], "components": {{"camera": {{}}}}}}]}} {}]}}}})",
                                                data, scenes);
    ASSERT_TRUE(Load(Book(description)).completed);
    ASSERT_TRUE(Settle());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].warning);
        const bool plays = std::string_view(cases[i].warning).empty();
        // The expectation must be registered before the popup is shown, as the warning is logged
        // during the showing.
        if (!plays) log.Expect(cases[i].warning);
        // Scene 0 is the page, so case i is found at i + 1.
        Player().ShowPopup(Player().project->scenes.at(i + 1).Get());
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Board().GetObject().ActiveSelf(), plays);
        if (plays) {
            ASSERT_EQ(Pieces().size(), 2U);
            EXPECT_EQ(Pieces()[1]->width, 120) << "the first piece's shape";
            EXPECT_EQ(Pieces()[1]->vertices.size(), 4U);
            EXPECT_EQ(Pieces()[1]->x, 50) << "its own place";
        }
        Player().HidePopup();
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(Player().GetCurrentPopup());
    }
}

// Runs the picture test at the screen size given as its parameter.
class JigsawPicture : public JigsawGame, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    JigsawPicture() : JigsawGame(GetParam()) {}
};

// With four columns and one row each piece holds exactly one band, so its colour tells which piece
// is seen at a pixel.
TEST_P(JigsawPicture, ShowsPlacedPiecesAsThePictureAndTheRestInThePanel) {
    LoadGame(GAME, Assets(4, 1));
    OpenPopup();
    Rest();
    // The leftmost piece (the red band) goes to its place; the others wait in the panel.
    const std::vector<Piece*> pieces = Pieces();
    Piece* red = *std::ranges::min_element(pieces, {}, [](const Piece* piece) { return piece->x; });
    DragTo(*red, {static_cast<float>(red->x), static_cast<float>(red->y)});
    Rest();
    const Engine::Image shot = Shot(fmt::format("jigsaw-{}x{}", GetParam().x, GetParam().y));
    const glm::vec2 placed = OnBoard({static_cast<float>(red->x), 0.0f});
    // The band is drawn with red 224 and green 32; the bounds of 170 and 80 leave room for scaling
    // and blending at the edges.
    const Engine::Color32 band = shot.Pixel(static_cast<int>(placed.x), static_cast<int>(placed.y));
    EXPECT_GT(band.r, 170);
    EXPECT_LT(band.g, 80) << "the red band, in full";
    // The board is 1024 units wide, so the last of its four bands runs from 256 to 512 and has its
    // centre at 384.
    const glm::vec2 empty = OnBoard({384.0f, 0.0f});
    const Engine::Color32 faint = shot.Pixel(static_cast<int>(empty.x), static_cast<int>(empty.y));
    EXPECT_LT(faint.b, 140) << "the yellow band shows only faintly where its piece is missing";
    for (const Piece* piece : pieces) {
        if (piece == red) continue;
        const glm::vec2 at = Screen(piece->GetObject());
        const Engine::Color32 seen = shot.Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        // The strongest channel of the four band colours is 224, or 192 for green, so one bound of
        // 150 fits whichever band the piece holds.
        EXPECT_GT(std::max({seen.r, seen.g, seen.b}), 150) << "a piece in the panel";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, JigsawPicture, ::testing::Values(glm::ivec2{160, 120}, glm::ivec2{200, 90}));

} // namespace
