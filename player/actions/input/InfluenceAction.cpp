/*
 * Drives Transform actions from touches in two ways. Start first undoes the previous run, then
 * either puts an InfluenceRotator on the target node, which reports back through
 * UpdateSpinProgress, or registers a click listener, whose tap is cast onto the node's plane and
 * passed to SetMovePosition. Both ways need a target node with a mesh and find their actions
 * through Driven. StopPlaying takes back the listener, the rotator and the collider count.
 */
#include "player/actions/input/InfluenceAction.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/Camera.h"
#include "foundation/tween/TweenBase.h"
#include "player/actions/ActionData.h"
#include "player/actions/input/InfluenceRotator.h"
#include "player/actions/transform/TransformAction.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"

#include <glm/geometric.hpp>

namespace BookPlayer::Actions {

void InfluenceAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    const auto kind = ActionData::Text(data, "influence_type");
    if (kind == "spin") type = Type::Spin;
    if (kind == "move") type = Type::Move;
    friction = ActionData::Number(data, "friction", 0.0f);
    sleepVelocity = ActionData::Number(data, "sleep_velocity", 0.0f);
    maxVelocity = ActionData::Number(data, "max_velocity", 0.0f);
    minVelocity = ActionData::Number(data, "min_velocity", 0.0f);
    minForStop = ActionData::Number(data, "min_for_stop", 0.0f);
    banRotation = ActionData::Flag(data, "ban_rotation", false);
    banX = ActionData::Flag(data, "ban_x", false);
    banY = ActionData::Flag(data, "ban_y", false);
}

// Relations to other kinds of action fail the cast and are skipped. An action named by two
// relations comes twice. The result is empty without relations or a project, so callers may loop
// over it unchecked.
std::vector<std::shared_ptr<TransformAction>> InfluenceAction::Driven() const {
    std::vector<std::shared_ptr<TransformAction>> driven;
    const Project* book = project.Get();
    if (!relations || !book) return driven;
    for (const Relation& relation : *relations) {
        if (relation.exitPoint != UPDATE_EXIT) continue;
        if (auto transform = std::dynamic_pointer_cast<TransformAction>(book->ReferencedAction(relation.actionId)))
            driven.push_back(std::move(transform));
    }
    return driven;
}

void InfluenceAction::Start() {
    StopPlaying();
    Node* node = targetNode.Get();
    if (!node || !node->meshComponent) return;
    if (type == Type::Spin) {
        StartSpin(*node);
    } else {
        StartMove(*node);
    }
}

void InfluenceAction::StartSpin(Node& node) {
    Components::MeshComponent& mesh = *node.meshComponent;
    // Counted up while the rotator exists; StopPlaying counts it down only when it still finds the
    // rotator, so a second stop takes nothing off.
    mesh.SetColliderReferenceCount(mesh.ColliderReferenceCount() + 1);
    auto& spinner = node.GetObject().AddBehaviour<InfluenceRotator>();
    spinner.node = &node;
    spinner.action = std::static_pointer_cast<InfluenceAction>(shared_from_this());
    spinner.friction = friction;
    spinner.sleepVelocity = sleepVelocity;
    spinner.maxVelocity = maxVelocity;
    spinner.minVelocity = minVelocity;
    spinner.minForStop = minForStop;
    rotator = &spinner;
    // The tweens outlive StopPlaying, so a restart reuses them with the start values taken the
    // first time. They are emplaced before the loop, so a run that finds nothing also counts as
    // made.
    if (tweens || !relations) return;
    auto& driven = tweens.emplace();
    for (const auto& transform : Driven()) {
        // A Transform action whose targets have gone cannot be driven.
        const auto made = transform->SetupTweens();
        if (!made) continue;
        for (const auto& tween : *made) {
            if (!tween) continue;
            // Started, the tween takes its start values; stopped at once, it holds still for the scrubbing.
            tween->Start();
            tween->Stop();
        }
        driven.push_back(*made);
    }
}

void InfluenceAction::StartMove(Node& node) {
    node.meshComponent->AddEvent(Engine::PointerEventKind::Click, this, Bind(&InfluenceAction::OnClick));
    listening_ = true;
    // Transforms already running are halted, so the nodes wait for the first tap.
    for (const auto& transform : Driven())
        transform->StopPlaying();
}

void InfluenceAction::StopPlaying() {
    Node* node = targetNode.Get();
    Components::MeshComponent* mesh = node ? node->meshComponent.Get() : nullptr;
    if (listening_ && mesh) {
        mesh->RemoveEvent(Engine::PointerEventKind::Click, this);
        listening_ = false;
    }
    if (InfluenceRotator* spinner = rotator.Get()) {
        if (type == Type::Spin && mesh) mesh->SetColliderReferenceCount(mesh->ColliderReferenceCount() - 1);
        spinner->Destroy();
    }
    rotator = nullptr;
    BaseAction::StopPlaying();
}

void InfluenceAction::UpdateSpinProgress(float progress) const {
    if (!tweens) return;
    for (const auto& driven : *tweens) {
        for (const auto& tween : driven) {
            if (tween) tween->SetProgress(progress);
        }
    }
}

void InfluenceAction::OnClick(Engine::PointerEventData& data) {
    const Node* node = targetNode.Get();
    const Engine::Camera* camera = data.PressCamera();
    if (!node || !camera) return;
    const Engine::Ray ray = camera->ScreenPointToRay(data.position);
    const Engine::Transform& transform = node->GetTransform();
    const glm::vec3 normal = -transform.Forward();
    // The ray meets the plane through the node at dot(centre - origin, normal) / dot(direction,
    // normal). For a ray that meets the plane squarely from 10 units in front, that is -10 / -1 =
    // 10. A zero divisor means the ray runs parallel to the plane, and a negative result puts the
    // plane behind the origin; both taps are ignored.
    const float facing = glm::dot(ray.direction, normal);
    if (facing == 0.0f) return;
    const float along = glm::dot(transform.Position() - ray.origin, normal) / facing;
    if (along < 0.0f) return;
    SetMovePosition(ray.origin + ray.direction * along);
}

void InfluenceAction::SetMovePosition(glm::vec3 position) {
    InvokeRelations("Start");
    for (const auto& transform : Driven()) {
        if (transform->targetNodes.empty()) continue;
        Node* moved = transform->targetNodes.front().Get();
        if (!moved) continue;
        Engine::Transform& placed = moved->GetTransform();
        const glm::vec3 from = placed.Position();
        if (!banRotation) {
            const glm::vec3 angles = placed.LocalEulerAngles();
            // The facing goes by the tapped x even when banX keeps the node's own x; an equal x
            // gives 180, as a larger one does.
            placed.SetLocalEulerAngles({angles.x, from.x <= position.x ? 180.0f : 0.0f, angles.z});
        }
        const glm::vec3 to{banX ? from.x : position.x, banY ? from.y : position.y, position.z};
        transform->StopPlaying();
        transform->initialVector.reset();
        transform->targetVector = to;
        transform->isLocal = false;
        // A node 10 units away with maxVelocity 5 takes 2 seconds. Zero keeps the action's own
        // time and avoids a division by zero.
        if (maxVelocity != 0.0f) transform->time = glm::distance(from, to) / maxVelocity;
        transform->Start();
    }
}

} // namespace BookPlayer::Actions
