/*
 * Drives the colouring and brush actions through simulated fingers and checks both the pixels
 * drawn and the exits fired. OpenPage turns the helpers' JSON snippets into a one-page book, loads
 * it and names the two spies; a test then starts pickers by id, taps or drags at points found with
 * ScreenOf, and lets frames pass before it reads a pixel. Take hands over the journal and empties
 * it, so an expectation covers what happened since the previous Take. The picked colour and the
 * brush are static state of their actions, shared by whatever colours next. The BrushStrokes tests
 * at the end need no book: they check the stroke's arithmetic and its bounds directly.
 */
#include "engine/core/Object.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "player/actions/ActionsFixture.h"
#include "player/actions/coloring/BrushPainter.h"
#include "player/actions/coloring/SetBrushAction.h"
#include "player/actions/coloring/SetColorAction.h"
#include "player/components/MeshComponent.h"

#include <array>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using BookPlayer::Actions::BaseAction;
using BookPlayer::Actions::BrushPainter;
using BookPlayer::Actions::BrushStroke;
using BookPlayer::Actions::SetBrushAction;
using BookPlayer::Actions::SetColorAction;
using Testing::Journal;

namespace {

// Joins one relation object per exit, with the exit's name on both sides, so a journal line ends
// in the name of the exit that fired. The comma depends on whether `out` is still empty, which
// leaves none before the first object. An empty list gives an empty string, and the array round it
// stays valid JSON.
std::string Exits(int spy, std::initializer_list<const char*> exits) {
    std::string out;
    for (const char* exit : exits)
        out += fmt::format(R"({}{{"action": {}, "in": "{}", "out": "{}"}})", out.empty() ? "" : ", ", spy, exit, exit);
    return out;
}

// A white picture of `size` units round the position; "tiny" is one texel.
std::string Sheet(int id, glm::vec2 at, float size, std::string_view picture = "white") {
    // The picture has to be one of the names OpenPage declares: "white", "paper" or "tiny". The
    // size serves as width and height alike, so a sheet of 12 at x = -7 spans -13 to -1.
    return fmt::format(R"({{"id": {}, "name": "sheet-{}", "position": [{}, {}, 0], "picture": "{}", "width": {},
                          "height": {}}})",
                       id, id, at.x, at.y, picture, size, size);
}

// Fixture for the tests that need a page; the ids 500, 700, 701, 710, 900 and 901 are fixed here
// and used by number in the tests.
class ColoringActions : public Testing::ActionsFixture {
protected:
    ColoringActions() : ActionsFixture({160, 120}) {}

    void SetUp() override {
        ActionsFixture::SetUp();
        // The selected colour is static and would carry over from the test before. White is also
        // the colour of the sheets, so paint shows only after a test has picked something else.
        SetColorAction::selectedColor = {255, 255, 255, 255};
    }

    // A page with the colouring action 500 on the sheets, colour pickers 700 (green) and 701 (blue), and the brush
    // 710 of the given keys.
    void OpenPage(const std::string& coloring, const std::string& sheets, const std::string& brush = "",
                  const std::string& more = "") {
        // The arguments are spliced in as raw JSON. `coloring` stands between two commas and must
        // hold at least one member, `brush` gets its leading comma here, and `more` must bring its
        // own because it follows a finished object.
        const std::string actions =
            fmt::format(R"({{"type": "Coloring", "id": 500, "autostart": true, {}, "relations": [{}]}},
                {{"type": "SetColor", "id": 700, "color": "#00ff00", "relations": [{}]}},
                {{"type": "SetColor", "id": 701, "color": "#0000ff"}},
                {{"type": "SetBrush", "id": 710 {}}} {})",
                        coloring, Exits(900, {"Start", "Changed", "Complete"}), Exits(901, {"Start", "Complete"}),
                        brush.empty() ? "" : ", " + brush, more);
        const std::string scenes = Page(1, actions, sheets);
        const auto built = Book(fmt::format(
            R"({{"pictures": {{"white": {{"color": "#ffffff", "width": 64, "height": 64, "format": "png"}},
                               "paper": {{"color": "#ffffff", "width": 64, "height": 64, "format": "png"}},
                               "tiny": {{"color": "#ffffff", "width": 1, "height": 1, "format": "png"}}}},
                "project": {{"uuid": "coloring", "scenes": [{}]}}}})",
            scenes));
        // The ASSERT macros return from the function they stand in, which is why this helper has
        // to return void.
        ASSERT_TRUE(Load(built).completed);
        ASSERT_TRUE(Settle());
        Frames(40);
        // The names given to the spies are the first word of their journal lines: spy 900 writes
        // "colour Start", spy 901 "picker Start".
        Watch(900, "colour");
        Watch(901, "picker");
    }

    // Reads back the whole frame for one pixel and cuts the coordinates to whole numbers. Without
    // a frame the test is marked as failed, but a default colour is returned so that it can run
    // on.
    Engine::Color32 PixelAt(glm::vec2 pixel) {
        const auto frame = Runtime().GetGraphics()->ReadFrame();
        EXPECT_TRUE(frame);
        if (!frame) return {};
        return frame->Pixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    }
    // Compares red, green and blue one by one and ignores alpha. The tolerance is inclusive: with
    // 12, a channel expected at 255 passes at 243 and fails at 242. Brush tests pass 24.
    static bool Near(Engine::Color32 pixel, Engine::Color32 expected, int tolerance = 12) {
        return std::abs(pixel.r - expected.r) <= tolerance && std::abs(pixel.g - expected.g) <= tolerance &&
               std::abs(pixel.b - expected.b) <= tolerance;
    }
};

constexpr Engine::Color32 WHITE{255, 255, 255, 255};
constexpr Engine::Color32 GREEN{0, 255, 0, 255};
constexpr Engine::Color32 BLUE{0, 0, 255, 255};

TEST_F(ColoringActions, ATapFillsEverySheetFromItsMiddleOutwardAndOnlyANewColourChangesAnything) {
    OpenPage(R"("objects": [11, 12])", Sheet(11, {-7, 0}, 12) + ", " + Sheet(12, {7, 0}, 12));
    const glm::vec2 middle = ScreenOf({-7, 0, 0});
    // Half a unit inside the sheet's left and lower edges at -13 and -6, so the point lies on the
    // sheet but far from its middle.
    const glm::vec2 corner = ScreenOf({-12.5f, -5.5f, 0});
    Action<BaseAction>(700)->Start();
    EXPECT_EQ(Take(), (Journal{"picker Start", "picker Complete"}));

    Tap(middle);
    // All three exits are in the journal right after the tap, although the pixels below show the
    // fill still under way. Complete therefore does not mean that the fill has ended.
    EXPECT_EQ(Take(), (Journal{"colour Start", "colour Changed", "colour Complete"}));
    // 0.25 s of fill: a few frames in, the middle has the new colour and the rim still the old one.
    Frames(5);
    EXPECT_TRUE(Near(PixelAt(middle), GREEN)) << "the fill starts in the middle";
    EXPECT_TRUE(Near(PixelAt(corner), WHITE)) << "and reaches the rim last";
    Frames(15);
    EXPECT_TRUE(Near(PixelAt(corner), GREEN));
    EXPECT_TRUE(Near(PixelAt(ScreenOf({7, 0, 0})), GREEN)) << "not unique: every sheet takes the colour";

    // Green is still selected and already on the sheets, so Start and Complete come without
    // Changed. The blue tap further down lands on the right sheet and is checked on the left one.
    Tap(middle);
    EXPECT_EQ(Take(), (Journal{"colour Start", "colour Complete"})) << "the colour is on already";
    Action<BaseAction>(701)->Start();
    Tap(ScreenOf({7, 0, 0}));
    EXPECT_EQ(Take(), (Journal{"colour Start", "colour Changed", "colour Complete"}));
    Frames(20);
    EXPECT_TRUE(Near(PixelAt(middle), BLUE));
}

TEST_F(ColoringActions, AUniqueTapFillsTheTappedSheetAloneAndAlwaysCountsAsAChange) {
    OpenPage(R"("objects": [11, 12], "unique": true)", Sheet(11, {-7, 0}, 12) + ", " + Sheet(12, {7, 0}, 12));
    Action<BaseAction>(700)->Start();
    Take();
    Tap(ScreenOf({-7, 0, 0}));
    Frames(20);
    EXPECT_TRUE(Near(PixelAt(ScreenOf({-7, 0, 0})), GREEN));
    EXPECT_TRUE(Near(PixelAt(ScreenOf({7, 0, 0})), WHITE));
    Tap(ScreenOf({-7, 0, 0}));
    // Both taps are in this journal, since nothing took it in between. The second tap brings the
    // same green again and still reports Changed, unlike a tap in the mode without "unique".
    EXPECT_EQ(Take(), (Journal{"colour Start", "colour Changed", "colour Complete", "colour Start", "colour Changed",
                               "colour Complete"}));
    // Stopped, a sheet hears nothing.
    Action<BaseAction>(500)->Stop();
    // Drops whatever the stop itself wrote, so that the empty journal below speaks for the tap
    // alone.
    Take();
    Tap(ScreenOf({7, 0, 0}));
    Frames(20);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(Near(PixelAt(ScreenOf({7, 0, 0})), WHITE));
}

TEST_F(ColoringActions, AFingerPaintsAStrokeOnTheSheetItPressedAndAResetWashesItOff) {
    // The right sheet needs a picture of its own. Sheets of one picture share their paint, so with
    // "white" on both, the stroke would show on the right sheet wherever it had been painted.
    OpenPage(R"("objects": [11, 12], "brush": true)", Sheet(11, {-7, 0}, 12) + ", " + Sheet(12, {7, 0}, 12, "paper"),
             R"("radius": 6, "hardness": 10)");
    // The radius is read before action 710 starts; its own 6 takes effect with that start and not
    // when the page is loaded.
    EXPECT_EQ(SetBrushAction::Radius(), 50.0f) << "a page with a brush starts with the default brush";
    Action<BaseAction>(710)->Start();
    EXPECT_EQ(SetBrushAction::Radius(), 6.0f);
    Action<BaseAction>(700)->Start();
    Take();

    // A stroke that starts on the left sheet and runs on over the right one stays on the left.
    const glm::vec2 from = ScreenOf({-11, 1, 0});
    const glm::vec2 to = ScreenOf({11, 1, 0});
    // The finger passes from x = -11 over the gap between -1 and 1 to x = 11, in 12 steps.
    Drag(from, to, 12);
    Frames(2);
    EXPECT_TRUE(Near(PixelAt(ScreenOf({-7, 1, 0})), GREEN, 24)) << "painted along the stroke";
    EXPECT_TRUE(Near(PixelAt(ScreenOf({-7, -4, 0})), WHITE)) << "not far from it";
    EXPECT_TRUE(Near(PixelAt(ScreenOf({7, 1, 0})), WHITE)) << "the stroke stays on the sheet it began on";
    // A press without a move is a dot.
    Action<BaseAction>(701)->Start();
    Tap(ScreenOf({7, -3, 0}));
    Frames(1);
    EXPECT_TRUE(Near(PixelAt(ScreenOf({7, -3, 0})), BLUE, 24));
    // Covers the drag and the dot together. Picker 701 has no relations, so starting it in between
    // writes nothing either.
    EXPECT_TRUE(Take().empty()) << "brush mode fires nothing";

    Player().ResetScene();
    ASSERT_TRUE(Settle());
    // The same settling and waiting as in OpenPage, so that the pixel is read from a page that is
    // fully shown again.
    Frames(40);
    EXPECT_TRUE(Near(PixelAt(ScreenOf({-7, 1, 0})), WHITE)) << "the paint went with the reset";
}

TEST_F(ColoringActions, SheetsOfOnePictureShareTheirPaintAndAOneTexelPictureStillTakesIt) {
    // The tiny sheet spans y from 7 to 11 and so lies clear of the two large ones, which end at 6.
    // A tap on it cannot touch their paint.
    OpenPage(R"("objects": [11, 12, 13], "brush": true)",
             Sheet(11, {-7, 0}, 12) + ", " + Sheet(12, {7, 0}, 12) + ", " + Sheet(13, {0, 9}, 4, "tiny"),
             R"("radius": 8, "hardness": 10)");
    Action<BaseAction>(710)->Start();
    Action<BaseAction>(700)->Start();
    Tap(ScreenOf({-7, 0, 0}));
    Frames(1);
    EXPECT_TRUE(Near(PixelAt(ScreenOf({-7, 0, 0})), GREEN, 24));
    EXPECT_TRUE(Near(PixelAt(ScreenOf({7, 0, 0})), GREEN, 24)) << "the same paint shows on both";
    Tap(ScreenOf({0, 9, 0}));
    Frames(1);
    EXPECT_TRUE(Near(PixelAt(ScreenOf({0, 9, 0})), GREEN, 24)) << "its paint is one texel, painted whole";
}

TEST_F(ColoringActions, OnePicturesResetLeavesAnotherPicturesPaintWorking) {
    // The second colouring action comes in through `more`, so sheet 11 belongs to action 500 and
    // sheet 12 to action 501.
    OpenPage(R"("objects": [11], "brush": true)", Sheet(11, {-7, 0}, 12) + ", " + Sheet(12, {7, 0}, 12),
             R"("radius": 8, "hardness": 10)",
             R"(, {"type": "Coloring", "id": 501, "autostart": true, "objects": [12], "brush": true})");
    Action<BaseAction>(710)->Start();
    Action<BaseAction>(700)->Start();
    // Resets the one action and not the scene: action 501 must keep what it paints with while 500
    // gives up its own.
    Action<BaseAction>(500)->ResetAction();
    Tap(ScreenOf({7, 0, 0}));
    Frames(1);
    EXPECT_TRUE(Near(PixelAt(ScreenOf({7, 0, 0})), GREEN, 24)) << "the other picture still paints and shows it";
}

// The expected weights fit a full zone that ends at (hardness / 10 - 0.1) R, followed by a
// straight fall to zero at R. For hardness 10 that is full to 45, so 49 leaves 1/5 = 0.2. For
// hardness 0 the zone would end at -5, so even the centre is on the slope: 50/55 of 0.2, written
// as 0.2 / 1.1.
TEST(BrushStrokes, TheWeightFallsFromTheCentreToTheRimByTheHardness) {
    struct Case {
        float hardness;
        float distance;
        float weight;
    };
    // Radius 50: hardness 5 moves half way at the centre and fades out from 20 pixels; 8 is full to 0.7 R;
    // 0 keeps a fifth of the way at most.
    const std::array<Case, 9> cases{{{5, 0, 0.5f},
                                     {5, 20, 0.5f},
                                     {5, 35, 0.25f},
                                     {5, 50, 0.0f},
                                     {8, 35, 0.8f},
                                     {8, 42.5f, 0.4f},
                                     {0, 0, 0.2f / 1.1f},
                                     {10, 49, 0.2f},
                                     {10, 60, 0.0f}}};
    for (const Case& c : cases) {
        // Weight takes the distance as its argument, so the two equal end points play no part
        // here.
        const BrushStroke stroke{{0, 0}, {0, 0}, 50.0f, c.hardness, {}};
        EXPECT_NEAR(stroke.Weight(c.distance), c.weight, 1e-4f) << "hardness " << c.hardness << " at " << c.distance;
    }
    // Past an end the distance is measured to the end point: (-3, 4) gives 5 from the start, and
    // (106, -8) is 6 and 8 away from (100, 0), which gives 10.
    const BrushStroke line{{0, 0}, {100, 0}, 10.0f, 5.0f, {}};
    EXPECT_FLOAT_EQ(line.Distance({50, 7}), 7.0f) << "beside the segment";
    EXPECT_FLOAT_EQ(line.Distance({-3, 4}), 5.0f) << "beyond its start";
    EXPECT_FLOAT_EQ(line.Distance({106, -8}), 10.0f) << "beyond its end";
}

TEST(BrushStrokes, WildCoordinatesPaintOnlyWithinThePicture) {
    Engine::Texture paint(8, 8);
    // Four bytes for a texel, all 255, so that a zero later can come only from the black stroke.
    ASSERT_TRUE(paint.SetPixels(std::vector<std::uint8_t>(8 * 8 * 4, 255)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f;
    // Screen points of a square of 100 pixels; its texture coordinates run far outside 0..1, or are not numbers.
    const std::vector<glm::vec2> screen{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}};
    // The coordinates run from -3 to 4 over 100 pixels, so the picture's own 0 to 1 covers roughly
    // pixels 43 to 57.
    const std::vector<glm::vec2> uv{{-3, -3}, {4, -3}, {4, 4}, {-3, 4}, {nan, huge}};
    // The first two triangles cover the square. The third uses the point whose coordinates are not
    // numbers, and the last names point 7 of a list of five; Paint has to get past both.
    const std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3, 0, 4, 2, 7, 0, 1};
    // At hardness 10 the weight is full out to 900 pixels, while the square's corners are about 71
    // from its centre, so each texel reached turns fully black.
    const BrushStroke stroke{{50, 50}, {50, 50}, 1000.0f, 10.0f, {0, 0, 0, 255}};
    BrushPainter::Paint(paint, screen, uv, indices, stroke);
    const auto pixels = paint.EditablePixels();
    ASSERT_EQ(pixels.size(), 8U * 8U * 4U) << "nothing written beside the pixels";
    int painted = 0;
    // Steps from texel to texel and looks at the first byte alone, which is enough to tell black
    // from white.
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        painted += pixels[i] == 0 ? 1 : 0;
    EXPECT_EQ(painted, 64) << "every texel of the picture lies under the stroke";
}

} // namespace
