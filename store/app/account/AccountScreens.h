#pragma once

#include "engine/ui/build/Build.h"

namespace BookStore {
class Registration;
}

namespace BookStore::Scenes {

// The account panel of the settings: the sign-up form shown, the sign-in, recovery and signed-in forms made hidden.
// Its height follows the form shown, so that the settings' column closes up round it.
Registration& MakeAccountPanel(Engine::Object& parent, const Engine::UI::Skin& skin);

// The same, as one child of a description.
Engine::UI::Build::Node AccountPanel();

} // namespace BookStore::Scenes
