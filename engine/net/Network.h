#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace Engine {

class WebRequest;

struct NetworkSettings {
    // PEM file of the certificate authorities to trust; empty: the system's store. Certificates are always checked.
    std::filesystem::path caBundle;
    // A request that moves no byte, either way, for this long fails with a time-out.
    std::chrono::milliseconds stallTimeout{10'000};
    // A request that moves fewer bytes than this rate over a whole window fails with a time-out too: a server that
    // trickles a byte now and then would otherwise hold it for ever. Windows follow one another from the start of
    // the transfer, so a transfer that turns slow fails within two windows.
    struct LowestRate {
        std::uint64_t bytesPerSecond = 1024;
        std::chrono::milliseconds window{30'000};
    } lowestRate;
};

// Runs every web request of the app on one multiplexed transfer engine, on a thread of its own, so that connecting,
// encrypting and moving bytes never take the main thread's time. Everything else happens on the main thread: Poll
// raises the completions of the transfers that ended and never waits for the network. Settings apply to requests
// sent after a change.
//
// Lifetime: requests are held by their owners, the network keeps weak links only. Destroying the network aborts
// every request in flight (each reads as done with the error "aborted"; no completion is raised). Networks can be
// made and destroyed again and again in one process.
class Network {
public:
    explicit Network(NetworkSettings settings = {});
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Once per frame: raises Completed for every request that ended since the last call. A call from inside a
    // completion listener does nothing.
    void Poll();
    // Blocks until a transfer in flight has ended, or for the limit at most; returns at once when nothing is in
    // flight. For loops that have nothing else to do (tests, the headless clock), never for a frame.
    void Wait(std::chrono::milliseconds limit);
    // Waits until the time, or until a transfer has ended (its completion waits for the next Poll): what a frame does
    // while it waits for its time, so that a reply is taken up in the frame it arrives.
    void PumpUntil(std::chrono::steady_clock::time_point until);
    // Requests sent and not yet ended.
    [[nodiscard]] std::size_t InFlight() const;

    [[nodiscard]] const NetworkSettings& Settings() const;
    void SetSettings(NetworkSettings settings);
    // Monotonic seconds by which the time-outs are measured: the steady clock unless set (the engine sets the
    // platform's wall clock, which a stepped test platform can move on without waiting).
    using Clock = std::function<double()>;
    void SetClock(Clock clock);

private:
    friend class WebRequest;
    struct State;

    void Start(const std::shared_ptr<WebRequest>& request);
    // The transfer thread: carries out the main thread's orders, moves data, and hands over every transfer that
    // ended, already out of the engine, so that its handle is the main thread's again.
    static void RunTransfers(State& state);
    // Takes the request out of the transfer engine, waiting for the transfer thread to let go of it; it raises
    // nothing.
    static void Detach(State& state, WebRequest& request);
    // Raises the request's completion at the next Poll, unless the request is gone by then.
    static void Announce(State& state, const std::shared_ptr<WebRequest>& request);

    std::shared_ptr<State> state_;
};

} // namespace Engine
