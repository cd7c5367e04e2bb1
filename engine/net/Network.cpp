#include "engine/net/Network.h"

#include "engine/core/Log.h"
#include "engine/net/CurlLibrary.h"
#include "engine/net/WebRequest.h"

#include <curl/curl.h>
#include <fmt/format.h>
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
    std::unordered_map<CURL*, Active> active;
    // Requests that ended outside a transfer (failed to start, aborted); their completion is raised by Poll.
    std::vector<std::weak_ptr<WebRequest>> announced;
    bool polling = false;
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

Network::Network(NetworkSettings settings) : state_(std::make_shared<State>()) {
    state_->settings = std::move(settings);
    state_->multi = curl_multi_init();
}

Network::~Network() {
    auto& state = *state_;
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

void Network::Poll() {
    // A listener may destroy this network; its state stays until the walk below is over.
    const auto keep = state_;
    auto& state = *keep;
    if (state.polling) return;
    state.polling = true;

    int running = 0;
    if (const CURLMcode result = curl_multi_perform(state.multi, &running); result != CURLM_OK)
        Log::Error("Network: transfer engine failed: {}", curl_multi_strerror(result));

    // Ends every transfer that curl reports done. Nothing of the caller's runs in this loop, so the handles that
    // the messages name stay valid.
    std::vector<std::weak_ptr<WebRequest>> ended;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(state.multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        auto found = state.active.find(easy);
        if (found == state.active.end()) continue;
        auto request = found->second.request.lock();
        state.active.erase(found);
        curl_multi_remove_handle(state.multi, easy);
        if (!request) continue;
        request->network_.reset();
        request->Finish(code);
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
    curl_multi_poll(state.multi, nullptr, 0, static_cast<int>(limit.count()), nullptr);
}

void Network::PumpUntil(std::chrono::steady_clock::time_point until) {
    auto& state = *state_;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        if (state.active.empty() || !state.announced.empty() || state.polling) {
            std::this_thread::sleep_until(until);
            return;
        }
        curl_multi_poll(state.multi, nullptr, 0, static_cast<int>(left.count()), nullptr);
        int running = 0;
        curl_multi_perform(state.multi, &running);
        // A transfer that ended is reported by the next Poll; the frame need not wait for it.
        if (static_cast<std::size_t>(running) < state.active.size()) return;
    }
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
    if (const CURLMcode result = curl_multi_add_handle(state.multi, easy); result != CURLM_OK) {
        request->Fail(fmt::format("could not start: {}", curl_multi_strerror(result)));
        Announce(state, request);
        return;
    }
    const double now = state.clock();
    state.active.emplace(easy, State::Active{request, Pace{0, now, 0, now}});
    request->network_ = state_;
    // Connect and send now rather than at the next frame's poll: a request made in reply to another one (the next
    // chunk of a download) would otherwise lose up to a frame each time. This never waits for the network.
    int running = 0;
    curl_multi_perform(state.multi, &running);
}

void Network::Detach(State& state, WebRequest& request) {
    auto* easy = static_cast<CURL*>(request.EasyHandle());
    if (easy == nullptr || state.active.erase(easy) == 0) return;
    curl_multi_remove_handle(state.multi, easy);
    request.network_.reset();
}

void Network::Announce(State& state, const std::shared_ptr<WebRequest>& request) {
    state.announced.push_back(request);
}

} // namespace Engine
