#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <variant>

namespace Engine {

// The keys the app reacts to. On the device, Escape is the back key.
enum class Key : std::uint8_t { Unknown, Back, Enter, Backspace, Delete, Left, Right, Up, Down, Home, End, Tab, Space };

// One thing that the system reported. Positions are in screen pixels, origin bottom left.
struct PointerEvent {
    enum class Phase : std::uint8_t { Down, Move, Up, Cancel };
    Phase phase;
    int id; // 0 is the mouse and the first touch
    glm::vec2 position;
};
struct KeyEvent {
    Key key;
    bool down;
};
struct TextEvent {
    std::string text; // UTF-8
};
struct AccelerationEvent {
    glm::vec3 acceleration; // in g, the device's axes
};
struct ScrollEvent {
    glm::vec2 position;
    glm::vec2 delta;
};
struct SystemEvent {
    enum class Kind : std::uint8_t { Pause, Resume, FocusLost, FocusGained, Quit, Resized };
    Kind kind;
};

using InputEvent = std::variant<PointerEvent, KeyEvent, TextEvent, AccelerationEvent, ScrollEvent, SystemEvent>;

} // namespace Engine
