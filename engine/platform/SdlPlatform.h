/*
 * Declares the windowed form of Platform, whose state is the GL context, the current orientation
 * and the times that frames are measured from. Construction only stores settings; Open() makes the
 * window, and Close() or the destructor lets it go.
 */
#pragma once

#include "engine/platform/Platform.h"

#include <chrono>
#include <memory>

namespace Engine {

class GlContext;

// The platform of a real, resizable window: the wall clock, SDL's input, the sound card, the user's folders and
// the desktop's URL handler.
class SdlPlatform final : public Platform {
public:
    struct Settings {
        glm::ivec2 windowSize{1280, 800};
        std::string title = "Storyshelf";
        std::uint64_t seed = 0; // 0: from the clock
    };

    explicit SdlPlatform(Settings settings);
    // Defined in the .cpp, where GlContext is a complete type, as the unique_ptr needs to delete
    // it.
    ~SdlPlatform() override;

    bool Open() override;
    void Close() override;
    double BeginFrame(bool busy) override;
    [[nodiscard]] double WallTime() const override;
    [[nodiscard]] std::uint64_t Seed() const override { return seed_; }
    void PollEvents(std::vector<InputEvent>& events) override;
    void Present() override;
    [[nodiscard]] glm::ivec2 ScreenSize() const override;
    [[nodiscard]] ScreenOrientation Orientation() const override { return orientation_; }
    void SetOrientation(ScreenOrientation orientation) override;
    [[nodiscard]] DeviceInfo Device() const override;
    [[nodiscard]] bool WantsAudioDevice() const override { return true; }
    [[nodiscard]] std::filesystem::path DataFolder() const override { return UserDataFolder(); }
    [[nodiscard]] std::filesystem::path CacheFolder() const override { return UserCacheFolder(); }
    // Reports only what SetReachable last stored, true at first; the network is not asked.
    [[nodiscard]] bool Reachable() const override { return reachable_; }
    void SetReachable(bool reachable) override { reachable_ = reachable; }
    bool OpenUrl(std::string_view url) override;
    void SetKeyboardVisible(bool visible) override;

private:
    void FollowShape(glm::ivec2 size);

    // Must stay ahead of seed_, whose initializer reads it.
    Settings settings_;
    std::uint64_t seed_;
    // Null before Open() succeeds and after Close().
    std::unique_ptr<GlContext> context_;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
    bool reachable_ = true;
    bool mouseDown_ = false;
    std::chrono::steady_clock::time_point openedAt_ = std::chrono::steady_clock::now();
    // Starts from openedAt_, so that member must be declared first.
    std::chrono::steady_clock::time_point lastFrame_ = openedAt_;
};

} // namespace Engine
