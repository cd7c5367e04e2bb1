#pragma once

#include <memory>

namespace Engine {
class AudioClip;
class Behaviour;
class Object;
} // namespace Engine

namespace BookStore::UI {

// The store's look and sound of a button: every engine button under the root (inactive ones included) shrinks a
// little while it is held and taps when clicked, at the user's effects volume. The tap plays on the holder, so
// that it outlives a button that goes with its own click.
void DressButtons(Engine::Object& root, Engine::Behaviour& holder, const std::shared_ptr<Engine::AudioClip>& tap);

} // namespace BookStore::UI
