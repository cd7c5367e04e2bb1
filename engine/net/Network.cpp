#include "engine/net/Network.h"

#include "engine/core/Log.h"
#include "engine/net/CurlLibrary.h"
#include "engine/net/WebRequest.h"

#include <curl/curl.h>
#include <fmt/format.h>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Engine {

struct Network::State {
    CurlLibrary library;
    CURLM* multi = nullptr;
    NetworkSettings settings;
    // Every request in the transfer engine, by its easy handle. Weak: an owner that lets go detaches its request.
    std::unordered_map<CURL*, std::weak_ptr<WebRequest>> active;
    // Requests that ended outside a transfer (failed to start, aborted); their completion is raised by Poll.
    std::vector<std::weak_ptr<WebRequest>> announced;
    bool polling = false;
};

namespace {

std::string TimeoutText(std::chrono::milliseconds limit) {
    return fmt::format("Timeout was reached: no progress for {:.1f} s", static_cast<double>(limit.count()) / 1000.0);
}

} // namespace

Network::Network(NetworkSettings settings) : state_(std::make_shared<State>()) {
    state_->settings = std::move(settings);
    state_->multi = curl_multi_init();
}

Network::~Network() {
    auto& state = *state_;
    for (auto& [easy, weak] : state.active) {
        curl_multi_remove_handle(state.multi, easy);
        if (auto request = weak.lock()) {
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
        auto request = found->second.lock();
        state.active.erase(found);
        curl_multi_remove_handle(state.multi, easy);
        if (!request) continue;
        request->network_.reset();
        request->Finish(code);
        ended.push_back(request);
    }

    // A transfer that moved nothing for the stall limit ends here, whatever phase it is in (connecting, waiting
    // for the reply, mid-body).
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<WebRequest>> stalled;
    for (auto& [easy, weak] : state.active) {
        auto request = weak.lock();
        if (request && now - request->LastActivity() >= state.settings.stallTimeout)
            stalled.push_back(std::move(request));
    }
    for (auto& request : stalled) {
        Detach(state, *request);
        request->Fail(TimeoutText(state.settings.stallTimeout));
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

void Network::Start(const std::shared_ptr<WebRequest>& request) {
    auto& state = *state_;
    auto* easy = static_cast<CURL*>(request->EasyHandle());
    if (const CURLMcode result = curl_multi_add_handle(state.multi, easy); result != CURLM_OK) {
        request->Fail(fmt::format("could not start: {}", curl_multi_strerror(result)));
        Announce(state, request);
        return;
    }
    state.active.emplace(easy, request);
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
