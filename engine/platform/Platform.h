#pragma once

#include "engine/platform/Input.h"
#include "engine/platform/Permissions.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GlContext;

enum class ScreenOrientation : std::uint8_t { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, Auto };

// The Android API level that the Linux build reports: Android 13.
constexpr int ANDROID_API_LEVEL = 33;
// Samples per pixel asked of the screen, so that the 3D book's edges are smooth; drivers that offer fewer give fewer.
constexpr int SCREEN_SAMPLES = 4;

// What the app may know of the device it runs on. The Linux build stands in for an Android tablet.
struct DeviceInfo {
    std::string platform = "Android";
    int apiLevel = ANDROID_API_LEVEL;
    std::string model;
    std::string operatingSystem;
    std::string uniqueId;
    int systemMemoryMb = 0;
    float dpi = 160.0f;
    // The kind of device, in the words device information uses.
    std::string deviceType = "Handheld";
    // What the system tells of its processors; empty and 0 where it does not say.
    std::string processorType;
    int processorCount = 0;
    // The GL driver's renderer, vendor and version strings; empty before the window or context is made.
    std::string graphicsName;
    std::string graphicsVendor;
    std::string graphicsVersion;
};

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Everything the engine takes from the system: the clock, the random seed, input, the screen, the audio device,
// folders, reachability and URL opening. Two forms exist: a real window, and a headless one with a stepped clock.
class Platform {
public:
    virtual ~Platform() = default;

    // Makes the window and the GL context; false, with one error line, when that is impossible.
    virtual bool Open() = 0;
    virtual void Close() = 0;

    // Seconds of game time that the frame about to run covers. `busy` is true while a web request or a pool job
    // is in flight: the headless clock then keeps pace with the wall clock, so that a real server has real time.
    virtual double BeginFrame(bool busy) = 0;
    // What a wait for the frame's time does instead of sleeping: the engine keeps its transfers moving, and may end
    // the wait early when one of them has finished. It returns at `until` at the latest.
    using FrameWait = std::function<void(std::chrono::steady_clock::time_point until)>;
    void SetFrameWait(FrameWait wait) { frameWait_ = std::move(wait); }
    // Of the step that the last BeginFrame returned, the seconds the app spent in the background, as a phone
    // suspends it: no frame ran and the sound device was held, so the mix does not cover them.
    [[nodiscard]] virtual double BackgroundSeconds() const { return 0.0; }
    // Monotonic wall-clock seconds since the platform opened; used only for real-time waits and time-outs.
    [[nodiscard]] virtual double WallTime() const = 0;
    [[nodiscard]] virtual std::uint64_t Seed() const = 0;
    // The calendar: whole seconds since 1970-01-01 00:00:00 UTC, and how far the device's local time is ahead of UTC
    // at that moment, in seconds. By default the system's clock and time zone.
    [[nodiscard]] virtual std::int64_t UnixTime() const;
    [[nodiscard]] virtual std::int32_t UtcOffset() const;

    virtual void PollEvents(std::vector<InputEvent>& events) = 0;
    virtual void Present() = 0;

    [[nodiscard]] virtual glm::ivec2 ScreenSize() const = 0;
    [[nodiscard]] virtual ScreenRect SafeArea() const {
        const glm::ivec2 size = ScreenSize();
        return {0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
    }
    [[nodiscard]] virtual ScreenOrientation Orientation() const = 0;
    // Forcing portrait turns the window's shape; landscape turns it back.
    virtual void SetOrientation(ScreenOrientation orientation) = 0;
    // How long the screen stays on without input: seconds, or one of the two values below.
    static constexpr int NEVER_SLEEP = -1;
    static constexpr int SYSTEM_SLEEP_SETTING = -2;
    virtual void SetSleepTimeout(int seconds) { sleepTimeout_ = seconds; }
    [[nodiscard]] int SleepTimeout() const { return sleepTimeout_; }
    // Asks for the on-screen keyboard while a text field is being edited, and lets it go after. Where there is
    // none, typed text arrives anyway.
    virtual void SetKeyboardVisible(bool visible) { keyboardVisible_ = visible; }
    [[nodiscard]] bool KeyboardVisible() const { return keyboardVisible_; }
    // Frames a second that a real window waits for between frames; at least 1. A stepped clock ignores it.
    static constexpr int DEFAULT_FRAME_RATE = 60;
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = std::max(framesPerSecond, 1); }
    [[nodiscard]] int TargetFrameRate() const { return targetFrameRate_; }

    [[nodiscard]] virtual DeviceInfo Device() const = 0;
    // Whether a sound card is to be used; without one the mix is rendered only when asked for.
    [[nodiscard]] virtual bool WantsAudioDevice() const = 0;

    [[nodiscard]] virtual std::filesystem::path DataFolder() const = 0;
    [[nodiscard]] virtual std::filesystem::path CacheFolder() const = 0;
    [[nodiscard]] virtual std::optional<std::uint64_t> FreeSpace(const std::filesystem::path& folder) const;
    // The folders where the app may keep large files, the removable ones after the built-in one. Linux has only the
    // data folder.
    [[nodiscard]] virtual std::vector<std::filesystem::path> FilesFolders() const { return {DataFolder()}; }
    [[nodiscard]] virtual bool Reachable() const = 0;
    virtual void SetReachable(bool reachable) = 0;

    // Hands a URL to the system, never through a shell. Returns false when nothing could take it.
    virtual bool OpenUrl(std::string_view url) = 0;
    [[nodiscard]] const std::vector<std::string>& OpenedUrls() const { return opened_; }

    // The runtime-permission plugin. A first start grants the permissions that it asks for without a dialog.
    [[nodiscard]] Permissions& GetPermissions() { return permissions_; }

protected:
    // Adds what both forms read alike: the processors, and the driver of the context when there is one.
    static void DescribeMachine(DeviceInfo& info, const GlContext* context);
    // Sleeps until the time, or hands the wait to the engine's FrameWait.
    void WaitUntil(std::chrono::steady_clock::time_point until) const;

    std::vector<std::string> opened_;
    Permissions permissions_;
    FrameWait frameWait_;
    int sleepTimeout_ = SYSTEM_SLEEP_SETTING;
    bool keyboardVisible_ = false;
    int targetFrameRate_ = DEFAULT_FRAME_RATE;
};

// The data and cache folders of the user: $XDG_DATA_HOME/storyshelf and $XDG_CACHE_HOME/storyshelf, with the XDG
// defaults under $HOME.
std::filesystem::path UserDataFolder();
std::filesystem::path UserCacheFolder();

} // namespace Engine
