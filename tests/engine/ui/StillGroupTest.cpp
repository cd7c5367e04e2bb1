#include "engine/ui/StillGroup.h"

#include "WidgetFixture.h"
#include "engine/render/CameraRenderer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/RectMask.h"

#include <algorithm>

namespace {

using Engine::UI::StillGroup;
using Testing::BLACK;
using Testing::GREEN;
using Testing::PixelNear;
using Testing::RED;

constexpr Engine::Color32 PINK{255, 128, 128, 255};
constexpr Engine::Color32 GREY{128, 128, 128, 255};
constexpr Engine::Color32 BLUE{0, 0, 255, 255};

// A group of 60 x 60 in the middle of the 100 x 100 screen: a red square of 40 with a green one of 10 in its middle,
// and a half-white square of 20 over the red square's top right corner, half on it and half on the black around it.
class StillGroups : public Testing::WidgetFixture {
protected:
    StillGroups() {
        Engine::Object& object = Place("group", {50, 50}, {60, 60});
        group = &object.AddBehaviour<StillGroup>();
        red = &MakeImage(object, {.size = {40, 40}}, Testing::RED_COLOR, "red");
        green = &MakeImage(object, {.size = {10, 10}}, Testing::GREEN_COLOR, "green");
        MakeImage(object, {.position = {20, 20}, .size = {20, 20}}, {1, 1, 1, 0.5F}, "veil");
    }

    // Frames enough for whatever changed to hold still and be taken into the picture.
    void Settle() { Frames(StillGroup::STILL_FRAMES + 1); }

    // What the group draws looks as its parts drawn one by one do, with the group's corner at `corner`.
    void ExpectTheParts(const Engine::Image& frame, glm::ivec2 corner = {20, 20}) {
        const auto at = [&](int x, int y) { return glm::ivec2(corner.x + x, corner.y + y); };
        EXPECT_TRUE(PixelNear(frame, at(12, 12).x, at(12, 12).y, RED));
        EXPECT_TRUE(PixelNear(frame, at(30, 30).x, at(30, 30).y, GREEN));
        EXPECT_TRUE(PixelNear(frame, at(45, 45).x, at(45, 45).y, PINK)) << "the veil over the red square";
        EXPECT_TRUE(PixelNear(frame, at(55, 55).x, at(55, 55).y, GREY)) << "the veil over nothing";
        EXPECT_TRUE(PixelNear(frame, at(5, 5).x, at(5, 5).y, BLACK));
    }

    StillGroup* group;
    Engine::UI::Image* red;
    Engine::UI::Image* green;
};

TEST_F(StillGroups, HeldStillThePartsAreDrawnAsOnePictureThatLooksAsTheyDoAndMovesWithTheGroup) {
    Engine::Graphics& graphics = *Runtime().GetGraphics();
    ExpectTheParts(Frame());
    EXPECT_FALSE(group->Pictured()) << "parts just made are drawn as they are";

    Settle();
    graphics.ResetStats();
    ExpectTheParts(Frame());
    EXPECT_TRUE(group->Pictured());
    EXPECT_EQ(group->PicturedMembers(), 3);
    EXPECT_EQ(graphics.Stats().items, 1) << "one picture in place of three parts";
    const std::uint64_t pictures = group->PicturesDrawn();

    // Moved by a part of a pixel and then some: the picture goes along on whole pixels, and is not drawn again.
    Engine::UI::RectTransform::Of(group->GetObject()).SetAnchoredPosition({60.4F, 45.3F});
    ExpectTheParts(Frame(), {30, 15});
    Frames(3);
    EXPECT_EQ(group->PicturesDrawn(), pictures);

    // Pressed, it shrinks and grows back: drawn as it is meanwhile, and drawn once more when it holds still.
    Engine::Transform& transform = group->GetObject().GetTransform();
    for (const float scale : {0.97F, 0.94F, 0.97F, 1.0F}) {
        transform.SetLocalScale({scale, scale, 1});
        Frames(1);
        EXPECT_FALSE(group->Pictured());
    }
    Settle();
    ExpectTheParts(Frame(), {30, 15});
    EXPECT_EQ(group->PicturesDrawn(), pictures + 1);
}

TEST_F(StillGroups, PicturesTakenInOneFrameAreDrawnInOnePassAndEachLooksAsItsPartsDo) {
    // Two small groups in the corners, made with the large one, so that all three are taken in on one frame; the
    // small ones share a sheet, and their alike parts are drawn together.
    std::vector<StillGroup*> corners;
    for (const glm::vec2 centre : {glm::vec2(10, 10), glm::vec2(90, 90)}) {
        Engine::Object& object = Place("corner", centre, {16, 16});
        corners.push_back(&object.AddBehaviour<StillGroup>());
        MakeImage(object, {.size = {16, 16}}, Testing::BLUE_COLOR, "blue");
        MakeImage(object, {.size = {6, 6}}, Testing::GREEN_COLOR, "green");
        MakeImage(object, {.position = {5, 5}, .size = {4, 4}}, Testing::RED_COLOR, "red");
    }
    Engine::CameraRenderer& pictures = Engine::UI::CanvasUpdater::Current().PictureRenderer();
    Frames(StillGroup::STILL_FRAMES - 1);
    pictures.ResetStats();
    Frames(2);
    ASSERT_TRUE(group->Pictured());
    ASSERT_TRUE(corners[0]->Pictured() && corners[1]->Pictured());
    EXPECT_EQ(pictures.Stats().cameras, 2) << "a pass for each sheet, not for each picture";
    EXPECT_EQ(pictures.Stats().drawCalls, 2 + 2) << "each sheet's cells cleared at once, its alike parts together";

    const Engine::Image frame = Frame();
    ExpectTheParts(frame);
    for (const glm::ivec2 centre : {glm::ivec2(10, 10), glm::ivec2(90, 90)}) {
        EXPECT_TRUE(PixelNear(frame, centre.x, centre.y, GREEN));
        EXPECT_TRUE(PixelNear(frame, centre.x + 5, centre.y + 5, RED));
        EXPECT_TRUE(PixelNear(frame, centre.x - 6, centre.y - 6, BLUE));
        EXPECT_TRUE(PixelNear(frame, centre.x + 6, centre.y - 6, BLUE)) << "nothing of the neighbour's cell";
        EXPECT_TRUE(PixelNear(frame, centre.x - 6, centre.y + 6, BLUE));
    }
    EXPECT_TRUE(PixelNear(frame, 10, 30, BLACK));
}

TEST_F(StillGroups, AFadeAboveTheGroupIsTakenOnceAndAChangeOfAPartsMaterialReachesThePicture) {
    auto& fade = canvas->GetObject().AddBehaviour<Engine::UI::CanvasGroup>();
    fade.SetAlpha(0.5F);
    auto tint = Engine::Material::Create(Engine::Shader::Find("UI/Default"));
    red->SetMaterial(tint);
    Settle();
    Engine::Image frame = Frame();
    ASSERT_TRUE(group->Pictured());
    EXPECT_TRUE(PixelNear(frame, 32, 32, {128, 0, 0, 255})) << "half the red, not a quarter";

    // The material's own colour halves the red again.
    tint->SetColor("_Color", {0.5F, 0.5F, 0.5F, 1});
    Settle();
    frame = Frame();
    EXPECT_TRUE(group->Pictured());
    EXPECT_TRUE(PixelNear(frame, 32, 32, {64, 0, 0, 255}));
}

TEST_F(StillGroups, APartThatChangesIsDrawnAsItIsAtOnceAndTakenBackWhenItHoldsStill) {
    Settle();
    const std::uint64_t pictures = group->PicturesDrawn();

    // The red square in the middle of the order turns blue: it shows at once, and the run left is too short.
    red->SetColor(Testing::BLUE_COLOR);
    Engine::Image frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 32, 32, BLUE));
    EXPECT_TRUE(PixelNear(frame, 50, 50, GREEN)) << "the parts over it stay over it";
    EXPECT_FALSE(group->Pictured());

    // Held still again, the group is drawn from a picture drawn anew, where the green square is over the blue.
    const auto expectPicturedAgain = [&](std::uint64_t drawn, glm::ivec2 greenAt, glm::ivec2 blueAt) {
        Settle();
        frame = Frame();
        EXPECT_TRUE(group->Pictured());
        EXPECT_EQ(group->PicturesDrawn(), pictures + drawn);
        EXPECT_TRUE(PixelNear(frame, greenAt.x, greenAt.y, GREEN));
        EXPECT_TRUE(PixelNear(frame, blueAt.x, blueAt.y, BLUE));
    };
    expectPicturedAgain(1, {50, 50}, {32, 32});

    // The green square moves within the group: it shows where it went at once, and the picture is drawn again with it
    // there once it holds still.
    Engine::UI::RectTransform::Of(green->GetObject()).SetAnchoredPosition({10, 0});
    frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 60, 50, GREEN));
    EXPECT_TRUE(PixelNear(frame, 50, 50, BLUE));
    expectPicturedAgain(2, {60, 50}, {50, 50});

    // A part that never holds still, under three that do: the picture takes the three, over it.
    auto& pulse = MakeImage(group->GetObject(), {.size = {50, 50}}, Testing::WHITE_COLOR, "pulse");
    pulse.GetObject().SetSiblingIndex(0);
    for (int i = 0; i < StillGroup::STILL_FRAMES + 2; ++i) {
        pulse.SetColor({1, 1, 1, i % 2 == 0 ? 1.0F : 0.9F});
        frame = Frame();
    }
    EXPECT_TRUE(group->Pictured());
    EXPECT_EQ(group->PicturedMembers(), 3);
    EXPECT_TRUE(PixelNear(frame, 60, 50, GREEN)) << "the still parts stay over it";
    EXPECT_TRUE(PixelNear(frame, 27, 27, {240, 240, 240, 255}, 20)) << "it shows round them";
}

TEST_F(StillGroups, UnderAMaskThePictureIsClippedAndGivenBackWhileNothingOfItShows) {
    // A mask over the left half of the screen, the group within it.
    Engine::Object& window = Place("window", {25, 50}, {50, 100});
    window.AddBehaviour<Engine::UI::RectMask>();
    Engine::Object& object = group->GetObject();
    object.SetParent(&window, false);
    auto& rect = Engine::UI::RectTransform::Of(object);
    rect.SetAnchors({0.5F, 0.5F}, {0.5F, 0.5F});
    rect.SetAnchoredPosition({25, 0});
    Settle();
    Engine::Image frame = Frame();
    EXPECT_TRUE(group->Pictured());
    EXPECT_TRUE(PixelNear(frame, 45, 40, RED));
    EXPECT_TRUE(PixelNear(frame, 55, 40, BLACK)) << "on the red square, right of the mask";
    const Engine::UI::CanvasUpdater& updater = Engine::UI::CanvasUpdater::Current();
    EXPECT_EQ(updater.HeldPictures(), 1);

    // Out of the window: given back.
    rect.SetAnchoredPosition({-80, 0});
    Frames(2);
    EXPECT_FALSE(group->Pictured());
    EXPECT_EQ(updater.HeldPictures(), 0);

    // One part that comes back into the window while the rest stays out shows, first as it is, then pictured.
    auto& greenRect = Engine::UI::RectTransform::Of(green->GetObject());
    greenRect.SetAnchoredPosition({80, 0});
    EXPECT_TRUE(PixelNear(Frame(), 25, 50, GREEN));
    Settle();
    EXPECT_TRUE(PixelNear(Frame(), 25, 50, GREEN));
    EXPECT_TRUE(group->Pictured());
    greenRect.SetAnchoredPosition({0, 0});

    rect.SetAnchoredPosition({25, 0});
    Settle();
    frame = Frame();
    EXPECT_TRUE(group->Pictured());
    EXPECT_TRUE(PixelNear(frame, 45, 40, RED));
    EXPECT_TRUE(PixelNear(frame, 55, 40, BLACK));
    EXPECT_EQ(updater.HeldPictures(), 1);
}

TEST_F(StillGroups, APartUnderAMaskOfItsOwnAGraphicBesideTheGroupAndAGroupWithinItAreDrawnAsTheyAre) {
    // A blue backdrop on the group's own object, drawn before the parts.
    Engine::Object& object = group->GetObject();
    object.AddBehaviour<Engine::UI::Image>().SetColor(Testing::BLUE_COLOR);
    // The green square through a window of its own, 4 wide: only its middle shows.
    auto& window = MakeImage(object, {.size = {4, 10}}, Testing::WHITE_COLOR, "window").GetObject();
    window.GetBehaviour<Engine::UI::Image>()->SetEnabled(false);
    window.AddBehaviour<Engine::UI::RectMask>();
    green->GetObject().SetParent(&window, false);
    // A group of its own that held still, then put into this one.
    Engine::Object& inner = Place("inner", {50, 50}, {10, 10});
    auto& innerGroup = inner.AddBehaviour<StillGroup>();
    for (const float x : {-4.0F, 0.0F, 4.0F})
        MakeImage(inner, {.position = {x, -25}, .size = {2, 2}}, Testing::GREEN_COLOR, "dot");
    Settle();
    ASSERT_TRUE(innerGroup.Pictured());
    inner.SetParent(&object, false);
    auto& innerRect = Engine::UI::RectTransform::Of(inner);
    innerRect.SetAnchors({0.5F, 0.5F}, {0.5F, 0.5F});
    innerRect.SetAnchoredPosition({0, 0});
    Settle();
    const Engine::Image frame = Frame();
    EXPECT_TRUE(group->Pictured());
    EXPECT_FALSE(innerGroup.Pictured()) << "within another group, it is a member";
    EXPECT_TRUE(PixelNear(frame, 25, 25, BLUE)) << "the backdrop beside the group";
    EXPECT_TRUE(PixelNear(frame, 50, 50, GREEN));
    EXPECT_TRUE(PixelNear(frame, 45, 50, RED)) << "the green square outside its window";
    EXPECT_TRUE(PixelNear(frame, 50, 25, GREEN)) << "the inner group's dots";
    EXPECT_TRUE(PixelNear(frame, 52, 25, BLUE));
}

// What changes within a group walks that group again, and the order comes out as a whole walk makes it.
TEST_F(StillGroups, AChangeWithinAGroupWalksOnlyThatGroupAndTheOrderIsAsAWholeWalkMakesIt) {
    Engine::Object& object = group->GetObject();
    Engine::Object& other = Place("other", {80, 80}, {20, 20});
    other.AddBehaviour<StillGroup>();
    MakeImage(other, {.size = {10, 10}}, Testing::BLUE_COLOR, "blue");
    Engine::Object& hidden = MakeImage(other, {.size = {4, 4}}, Testing::GREEN_COLOR, "hidden").GetObject();
    hidden.SetActive(false);
    MakeImage(Place("beside", {10, 10}, {10, 10}), {.size = {4, 4}}, Testing::RED_COLOR, "beside-dot");
    Settle();
    // The order and depths as they stand, then as a whole walk makes them.
    const auto expectAsWalkedWhole = [this] {
        const std::vector<Engine::UI::Graphic*> kept = canvas->DrawOrder();
        std::vector<int> depths(kept.size());
        std::ranges::transform(kept, depths.begin(), [](const auto* graphic) { return graphic->Depth(); });
        canvas->MarkDrawOrderDirty();
        const std::vector<Engine::UI::Graphic*>& whole = canvas->DrawOrder();
        EXPECT_EQ(kept, whole);
        for (std::size_t i = 0; i < whole.size(); ++i)
            EXPECT_EQ(depths[i], static_cast<int>(i)) << whole[i]->GetObject().Name();
    };
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a member hidden", [&] { green->SetEnabled(false); }},
        {"a member shown again", [&] { green->SetEnabled(true); }},
        {"an object shown in the other group", [&] { hidden.SetActive(true); }},
        {"a member added", [&] { MakeImage(object, {.size = {6, 6}}, Testing::BLUE_COLOR, "added"); }},
        {"members reordered", [&] { red->GetObject().SetSiblingIndex(3); }},
        {"a member moved into the other group", [&] { green->GetObject().SetParent(&other, false); }},
        {"both groups changed at once",
         [&] {
             green->GetObject().SetParent(&object, false);
             hidden.SetActive(false);
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        const int walks = canvas->WholeWalks();
        change.make();
        Frames(1);
        EXPECT_EQ(canvas->WholeWalks(), walks) << "only the groups changed were walked";
        expectAsWalkedWhole();
    }
    // The groups draw what is theirs: the green square back in the first group, over its red one.
    Settle();
    const Engine::Image frame = Frame();
    EXPECT_TRUE(group->Pictured());
    EXPECT_TRUE(PixelNear(frame, 50, 50, GREEN));
    EXPECT_TRUE(PixelNear(frame, 80, 80, BLUE));
    // A group that goes changes what is grouped: the order is walked whole.
    const int walks = canvas->WholeWalks();
    other.GetBehaviour<StillGroup>()->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(canvas->WholeWalks(), walks + 1);
    expectAsWalkedWhole();

    // A member moved into a group of a canvas that no camera draws, and the group it left destroyed before that
    // canvas's order is read: the order is walked whole, with nothing left of the group that went.
    Engine::UI::Canvas& apart = MakeCanvas(Engine::UI::CanvasMode::WorldSpace);
    Engine::Object& far = Engine::Object::Create("far", &apart.GetObject());
    far.AddBehaviour<StillGroup>();
    MakeImage(far, {.size = {4, 4}}, Testing::BLUE_COLOR, "far-dot");
    ASSERT_EQ(apart.DrawOrder().size(), 2U);
    const int apartWalks = apart.WholeWalks();
    red->GetObject().SetParent(&far, false);
    object.Destroy();
    Frames(1);
    const std::vector<Engine::UI::Graphic*>& order = apart.DrawOrder();
    EXPECT_EQ(apart.WholeWalks(), apartWalks + 1);
    EXPECT_EQ(order.size(), 3U);
    EXPECT_NE(std::ranges::find(order, red), order.end());
}

TEST_F(StillGroups, APartDrawnInThePictureStillTakesTaps) {
    int clicks = 0;
    auto& button = green->GetObject().AddBehaviour<Engine::UI::Button>();
    button.OnClick().Add([&clicks] { ++clicks; });
    Settle();
    ASSERT_TRUE(group->Pictured());
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

} // namespace
