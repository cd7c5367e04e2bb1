#pragma once

#include <string_view>

namespace Engine {
class Object;
}

namespace BookPlayer::Popups {

class BasePopup;

// One row of the popup registry: the scene data "popup" value and how its game is added to the scene's object.
struct PopupEntry {
    std::string_view name;
    BasePopup& (*add)(Engine::Object& object);
};

// The row of the name, matched exactly; none for any other value.
[[nodiscard]] const PopupEntry* FindPopup(std::string_view name);

} // namespace BookPlayer::Popups
