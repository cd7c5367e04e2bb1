/*
 * Plays whole books through a headless player and checks what HUD and page buttons do when tapped
 * or dragged, including the panels that slide or toggle. The helpers compose a book as JSON, Open
 * or OpenBook loads it and waits out the fade-in, and pointer events given in scene units are
 * turned into screen pixels and injected. Results are read back from the player's page, the button
 * and panel state, and the colours of the rendered frame. SlidingPanels adds a sliding panel
 * linked to a toggle panel on top of the same fixture. Since input and drawing happen in frames,
 * the number of frames run between a step and its check matters throughout.
 */
#include "player/components/ButtonComponent.h"

#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderFixture.h"
#include "foundation/tween/Tweens.h"
#include "player/PlayerFixture.h"
#include "player/PlayerStoreBinding.h"
#include "player/audio/AudioManager.h"
#include "player/hud/PanelMovement.h"
#include "player/hud/PanelToggle.h"
#include "player/input/PhysicsRaycaster2D.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using BookPlayer::Components::ButtonComponent;
using BookPlayer::Misc::PanelMovement;
using BookPlayer::Misc::PanelToggle;

namespace {

// A square look of 4 units around the node, showing a picture.
std::string Look(const char* picture) {
    // The indices make two triangles of the four corners, 0-1-2 and 0-2-3. Doubled braces are how
    // fmt writes a literal one.
    return fmt::format(R"({{"materials": [{{"key": "{}"}}], "vertices": [[-2,-2,0],[-2,2,0],[2,2,0],[2,-2,0]],
        "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]]}})",
                       picture);
}

// A button node: red when normal, green when pressed.
std::string Button(int id, const char* position, const std::string& keys, const std::string& nodeExtra = "") {
    // `keys` and `nodeExtra` are pasted in front of another key, so when not empty each must end
    // with its own comma.
    return fmt::format(
        R"({{"id": {}, "position": {}, {} "components": {{"button": {{{} "normal": {}, "active": {}}}}}}})", id,
        position, nodeExtra, keys, Look("red"), Look("green"));
}

// Three pages, each cleared to its own colour, and a HUD holding the given nodes and actions; `pageNodes` go on the
// first page.
std::string HudBook(const std::string& hudNodes, const std::string& pageNodes = "", const char* firstPage = "",
                    const std::string& hudActions = "") {
    // The slots are the scene id, extra scene keys ending in a comma, the camera node's id, its
    // background, and further nodes. Those nodes follow the camera directly, so a non-empty
    // `pageNodes` has to begin with a comma.
    constexpr const char* PAGE = R"({{"id": {}, "type": "scene2d", {} "actions": [], "nodes": [
        {{"id": {}, "position": [0, 0, -10], "components": {{"camera": {{"background": "{}"}}}}}} {}]}})";
    // The contents scene, id 5, stands fourth in the list and is therefore page index 3, the last
    // page; the HUD is not counted as a page. `hudNodes` must not be empty, because a comma
    // already stands before it. Ids 10, 20, 30, 40 and 50 are taken by the cameras.
    return fmt::format(R"({{
        "pictures": {{"red": {{"color": "#ff0000", "width": 4, "height": 4, "format": "png"}},
                      "green": {{"color": "#00ff00", "width": 4, "height": 4, "format": "png"}},
                      "white": {{"color": "#ffffff", "width": 4, "height": 4, "format": "png"}}}},
        "project": {{"uuid": "buttons", "scenes": [{}, {}, {},
            {{"id": 5, "type": "contents", "actions": [], "nodes": [
                {{"id": 50, "position": [0, 0, -10], "components": {{"camera": {{"background": "#ffffff"}}}}}}]}},
            {{"id": 4, "type": "hud", "actions": [{}], "nodes": [
                {{"id": 40, "position": [0, 0, -10], "components": {{"camera": {{}}}}}}, {}]}}]}}}})",
                       fmt::format(PAGE, 1, firstPage, 10, "#000040", pageNodes),
                       fmt::format(PAGE, 2, "", 20, "#000080", ""), fmt::format(PAGE, 3, "", 30, "#0000c0", ""),
                       hudActions, hudNodes);
}

// Scene units to screen pixels on a 128 x 96 screen, whose camera shows 29 units of height.
constexpr glm::ivec2 SCREEN{128, 96};
// About 3.31 pixels to the unit, so a 4-unit button covers some 13 pixels and the screen is about
// 38.7 units wide.
constexpr float PIXELS_PER_UNIT = 96.0f / 29.0f;
// Scene (0, 0) is the middle of the screen. The button at (10, -8) lands at 64 + 33.1 and 48 -
// 26.5, that is pixel (97.1, 21.5).
glm::vec2 Pixel(glm::vec2 scene) {
    return glm::vec2(SCREEN) / 2.0f + scene * PIXELS_PER_UNIT;
}

// The fixed screen size is what makes the pixel arithmetic above hold, so the two have to change
// together.
class Buttons : public Testing::PlayerFixture {
protected:
    Buttons() : PlayerFixture(SCREEN) {}

    // Takes the HUD nodes alone and puts the standard pages around them; OpenBook takes a complete
    // book. A failed ASSERT leaves this helper but not the test that called it.
    void Open(const std::string& description) {
        ASSERT_TRUE(Load(Book(HudBook(description))).completed);
        ASSERT_TRUE(Settle());
        // The page fades in from black over its first second.
        Frames(70);
    }
    void OpenBook(const std::string& whole) {
        ASSERT_TRUE(Load(Book(whole)).completed);
        ASSERT_TRUE(Settle());
        Frames(70);
    }
    BookPlayer::Node& NodeOf(int id) { return *Player().project->ReferencedNode(id); }
    ButtonComponent& ButtonOf(int id) { return *NodeOf(id).buttonComponent; }

    // An injected event waits for a frame to handle it, so each pointer helper runs one before it
    // returns.
    void Down(glm::vec2 scene) {
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, Pixel(scene)});
        Frames(1);
    }
    void MoveTo(glm::vec2 scene) {
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Move, 0, Pixel(scene)});
        Frames(1);
    }
    void Up(glm::vec2 scene) {
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, Pixel(scene)});
        Frames(1);
    }
    void Tap(glm::vec2 scene) {
        Down(scene);
        Up(scene);
    }
    // Presses at `from`, moves to `to` in steps, releases there.
    void Drag(glm::vec2 from, glm::vec2 to) {
        // The way is cut into sixths so that the button sees a series of moves and not one jump.
        // The last step falls exactly on `to`, where the release follows.
        Down(from);
        constexpr int STEPS = 6;
        for (int step = 1; step <= STEPS; ++step)
            MoveTo(from + (to - from) * (static_cast<float>(step) / STEPS));
        Up(to);
    }
    // Reads the frame as last drawn, so after a change of state a frame has to run before the
    // colour can be trusted to show it. Without a frame the result is a default colour, which then
    // fails the comparison.
    Engine::Color32 Seen(glm::vec2 scene) {
        const auto frame = Runtime().GetGraphics()->ReadFrame();
        const glm::vec2 at = Pixel(scene);
        return frame ? frame->Pixel(static_cast<int>(at.x), static_cast<int>(at.y)) : Engine::Color32{};
    }
    int Page() const { return const_cast<Buttons*>(this)->Player().GetCurrentPageIndex(); }
};

TEST_F(Buttons, NextAndPreviousTurnPagesAndThePressedLookShowsWhileHeld) {
    Open(Button(41, "[10, -8, 0]", R"("ui_type": "NEXT",)") + "," +
         Button(42, "[-10, -8, 0]", R"("ui_type": "PREV",)"));
    EXPECT_EQ(ButtonOf(41).type, ButtonComponent::Type::Next);
    EXPECT_EQ(Seen({0, 0}), (Engine::Color32{0, 0, 0x40, 255})) << "the first page";
    EXPECT_EQ(Seen({10, -8}), Testing::RED);
    Down({10, -8});
    // Down has already run the frame that handles the press; this further one gives the changed
    // look time to be drawn.
    Frames(1);
    EXPECT_EQ(Seen({10, -8}), Testing::GREEN) << "pressed";
    Up({10, -8});
    Frames(1);
    EXPECT_EQ(Seen({10, -8}), Testing::RED);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Page(), 1);
    Frames(70);
    EXPECT_EQ(Seen({0, 0}), (Engine::Color32{0, 0, 0x80, 255})) << "the second page";
    Tap({-10, -8});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(NodeOf(42).Visible()) << "no Previous on the first page";
    EXPECT_TRUE(NodeOf(41).Visible());
    // Index 3 is the contents scene at the end of the list, reached directly and not by a button.
    Player().SwitchToPage(3);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(NodeOf(41).Visible()) << "no Next on the last";
    EXPECT_TRUE(NodeOf(42).Visible());
    Player().SwitchToPage(0);
    ASSERT_TRUE(Settle());

    // A press that drags about over the button and is let go on it turns nothing.
    Drag({8.5f, -9.5f}, {11.5f, -6.5f});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Page(), 0);
    // Nor does a press slid off the button.
    Drag({10, -8}, {0, 5});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Page(), 0);
}

// Scene 5 is the last page, and its start sets off action 400, which starts 401 to show node 41.
// The HUD's own hiding must not come after that, or the button would be gone again.
TEST_F(Buttons, AHudActionThatShowsNextOnTheLastPageKeepsItShown) {
    // Arriving at the last page, the HUD's own action brings Next back, which the HUD hides there by itself.
    OpenBook(HudBook(Button(41, "[10, -8, 0]", R"("ui_type": "NEXT",)"), "", "",
                     R"({"type": "SceneAction", "id": 400, "autostart": true, "scene": 5,
                         "relations": [{"action": 401, "in": "Start", "out": "Start"}]},
                        {"type": "HideShow", "id": 401, "action_type": "show", "time": 0, "objects": [41]})"));
    Player().SwitchToPage(3);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Page(), 3);
    ASSERT_TRUE(Player().IsLastPage());
    EXPECT_TRUE(NodeOf(41).Visible());
    Frames(70);
    EXPECT_EQ(Seen({10, -8}), Testing::RED) << "and it shows";
}

TEST_F(Buttons, ASoundSwitchShowsItsTagsAndSwitchesThemTogether) {
    // Active here means switched off: the green look stands for at least one tag being off.
    Open(Button(41, "[0, -8, 0]", R"("ui_type": "SETTINGS", "tags": ["music", "SoundFX"],)"));
    BookPlayer::AudioManager& audio = *Player().audioManager;
    ButtonComponent& button = ButtonOf(41);
    EXPECT_FALSE(button.Active()) << "every tag on: the normal look";
    // The tag is changed behind the button's back, and no frame runs before the check, so the
    // button has to follow the audio manager without being touched.
    audio.Set("SoundFX", false);
    EXPECT_TRUE(button.Active()) << "one tag off: the switched-off look";
    button.Reset();
    EXPECT_TRUE(button.Active()) << "and so after a reset";
    Frames(1);
    EXPECT_EQ(Seen({0, -8}), Testing::GREEN);
    Down({0, -8});
    EXPECT_TRUE(button.Active()) << "a sound switch keeps its look under the finger";
    // The tags are mixed at this point, music on and SoundFX off. A tap on a mixed state turns all
    // of them on; the next tap, with all on, turns all of them off.
    Up({0, -8});
    EXPECT_FALSE(button.Active());
    EXPECT_TRUE(audio.Get("music") && audio.Get("SoundFX"));
    Tap({0, -8});
    EXPECT_TRUE(button.Active());
    EXPECT_FALSE(audio.Get("music") || audio.Get("SoundFX"));
    Frames(1);
    EXPECT_EQ(Seen({0, -8}), Testing::GREEN);
    Player().SwitchToPage(1);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(button.Active()) << "the switch holds across pages";
    EXPECT_FALSE(audio.Get("music"));
}

TEST_F(Buttons, ContentsGoesToTheNextPageOrItsScene) {
    // The three buttons cover the choices of target: 41 names no scene and goes one page on, 42
    // names a scene that does not exist, 43 names an existing one.
    Open(Button(41, "[10, -8, 0]", R"("ui_type": "CONTENTS",)") + "," +
         Button(42, "[-10, -8, 0]", R"("ui_type": "CONTENTS", "target_scene": 99,)") + "," +
         Button(43, "[0, -8, 0]", R"("ui_type": "CONTENTS", "target_scene": 2,)"));
    Tap({10, -8});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Page(), 1);
    Tap({-10, -8});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Player().GetCurrentScene()->id, 5) << "an unknown scene: the first contents scene";
    Tap({10, -8});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Page(), 0) << "from the last page round to the first";
    Tap({0, -8});
    ASSERT_TRUE(Settle());
    // The target is a scene id and not a page index: scene 2 is the page with index 1.
    EXPECT_EQ(Player().GetCurrentScene()->id, 2);
}

TEST_F(Buttons, ReadingModesChooseTheirPage) {
    Open(Button(41, "[10, -8, 0]", R"("ui_type": "READ_TO_ME",)") + "," +
         Button(42, "[-10, -8, 0]", R"("ui_type": "READ_MYSELF",)"));
    // The order of the two taps matters: the first button is pressed on the first page, the second
    // one away from it, and each case has its own destination.
    Tap({10, -8});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Page(), 1) << "from the first page to the second";
    EXPECT_TRUE(Player().audioManager->Get("narration"));
    EXPECT_FALSE(Player().audioManager->Get("tips"));
    Tap({-10, -8});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Page(), 0) << "from elsewhere to the first";
    EXPECT_TRUE(Player().readMyself);
    EXPECT_FALSE(Player().audioManager->Get("narration"));
}

TEST_F(Buttons, ARatingWhoseSwitchIsRefusedKeepsTheTransition) {
    // One page, shown before rating: after the rating the next page is that same page, which the player refuses.
    OpenBook(fmt::format(R"({{
        "pictures": {{"red": {{"color": "#ff0000", "width": 4, "height": 4, "format": "png"}},
                      "green": {{"color": "#00ff00", "width": 4, "height": 4, "format": "png"}}}},
        "project": {{"uuid": "rate", "scenes": [{{"id": 1, "type": "scene2d", "filter": "RATE_BEFORE", "actions": [],
            "nodes": [{{"id": 10, "position": [0, 0, -10], "components": {{"camera": {{}}}}}}, {}]}}]}}}})",
                         Button(11, "[0, 0, 0]", R"("ui_type": "RATE",)")));
    // The store is replaced by two hooks. The rating completes inside the call itself, so the
    // attempted page switch runs before Tap returns.
    BookPlayer::PlayerStoreBinding& binding = *Player().playerStoreBinding;
    int asked = 0;
    binding.isRated = [] { return true; };
    binding.onRate = [&](const BookPlayer::PlayerStoreBinding::Completion& done) {
        ++asked;
        done();
    };
    // Kept from before the tap so that the check looks at the scene whose transition the rating
    // could have changed.
    BookPlayer::Scene& page = *Player().GetCurrentScene();
    Tap({0, 0});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(page.transition, BookPlayer::Scene::Transition::Default);
    // This flag is shared by the whole process, so leaving it off would also block touches in
    // tests that run later.
    EXPECT_TRUE(BookPlayer::Misc::PhysicsRaycaster2D::touchesEnabled);
}

TEST_F(Buttons, AnchoredButtonsFollowTheScreenShape) {
    Open(Button(41, "[-20, 5, 0]", R"("anchored": true, "safe_area": false,)") + "," +
         Button(42, "[0, 5, 0]", R"("anchored": true, "safe_area": false,)"));
    // The screen shows about 19.3 units to either side of the middle, so a button centred at -20
    // would lie mostly outside. At -13.5 it reaches from -15.5 to -11.5 and is fully in view. The
    // button in the middle and the heights stay as they were.
    EXPECT_FLOAT_EQ(NodeOf(41).GetTransform().Position().x, -13.5f) << "a 4:3 screen pulls it in by 6.5";
    EXPECT_FLOAT_EQ(NodeOf(42).GetTransform().Position().x, 0.0f);
    EXPECT_FLOAT_EQ(NodeOf(41).GetTransform().Position().y, 5.0f);
    // Resetting must work from the authored position; shifting the current one again would give
    // -7.
    ButtonOf(41).Reset();
    EXPECT_FLOAT_EQ(NodeOf(41).GetTransform().Position().x, -13.5f) << "never twice";
}

TEST_F(Buttons, TheKaraokeIndexCountsTextsAndButtonsBefore) {
    BookPlayer::Project& project = BuildProject(fmt::format(
        R"({{"scenes": [{{"id": 1, "type": "read_page", "actions": [], "nodes": [
            {{"id": 2, "components": {{"karaoke": {{"timings": []}}}}}}, {{"id": 3, "components": {{"karaoke": {{}}}}}},
            {}, {}]}}]}})",
        Button(4, "[0, 0, 0]", ""), Button(5, "[0, 0, 0]", "")));
    // Counting starts at one: two karaoke texts stand before button 4, so it gets 3, and button 5
    // has that button before it as well and gets 4. A text without timings counts too.
    EXPECT_EQ(project.ReferencedNode(4)->buttonComponent->GetKaraokeIndex(), 3);
    EXPECT_EQ(project.ReferencedNode(5)->buttonComponent->GetKaraokeIndex(), 4);
}

// Sliding and toggling panels ----------------------------------------------------------------------------------

class SlidingPanels : public Buttons {
protected:
    // A panel at (0, 8) that slides 16 units down, linked to a toggle panel with two children.
    void OpenPanels(const char* links = "[45]") {
        // The children sit 3 units to either side of the toggle panel at x = -12, so once opened
        // they are seen at -9 and -15.
        const std::string child = R"({"id": 46, "position": [3, 0, 0], "picture": "white", "width": 2, "height": 2},
            {"id": 47, "position": [-3, 0, 0], "picture": "white", "width": 2, "height": 2})";
        Open(Button(44, "[0, 8, 0]",
                    fmt::format(R"("ui_type": "PANEL", "movement": [0, -16], "linked_panels": {},)", links)) +
             "," +
             Button(45, "[-12, -8, 0]", R"("ui_type": "TOGGLE_PANEL", "fade_type": 1,)",
                    std::string(R"("nodes": [)") + child + "],"));
        // The panel behaviours sit on the same objects as the buttons. The pointers belong to the
        // loaded project and are good only while it lives.
        slider = NodeOf(44).GetObject().GetBehaviour<PanelMovement>();
        toggle = NodeOf(45).GetObject().GetBehaviour<PanelToggle>();
        ASSERT_TRUE(slider && toggle);
    }
    float Y() { return NodeOf(44).GetTransform().LocalPosition().y; }
    // Asks by tag alone, without a target, so a running tween of another panel counts as well.
    bool Moving() {
        const std::string tag(BookPlayer::HUDPanel::TWEEN_TAG);
        return Tween::IsRunning(std::span<const std::string>(&tag, 1));
    }

    PanelMovement* slider = nullptr;
    PanelToggle* toggle = nullptr;
};

TEST_F(SlidingPanels, ATapOpensASlidingPanelAndTheNextClosesIt) {
    OpenPanels();
    // The closed position is the node's own, and the open one adds the movement: 8 - 16 = -8.
    EXPECT_EQ(slider->closedPosition, glm::vec3(0, 8, 0));
    EXPECT_EQ(slider->openPosition, glm::vec3(0, -8, 0));
    EXPECT_FALSE(slider->Visible());
    Tap({0, 8});
    // Visible tells where the panel is heading: it changes with the tap, while the slide is still
    // running.
    EXPECT_TRUE(slider->Visible());
    EXPECT_TRUE(Moving());
    // The slide takes 30 frames; one more lets it finish.
    Frames(31);
    EXPECT_FALSE(Moving()) << "half a second";
    EXPECT_FLOAT_EQ(Y(), -8.0f);
    EXPECT_EQ(Seen({0, -8}), Testing::RED) << "drawn where it went";
    EXPECT_TRUE(toggle->Visible()) << "the linked panel opens with it";
    Frames(20);
    EXPECT_EQ(Seen({-9, -8}), Testing::WHITE) << "and shows its children";
    // The button travels with its panel, so the closing tap has to go to the open position.
    Tap({0, -8});
    Frames(31);
    EXPECT_FLOAT_EQ(Y(), 8.0f);
    EXPECT_FALSE(toggle->Visible());
}

TEST_F(SlidingPanels, AReleasedDragSnapsToTheNearerEnd) {
    OpenPanels();
    // Progress is (8 - y) / 16. Letting go at -4 gives 0.75 and opens; letting go at 4 gives 0.25
    // and closes, although the finger had been at -2, or 0.625. So the place of release decides,
    // not the farthest point.
    struct Case {
        const char* name;
        std::vector<float> path; // the finger's heights after the press at 8
        float rests;
    };
    const Case cases[] = {
        {"three quarters", {2, -4}, -8},
        {"one quarter, after going farther", {-2, 4}, 8},
        {"beyond the open end", {-4, -16}, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the closed end, whatever the one before left behind.
        slider->SetProgress(0.0f);
        Down({0.5f, 8});
        for (const float y : c.path)
            MoveTo({0.5f, y});
        // The press is at the panel's own height, so panel and finger share the same y until the
        // track ends at -8.
        EXPECT_NEAR(Y(), std::max(c.path.back(), -8.0f), 1e-3f) << "the panel follows the finger on its track";
        Up({0.5f, c.path.back()});
        Frames(31);
        EXPECT_NEAR(Y(), c.rests, 1e-3f);
        EXPECT_EQ(slider->Visible(), c.rests < 0.0f);
    }
    // Released exactly half way, it opens.
    slider->SetProgress(0.5f);
    // The event carries no position, so the outcome has to come from the panel's progress of 0.5,
    // which belongs to the open side.
    Engine::PointerEventData released;
    slider->OnEndDrag(released);
    Frames(31);
    EXPECT_FLOAT_EQ(Y(), -8.0f);
}

TEST_F(SlidingPanels, LinkedPanelsFollowTheSquareOfTheProgress) {
    OpenPanels();
    slider->SetProgress(0.5f);
    EXPECT_TRUE(slider->Visible());
    EXPECT_FLOAT_EQ(Y(), 0.0f) << "exactly half way";
    slider->SetProgress(0.0f);
    Down({0.5f, 8});
    MoveTo({0.5f, 2});
    MoveTo({0.5f, 0});
    EXPECT_FALSE(toggle->Visible()) << "half way is a quarter for the linked panel";
    // At 0.72 of the way the linked progress is 0.72 * 0.72 = 0.518, just past the half that opens
    // a panel; the turning point is the root of 0.5, about 0.707. The earlier stop at 0.5 gives
    // 0.25 and leaves it closed.
    MoveTo({0.5f, 8.0f - 16.0f * 0.72f});
    EXPECT_TRUE(toggle->Visible()) << "about 71 % opens it";
    Up({0.5f, 8.0f - 16.0f * 0.72f});
}

TEST_F(SlidingPanels, ToggledChildrenComeOutOfTheCentreAndFade) {
    OpenPanels();
    const BookPlayer::Node& right = NodeOf(46);
    // While the panel is closed its children are gathered at its centre and fully transparent,
    // whatever position the book gives them.
    EXPECT_EQ(right.GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(right.opacity, 0.0f);
    Tap({-12, -8});
    EXPECT_TRUE(toggle->Visible());
    // Seven frames are about 0.117 s, enough for the fade but not for the movement. Ten more make
    // 0.28 s, by which time the children have arrived.
    Frames(7);
    EXPECT_FLOAT_EQ(right.opacity, 1.0f) << "faded in within 0.1 s";
    EXPECT_LT(right.GetTransform().LocalPosition().x, 3.0f) << "still on its way";
    Frames(10);
    EXPECT_EQ(right.GetTransform().LocalPosition(), glm::vec3(3, 0, 0));
    EXPECT_EQ(NodeOf(47).GetTransform().LocalPosition(), glm::vec3(-3, 0, 0));
    EXPECT_EQ(Seen({-15, -8}), Testing::WHITE);
    Tap({-12, -8});
    Frames(20);
    EXPECT_FALSE(toggle->Visible());
    EXPECT_EQ(right.GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_NE(Seen({-15, -8}), Testing::WHITE);
}

TEST_F(SlidingPanels, APageChangeHidesThePanelsAndWaitsForThem) {
    OpenPanels();
    Tap({0, 8});
    Frames(31);
    ASSERT_TRUE(slider->Visible());
    Player().NextPage();
    Frames(1);
    // One frame after the request the panel already counts as hidden, yet its slide is still
    // running. The page change must hold until that ends, which is why nothing moves any more once
    // Settle returns.
    EXPECT_FALSE(slider->Visible());
    EXPECT_TRUE(Moving());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Moving());
    EXPECT_FLOAT_EQ(Y(), 8.0f);
    EXPECT_EQ(Page(), 1);
}

TEST_F(SlidingPanels, PanelsLinkedToEachOtherOpenOnce) {
    // The slider is linked to node 46 here, and the panel added to that node links back to 44.
    // Showing or hiding either one reaches the other, so a panel already in the wanted state must
    // not pass the call on, or it would go round without end.
    OpenPanels("[46]");
    PanelMovement& other = NodeOf(46).GetObject().AddBehaviour<PanelMovement>();
    // This panel is put together by hand and not from the book, so its node, both ends and its
    // links have to be set before it is first shown.
    other.node = &NodeOf(46);
    other.closedPosition = {0, 0, 0};
    other.openPosition = {0, 4, 0};
    other.linkedPanelIds = std::vector<std::int32_t>{44};
    slider->ShowPanel();
    EXPECT_TRUE(slider->Visible());
    EXPECT_TRUE(other.Visible());
    other.HidePanel();
    EXPECT_FALSE(slider->Visible());
    EXPECT_FALSE(other.Visible());
}

TEST_F(SlidingPanels, APanelThatCannotMoveKeepsItsPlaceAndNoNumberGoesWrong) {
    OpenPanels();
    // With both ends equal the track has no length, and working out progress from a position would
    // divide by zero. State may still change, but the panel has to stay at 8.
    slider->openPosition = slider->closedPosition;
    slider->SetProgress(0.8f);
    EXPECT_TRUE(slider->Visible());
    EXPECT_FLOAT_EQ(Y(), 8.0f);
    slider->HidePanel();
    // Asked for this one target, since other panels may have tweens with the same tag.
    EXPECT_FALSE(Tween::IsRunning(TweenTarget(slider), BookPlayer::HUDPanel::TWEEN_TAG));
    Down({0.5f, 8});
    MoveTo({0.5f, 0});
    MoveTo({0.5f, -6});
    Up({0.5f, -6});
    EXPECT_FLOAT_EQ(Y(), 8.0f);
    // Node 46 is a child of the linked toggle panel and is placed by its progress, so a progress
    // that is not a number would show up in its position.
    EXPECT_FALSE(std::isnan(NodeOf(46).GetTransform().LocalPosition().x));
}

} // namespace
