#pragma once

#include "foundation/data/Map.h"

#include <functional>

namespace BookPlayer {
class BaseBehaviour;
class Node;
} // namespace BookPlayer

// Live copies of book nodes, as the spawning actions make them. A node's data has lost its bulky mesh keys once
// the node is built, so a copy is not built from the mesh data again: it is built from the template's data without
// components, and each node of the copy then takes a copy of its source's mesh, frame-animation, particles or tap-zone
// component. The template's own data is left as it is.
namespace BookPlayer::Actions::NodeCopy {

// The node's data for a copy: its own keys, no components, and the same for every child node below it.
[[nodiscard]] DataTree::MapPtr DataOf(const Node& source);

// A copy of `source` under `parent`, with the meshes of the source's subtree, reset to its data and listed among
// the parent's spawned nodes (so that the parent's reset removes it). Its object is active.
Node& Make(BaseBehaviour& parent, const Node& source);

// Calls `visit` with every node of the source's subtree and its counterpart in the copy, the source first.
void Pair(const Node& source, Node& copy, const std::function<void(const Node&, Node&)>& visit);

// Takes the copy out of its parent's lists of nodes, spawned or built, and destroys its object at the frame's end.
void Remove(Node& copy);

} // namespace BookPlayer::Actions::NodeCopy
