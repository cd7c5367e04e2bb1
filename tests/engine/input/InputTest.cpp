/*
 * Feeds raw input events to the headless platform and checks what the input state reports after
 * each frame. Events injected before a frame are gathered into that frame: edges such as pressed
 * or released, text and scrolling last until the next one, while held keys, touches and the last
 * acceleration reading persist. Each test therefore alternates between injecting and running a
 * frame, and what it reads belongs to the latest frame run.
 */
#include "engine/input/Input.h"

#include "engine/core/Object.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using Engine::Input;
using Engine::Key;
using Engine::PointerEvent;
using Engine::TouchPhase;

namespace {

class InputState : public Testing::EngineFixture {
protected:
    // Does not run a frame, so several events can be queued for the same one.
    void Inject(Engine::InputEvent event) { Platform().Inject(std::move(event)); }
};

TEST_F(InputState, KeysTextAccelerationAndScrollLastOneFrame) {
    Inject(Engine::KeyEvent{Key::Back, true});
    Inject(Engine::TextEvent{"Прив"});
    Inject(Engine::TextEvent{"et!"});
    Inject(Engine::AccelerationEvent{{0.1f, -0.9f, 0.2f}});
    Inject(Engine::AccelerationEvent{{0.2f, -0.8f, 0.1f}});
    Inject(Engine::ScrollEvent{{5, 5}, {0, 2}});
    Inject(Engine::ScrollEvent{{5, 5}, {1, -0.5f}});
    Frames(1);
    EXPECT_TRUE(Input::KeyPressed(Key::Back));
    EXPECT_TRUE(Input::KeyHeld(Key::Back));
    EXPECT_FALSE(Input::KeyReleased(Key::Back));
    EXPECT_FALSE(Input::KeyHeld(Key::Enter));
    // Text pieces from one frame are joined in the order they came.
    EXPECT_EQ(Input::Text(), "Привet!");
    EXPECT_EQ(Input::AccelerationEvents().size(), 2U);
    // Of the two readings the later one counts as current, though both stay in the list for this
    // frame.
    EXPECT_EQ(Input::Acceleration(), glm::vec3(0.2f, -0.8f, 0.1f));
    // Scrolling adds up over the frame: (0, 2) + (1, -0.5) = (1, 1.5).
    EXPECT_EQ(Input::ScrollDelta(), glm::vec2(1, 1.5f));

    Inject(Engine::KeyEvent{Key::Back, true}); // a repeat is no new press
    Frames(1);
    EXPECT_FALSE(Input::KeyPressed(Key::Back));
    EXPECT_TRUE(Input::KeyHeld(Key::Back));
    EXPECT_EQ(Input::Text(), "");
    EXPECT_TRUE(Input::AccelerationEvents().empty());
    EXPECT_EQ(Input::Acceleration(), glm::vec3(0.2f, -0.8f, 0.1f)) << "the last reading stays";
    EXPECT_EQ(Input::ScrollDelta(), glm::vec2(0));

    Inject(Engine::KeyEvent{Key::Back, false});
    Frames(1);
    EXPECT_TRUE(Input::KeyReleased(Key::Back));
    EXPECT_FALSE(Input::KeyHeld(Key::Back));
    Frames(1);
    EXPECT_FALSE(Input::KeyReleased(Key::Back));
}

// A behaviour that reads the back key in its update, as the app does, without anyone touching Input before.
struct BackWatcher : Engine::Behaviour {
    int released = 0;
    void Update() override { released += Input::KeyReleased(Key::Back) ? 1 : 0; }
};

TEST_F(InputState, FirstReadInTheMiddleOfAFrameSeesThatFrame) {
    auto& watcher = Engine::Object::Create("watcher").AddBehaviour<BackWatcher>();
    // Press and release fall into the same frame. The release must be seen once: a count of 0
    // would mean that it was lost, and 2 or 3 that it lingered into the later frames.
    Inject(Engine::KeyEvent{Key::Back, true});
    Inject(Engine::KeyEvent{Key::Back, false});
    Frames(3);
    EXPECT_EQ(watcher.released, 1);
}

TEST_F(InputState, TouchesFollowTheirPhasesAndMultiTouchCanBeSwitchedOff) {
    Inject(PointerEvent{PointerEvent::Phase::Down, 0, {10, 10}});
    Inject(PointerEvent{PointerEvent::Phase::Down, 1, {30, 30}});
    Frames(1);
    ASSERT_EQ(Input::Touches().size(), 2U);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Began);
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_TRUE(Input::PointerHeld());

    Inject(PointerEvent{PointerEvent::Phase::Move, 0, {14, 13}});
    Frames(1);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Moved);
    // The delta is measured from the touch's previous position: (14, 13) - (10, 10) = (4, 3).
    EXPECT_EQ(Input::Touches()[0].delta, glm::vec2(4, 3));
    EXPECT_EQ(Input::Touches()[1].phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::PointerPressed());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(14, 13));

    Inject(PointerEvent{PointerEvent::Phase::Up, 1, {31, 30}});
    Frames(1);
    // A lifted touch stays in the list, marked as ended, for the frame that lifted it, and is
    // dropped in the next.
    ASSERT_EQ(Input::Touches().size(), 2U);
    EXPECT_EQ(Input::Touches()[1].phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::PointerHeld()) << "another finger left, not the first";
    Frames(1);
    EXPECT_EQ(Input::Touches().size(), 1U);

    // Finger 0 is still down at this point and remains the one that is followed. Finger 2 is left
    // out of both the touches and the events, so the list holds just the release of finger 0.
    Input::SetMultiTouch(false);
    Inject(PointerEvent{PointerEvent::Phase::Down, 2, {50, 50}});
    Inject(PointerEvent{PointerEvent::Phase::Up, 0, {14, 13}});
    Frames(1);
    ASSERT_EQ(Input::Touches().size(), 1U);
    EXPECT_EQ(Input::Touches()[0].id, 0);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::PointerReleased());
    EXPECT_EQ(Input::PointerEvents().size(), 1U) << "the second finger is not reported";
}

} // namespace
