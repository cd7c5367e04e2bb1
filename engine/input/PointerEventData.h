#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace Engine {

class Camera;
class Raycaster;

// The kinds of pointer event, in no order of delivery.
enum class PointerEventKind : std::uint8_t {
    Enter,
    Exit,
    Down,
    Up,
    Click,
    PotentialDrag, // at the press, to the object that would be dragged: the moment to stop any glide of its own
    BeginDrag,
    Drag,
    EndDrag,
    Scroll,
};
inline constexpr std::size_t PointerEventKindCount = 10;

// One object under the pointer, as a raycaster saw it. Positions are world units; screen positions pixels.
struct RaycastResult {
    Handle<Object> object;
    Handle<Raycaster> module; // the raycaster that found it
    float distance = 0.0f;
    int index = 0;        // how many results were in the list when it was appended
    int depth = 0;        // within one sorting order, higher is drawn later and comes first
    int sortingLayer = 0; // higher comes first
    int sortingOrder = 0; // higher comes first
    glm::vec3 worldPosition{0.0f};
    glm::vec3 worldNormal{0.0f};
    glm::vec2 screenPosition{0.0f};

    [[nodiscard]] bool Valid() const { return static_cast<bool>(object); }
};

// What the event system knows of one pointer, handed to every handler. Objects are weak: any of them may be gone
// by the next event. Positions are screen pixels, origin bottom left.
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f}; // since the pointer's previous event
    glm::vec2 pressPosition{0.0f};
    glm::vec2 scrollDelta{0.0f}; // only while a scroll is delivered

    Handle<Object> entered;              // the object under the pointer that was told of the entry
    Handle<Object> pressed;              // the handler of the press: the one that took the down, else the click handler
    Handle<Object> rawPressed;           // the object hit by the press, whether it handles anything or not
    Handle<Object> dragged;              // the drag handler found at the press
    std::vector<Handle<Object>> hovered; // the entered object and its ancestors
    RaycastResult currentRaycast;        // the first hit of the latest event
    RaycastResult pressRaycast;          // the first hit of the press

    bool down = false;             // from the press to its release
    bool eligibleForClick = false; // cleared when a drag moves to another handler than the press's
    bool dragging = false;
    bool useDragThreshold = true; // a potential-drag handler may clear it to start the drag at once

    // The camera of the raycaster that saw the press; null without.
    [[nodiscard]] Camera* PressCamera() const;

    // Lets listeners of one event agree that one of them has taken it; cleared for each new event.
    void Use() { used_ = true; }
    [[nodiscard]] bool Used() const { return used_; }
    void ClearUsed() { used_ = false; }

private:
    bool used_ = false;
};

} // namespace Engine
