#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "foundation/data/Map.h"

namespace BookPlayer {
class Node;
}

namespace BookPlayer::Components {

// A behaviour that a node's data asks for, made by the component registry from one entry of the node's
// "components" table: Initialize once with the entry's table (none when it is not a table), Reset at every start
// of the node's scene.
class BaseComponent : public Engine::Behaviour {
public:
    // The owning node; none for a component of a scene's own table.
    Engine::Handle<Node> node;

    virtual void Initialize(const DataTree::MapPtr& /*data*/) {}
    virtual void Reset() {}
};

} // namespace BookPlayer::Components
