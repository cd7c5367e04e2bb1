#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <variant>

namespace Engine {
class Object;
}

// Where on the screen an object shows, for a tap by name: the centre of its rectangle for a UI element, else the
// centre of its renderer's bounds projected by the camera that draws it on top.
class DriveTarget {
public:
    // Screen pixels from the bottom left, or why the object cannot be tapped.
    using Located = std::variant<glm::vec2, std::string>;

    [[nodiscard]] static Located Locate(const Engine::Object& object);
};
