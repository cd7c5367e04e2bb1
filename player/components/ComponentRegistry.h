#pragma once

#include <string_view>

namespace Engine {
class Object;
}

namespace BookPlayer {
class BaseBehaviour;
}

namespace BookPlayer::Components {

class BaseComponent;

// One row of the component registry: the key of a node's "components" table, how the component is added to the
// node's engine object, and which node fields it fills.
struct ComponentEntry {
    std::string_view key;
    BaseComponent& (*add)(Engine::Object& object);
    // Sets the node's fields for the component (such as its mesh component); none when it fills none.
    void (*assign)(BaseBehaviour& node, BaseComponent& component);
    // The component is the node's mesh component (drawn, tapped, animated by frames or emitting particles).
    bool mesh = false;
};

// The row of the key, matched exactly; none for a key that is not in the table.
[[nodiscard]] const ComponentEntry* FindComponent(std::string_view key);

} // namespace BookPlayer::Components
