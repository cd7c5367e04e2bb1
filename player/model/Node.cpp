/*
 * Combines a node's own visible flag and opacity with those of its ancestors and hands the result
 * to the meshes. The setters store a value and call UpdateVisibility, which climbs the parent
 * links and then lets UpdateChildrenVisibility carry the result down the subtree. Reset only
 * writes the fields, so the meshes keep their old state until someone propagates.
 */
#include "player/model/Node.h"

#include "engine/core/Math.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/components/MeshComponent.h"
#include "player/model/Scene.h"

namespace BookPlayer {

void Node::SetVisible(bool value) {
    if (visible == value) return;
    visible = value;
    UpdateVisibility();
}

void Node::SetOpacity(float value) {
    const float clamped = Engine::Math::Clamp01(value);
    // Compared after clamping: at opacity 1 a call with 1.5 ends here and the subtree is not
    // walked.
    if (clamped == opacity) return;
    opacity = clamped;
    UpdateVisibility();
}

float Node::DefaultOpacity() const {
    const Components::MeshComponent* mesh = meshComponent.Get();
    return mesh ? mesh->DefaultOpacity() : 1.0f;
}

void Node::SetDefaultOpacity(float value) {
    if (Components::MeshComponent* mesh = meshComponent.Get()) mesh->SetDefaultOpacity(value);
}

void Node::UpdateVisibility() {
    bool inheritedVisible = true;
    float inheritedOpacity = 1.0f;
    // The climb ends at the first parent that is not a node, so a scene adds nothing to the
    // product.
    for (Node* ancestor = parent ? parent->AsNode() : nullptr; ancestor;
         ancestor = ancestor->parent ? ancestor->parent->AsNode() : nullptr) {
        inheritedVisible = inheritedVisible && ancestor->visible;
        inheritedOpacity *= ancestor->opacity;
    }
    UpdateChildrenVisibility(*this, inheritedVisible, inheritedOpacity);
}

void Node::UpdateChildrenVisibility(Node& node, bool inheritedVisible, float inheritedOpacity) {
    const bool effectiveVisible = inheritedVisible && node.visible;
    // A node at 0.5 under an ancestor at 0.5 shows at 0.25, and its children start from that 0.25.
    const float effectiveOpacity = inheritedOpacity * node.opacity;
    if (Components::MeshComponent* mesh = node.meshComponent.Get())
        mesh->UpdateVisibility(effectiveVisible, effectiveOpacity);
    for (const auto& child : node.children) {
        if (auto* childNode = (child ? child->AsNode() : nullptr))
            UpdateChildrenVisibility(*childNode, effectiveVisible, effectiveOpacity);
    }
    for (const auto& spawned : node.instantiatedChildren) {
        if (auto* spawnedNode = (spawned ? spawned->AsNode() : nullptr))
            UpdateChildrenVisibility(*spawnedNode, effectiveVisible, effectiveOpacity);
    }
}

void Node::UpdateChildrenVisibility(Scene& scene) {
    for (const auto& child : scene.children) {
        if (auto* node = (child ? child->AsNode() : nullptr)) UpdateChildrenVisibility(*node, true, 1.0f);
    }
    for (const auto& spawned : scene.instantiatedChildren) {
        if (auto* node = (spawned ? spawned->AsNode() : nullptr)) UpdateChildrenVisibility(*node, true, 1.0f);
    }
}

void Node::Reset() {
    BaseBehaviour::Reset();
    visible = data ? HashtableExtensions::Get<bool>(*data, "visible", true) : true;
    // A node hidden by its data also gets opacity 0, so SetVisible(true) alone does not show it;
    // its opacity has to be raised too.
    opacity = visible ? 1.0f : 0.0f;
}

} // namespace BookPlayer
