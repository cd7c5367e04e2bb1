/*
 * Runs the registry of tweens that the current TweenHost holds. The factories only build and
 * configure a tween; it is advanced once Register has put it in the host's slots. Update, called
 * once a frame, stores the frame's times, advances the tweens and compacts the slots through Walk.
 * The control functions choose tweens by target or tag and act on them through Each, while stopped
 * tweens leave the registry during the next walk that reaches them.
 */
#include "foundation/tween/Tween.h"

#include "engine/core/Time.h"
#include "foundation/tween/TweenBase.h"
#include "foundation/tween/TweenDelay.h"
#include "foundation/tween/TweenHost.h"
#include "foundation/tween/TweenMove.h"
#include "foundation/tween/TweenRotate.h"
#include "foundation/tween/TweenScale.h"
#include "foundation/tween/TweenValue.h"

#include <algorithm>

namespace {

bool HasTag(const Tween::Base& tween, std::string_view tag) {
    // A tween without a tag list matches no tag.
    return tween.tags && std::ranges::find(*tween.tags, tag) != tween.tags->end();
}

// A pending delay never runs backwards: a negative one begins the tween at once.
float DelayAsRunningTime(float delay) {
    // A delay of 0.5 gives -0.5: the wait is the stretch of running time below zero.
    return -std::max(delay, 0.0f);
}

template <typename Kind>
std::shared_ptr<Kind> Make(TweenTarget target, float time, float delay) {
    auto tween = std::make_shared<Kind>();
    tween->target = std::move(target);
    // Negative durations become 0, so the tween kinds built here never start with one.
    tween->time = std::max(time, 0.0f);
    tween->runningTime = DelayAsRunningTime(delay);
    return tween;
}

} // namespace

// Finishes the frame's walk even when a callback throws: the slots not yet visited are kept in order, the rest
// cleared, so that no tween is ever held twice.
struct Tween::Walk {
    explicit Walk(TweenHost& walked) : host(walked) { host.updating_ = true; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    // After a complete walk read equals count_, so only the tail is cleared. If a callback throws
    // in slot 2 of 5 after slot 1 was dropped, read is 3 and write is 2: slots 3 and 4 move to 2
    // and 3, slot 4 is cleared and count_ becomes 4.
    ~Walk() {
        auto& slots = host.tweens_;
        for (; read < host.count_; ++read, ++write) {
            if (write != read)
                slots[static_cast<std::size_t>(write)] = std::move(slots[static_cast<std::size_t>(read)]);
        }
        for (int slot = write; slot < host.count_; ++slot)
            slots[static_cast<std::size_t>(slot)].reset();
        host.count_ = write;
        host.updating_ = false;
    }

    TweenHost& host;
    int read = 0;
    int write = 0;
};

void Tween::Update() {
    TweenHost* host = TweenHost::Current();
    // The updating_ test turns away a callback that calls Update again, which would otherwise
    // start a second walk over half-compacted slots.
    if (!host || host->updating_ || host->count_ < 1) return;
    host->deltaTime_ = Engine::Time::DeltaTime();
    // The cap keeps a long stall from reaching real-time tweens as one huge step.
    host->realDeltaTime_ = std::min(Engine::Time::UnscaledDeltaTime(), MaxRealDeltaTime);

    // Advances the tweens that were registered when the frame's walk began and compacts the registry in place: a
    // tween that was stopped when the walk reached it is dropped; one registered during the walk is kept, and first
    // advanced next frame.
    const int registered = host->count_;
    Walk walk(*host);
    auto& slots = host->tweens_;
    // count_ is read afresh on each pass because a callback may register tweens, and those must be
    // carried down over the gaps too.
    while (walk.read < host->count_) {
        const int index = walk.read++;
        std::shared_ptr<Base>& slot = slots[static_cast<std::size_t>(index)];
        if (!slot) continue;
        if (slot->stop) {
            // The flag and the slot are cleared together, so the tween no longer claims a place it
            // has lost.
            slot->registered_ = false;
            slot.reset();
            continue;
        }
        // The tween takes its final slot before it is advanced, so it stays registered if its
        // callback throws. The slot reference must not be used after Update, since a registration
        // inside it can resize the vector.
        const int kept = walk.write++;
        if (kept != index) slots[static_cast<std::size_t>(kept)] = std::move(slot);
        if (index < registered) slots[static_cast<std::size_t>(kept)]->Update();
    }
}

void Tween::Register(const std::shared_ptr<Base>& tween) {
    TweenHost* host = TweenHost::Current();
    if (!host) return;
    auto& slots = host->tweens_;
    // count_ counts the used slots and the vector's size is the capacity, growing 0, 1, 2, 4 and
    // so on. Nothing here checks for duplicates: the caller must not pass a tween that is already
    // held.
    if (static_cast<std::size_t>(host->count_) == slots.size())
        slots.resize(std::max<std::size_t>(slots.size() * 2, 1));
    slots[static_cast<std::size_t>(host->count_++)] = tween;
    tween->registered_ = true;
}

void Tween::StopConflicts(const TweenVector3& starting) {
    const Engine::Transform* transform = starting.LiveTransform();
    if (!transform) return;
    Each(
        [&](const Base& other) {
            // Comparing the exact types comes before the cast and makes it valid, as starting is
            // itself a TweenVector3. Paused tweens are left alone, and CheckStop decides last.
            return &other != &starting && !other.stop && !other.paused && typeid(other) == typeid(starting) &&
                   other.LiveTransform() == transform && starting.CheckStop(static_cast<const TweenVector3&>(other));
        },
        [](Base& other) { other.Stop(); });
}

float Tween::DeltaTime() {
    // Holds the value stored by the latest Update, so all tweens advanced in one walk see the same
    // step.
    const TweenHost* host = TweenHost::Current();
    return host ? host->deltaTime_ : 0.0f;
}

float Tween::RealDeltaTime() {
    const TweenHost* host = TweenHost::Current();
    return host ? host->realDeltaTime_ : 0.0f;
}

std::shared_ptr<Tween::TweenValue> Tween::Value(float time, float delay) {
    return Make<TweenValue>(nullptr, time, delay);
}

std::shared_ptr<Tween::TweenMove> Tween::Move(TweenTarget target, float time, float delay) {
    return Make<TweenMove>(std::move(target), time, delay);
}

std::shared_ptr<Tween::TweenRotate> Tween::Rotate(TweenTarget target, float time, float delay) {
    return Make<TweenRotate>(std::move(target), time, delay);
}

std::shared_ptr<Tween::TweenScale> Tween::Scale(TweenTarget target, float time, float delay) {
    return Make<TweenScale>(std::move(target), time, delay);
}

std::shared_ptr<Tween::Base> Tween::Delay(float time, Callback action) {
    // The wait is the tween's own duration, not a negative running time, and the action runs as
    // its completion callback.
    auto tween = std::make_shared<TweenDelay>();
    tween->time = std::max(time, 0.0f);
    tween->onComplete = std::move(action);
    return tween;
}

void Tween::Stop(const TweenTarget& target) {
    // A null target selects nothing; stopping everything takes an explicit StopAll.
    if (target.IsNull()) return;
    Each([&](const Base& tween) { return !tween.stop && tween.target.Is(target); }, [](Base& tween) { tween.Stop(); });
}

void Tween::Stop(const TweenTarget& target, Tag tag) {
    if (!tag) {
        Stop(target);
        return;
    }
    if (target.IsNull()) return;
    Each([&](const Base& tween) { return !tween.stop && tween.target.Is(target) && HasTag(tween, *tag); },
         [](Base& tween) { tween.Stop(); });
}

void Tween::Stop(std::span<const std::string> tags) {
    for (const std::string& tag : tags)
        Each([&](const Base& tween) { return !tween.stop && HasTag(tween, tag); }, [](Base& tween) { tween.Stop(); });
}

void Tween::StopAll() {
    Each([](const Base&) { return true; }, [](Base& tween) { tween.Stop(); });
}

void Tween::Finish(const TweenTarget& target) {
    if (target.IsNull()) return;
    Each([&](const Base& tween) { return !tween.stop && tween.target.Is(target); },
         [](Base& tween) { tween.Finish(); });
}

void Tween::Finish(const TweenTarget& target, Tag tag) {
    if (!tag) {
        Finish(target);
        return;
    }
    if (target.IsNull()) return;
    Each([&](const Base& tween) { return !tween.stop && tween.target.Is(target) && HasTag(tween, *tag); },
         [](Base& tween) { tween.Finish(); });
}

void Tween::Pause(const TweenTarget& target) {
    if (target.IsNull()) return;
    Each([&](const Base& tween) { return tween.target.Is(target); }, [](Base& tween) { tween.Pause(); });
}

void Tween::Pause(const TweenTarget& target, Tag tag) {
    if (!tag) {
        Pause(target);
        return;
    }
    if (target.IsNull()) return;
    Each([&](const Base& tween) { return !tween.stop && tween.target.Is(target) && HasTag(tween, *tag); },
         [](Base& tween) { tween.Pause(); });
}

void Tween::Pause(std::span<const std::string> tags) {
    // Each tag gets its own pass, so a tween carrying two of the tags can be paused twice.
    for (const std::string& tag : tags)
        Each([&](const Base& tween) { return !tween.stop && HasTag(tween, tag); }, [](Base& tween) { tween.Pause(); });
}

void Tween::Unpause(const TweenTarget& target) {
    if (target.IsNull()) return;
    Each([&](const Base& tween) { return tween.target.Is(target); }, [](Base& tween) { tween.Unpause(); });
}

void Tween::Unpause(const TweenTarget& target, Tag tag) {
    if (!tag) {
        Unpause(target);
        return;
    }
    if (target.IsNull()) return;
    Each([&](const Base& tween) { return !tween.stop && tween.target.Is(target) && HasTag(tween, *tag); },
         [](Base& tween) { tween.Unpause(); });
}

void Tween::Unpause(std::span<const std::string> tags) {
    for (const std::string& tag : tags)
        Each([&](const Base& tween) { return !tween.stop && HasTag(tween, tag); },
             [](Base& tween) { tween.Unpause(); });
}

void Tween::Iterate(const TweenTarget& target, const Visitor& visit) {
    if (!visit) return;
    // Unlike in Stop or Pause, a null target here means every tween not yet stopped.
    Each([&](const Base& tween) { return !tween.stop && (target.IsNull() || tween.target.Is(target)); },
         [&](Base& tween) { visit(tween.shared_from_this()); });
}

bool Tween::IsRunning(const TweenTarget& target, Tag tag) {
    const Engine::Transform* transform = target.Transform();
    // Matching is by live transform, so a target without one is never reported as running.
    if (!transform) return false;
    bool found = false;
    Each(
        [&](const Base& tween) {
            // After the first hit, found makes the test fail at once for the remaining tweens.
            return !found && tween.LiveTransform() == transform && (!tag || HasTag(tween, *tag));
        },
        [&](Base&) { found = true; });
    return found;
}

bool Tween::IsRunning(std::span<const std::string> tags) {
    bool found = false;
    Each(
        [&](const Base& tween) {
            return !found && !tween.stop &&
                   std::ranges::any_of(tags, [&](const std::string& tag) { return HasTag(tween, tag); });
        },
        [&](Base&) { found = true; });
    return found;
}

const std::vector<std::shared_ptr<Tween::Base>>& Tween::GetTweens(int& count) {
    // Static, so the returned reference stays valid when there is no host.
    static const std::vector<std::shared_ptr<Base>> none;
    const TweenHost* host = TweenHost::Current();
    // Read only the first count slots: the vector may be longer, with empty slots behind them.
    // During a walk, slots below count can be null as well.
    count = host ? host->count_ : 0;
    return host ? host->tweens_ : none;
}
