#pragma once

#include "engine/core/Handle.h"
#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {
struct PointerEventData;
}

namespace BookPlayer {

class InfluenceRotator;

namespace Actions {

class TransformAction;

// Turns touches on its target node into motion of other nodes, through the Transform actions that its "Update"
// relations name. "spin": the reader flicks the node round its own axis; it spins on with friction, and the angle
// scrubs the Transform actions' tweens (0 at 0 degrees, 1 at 180, 0 again at 360). "move": a tap on the node sends
// the first node of each Transform action to the tapped point, facing the way it goes.
class InfluenceAction : public BaseAction {
public:
    enum class Type { Spin = 0, Move = 1 };
    static constexpr std::string_view UPDATE_EXIT = "Update";

    Type type = Type::Spin;
    Engine::Handle<InfluenceRotator> rotator;
    // Spin: the tweens of every driven Transform action, one array per action; made at the first start.
    std::optional<std::vector<std::vector<std::shared_ptr<Tween::Base>>>> tweens;
    // Spin: the factor the velocity keeps each frame.
    float friction = 0.0f;
    // Spin, in radians a frame: before the first touch, the largest and smallest sizes, and the size below which a
    // flick's spin ends. Move: maxVelocity is the speed in units a second.
    float sleepVelocity = 0.0f;
    float maxVelocity = 0.0f;
    float minVelocity = 0.0f;
    float minForStop = 0.0f;
    // Move: keep the moved node's facing, its x or its y.
    bool banRotation = false;
    bool banX = false;
    bool banY = false;

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
    void StopPlaying() override;

    // The rotator's angle, 0..1, put on every driven tween.
    void UpdateSpinProgress(float progress) const;

private:
    // The Transform actions of the "Update" relations, in relation order.
    [[nodiscard]] std::vector<std::shared_ptr<TransformAction>> Driven() const;
    void StartSpin(Node& node);
    void StartMove(Node& node);
    void OnClick(Engine::PointerEventData& data);
    void SetMovePosition(glm::vec3 position);

    // Move: the click listener is on the target's object.
    bool listening_ = false;
};

} // namespace Actions
} // namespace BookPlayer
