#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

// A few worker threads for jobs that would block a frame (unpacking, decoding). Jobs talk back only through state
// they share with the main thread (flags and progress that it polls), never through engine objects. Jobs still
// queued when the pool goes are dropped; running ones are waited for.
class ThreadPool {
public:
    explicit ThreadPool(unsigned workers);
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    ~ThreadPool();

    void Submit(std::function<void()> job);
    // Jobs queued or running; the headless clock keeps real time while this is above zero.
    [[nodiscard]] int InFlight() const { return inFlight_.load(); }

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    std::atomic<int> inFlight_{0};
    bool stopping_ = false;
};

} // namespace Engine
