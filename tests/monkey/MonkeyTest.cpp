#include "AppMode.h"
#include "BookMode.h"
#include "DriveRunner.h"
#include "DriveTarget.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeService.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/HeadlessPlatform.h"
#include "local-store/LocalStore.h"
#include "store/app/ScenesManager.h"
#include "store/app/orv/Loading.h"
#include "store/app/orv/ParentGate.h"
#include "store/app/orv/WindowsController.h"
#include "support/LogWatch.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Frames of all runs together, unless STORYSHELF_MONKEY_FRAMES asks for more (the long form: 1000000).
constexpr long long SHORT_FRAMES = 4'000;
// The longest a run goes before the app starts again from a fresh device.
constexpr long long RUN_FRAMES = 40'000;
constexpr long long FRAMES_PER_SECOND = 60;
// The longest that input may stay off at a stretch.
constexpr long long MOST_LOCKED_FRAMES = 15 * FRAMES_PER_SECOND;

long long TotalFrames() {
    const char* asked = std::getenv("STORYSHELF_MONKEY_FRAMES");
    const long long frames = asked ? std::atoll(asked) : 0;
    return frames > 0 ? frames : SHORT_FRAMES;
}

// One share of the runs, so that a long form can run in processes side by side: STORYSHELF_MONKEY_SHARD=I/N takes
// the runs numbered I, I + N, I + 2N... counted from 1. Without it, every run.
struct Shard {
    long long index = 1;
    long long count = 1;

    static Shard FromEnvironment() {
        const char* asked = std::getenv("STORYSHELF_MONKEY_SHARD");
        Shard shard;
        if (!asked) return shard;
        char slash = 0;
        std::istringstream text(asked);
        if (!(text >> shard.index >> slash >> shard.count) || slash != '/' || shard.count < 1 || shard.index < 1 ||
            shard.index > shard.count) {
            ADD_FAILURE() << "STORYSHELF_MONKEY_SHARD is I/N with 1 <= I <= N, not " << asked;
            return {};
        }
        return shard;
    }

    [[nodiscard]] bool Takes(long long run) const { return run % count == index - 1; }
};

// Resident memory of the process now and at its peak, in MiB, from the kernel's account of it.
std::string ResidentMemory() {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string now;
    std::string peak;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        long long kilobytes = 0;
        fields >> key >> kilobytes;
        if (key == "VmRSS:") now = std::to_string(kilobytes / 1024);
        if (key == "VmHWM:") peak = std::to_string(kilobytes / 1024);
    }
    return fmt::format("resident {} MiB, peak {} MiB", now, peak);
}

// Hands the runner one line at a time, each made when the runner asks for it, so that the monkey acts on the
// screen as the previous line left it.
class LineSource final : public std::streambuf {
public:
    explicit LineSource(std::function<std::optional<std::string>()> next) : next_(std::move(next)) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        const auto next = next_();
        if (!next) return traits_type::eof();
        line_ = *next + '\n';
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_.front());
    }

private:
    std::function<std::optional<std::string>()> next_;
    std::string line_;
};

// What the watch saw over one run, checked every frame.
struct Findings {
    long long frames = 0;
    long long longestLocked = 0;
    int gatesPassed = 0;
    int restarts = 0; // after the child quit the app
    std::vector<std::string> unguardedUrls;
};

// Every frame: how long input has been off, which gates were passed, and whether each URL handed to the system
// followed a passed gate.
class Watch {
public:
    Watch(DriveRunner& runner, Findings& findings) : runner_(&runner), findings_(&findings) {
        connection_ = Engine::Connection(runner.Runtime().Phase(Engine::FramePhase::EndOfFrame), [this] { Frame(); });
    }

private:
    static bool InputOff() {
        const auto* windows = BookStore::Orv::WindowsController::Instance();
        if (windows && windows->loading && windows->loading->GetObject().ActiveInHierarchy()) return true;
        return Engine::RuntimeService<Engine::EventSystem>::Exists() && Engine::EventSystem::Current().Locked();
    }

    void Frame() {
        ++findings_->frames;
        locked_ = InputOff() ? locked_ + 1 : 0;
        findings_->longestLocked = std::max(findings_->longestLocked, locked_);
        CountPassedGates();
        const auto& urls = runner_->Platform().OpenedUrls();
        for (; urls_ < urls.size(); ++urls_) {
            if (unspentPasses_ > 0) {
                --unspentPasses_;
            } else {
                findings_->unguardedUrls.push_back(urls[urls_]);
            }
        }
    }

    // A gate counts as passed once, on the frame that its three digits first stand typed right.
    void CountPassedGates() {
        const auto* windows = BookStore::Orv::WindowsController::Instance();
        const auto* flow = BookStore::ScenesManager::Instance();
        const BookStore::Orv::ParentGate* gates[] = {windows ? windows->parentGate.Get() : nullptr,
                                                     flow ? flow->parentGate.Get() : nullptr};
        for (std::size_t i = 0; i < std::size(gates); ++i) {
            const auto* gate = gates[i];
            const bool passed =
                gate && gate->curentNumber == BookStore::Orv::ParentGate::DIGIT_COUNT - 1 && gate->res == gate->rnd;
            if (passed && !wasPassed_.at(i)) {
                ++findings_->gatesPassed;
                ++unspentPasses_;
            }
            wasPassed_.at(i) = passed;
        }
    }

    DriveRunner* runner_;
    Findings* findings_;
    Engine::Connection connection_;
    long long locked_ = 0;
    std::size_t urls_ = 0;
    int unspentPasses_ = 0;
    std::array<bool, 2> wasPassed_{};
};

// A small child with a tablet: taps anywhere and on what it sees, drags, the back key, puts the tablet away and
// picks it up, walks out of the network, and turns the screen. Some children are let through the gate by a
// parent who reads its question.
class Monkey {
public:
    Monkey(std::uint64_t seed, long long frames, bool parentHelps)
        : random_(static_cast<std::mt19937::result_type>(seed)), budget_(frames), parentHelps_(parentHelps) {}

    void Attach(DriveRunner& runner, const Findings& findings) {
        runner_ = &runner;
        findings_ = &findings;
    }

    // The next line, or none once the run has had its frames.
    std::optional<std::string> Next() {
        if (findings_->frames >= budget_) return Finish();
        if (paused_ && Chance(0.5F)) {
            paused_ = false;
            return "resume";
        }
        if (auto digit = ParentAnswer()) return digit;
        const int roll = Int(0, 99);
        if (roll < 40) return fmt::format("tap {} {}", Real(0, 1), Real(0, 1));
        if (roll < 58) {
            if (const auto point = SomethingInView()) return fmt::format("tap {} {}", point->x, point->y);
            return fmt::format("tap {} {}", Real(0, 1), Real(0, 1));
        }
        if (roll < 68)
            return fmt::format("drag {} {} {} {} {}", Real(0, 1), Real(0, 1), Real(0, 1), Real(0, 1), Real(0.05F, 1));
        if (roll < 73) return "back";
        if (roll < 76 && !paused_) {
            paused_ = true;
            return "pause";
        }
        if (roll < 80) {
            online_ = !online_;
            return online_ ? "online" : "offline";
        }
        if (roll < 83) {
            Resize();
            return "wait 0.1";
        }
        return fmt::format("wait {}", Real(0.05F, Chance(0.2F) ? 6.0F : 1.5F));
    }

private:
    std::optional<std::string> Finish() {
        if (paused_) {
            paused_ = false;
            return "resume";
        }
        if (!online_) {
            online_ = true;
            return "online";
        }
        return std::nullopt;
    }

    // The digit that a parent would tap next on an open gate.
    std::optional<std::string> ParentAnswer() {
        if (!parentHelps_ || !Chance(0.6F)) return std::nullopt;
        const auto* windows = BookStore::Orv::WindowsController::Instance();
        const auto* flow = BookStore::ScenesManager::Instance();
        for (const auto* gate :
             {windows ? windows->parentGate.Get() : nullptr, flow ? flow->parentGate.Get() : nullptr}) {
            if (!gate || !gate->GetObject().ActiveInHierarchy()) continue;
            const int next = gate->curentNumber + 1;
            if (next >= BookStore::Orv::ParentGate::DIGIT_COUNT) continue;
            const auto point = PointOf(fmt::format("digit-{}", gate->rnd.at(static_cast<std::size_t>(next))));
            if (point) return fmt::format("tap {} {}", point->x, point->y);
        }
        return std::nullopt;
    }

    // Where a thing that a child would aim at shows: a book, a button of the popups, a digit of the gate.
    std::optional<glm::vec2> SomethingInView() {
        std::vector<std::string> names{"download", "alert-ok", "privacy-accept"};
        for (int digit = 0; digit <= 9; ++digit)
            names.push_back(fmt::format("digit-{}", digit));
        if (const auto shelf = runner_->State().Value("shelf"); shelf && shelf->is_array())
            for (const auto& key : *shelf)
                names.push_back("book-" + key.get<std::string>());
        std::vector<glm::vec2> points;
        for (const auto& name : names)
            if (const auto point = PointOf(name)) points.push_back(*point);
        if (points.empty()) return std::nullopt;
        return points.at(static_cast<std::size_t>(Int(0, static_cast<int>(points.size()) - 1)));
    }

    // The centre of the active object of that name as a fraction of the screen from the top left; none when it is
    // not shown or lies off the screen.
    std::optional<glm::vec2> PointOf(const std::string& name) const {
        const Engine::Object* object = Engine::Object::Find(name);
        if (!object || !object->ActiveInHierarchy()) return std::nullopt;
        const auto located = DriveTarget::Locate(*object);
        const auto* pixel = std::get_if<glm::vec2>(&located);
        if (!pixel) return std::nullopt;
        const glm::vec2 screen(runner_->Platform().ScreenSize());
        const glm::vec2 point{pixel->x / screen.x, 1.0F - pixel->y / screen.y};
        if (point.x < 0 || point.x > 1 || point.y < 0 || point.y > 1) return std::nullopt;
        return point;
    }

    // 4:3, 16:9, 20:9 and a phone held upright, small so that frames are cheap to draw.
    void Resize() {
        static constexpr glm::ivec2 SIZES[] = {{320, 240}, {384, 216}, {400, 180}, {216, 384}, {256, 192}};
        runner_->Platform().Resize(SIZES[static_cast<std::size_t>(Int(0, static_cast<int>(std::size(SIZES)) - 1))]);
    }

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    float Real(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    bool Chance(float probability) { return Real(0, 1) < probability; }

    std::mt19937 random_;
    long long budget_;
    bool parentHelps_;
    DriveRunner* runner_ = nullptr;
    const Findings* findings_ = nullptr;
    bool paused_ = false;
    bool online_ = true;
};

class MonkeyTest : public ::testing::Test {
protected:
    static constexpr const char* STORE_NAME = "samples";
    static constexpr const char* ACCESS_KEY = "m0nK3yPl4yS7or3s";

    static fs::path Samples() { return STORYSHELF_SAMPLES; }

    // A mode under the monkey for that many frames, on one device: when the child quits the app through its quit
    // dialog, the app is started again on the same folders. Fails the test on a failed line, an unguarded URL or
    // input held off too long.
    Findings RunMonkey(const DriveRunner::Mode& mode, std::uint64_t seed, long long frames, bool parentHelps) {
        SCOPED_TRACE(fmt::format("{}, seed {}", mode.name, seed));
        const Testing::TempFolder device;
        Findings findings;
        Monkey monkey(seed, frames, parentHelps);
        for (int start = 0; findings.frames < frames; ++start) {
            DriveRunner::Settings settings;
            settings.screenSize = {320, 240};
            settings.seed = seed + static_cast<std::uint64_t>(start) * 1000;
            settings.home = device.Path();
            DriveRunner runner(settings);
            std::optional<Watch> watch;
            const DriveRunner::Mode watched{mode.name, [&](DriveRunner& driven) {
                                                if (!mode.setUp(driven)) return false;
                                                watch.emplace(driven, findings);
                                                monkey.Attach(driven, findings);
                                                return true;
                                            }};
            LineSource lines([&] { return monkey.Next(); });
            std::istream script(&lines);
            std::ostringstream out;
            std::ostringstream errors;
            const long long before = findings.frames;
            const int exit = runner.Run(watched, script, out, errors);
            const bool quit = errors.str().find("the app has quit") != std::string::npos;
            EXPECT_TRUE(exit == DriveRunner::EXIT_DONE || quit) << errors.str();
            if (exit == DriveRunner::EXIT_DONE || findings.frames == before) break;
            ++findings.restarts;
        }
        EXPECT_LE(findings.longestLocked, MOST_LOCKED_FRAMES) << "input was off for too long";
        EXPECT_TRUE(findings.unguardedUrls.empty()) << "opened without the gate: " << findings.unguardedUrls.front();
        return findings;
    }

    Testing::LogWatch log;
};

// The whole app against a local store of the sample library: the shelf, its popups and windows, the settings behind
// the gate, downloads and the books opened from the shelf.
TEST_F(MonkeyTest, TheWholeAppSurvivesAChild) {
    Testing::LoopbackServer server;
    Tools::LocalStore store{server, {Samples() / "store", STORE_NAME, ACCESS_KEY, 1}};
    ::setenv("STORYSHELF_SERVER", server.Url().c_str(), 1);
    ::setenv("STORYSHELF_STORE", STORE_NAME, 1);
    ::setenv("STORYSHELF_ACCESS_KEY", ACCESS_KEY, 1);
    const long long frames = TotalFrames() / 2;
    const long long runs = std::max(2LL, frames / RUN_FRAMES);
    const Shard shard = Shard::FromEnvironment();
    long long ran = 0;
    int gatesPassed = 0;
    int restarts = 0;
    for (long long run = 0; run < runs; ++run) {
        if (!shard.Takes(run)) continue;
        const Findings findings =
            RunMonkey(AppMode::Make(), static_cast<std::uint64_t>(run + 1), frames / runs, run % 2 == 1);
        ++ran;
        gatesPassed += findings.gatesPassed;
        restarts += findings.restarts;
        std::cout << fmt::format("[ monkey ] app run {}: {} frames, {}\n", run + 1, findings.frames, ResidentMemory())
                  << std::flush;
    }
    std::cout << fmt::format("[ monkey ] app: {} runs of {} frames, {} gates passed, {} restarts after a quit\n", ran,
                             frames / runs, gatesPassed, restarts);
    ::unsetenv("STORYSHELF_SERVER");
}

// Every sample book folder through the player alone, in both languages.
TEST_F(MonkeyTest, EverySampleBookSurvivesAChild) {
    std::vector<fs::path> books;
    for (const auto& entry : fs::directory_iterator(Samples() / "books"))
        if (entry.is_directory()) books.push_back(entry.path());
    std::ranges::sort(books);
    ASSERT_FALSE(books.empty());
    const long long perBook = TotalFrames() / 2 / static_cast<long long>(books.size());
    const long long runs = std::max(1LL, perBook / RUN_FRAMES);
    const Shard shard = Shard::FromEnvironment();
    long long ran = 0;
    std::uint64_t seed = 100;
    for (const auto& book : books)
        for (long long run = 0; run < runs; ++run) {
            ++seed;
            if (!shard.Takes(static_cast<long long>(seed) - 101)) continue;
            const Findings findings =
                RunMonkey(BookMode::Make(book, run % 2 == 0 ? "ru" : "en"), seed, perBook / runs, false);
            ++ran;
            std::cout << fmt::format("[ monkey ] {} run {}: {} frames, {}\n", book.filename().string(), run + 1,
                                     findings.frames, ResidentMemory())
                      << std::flush;
        }
    std::cout << fmt::format("[ monkey ] books: {} books, {} runs of {} frames each\n", books.size(), ran,
                             perBook / runs);
}

} // namespace
