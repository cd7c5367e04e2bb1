#pragma once

#include <functional>

namespace Engine {
class Object;
}

namespace BookStore {

// A template of the store's screens: it makes one copy of its piece under the parent and returns the copy's root.
// The screens' declarative builders provide them, so a copy is wired as it is made.
using Prefab = std::function<Engine::Object&(Engine::Object& parent)>;

} // namespace BookStore
