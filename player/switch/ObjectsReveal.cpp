/*
 * Stands the figures of a 3D scene up and lays them down with staggered tweens. VisibleNodes
 * gathers and sorts the figures anew for each pass, which then gives them delays by their place in
 * that order. PrepareRevealing comes before RevealObjects, since it lays down and blanks what the
 * reveal raises. The completion hangs on one last delay worked out from the figure count, not on
 * the figures' own tweens.
 */
#include "player/switch/ObjectsReveal.h"

#include "engine/core/Object.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tweens.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"
#include "player/tween/TweenRotate.h"

#include <algorithm>

namespace BookPlayer {
namespace {

// The squash of a figure as it stands up or lies down: narrower and taller for a moment.
constexpr float SQUASH_WIDTH = 0.85f;
constexpr float SQUASH_HEIGHT = 1.15f;

// With a null list a mesh node becomes a figure and the meshes below it go flat into its children;
// with a list, meshes are added there and found gets nothing. A node without a mesh passes its
// children up to the level above, and a hidden or fully transparent node drops out with everything
// below it.
void Walk(const BaseBehaviour& parent, std::vector<Engine::Handle<Node>>* list,
          std::vector<ObjectsReveal::VisibleNode>& found) {
    for (const auto& link : parent.children) {
        Node* child = dynamic_cast<Node*>(link.Get());
        if (!child || !child->visible || child->opacity == 0.0f) continue;
        const Components::MeshComponent* mesh = child->meshComponent.Get();
        if (!mesh) {
            Walk(*child, list, found);
            continue;
        }
        if (list) {
            list->emplace_back(child);
            Walk(*child, list, found);
            continue;
        }
        ObjectsReveal::VisibleNode entry;
        entry.node = child;
        Walk(*child, &entry.children, found);
        float z = child->GetTransform().Position().z;
        // An empty mesh takes the mean depth of the meshes below it: depths of 2 and 4 give 3.
        if (mesh->IsEmpty() && !entry.children.empty()) {
            z = 0.0f;
            for (const auto& below : entry.children)
                z += below->GetTransform().Position().z;
            z /= static_cast<float>(entry.children.size());
        }
        // Sorting order 5 at depth 3 gives 47. A depth difference above 10 outweighs one step of
        // sorting order: 5 at depth 12 gives 38, ahead of 4 at depth 0 with 40.
        entry.order = (static_cast<float>(mesh->RendererSortingOrder()) * 10.0f) - z;
        found.push_back(std::move(entry));
    }
}

// The figure's meshes, those below it first, shown at that opacity.
void ShowAt(const ObjectsReveal::VisibleNode& entry, float opacity) {
    for (const auto& below : entry.children) {
        if (Components::MeshComponent* mesh = below ? below->meshComponent.Get() : nullptr)
            mesh->UpdateVisibility(true, opacity);
    }
    if (Components::MeshComponent* mesh = entry.node ? entry.node->meshComponent.Get() : nullptr)
        mesh->UpdateVisibility(true, opacity);
}

void Fade(const ObjectsReveal::VisibleNode& entry, float from, float to, float delay) {
    Tween::Value(ObjectsReveal::FADE_SECONDS, delay)
        ->From(from)
        ->To(to)
        ->OnUpdate([entry](float opacity) { ShowAt(entry, opacity); })
        ->Start(TweenTarget(entry.node.Get()));
}

// The target comes from the scale in the node's data, not its present one, so repeated squashes do
// not build on each other: 2 by 2 goes to 1.7 by 2.3.
void Squash(Node& node, float delay) {
    const glm::vec3 scale =
        node.data ? HashtableExtensions::Get<glm::vec3>(*node.data, "scale", glm::vec3(1.0f)) : glm::vec3(1.0f);
    Tween::Scale(TweenTarget(&node), ObjectsReveal::SQUASH_SECONDS, delay)
        ->To(scale.x * SQUASH_WIDTH, scale.y * SQUASH_HEIGHT, scale.z)
        ->PingPong()
        ->Start();
}

bool HasFigures(const Scene& scene, const std::vector<ObjectsReveal::VisibleNode>& entries) {
    return scene.type == Scene::Type::Scene3D && !entries.empty();
}

} // namespace

std::vector<ObjectsReveal::VisibleNode> ObjectsReveal::VisibleNodes(const Scene& scene) {
    std::vector<VisibleNode> found;
    Walk(scene, nullptr, found);
    std::ranges::sort(found, {}, &VisibleNode::order);
    return found;
}

void ObjectsReveal::PrepareRevealing(const Scene& scene) {
    if (scene.type != Scene::Type::Scene3D) return;
    for (const VisibleNode& entry : VisibleNodes(scene)) {
        Node* node = entry.node.Get();
        const glm::vec3 rotation = node->LocalRotation();
        node->SetLocalRotation({LYING_ANGLE, rotation.y, rotation.z});
        ShowAt(entry, 0.0f);
    }
}

void ObjectsReveal::RevealObjects(const Scene& scene, Completion onComplete) {
    const std::vector<VisibleNode> entries = VisibleNodes(scene);
    if (!HasFigures(scene, entries)) {
        if (onComplete) onComplete();
        return;
    }
    // Four figures start at 0, 0.25, 0.5 and 0.75 seconds, and the completion follows 0.25 after
    // the last start, at 1.0.
    const float step = 1.0f / static_cast<float>(entries.size());
    float delay = 0.0f;
    for (const VisibleNode& entry : entries) {
        RevealObject(entry, delay);
        delay += step;
    }
    Tween::Delay(delay - step + LAST_WAIT, std::move(onComplete))->Start();
}

// The last figures, drawn on top, lie down first.
void ObjectsReveal::ConcealObjects(const Scene& scene, Completion onComplete) {
    const std::vector<VisibleNode> entries = VisibleNodes(scene);
    if (!HasFigures(scene, entries)) {
        if (onComplete) onComplete();
        return;
    }
    const auto count = static_cast<float>(entries.size());
    const float step = std::min(1.0f / count, CONCEAL_STEP);
    // The delay counts down, so the last figure starts at 0. Two figures start at 0.25 and 0 and
    // complete at 0.75; five have a step of 0.2, start from 0.8 down to 0 and complete at 1.25.
    float delay = entries.size() >= 4 ? 1.0f : step * count;
    const float whole = delay;
    for (const VisibleNode& entry : entries) {
        if (delay > 0.0f) delay = std::max(delay - step, 0.0f);
        ConcealObject(entry, delay);
    }
    Tween::Delay(whole + LAST_WAIT, std::move(onComplete))->Start();
}

void ObjectsReveal::RevealObject(const VisibleNode& entry, float delay) {
    Node* node = entry.node.Get();
    if (!node) return;
    Fade(entry, 0.0f, 1.0f, delay);
    // Taken from the data because PrepareRevealing has overwritten the node's own first angle.
    const glm::vec3 rotation =
        node->data ? HashtableExtensions::Get<glm::vec3>(*node->data, "rotation", glm::vec3(0.0f)) : glm::vec3(0.0f);
    TweenRotate::Rotate(*node, ROTATE_SECONDS, delay)->To(rotation)->Start();
    Squash(*node, delay);
}

void ObjectsReveal::ConcealObject(const VisibleNode& entry, float delay) {
    Node* node = entry.node.Get();
    if (!node) return;
    // Ends together with the turn: 0.1 of waiting and 0.1 of fading make up the rotation's 0.2
    // seconds.
    Fade(entry, node->opacity, 0.0f, delay + CONCEAL_FADE_DELAY);
    TweenRotate::Rotate(*node, ROTATE_SECONDS, delay)->ToX(LYING_ANGLE)->Start();
    Squash(*node, delay);
}

} // namespace BookPlayer
