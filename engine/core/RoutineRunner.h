#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <vector>

namespace Engine {

// Keeps every started routine with its owner and resumes each in the phase its wait belongs to.
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    // Runs the routine up to its first wait. A routine without an owner lives until the runner goes.
    RoutineId Start(Behaviour* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Behaviour* owner);
    [[nodiscard]] bool IsRunning(RoutineId id) const;
    [[nodiscard]] std::size_t Count() const;

    // The update phase resumes frame, time and condition waits; the end of the frame resumes EndOfFrame waits.
    void ResumeUpdates(double time, double realTime);
    // The clock that Seconds waits started outside the update phase count from.
    void SetClock(double time, double realTime) {
        time_ = time;
        realTime_ = realTime;
    }
    void ResumeEndOfFrame();

    // Resumes a routine that waits on a signal now, inside the call; nothing when the routine waits for something
    // else, has ended, was stopped or lost its owner.
    void Wake(RoutineId id);
    // The signal the routine waits on can no longer fire: the routine ends, and its frame goes at the next sweep,
    // so that this is safe to call from anywhere, a destructor included.
    void Abandon(RoutineId id);

    // Where an awaiter leaves its wait; valid only while a routine is being resumed.
    static RoutineWait& CurrentWait();
    static RoutineRunner* CurrentRunner();
    static RoutineId CurrentId();
    static void SetCurrentLeaf(std::coroutine_handle<> leaf);
    static void FinishCurrent();

private:
    struct Entry {
        std::uint64_t id = 0;
        Handle<Behaviour> owner;
        bool owned = false;
        Routine root;
        std::coroutine_handle<> leaf;
        RoutineWait wait;
        bool finished = false;
        bool cancelled = false;
        std::uint64_t startedFrame = 0;
    };

    void Resume(Entry& entry);
    void Sweep();
    Entry* Find(RoutineId id);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t frame_ = 0;
    double time_ = 0.0;
    double realTime_ = 0.0;
    bool inEndOfFrame_ = false;
    int walking_ = 0;
    // Set while the runner itself goes: what the frames' locals do as they go must not walk the entries.
    bool closing_ = false;
};

} // namespace Engine
