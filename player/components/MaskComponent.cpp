/*
 * Turns the node's position and world scale into a rectangle and walks it down the subtree, giving
 * it to the meshes on the way. The work hangs on the transform's changed flag: Update does nothing
 * until it is raised and lowers it after the walk. A nested mask ends the walk on its branch; it
 * stores the rectangle, has its own flag raised and carries on from its own Update.
 */
#include "player/components/MaskComponent.h"

#include "engine/core/Object.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"

#include <algorithm>
#include <glm/common.hpp>

namespace BookPlayer::Components {

void MaskComponent::Initialize(const DataTree::MapPtr& data) {
    if (data) size = HashtableExtensions::Get<glm::vec2>(*data, "size", glm::vec2(1.0f));
}

void MaskComponent::OnEnable() {
    // A mask that has not moved since it was disabled still hands out its rectangle at the next
    // Update.
    GetTransform().SetHasChanged(true);
}

void MaskComponent::Update() {
    Engine::Transform& transform = GetTransform();
    if (!transform.HasChanged()) return;
    Calculate();
    transform.SetHasChanged(false);
}

void MaskComponent::Calculate() {
    const Engine::Transform& transform = GetTransform();
    const glm::vec3 position = transform.Position();
    const glm::vec3 scale = transform.LossyScale();
    // A mirrored mask clips to the same rectangle: a negative scale must not turn it inside out, hiding all below it.
    const glm::vec2 half = glm::abs(glm::vec2(scale.x * size.x, scale.y * size.y)) / 2.0f;
    glm::vec4 rect(position.x - half.x, position.y - half.y, position.x + half.x, position.y + half.y);
    if (hasParent) {
        rect = {std::max(rect.x, parentRect.x), std::max(rect.y, parentRect.y), std::min(rect.z, parentRect.z),
                std::min(rect.w, parentRect.w)};
    }
    const Node* owner = node.Get();
    if (!owner) return;
    for (const auto& child : owner->children) {
        if (BaseBehaviour* below = child.Get()) UpdateChildren(*below, rect);
    }
}

void MaskComponent::UpdateChildren(BaseBehaviour& child, const glm::vec4& rect) {
    // Done before the test for a nested mask, so a mesh on that mask's own node gets the outer
    // rectangle.
    if (MeshComponent* mesh = child.meshComponent.Get()) mesh->SetMask(rect);
    if (MaskComponent* nested = child.maskComponent.Get()) {
        nested->hasParent = true;
        nested->parentRect = rect;
        nested->GetTransform().SetHasChanged(true);
        return;
    }
    for (const auto& grandchild : child.children) {
        if (BaseBehaviour* below = grandchild.Get()) UpdateChildren(*below, rect);
    }
}

} // namespace BookPlayer::Components
