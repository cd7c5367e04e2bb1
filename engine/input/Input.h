#pragma once

#include "engine/platform/Input.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Engine {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

// A finger, or the mouse as the first one. Positions are in screen pixels, origin bottom left.
struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f}; // moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// What the user did, as of the frame being run: built from the runtime's frame events at the start of each frame
// and kept until the next. The state belongs to the current runtime and dies with it; every call here needs one.
class Input {
public:
    // Down and not yet released, plus those that ended this frame (in phase Ended or Canceled), in the order they
    // first went down. With multi-touch off only the first touch (the mouse) exists.
    [[nodiscard]] static const std::vector<Touch>& Touches();
    [[nodiscard]] static bool MultiTouch();
    // On by default. Switching it off ends the other touches at the next frame.
    static void SetMultiTouch(bool enabled);

    // The first touch, which is also the mouse: its last known position, and whether it is down, went down this
    // frame, or went up this frame.
    [[nodiscard]] static glm::vec2 PointerPosition();
    [[nodiscard]] static bool PointerHeld();
    [[nodiscard]] static bool PointerPressed();
    [[nodiscard]] static bool PointerReleased();

    [[nodiscard]] static bool KeyHeld(Key key);
    [[nodiscard]] static bool KeyPressed(Key key);
    [[nodiscard]] static bool KeyReleased(Key key);

    // Text typed this frame, UTF-8.
    [[nodiscard]] static const std::string& Text();
    // The last reading, in g; zero until the first one.
    [[nodiscard]] static glm::vec3 Acceleration();
    // Every reading of this frame, in order.
    [[nodiscard]] static const std::vector<glm::vec3>& AccelerationEvents();
    // The sum of this frame's scrolling.
    [[nodiscard]] static glm::vec2 ScrollDelta();

    // This frame's pointer and scroll events in the order they came, other touches left out while multi-touch is
    // off; what the pointer event system reads.
    [[nodiscard]] static const std::vector<PointerEvent>& PointerEvents();
    [[nodiscard]] static const std::vector<ScrollEvent>& ScrollEvents();
};

} // namespace Engine
