#pragma once

#include "engine/core/Handle.h"
#include "foundation/tween/TweenVector3.h"

#include <memory>

namespace BookPlayer {

class Node;

// Turns a node through its stored rotation (the authoring tool's Euler angles in degrees, see
// BaseBehaviour::LocalRotation), each step through the node's setter. Unless told otherwise each axis goes the
// shortest way round. Once the node is gone each step logs "target is null on TweenRotate" and changes nothing.
class TweenRotate : public Tween::TweenVector3 {
public:
    Engine::Handle<Node> node;
    bool disableFixing = false;

    // Unstarted; max(time, 0) seconds after the delay.
    [[nodiscard]] static std::shared_ptr<TweenRotate> Rotate(Node& node, float time, float delay);
    // The angles run straight from start to end.
    std::shared_ptr<TweenRotate> DisableAngleFixing();

    void Init() override;
    void Apply() override;
};

} // namespace BookPlayer
