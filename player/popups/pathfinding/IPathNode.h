#pragma once

namespace Pathfinding {

// What a cell of a searched grid answers about itself. The context is whatever the caller searches for (the maze
// passes the entity that wants to move), handed through unchanged to every question.
template <typename TUserContext>
class IPathNode {
public:
    IPathNode() = default;
    IPathNode(const IPathNode&) = default;
    IPathNode& operator=(const IPathNode&) = default;
    virtual ~IPathNode() = default;

    // 0 blocks the cell; any other value lets the search enter it and weights the cost of stepping onto it.
    virtual float IsWalkable(TUserContext inContext) = 0;
    // Asked only of the corner cells of a diagonal step that are blocked.
    virtual bool CanPassDiagonally(TUserContext inContext) = 0;
};

} // namespace Pathfinding
