#pragma once

#include "engine/core/Handle.h"

#include <functional>
#include <vector>

namespace BookPlayer {

class Node;
class Scene;

// The pop-up figures of a 3D scene: when the scene arrives under the 3D book's page turn its figures stand up and
// fade in one after another, drawn-first first; when it leaves they lie down and fade out, drawn-last first. Every
// step is a tween of its own; only the final wait tells the scene switch to go on.
class ObjectsReveal {
public:
    // A top-level visible node with a mesh, and the visible mesh nodes below it, flattened.
    struct VisibleNode {
        Engine::Handle<Node> node;
        // The renderer's sorting order times 10, less the depth: the order in which the figures stand up.
        float order = 0.0f;
        std::vector<Engine::Handle<Node>> children;
    };
    using Completion = std::function<void()>;

    static constexpr float ROTATE_SECONDS = 0.2f;
    static constexpr float FADE_SECONDS = 0.1f;
    // A figure lying down fades only once it has begun to fall.
    static constexpr float CONCEAL_FADE_DELAY = 0.1f;
    static constexpr float SQUASH_SECONDS = 0.15f;
    // A figure lying flat: turned back by this much about its first axis, in the book data's degrees.
    static constexpr float LYING_ANGLE = -90.0f;
    static constexpr float LAST_WAIT = 0.25f;
    static constexpr float CONCEAL_STEP = 0.25f;

    ObjectsReveal() = delete;

    // Sorted by order, ascending.
    [[nodiscard]] static std::vector<VisibleNode> VisibleNodes(const Scene& scene);
    // A 3D scene's figures lie flat and unseen until they are revealed.
    static void PrepareRevealing(const Scene& scene);
    // onComplete at once for a scene that is not 3D or has nothing to show.
    static void RevealObjects(const Scene& scene, Completion onComplete);
    static void ConcealObjects(const Scene& scene, Completion onComplete);
    static void RevealObject(const VisibleNode& entry, float delay);
    static void ConcealObject(const VisibleNode& entry, float delay);
};

} // namespace BookPlayer
