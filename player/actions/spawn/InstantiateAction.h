#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace BookPlayer {
class BaseBehaviour;
}

namespace BookPlayer::Actions {

// Live copies of a template node ("object") at world positions, made under "parent" (else the scene) while the
// action is started; the screen-tap action places them at the finger. Each copy gets its own copies of the
// particles, transform and hide/show actions that animate the template, started on its first frame. At most ten
// copies live: the eleventh begins the removal of the oldest. With "unique" the template is only a template:
// hidden when the page wakes, and the actions that would start on it with the page do not.
class InstantiateAction : public BaseAction {
public:
    // Most copies alive at once.
    static constexpr std::size_t MAX_COPIES = 10;

    class InstantiatedObject;

    bool isActive = false;
    // Seconds from a removal's start to the copy's end; nothing sets it but code.
    float delay = 0.0f;
    Engine::Handle<BaseBehaviour> parentObject;
    // Oldest first; none until the first copy or reset.
    std::optional<std::vector<Engine::Handle<InstantiatedObject>>> objects;
    std::int32_t parentObjectId = -1;
    bool isUnique = false;

    void Initialize(const DataTree::Map& data) override;
    void Prepare() override;
    void Awake() override;
    void Start() override;
    void StopPlaying() override;
    void ResetAction() override;

    // One copy at the world position; none while inactive or without a template or a place to put it.
    InstantiatedObject* Instantiate(glm::vec3 position);
    // Forgets a copy that has gone.
    void Forget(const InstantiatedObject& copy);

private:
    void CopyActions(InstantiatedObject& copy, Node& node);
};

// The behaviour on every copy's object: it starts the copy's own actions on the copy's first frame, and stops them
// when the copy goes, so that no looping tween outlives it.
class InstantiateAction::InstantiatedObject : public Engine::Behaviour {
public:
    Engine::Handle<Node> node;
    std::weak_ptr<InstantiateAction> action;
    // The actions made for this copy: no relations, targets only the copy. Owned here, they go with the copy.
    std::vector<std::shared_ptr<BaseAction>> actions;

    void SetPosition(glm::vec3 position);
    // After the action's `delay`: its particles stop as their last ones die, then the copy goes.
    void Remove();
    // At once: its timers are cancelled and the copy goes at the end of the frame.
    void InstantRemove();

    void Start() override;
    void OnDestroy() override;

private:
    void StopParticles(const std::weak_ptr<BaseAction>& emitter);
    void RemovalDue();
};

} // namespace BookPlayer::Actions
