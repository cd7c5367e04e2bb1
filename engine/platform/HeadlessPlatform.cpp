#include "engine/platform/HeadlessPlatform.h"

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

#include <cstdlib>
#include <glm/common.hpp>
#include <system_error>
#include <thread>

namespace Engine {
namespace {

std::filesystem::path MakeTemporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "storyshelf-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::filesystem::temp_directory_path() / "storyshelf-home";
    return pattern;
}

// Mesa 22's software rasteriser, which headless runs draw on where there is no GPU, frees a frame's fence on the
// drawing thread once it reads the fence's count complete, without its lock, while the rasteriser thread that
// completed it may not yet have unlocked it: that unlock then writes into freed memory, and the heap is corrupt now
// and then under load. With no rasteriser threads, the driver draws on the calling thread and nothing else touches
// its fences. Set before the driver starts, and only when the caller has not chosen a count; other drivers ignore it.
constexpr const char* RASTERISER_THREADS_VARIABLE = "LP_NUM_THREADS";
constexpr const char* RASTERISER_THREADS = "0";

} // namespace

HeadlessPlatform::HeadlessPlatform(Settings settings) : settings_(std::move(settings)) {
    // The screen starts on the side its shape shows.
    if (settings_.screenSize.y > settings_.screenSize.x) orientation_ = ScreenOrientation::Portrait;
    if (settings_.home.empty()) {
        home_ = MakeTemporaryHome();
        ownsHome_ = true;
    } else {
        home_ = settings_.home;
    }
    std::error_code error;
    std::filesystem::create_directories(DataFolder(), error);
    std::filesystem::create_directories(CacheFolder(), error);
}

HeadlessPlatform::~HeadlessPlatform() {
    Close();
    if (ownsHome_) {
        std::error_code error;
        std::filesystem::remove_all(home_, error);
    }
}

bool HeadlessPlatform::Open() {
    if (!settings_.graphics || context_) return true;
    setenv(RASTERISER_THREADS_VARIABLE, RASTERISER_THREADS, 0);
    GlContextOptions options;
    options.width = SurfaceSize().x;
    options.height = SurfaceSize().y;
    // The offscreen surface reports samples but draws every edge hard, at four times the cost: none are asked.
    context_ = GlContext::Create(options);
    return context_ != nullptr;
}

void HeadlessPlatform::Close() {
    context_.reset();
}

void HeadlessPlatform::StayInBackground(double seconds) {
    pending_.push_back(SystemEvent{SystemEvent::Kind::Pause});
    stay_ = Stay::Leaving;
    staySeconds_ = seconds > 0.0 ? seconds : 0.0;
}

double HeadlessPlatform::BeginFrame(bool busy) {
    background_ = 0.0;
    if (stay_ == Stay::Away) {
        stay_ = Stay::None;
        background_ = staySeconds_;
        pending_.push_back(SystemEvent{SystemEvent::Kind::Resume});
        lastFrame_ = std::chrono::steady_clock::now();
        return settings_.frameStep + staySeconds_;
    }
    if (busy) {
        // Keep pace with the wall clock, so that a real server or a pool job gets real time per stepped frame.
        const auto step = std::chrono::duration<double>(settings_.frameStep);
        const auto due = lastFrame_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
        WaitUntil(due);
    }
    lastFrame_ = std::chrono::steady_clock::now();
    steppedTime_ += settings_.frameStep;
    return settings_.frameStep;
}

std::int64_t HeadlessPlatform::UnixTime() const {
    return settings_.unixTime + static_cast<std::int64_t>(steppedTime_);
}

void HeadlessPlatform::SetUnixTime(std::int64_t seconds) {
    settings_.unixTime = seconds;
    steppedTime_ = 0.0;
}

double HeadlessPlatform::WallTime() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - openedAt_).count() + wallAhead_;
}

std::optional<std::uint64_t> HeadlessPlatform::FreeSpace(const std::filesystem::path& folder) const {
    if (freeSpace_) return freeSpace_;
    return Platform::FreeSpace(folder);
}

void HeadlessPlatform::PollEvents(std::vector<InputEvent>& events) {
    while (!pending_.empty()) {
        events.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    // The frame that reported the pause was the last before the stay.
    if (stay_ == Stay::Leaving) stay_ = Stay::Away;
}

// Nothing is shown; the frame is still handed to the driver, as a swap would hand it.
void HeadlessPlatform::Present() {
    if (context_) context_->Flush();
}

void HeadlessPlatform::SetOrientation(ScreenOrientation orientation) {
    orientation_ = orientation;
    auto& size = settings_.screenSize;
    const bool portrait =
        orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
    if ((portrait && size.x > size.y) || (!portrait && orientation != ScreenOrientation::Auto && size.y > size.x)) {
        std::swap(size.x, size.y);
        if (context_) context_->SetSize(SurfaceSize().x, SurfaceSize().y);
    }
}

void HeadlessPlatform::Resize(glm::ivec2 size) {
    settings_.screenSize = glm::max(size, glm::ivec2(1));
    orientation_ = settings_.screenSize.y > settings_.screenSize.x ? ScreenOrientation::Portrait
                                                                   : ScreenOrientation::LandscapeLeft;
    if (context_) context_->SetSize(SurfaceSize().x, SurfaceSize().y);
    pending_.emplace_back(SystemEvent{SystemEvent::Kind::Resized});
}

glm::ivec2 HeadlessPlatform::SurfaceSize() const {
    return glm::max(settings_.screenSize / std::max(settings_.surfaceDivisor, 1), glm::ivec2(1));
}

DeviceInfo HeadlessPlatform::Device() const {
    DeviceInfo info;
    info.model = "Storyshelf headless tablet";
    info.operatingSystem = "Android OS 13 / API-33";
    info.uniqueId = "headless-" + std::to_string(settings_.seed);
    info.systemMemoryMb = settings_.systemMemoryMb;
    DescribeMachine(info, context_.get());
    return info;
}

bool HeadlessPlatform::OpenUrl(std::string_view url) {
    // Nothing is opened headless; the request is recorded so that scripts can check it.
    opened_.emplace_back(url);
    return true;
}

} // namespace Engine
