#pragma once

#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

namespace BookPlayer {
class DragAndDrop;
namespace Components {
class TapZoneComponent;
}
} // namespace BookPlayer

namespace BookPlayer::Actions {

// Drag and drop of its target pictures: from its start each can be dragged by a finger; dropped near the target
// point ("target_vector", within half of "min_distance") it glides there and the action completes, otherwise it
// glides back to where it stood and the action fires "Abort". Inside a bounding tap zone ("area_object_id") a
// picture stays where it was dropped, and leaving the zone ends the drag.
class DragAction : public BaseAction {
public:
    static constexpr std::string_view GLIDE_TAG = "drag-and-drop";
    // The sorting lift of a picture under the finger, in render-order steps.
    static constexpr int DRAGGED_SHIFT = 100;

    // World coordinates.
    glm::vec3 targetVector{0.0f};
    float minDistance = 1.0f;
    // Of the targets when the action was armed: world and local positions, in target order.
    std::optional<std::vector<glm::vec3>> startPosition;
    std::optional<std::vector<glm::vec3>> startLocalPosition;
    // One place per target while armed; none otherwise.
    std::optional<std::vector<Engine::Handle<DragAndDrop>>> dragAndDrops;
    Engine::Handle<Components::TapZoneComponent> area;

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
    void StopPlaying() override;

    virtual void DragStart(DragAndDrop& dragAndDrop, Node& node);
    [[nodiscard]] virtual bool IsValidDropPosition(glm::vec3 position) const;
    virtual void DragComplete(DragAndDrop& dragAndDrop, Node& node, glm::vec3 startPosition, glm::vec3 currentPosition);
    virtual void SetShiftOrder(Node& node, int order);

private:
    // Takes the behaviour off its node: the node no longer needs its collider for this action.
    void Disarm(DragAndDrop& dragAndDrop);
    void Glide(Node& node, glm::vec3 to, bool world, bool completes);
    void GlideEnded();
};

} // namespace BookPlayer::Actions
