/*
 * Plays maze popups through the game fixture and checks what the hero, enemies, trail, copies and
 * hooks do. A layout drawn as text supplies both the floor picture and the cell numbers of the
 * popup's data; LoadMaze writes these out and loads the game, and OpenPopup then starts a round.
 * The tests press, move and release at pixels worked out from the board, and run frames until a
 * position is reached. LoadMaze has to come before OpenPopup. Rows count from the bottom in cell
 * numbers and positions, but from the top in the drawn text.
 */
#include "player/popups/maze/Maze.h"

#include "engine/core/Object.h"
#include "foundation/tween/Tween.h"
#include "player/PopupCanvas.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/ParticlesComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/popups/GameFixture.h"
#include "player/popups/maze/MazeComponent.h"

#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using BookPlayer::Components::MazeComponent;
using BookPlayer::Popups::Maze::Maze;
using Direction = MazeComponent::Direction;

// A maze drawn as text rows, the top row first: '#' a wall, any other mark an open cell of the way.
struct Layout {
    // At least one row is needed, since Columns() measures the front one, and all rows need that
    // same width, since Cells() and Svg() index each row by it.
    std::vector<std::string> rows;

    [[nodiscard]] int Columns() const { return static_cast<int>(rows.front().size()); }
    [[nodiscard]] int Rows() const { return static_cast<int>(rows.size()); }
    // The cell numbers of every mark in `marks`, row by row from the bottom row.
    [[nodiscard]] std::string Cells(std::string_view marks) const {
        // A cell's number is row * columns + column. In WINDING 'H' on row 0 gives [0], and 'O' on
        // row 5 of 8 columns gives [40]. Without a match the result is an empty array, which keeps
        // the JSON valid.
        std::string list;
        for (int row = 0; row < Rows(); ++row) {
            for (int column = 0; column < Columns(); ++column) {
                const char mark = rows[static_cast<std::size_t>(Rows() - 1 - row)][static_cast<std::size_t>(column)];
                if (marks.find(mark) == std::string_view::npos) continue;
                list += (list.empty() ? "" : ", ") + std::to_string((row * Columns()) + column);
            }
        }
        return "[" + list + "]";
    }
    // A new mark has to be added here too: Svg() paints anything but '#' as floor, so a mark left
    // out would look open and yet be missing from the way.
    [[nodiscard]] std::string Way() const { return Cells(".HOETtSsRx"); }
    // The picture of the maze: dark walls on a pale floor.
    [[nodiscard]] std::string Svg() const {
        std::string svg = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}">)"
                                      R"(<rect width="{}" height="{}" fill="#e8e0c0"/>)",
                                      Columns() * 8, Rows() * 8, Columns() * 8, Rows() * 8);
        // SVG counts y from the top, so the text rows are taken in their own order here, unlike in
        // Cells().
        for (int y = 0; y < Rows(); ++y) {
            for (int x = 0; x < Columns(); ++x) {
                if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#')
                    svg += fmt::format(R"(<rect x="{}" y="{}" width="8" height="8" fill="#403020"/>)", x * 8, y * 8);
            }
        }
        return svg + "</svg>";
    }
};

// An entity node: id, name, picture, maze type and any more component fields.
std::string EntityNode(int id, const char* type, const char* picture, float size, const char* extra = "") {
    // The extra text is pasted straight after the type, so it has to begin with a comma. The type
    // doubles as the node's name.
    return fmt::format(R"({{"id": {}, "name": "{}", "picture": "{}", "width": {}, "height": {},
        "components": {{"maze_component": {{"type": "{}" {}}}}}}})",
                       id, type, picture, size, size, type, extra);
}

// The pixel checks further down depend on these colours: red is 224 in the hero, 128 in the enemy
// and 32 in the thing, against 232 in the floor that Layout::Svg() paints.
constexpr const char* PICTURES = R"("pictures": {
        "floor": {"svg": "maze.svg", "width": 128, "height": 96, "format": "png"},
        "hero": {"color": "#e02020", "width": 4, "height": 4, "format": "png"},
        "enemy": {"color": "#8020c0", "width": 4, "height": 4, "format": "png"},
        "thing": {"color": "#2060e0", "width": 4, "height": 4, "format": "png"}})";

// Builds the popup's JSON from a layout and gives the tests short ways to the board, its entities
// and the pixels over its cells. The inherited constructors let MazePicture pass a screen size.
class MazeGame : public Testing::GameFixture {
protected:
    using GameFixture::GameFixture;

    // Loads a maze popup of the layout: the hero starts on 'H' and leaves on 'O'; `nodes` and `map` add entities
    // and their cells, `actions` the scene's actions, `extra` scene fields.
    void LoadMaze(const Layout& layout, const std::string& nodes = "", const std::string& map = "",
                  const std::string& actions = "", const std::string& extra = "") {
        layout_ = layout;
        folder.Write("maze.svg", layout.Svg());
        // The hero is sized from the columns so that it fits its cell: 8 columns give a cell of
        // 4.864 and a hero of about 3.89. The other entities get a fixed size from their tests.
        const float cell = 38.912f / static_cast<float>(layout.Columns());
        // The pieces are pasted into JSON as they are: `extra` stands before "map" and has to end
        // with a comma, while `map` follows the "out" list and has to begin with one.
        const std::string popup = fmt::format(
            R"("popup": "maze", "image": "floor", "columns": {}, "rows": {}, {}
            "map": {{"way": {}, "in": {}, "out": {} {}}})",
            layout.Columns(), layout.Rows(), extra, layout.Way(), layout.Cells("H"), layout.Cells("O"), map);
        // `nodes` is joined to the hero's node, so it too begins with a comma. The hero's id 30 is
        // the one Hero() looks up, and "30" must not be given to another entity.
        LoadGame(popup, PICTURES, EntityNode(30, "hero", "hero", cell * 0.8f) + nodes, actions);
    }

    Maze& Board() { return *Player().popupCanvas->maze; }
    // Nothing is checked on the way, so the id has to belong to a loaded node with a maze
    // component.
    MazeComponent& Entity(int id) { return *Player().project->ReferencedNode(id)->mazeComponent; }
    MazeComponent& Hero() { return Entity(30); }
    glm::vec2 CellPixel(float column, float row) { return Screen(Board().MazeToWorldPosition(column, row)); }
    // Positions are sums of many small float steps, so they are compared with a tolerance far
    // below one step of a frame.
    bool At(const MazeComponent& entity, float column, float row) {
        return std::abs(entity.column - column) < 1e-4f && std::abs(entity.row - row) < 1e-4f;
    }
    // With the finger held: moves it over the cell and runs frames until the hero stands there.
    bool HoldOver(float column, float row, double seconds = 30.0) {
        MoveTo(CellPixel(column, row));
        // A closed popup ends the wait as well, because reaching the way out closes it. True
        // therefore means arrived or closed, and a test that cares which of the two has to check
        // further.
        return RunUntil([&] { return !Player().GetCurrentPopup() || At(Hero(), column, row); }, seconds);
    }

    Layout layout_;
};

// Row 0 is the way along the bottom; a column up the right; row 5 back along the top to the way out.
const Layout WINDING{{
    "O.......",
    "#######.",
    "#######.",
    "#######.",
    "#######.",
    "H.......",
}};

// The second round opens the same loaded game again without LoadMaze, so it fails if the position,
// the won flag or the callback of the first round were carried over.
TEST_F(MazeGame, TheHeroIsDraggedThroughTheMazeToTheWayOutAndTheGamePlaysAgain) {
    LoadMaze(WINDING);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        OpenPopup();
        ASSERT_TRUE(At(Hero(), 0, 0)) << "spawned on its only spawn point";
        // The speed follows the number of columns: 6 * 8 / 32 = 1.5 here, while the joystick test
        // with its 32 columns expects the full 6.
        EXPECT_FLOAT_EQ(Hero().speed, 1.5f) << "six cells a second on 32 columns";
        Press(Screen(Hero().GetObject()));
        // A scale above zero is the mark of a grab; a press too far from the hero leaves it at
        // zero, as a later test checks.
        EXPECT_GT(Hero().defaultScale.x, 0.0f) << "grabbed";
        // The finger goes corner by corner. Held straight over the way out it would lie behind the
        // walls, and the next test expects the hero not to be led round a long detour.
        ASSERT_TRUE(HoldOver(7, 0));
        ASSERT_TRUE(HoldOver(7, 5));
        ASSERT_TRUE(HoldOver(0, 5));
        EXPECT_TRUE(Board().won);
        Release(CellPixel(0, 5));
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(Player().GetCurrentPopup()) << "the win closed the popup";
        EXPECT_FALSE(Board().onComplete) << "once";
        EXPECT_TRUE(ButtonPassed());
        // The counters run on over both rounds, so round + 1 also shows that the earlier win was
        // not reported a second time.
        EXPECT_EQ(Wins(), round + 1) << "the page's popup action completed once for the win";
        EXPECT_EQ(Closes(), round + 1) << "and fired its Close once";
    }
}

TEST_F(MazeGame, ReleasedOnARouteTheHeroGoesOnButBehindAWallItStops) {
    LoadMaze(WINDING);
    OpenPopup();
    Press(Screen(Hero().GetObject()));
    MoveTo(CellPixel(5, 0));
    Release(CellPixel(5, 0));
    // Five cells at 1.5 cells a second take about 3.3 seconds, so the limit leaves ample room
    // after the finger is gone.
    ASSERT_TRUE(RunUntil([&] { return At(Hero(), 5, 0); }, 10.0)) << "the route had no detour";
    // (7, 5) lies beyond a wall from (3, 1): the route round is too long, so the hero pushes straight and stops.
    Press(Screen(Hero().GetObject()));
    MoveTo(CellPixel(3, 5));
    Frames(60);
    Release(CellPixel(3, 5));
    // With the second before the release this makes five seconds, enough for 7.5 cells. The way
    // into row 1 is only three cells off, by (7, 0), so a hero that had taken the long route would
    // have left row 0 by now.
    Frames(240);
    EXPECT_FLOAT_EQ(Hero().row, 0.0f);
    EXPECT_FALSE(Board().won);
}

TEST_F(MazeGame, PressingOverAWallAimsAtTheOpenNeighbourOnThatSideAndFarPressesDoNotGrab) {
    LoadMaze(WINDING);
    OpenPopup();
    // The right half of the wall cell (6, 3) lies next to the open (7, 3); the left half has a wall beside it and
    // nothing open above or below.
    Press(Screen(Board().MazeToWorldPosition(6.3f, 3.0f)));
    // Column 6.3 lies right of the centre of wall cell 6, which turns the aim to the open column
    // 7. The target is set even though the hero, over six cells away, is not grabbed.
    EXPECT_EQ(Hero().targetHeroColumn, 7.0f);
    EXPECT_EQ(Hero().targetHeroRow, 3.0f);
    EXPECT_EQ(Hero().defaultScale, glm::vec3(0.0f)) << "too far to be grabbed";
    EXPECT_FALSE(Hero().useJoystick) << "no joystick in this maze";
    Release(Screen(Board().MazeToWorldPosition(6.3f, 3.0f)));
    // Beyond the left edge of the maze by more than a cell, and below it: a reset of the target.
    Press(Screen(Board().MazeToWorldPosition(-2.2f, -2.2f)));
    // -1 stands for no target. The press before had set 7, so this shows a real reset and not a
    // field that was never written.
    EXPECT_EQ(Hero().targetHeroColumn, -1.0f);
    Release(Screen(Board().MazeToWorldPosition(-2.2f, -2.2f)));
}

TEST_F(MazeGame, AJoystickStrokeSteersByItsStrongerAxisOutsideTheDeadZone) {
    Layout open{std::vector<std::string>(24, std::string(32, '.'))};
    // Text row 12 of 24 is row 24 - 1 - 12 = 11 from the bottom, the row that the hero is expected
    // to keep at the end.
    open.rows[12][16] = 'H';
    open.rows[0][31] = 'O';
    LoadMaze(open, "", "", "", R"("joystick": true,)");
    OpenPopup();
    EXPECT_FLOAT_EQ(Hero().speed, 6.0f);
    const glm::vec2 from = CellPixel(4, 4);
    // The screen offset of one column. Strokes are built from it, so their length in cells stays
    // the same whatever the screen size.
    const glm::vec2 cell = CellPixel(5, 4) - from;
    // The press is far from the hero at (16, 11): in a joystick maze the stroke counts from where
    // the finger went down, not from the hero.
    Press(from);
    EXPECT_TRUE(Hero().useJoystick);
    Frames(2);
    MoveTo(from + (cell * 1.0f));
    Frames(2);
    EXPECT_EQ(Hero().joystickDeltaX, 0.0f) << "one cell stays in the dead zone";
    MoveTo(from + (cell * 2.0f));
    ASSERT_TRUE(RunUntil([&] { return Hero().joystickDeltaX != 0.0f; }, 2.0));
    EXPECT_EQ(Hero().joystickDeltaX, 2.0f);
    EXPECT_EQ(Hero().joystickDeltaY, 0.0f);
    // Three right and two up from the new anchor: the weaker axis is dropped.
    const glm::vec2 up = CellPixel(4, 5) - from;
    // The stroke of two cells has moved the anchor to two cells right of the press, so a finger at
    // five right and two up reads as 5 - 2 = 3 and 2 - 0 = 2.
    MoveTo(from + (cell * 5.0f) + (up * 2.0f));
    // Strokes are read when the hero stands on a cell centre.
    ASSERT_TRUE(RunUntil([&] { return Hero().joystickDeltaX != 2.0f; }, 2.0));
    EXPECT_EQ(Hero().joystickDeltaX, 3.0f);
    EXPECT_EQ(Hero().joystickDeltaY, 0.0f);
    const float start = Hero().column;
    // Thirty frames at 6 cells a second are about three cells, which keeps the hero well short of
    // the right edge at column 31.
    Frames(30);
    EXPECT_GT(Hero().column, start) << "steered to the right";
    EXPECT_FLOAT_EQ(Hero().row, 11.0f);
    Release(from);
}

TEST_F(MazeGame, StepsTurnRoundNearlyClearedCornersAndStopOnTheLineBeforeAWall) {
    Layout open{std::vector<std::string>(8, std::string(8, '.'))};
    open.rows[7][0] = 'H';
    LoadMaze(open);
    OpenPopup();
    MazeComponent& hero = Hero();
    // The hero's own updates stand still, and each call steps 0.1 cell.
    Board().won = true;
    hero.speed = 6.0f;
    using Closed = std::vector<std::pair<int, int>>;
    // Gives the hero a fresh 8 x 8 map, open except for the listed cells. Each case starts from a
    // full map, so closed cells do not pile up from one case to the next.
    const auto map = [&](const Closed& closed) {
        auto cells = std::make_shared<std::vector<bool>>(64, true);
        for (const auto& [column, row] : closed) {
            const int cell = column + (row * 8);
            (*cells)[static_cast<std::size_t>(cell)] = false;
        }
        hero.map = cells;
    };
    // One call of Move: the closed cells, the position before, the direction, the expected answer
    // and the expected position after.
    struct StepCase {
        Closed closed;
        float column, row;
        Direction direction;
        bool moves;
        float toColumn, toRow;
    };
    // In the second case the hero at 2.95 overlaps closed column 2 by only 0.05, so it is put on
    // column 3 and still climbs 0.1. With (4, 4) closed as well, it is put on column 3 but climbs
    // nothing. The fourth is lined up on row 5 without a step to the right.
    const std::vector<StepCase> cases{
        {{{3, 3}}, 3, 2, Direction::Up, false, 3, 2},
        {{{2, 4}}, 2.95f, 3, Direction::Up, true, 3, 3.1f},
        {{{2, 4}, {4, 4}}, 2.95f, 3, Direction::Up, false, 3, 3},
        {{{4, 4}}, 3, 4.95f, Direction::Right, false, 3, 5},
        {{}, 3, 5, Direction::Right, true, 3.1f, 5},
        {{{2, 2}}, 2, 3, Direction::Down, false, 2, 3},
        {{{1, 3}}, 2, 3, Direction::Left, false, 2, 3},
        {{}, 2, 3.5f, Direction::Down, true, 2, 3.4f},
    };
    for (const StepCase& c : cases) {
        map(c.closed);
        hero.SetPosition(c.column, c.row);
        // False does not mean that nothing changed: the third and fourth cases answer false and
        // still line the hero up, so the position is checked apart from the answer.
        EXPECT_EQ(hero.Move(c.direction), c.moves) << c.column << "," << c.row;
        EXPECT_NEAR(hero.column, c.toColumn, 1e-4f) << c.column << "," << c.row;
        EXPECT_NEAR(hero.row, c.toRow, 1e-4f) << c.column << "," << c.row;
    }
    map({});
    struct AlignCase {
        float row;
        bool onTheWay;
        float toRow;
    };
    // At speed 30 a frame's step is 30 / 60 = 0.5 cell, enough to pass a half-cell line. From 2.3
    // it would reach 2.8 and is held at 2.5; from 2.7 it would reach 3.2 and is held at 3. Starts
    // already on a line stay there.
    hero.speed = 30.0f;
    for (const AlignCase& c : {AlignCase{2.3f, false, 2.5f}, AlignCase{2.7f, false, 3.0f}, AlignCase{2.5f, false, 2.5f},
                               AlignCase{2.0f, false, 2.0f}}) {
        hero.SetPosition(1, c.row);
        EXPECT_EQ(hero.MoveAlignPosition(Direction::Up), c.onTheWay) << c.row;
        EXPECT_NEAR(hero.row, c.toRow, 1e-4f) << c.row;
    }
    // A step of 3 / 60 = 0.05 ends at 2.35, short of the line at 2.5, so the answer is that the
    // hero is still on its way.
    hero.speed = 3.0f;
    hero.SetPosition(1, 2.3f);
    EXPECT_TRUE(hero.MoveAlignPosition(Direction::Up)) << "still on the way";
    EXPECT_NEAR(hero.row, 2.35f, 1e-4f);
}

TEST_F(MazeGame, ObstaclesBlockTriggersLetThroughAndTheHooksFireForSourcesAndCopies) {
    // t: a trigger, S: a target with a copy on s, R: a solid rock, x: an entity that shows what the hooks did.
    const Layout row{{"x......#", "HtS.sR.O"}};
    const std::string nodes = "," + EntityNode(40, "collision", "thing", 3, R"(, "is_trigger": true)") + "," +
                              EntityNode(41, "solve", "thing", 3) + "," + EntityNode(42, "collision", "thing", 3) +
                              "," + EntityNode(43, "none", "thing", 3) + "," + EntityNode(44, "none", "thing", 3);
    const std::string map = fmt::format(R"(, "40": {}, "41": {}, "42": {}, "43": {}, "44": {})", row.Cells("t"),
                                        row.Cells("Ss"), row.Cells("R"), row.Cells("x"), row.Cells("x"));
    // Entities 43 and 44 serve as readouts: the hooks run toggle actions on them, and their
    // mazeCollisionEnabled flags then tell which hook has fired.
    const std::string actions = R"(
        {"type": "MazeOnCollision", "id": 80, "autostart": true, "object": 40,
         "relations": [{"out": "In", "action": 90, "in": "Stop"}, {"out": "Out", "action": 90, "in": "Start"}]},
        {"type": "MazeOnSolve", "id": 81, "object": 41, "relations": [{"out": "In", "action": 91, "in": "Stop"}]},
        {"type": "MazeToggleCollision", "id": 90, "object": 43},
        {"type": "MazeToggleCollision", "id": 91, "object": 44})";
    LoadMaze(row, nodes, map, actions);
    OpenPopup();
    // The hero, the five added nodes and one copy, as only entity 41 has a second cell.
    ASSERT_EQ(Board().entities.size(), 7U) << "the target's copy joined the board";
    const MazeComponent& copy = *Board().entities.back();
    EXPECT_EQ(copy.cloneOf.Get(), &Entity(41));
    // The cells "Ss" are [2, 4]: the source takes the first one and its copy the next.
    EXPECT_TRUE(At(copy, 4, 0));
    EXPECT_TRUE(At(Entity(41), 2, 0));

    Press(Screen(Hero().GetObject()));
    // The finger stays over (6, 0), beyond the rock, for the whole run, so the hero passes the
    // trigger, the target and the copy in turn.
    MoveTo(CellPixel(6, 0));
    ASSERT_TRUE(RunUntil([&] { return At(Hero(), 1, 0); }));
    EXPECT_FALSE(Entity(43).mazeCollisionEnabled) << "touching the trigger";
    ASSERT_TRUE(RunUntil([&] { return At(Hero(), 2, 0); }));
    EXPECT_TRUE(Entity(43).mazeCollisionEnabled) << "left the trigger";
    EXPECT_FALSE(Entity(44).mazeCollisionEnabled) << "reached the target";
    // Switched on again by hand, so that the next false can only come from touching the copy.
    Entity(44).mazeCollisionEnabled = true;
    ASSERT_TRUE(RunUntil([&] { return At(Hero(), 4, 0); }));
    EXPECT_FALSE(Entity(44).mazeCollisionEnabled) << "reached the target's copy";
    // Two seconds at 1.5 cells a second would carry an unhindered hero three cells on, past the
    // rock at column 5.
    Frames(120);
    EXPECT_TRUE(At(Hero(), 4, 0)) << "the rock stops the hero on the cell before it";
    Release(CellPixel(6, 0));
}

TEST_F(MazeGame, CopiesOfAnObstacleHaveItsChildrenAndItsFrames) {
    // R, x: a pile of stones, drawn only by its child stone, and dust under it too; T, t: a flag of two frames,
    // purple then blue.
    const Layout rows{{"..T..t..", "H.R.x..O"}};
    std::string frames;
    // Each frame is the same square of 3 x 3 with another picture, so the colour alone tells which
    // frame is shown.
    for (const char* picture : {"enemy", "thing"}) {
        frames += fmt::format(R"({}{{"materials": [{{"key": "{}"}}], "vertices": [[-1.5,-1.5,0],[-1.5,1.5,0],
            [1.5,1.5,0],[1.5,-1.5,0]], "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]]}})",
                              frames.empty() ? "" : ", ", picture);
    }
    const std::string nodes = fmt::format(
        R"(, {{"id": 42, "name": "stones", "components": {{"maze_component": {{"type": "collision"}}}},
               "nodes": [{{"id": 45, "name": "stone", "picture": "thing", "width": 3, "height": 3}},
                         {{"id": 47, "name": "dust", "components": {{"particles": {{"rate": 20}}}}}}]}},
            {{"id": 46, "name": "flag", "components": {{"maze_component": {{"type": "collision"}},
                                                       "frame_animation": {{"frames": [{}]}}}}}})",
        frames);
    LoadMaze(rows, nodes, fmt::format(R"(, "42": {}, "46": {})", rows.Cells("Rx"), rows.Cells("Tt")));
    OpenPopup();
    // Finds the first entity on the board whose source is the given one. Each source here has two
    // cells and thus one copy, so the first is the only one.
    const auto cloneOf = [&](int id) -> MazeComponent* {
        for (const auto& entity : Board().entities) {
            if (entity && entity->cloneOf.Get() == &Entity(id)) return entity.Get();
        }
        return nullptr;
    };
    MazeComponent* stones = cloneOf(42);
    MazeComponent* flag = cloneOf(46);
    ASSERT_TRUE(stones && flag);
    ASSERT_EQ(stones->node->children.size(), 2U) << "what lies under the pile came along";
    const auto* stone = stones->node->children[0]->AsNode();
    const auto* dust = stones->node->children[1]->AsNode();
    ASSERT_TRUE(stone && dust);
    EXPECT_TRUE(stone->meshComponent);
    EXPECT_TRUE(dust->particlesComponent) << "with its components";
    const auto* flagFrames = flag->node->frameAnimationComponent.Get();
    ASSERT_TRUE(flagFrames);
    EXPECT_EQ(flagFrames->TotalFrames(), 2);
    // Only the copy is moved to its second frame. If source and copy shared their animation, both
    // flags would turn blue in the shot.
    flag->node->frameAnimationComponent->SetCurrentFrame(1);

    const Engine::Image shot = Shot("maze-copies");
    const auto pixel = [&](float column, float row) {
        const glm::vec2 at = CellPixel(column, row);
        return shot.Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    };
    // The pale floor has a blue of 192 and passes the first check too; the red limit is what tells
    // a stone, with 32, from the floor, with 232.
    for (const Engine::Color32 seen : {pixel(2, 0), pixel(4, 0)}) {
        EXPECT_GT(seen.b, 150) << "a stone on each of the pile's cells";
        EXPECT_LT(seen.r, 80);
    }
    // Red is 128 in the purple first frame and 32 in the blue second one, so limits of 90 and 80
    // separate the two.
    EXPECT_GT(pixel(2, 1).r, 90) << "the flag itself still shows its first frame";
    EXPECT_LT(pixel(5, 1).r, 80) << "its copy shows the frame it was set to";
    EXPECT_GT(pixel(5, 1).b, 150);
}

TEST_F(MazeGame, AnEnemysTouchSendsTheHeroAndTheTrailBackAndAWinCanGoToTheHooks) {
    const Layout row{{"O......E", "HT......"}};
    const std::string nodes = "," + EntityNode(50, "enemy", "enemy", 3) + "," + EntityNode(51, "trail", "thing", 3) +
                              "," + EntityNode(52, "none", "thing", 3);
    // An entity's list is also the ground it may walk on: the enemy gets the single cell 15 and so
    // has nowhere to go. Cell 8 is (0, 1), the way out.
    const std::string map = fmt::format(R"(, "50": {}, "51": {}, "52": [8])", row.Cells("E"), row.Cells("T"));
    const std::string actions = R"(
        {"type": "MazeOnComplete", "id": 82, "relations": [{"out": "Complete", "action": 92, "in": "Stop"}]},
        {"type": "MazeToggleCollision", "id": 92, "object": 52})";
    LoadMaze(row, nodes, map, actions);
    OpenPopup();
    MazeComponent& enemy = Entity(50);
    MazeComponent& trail = Entity(51);
    EXPECT_FLOAT_EQ(enemy.speed, 0.75f) << "three cells a second on 32 columns";
    // Alone on its one cell, the enemy never moves.
    Frames(60);
    EXPECT_TRUE(At(enemy, 7, 1));
    // The hero walks off; the trail follows a cell behind.
    Press(Screen(Hero().GetObject()));
    MoveTo(CellPixel(4, 0));
    ASSERT_TRUE(RunUntil([&] { return At(Hero(), 4, 0); }));
    ASSERT_TRUE(RunUntil([&] { return At(trail, 3, 0); }));
    Frames(60);
    EXPECT_TRUE(At(trail, 3, 0)) << "it stops next to the hero";
    // On toward the enemy: within 1.25 cells of it both go back to their spawn points.
    MoveTo(CellPixel(7, 0));
    ASSERT_TRUE(RunUntil([&] { return Hero().column > 5.0f; }));
    // Walking back from column 5 would take at least 5 / 1.5 = 3.3 seconds, so the limit of three
    // fits only a return that is faster than the hero's own pace.
    ASSERT_TRUE(RunUntil([&] { return At(Hero(), 0, 0) && At(trail, 1, 0); }, 3.0));
    Release(CellPixel(7, 0));
    // Let go, it heads on for the finger's last cell until the enemy sends it back once more, target and all.
    ASSERT_TRUE(RunUntil([&] { return At(Hero(), 0, 0) && Hero().targetHeroColumn < 0.0f; }, 10.0));
    // The win goes to the hook; the popup stays open.
    Press(Screen(Hero().GetObject()));
    MoveTo(CellPixel(0, 1));
    ASSERT_TRUE(RunUntil([&] { return Board().won; }));
    Release(CellPixel(0, 1));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Entity(52).mazeCollisionEnabled);
    // In the first test the win closed the popup; with a MazeOnComplete action in the scene the
    // win runs its relations and leaves closing to them.
    EXPECT_TRUE(Player().GetCurrentPopup());
}

TEST_F(MazeGame, AnEnemyRoamsWithoutTurningBackAndGoesOnFromAHalfCellLine) {
    // A corridor with a dead end at each end, and a room on its left half way.
    const Layout corridor{{"##.##", "..E##", "..###", "##.##", "##H##"}};
    // The enemy's list holds the marks ".EH", so it may enter every open cell it can reach from
    // its start at (2, 3).
    LoadMaze(corridor, "," + EntityNode(50, "enemy", "enemy", 3), fmt::format(R"(, "50": {})", corridor.Cells(".EH")));
    OpenPopup();
    MazeComponent& enemy = Entity(50);
    float lowest = enemy.row;
    float highest = enemy.row;
    // Thirty seconds, one frame at a time, so that the extremes are taken along the way and not
    // just at the end.
    for (int i = 0; i < 60 * 30; ++i) {
        Frames(1);
        lowest = std::min(lowest, enemy.row);
        highest = std::max(highest, enemy.row);
    }
    // The enemy starts on row 3 and can reach rows 2 to 4. A spread above one row therefore needs
    // it to have been both above and below its start.
    EXPECT_GT(highest - lowest, 1.0f) << "it roams";
    // Left exactly on a half-cell line with a direction, as a fixed frame time can leave it, it goes on.
    enemy.SetPosition(2, 2.5f);
    enemy.moveDirection = Direction::Up;
    Frames(2);
    EXPECT_NE(enemy.row, 2.5f);
}

TEST_F(MazeGame, ClosingInTheMiddleOfAMoveLeavesNothingAliveAndTheNextGameStartsClean) {
    const Layout row{{"HS.s...O"}};
    LoadMaze(row, "," + EntityNode(41, "solve", "thing", 3), fmt::format(R"(, "41": {})", row.Cells("Ss")));
    OpenPopup();
    Player().HidePopup();
    ASSERT_TRUE(Settle());
    Frames(2);
    // The baseline is taken after one complete opening and closing, so that what the first game
    // leaves loaded for good is not counted as a leak.
    const int objects = Engine::Object::LiveCount();
    int tweens = 0;
    Tween::GetTweens(tweens);
    OpenPopup();
    Press(Screen(Hero().GetObject()));
    MoveTo(CellPixel(6, 0));
    // Past 3.2 the hero is between two cells and still touches the copy on column 3, so the popup
    // closes with a move and a contact both under way.
    ASSERT_TRUE(RunUntil([&] { return Hero().column > 3.2f; }));
    // Without a contact at this moment the check after the next opening would prove nothing.
    ASSERT_FALSE(Hero().activeCollisions.empty()) << "touching the copy";
    Player().HidePopup();
    // The finger is let go only after the popup was told to hide, so the closing has to cope with
    // a hero that is still grabbed.
    Release(CellPixel(6, 0));
    ASSERT_TRUE(Settle());
    Frames(2);
    EXPECT_EQ(Engine::Object::LiveCount(), objects) << "the copy is gone";
    int after = 0;
    Tween::GetTweens(after);
    EXPECT_EQ(after, tweens);
    OpenPopup();
    EXPECT_TRUE(Hero().activeCollisions.empty()) << "no contact carried into the next game";
    EXPECT_EQ(Hero().GetTransform().LocalScale(), glm::vec3(1.0f)) << "the grab's swelling went";
}

TEST_F(MazeGame, UnplayableGridsShowNoBoardAndEntitiesOutsideAMazeStandStill) {
    LoadMaze(WINDING);
    Popup().data->Set("rows", 0);
    // The message is logged while the popup opens, so it has to be announced beforehand.
    log.Expect("maze: a grid of 8 x 0");
    OpenPopup();
    EXPECT_FALSE(Board().GetObject().ActiveSelf());
    // A hero without a board must get through the frames and the closing below without using one.
    EXPECT_FALSE(Hero().maze);
    Frames(10);
    Player().HidePopup();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Player().GetCurrentPopup());
    // Cells outside the grid are skipped.
    Popup().data->Set("rows", 6);
    // A grid of 8 x 6 has the cells 0 to 47. 99 is dropped with a message, and 0 remains as the
    // spawn point.
    Popup().data->Find("map")->If<DataTree::MapPtr>()->get()->Set("in", DataTree::MakeArray<std::int32_t>({99, 0}));
    log.Expect("maze: cell 99 of \"in\" lies outside");
    OpenPopup();
    EXPECT_TRUE(At(Hero(), 0, 0));
}

// Repeats the picture test on several screen sizes; the parameter is the width and height handed
// to the fixture.
class MazePicture : public MazeGame, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    MazePicture() : MazeGame(GetParam()) {}
};

TEST_P(MazePicture, ShowsTheMazeItsWallsAndTheHeroOnItsWay) {
    // Cells 23 and 31 are (7, 2) and (7, 3), so the enemy moves up and down there, far from the
    // hero on row 0.
    LoadMaze(WINDING, "," + EntityNode(50, "enemy", "enemy", 3), R"(, "50": [23, 31])");
    OpenPopup();
    Press(Screen(Hero().GetObject()));
    MoveTo(CellPixel(7, 0));
    // Stopping at column 3 leaves cell (5, 0) ahead of the hero empty, where the floor's colour is
    // read.
    ASSERT_TRUE(RunUntil([&] { return At(Hero(), 3, 0); }));
    const Engine::Image shot = Shot(fmt::format("maze-{}x{}", GetParam().x, GetParam().y));
    Release(CellPixel(7, 0));
    const auto pixel = [&](float column, float row) {
        const glm::vec2 at = CellPixel(column, row);
        return shot.Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    };
    const Engine::Color32 hero = pixel(3, 0);
    // Hero and floor both have a red above 200, so the green decides: 32 in the hero, 224 in the
    // floor.
    EXPECT_GT(hero.r, 200);
    EXPECT_LT(hero.g, 60);
    const Engine::Color32 wall = pixel(3, 3);
    EXPECT_LT(wall.r, 90) << "a wall of the picture";
    const Engine::Color32 floor = pixel(5, 0);
    EXPECT_GT(floor.r, 200) << "the way";
    EXPECT_GT(floor.g, 190);
    const Engine::Color32 enemy = pixel(7, std::round(Entity(50).row));
    EXPECT_GT(enemy.b, 150) << "the enemy on its column";
}

// The first screen has the 4:3 shape of the floor picture, the second is much wider, which shows
// that the cells stay under their pixels when the shapes differ.
INSTANTIATE_TEST_SUITE_P(Screens, MazePicture, ::testing::Values(glm::ivec2{160, 120}, glm::ivec2{200, 90}));

} // namespace
