#pragma once

#include "foundation/data/Map.h"

#include <functional>

namespace BookPlayer {
class BaseBehaviour;
class Node;
} // namespace BookPlayer

// Live copies of book nodes, as the spawning actions and the maze make them. A node's data has lost its bulky mesh
// keys once the node is built, so a copy is not built from the mesh data again: each node of the copy takes a copy
// of its source's mesh, frame-animation, particles or tap-zone component. Its other components (sound, read-along,
// timeline, path, camera, anchor, mask) are built again from the same data where the copy keeps them, and take the
// sound clip and vector frames that their source already holds, which no later load would deliver. The template's own
// data is left as it is.
namespace BookPlayer::Actions::NodeCopy {

// Which nodes of a copy keep the components of their data beside the copied mesh. The others have the mesh alone.
enum class Kept {
    // A template copied by a tap: every node but the top one when that one is drawn (a mesh that is not particles).
    TemplateCopy,
    // A group copied with its actions: the nodes without a mesh component.
    Unmeshed,
    // Every node.
    All,
};

// The node's data for a copy: its own keys, the components that `kept` leaves it without the mesh (which is copied,
// not built), and the same for every child node below it.
[[nodiscard]] DataTree::MapPtr DataOf(const Node& source, Kept kept);

// A copy of `source` under `parent`, with the meshes of the source's subtree and the components that `kept` keeps,
// reset to its data and listed among the parent's spawned nodes (so that the parent's reset removes it). Its object
// is active.
Node& Make(BaseBehaviour& parent, const Node& source, Kept kept);

// Calls `visit` with every node of the source's subtree and its counterpart in the copy, the source first.
void Pair(const Node& source, Node& copy, const std::function<void(const Node&, Node&)>& visit);

// Takes the copy out of its parent's lists of nodes, spawned or built, and destroys its object at the frame's end.
void Remove(Node& copy);

} // namespace BookPlayer::Actions::NodeCopy
