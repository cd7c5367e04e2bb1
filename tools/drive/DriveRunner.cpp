/*
 * Runs a script against a headless engine and writes state lines when the script asks for them.
 * Run opens the platform and the runtime, lets the mode set itself up, carries out the script line
 * by line up to the first failure, and closes it all again. Each command goes to its Do overload,
 * which injects input, calls a hook or reads the state, and steps frames where the app needs them
 * to react. An empty Outcome is success, a text is the reason for failure. Times in a script are
 * counted in frames of FRAME_SECONDS, not on a clock.
 */
#include "DriveRunner.h"

#include "DriveTarget.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasUpdater.h"
#include "foundation/tween/Tween.h"
#include "foundation/tween/TweenBase.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <istream>
#include <ostream>

namespace {

// Registered tweens that have not stopped.
int RunningTweens() {
    // GetTweens sets `count`, and only that many slots are looked at; empty slots among them are
    // skipped.
    int count = 0;
    const auto& slots = Tween::GetTweens(count);
    return static_cast<int>(
        std::count_if(slots.begin(), slots.begin() + count, [](const auto& tween) { return tween && !tween->stop; }));
}

// The canvas updater is asked only if one exists; without it both picture counts are 0.
nlohmann::json LiveCounts() {
    return {
        {"objects", Engine::Object::LiveCount()},
        {"textures", Engine::Texture::LiveCount()},
        {"pictures", Engine::UI::CanvasUpdater::Exists() ? Engine::UI::CanvasUpdater::Current().HeldPictures() : 0},
        {"pictureTextures",
         Engine::UI::CanvasUpdater::Exists() ? Engine::UI::CanvasUpdater::Current().PictureTextures() : 0},
        {"meshes", Engine::Mesh::LiveCount()},
        {"materials", Engine::Material::LiveCount()},
        {"sounds", Engine::AudioClip::LiveCount()},
        {"tweens", RunningTweens()},
    };
}

// Rounds to the nearest frame, so that a quotient just under a whole number does not lose one.
// Less than half a frame gives 0.
long long FramesFor(double seconds) {
    return std::llround(seconds / DriveRunner::FRAME_SECONDS);
}

// One line of JSON. Text that is not valid UTF-8 gets replacement characters, where the default
// handler would throw.
std::string Dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

constexpr std::string_view QUIT_REASON = "the app has quit";

} // namespace

// One `record` line: the mixer's output from that line to the end of the script.
struct DriveRunner::Recording {
    // Kept for the error message, since a failed recording is reported only after the last line of
    // the script.
    int line = 0;
    std::filesystem::path file;
    Engine::WavWriter writer;
    Engine::Connection rendered;
    // Set by the first block that could not be written; later blocks are then skipped.
    bool failed = false;
};

DriveRunner::DriveRunner(Settings settings) : settings_(std::move(settings)) {
}

// Covers a Run left by an exception; after a normal Run, Close finds nothing left to do.
DriveRunner::~DriveRunner() {
    Close();
}

// A failed Open gives EXIT_LINE_FAILED too, and is still followed by Close, which copes with a
// half-opened runner. `out_` is set only while Run is working, for the `state` command to write
// to.
int DriveRunner::Run(const Mode& mode, std::istream& script, std::ostream& out, std::ostream& errors) {
    out_ = &out;
    int exit = EXIT_LINE_FAILED;
    if (Open(mode, errors)) exit = RunLines(script, out, errors);
    Close();
    out_ = nullptr;
    return exit;
}

bool DriveRunner::Open(const Mode& mode, std::ostream& errors) {
    ProvideOwnState(); // first, so that the errors of opening the engine are kept too
    Engine::HeadlessPlatform::Settings platform;
    platform.screenSize = settings_.screenSize;
    platform.seed = settings_.seed;
    platform.frameStep = FRAME_SECONDS;
    platform.home = settings_.home;
    auto made = std::make_unique<Engine::HeadlessPlatform>(platform);
    if (!made->Open()) {
        errors << "drive: the headless screen could not be opened\n";
        return false;
    }
    // The runtime takes ownership just below; this plain pointer is kept for injecting input and
    // must not outlive the runtime.
    platform_ = made.get();
    for (const auto& [permission, answer] : settings_.permissions)
        platform_->GetPermissions().Script(permission, answer);
    // The permission answers are in place by now, so requests made while the mode starts already
    // meet them.
    runtime_ = std::make_unique<Engine::Runtime>(std::move(made));
    if (!mode.setUp || !mode.setUp(*this)) {
        errors << fmt::format("drive: {} could not start\n", mode.name);
        return false;
    }
    // One frame before the first line, so that the first line meets a screen that is laid out and drawn.
    runtime_->Step();
    return true;
}

// The provided functions read the members each time a value is asked for. "opened" goes through
// `platform_`, so it can be read only once Open has set that.
void DriveRunner::ProvideOwnState() {
    state_ = DriveState();
    errorLines_.clear();
    logConnection_ = Engine::Connection(Engine::Log::Received(), [this](const Engine::LogMessage& line) {
        if (line.type == Engine::LogType::Error || line.type == Engine::LogType::Exception)
            errorLines_.push_back(line.text);
    });
    state_.Provide("errors", [this] { return nlohmann::json(errorLines_); });
    state_.Provide("opened", [this] { return nlohmann::json(platform_->OpenedUrls()); });
    state_.Provide("live", LiveCounts);
}

int DriveRunner::RunLines(std::istream& script, std::ostream& out, std::ostream& errors) {
    std::string text;
    int number = 0;
    while (std::getline(script, text)) {
        line_ = ++number;
        const DriveScript::Parsed parsed = DriveScript::Parse(text);
        Outcome failure;
        if (!parsed.error.empty()) {
            failure = parsed.error;
        } else if (parsed.command) {
            failure = std::visit([this](const auto& command) { return Do(command); }, *parsed.command);
        }
        if (failure) {
            errors << fmt::format("drive: line {}: {}\n", number, *failure);
            return EXIT_LINE_FAILED;
        }
    }
    // Reached only when every line succeeded. Each recording is cut off from the mixer before it
    // is judged, and the first bad one fails the whole run.
    for (const auto& recording : recordings_) {
        recording->rendered.Disconnect();
        if (!recording->failed && recording->writer.IsOpen()) continue;
        errors << fmt::format("drive: line {}: the recording {} could not be written\n", recording->line,
                              recording->file.string());
        return EXIT_LINE_FAILED;
    }
    out.flush();
    return EXIT_DONE;
}

// The order matters. Recordings are cut off first, so that the quitting frame is not recorded.
// Hooks, state and log connection go while the runtime still exists, and `platform_` is cleared
// last because the runtime owns what it points to. A second call does no harm, as each step allows
// for what is already gone.
void DriveRunner::Close() {
    for (auto& recording : recordings_)
        recording->rendered.Disconnect();
    // An app that has already quit gets no second quit event.
    if (runtime_ && runtime_->Running()) {
        // A normal quit, as the system would ask for it, so that the app's quit handlers run.
        platform_->Inject(Engine::SystemEvent{Engine::SystemEvent::Kind::Quit});
        runtime_->Step();
    }
    recordings_.clear();
    pageHook_ = nullptr;
    popupHook_ = nullptr;
    state_ = DriveState();
    logConnection_.Disconnect();
    runtime_.reset();
    platform_ = nullptr;
}

// False means the app had quit before all the frames were stepped. Running is checked before each
// step, so a quit during the last frame still gives true and is noticed by the next command that
// steps.
bool DriveRunner::Frames(long long count) {
    for (long long i = 0; i < count; ++i) {
        if (!runtime_->Running()) return false;
        runtime_->Step();
    }
    return true;
}

// Turns y over, since a script's fractions and the pixels count it from opposite edges. On a
// 1280x720 screen (0.25, 0.75) becomes (320, 180).
glm::vec2 DriveRunner::ToPixels(glm::vec2 fraction) const {
    const glm::vec2 screen(platform_->ScreenSize());
    return {fraction.x * screen.x, (1.0F - fraction.y) * screen.y};
}

// Empty when the value equals the wanted one. The JSON comparison takes 1 and 1.0 as equal, but
// not 1 and "1".
std::optional<std::string> DriveRunner::Differs(const std::string& key, const nlohmann::json& wanted) const {
    const auto value = state_.Value(key);
    if (!value) return fmt::format("the state has no key {}", key);
    if (*value == wanted) return std::nullopt;
    return fmt::format("{} is {}, not {}", key, Dump(*value), Dump(wanted));
}

DriveRunner::Outcome DriveRunner::Do(const DriveCommands::Wait& wait) {
    if (!Frames(FramesFor(wait.seconds))) return std::string(QUIT_REASON);
    return std::nullopt;
}

// An unknown key fails at once instead of using up the time.
DriveRunner::Outcome DriveRunner::Do(const DriveCommands::Until& until) {
    if (!state_.Has(until.key)) return fmt::format("the state has no key {}", until.key);
    Engine::Log::Flush();
    const long long limit = FramesFor(until.seconds);
    // The value is compared before each step and once more after the last: a limit of 60 frames
    // allows 61 comparisons, and a limit of 0 still makes one. Comparing before the Running check
    // lets a value pass that came true in the very frame in which the app quit.
    for (long long frame = 0;; ++frame) {
        auto differs = Differs(until.key, until.value);
        if (!differs) return std::nullopt;
        if (frame >= limit) return fmt::format("after {} s, {}", until.seconds, *differs);
        if (!runtime_->Running()) return fmt::format("{} before {} was {}", QUIT_REASON, until.key, Dump(until.value));
        runtime_->Step();
    }
}

DriveRunner::Outcome DriveRunner::Do(const DriveCommands::Expect& expect) {
    Engine::Log::Flush();
    return Differs(expect.key, expect.value);
}

// Press and release go in separate frames, so the app sees the pointer held down for a frame.
DriveRunner::Outcome DriveRunner::Tap(glm::vec2 pixel) {
    using Phase = Engine::PointerEvent::Phase;
    platform_->Inject(Engine::PointerEvent{Phase::Down, 0, pixel});
    if (!Frames(1)) return std::string(QUIT_REASON);
    platform_->Inject(Engine::PointerEvent{Phase::Up, 0, pixel});
    if (!Frames(1)) return std::string(QUIT_REASON);
    return std::nullopt;
}

DriveRunner::Outcome DriveRunner::Do(const DriveCommands::TapPoint& tap) {
    return Tap(ToPixels(tap.point));
}

DriveRunner::Outcome DriveRunner::Do(const DriveCommands::TapName& tap) {
    const Engine::Object* object = Engine::Object::Find(tap.name);
    if (!object) return fmt::format("no active object is named {}", tap.name);
    // Gives either the pixel to tap or a text saying why there is none.
    const DriveTarget::Located located = DriveTarget::Locate(*object);
    if (const auto* why = std::get_if<std::string>(&located)) return *why;
    const glm::vec2 pixel = std::get<glm::vec2>(located);
    const glm::vec2 screen(platform_->ScreenSize());
    // The far edges are already outside: x = 1280 is off a screen 1280 pixels wide.
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= screen.x || pixel.y >= screen.y)
        return fmt::format("{} is off the screen, at ({:.0f}, {:.0f}) pixels", tap.name, pixel.x, pixel.y);
    return Tap(pixel);
}

// Needs at least two points, since the time is divided by the number of stretches between them.
// Each stretch gets an equal share however long it is: three points in 1 s take 0.5 s for each of
// the two.
DriveRunner::Outcome DriveRunner::Do(const DriveCommands::Drag& drag) {
    using Phase = Engine::PointerEvent::Phase;
    std::vector<glm::vec2> pixels;
    pixels.reserve(drag.points.size());
    for (const glm::vec2 point : drag.points)
        pixels.push_back(ToPixels(point));
    platform_->Inject(Engine::PointerEvent{Phase::Down, 0, pixels.front()});
    if (!Frames(1)) return std::string(QUIT_REASON);
    const auto stretches = static_cast<long long>(pixels.size() - 1);
    // At least one step, so that a very short drag still passes through every point.
    const long long steps = std::max(FramesFor(drag.seconds / static_cast<double>(stretches)), 1LL);
    for (std::size_t stretch = 1; stretch < pixels.size(); ++stretch) {
        const glm::vec2 from = pixels[stretch - 1];
        const glm::vec2 to = pixels[stretch];
        for (long long step = 1; step <= steps; ++step) {
            // Starts at step 1, as the pointer is already at `from`, and reaches 1 on the last
            // step. Four steps give 0.25, 0.5, 0.75 and 1.
            const float progress = static_cast<float>(step) / static_cast<float>(steps);
            platform_->Inject(Engine::PointerEvent{Phase::Move, 0, from + (to - from) * progress});
            if (!Frames(1)) return std::string(QUIT_REASON);
        }
    }
    platform_->Inject(Engine::PointerEvent{Phase::Up, 0, pixels.back()});
    if (!Frames(1)) return std::string(QUIT_REASON);
    return std::nullopt;
}

DriveRunner::Outcome DriveRunner::Do(const DriveCommands::Type& type) {
    platform_->Inject(Engine::TextEvent{type.text});
    if (!Frames(1)) return std::string(QUIT_REASON);
    return std::nullopt;
}

// The key is down for one frame and up in the next, like the pointer in Tap.
DriveRunner::Outcome DriveRunner::Do(const DriveCommands::Back& /*back*/) {
    platform_->Inject(Engine::KeyEvent{Engine::Key::Back, true});
    if (!Frames(1)) return std::string(QUIT_REASON);
    platform_->Inject(Engine::KeyEvent{Engine::Key::Back, false});
    if (!Frames(1)) return std::string(QUIT_REASON);
    return std::nullopt;
}

DriveRunner::Outcome DriveRunner::Do(const DriveCommands::Tilt& tilt) {
    platform_->Inject(Engine::AccelerationEvent{tilt.acceleration});
    if (!Frames(1)) return std::string(QUIT_REASON);
    return std::nullopt;
}

// If the event makes the app quit during this frame, the command itself still succeeds.
DriveRunner::Outcome DriveRunner::Do(const DriveCommands::System& system) {
    platform_->Inject(Engine::SystemEvent{system.kind});
    if (!Frames(1)) return std::string(QUIT_REASON);
    return std::nullopt;
}

DriveRunner::Outcome DriveRunner::Do(const DriveCommands::Reach& reach) {
    platform_->SetReachable(reach.online);
    if (!Frames(1)) return std::string(QUIT_REASON);
    return std::nullopt;
}

// Steps no frame itself; a script that wants to see frames of the new page has to wait for them.
DriveRunner::Outcome DriveRunner::Do(const DriveCommands::Page& page) {
    if (!pageHook_) return std::string("page needs the player, and none runs");
    if (!pageHook_(page.index)) return fmt::format("the player could not switch to page {}", page.index);
    return std::nullopt;
}

// No scene id means closing the open popup, which is why a refusal has two wordings.
DriveRunner::Outcome DriveRunner::Do(const DriveCommands::Popup& popup) {
    if (!popupHook_) return std::string("popup needs the player, and none runs");
    if (popupHook_(popup.sceneId)) return std::nullopt;
    if (popup.sceneId) return fmt::format("the player could not open popup {}", *popup.sceneId);
    return std::string("no popup is open to close");
}

DriveRunner::Outcome DriveRunner::Do(const DriveCommands::Shot& shot) {
    Engine::Graphics* graphics = runtime_->GetGraphics();
    if (!graphics) return std::string("nothing is drawn: there is no GL context");
    const auto frame = graphics->ReadFrame();
    if (!frame || frame->Empty()) return std::string("the frame could not be read back");
    if (!frame->SavePng(shot.file)) return fmt::format("{} could not be written", shot.file.string());
    return std::nullopt;
}

DriveRunner::Outcome DriveRunner::Do(const DriveCommands::Record& record) {
    auto recording = std::make_unique<Recording>();
    recording->line = line_;
    recording->file = record.file;
    // Opened right away, so that a path that cannot be written fails on its own line and not at
    // the end of the script.
    if (!recording->writer.Open(record.file, Engine::AudioSystem::OUTPUT_CHANNELS, Engine::AudioSystem::SAMPLE_RATE))
        return fmt::format("{} could not be made", record.file.string());
    // The handler keeps this reference after the command returns. Moving the unique_ptr into the
    // list leaves the Recording itself where it is, so the reference holds until Close clears the
    // list.
    Recording& held = *recording;
    recording->rendered = Engine::Connection(runtime_->Audio().Rendered(), [&held](std::span<const float> block) {
        if (!held.failed && !held.writer.Write(block)) held.failed = true;
    });
    recordings_.push_back(std::move(recording));
    return std::nullopt;
}

DriveRunner::Outcome DriveRunner::Do(const DriveCommands::State& /*state*/) {
    // "errors" is filled by messages from the log, so the log is flushed before the state is read.
    Engine::Log::Flush();
    *out_ << state_.Line() << '\n';
    // Flushed after each line, so that a program feeding the script through standard input can
    // read the answer before it sends the next line.
    out_->flush();
    return std::nullopt;
}
