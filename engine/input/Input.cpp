/*
 * Turns the runtime's frame events into state that can be polled, along with lists of the pointer
 * and scroll events themselves, which EventSystem works through later in the same phase. At the
 * start of a frame the per-frame part is cleared, then the events are taken in order, one Take
 * overload per event type. What is held, the pointer position and the last acceleration carry
 * over. The static getters read the current runtime's state, and the lists they return by
 * reference are refilled at the next frame.
 */
#include "engine/input/Input.h"

#include "engine/core/RuntimeService.h"

#include <algorithm>
#include <bitset>

namespace Engine {
namespace {

constexpr int PRIMARY_POINTER = 0;
// Key values must stay below this: the bitsets' test and set throw std::out_of_range otherwise.
constexpr std::size_t KeySlots = 256;

// The state behind Input, one per runtime, rebuilt from the frame events at the start of each frame.
class InputState {
public:
    static constexpr FramePhase SERVICE_PHASE = FramePhase::Input;

    // Made in the middle of a frame, it catches up with that frame's events at once.
    explicit InputState(Runtime& runtime) : runtime_(&runtime) { Read(runtime.FrameEvents()); }

    void RunPhase() { Read(runtime_->FrameEvents()); }

    std::vector<Touch> touches;
    bool multiTouch = true;
    glm::vec2 pointerPosition{0.0f};
    bool pointerHeld = false;
    bool pointerPressed = false;
    bool pointerReleased = false;
    std::bitset<KeySlots> keysHeld;
    std::bitset<KeySlots> keysPressed;
    std::bitset<KeySlots> keysReleased;
    std::string text;
    glm::vec3 acceleration{0.0f};
    std::vector<glm::vec3> accelerations;
    glm::vec2 scroll{0.0f};
    std::vector<PointerEvent> pointerEvents;
    std::vector<ScrollEvent> scrollEvents;

private:
    void Read(const std::vector<InputEvent>& events) {
        BeginFrame();
        for (const auto& event : events)
            std::visit([this](const auto& e) { Take(e); }, event);
    }

    void BeginFrame() {
        // An ended touch stays listed for the frame it ended in and goes here, at the next. With
        // multi-touch off, the other touches go as well, without an Ended or Canceled phase.
        std::erase_if(touches, [this](const Touch& touch) {
            return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled ||
                   (!multiTouch && touch.id != PRIMARY_POINTER);
        });
        for (auto& touch : touches) {
            // Assumed until an event of this frame says otherwise.
            touch.phase = TouchPhase::Stationary;
            touch.delta = {0.0f, 0.0f};
        }
        pointerPressed = pointerReleased = false;
        keysPressed.reset();
        keysReleased.reset();
        text.clear();
        accelerations.clear();
        scroll = {0.0f, 0.0f};
        pointerEvents.clear();
        scrollEvents.clear();
    }

    Touch* FindTouch(int id) {
        auto it = std::ranges::find(touches, id, &Touch::id);
        return it == touches.end() ? nullptr : &*it;
    }

    void Take(const PointerEvent& event) {
        // Comes before the event is recorded, so EventSystem does not see these touches either.
        if (!multiTouch && event.id != PRIMARY_POINTER) return;
        pointerEvents.push_back(event);
        Touch* touch = FindTouch(event.id);
        switch (event.phase) {
        case PointerEvent::Phase::Down:
            // A press under an id already listed starts that touch over in place, which keeps ids
            // unique for FindTouch.
            if (touch) {
                *touch = Touch{event.id, event.position, {0.0f, 0.0f}, TouchPhase::Began};
            } else {
                touches.push_back(Touch{event.id, event.position, {0.0f, 0.0f}, TouchPhase::Began});
            }
            break;
        case PointerEvent::Phase::Move:
            if (touch) {
                // Adds up over the frame: moves of 3 and 4 pixels along a line give 7.
                touch->delta += event.position - touch->position;
                touch->position = event.position;
                // A touch that began this frame keeps Began even when it also moves, so its start
                // is not hidden from a reader that polls once a frame.
                if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
            }
            break;
        case PointerEvent::Phase::Up:
        case PointerEvent::Phase::Cancel:
            // A release for an unknown id changes no touch, though the event is still passed on in
            // pointerEvents.
            if (touch) {
                touch->delta += event.position - touch->position;
                touch->position = event.position;
                touch->phase = event.phase == PointerEvent::Phase::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            }
            break;
        }
        if (event.id != PRIMARY_POINTER) return;
        pointerPosition = event.position;
        if (event.phase == PointerEvent::Phase::Down) {
            pointerHeld = true;
            // Stays set when the release follows in the same frame: a quick tap reads as pressed
            // and released, but not held.
            pointerPressed = true;
        } else if (event.phase != PointerEvent::Phase::Move && pointerHeld) {
            pointerHeld = false;
            pointerReleased = true;
        }
    }

    void Take(const KeyEvent& event) {
        const auto slot = static_cast<std::size_t>(event.key);
        if (event.down) {
            if (!keysHeld.test(slot)) keysPressed.set(slot); // repeats are not new presses
            // Must follow the test above, or no press would look new.
            keysHeld.set(slot);
        } else if (keysHeld.test(slot)) {
            // A key-up without a key-down before it is ignored.
            keysHeld.reset(slot);
            keysReleased.set(slot);
        }
    }

    void Take(const TextEvent& event) { text += event.text; }

    void Take(const AccelerationEvent& event) {
        // The last reading of the frame wins and lasts through frames without one; the list keeps
        // them all.
        acceleration = event.acceleration;
        accelerations.push_back(event.acceleration);
    }

    void Take(const ScrollEvent& event) {
        scroll += event.delta;
        scrollEvents.push_back(event);
    }

    // Does nothing, but std::visit needs an overload for this type to compile.
    void Take(const SystemEvent& /*event*/) {}

    Runtime* runtime_;
};

InputState& State() {
    return RuntimeService<InputState>::Get();
}

} // namespace

const std::vector<Touch>& Input::Touches() {
    return State().touches;
}

bool Input::MultiTouch() {
    return State().multiTouch;
}

void Input::SetMultiTouch(bool enabled) {
    // Touches already listed stay until the next frame begins; events are filtered from the next
    // read on.
    State().multiTouch = enabled;
}

glm::vec2 Input::PointerPosition() {
    return State().pointerPosition;
}

bool Input::PointerHeld() {
    return State().pointerHeld;
}

bool Input::PointerPressed() {
    return State().pointerPressed;
}

bool Input::PointerReleased() {
    return State().pointerReleased;
}

bool Input::KeyHeld(Key key) {
    return State().keysHeld.test(static_cast<std::size_t>(key));
}

bool Input::KeyPressed(Key key) {
    return State().keysPressed.test(static_cast<std::size_t>(key));
}

bool Input::KeyReleased(Key key) {
    return State().keysReleased.test(static_cast<std::size_t>(key));
}

const std::string& Input::Text() {
    return State().text;
}

glm::vec3 Input::Acceleration() {
    return State().acceleration;
}

const std::vector<glm::vec3>& Input::AccelerationEvents() {
    return State().accelerations;
}

glm::vec2 Input::ScrollDelta() {
    // The sum of the frame's scroll events, which ScrollEvents gives one by one.
    return State().scroll;
}

const std::vector<PointerEvent>& Input::PointerEvents() {
    return State().pointerEvents;
}

const std::vector<ScrollEvent>& Input::ScrollEvents() {
    return State().scrollEvents;
}

} // namespace Engine
