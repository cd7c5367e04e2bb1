/*
 * Drives a real desktop window through SDL. Open() makes the window and its GL context, and until
 * then, or after Close(), context_ is null and the methods that need a window do nothing or fall
 * back to the settings. Each frame, BeginFrame() waits for the frame's time and measures the step,
 * and PollEvents() turns SDL's queue into the engine's own events. Positions leave here in
 * drawable pixels with the origin at the bottom left. The stored orientation follows the window's
 * shape both when the app asks for a turn and when the user resizes by hand.
 */
#include "engine/platform/SdlPlatform.h"

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

// The process's own environment, which OpenUrl passes on so that the started program sees the same
// desktop session.
extern char** environ;

namespace Engine {
namespace {

// A frame after a long stall counts as this much game time at most.
constexpr double MAX_FRAME_SECONDS = 1.0 / 3.0;

// Escape stands in for the Android back key, so both give Key::Back. A key without a case still
// produces an event, as Key::Unknown; the characters it types arrive separately as SDL_TEXTINPUT.
Key TranslateKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_SPACE:
        return Key::Space;
    default:
        return Key::Unknown;
    }
}

// Only links that a browser or a mail program opens are handed on.
bool SafeToOpen(std::string_view url) {
    return url.starts_with("https://") || url.starts_with("http://") || url.starts_with("mailto:");
}

// A file that is missing or unreadable gives an empty string, which Device() takes as the sign to
// use its fallback.
std::string ReadFirstLine(const char* path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// What the system reports by a window event; none for the window events the app does not follow.
std::optional<SystemEvent::Kind> WindowEventKind(Uint8 windowEvent) {
    // SIZE_CHANGED is followed because SDL sends it for sizes set by the program as well as by the
    // user, so a turn made by SetOrientation can be reported too.
    static constexpr std::pair<Uint8, SystemEvent::Kind> KINDS[] = {
        {SDL_WINDOWEVENT_MINIMIZED, SystemEvent::Kind::Pause},
        {SDL_WINDOWEVENT_RESTORED, SystemEvent::Kind::Resume},
        {SDL_WINDOWEVENT_FOCUS_GAINED, SystemEvent::Kind::FocusGained},
        {SDL_WINDOWEVENT_FOCUS_LOST, SystemEvent::Kind::FocusLost},
        {SDL_WINDOWEVENT_SIZE_CHANGED, SystemEvent::Kind::Resized},
    };
    for (const auto& [event, kind] : KINDS) {
        if (event == windowEvent) return kind;
    }
    return std::nullopt;
}

// Touch positions are fractions of the window; finger ids come after the mouse's.
PointerEvent FingerEvent(const SDL_TouchFingerEvent& finger, Uint32 type, glm::ivec2 pixels) {
    const auto phase = type == SDL_FINGERDOWN ? PointerEvent::Phase::Down
                       : type == SDL_FINGERUP ? PointerEvent::Phase::Up
                                              : PointerEvent::Phase::Move;
    // SDL counts a finger's y from the top, hence the 1 - y. On 1280x800 pixels a finger at (0.25,
    // 0.25) lands at (320, 600).
    const glm::vec2 position{finger.x * static_cast<float>(pixels.x), (1.0f - finger.y) * static_cast<float>(pixels.y)};
    // The mouse is pointer 0, so fingers start at 1. The remainder brings SDL's 64-bit id into int
    // range before the cast: id 1003 becomes pointer 4.
    return PointerEvent{phase, 1 + static_cast<int>(finger.fingerId % 1000), position};
}

} // namespace

// seed_ is computed from settings_ after the move, which works because settings_ is declared first
// in the class. Nothing of SDL is touched until Open().
SdlPlatform::SdlPlatform(Settings settings)
    : settings_(std::move(settings)),
      seed_(settings_.seed != 0
                ? settings_.seed
                : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())) {
    // The window starts on the side its shape shows.
    if (settings_.windowSize.y > settings_.windowSize.x) orientation_ = ScreenOrientation::Portrait;
}

// Closing again after an explicit Close() is harmless, since the second call finds no context and
// returns.
SdlPlatform::~SdlPlatform() {
    Close();
}

bool SdlPlatform::Open() {
    // Touches arrive as touches; the mouse is the first pointer on its own.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Both hints are set before the window exists. Without them one touch could arrive twice, as a
    // finger and as a made-up mouse click.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    GlContextOptions options;
    options.width = settings_.windowSize.x;
    options.height = settings_.windowSize.y;
    options.visible = true;
    options.resizable = true;
    options.vsync = true;
    options.samples = SCREEN_SAMPLES;
    options.title = settings_.title;
    context_ = GlContext::Create(options);
    // A failed creation leaves context_ null, the state that the other methods already handle.
    if (!context_) return false;
    SDL_StartTextInput();
    Log::Info("window {}x{} on {}, {} samples a pixel", context_->Width(), context_->Height(), context_->RendererName(),
              context_->Samples());
    return true;
}

void SdlPlatform::SetKeyboardVisible(bool visible) {
    // Recorded before the early return, so that KeyboardVisible() tells what was asked even
    // without a window or a screen keyboard.
    Platform::SetKeyboardVisible(visible);
    // Text input stays on for a hardware keyboard; only a screen keyboard comes and goes.
    if (!context_ || SDL_HasScreenKeyboardSupport() != SDL_TRUE) return;
    if (visible) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void SdlPlatform::Close() {
    if (!context_) return;
    SDL_StopTextInput();
    context_.reset();
}

double SdlPlatform::BeginFrame(bool /*busy*/) {
    // The frame is due one period after the last one began, at 60 frames a second about 16.7 ms.
    // The rate is at least 1, so the division holds. A due time already past makes the wait return
    // at once.
    const auto due = lastFrame_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(1.0 / TargetFrameRate()));
    WaitUntil(due);
    const auto now = std::chrono::steady_clock::now();
    // Measured after the wait, not assumed from the rate, because the wait may end early or late.
    // lastFrame_ takes the true time even when the returned step is capped: after a stall of 5
    // seconds the game moves on by a third of a second and the rest is dropped, not caught up
    // later.
    const double elapsed = std::chrono::duration<double>(now - lastFrame_).count();
    lastFrame_ = now;
    return std::min(elapsed, MAX_FRAME_SECONDS);
}

// Counted from the object's construction, not from Open(), and without the cap that BeginFrame
// puts on a step.
double SdlPlatform::WallTime() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - openedAt_).count();
}

void SdlPlatform::PollEvents(std::vector<InputEvent>& events) {
    if (!context_) return;
    auto* window = static_cast<SDL_Window*>(context_->NativeWindow());
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // Both sizes are read once for the whole batch, so events queued behind a resize are still
    // converted with the sizes found here.
    const glm::ivec2 pixels = ScreenSize();
    // Window coordinates, top left origin, into drawable pixels with the origin at the bottom left.
    auto toPixels = [&](float x, float y) {
        // Window units and pixels differ on dense screens. With a 1280x800 window drawn at
        // 2560x1600, a click at (100, 50) is scaled by 2 and flipped to (200, 1500). The max keeps
        // a window of zero size from dividing by zero.
        const float scaleX = static_cast<float>(pixels.x) / static_cast<float>(std::max(windowWidth, 1));
        const float scaleY = static_cast<float>(pixels.y) / static_cast<float>(std::max(windowHeight, 1));
        return glm::vec2(x * scaleX, static_cast<float>(pixels.y) - y * scaleY);
    };

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            events.emplace_back(
                PointerEvent{PointerEvent::Phase::Down, 0,
                             toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y))});
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = false;
            events.emplace_back(
                PointerEvent{PointerEvent::Phase::Up, 0,
                             toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y))});
            break;
        case SDL_MOUSEMOTION:
            events.emplace_back(
                PointerEvent{PointerEvent::Phase::Move, 0,
                             toPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))});
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0;
            int y = 0;
            // The wheel event's x and y are amounts of scrolling, so the place is asked of the
            // mouse itself, in window coordinates like a click's.
            SDL_GetMouseState(&x, &y);
            events.emplace_back(ScrollEvent{toPixels(static_cast<float>(x), static_cast<float>(y)),
                                            {static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            events.emplace_back(FingerEvent(event.tfinger, event.type, pixels));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeated downs are passed on, so a held key arrives as several presses before its
            // one release.
            if (event.key.repeat && event.type == SDL_KEYUP) break;
            events.emplace_back(KeyEvent{TranslateKey(event.key.keysym.sym), event.type == SDL_KEYDOWN});
            break;
        case SDL_TEXTINPUT:
            events.emplace_back(TextEvent{event.text.text});
            break;
        case SDL_WINDOWEVENT:
            // The orientation is brought up to date before the event is queued, so whoever handles
            // Resized already reads the new side. The two numbers are window units, which is
            // enough since only their order is compared.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                FollowShape({event.window.data1, event.window.data2});
            if (const auto kind = WindowEventKind(event.window.event)) events.emplace_back(SystemEvent{*kind});
            break;
        case SDL_QUIT:
            events.emplace_back(SystemEvent{SystemEvent::Kind::Quit});
            break;
        default:
            break;
        }
    }
}

void SdlPlatform::Present() {
    if (context_) context_->Present();
}

glm::ivec2 SdlPlatform::ScreenSize() const {
    // Before Open() this is the size asked for; afterwards it is the size of the context, which
    // may differ.
    if (!context_) return settings_.windowSize;
    return {context_->Width(), context_->Height()};
}

// A window resized by hand has turned the screen: the side it shows is the one a forced orientation starts from.
void SdlPlatform::FollowShape(glm::ivec2 size) {
    // Auto is neither portrait nor landscape, so the first resize to an oblong shape replaces it
    // with a side.
    const bool portrait =
        orientation_ == ScreenOrientation::Portrait || orientation_ == ScreenOrientation::PortraitUpsideDown;
    const bool landscape =
        orientation_ == ScreenOrientation::LandscapeLeft || orientation_ == ScreenOrientation::LandscapeRight;
    // Only a change between tall and wide alters the value: going from 1280x800 to 1400x900 keeps
    // LandscapeRight, while 800x1280 makes it Portrait. A square window changes nothing.
    if (size.y > size.x && !portrait) orientation_ = ScreenOrientation::Portrait;
    if (size.x > size.y && !landscape) orientation_ = ScreenOrientation::LandscapeLeft;
}

void SdlPlatform::SetOrientation(ScreenOrientation orientation) {
    // Kept even without a window. Being set before the resize, it also survives FollowShape: an
    // upside-down portrait is already portrait when the new size is reported.
    orientation_ = orientation;
    if (!context_ || orientation == ScreenOrientation::Auto) return;
    auto* window = static_cast<SDL_Window*>(context_->NativeWindow());
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const bool portrait =
        orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
    // True when the window's shape contradicts the request. Portrait asked of 1280x800 compares
    // true with true and swaps to 800x1280; asked again, it compares true with false and leaves
    // the window alone.
    if (portrait == (width > height)) context_->SetSize(height, width);
}

DeviceInfo SdlPlatform::Device() const {
    DeviceInfo info;
    const std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    info.model = product.empty() ? "Linux tablet" : product;
    info.operatingSystem = "Android OS 13 / API-33";
    const std::string machine = ReadFirstLine("/etc/machine-id");
    // The machine id is hashed, not handed out as it stands. Without one, the id rests on the
    // seed, and so is fixed only when the settings fix the seed.
    info.uniqueId = machine.empty() ? "linux-" + std::to_string(seed_)
                                    : "linux-" + std::to_string(std::hash<std::string>{}(machine));
    info.systemMemoryMb = SDL_GetSystemRAM();
    DescribeMachine(info, context_.get());
    float dpi = 0.0f;
    // The DPI is replaced only when SDL knows it; otherwise the default of DeviceInfo stays.
    if (context_ && SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0) info.dpi = dpi;
    return info;
}

bool SdlPlatform::OpenUrl(std::string_view url) {
    // Recorded before any check, so OpenedUrls() also lists links that were refused or could not
    // be started.
    opened_.emplace_back(url);
    if (!SafeToOpen(url)) {
        Log::Warning("not opening a link of an unknown kind: {}", url);
        return false;
    }
    // Started directly, with the URL as one argument: no shell ever parses it.
    std::string program = "xdg-open";
    std::string argument(url);
    // argv wants writable char pointers, which is why both texts are local strings; they stay
    // alive until the spawn call has returned.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("no program to open links with");
        return false;
    }
    // Reap it in the background so that it leaves no zombie.
    std::thread([child] {
        // waitpid blocks until the program ends, so it has a thread of its own and the frame goes
        // on. The id is captured by value because OpenUrl returns before that.
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    // True means that the program was started, not that it managed to open the link.
    return true;
}

} // namespace Engine
