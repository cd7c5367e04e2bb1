#pragma once

#include "player/model/BaseBehaviour.h"

namespace BookPlayer {

// A node of a scene. Its own visibility and opacity combine with its ancestor nodes' (visibility by AND, opacity by
// product) into what its mesh component shows; changes are pushed down its subtree only when a value changes.
class Node : public BaseBehaviour {
public:
    float opacity = 1.0f;
    bool visible = true;

    [[nodiscard]] bool Visible() const { return visible; }
    void SetVisible(bool value);
    [[nodiscard]] float Opacity() const { return opacity; }
    // Clamped to 0..1.
    void SetOpacity(float value);
    // The mesh component's own opacity factor; 1 without a mesh component.
    [[nodiscard]] float DefaultOpacity() const;
    void SetDefaultOpacity(float value);

    // Recomputes what the ancestors pass down and applies it to this node's subtree.
    void UpdateVisibility();
    // Applies an inherited visibility and opacity to the node and its subtree, spawned nodes included.
    static void UpdateChildrenVisibility(Node& node, bool inheritedVisible, float inheritedOpacity);
    // Visible and opaque as the inherited state of every top node of the scene and every node spawned under it.
    static void UpdateChildrenVisibility(Scene& scene);

    // The base reset, then visibility from data "visible" (default true) and opacity 1 or 0 to match. The scene
    // propagates the result once its whole tree is reset.
    void Reset() override;
    [[nodiscard]] Node* AsNode() override { return this; }
};

} // namespace BookPlayer
