/*
 * Puts a DragAndDrop behaviour on each target that has a mesh; it follows the pointer and calls
 * back, DragStart when a drag begins and DragComplete when it ends. DragComplete judges the drop
 * and either leaves the node where it is or hands it to Glide. The optional dragAndDrops doubles
 * as the armed flag: Start does nothing while it has a value, and StopPlaying clears it together
 * with the recorded positions, so that the next start records them anew.
 */
#include "player/actions/input/DragAction.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/actions/input/DragAndDrop.h"
#include "player/components/MeshComponent.h"
#include "player/components/TapZoneComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/render/RenderOrderManager.h"

#include <glm/geometric.hpp>

namespace BookPlayer::Actions {

void DragAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    targetVector = ActionData::Vector(data, "target_vector", glm::vec3(0.0f));
    minDistance = ActionData::Number(data, "min_distance", 1.0f);
    const std::int32_t areaId = ActionData::Integer(data, "area_object_id", -1);
    const Project* book = project.Get();
    // With no area set, DragComplete sends a missed node back instead of leaving it where it was
    // dropped.
    if (areaId < 0 || !book) return;
    // Only what exists by now counts: the nodes of this scene and of the scenes before it.
    if (const auto found = book->references.find(areaId); found != book->references.end() && found->second.object)
        area = found->second.object->tapZoneComponent;
}

void DragAction::Start() {
    // Places emptied by a successful drop do not disarm the action: targets already dropped are
    // not armed again until StopPlaying has run.
    if (dragAndDrops) return;
    if (!startPosition) {
        startPosition.emplace();
        startLocalPosition.emplace();
        for (const auto& target : targetNodes) {
            const Node* node = target.Get();
            // A target that is gone still gets an entry, because positions are looked up by target
            // index and the lists must stay in step with targetNodes.
            startPosition->push_back(node ? node->GetTransform().Position() : glm::vec3(0.0f));
            startLocalPosition->push_back(node ? node->GetTransform().LocalPosition() : glm::vec3(0.0f));
        }
    }
    auto& armed = dragAndDrops.emplace(targetNodes.size());
    const auto self = std::static_pointer_cast<DragAction>(shared_from_this());
    for (std::size_t i = 0; i < targetNodes.size(); ++i) {
        Node* node = targetNodes[i].Get();
        Components::MeshComponent* mesh = node ? node->meshComponent.Get() : nullptr;
        if (!mesh) continue;
        auto& behaviour = node->GetObject().AddBehaviour<DragAndDrop>();
        behaviour.index = static_cast<std::int32_t>(i);
        behaviour.area = area;
        behaviour.startPosition = (*startPosition)[i];
        behaviour.endPosition = targetVector;
        behaviour.node = node;
        behaviour.dragAction = self;
        armed[i] = &behaviour;
        // One count per armed behaviour, which Disarm takes back. It is moved by one and not set,
        // so that counts held for other reasons survive.
        mesh->SetColliderReferenceCount(mesh->ColliderReferenceCount() + 1);
    }
}

void DragAction::StopPlaying() {
    // Every glide of the targets, those of drops already made included: a halted action completes nothing.
    for (const auto& target : targetNodes) {
        if (Node* node = target.Get()) Tween::Stop(TweenTarget(node), GLIDE_TAG);
    }
    if (dragAndDrops) {
        // The list is emptied before the behaviours are disarmed, so anything that comes back into
        // this action meanwhile finds no handles in it.
        for (const auto& handle : std::exchange(*dragAndDrops, {})) {
            if (DragAndDrop* behaviour = handle.Get()) Disarm(*behaviour);
        }
    }
    dragAndDrops.reset();
    startPosition.reset();
    startLocalPosition.reset();
}

void DragAction::Disarm(DragAndDrop& dragAndDrop) {
    // Keeps a second call for the same behaviour from taking the collider count down twice.
    if (dragAndDrop.IsDestroying()) return;
    if (Node* node = dragAndDrop.node.Get()) {
        Tween::Stop(TweenTarget(node), GLIDE_TAG);
        if (Components::MeshComponent* mesh = node->meshComponent.Get())
            mesh->SetColliderReferenceCount(mesh->ColliderReferenceCount() - 1);
    }
    dragAndDrop.Destroy();
}

void DragAction::DragStart(DragAndDrop& /*dragAndDrop*/, Node& node) {
    // Only what moves, turns or scales the node: a fade or a glow running on it plays on to its end.
    Tween::StopKind<Tween::TweenVector3>(TweenTarget(&node));
    SetShiftOrder(node, DRAGGED_SHIFT);
    InvokeRelations("Start");
}

bool DragAction::IsValidDropPosition(glm::vec3 position) const {
    const Scene* owner = scene.Get();
    glm::vec3 offset = position - targetVector;
    if (!owner || owner->type != Scene::Type::Scene3D) offset.z = 0.0f;
    // With the default "min_distance" of 1 the node must lie within 0.5 of the target; exactly 0.5
    // still counts. Outside a 3D scene only x and y are measured.
    return glm::length(offset) <= minDistance * 0.5f;
}

void DragAction::DragComplete(DragAndDrop& dragAndDrop, Node& node, glm::vec3 /*startPosition*/,
                              glm::vec3 currentPosition) {
    if (IsValidDropPosition(currentPosition)) {
        if (dragAndDrops && dragAndDrop.index >= 0 &&
            static_cast<std::size_t>(dragAndDrop.index) < dragAndDrops->size())
            (*dragAndDrops)[static_cast<std::size_t>(dragAndDrop.index)] = nullptr;
        // Has to come before Glide: Disarm stops the tweens with the glide tag on this node and
        // would end the new glide as well.
        Disarm(dragAndDrop);
        Glide(node, targetVector, true, true);
    } else if (area) {
        // The node rests where it is, with no glide to lower it afterwards, so its sorting lift is
        // taken back at once.
        SetShiftOrder(node, 0);
        InvokeRelations("Abort");
    } else if (startLocalPosition && dragAndDrop.index >= 0 &&
               static_cast<std::size_t>(dragAndDrop.index) < startLocalPosition->size()) {
        // The way back is in local coordinates, so a node whose parent has moved since the action
        // was armed returns to its place relative to that parent.
        Glide(node, (*startLocalPosition)[static_cast<std::size_t>(dragAndDrop.index)], false, false);
    }
}

void DragAction::Glide(Node& node, glm::vec3 to, bool world, bool completes) {
    // The callback holds neither the node nor the action alive; if one of them has gone by the
    // time it runs, there is nothing to lower.
    const Engine::Handle<Node> gliding(&node);
    const auto lowered = [gliding, self = std::weak_ptr<BaseAction>(weak_from_this())] {
        const auto action = std::static_pointer_cast<DragAction>(self.lock());
        if (Node* glided = gliding.Get(); glided && action) action->SetShiftOrder(*glided, 0);
    };
    auto glide = Tween::Move(TweenTarget(&node), time, 0.0f)->To(to)->SetLocal(!world);
    glide->Ease(Tween::EaseType::easeOutQuad)
        ->Tags(std::vector<std::string>{std::string(GLIDE_TAG)})
        ->OnFinal(lowered)
        ->OnComplete(completes ? Bind(&DragAction::Complete) : Bind(&DragAction::GlideEnded))
        ->Start();
}

void DragAction::GlideEnded() {
    InvokeRelations("Abort");
}

void DragAction::SetShiftOrder(Node& node, int order) {
    std::vector<Components::MeshComponent*> meshes;
    // Meshes below the node get the same shift as its own, so the picture is lifted as a whole and
    // the shift changes nothing in the order among its parts.
    node.GetObject().GetBehavioursInChildren(meshes, true);
    const Player* owner = player.Get();
    RenderOrderManager* orders = owner ? owner->renderOrderManager.Get() : nullptr;
    for (Components::MeshComponent* mesh : meshes) {
        mesh->shiftSortingOrder = order;
        if (orders) orders->UpdatePosition(*mesh);
    }
}

} // namespace BookPlayer::Actions
