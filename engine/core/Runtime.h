#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/HookList.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Engine {

class Platform;
class Behaviour;
class Object;
class Network;
class AudioSystem;
class Graphics;

// The parts of a frame, in the order in which they run.
enum class FramePhase { Input, FixedStep, Update, LateUpdate, Layout, Render, EndOfFrame, Count };

// The engine: the platform, the frame loop, the scenes and every registry. Exactly one exists at a time, and all
// that it made dies with it, so that one process can start the app, quit it and start it again.
class Runtime {
public:
    explicit Runtime(std::unique_ptr<Platform> platform);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    [[nodiscard]] static Runtime& Current();
    [[nodiscard]] static bool Exists();

    [[nodiscard]] Platform& GetPlatform() const { return *platform_; }
    [[nodiscard]] SceneManager& Scenes() { return scenes_; }
    [[nodiscard]] ThreadPool& Pool() { return *pool_; }
    [[nodiscard]] Random& GetRandom() { return random_; }
    [[nodiscard]] Resources& Assets() { return resources_; }
    // Polled at the start of every frame; the headless clock keeps real time while requests are in flight.
    [[nodiscard]] Network& Net() { return *network_; }
    // The mixer: the sound card when the platform wants one and it opens, else mixed in step with the clock.
    [[nodiscard]] AudioSystem& Audio() { return *audio_; }
    // Draws the cameras each frame; none when the platform has no GL context.
    [[nodiscard]] Graphics* GetGraphics() { return graphics_.get(); }
    [[nodiscard]] RoutineRunner& Routines() { return routines_; }
    [[nodiscard]] FrameClock& Clock() { return clock_; }
    [[nodiscard]] const FrameClock& Clock() const { return clock_; }

    // Subsystems hang their per-frame work on a phase.
    [[nodiscard]] Event<>& Phase(FramePhase phase) { return phases_[static_cast<std::size_t>(phase)]; }
    // Keeps a service that has no per-frame work until the runtime goes; see RuntimeService.
    void Keep(std::shared_ptr<void> service) { kept_.push_back(std::move(service)); }
    // The input events of the frame being run, in the order the platform reported them.
    [[nodiscard]] const std::vector<InputEvent>& FrameEvents() const { return frameEvents_; }

    // Runs one frame. The platform must be open.
    void Step();
    // Runs frames until the given game time has passed.
    void Run(double seconds);
    [[nodiscard]] bool Running() const { return running_; }
    // Tells every behaviour, then stops the loop.
    void Quit();
    [[nodiscard]] bool Paused() const { return paused_; }

    // Work that keeps the headless clock at real speed; web requests report theirs here.
    void AddBusySource(std::function<bool()> busy) { busySources_.push_back(std::move(busy)); }

    // Sends a message by method name to the first active object of that name (Object::SendMessage) at the start of
    // the next frame. Any thread may call it; this is how device plugins talk back to the app. A message whose
    // object is gone or inactive by then is dropped.
    void PostMessage(std::string object, std::string method, std::string argument);

    // Internal to the engine's core: behaviours register for the phases they use.
    HookList& Updates() { return updates_; }
    HookList& LateUpdates() { return lateUpdates_; }
    HookList& FixedUpdates() { return fixedUpdates_; }
    HookList& PendingStarts() { return pendingStarts_; }
    void QueueDestroy(Object& object);
    void QueueDestroy(Behaviour& behaviour);

private:
    void HandleSystemEvents();
    void RunFixedSteps();
    void RunStarts();
    void DestroyQueued();
    void DeliverPostedMessages();
    void BroadcastPause(bool paused);
    template <typename Fn>
    void ForEachBehaviour(Fn&& visit);

    std::unique_ptr<Platform> platform_;
    std::unique_ptr<ThreadPool> pool_;
    Random random_;
    Resources resources_;
    std::unique_ptr<Network> network_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Graphics> graphics_;
    FrameClock clock_;
    RoutineRunner routines_;
    HookList updates_;
    HookList lateUpdates_;
    HookList fixedUpdates_;
    HookList pendingStarts_;
    SceneManager scenes_;
    std::array<Event<>, static_cast<std::size_t>(FramePhase::Count)> phases_;
    std::vector<std::shared_ptr<void>> kept_; // after phases_, so that it goes first
    std::vector<InputEvent> frameEvents_;
    std::vector<Handle<Object>> destroyObjects_;
    std::vector<Handle<Behaviour>> destroyBehaviours_;
    std::vector<std::function<bool()>> busySources_;
    struct PostedMessage {
        std::string object, method, argument;
    };
    std::mutex postedMutex_;
    std::vector<PostedMessage> posted_;
    bool running_ = true;
    bool paused_ = false;
    bool resumedOnce_ = false;
};

} // namespace Engine
