/*
 * Owns the engine's subsystems and drives them one frame per Step. A frame advances the clock,
 * takes in scene requests, posted messages, network results and platform events, then runs fixed
 * steps, starts, updates, routines and late updates. Sound, layout, rendering and presenting
 * follow, and last the end-of-frame routines and the queued destruction. Destroy requests and
 * posted messages are only recorded when made and are carried out at their fixed place in Step.
 * Handles are tested before use, as a hook may remove what was still to be visited.
 */
#include "engine/core/Runtime.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/Network.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlContext.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <thread>

namespace Engine {
namespace {

Runtime* current = nullptr;

constexpr unsigned MAX_POOL_WORKERS = 4;
// Fixed steps are capped per frame so that a long stall does not snowball.
constexpr int MAX_FIXED_STEPS_PER_FRAME = 8;

// Live, started, and not on its way out.
bool Runnable(const Behaviour& behaviour) {
    return behaviour.HasStarted() && behaviour.IsActiveAndEnabled() && !behaviour.IsDestroying() &&
           !behaviour.GetObject().IsDestroying();
}

// Certificate authorities to trust instead of the system's, for a store with a certificate of its own.
NetworkSettings NetworkSettingsFromEnvironment() {
    NetworkSettings settings;
    // A variable that is set but empty counts as not set.
    if (const char* bundle = std::getenv("STORYSHELF_CA_FILE"); bundle && *bundle) settings.caBundle = bundle;
    return settings;
}

unsigned PoolSize() {
    const unsigned cores = std::thread::hardware_concurrency();
    // Leaves one core for the main thread: 4 cores give 3 workers, 8 give the maximum of 4.
    // hardware_concurrency may return 0 when the count is unknown, and the test keeps the unsigned
    // subtraction from wrapping.
    return std::clamp(cores > 1 ? cores - 1 : 1U, 1U, MAX_POOL_WORKERS);
}

} // namespace

// Members are initialised in the order of their declaration, so platform_ has to be declared ahead
// of random_, which reads its seed through it.
Runtime::Runtime(std::unique_ptr<Platform> platform)
    : platform_(std::move(platform)), pool_(std::make_unique<ThreadPool>(PoolSize())), random_(platform_->Seed()) {
    assert(!current && "only one engine runtime may exist at a time");
    current = this;
    Log::SetMainThread();
    network_ = std::make_unique<Network>(NetworkSettingsFromEnvironment());
    network_->SetClock([this] { return platform_->WallTime(); });
    audio_ = std::make_unique<AudioSystem>(platform_->WantsAudioDevice() ? AudioOutput::Device : AudioOutput::Clocked);
    // A graphics context must already be current when the runtime is built. Without one graphics_
    // stays null, and Step runs its frames without rendering.
    if (GlContext::Current()) graphics_ = std::make_unique<Graphics>();
    resources_.RegisterLoader<Texture>(&Texture::Load, Texture::FileExtensions());
    // The runtime owns both the loader and the mixer that it decodes into.
    resources_.RegisterLoader<AudioClip>(
        [this](const std::filesystem::path& file) { return AudioClip::Load(*audio_, file); }, {".wav", ".ogg", ".mp3"});
    // Step asks these sources at the start of each frame and tells the platform whether any of
    // them still has work in flight.
    AddBusySource([this] { return pool_->InFlight() > 0; });
    AddBusySource([this] { return network_->InFlight() > 0; });
    // Transfers move while the frame waits for its time, not only once a frame.
    platform_->SetFrameWait([this](std::chrono::steady_clock::time_point until) { network_->PumpUntil(until); });
}

Runtime::~Runtime() {
    // The order matters. Scenes go first, while the subsystems that their behaviours may use still
    // exist. The frame wait is cleared ahead of network_, which its callback uses, and current is
    // reset last, so that Current() answers throughout.
    scenes_.UnloadAllNow();
    graphics_.reset();
    audio_.reset();
    platform_->SetFrameWait({});
    network_.reset();
    pool_.reset();
    Log::Flush();
    current = nullptr;
}

Runtime& Runtime::Current() {
    assert(current && "no engine runtime");
    return *current;
}

bool Runtime::Exists() {
    return current != nullptr;
}

void Runtime::QueueDestroy(Object& object) {
    // Kept as a handle: an object that is gone before its turn leaves an empty entry, which
    // DestroyQueued skips.
    destroyObjects_.emplace_back(&object);
}

void Runtime::QueueDestroy(Behaviour& behaviour) {
    destroyBehaviours_.emplace_back(&behaviour);
}

// Gathers handles first, parents ahead of their children, and calls the visitor only afterwards,
// so that a hook may add or remove behaviours without upsetting the walk. One that an earlier hook
// disabled is skipped, and one added meanwhile is not visited. Unlike Runnable, this does not ask
// whether Start has run.
template <typename Fn>
void Runtime::ForEachBehaviour(Fn&& visit) {
    std::vector<Handle<Behaviour>> all;
    struct Collect {
        static void Run(const Object& object, std::vector<Handle<Behaviour>>& into) {
            if (!object.ActiveInHierarchy()) return;
            for (const auto& behaviour : object.Behaviours())
                into.emplace_back(behaviour.get());
            for (const auto& child : object.Children())
                Run(*child, into);
        }
    };
    for (const auto& scene : scenes_.Loaded()) {
        for (const auto& root : scene->RootObjects())
            Collect::Run(*root, all);
    }
    for (auto& behaviour : all) {
        if (behaviour && behaviour->IsActiveAndEnabled()) visit(*behaviour);
    }
}

void Runtime::Step() {
    const bool busy = std::ranges::any_of(busySources_, [](const auto& source) { return source(); });
    const double step = platform_->BeginFrame(busy);
    clock_.unscaledDeltaTime = static_cast<float>(step);
    // The scale applies to game time only: a step of 0.02 at a scale of 0.5 adds 0.01 to time and
    // 0.02 to unscaledTime.
    clock_.deltaTime = static_cast<float>(step) * clock_.timeScale;
    clock_.unscaledTime += step;
    clock_.time += static_cast<double>(clock_.deltaTime);
    ++clock_.frameCount;

    Log::Flush();
    // Comes ahead of message delivery, so that targets are looked up in the scenes as these
    // requests leave them.
    scenes_.ProcessRequests();
    DeliverPostedMessages();
    if (!resumedOnce_) {
        // The device reports a first resume at start.
        resumedOnce_ = true;
        BroadcastPause(false);
    }

    network_->Poll();
    frameEvents_.clear();
    platform_->PollEvents(frameEvents_);
    HandleSystemEvents();
    Phase(FramePhase::Input).Invoke();

    RunFixedSteps();

    // Behaviours waiting at this point get their Start ahead of their first Update. The fixed
    // steps above pass them over, because Runnable asks for HasStarted.
    RunStarts();
    updates_.Walk([](Behaviour& behaviour) {
        if (Runnable(behaviour)) behaviour.Update();
    });
    Phase(FramePhase::Update).Invoke();
    // Seconds waits are measured against scaled game time and RealSeconds waits against the
    // platform's wall time.
    routines_.ResumeUpdates(clock_.time, platform_->WallTime());

    lateUpdates_.Walk([](Behaviour& behaviour) {
        if (Runnable(behaviour)) behaviour.LateUpdate();
    });
    Phase(FramePhase::LateUpdate).Invoke();
    // The sound device was held through a stay in the background: the mix goes on from where it was.
    audio_->Update(std::max(step - platform_->BackgroundSeconds(), 0.0));
    Phase(FramePhase::Layout).Invoke();
    if (graphics_) graphics_->Render();
    Phase(FramePhase::Render).Invoke();
    platform_->Present();

    routines_.ResumeEndOfFrame();
    Phase(FramePhase::EndOfFrame).Invoke();
    // Destruction waits until the frame's phases are over, so that objects marked during the frame
    // stay in memory for the code still using them.
    DestroyQueued();
    // Waits that begin before the next ResumeUpdates, for example in the next frame's Update,
    // count from the clock set here.
    routines_.SetClock(clock_.time, platform_->WallTime());
}

void Runtime::Run(double seconds) {
    // Counted in scaled time, so at a scale of 0.5 the same span takes twice as many steps. The
    // small margin avoids an extra step when the summed steps end a rounding error short.
    const double end = clock_.time + seconds - 1e-9;
    while (running_ && clock_.time < end)
        Step();
}

void Runtime::HandleSystemEvents() {
    for (const auto& event : frameEvents_) {
        const auto* system = std::get_if<SystemEvent>(&event);
        if (!system) continue;
        switch (system->kind) {
        case SystemEvent::Kind::Pause:
            BroadcastPause(true);
            break;
        case SystemEvent::Kind::Resume:
            BroadcastPause(false);
            break;
        case SystemEvent::Kind::FocusLost:
        case SystemEvent::Kind::FocusGained: {
            const bool focused = system->kind == SystemEvent::Kind::FocusGained;
            ForEachBehaviour([focused](Behaviour& behaviour) { behaviour.OnFocus(focused); });
            break;
        }
        case SystemEvent::Kind::Quit:
            Quit();
            break;
        case SystemEvent::Kind::Resized:
            break;
        }
    }
}

void Runtime::BroadcastPause(bool paused) {
    paused_ = paused;
    ForEachBehaviour([paused](Behaviour& behaviour) { behaviour.OnPause(paused); });
}

void Runtime::Quit() {
    if (!running_) return;
    ForEachBehaviour([](Behaviour& behaviour) { behaviour.OnQuit(); });
    // The frame in progress still runs to its end; Run sees the flag before it would begin
    // another.
    running_ = false;
}

void Runtime::RunFixedSteps() {
    // The unspent part carries over: with 2.5 steps' worth saved up, two steps run and half a step
    // stays for the next frame. Scaled time feeds it, so a time scale of 0 adds nothing.
    clock_.fixedAccumulator += static_cast<double>(clock_.deltaTime);
    int steps = 0;
    while (clock_.fixedAccumulator >= Time::FIXED_STEP - 1e-9 && steps < MAX_FIXED_STEPS_PER_FRAME) {
        clock_.fixedAccumulator -= Time::FIXED_STEP;
        ++steps;
        fixedUpdates_.Walk([](Behaviour& behaviour) {
            if (Runnable(behaviour)) behaviour.FixedUpdate();
        });
        Phase(FramePhase::FixedStep).Invoke();
    }
    // At the cap the rest is dropped, not carried over: 20 steps' worth runs 8 and forgets 12.
    if (steps == MAX_FIXED_STEPS_PER_FRAME) clock_.fixedAccumulator = 0.0;
}

void Runtime::RunStarts() {
    // A Start may make behaviours that need starting too; they start in this same pass.
    while (pendingStarts_.Count() > 0) {
        std::vector<Handle<Behaviour>> starting;
        // Collected before any Start runs, since a Start may add to the list or destroy a
        // behaviour still waiting for its turn.
        pendingStarts_.Walk([&](Behaviour& behaviour) { starting.emplace_back(&behaviour); });
        for (auto& behaviour : starting) {
            if (!behaviour) continue;
            // Removed ahead of the tests below, so that a skipped behaviour leaves the list too;
            // left in, it would keep the count above zero and the outer loop would not end.
            pendingStarts_.Remove(behaviour->startSlot_);
            if (behaviour->started_ || !behaviour->live_) continue;
            behaviour->started_ = true;
            behaviour->Start();
        }
    }
}

void Runtime::PostMessage(std::string object, std::string method, std::string argument) {
    // Guards the queue against posts from other threads; the handlers themselves run later, on the
    // thread that calls Step.
    std::scoped_lock lock(postedMutex_);
    posted_.push_back(PostedMessage{std::move(object), std::move(method), std::move(argument)});
}

void Runtime::DeliverPostedMessages() {
    std::vector<PostedMessage> messages;
    {
        std::scoped_lock lock(postedMutex_);
        // Only the swap happens under the lock. Handlers run with the mutex released and may call
        // PostMessage themselves; such a message goes out in the next Step.
        messages.swap(posted_);
    }
    for (const auto& message : messages) {
        // The name is looked up on delivery, not when posted, and a message that finds no active
        // object of that name is dropped.
        if (Object* target = Object::Find(message.object)) target->SendMessage(message.method, message.argument);
    }
}

void Runtime::DestroyQueued() {
    // Destroy hooks may queue more; they go in this same frame.
    while (!destroyObjects_.empty() || !destroyBehaviours_.empty()) {
        std::vector<Handle<Behaviour>> behaviours;
        // Swapped out before the walk, because a destroy hook may queue more and a growing vector
        // would invalidate the iterators. The outer loop picks up the additions.
        behaviours.swap(destroyBehaviours_);
        for (auto& behaviour : behaviours) {
            // A behaviour queued twice is destroyed at its first entry, which leaves the second
            // handle empty.
            if (!behaviour) continue;
            Object& owner = behaviour->GetObject();
            Behaviour* target = behaviour.Get();
            target->DestroyNow();
            // Erasing the owner's unique_ptr is what deletes the behaviour, so the owner and the
            // raw pointer are fetched beforehand.
            std::erase_if(owner.behaviours_, [target](const auto& held) { return held.get() == target; });
        }
        std::vector<Handle<Object>> objects;
        objects.swap(destroyObjects_);
        for (auto& object : objects) {
            // Objects follow the behaviours of the same round; one that already went with its
            // parent has an empty handle here.
            if (object) object->DestroyNow();
        }
    }
}

} // namespace Engine
