/*
 * Runs submitted jobs on worker threads that share one queue under mutex_. The count in inFlight_
 * rises when a job is queued and falls when it ends or the destructor drops it.
 */
#include "engine/core/ThreadPool.h"

#include "engine/core/Log.h"

#include <exception>

namespace Engine {

ThreadPool::ThreadPool(unsigned workers) {
    if (workers == 0) workers = 1;
    workers_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i)
        workers_.emplace_back([this] { Work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::scoped_lock lock(mutex_);
        stopping_ = true;
        // Dropped jobs never reach the decrement in Work: with 5 queued and 2 running, 7 becomes
        // 2, and the workers count down the rest.
        inFlight_ -= static_cast<int>(jobs_.size());
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        worker.join();
}

void ThreadPool::Submit(std::function<void()> job) {
    {
        std::scoped_lock lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
        ++inFlight_;
    }
    wake_.notify_one();
}

void ThreadPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty queue after the wait means stopping_ is set.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job();
        } catch (const std::exception& error) {
            Log::Exception("pool job failed: {}", error.what());
        }
        --inFlight_;
    }
}

} // namespace Engine
