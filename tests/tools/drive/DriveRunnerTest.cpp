/*
 * Feeds short scripts to the drive runner and checks its exit code, its output, its error text and
 * the files it saves. Every Run creates a runner, which calls Build to set up the same small
 * scene, and then plays the script line by line. The scene reports back in two ways: through the
 * state keys that it provides, which scripts can compare, and through a log in the fixture that is
 * still there once the engine has quit.
 */
#include "DriveRunner.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundFileReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/input/PointerHandlers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/LogWatch.h"
#include "support/TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Small enough to work out positions by hand. Scripts give them as fractions of this size measured
// from the top left, while the pixels named in these tests count from the bottom left.
constexpr glm::ivec2 SCREEN{64, 48};
constexpr int RATE = Engine::AudioSystem::SAMPLE_RATE;
// What the mixer renders per stepped frame.
constexpr int FRAMES_PER_STEP = RATE / 60;

// What the scene tells the test; it outlives every engine that a test runs.
struct SceneLog {
    // A name appears with its first click, so an untouched scene reports an empty map.
    std::map<std::string, int> clicks;
    bool quitSeen = false;
};

// Counts clicks on its object; a click on "button" also plays a short tone.
struct ClickCounter : Engine::Behaviour, Engine::PointerClickHandler {
    ClickCounter(SceneLog& log, std::shared_ptr<Engine::AudioClip> tone) : log(&log), tone(std::move(tone)) {}
    void OnPointerClick(Engine::PointerEventData& /*data*/) override {
        // Counted by name, so two objects of the same name would share one count.
        ++log->clicks[GetObject().Name()];
        if (tone) Engine::Runtime::Current().Audio().PlayOneShot(tone, 1.0F);
    }
    // Lets a test see that the engine was quit in order rather than just dropped.
    void OnQuit() override { log->quitSeen = true; }
    SceneLog* log;
    std::shared_ptr<Engine::AudioClip> tone;
};

// Follows the pointer while dragged, by the distance from the press.
struct DragMover : Engine::Behaviour, Engine::BeginDragHandler, Engine::DragHandler {
    // Remembers where the object stood, since the drag data is used as an offset from the press.
    void OnBeginDrag(Engine::PointerEventData& /*data*/) override { start = Rect().AnchoredPosition(); }
    void OnDrag(Engine::PointerEventData& data) override {
        // The whole distance from the press is added to the start, so nothing adds up from frame
        // to frame. Pressed at x 32 with the pointer now at 48, a start of (0, -12) gives (16,
        // -12).
        Rect().SetAnchoredPosition(start + data.position - data.pressPosition);
    }
    Engine::UI::RectTransform& Rect() { return Engine::UI::RectTransform::Of(GetObject()); }
    glm::vec2 start{0.0F};
};

// Frames since the scene was set up.
struct FrameCounter : Engine::Behaviour {
    void Update() override { ++frames; }
    int frames = 0;
};

// A 440 Hz sine at half of full scale, in one channel. A quarter of a second at 48000 samples a
// second makes 12000 values.
std::vector<float> Tone(double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * RATE));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            0.5F * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / RATE));
    return samples;
}

// The position counts from the middle of the canvas: (-20, 10) on a screen with its centre at (32,
// 24) lands on pixel (12, 34).
Engine::UI::Image& MakeImage(Engine::Object& canvas, const std::string& name, glm::vec2 position, float side,
                             Engine::Color color) {
    auto& object = Engine::Object::Create(name, &canvas);
    auto& rect = Engine::UI::RectTransform::Of(object);
    rect.SetSizeDelta({side, side});
    rect.SetAnchoredPosition(position);
    auto& image = object.AddBehaviour<Engine::UI::Image>();
    image.SetColor(color);
    return image;
}

// A tiny scene on a 64 x 48 screen, black behind:
// - "button", a green 12-pixel square of an overlay canvas centred at pixel (12, 34), counting clicks;
// - "handle", a blue 10-pixel square centred at (32, 12) that follows a drag;
// - "cube", a red quad in the world at (4, 0, 10) with a box collider, counting clicks; its centre shows at (48, 24).
// State keys of its own: "clicks" (by object name), "handle" (its anchored position), "frames".
class DriveRun : public ::testing::Test {
protected:
    DriveRunner::Mode Scene() {
        // The runner calls this back during Run, so the scene can reach the log and the planned
        // error of the fixture.
        return {"the test scene", [this](DriveRunner& runner) { return Build(runner); }};
    }

    // Both streams are emptied first, so afterwards they hold the text of this run alone. The
    // click log is not: clicks of an earlier Run in the same test are still counted.
    int Run(const std::string& script) {
        DriveRunner::Settings settings;
        settings.screenSize = SCREEN;
        settings.home = home.Path();
        DriveRunner runner(settings);
        std::istringstream lines(script);
        out.str({});
        errors.str({});
        return runner.Run(Scene(), lines, out, errors);
    }

    bool Build(DriveRunner& runner) {
        auto& eye = Engine::Object::Create("eye");
        auto& camera = eye.AddBehaviour<Engine::Camera>();
        camera.SetBackground({0, 0, 0, 1});
        // Together with the box collider below, this lets the pointer hit the cube in the world;
        // the canvas has a raycaster of its own for the images.
        eye.AddBehaviour<Engine::PhysicsRaycaster>();
        auto& counter = eye.AddBehaviour<FrameCounter>();

        auto& cube = Engine::Object::Create("cube");
        cube.GetTransform().SetLocalPosition({4, 0, 10});
        auto& renderer = cube.AddBehaviour<Engine::MeshRenderer>();
        renderer.SetMesh(Testing::Quad(-1.5F, -1.5F, 1.5F, 1.5F));
        auto material = Engine::Material::Create(Engine::Shader::Find("Engine/Unlit"));
        material->SetColor(Engine::Material::COLOR, {1, 0, 0, 1});
        renderer.SetMaterial(material);
        // As wide and high as the quad, so a tap hits where the red shows.
        cube.AddBehaviour<Engine::BoxCollider>().SetSize({3, 3, 0.1F});
        cube.AddBehaviour<ClickCounter>(log, nullptr);

        auto& canvas = Engine::Object::Create("canvas");
        canvas.AddBehaviour<Engine::UI::Canvas>();
        canvas.AddBehaviour<Engine::UI::GraphicRaycaster>();
        // A hidden namesake first: taps go to the button that shows.
        MakeImage(canvas, "button", {-20, 10}, 12, {1, 1, 1, 1}).GetObject().SetActive(false);
        auto tone = Engine::AudioClip::FromSamples(runner.Runtime().Audio(), "tone", Tone(0.25), 1, RATE);
        MakeImage(canvas, "button", {-20, 10}, 12, {0, 1, 0, 1}).GetObject().AddBehaviour<ClickCounter>(log, tone);
        auto& handle = MakeImage(canvas, "handle", {0, -12}, 10, {0, 0, 1, 1}).GetObject();
        handle.AddBehaviour<DragMover>();

        // The state may be asked after the object is gone; the handle then tests false and the key
        // reads null instead of following a dangling pointer.
        Engine::Handle<Engine::Object> held(&handle);
        runner.State().Provide("clicks", [this] { return nlohmann::json(log.clicks); });
        runner.State().Provide("handle", [held] {
            if (!held) return nlohmann::json(nullptr);
            const glm::vec2 at = Engine::UI::RectTransform::Of(*held.Get()).AnchoredPosition();
            // Rounded to whole units, so that scripts can compare the position exactly.
            return nlohmann::json{std::lround(at.x), std::lround(at.y)};
        });
        // Holds a plain reference into the scene, so it may be called only while the eye object
        // lives.
        runner.State().Provide("frames", [&counter] { return counter.frames; });
        // Logged during setup, so the error is there before the first line of the script runs.
        if (!plannedError.empty()) Engine::Log::Error(plannedError);
        return true;
    }

    Testing::LogWatch watch;
    Testing::TempFolder home;
    SceneLog log;
    std::string plannedError; // logged by the scene as it is set up
    std::ostringstream out;
    std::ostringstream errors;
};

TEST_F(DriveRun, TapsReachTheButtonAndTheMeshThroughThePointerPath) {
    // The position is the button again: 0.1875 * 64 = 12 across and 0.2917 * 48 = 14 down, which
    // is 34 from the bottom. The point at 0.9, 0.9 lies on empty background and adds no click, so
    // each object ends with two.
    EXPECT_EQ(Run("tap button\n"
                  "tap cube\n"
                  "tap cube\n"
                  "tap 0.1875 0.2917\n"
                  "tap 0.9 0.9\n"
                  "expect clicks {\"button\":2,\"cube\":2}\n"),
              DriveRunner::EXIT_DONE)
        << errors.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(log.quitSeen) << "the engine was not quit normally at the end";
}

TEST_F(DriveRun, TapsOfWhatCannotBeTappedFailTheirLine) {
    EXPECT_EQ(Run("tap button\ntap nothing\n"), DriveRunner::EXIT_LINE_FAILED);
    EXPECT_EQ(errors.str(), "drive: line 2: no active object is named nothing\n");
    EXPECT_EQ(Run("tap canvas\ntap eye\n"), DriveRunner::EXIT_LINE_FAILED);
    EXPECT_EQ(errors.str(), "drive: line 2: eye has no rectangle and no renderer\n");
}

TEST_F(DriveRun, DragMovesTheHandleWithThePointer) {
    // The first drag runs from pixel (32, 12), the middle of the handle, to (48, 12), so it moves
    // by 16. The second goes from 36 to 24 down the screen, which raises the handle by 12, from
    // -12 to 0. It is let go over the middle of the cube, yet the clicks stay empty, as a drag is
    // no click.
    EXPECT_EQ(Run("drag 0.5 0.75 0.75 0.75 0.5\n"
                  "expect handle [16,-12]\n"
                  "drag 0.75 0.75 0.75 0.5 0\n"
                  "expect handle [16,0]\n"
                  "expect clicks {}\n"),
              DriveRunner::EXIT_DONE)
        << errors.str();
}

TEST_F(DriveRun, UntilRunsFramesUntilTheValueOrFailsWithItsLine) {
    // A stepped frame lasts a sixtieth of a second, so waiting 0.5 s adds exactly 30 frames to the
    // first 30.
    EXPECT_EQ(Run("until frames 30\nexpect frames 30\nwait 0.5\nexpect frames 60\n"), DriveRunner::EXIT_DONE)
        << errors.str();
    // The last argument of "until" limits the wait. One second brings about 60 frames, so 100
    // cannot be reached, and the message gives the value at which it gave up.
    EXPECT_EQ(Run("wait 0.1\nuntil frames 100 1\nstate\n"), DriveRunner::EXIT_LINE_FAILED);
    EXPECT_EQ(errors.str(), "drive: line 2: after 1 s, frames is 67, not 100\n");
    EXPECT_EQ(out.str(), "") << "no line after the failing one runs";
    // A key that does not exist gets a message of its own instead of one about the time running
    // out.
    EXPECT_EQ(Run("until nosuchkey 1 1\n"), DriveRunner::EXIT_LINE_FAILED);
    EXPECT_EQ(errors.str(), "drive: line 1: the state has no key nosuchkey\n");
}

TEST_F(DriveRun, ExpectComparesJsonValuesAndFailsWithItsLine) {
    // 1.0 matches the count of 1 because JSON numbers are compared by value. The blank line is
    // skipped but still counted, so the failing line is number 5.
    EXPECT_EQ(Run("tap cube\nexpect clicks {\"cube\":1.0}\nexpect page -1\n\nexpect screen \"book\"\n"),
              DriveRunner::EXIT_LINE_FAILED);
    EXPECT_EQ(errors.str(), "drive: line 5: screen is \"starting\", not \"book\"\n");
}

TEST_F(DriveRun, BadLinesFailWithTheirNumber) {
    EXPECT_EQ(Run("wait 0\nfly away\n"), DriveRunner::EXIT_LINE_FAILED);
    EXPECT_EQ(errors.str(), "drive: line 2: unknown command fly\n");
    // The test scene runs without a player, so commands that steer one must fail rather than be
    // ignored.
    EXPECT_EQ(Run("page 2\n"), DriveRunner::EXIT_LINE_FAILED);
    EXPECT_EQ(errors.str(), "drive: line 1: page needs the player, and none runs\n");
    EXPECT_EQ(Run("popup close\n"), DriveRunner::EXIT_LINE_FAILED);
    EXPECT_EQ(errors.str(), "drive: line 1: popup needs the player, and none runs\n");
}

TEST_F(DriveRun, ShotSavesTheLastFrame) {
    const auto file = home.Path() / "frame.png";
    ASSERT_EQ(Run("wait 0.1\nshot " + file.string() + "\n"), DriveRunner::EXIT_DONE) << errors.str();
    // A picture that cannot be loaded becomes an empty one, so the size checks below stop the test
    // before a pixel is read.
    const Engine::Image frame = Engine::Image::Load(file).value_or(Engine::Image{});
    ASSERT_EQ(frame.Width(), SCREEN.x);
    ASSERT_EQ(frame.Height(), SCREEN.y);
    // The middles of the three shapes, then a corner where only the background shows.
    EXPECT_TRUE(Testing::PixelNear(frame, 12, 34, Testing::GREEN));
    EXPECT_TRUE(Testing::PixelNear(frame, 32, 12, Testing::BLUE));
    EXPECT_TRUE(Testing::PixelNear(frame, 48, 24, Testing::RED));
    EXPECT_TRUE(Testing::PixelNear(frame, 2, 2, Testing::BLACK));

    // The same seed and script make the same picture.
    const auto again = home.Path() / "again.png";
    ASSERT_EQ(Run("wait 0.1\nshot " + again.string() + "\n"), DriveRunner::EXIT_DONE) << errors.str();
    const Engine::Image second = Engine::Image::Load(again).value_or(Engine::Image{});
    EXPECT_TRUE(std::ranges::equal(frame.Pixels(), second.Pixels()));
}

TEST_F(DriveRun, RecordWritesTheMixFromItsLineToTheEnd) {
    const auto file = home.Path() / "mix.wav";
    // Two frames of the tap, then a second: 62 frames of 800 samples, the tone in the first quarter second.
    ASSERT_EQ(Run("wait 0.5\nrecord " + file.string() + "\ntap button\nwait 1\n"), DriveRunner::EXIT_DONE)
        << errors.str();
    auto reader = Engine::SoundFileReader::Open(file);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Channels(), 2);
    EXPECT_EQ(reader->Frequency(), RATE);
    // Only frames after the record line count: the half second before it is not in the file. At
    // 800 samples a step, 62 steps make 49600.
    ASSERT_EQ(reader->Frames(), 62 * FRAMES_PER_STEP);
    std::vector<float> samples(static_cast<std::size_t>(reader->Frames()) * 2);
    ASSERT_EQ(reader->Read(samples), reader->Frames());
    // The largest value in a span of seconds. The two channels alternate, so a time becomes an
    // index through the frame: 0.05 s is frame 2400 and starts at sample 4800.
    const auto loudest = [&](double from, double to) {
        float peak = 0;
        for (auto i = static_cast<std::size_t>(from * RATE) * 2; i < static_cast<std::size_t>(to * RATE) * 2; ++i)
            peak = std::max(peak, std::abs(samples[i]));
        return peak;
    };
    // The tap takes two steps, about 0.03 s, and the tone lasts 0.25 s, so the first span lies
    // inside the tone and the second one well after its end.
    EXPECT_GT(loudest(0.05, 0.2), 0.1F) << "the tone is missing";
    EXPECT_LT(loudest(0.5, 1.0), 0.001F) << "silence after the tone";
}

TEST_F(DriveRun, StatePrintsOneLineOfJsonWithTheLiveCountsAndErrors) {
    ASSERT_EQ(Run("state\ntap cube\nstate\n"), DriveRunner::EXIT_DONE) << errors.str();
    std::istringstream lines(out.str());
    std::string first, second, rest;
    ASSERT_TRUE(std::getline(lines, first));
    ASSERT_TRUE(std::getline(lines, second));
    // The tap between the two prints nothing, so there is no third line.
    EXPECT_FALSE(std::getline(lines, rest));
    // Parsing without exceptions turns bad text into a discarded value, which the next line
    // reports together with the text itself.
    const auto state = nlohmann::json::parse(second, nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << second;
    for (const char* key : {"screen", "idle", "loadError", "scene", "popup", "passed", "page", "shelf", "downloaded",
                            "windows", "opened", "errors", "live"})
        EXPECT_TRUE(state.contains(key)) << key;
    EXPECT_EQ(state["screen"], "starting");
    // The scene's own keys stand next to the built-in ones in the same object.
    EXPECT_EQ(state["clicks"], nlohmann::json({{"cube", 1}}));
    const auto& live = state["live"];
    for (const char* key : {"objects", "textures", "meshes", "materials", "sounds", "tweens"})
        EXPECT_TRUE(live[key].is_number_integer()) << key;
    // The scene creates six: the eye, the cube, the canvas, two buttons, one of them hidden, and
    // the handle. More are allowed, as the runner may have objects of its own.
    EXPECT_GE(live["objects"], 6);
    EXPECT_GE(live["meshes"], 1);
    EXPECT_GE(live["sounds"], 1);
    EXPECT_EQ(state["errors"], nlohmann::json::array());
}

TEST_F(DriveRun, ErrorLinesReachTheStateAsStrictJson) {
    // The byte ff can never occur in UTF-8, so copied as it is it would make the state invalid
    // JSON.
    plannedError = "the scene could not find \xff.png";
    watch.Expect("could not find");
    ASSERT_EQ(Run("state\n"), DriveRunner::EXIT_DONE) << errors.str();
    const auto state = nlohmann::json::parse(out.str(), nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << out.str();
    // The bad byte has become the replacement character U+FFFD, written in UTF-8 as ef bf bd, and
    // the rest of the message is unchanged.
    EXPECT_EQ(state["errors"], nlohmann::json({"the scene could not find \xef\xbf\xbd.png"}));
}

} // namespace
