/*
 * Holds the started routines and runs each from one wait to the next. Resume publishes pointers
 * into the entry through a thread-local record, and the static functions write the next wait, the
 * innermost coroutine and the finished flag through it. Start and Wake run a routine inside the
 * call, while ResumeUpdates and ResumeEndOfFrame pick those whose wait is met. Stopping only sets
 * a flag; Sweep frees ended entries once no routine runs and no walk is under way.
 */
#include "engine/core/RoutineRunner.h"

#include "engine/core/Behaviour.h"

#include <algorithm>
#include <cassert>

namespace Engine {
namespace {

// The routine being resumed on this thread; routines run on the main thread only.
struct Current {
    RoutineWait* wait = nullptr;
    std::coroutine_handle<>* leaf = nullptr;
    bool* finished = nullptr;
    RoutineRunner* runner = nullptr;
    std::uint64_t id = 0;
};
thread_local Current current;

} // namespace

RoutineRunner::~RoutineRunner() {
    // Frames are destroyed here, before their owners' memory goes.
    closing_ = true;
    entries_.clear();
}

RoutineWait& RoutineRunner::CurrentWait() {
    assert(current.wait && "a routine wait outside a running routine");
    return *current.wait;
}

RoutineRunner* RoutineRunner::CurrentRunner() {
    assert(current.runner && "a routine wait outside a running routine");
    return current.runner;
}

RoutineId RoutineRunner::CurrentId() {
    return RoutineId{current.id};
}

void RoutineRunner::SetCurrentLeaf(std::coroutine_handle<> leaf) {
    // Outside a resume there is no entry to update, so the call does nothing.
    if (current.leaf) *current.leaf = leaf;
}

void RoutineRunner::FinishCurrent() {
    if (current.finished) *current.finished = true;
}

RoutineId RoutineRunner::Start(Behaviour* owner, Routine routine) {
    // An empty or finished routine gets the zero id, which tests false.
    if (!routine.Valid() || routine.Done()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = owner;
    // Remembered apart from the handle, because an empty handle alone cannot tell a routine that
    // never had an owner from one whose owner is gone.
    entry->owned = owner != nullptr;
    entry->leaf = routine.handle_;
    entry->root = std::move(routine);
    entry->wait.kind = RoutineWait::Kind::None;
    Entry& started = *entry;
    entries_.push_back(std::move(entry));
    const RoutineId id{started.id};
    // The vector may grow while it runs; the entry itself stays where it is.
    Resume(started);
    Sweep();
    // The id is nonzero even when the routine ran to its end inside this call; IsRunning then
    // answers false.
    return id;
}

void RoutineRunner::Resume(Entry& entry) {
    // Also catches a routine that was cancelled by its own wait condition just before this call.
    if (entry.finished || entry.cancelled) return;
    // Resumes nest: a running routine may start or wake another. The outer record is put back
    // afterwards, so that the outer routine's next wait lands in its own entry.
    const Current saved = current;
    entry.wait = RoutineWait{};
    current = Current{&entry.wait, &entry.leaf, &entry.finished, this, entry.id};
    entry.leaf.resume();
    current = saved;
    switch (entry.wait.kind) {
    case RoutineWait::Kind::Seconds:
        // The awaiter left a duration: Seconds{2} resumed with time_ at 10 becomes a deadline of
        // 12.
        entry.wait.until += time_;
        break;
    case RoutineWait::Kind::RealSeconds:
        entry.wait.until += realTime_;
        break;
    default:
        break;
    }
    entry.startedFrame = inEndOfFrame_ ? frame_ + 1 : frame_;
}

RoutineRunner::Entry* RoutineRunner::Find(RoutineId id) {
    const auto found = std::ranges::find_if(entries_, [&](const auto& entry) { return entry->id == id.value; });
    return found == entries_.end() ? nullptr : found->get();
}

void RoutineRunner::Wake(RoutineId id) {
    if (closing_) return;
    Entry* entry = Find(id);
    // The kind is checked because an id may outlive the wait it was kept for; a routine that has
    // moved on to a timed wait must not be cut short.
    if (!entry || entry->finished || entry->cancelled || entry->wait.kind != RoutineWait::Kind::Signal) return;
    if (entry->owned && !entry->owner) {
        entry->cancelled = true;
        return;
    }
    // The entry stays where it is while the vector grows under the resumed routine.
    Resume(*entry);
    Sweep();
}

void RoutineRunner::Abandon(RoutineId id) {
    if (closing_) return;
    if (Entry* entry = Find(id)) entry->cancelled = true;
}

void RoutineRunner::Stop(RoutineId id) {
    for (auto& entry : entries_) {
        if (entry->id == id.value) entry->cancelled = true;
    }
    Sweep();
}

void RoutineRunner::StopAll(const Behaviour* owner) {
    for (auto& entry : entries_) {
        // Routines whose owner is already gone are cancelled along with the owner's own, since an
        // empty handle can no longer be matched to anyone.
        if (entry->owned && (entry->owner.Get() == owner || !entry->owner)) entry->cancelled = true;
    }
    Sweep();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    return std::ranges::any_of(
        entries_, [&](const auto& entry) { return entry->id == id.value && !entry->finished && !entry->cancelled; });
}

std::size_t RoutineRunner::Count() const {
    return static_cast<std::size_t>(
        std::ranges::count_if(entries_, [](const auto& entry) { return !entry->finished && !entry->cancelled; }));
}

void RoutineRunner::ResumeUpdates(double time, double realTime) {
    ++frame_;
    time_ = time;
    realTime_ = realTime;
    // Holds off Sweep during the walk, so that a Stop made by a routine or a condition cannot
    // shift the entries under the index.
    ++walking_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        // Routines started during this pass are appended and still reached by the loop. Their
        // stamp equals frame_, so they are not resumed a second time in the same pass.
        if (entry.finished || entry.cancelled || entry.startedFrame >= frame_) continue;
        if (entry.owned && !entry.owner) {
            entry.cancelled = true;
            continue;
        }
        bool ready = false;
        switch (entry.wait.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame:
            ready = true;
            break;
        case RoutineWait::Kind::EndOfFrame:
            break;
        case RoutineWait::Kind::Seconds:
            ready = time >= entry.wait.until;
            break;
        case RoutineWait::Kind::RealSeconds:
            ready = realTime >= entry.wait.until;
            break;
        case RoutineWait::Kind::Condition:
            // An empty condition counts as met, as calling an empty std::function would throw.
            ready = !entry.wait.condition || entry.wait.condition();
            break;
        case RoutineWait::Kind::Signal:
            break;
        }
        if (ready) Resume(*entries_[i]);
    }
    --walking_;
    Sweep();
}

void RoutineRunner::ResumeEndOfFrame() {
    inEndOfFrame_ = true;
    ++walking_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        if (entry.finished || entry.cancelled || entry.wait.kind != RoutineWait::Kind::EndOfFrame) continue;
        // A routine started during this pass is stamped frame_ + 1: started at the end of frame 5
        // it carries 6, and a wait for EndOfFrame holds until the end of frame 6.
        if (entry.startedFrame > frame_) continue;
        if (entry.owned && !entry.owner) {
            entry.cancelled = true;
            continue;
        }
        Resume(entry);
    }
    --walking_;
    inEndOfFrame_ = false;
    Sweep();
}

void RoutineRunner::Sweep() {
    // A routine may stop itself or its owner while it runs: its frame is destroyed only once nothing runs.
    if (walking_ > 0 || current.wait != nullptr || closing_) return;
    const auto ended = [](const std::unique_ptr<Entry>& entry) { return entry->finished || entry->cancelled; };
    if (std::ranges::none_of(entries_, ended)) return;
    // The frames go once the list is whole again: their locals may stop or give up other routines as they go.
    std::vector<std::unique_ptr<Entry>> gone;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (ended(entries_[i])) {
            gone.push_back(std::move(entries_[i]));
        } else if (kept++ != i) {
            entries_[kept - 1] = std::move(entries_[i]);
        }
    }
    entries_.resize(kept);
}

} // namespace Engine
