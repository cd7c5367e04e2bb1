#pragma once

#include "engine/core/Handle.h"
#include "foundation/data/Map.h"
#include "player/actions/Relation.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class AudioSource;
} // namespace Engine

namespace BookPlayer {
class Player;
class Project;
class Scene;
class Node;
} // namespace BookPlayer

namespace BookPlayer::Actions {

// An action of a book's event graph: made by its scene from a data entry, it fires named exit points that its
// relations deliver to in points of other actions. Plain shared objects, not engine objects; main thread only.
//
// Lifecycle, driven by the scene: Initialize (data) once; Prepare once every scene of the book exists; Awake when
// the scene is shown; AutoStart when it starts playing; Update every frame while the scene is active; Pause and
// Unpause while a popup is open over it; ResetAction when it stops or resets.
class BaseAction : public std::enable_shared_from_this<BaseAction> {
public:
    // Deliveries allowed in one rendered frame; the rest of the frame's deliveries are refused and logged.
    static constexpr int MAX_RECURSION_COUNT = 1000;

    BaseAction() = default;
    BaseAction(const BaseAction&) = delete;
    BaseAction& operator=(const BaseAction&) = delete;
    virtual ~BaseAction() = default;

    std::int32_t id = 0;
    Engine::Handle<Player> player;
    Engine::Handle<Project> project;
    Engine::Handle<Scene> scene;
    // None for a scene's top-level actions.
    std::weak_ptr<BaseAction> parent;
    // The child actions in data order, made entries only.
    std::vector<std::shared_ptr<BaseAction>> actions;
    // None when the data has no "relations" list.
    std::optional<std::vector<Relation>> relations;
    // Seconds; used by timed kinds.
    float time = 0.0f;
    Engine::Handle<Node> targetNode;
    // Never none after Prepare.
    std::vector<Engine::Handle<Node>> targetNodes;
    bool autoStart = false;
    std::int32_t targetObjectId = -1;
    std::optional<std::vector<std::int32_t>> targetObjectIds;
    // The action whose relation is being delivered to this one, for the length of that delivery.
    std::weak_ptr<BaseAction> callingAction;

    // Reads "relations", "time", "objects" and "object". Kinds read their own keys after calling this.
    virtual void Initialize(const DataTree::Map& data);
    // Takes the settings of another action, for clones: relations, time and targets.
    virtual void Initialize(const BaseAction& original);
    // Resolves the target nodes through the project's references, then prepares the children.
    virtual void Prepare();
    virtual void Awake();
    // Starts when marked to; a group then auto-starts its children too.
    virtual void AutoStart();
    // An in point by name: "Start"/"On", "Stop"/"Off", "In"; other names are ignored (kinds add their own).
    virtual void InvokeMethod(std::string_view name);
    // Halts whatever the kind plays: tweens, listeners, sounds.
    virtual void StopPlaying() {}
    virtual void In() {}
    virtual void Start();
    virtual void Stop();
    virtual void Complete();
    virtual void ResetAction();
    virtual void Pause();
    virtual void Unpause();
    virtual void Update() {}

    [[nodiscard]] bool HasRelation(std::string_view exitPoint) const;
    // Delivers the exit point to the in point of every relation that names it, depth first.
    void InvokeRelations(std::string_view exitPoint);

protected:
    // Whether AutoStart reaches the children; true only for groups.
    [[nodiscard]] virtual bool AutoStartsChildren() const { return false; }

    // The purpose tags, then the scene's action tag: what a tween or timer that the action starts carries, so that
    // pausing and stopping the scene reach it.
    [[nodiscard]] std::vector<std::string> SceneTags(std::initializer_list<std::string_view> purposes = {}) const;
    // Whether the scene is paused now: a tween started then is paused at once, and runs on when the scene does.
    [[nodiscard]] bool ScenePaused() const;
    // A sound source on a new object "audio" under the scene, in the mixer group of the scene's kind; none without
    // a player or a scene. The caller keeps the object and destroys it when its sound is done with.
    [[nodiscard]] Engine::AudioSource* MakeSceneAudioSource() const;

    // The relation's direct link, else the action registered under its id; none when neither is an action.
    [[nodiscard]] std::shared_ptr<BaseAction> TargetOf(const Relation& relation) const;
    // Counts one delivery; false, with one error line, once the frame's limit is passed. Kinds that call an in
    // point of another action directly count the call here too, so that no graph can loop without end.
    static bool CountDelivery();

    // A callback that runs the member function while this action lives and does nothing once it is gone: what
    // tweens, listeners and events that may outlive the action are given.
    template <typename Self, typename... Args>
    [[nodiscard]] std::function<void(Args...)> Bind(void (Self::*method)(Args...)) {
        return [weak = std::weak_ptr<BaseAction>(weak_from_this()), method](Args... args) {
            if (const auto self = weak.lock()) (static_cast<Self*>(self.get())->*method)(args...);
        };
    }

private:
    static inline std::uint64_t renderedFrameCount = 0;
    static inline int recursionCount = 0;
};

} // namespace BookPlayer::Actions
