/*
 * Loads small books holding a text component and checks its state and the pixels it draws. Tests
 * that call Open get one page with a camera and the text as node 3; the HUD and popup tests build
 * books of their own. Positions are given in the text's local space, turned into screen pixels by
 * ScreenOf and handed to Colours, which counts the matching pixels of a frame. Time moves only as
 * frames are run, so an injected pointer event or a started animation needs frames after it before
 * its effect can be checked.
 */
#include "player/components/UITextComponent.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/text/Font.h"
#include "player/PlayerFixture.h"
#include "player/components/AudioComponent.h"
#include "player/components/CameraComponent.h"
#include "player/components/KaraokeComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/ui/FontUpdateTracker.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using BookPlayer::Components::UITextComponent;

namespace {

// Small, so that reading a frame and counting its pixels stays cheap; the literal pixel positions
// further down, such as the press at 80, 60, depend on it.
constexpr glm::ivec2 SCREEN{160, 120};
constexpr float PIXEL = UITextComponent::PIXEL;
const std::string LONG_TEXT = "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE TEN ELEVEN TWELVE THIRTEEN FOURTEEN";

// Screen pixels of a picture that match a test, within a rectangle of screen pixels.
struct Count {
    // The three tests exclude one another, and a blended pixel at a glyph's edge may pass none of
    // them, so the counts need not add up to the rectangle's area.
    int white = 0;
    int red = 0;
    int blue = 0;
};
// Both corners are inclusive and are clamped to the picture, so passing the screen size as the
// high corner is fine. A rectangle wholly off the picture, or one whose low corner lies above or
// right of its high one, counts nothing. A check for zero therefore says something only where the
// rectangle is known to be on the screen.
Count Colours(const Engine::Image& picture, glm::ivec2 low, glm::ivec2 high) {
    Count count;
    for (int y = std::max(low.y, 0); y <= std::min(high.y, picture.Height() - 1); ++y) {
        for (int x = std::max(low.x, 0); x <= std::min(high.x, picture.Width() - 1); ++x) {
            const auto p = picture.Pixel(x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++count.white;
            if (p.r > 200 && p.g < 60 && p.b < 60) ++count.red;
            if (p.r < 40 && p.g < 40 && p.b > 200) ++count.blue;
        }
    }
    return count;
}

// Keeps the node of the text that was opened last, which ScreenOf and the drawing checks rely on.
class PageTexts : public Testing::PlayerFixture {
protected:
    PageTexts() : PlayerFixture(SCREEN) {}

    // A page with a camera and the text as node 3; `extra` goes into the node's components.
    UITextComponent& Open(const std::string& text, const std::string& extraComponents = "",
                          const std::string& children = "", const std::string& sounds = "") {
        // Doubled braces are fmt's escapes for single ones. The text lands in the book as raw JSON
        // right after "ui_text", so it must be a complete object, and further components may
        // follow it after a comma, either in the same string or in extraComponents.
        const std::string description = fmt::format(R"({{
            "sounds": {{{}}},
            "project": {{"uuid": "texts", "scenes": [{{"id": 1, "type": "scene2d", "actions": [], "nodes": [
                {{"id": 2, "position": [0, 0, -10], "components": {{"camera": {{"background": "#000000"}}}}}},
                {{"id": 3, "components": {{"ui_text": {} {}}}, "nodes": [{}]}}]}}]}}}})",
                                                    sounds, text, extraComponents, children);
        // EXPECT rather than ASSERT here and below, because ASSERT returns without a value and
        // this method has to return a reference.
        EXPECT_TRUE(Load(Book(description)).completed);
        // Past the page's fade-in.
        Frames(90);
        node = Player().project->ReferencedNode(3);
        EXPECT_TRUE(node && node->meshComponent);
        // An unchecked cast: it holds because node 3 is given a ui_text component above.
        return *static_cast<UITextComponent*>(node->meshComponent.Get());
    }
    Engine::Camera& Camera() { return *Player().GetCurrentScene()->sceneCamera->renderCamera; }
    // Goes from the text's local units through the node's transform and the scene's camera. The
    // result is cut to whole pixels, so it can be almost a pixel off; y grows upwards, as in the
    // picture that is read back.
    glm::ivec2 ScreenOf(glm::vec2 local) {
        const glm::vec3 screen = Camera().WorldToScreenPoint(node->GetTransform().TransformPoint({local, 0.0f}));
        return {static_cast<int>(screen.x), static_cast<int>(screen.y)};
    }
    // Runs one frame first, so the picture shows the latest changes, but animations and sound also
    // move on by that frame. Setting TEXT_SHOT to a path saves the picture there; a later call in
    // the same run writes to the same path. A failed read gives an empty image and fails the test.
    Engine::Image Picture() {
        Frames(1);
        const auto frame = Runtime().GetGraphics()->ReadFrame();
        EXPECT_TRUE(frame);
        if (frame && std::getenv("TEXT_SHOT")) (void)frame->SavePng(std::getenv("TEXT_SHOT"));
        return frame ? *frame : Engine::Image();
    }
    // The event is only queued by the injection; the frame after it lets the player handle it
    // before the caller goes on.
    void Pointer(Engine::PointerEvent::Phase phase, glm::vec2 pixel) {
        Platform().Inject(Engine::PointerEvent{phase, 0, pixel});
        Frames(1);
    }
    // Moves in equal steps, one a frame, so the text sees a steady speed rather than a jump. With
    // 10 steps over 30 pixels each move is 3 pixels, and the last lands exactly on the end because
    // step / steps is then 1. The release at the same point adds no distance.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 10) {
        Pointer(Engine::PointerEvent::Phase::Down, from);
        for (int step = 1; step <= steps; ++step)
            Pointer(Engine::PointerEvent::Phase::Move,
                    from + (to - from) * (static_cast<float>(step) / static_cast<float>(steps)));
        Pointer(Engine::PointerEvent::Phase::Up, to);
    }

    // Null until Open has run; ScreenOf must not be called before that.
    BookPlayer::Node* node = nullptr;
};

TEST_F(PageTexts, ATextIsDrawnOverItsBackgroundInsideItsBox) {
    UITextComponent& text =
        Open(R"({"content": "HELLO", "font": "PT Sans", "size": [600, 300], "font_size": 120, "font_size_max": 200,
        "text_align": "Center", "has_background": true, "background_color": "#0000ff", "color": "#ffffff"})");
    // Glyph quads, then the nine background cells; the background's triangles in the first sub-mesh.
    const Engine::Mesh& mesh = *text.GetMesh();
    ASSERT_EQ(mesh.SubMeshCount(), 2);
    // Nine cells of two triangles with three indices each: 9 * 2 * 3 = 54.
    EXPECT_EQ(mesh.Indices(0).size(), 54U);
    // Four vertices for each of the five letters, then four for each of the nine cells, 56 in all.
    EXPECT_EQ(static_cast<std::size_t>(mesh.VertexCount()), 5 * 4 + 36U);
    EXPECT_EQ(mesh.Indices(1).size(), 5 * 6U);

    const Engine::Image picture = Picture();
    // The background reaches 35.5 design pixels beyond the box; beyond that the page is black.
    const Count card = Colours(picture, ScreenOf({-320 * PIXEL, -160 * PIXEL}), ScreenOf({-290 * PIXEL, -130 * PIXEL}));
    EXPECT_GT(card.blue, 0);
    EXPECT_EQ(card.white, 0);
    // Starts left of -335.5 and above 185.5, so it is clear of the background on both axes.
    const Count outside =
        Colours(picture, ScreenOf({-380 * PIXEL, 200 * PIXEL}), ScreenOf({-345 * PIXEL, 250 * PIXEL}));
    EXPECT_EQ(outside.blue + outside.white, 0);
    // The word sits in the top of the box, centred.
    const Count top = Colours(picture, ScreenOf({-300 * PIXEL, 0}), ScreenOf({300 * PIXEL, 150 * PIXEL}));
    EXPECT_GT(top.white, 20);
    // Left-aligned text would begin in this strip, the first 80 design pixels of the box.
    const Count left = Colours(picture, ScreenOf({-300 * PIXEL, 0}), ScreenOf({-220 * PIXEL, 150 * PIXEL}));
    EXPECT_EQ(left.white, 0) << "centred, not left-aligned";
}

TEST_F(PageTexts, LayoutsFontsAndSizeSteps) {
    UITextComponent& text = Open(R"({"content": {"ru": "A", "default": "B"}, "font": "comfortaa",
        "size": [300, 200], "padding": [1, 2, 3, 4], "font_size": 24,
        "expand_size": [800, 600], "expand_position": [100, 50], "expand_font_size": 100000, "expand_font_size_max": 100000})");
    // Neither a plain string nor the "ru" entry: the content is a table by language, and the
    // default is what a player in another language gets.
    EXPECT_EQ(text.text, "B");
    ASSERT_TRUE(text.font);
    EXPECT_EQ(text.font->Name(), "Comfortaa") << "names match without regard to case";
    // The numbers fit 14 units for each unit of padding, with the second and fourth values across
    // and the first and third up and down: 300 - (2 + 4) * 14 = 216 and 200 - (1 + 3) * 14 = 144.
    EXPECT_EQ(text.extents, glm::vec2(216, 144));
    // Uneven padding moves the centre by half the difference of opposite sides: (4 - 2) * 14 / 2 =
    // 14 across and (3 - 1) * 14 / 2 = 14 up.
    EXPECT_EQ(text.deltaPosition, glm::vec2(14, 14));
    EXPECT_EQ(text.expandFontSize, UITextComponent::MAX_FONT_SIZE) << "font sizes are capped";

    // Steps within [24, 50] by 2; a step that changes nothing does not rebuild.
    EXPECT_EQ(text.customFontSize, 24);
    text.DecreaseTextSize();
    EXPECT_EQ(text.customFontSize, 24);
    for (int i = 0; i < 3; ++i)
        text.IncreaseTextSize();
    EXPECT_EQ(text.customFontSize, 30);
    // Ten steps lead from 30 to 50; the eleventh must stop there instead of giving 52.
    for (int i = 0; i < 11; ++i)
        text.IncreaseTextSize();
    EXPECT_EQ(text.customFontSize, 50);
    // Counts how often the text was laid out, which shows whether the refused step below did any
    // work.
    const auto generations = text.CachedTextGenerator().GenerationCount();
    text.IncreaseTextSize();
    EXPECT_EQ(text.CachedTextGenerator().GenerationCount(), generations);

    // The generator draws at 2.05 / zoom times the design size, within what a glyph atlas can hold.
    Player().GetCurrentScene()->sceneCamera->SetZoom(0.5f);
    // A custom size of -1 means none is set, so the layout's own 24 applies again: 24 * 2.05 / 0.5
    // = 98.4, used as 98. The fields are written directly, hence the explicit rebuild.
    text.customFontSize = -1;
    text.CreateMesh(nullptr);
    EXPECT_EQ(text.CachedTextGenerator().FontSizeUsed(), 98);
    // Set directly rather than through SetIsExpanded, so no fade is started and the next rebuild
    // takes the expanded layout with its capped font size at once.
    text.isExpanded = true;
    text.customFontSize = -1;
    // Dividing by this zoom has no finite result, so the limit on the pixel size has to catch it
    // before it reaches the glyphs or the vertices.
    Player().GetCurrentScene()->sceneCamera->SetZoom(0.0f);
    text.CreateMesh(nullptr);
    EXPECT_LE(text.CachedTextGenerator().FontSizeUsed(), Engine::Font::MAX_PIXEL_SIZE);
    for (const glm::vec3& vertex : text.GetMesh()->Vertices())
        ASSERT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y)) << "no NaN from a zoom of 0";
}

TEST_F(PageTexts, AnUnknownFontFallsBackToThePlayersFirst) {
    UITextComponent& text = Open(R"({"content": "A", "font": "No Such Face", "size": [300, 200], "font_size": 40})");
    // Has to stop the test when it fails, since front() of an empty list is undefined.
    ASSERT_FALSE(Player().fonts.empty());
    EXPECT_EQ(text.font, Player().fonts.front());
    // More vertices than the background takes up means the letter itself was laid out with the
    // fallback font.
    EXPECT_GT(text.GetMesh()->VertexCount(), UITextComponent::BACKGROUND_VERTICES);
    const auto tracked = BookPlayer::UI::FontUpdateTracker::Tracked(*text.font);
    EXPECT_EQ(tracked.size(), 1U);
    // Switching the object off must take the text out of the tracker. As it was the last one
    // tracked, the tracker also stops listening for font updates.
    node->GetObject().SetActive(false);
    EXPECT_TRUE(BookPlayer::UI::FontUpdateTracker::Tracked(*text.font).empty());
    EXPECT_FALSE(BookPlayer::UI::FontUpdateTracker::Listening());
}

TEST_F(PageTexts, ADraggedTextScrollsSpringsBackAndIsClippedToItsArea) {
    UITextComponent& text = Open(R"({"content": ")" + LONG_TEXT + R"(", "font": "PT Sans", "size": [600, 200],
        "font_size": 90, "font_size_max": 90, "has_background": true, "background_color": "#0000ff", "color": "#ffffff"})");
    // The rest of the test needs something to scroll: maxValue is the scroll range in local units,
    // and progress is the share of it that has been scrolled.
    ASSERT_GT(text.maxValue, 1.0f) << "the text runs past its area";
    EXPECT_EQ(text.clipFadeTarget, glm::vec4(1000, 15, 1000, 1000)) << "more text below only";

    // Glyphs that run past the bottom of the area are not drawn over the background below it.
    const Count below =
        Colours(Picture(), ScreenOf({-280 * PIXEL, -130 * PIXEL}), ScreenOf({280 * PIXEL, -105 * PIXEL}));
    EXPECT_GT(below.blue, 0);
    EXPECT_EQ(below.white, 0);

    // Up by half the range: the text follows the finger.
    const glm::vec2 centre = ScreenOf({0, 0});
    // Measured by projecting two points one unit apart. Both are cut to whole pixels, so the drag
    // can miss half the range slightly, which the tolerance of 0.1 takes in.
    const float pixelsPerUnit = static_cast<float>(ScreenOf({0, 1}).y - ScreenOf({0, 0}).y);
    Drag(centre, centre + glm::vec2(0, pixelsPerUnit * text.maxValue * 0.5f));
    EXPECT_NEAR(text.progress, 0.5f, 0.1f);
    EXPECT_EQ(text.clipFadeTarget.w, 15.0f) << "more text above now";
    // Enough frames for the movement left over from the drag to die out.
    for (int i = 0; i < 120; ++i)
        Frames(1);
    // Back within the ends, short of the last step too small to take.
    EXPECT_GE(text.progress, -0.01f);
    EXPECT_LE(text.progress, 1.01f);
    EXPECT_EQ(text.speed, 0.0f);

    // Past the start the text moves by a third of the excess, and springs back once let go.
    text.SetProgress(-0.3f, false);
    EXPECT_NEAR(text.GetMesh()->Vertices().front().y - text.initialVertices.front().y, -0.1f * text.maxValue, 1e-4f);
    for (int i = 0; i < 120; ++i)
        Frames(1);
    EXPECT_NEAR(text.progress, 0.0f, 0.01f);
}

TEST_F(PageTexts, ALayoutSwitchFadesSwapsAndEndsOnce) {
    UITextComponent& text = Open(
        R"({"content": "A B C", "font": "PT Sans", "size": [300, 200], "font_size": 60, "expand_speed": 1,
            "expand_size": [800, 500], "expand_position": [-400, -300]})",
        "", R"({"id": 4, "ui_text_expanded": true}, {"id": 5})");
    // Node 4 carries the ui_text_expanded flag and shows only in the expanded layout; node 5 lacks
    // it and shows only in the normal one.
    BookPlayer::Node& expandedOnly = *Player().project->ReferencedNode(4);
    BookPlayer::Node& normalOnly = *Player().project->ReferencedNode(5);
    EXPECT_FALSE(expandedOnly.Visible());
    EXPECT_TRUE(normalOnly.Visible());
    int expanded = 0;
    int completed = 0;
    const Engine::Connection a(text.onExpand, [&] { ++expanded; });
    const Engine::Connection b(text.onCompleteAnimation, [&] { ++completed; });

    text.SetIsExpanded(true);
    EXPECT_FALSE(text.isActive);
    // A request in the middle of a switch is ignored: the text still ends up expanded below, and
    // onExpand fires once.
    text.SetIsExpanded(false);
    Frames(20);
    // The old layout is still in place while the text fades out; the swap comes only after that,
    // so the reader doesn't see it jump.
    EXPECT_LT(node->Opacity(), 1.0f);
    EXPECT_FALSE(text.IsExpanded());
    ASSERT_TRUE(RunUntil([&] { return text.IsExpanded(); }, 1.0));
    EXPECT_EQ(expanded, 1);
    EXPECT_TRUE(expandedOnly.Visible());
    EXPECT_FALSE(normalOnly.Visible());
    // The fade-out's end must not give the text back in the middle of the switch.
    Frames(2);
    EXPECT_FALSE(text.isActive);
    ASSERT_TRUE(RunUntil([&] { return text.isActive; }, 1.0));
    // Further frames after the end, so that a second completion would be counted too.
    Frames(30);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(node->Opacity(), 1.0f);
    // The expanded layout's collider covers its box only, centred on it.
    const Engine::Aabb box = text.GetCollider()->WorldBounds();
    EXPECT_NEAR((box.min.y + box.max.y) / 2, 50 * PIXEL, 1e-3f);
    EXPECT_NEAR(box.max.x - box.min.x, 800 * PIXEL, 1e-3f);
}

TEST_F(PageTexts, ReadAlongColoursExactlyTheWordsInItsRange) {
    UITextComponent& text = Open(
        R"({"content": "AAA BBB CCC", "font": "PT Sans", "size": [800, 200], "font_size": 90, "font_size_max": 90,
             "color": "#ffffff", "has_background": true, "background_color": "#0000ff"},
            "audio": {"key": "narration"},
            "karaoke": {"highlight_color": "#ff0000",
                        "timings": [{"from": 0.1, "to": 0.6}, {"from": 0.8, "to": 1.3}, {"from": 1.6, "to": 2.2}]})",
        "", "", R"("narration": {"tone": 440, "seconds": 2.4, "words": [[0.1, 0.6], [0.8, 1.3], [1.6, 2.2]]})");
    auto& karaoke = *node->karaokeComponent;
    // Each word's glyphs, from their second texture coordinates.
    std::array<glm::vec2, 3> low{glm::vec2(1e9f), glm::vec2(1e9f), glm::vec2(1e9f)};
    std::array<glm::vec2, 3> high{glm::vec2(-1e9f), glm::vec2(-1e9f), glm::vec2(-1e9f)};
    const auto& vertices = text.GetMesh()->Vertices();
    const auto& words = text.GetMesh()->UV(1);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const int word = static_cast<int>(words[i].x);
        // A negative number marks vertices that belong to no word, such as those of the
        // background.
        if (word < 0) continue;
        // Keeps the index within the two arrays of three.
        ASSERT_LT(word, 3);
        low[word] = glm::min(low[word], glm::vec2(vertices[i]));
        high[word] = glm::max(high[word], glm::vec2(vertices[i]));
    }
    node->audioComponent->Play(false);
    // Waits for the second word, spoken from 0.8 to 1.3 s. The highlight is a word index held as a
    // float, so an exact comparison works, and the word lasts long enough for the extra frame that
    // Picture runs.
    ASSERT_TRUE(RunUntil([&] { return karaoke.HighlightFrom() == 1.0f; }, 3.0));
    const Engine::Image picture = Picture();
    for (int word = 0; word < 3; ++word) {
        SCOPED_TRACE(word);
        const Count seen = Colours(picture, ScreenOf(low[word]), ScreenOf(high[word]));
        // The word being read must have changed colour completely, and its neighbours not at all:
        // each is checked for its own colour and against the other.
        EXPECT_GT(word == 1 ? seen.red : seen.white, 5);
        EXPECT_EQ(word == 1 ? seen.white : seen.red, 0);
    }
    // Between words nothing is coloured, the card least of all.
    ASSERT_TRUE(RunUntil([&] { return karaoke.HighlightFrom() == -1.0f; }, 3.0));
    const Count pause = Colours(Picture(), {0, 0}, SCREEN);
    EXPECT_EQ(pause.red, 0);
    EXPECT_GT(pause.blue, 100);
    node->audioComponent->Stop();
}

} // namespace

namespace {

// Needs a page and a HUD scene together, which Open does not build, so the book is written out
// here and the inherited node stays null.
TEST_F(PageTexts, APressOnTheHudFoldsTheBooksTexts) {
    const std::string description = R"({"project": {"uuid": "fold", "scenes": [
        {"id": 1, "type": "scene2d", "actions": [], "nodes": [
            {"id": 2, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 3, "components": {"ui_text": {"content": "A", "font": "PT Sans", "size": [200, 100],
                                                 "font_size": 40, "expand_size": [400, 300]}}}]},
        {"id": 4, "type": "hud", "actions": [], "nodes": [
            {"id": 5, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 6, "position": [-12, 9, 0], "components": {"ui_text": {"content": "B", "font": "PT Sans",
                                                                          "size": [100, 100], "font_size": 40}}}]}]}})";
    ASSERT_TRUE(Load(Book(description)).completed);
    ASSERT_TRUE(Settle());
    Frames(90);
    auto& page = *static_cast<UITextComponent*>(Player().project->ReferencedNode(3)->meshComponent.Get());
    // The text sets no expand_speed, so the switch has no fade to wait for.
    page.SetIsExpanded(true);
    ASSERT_TRUE(page.IsExpanded()) << "a switch of no length is done at once";

    // A press on the page itself leaves it open; one on the HUD's text folds it.
    const auto press = [&](glm::vec2 pixel) {
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, pixel});
        Frames(1);
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, pixel});
        Frames(1);
    };
    // The middle of the screen, where the page's text sits, as its node and the camera are both at
    // x and y 0.
    press({80, 60});
    EXPECT_TRUE(page.IsExpanded());
    const BookPlayer::Node& hud = *Player().project->ReferencedNode(6);
    // The HUD is a scene with its own camera, so its node has to be projected through that one and
    // not through the page's.
    const Engine::Camera& hudCamera = *hud.scene->sceneCamera->renderCamera;
    press(glm::vec2(hudCamera.WorldToScreenPoint(hud.GetTransform().Position())));
    EXPECT_FALSE(page.IsExpanded());
}

} // namespace

namespace {

// Only the model is built and the shader names compared; nothing is drawn. The same book is used
// for a page and for a popup, so the scene's type is the one difference.
TEST_F(PageTexts, TextsOfAPopupDrawOnlyInItsWindow) {
    for (const char* type : {"scene2d", "popup"}) {
        SCOPED_TRACE(type);
        BookPlayer::Project& project = BuildProject(fmt::format(
            R"({{"scenes": [{{"id": 1, "type": "{}", "popup": "custom", "actions": [], "nodes": [
                {{"id": 2, "components": {{"ui_text": {{"content": "A", "font": "PT Sans", "size": [100, 100]}}}}}}]}}]}})",
            type));
        auto& text = *static_cast<UITextComponent*>(project.ReferencedNode(2)->meshComponent.Get());
        // A missing list is taken as an empty one, so the size check fails cleanly instead of
        // reading an empty optional.
        const auto materials = text.materials.value_or(std::vector<std::shared_ptr<Engine::Material>>{});
        ASSERT_EQ(materials.size(), 2U);
        const std::string suffix = std::string(type) == "popup" ? "Popup" : "";
        // The order matches the mesh's sub-meshes: the background first, then the glyphs.
        EXPECT_EQ(materials[0]->GetShader()->Name(), "BookPlayer/Default" + suffix);
        EXPECT_EQ(materials[1]->GetShader()->Name(), "BookPlayer/Font" + suffix);
        // Both passes use the same node ids, so the first project goes before the second is built.
        project.GetObject().Destroy();
        Frames(1);
    }
}

} // namespace
