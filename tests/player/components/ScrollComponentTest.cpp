/*
 * Builds small picture books in memory, plays them on a 160 by 120 screen and checks how scroll
 * windows, their tracks and their thumbs move together. Progress is the shared quantity: setting
 * it, or dragging the thumb, moves the picture through a shader value on the window's cloned
 * material and moves the thumb along its track. Tests read the result back from that material,
 * from the thumb's local position or from pixels of a drawn frame. Changes made by pointer events
 * or meant to be seen in pixels need a frame to run before they are read.
 */
#include "player/components/ScrollComponent.h"

#include "BookBuilder.h"
#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"
#include "foundation/data/Map.h"
#include "player/PlayerFixture.h"
#include "player/assets/AssetsManager.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/ScrollButtonComponent.h"
#include "player/components/UITextComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <array>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using BookPlayer::Components::ScrollButtonComponent;
using BookPlayer::Components::ScrollComponent;
using BookPlayer::Components::UITextComponent;
using DataTree::ListPtr;
using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;

namespace {

class ScrollWindows : public Testing::PlayerFixture {
protected:
    ScrollWindows() : PlayerFixture({160, 120}) {}

    // Both arguments are spliced into JSON as raw text. The nodes follow the camera, which holds
    // id 2, so they need other ids. The pictures follow the "paper" entry inside the same object,
    // so a non-empty string must begin with a comma. The function returns void because ASSERT_TRUE
    // can only be used where a plain return is allowed.
    void Open(const std::string& nodes, const std::string& pictures = "") {
        // In the format string doubled braces come out as single ones, and a lone pair is a slot
        // for an argument. The arguments themselves are not scanned, so they keep ordinary JSON
        // braces.
        const std::string description = fmt::format(R"({{
            "pictures": {{"paper": {{"color": "#ffffff", "width": 4, "height": 4, "format": "png"}}{}}},
            "project": {{"uuid": "scrolls", "scenes": [{{"id": 1, "type": "scene2d", "actions": [], "nodes": [
                {{"id": 2, "position": [0, 0, -10], "components": {{"camera": {{"background": "#000000"}}}}}},
                {}]}}]}}}})",
                                                    pictures, nodes);
        ASSERT_TRUE(Load(Book(description)).completed);
        // Past the page's fade-in, which holds touches.
        Frames(90);
    }
    // The lookup is dereferenced unchecked, so the id must belong to a node of the loaded project.
    BookPlayer::Node& NodeOf(int id) { return *Player().project->ReferencedNode(id); }
    template <typename T>
    T& Of(int id) {
        return *NodeOf(id).GetObject().GetBehaviour<T>();
    }
    // Reads the picture's offset from the first cloned material. EXPECT_TRUE does not stop the
    // test, so a missing material must still give an answer: NaN is equal or near to nothing, and
    // the caller's comparison then fails too, without a null pointer being followed.
    float Scroll(ScrollComponent& window) {
        const auto& copies = window.MaterialsClone();
        EXPECT_TRUE(copies && !copies->empty() && copies->front());
        return copies && !copies->empty() && copies->front() ? copies->front()->GetFloat(ScrollComponent::SCROLL)
                                                             : std::numeric_limits<float>::quiet_NaN();
    }
    // Gives the pixel at which the current scene's camera sees the node's position, in the
    // coordinates that Pointer injects.
    glm::vec2 ScreenOf(int id) {
        const Engine::Camera& camera = *Player().GetCurrentScene()->sceneCamera->renderCamera;
        return glm::vec2(camera.WorldToScreenPoint(NodeOf(id).GetTransform().Position()));
    }
    // One frame runs after each event, so the player handles a press before the next move arrives
    // and each move of a drag counts separately.
    void Pointer(Engine::PointerEvent::Phase phase, glm::vec2 pixel) {
        Platform().Inject(Engine::PointerEvent{phase, 0, pixel});
        Frames(1);
    }
};

// A window 4 units high showing a picture three windows tall, with a track of height 2 and its pictured thumb.
const std::string WINDOW = R"(
    {"id": 3, "components": {"scroll": {"type": "UIScroll", "width": 8, "height": 4, "height_scale": 3,
                                        "materials": [{"key": "paper"}]}},
     "nodes": [{"id": 4, "position": [6, 0, 0],
                "components": {"scroll": {"type": "UIScrollPanel", "width": 0.5, "height": 2}},
                "nodes": [{"id": 5, "picture": "paper", "width": 1, "height": 1,
                           "components": {"scroll_button": {}}}]}]})";

TEST_F(ScrollWindows, AWindowMovesItsPictureAndItsThumbFollows) {
    Open(WINDOW);
    ScrollComponent& window = Of<ScrollComponent>(3);
    ScrollButtonComponent& thumb = Of<ScrollButtonComponent>(5);
    EXPECT_EQ(window.type, ScrollComponent::Type::Scroll);
    // The links are made in both directions across the tree: the window finds a thumb two levels
    // below it, and the thumb finds the panel that is its parent.
    EXPECT_EQ(window.scrollButton.Get(), &thumb);
    EXPECT_EQ(thumb.scrollPanel.Get(), &Of<ScrollComponent>(4));
    // The picture is 3 * 4 = 12 units tall in a window of 4, which leaves 8 units of travel,
    // centred on zero: -4 to 4.
    EXPECT_EQ(window.minValue, -4.0f);
    EXPECT_EQ(window.maxValue, 4.0f);
    EXPECT_EQ(Scroll(window), -4.0f);

    struct Case {
        float progress;
        float scroll;
        float thumbY;
    };
    // Inside 0 to 1 the picture moves 8 units per unit of progress: 0.75 gives -4 + 6 = 2.
    // Outside, it goes on at 4 units: 1.4 gives 4 + 0.4 * 4 = 5.6, and -0.2 gives -4 - 0.8 = -4.8.
    // The thumb runs from 1 down to -1 on its track of height 2 and is held at the ends, so 1.4
    // leaves it at -1.
    for (const Case c : {Case{0.5f, 0.0f, 0.0f}, Case{1.0f, 4.0f, -1.0f}, Case{-0.2f, -4.8f, 1.0f},
                         Case{0.75f, 2.0f, -0.5f}, Case{1.4f, 5.6f, -1.0f}}) {
        SCOPED_TRACE(c.progress);
        window.SetProgress(c.progress);
        EXPECT_NEAR(Scroll(window), c.scroll, 1e-5f);
        EXPECT_NEAR(NodeOf(5).GetTransform().LocalPosition().y, c.thumbY, 1e-5f);
    }
}

// A window onto a picture of the reading language, twice its height, red above and blue below: it shows the red half
// at the start and the blue half at the end, and nothing of the picture outside itself.
TEST_F(ScrollWindows, AWindowShowsItsPictureOnlyInsideItself) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before Open builds the book that names it.
    std::ofstream(folder.Path() / "halves.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
        << R"(<rect width="64" height="32" fill="#ff0000"/><rect y="32" width="64" height="32" fill="#0000ff"/></svg>)";
    Open(R"({"id": 3, "picture": {"en": "halves", "default": "halves"}, "width": 8, "height": 4,
              "components": {"scroll": {"type": "UIScroll", "width": 8, "height": 4, "height_scale": 2}}})",
         R"(, "halves": {"svg": "halves.svg", "width": 64, "height": 64})");
    ScrollComponent& window = Of<ScrollComponent>(3);
    const glm::vec2 centre = ScreenOf(3);
    // Screen pixels of a scene unit: the camera shows 29 units of the screen's 120 pixels.
    const float unit = 120.0f / 29.0f;
    // Samples the pixel a given number of scene units above the window's centre. It first runs a
    // frame, because a progress set just before shows up only once it has been drawn. Returning an
    // assertion result rather than a bool lets a failed check print its own message.
    const auto near = [&](float up, Engine::Color32 expected) {
        Frames(1);
        const auto frame = Runtime().GetGraphics()->ReadFrame();
        if (!frame) return ::testing::AssertionFailure() << "no frame";
        return Testing::PixelNear(*frame, static_cast<int>(centre.x), static_cast<int>(centre.y + up * unit), expected);
    };
    EXPECT_TRUE(near(0.0f, Testing::RED));
    // The window reaches 2 units either side of its centre, so 3 units, about 12 pixels, lies
    // clearly outside it and must show the black background.
    EXPECT_TRUE(near(3.0f, Testing::BLACK)) << "the picture's upper half reaches here unclipped";
    window.SetProgress(1.0f);
    EXPECT_TRUE(near(0.0f, Testing::BLUE));
    EXPECT_TRUE(near(-3.0f, Testing::BLACK));
}

TEST_F(ScrollWindows, DraggingTheThumbScrollsTheWindowWithinItsEnds) {
    std::string tall = WINDOW;
    // The count 25 is the exact length of the text searched for, and must change along with it. A
    // track of 10 units covers about 41 pixels instead of about 8, so a rounded pixel matters far
    // less to the progress measured.
    tall.replace(tall.find(R"("width": 0.5, "height": 2)"), 25, R"("width": 0.5, "height": 10)");
    Open(tall);
    ScrollComponent& window = Of<ScrollComponent>(3);
    // Starts the thumb away from both ends: on this track 0.2 puts it at 5 - 0.2 * 10 = 3. The
    // press has to land on the thumb, so its pixel is taken after this move.
    window.SetProgress(0.2f);
    Frames(1);
    const glm::vec2 start = ScreenOf(5);
    const Engine::Camera& camera = *Player().GetCurrentScene()->sceneCamera->renderCamera;
    // Measured by projecting two points a unit apart at depth 0, where the thumb lies. With a
    // perspective camera the figure would not hold at other depths.
    const float pixelsPerUnit = camera.WorldToScreenPoint({0, 1, 0}).y - camera.WorldToScreenPoint({0, 0, 0}).y;
    // Down by half the track's height.
    Pointer(Engine::PointerEvent::Phase::Down, start);
    // Eight moves of 0.625 units each, every one counted from the starting pixel, so that rounding
    // does not build up over the drag.
    for (int step = 1; step <= 8; ++step)
        Pointer(Engine::PointerEvent::Phase::Move, start - glm::vec2(0, pixelsPerUnit * 5.0f * step / 8.0f));
    // Five units on a track of ten are 0.5 of progress, added to the 0.2 it began with. The
    // tolerance of 0.03 is 0.3 units, a little over one pixel.
    EXPECT_NEAR(window.progress, 0.7f, 0.03f);
    // Further than the track reaches: the window stops at its end.
    Pointer(Engine::PointerEvent::Phase::Move, start - glm::vec2(0, pixelsPerUnit * 12.0f));
    // Twelve units down would make 0.2 + 1.2 = 1.4. A drag is held at 1, whereas SetProgress
    // accepts 1.4 and lets the picture overshoot.
    EXPECT_FLOAT_EQ(window.progress, 1.0f);
    EXPECT_NEAR(NodeOf(5).GetTransform().LocalPosition().y, -5.0f, 1e-5f) << "the thumb at the bottom of its track";
    Pointer(Engine::PointerEvent::Phase::Up, start - glm::vec2(0, pixelsPerUnit * 12.0f));
    EXPECT_FALSE(Of<ScrollButtonComponent>(5).scrolling);
}

// Books made elsewhere list a node's components in any order: the thumb's collider is on whether its mesh comes
// before or after it. (Our book builder sorts the keys, so the tree is ordered by hand here.)
TEST_F(ScrollWindows, AThumbIsTouchableWhateverTheOrderOfItsComponents) {
    for (const bool thumbFirst : {true, false}) {
        SCOPED_TRACE(thumbFirst);
        std::string error;
        // A parse failure becomes an empty value, so the assertion below fails with the reader's
        // error text.
        const DataTree::Value value =
            BookBuilder::ReadJson(R"({"scenes": [{"id": 1, "type": "scene2d", "actions": [], "nodes": [
            {"id": 2, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 3, "components": {"scroll": {"type": "UIScroll", "width": 8, "height": 4, "height_scale": 3}},
             "nodes": [{"id": 4, "components": {"scroll": {"type": "UIScrollPanel", "width": 0.5, "height": 2}},
                        "nodes": [{"id": 5, "components": {"scroll_button": {}, "mesh": {
                            "vertices": [[-0.5,-0.5,0],[-0.5,0.5,0],[0.5,0.5,0],[0.5,-0.5,0]],
                            "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]]}}}]}]}]}]})",
                                  error)
                .value_or(DataTree::Value());
        ASSERT_TRUE(value.If<MapPtr>()) << error;
        const MapPtr project = *value.If<MapPtr>();
        // Takes one step down the tree: the list under the key, then the map at the index. Nothing
        // is checked, so the keys and indices must match the literal above.
        const auto path = [](const MapPtr& map, const char* key, std::size_t index) {
            return *(**map->Find(key)->If<ListPtr>())[index].If<MapPtr>();
        };
        // Index 1 among the scene's nodes is the window, as the camera comes first; below it come
        // the track and then the thumb.
        const MapPtr thumb = path(path(path(path(project, "scenes", 0), "nodes", 1), "nodes", 0), "nodes", 0);
        const MapPtr components = *thumb->Find("components")->If<MapPtr>();
        // Relies on Map keeping its keys in the order in which they were set.
        auto ordered = std::make_shared<Map>();
        for (const char* key : thumbFirst ? std::array{"scroll_button", "mesh"} : std::array{"mesh", "scroll_button"})
            ordered->Set(key, *components->Find(key));
        // The map is held by shared pointer, so this changes the thumb inside the project tree
        // that is built below.
        thumb->Set("components", Value(ordered));

        // The second round still has the first one's project. It is destroyed, and a frame runs,
        // before another with the same ids is built.
        if (Player().project) {
            Player().project->GetObject().Destroy();
            Frames(1);
        }
        BookPlayer::Scene& scene = *BuildProject(project).scenes[0];
        scene.PreparePlaying();
        scene.GetObject().SetActive(true);
        Frames(2);
        auto& mesh = *Player().project->ReferencedNode(5)->meshComponent;
        // One reference in both orders: the thumb's request for a collider is neither lost when
        // the mesh comes later nor counted twice.
        EXPECT_EQ(mesh.ColliderReferenceCount(), 1);
        ASSERT_TRUE(mesh.GetCollider());
        EXPECT_TRUE(mesh.GetCollider()->Enabled());
    }
}

// Coming back to the page restarts its scene: the window shows the top of its picture again, with its thumb at the
// top of the track, and the picture's texture, delivered again, leaves the window's own shader values alone.
TEST_F(ScrollWindows, ComingBackToThePageShowsTheTopWithTheThumbBesideIt) {
    // A window drawn from a mesh of its own, so that its material is pooled and takes the picture's texture.
    std::string meshed = WINDOW;
    // A replaced length of 0 makes this an insertion, placing the mesh's keys in front of
    // "materials". The inserted text has to end with a comma.
    meshed.replace(meshed.find(R"("materials")"), 0,
                   R"("vertices": [[-4,-2,0],[-4,2,0],[4,2,0],[4,-2,0]], "uv0": [[0,0],[0,1],[1,1],[1,0]],
                      "indices": [[0,1,2,0,2,3]], )");
    const std::string description = fmt::format(R"({{
        "pictures": {{"paper": {{"color": "#ffffff", "width": 4, "height": 4, "format": "png"}}}},
        "project": {{"uuid": "scrolls", "scenes": [
            {{"id": 1, "type": "scene2d", "actions": [], "nodes": [
                {{"id": 2, "position": [0, 0, -10], "components": {{"camera": {{"background": "#000000"}}}}}}, {}]}},
            {{"id": 10, "type": "scene2d", "actions": [], "nodes": [
                {{"id": 11, "position": [0, 0, -10], "components": {{"camera": {{"background": "#000000"}}}}}}]}}]}}}})",
                                                meshed);
    ASSERT_TRUE(Load(Book(description)).completed);
    ASSERT_TRUE(Settle());
    ScrollComponent& window = Of<ScrollComponent>(3);
    // Moves away from the start, so that the values checked after the return can only come from a
    // reset.
    window.SetProgress(1.0f);
    ASSERT_NEAR(NodeOf(5).GetTransform().LocalPosition().y, -1.0f, 1e-5f);

    // Pages are counted from 0 by their place in the list of scenes: 1 is the scene with id 10.
    Player().SwitchToPage(1);
    ASSERT_TRUE(Settle());
    Player().SwitchToPage(0);
    ASSERT_TRUE(Settle());
    // The reference taken before the switch is still used, so this checks that the same component
    // was reset.
    EXPECT_EQ(window.progress, 0.0f);
    EXPECT_NEAR(NodeOf(5).GetTransform().LocalPosition().y, 1.0f, 1e-5f);
    // The page's pictures arriving once more, as a slow load delivers them after the scene has started.
    BookPlayer::AssetsManager& assets = *Player().assetsManager;
    const BookPlayer::Scene* page = Player().GetCurrentScene();
    bool again = false;
    // The page's assets are given up first so that loading brings them in anew. The flag is
    // captured by reference and set by the callback, hence the wait for it.
    assets.Unload(page, [] {});
    assets.Load(page, [&] { again = true; });
    ASSERT_TRUE(RunUntil([&] { return again; }));
    EXPECT_EQ(Scroll(window), -4.0f);
    const auto& clones = window.MaterialsClone();
    // An empty optional must not be dereferenced, so the test records the failure and leaves here.
    if (!clones.has_value()) {
        ADD_FAILURE() << "the window made its own materials";
        return;
    }
    const std::vector<std::shared_ptr<Engine::Material>>& copies = *clones;
    ASSERT_TRUE(!copies.empty() && copies.front());
    EXPECT_TRUE(copies.front()->MainTexture()) << "the picture arrived";
    // Left, bottom, right and top of the 8 by 4 window around its own centre. These values must
    // survive the texture being set on the same material.
    EXPECT_EQ(copies.front()->GetVector(ScrollComponent::SCROLL_CLIP_RECT), glm::vec4(-4, -2, 4, 2));
}

TEST_F(ScrollWindows, AThumbBelongsToTheLayoutOfItsText) {
    Open(R"({"id": 3, "components": {"ui_text": {"content": "A", "font": "PT Sans", "size": [300, 200],
                                                   "font_size": 40}},
             "nodes": [{"id": 4, "ui_text_expanded": true, "nodes": [{"id": 5, "components": {"scroll_button": {}}}]},
                       {"id": 6, "nodes": [{"id": 7, "components": {"scroll_button": {}}}]}]})");
    UITextComponent& text = Of<UITextComponent>(3);
    // The nearest container decides the layout: thumb 5 sits under the node marked as expanded,
    // thumb 7 under a plain one.
    EXPECT_EQ(text.expandedScrollButton.Get(), &Of<ScrollButtonComponent>(5));
    EXPECT_EQ(text.scrollButton.Get(), &Of<ScrollButtonComponent>(7));
    EXPECT_EQ(Of<ScrollButtonComponent>(7).textComponent.Get(), &text);
    // A text that fits has no range, and its thumbs' containers are hidden.
    EXPECT_EQ(text.maxValue, 0.0f);
    EXPECT_FALSE(NodeOf(6).GetObject().ActiveSelf());
}

} // namespace
