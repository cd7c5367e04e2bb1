#pragma once

#include "player/actions/input/DragAction.h"

namespace BookPlayer::Components {
class SplineComponent;
}

namespace BookPlayer::Actions {

// A drag that keeps its pictures on the path of the node "object": the finger pulls a picture along the path, only
// forwards unless "pingpong", in jumps or, with "offset", easing towards the finger. Letting go leaves the picture
// where the path put it and fires nothing. Without a path it is a drag whose drops do nothing.
class DragPathAction : public DragAction {
public:
    Engine::Handle<Components::SplineComponent> spline;
    // The picture turns with the path.
    bool local = false;
    // It may be pulled back.
    bool pingpong = false;
    bool offset = false;
    // How fast the picture follows the finger along the path.
    float speed = 1.0f;

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
    void DragComplete(DragAndDrop& /*dragAndDrop*/, Node& /*node*/, glm::vec3 /*startPosition*/,
                      glm::vec3 /*currentPosition*/) override {}
};

} // namespace BookPlayer::Actions
