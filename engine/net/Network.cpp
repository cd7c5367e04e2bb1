#include "engine/net/Network.h"

#include "engine/core/Log.h"
#include "engine/net/CurlLibrary.h"
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <condition_variable>
#include <curl/curl.h>
#include <fmt/format.h>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Engine {

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// How fast one transfer moves, in the network's clock: when it last moved, and what it had moved when its current
// rate window began.
struct Pace {
    std::uint64_t moved = 0;
    double lastMove = 0.0;
    std::uint64_t movedAtWindow = 0;
    double windowStart = 0.0;
};

// What a transfer reported when it left the transfer engine: how it ended, or why it could not start.
struct Ended {
    CURL* easy = nullptr;
    CURLcode result = CURLE_OK;
    CURLMcode refused = CURLM_OK;
};

struct Network::State {
    CurlLibrary library;
    CURLM* multi = nullptr;
    NetworkSettings settings;
    Clock clock = &SteadySeconds;
    struct Active {
        std::weak_ptr<WebRequest> request;
        Pace pace;
    };
    // Every request in the transfer engine, by its easy handle. Weak: an owner that lets go detaches its request.
    // The main thread's own.
    std::unordered_map<CURL*, Active> active;
    // Requests that ended outside a transfer (failed to start, aborted); their completion is raised by Poll.
    std::vector<std::weak_ptr<WebRequest>> announced;
    bool polling = false;

    // The transfer thread alone touches the transfer engine (curl_multi_wakeup is the one call that other threads may
    // make on it); the lock guards only the orders and reports below, which the two threads pass each other.
    std::mutex lock;
    // Raised by the transfer thread after every round: a transfer may have ended, orders may have been carried out.
    std::condition_variable round;
    std::vector<CURL*> toAdd;
    std::vector<CURL*> toRemove;
    std::vector<Ended> ended;
    std::uint64_t ordered = 0;
    std::uint64_t carriedOut = 0;
    // Set when the main thread wakes the transfer thread for new requests, cleared as that thread takes them: the
    // requests sent before it comes round wake it once.
    bool woken = false;
    CURLMcode failure = CURLM_OK;
    bool stopping = false;
    std::thread thread;
};

namespace {

double Seconds(std::chrono::milliseconds span) {
    return static_cast<double>(span.count()) / 1000.0;
}

std::string TimeoutText(std::chrono::milliseconds limit) {
    return fmt::format("Timeout was reached: no progress for {:.1f} s", Seconds(limit));
}

std::string TooSlowText(const NetworkSettings::LowestRate& rate) {
    return fmt::format("Timeout was reached: under {} bytes a second for {:.1f} s", rate.bytesPerSecond,
                       Seconds(rate.window));
}

// Why the transfer is to end now, or nothing while it keeps its pace.
std::optional<std::string> Stalled(Pace& pace, std::uint64_t moved, double now, const NetworkSettings& settings) {
    if (moved != pace.moved) {
        pace.moved = moved;
        pace.lastMove = now;
    }
    if (now - pace.lastMove >= Seconds(settings.stallTimeout)) return TimeoutText(settings.stallTimeout);
    const double window = Seconds(settings.lowestRate.window);
    if (window <= 0.0 || now - pace.windowStart < window) return std::nullopt;
    if (static_cast<double>(moved - pace.movedAtWindow) <
        static_cast<double>(settings.lowestRate.bytesPerSecond) * window)
        return TooSlowText(settings.lowestRate);
    pace.windowStart = now;
    pace.movedAtWindow = moved;
    return std::nullopt;
}

} // namespace

namespace {

// How long the transfer thread waits for a socket at most when curl has no timer of its own sooner; orders from the
// main thread wake it at once.
constexpr int IDLE_WAIT_MS = 1000;

} // namespace

Network::Network(NetworkSettings settings) : state_(std::make_shared<State>()) {
    state_->settings = std::move(settings);
    state_->multi = curl_multi_init();
    state_->thread = std::thread([&state = *state_] { RunTransfers(state); });
}

Network::~Network() {
    auto& state = *state_;
    {
        const std::lock_guard guard(state.lock);
        state.stopping = true;
    }
    curl_multi_wakeup(state.multi);
    state.thread.join();
    for (auto& [easy, active] : state.active) {
        curl_multi_remove_handle(state.multi, easy);
        if (auto request = active.request.lock()) {
            request->network_.reset();
            request->Fail("aborted");
        }
    }
    state.active.clear();
    state.announced.clear();
    curl_multi_cleanup(state.multi);
}

void Network::RunTransfers(State& state) {
    std::unique_lock guard(state.lock);
    while (!state.stopping) {
        state.woken = false;
        std::vector<CURL*> adds = std::exchange(state.toAdd, {});
        std::vector<CURL*> removes = std::exchange(state.toRemove, {});
        const std::uint64_t orders = state.ordered;
        // The engine is this thread's alone: the main thread may queue orders and take what ended meanwhile, without
        // waiting for a transfer's work.
        guard.unlock();
        std::vector<Ended> ended;
        // Adds first: a request taken out right after it was sent has both orders waiting, and must end up out.
        for (CURL* easy : adds)
            if (const CURLMcode result = curl_multi_add_handle(state.multi, easy); result != CURLM_OK)
                ended.push_back(Ended{easy, CURLE_OK, result});
        for (CURL* easy : removes)
            curl_multi_remove_handle(state.multi, easy);
        int running = 0;
        const CURLMcode failure = curl_multi_perform(state.multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(state.multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(state.multi, easy);
            ended.push_back(Ended{easy, result, CURLM_OK});
        }
        guard.lock();
        // A transfer taken out reports nothing, though it ended before its order came.
        for (CURL* easy : removes) {
            const auto taken = [easy](const Ended& report) { return report.easy == easy; };
            std::erase_if(state.ended, taken);
            std::erase_if(ended, taken);
        }
        state.ended.insert(state.ended.end(), ended.begin(), ended.end());
        if (failure != CURLM_OK) state.failure = failure;
        state.carriedOut = orders;
        state.round.notify_all();
        guard.unlock();
        curl_multi_poll(state.multi, nullptr, 0, IDLE_WAIT_MS, nullptr);
        guard.lock();
    }
}

void Network::Poll() {
    // A listener may destroy this network; its state stays until the walk below is over.
    const auto keep = state_;
    auto& state = *keep;
    if (state.polling) return;
    state.polling = true;

    std::vector<Ended> reported;
    CURLMcode failure = CURLM_OK;
    {
        const std::lock_guard guard(state.lock);
        reported = std::exchange(state.ended, {});
        failure = std::exchange(state.failure, CURLM_OK);
    }
    if (failure != CURLM_OK) Log::Error("Network: transfer engine failed: {}", curl_multi_strerror(failure));

    // Ends every transfer that the transfer thread handed over. Nothing of the caller's runs in this loop, so the
    // handles stay valid.
    std::vector<std::weak_ptr<WebRequest>> ended;
    for (const Ended& report : reported) {
        auto found = state.active.find(report.easy);
        if (found == state.active.end()) continue;
        auto request = found->second.request.lock();
        state.active.erase(found);
        if (!request) continue;
        request->network_.reset();
        if (report.refused != CURLM_OK)
            request->Fail(fmt::format("could not start: {}", curl_multi_strerror(report.refused)));
        else
            request->Finish(report.result);
        ended.push_back(request);
    }

    // A transfer that moved nothing for the stall limit, or too little over a rate window, ends here, whatever
    // phase it is in (connecting, waiting for the reply, mid-body).
    const double now = state.clock();
    std::vector<std::pair<std::shared_ptr<WebRequest>, std::string>> stalled;
    for (auto& [easy, active] : state.active) {
        auto request = active.request.lock();
        if (!request) continue;
        if (auto why = Stalled(active.pace, request->BytesMoved(), now, state.settings))
            stalled.emplace_back(std::move(request), std::move(*why));
    }
    for (auto& [request, why] : stalled) {
        Detach(state, *request);
        request->Fail(std::move(why));
        ended.push_back(request);
    }

    for (auto& weak : std::exchange(state.announced, {}))
        ended.push_back(std::move(weak));

    // Listeners may send, abort or drop any request, this one included: each is held until its listeners return,
    // and one whose owners let go of it in an earlier listener is not raised at all.
    for (auto& weak : ended)
        if (auto request = weak.lock()) request->Completed().Invoke(*request);
    state.polling = false;
}

void Network::Wait(std::chrono::milliseconds limit) {
    auto& state = *state_;
    if (state.active.empty() || !state.announced.empty()) return;
    std::unique_lock guard(state.lock);
    state.round.wait_for(guard, limit, [&state] { return !state.ended.empty(); });
}

void Network::PumpUntil(std::chrono::steady_clock::time_point until) {
    auto& state = *state_;
    if (state.active.empty() || !state.announced.empty() || state.polling) {
        std::this_thread::sleep_until(until);
        return;
    }
    // A transfer that ended is reported by the next Poll; the frame need not wait for it.
    std::unique_lock guard(state.lock);
    state.round.wait_until(guard, until, [&state] { return !state.ended.empty(); });
}

std::size_t Network::InFlight() const {
    return state_->active.size();
}

const NetworkSettings& Network::Settings() const {
    return state_->settings;
}

void Network::SetSettings(NetworkSettings settings) {
    state_->settings = std::move(settings);
}

void Network::SetClock(Clock clock) {
    state_->clock = clock ? std::move(clock) : Clock(&SteadySeconds);
}

void Network::Start(const std::shared_ptr<WebRequest>& request) {
    auto& state = *state_;
    auto* easy = static_cast<CURL*>(request->EasyHandle());
    const double now = state.clock();
    state.active.emplace(easy, State::Active{request, Pace{0, now, 0, now}});
    request->network_ = state_;
    bool wake = false;
    {
        const std::lock_guard guard(state.lock);
        state.toAdd.push_back(easy);
        ++state.ordered;
        wake = !std::exchange(state.woken, true);
    }
    // The transfer thread connects and sends at once rather than when its wait ends.
    if (wake) curl_multi_wakeup(state.multi);
}

void Network::Detach(State& state, WebRequest& request) {
    auto* easy = static_cast<CURL*>(request.EasyHandle());
    if (easy == nullptr || state.active.erase(easy) == 0) return;
    std::unique_lock guard(state.lock);
    state.toRemove.push_back(easy);
    std::erase_if(state.ended, [easy](const Ended& ended) { return ended.easy == easy; });
    const std::uint64_t order = ++state.ordered;
    guard.unlock();
    curl_multi_wakeup(state.multi);
    // The handle is the request's to free once the transfer thread has taken it out of the engine.
    guard.lock();
    state.round.wait(guard, [&state, order] { return state.carriedOut >= order; });
    guard.unlock();
    request.network_.reset();
}

void Network::Announce(State& state, const std::shared_ptr<WebRequest>& request) {
    state.announced.push_back(request);
}

} // namespace Engine
