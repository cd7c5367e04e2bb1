/*
 * Drives the event system from injected pointer events to handler calls, and checks which object
 * is told what, and in which order. A test places box colliders in front of an orthographic
 * camera, sends an event, and lets one frame run so that raycasting and dispatch take place. The
 * handlers append to a shared journal, which is then compared whole, so a surplus, absent or
 * misplaced call fails the test. Hover and press state carries over from one step to the next,
 * which is why later expectations in a test may lack an Enter or start with an Exit.
 */
#include "engine/input/EventSystem.h"

#include "engine/core/Object.h"
#include "engine/input/EventTrigger.h"
#include "engine/input/Input.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/input/PointerHandlers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Engine::EventSystem;
using Engine::Object;
using Engine::PointerEvent;
using Engine::PointerEventData;
using Engine::PointerEventKind;

namespace {

using Journal = std::vector<std::string>;
// Lives outside the fixture so that the handlers can reach it without a reference. It outlasts a
// single test, hence the clear in the fixture's constructor.
Journal journal;

// Handles every kind and writes each one down as "object.Kind".
struct Recorder : Engine::Behaviour,
                  Engine::PointerEnterHandler,
                  Engine::PointerExitHandler,
                  Engine::PointerDownHandler,
                  Engine::PointerUpHandler,
                  Engine::PointerClickHandler,
                  Engine::PotentialDragHandler,
                  Engine::BeginDragHandler,
                  Engine::DragHandler,
                  Engine::EndDragHandler {
    void Note(const char* kind) const { journal.push_back(GetObject().Name() + "." + kind); }
    void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(PointerEventData&) override { Note("Down"); }
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
    void OnPointerClick(PointerEventData&) override { Note("Click"); }
    void OnPotentialDrag(PointerEventData&) override { Note("PotentialDrag"); }
    void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(PointerEventData&) override { Note("Drag"); }
    void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }
};

// Handles presses and nothing else, which keeps a full press and release down to one journal
// entry.
struct DownOnly : Engine::Behaviour, Engine::PointerDownHandler {
    void OnPointerDown(PointerEventData&) override { journal.push_back(GetObject().Name() + ".Down"); }
};

// Handles drags as well as clicks, so that one gesture can both begin a drag and destroy the
// object in its click, which comes before the end of the drag would be due.
struct SelfDestroyingButton : Engine::Behaviour,
                              Engine::PointerDownHandler,
                              Engine::PointerClickHandler,
                              Engine::DragHandler,
                              Engine::EndDragHandler {
    void OnPointerDown(PointerEventData&) override { journal.push_back("button.Down"); }
    void OnPointerClick(PointerEventData& data) override {
        journal.push_back("button.Click");
        GetObject().Destroy();
        data.Use();
    }
    // Accepts the drag without noting it, so a drag that runs leaves no trace in the expected
    // journal.
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData&) override { journal.push_back("button.EndDrag"); }
};

// A raycaster that answers with set results, so that merging can be checked apart from geometry.
struct FixedRaycaster : Engine::Raycaster {
    std::vector<Engine::RaycastResult> answers;
    void Raycast(const PointerEventData& data, std::vector<Engine::RaycastResult>& results) override {
        // Iterates over copies, so the stored answers stay as the test set them and can be given
        // again for the next event.
        for (auto answer : answers) {
            answer.module = this;
            // The results are appended to a list that other raycasters may already have filled, so
            // the index counts on from their hits.
            answer.index = static_cast<int>(results.size());
            answer.screenPosition = data.position;
            results.push_back(answer);
        }
    }
};

// A 100 x 100 screen seen by an orthographic camera for which world x, y are screen pixels.
class Pointers : public Testing::EngineFixture {
protected:
    Pointers() : EngineFixture({100, 100}) {
        journal.clear();
        Object& eye = Object::Create("camera");
        // The view is centred on (50, 50) and reaches 50 units each way, covering 0 to 100 on both
        // axes. Standing at z -10 puts the boxes at z 0 in front of the camera, and a larger z
        // means farther away.
        eye.GetTransform().SetPosition({50, 50, -10});
        camera = &eye.AddBehaviour<Engine::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(50);
        eye.AddBehaviour<Engine::PhysicsRaycaster>();
    }

    // A box collider of `size` pixels centred on the point, at depth z.
    static Object& Box(const std::string& name, glm::vec2 centre, float size = 20, Object* parent = nullptr,
                       float z = 0) {
        Object& object = Object::Create(name, parent);
        // Sets the world position after the object has its parent, so the centre is in screen
        // pixels even for a nested box.
        object.GetTransform().SetPosition({centre, z});
        object.AddBehaviour<Engine::BoxCollider>().SetSize({size, size, 1});
        return object;
    }

    // Runs a frame after every event, so two events sent this way do not share a frame and the
    // journal is up to date on return.
    void Send(PointerEvent::Phase phase, glm::vec2 at, int id = 0) {
        Platform().Inject(PointerEvent{phase, id, at});
        Frames(1);
    }
    void Press(glm::vec2 at, int id = 0) { Send(PointerEvent::Phase::Down, at, id); }
    void Move(glm::vec2 at, int id = 0) { Send(PointerEvent::Phase::Move, at, id); }
    void Release(glm::vec2 at, int id = 0) { Send(PointerEvent::Phase::Up, at, id); }

    Engine::Camera* camera = nullptr;
};

TEST_F(Pointers, HitsMergeByCameraDepthThenSortingOrderThenDistance) {
    struct Answer {
        float cameraDepth;
        int sortingOrder;
        float distance;
    };
    struct Case {
        const char* name;
        Answer a, b;
        const char* winner;
    };
    // Each winner loses on the criteria that rank lower. In the first case b has the lower sorting
    // order, 0 against 9, and is farther, 50 against 1, yet wins with camera depth 2 against 0.
    // Comparing in another order would pick the other object.
    const Case cases[] = {
        {"higher camera beats nearer and higher order", {0, 9, 1}, {2, 0, 50}, "b"},
        {"same camera: higher sorting order beats nearer", {1, 7, 9}, {1, 5, 1}, "a"},
        {"same camera and order: nearer", {1, 3, 9}, {1, 3, 2}, "b"},
    };
    camera->SetEnabled(false); // only the fixed raycasters answer here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        std::vector<Object*> made;
        // Gives each answer its own camera, since the depth to compare comes from the camera that
        // sits beside the raycaster.
        for (const auto& [name, answer] : {std::pair{"a", c.a}, std::pair{"b", c.b}}) {
            Object& target = Object::Create(name);
            target.AddBehaviour<DownOnly>();
            Object& eye = Object::Create(std::string("eye-") + name);
            eye.AddBehaviour<Engine::Camera>().SetDepth(answer.cameraDepth);
            Engine::RaycastResult result;
            result.object = &target;
            result.sortingOrder = answer.sortingOrder;
            result.distance = answer.distance;
            eye.AddBehaviour<FixedRaycaster>().answers = {result};
            made.insert(made.end(), {&target, &eye});
        }
        Press({50, 50});
        Release({50, 50});
        EXPECT_EQ(journal, (Journal{std::string(c.winner) + ".Down"}));

        // Looks at the merged list itself: both hits must be kept, with the winner in front, not
        // just the winner delivered.
        PointerEventData probe;
        std::vector<Engine::RaycastResult> merged;
        EventSystem::Current().RaycastAll(probe, merged);
        ASSERT_EQ(merged.size(), 2U);
        EXPECT_EQ(merged[0].object->Name(), c.winner);
        // Without this, the next case would find the old raycasters still answering and get four
        // hits instead of two. The frame afterwards lets the destruction take effect.
        for (Object* object : made)
            object->Destroy();
        Frames(1);
    }
}

TEST_F(Pointers, EventsGoToTheNearestAncestorThatHandlesTheirKind) {
    Object& panel = Object::Create("panel");
    panel.AddBehaviour<Recorder>();
    Object& row = Object::Create("row", &panel);
    int scrolls = 0;
    // The row handles scrolling only: presses and clicks pass it by.
    row.AddBehaviour<Engine::EventTrigger>().AddListener(PointerEventKind::Scroll, this, [&](PointerEventData& data) {
        EXPECT_EQ(data.scrollDelta, glm::vec2(0, 3));
        ++scrolls;
    });
    // The icon has a collider but no handler, so it is what gets hit while its ancestors are what
    // gets told: scrolling stops at the row, presses go on to the panel.
    Box("icon", {30, 50}, 20, &row);
    Box("elsewhere", {80, 50}).AddBehaviour<Recorder>();

    Press({30, 50});
    Release({30, 50});
    EXPECT_EQ(journal, (Journal{"panel.Enter", "panel.Down", "panel.PotentialDrag", "panel.Up", "panel.Click"}));
    Platform().Inject(Engine::ScrollEvent{{30, 50}, {0, 3}});
    Frames(1);
    EXPECT_EQ(scrolls, 1);

    journal.clear();
    // The second box spans x 70 to 90 and y 40 to 60. This move leaves the icon and enters that
    // box; the next one ends on empty ground, which yields an Exit without a new Enter.
    Move({80, 50}); // the mouse hovers on
    Move({95, 95});
    EXPECT_EQ(journal, (Journal{"panel.Exit", "elsewhere.Enter", "elsewhere.Exit"}));
}

TEST_F(Pointers, ReleaseSendsUpThenClickThenEndDragAndAClickSurvivesADragOnTheSameObject) {
    Box("card", {50, 50}, 40).AddBehaviour<Recorder>();
    Press({40, 50});
    // Fifteen pixels from the press, so the drag begins here, and the same move also delivers the
    // first Drag. The card spans 30 to 70, so the release still lands on it and counts as a click.
    Move({55, 50});
    Move({56, 52});
    Release({56, 52});
    EXPECT_EQ(journal, (Journal{"card.Enter", "card.Down", "card.PotentialDrag", "card.BeginDrag", "card.Drag",
                                "card.Drag", "card.Up", "card.Click", "card.EndDrag"}));

    // Dragged off the card and let go elsewhere: no click.
    journal.clear();
    // No Enter this time: the pointer was already over the card after the previous release.
    Press({40, 50});
    // This one move both leaves the card and starts the drag, and the Exit comes first. The drag
    // stays with the card although the pointer is no longer over it.
    Move({90, 90});
    Release({90, 90});
    EXPECT_EQ(journal, (Journal{"card.Down", "card.PotentialDrag", "card.Exit", "card.BeginDrag", "card.Drag",
                                "card.Up", "card.EndDrag"}));
}

TEST_F(Pointers, ADragBeginsTenPixelsFromThePress) {
    Box("card", {50, 50}, 60).AddBehaviour<Recorder>();
    // The threshold is a straight-line distance and includes its limit: (6, 8) has length 10 and
    // drags, as does (10, 0), while 9.9 does not.
    const struct {
        glm::vec2 offset;
        bool drags;
    } cases[] = {{{9.9f, 0}, false}, {{10, 0}, true}, {{6, 8}, true}, {{0, -9}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
        journal.clear();
        Press({40, 40});
        // Going halfway first shows that the distance counts from the press, not from the last
        // move: for (10, 0) both steps are just 5 pixels long.
        Move(glm::vec2(40, 40) + c.offset * 0.5f);
        Move(glm::vec2(40, 40) + c.offset);
        const bool began = std::ranges::find(journal, "card.BeginDrag") != journal.end();
        EXPECT_EQ(began, c.drags);
        Release(glm::vec2(40, 40) + c.offset);
        // The card spans 20 to 80, so all the releases land on it and a click follows with or
        // without a drag.
        EXPECT_NE(std::ranges::find(journal, "card.Click"), journal.end());
    }
}

TEST_F(Pointers, InputLockBlocksEventsUntilItsOwnerIsDestroyed) {
    Box("button", {50, 50}).AddBehaviour<Recorder>();
    Object& window = Object::Create("window");
    Engine::InputLock lock = EventSystem::Current().Lock(&window);
    EXPECT_TRUE(EventSystem::Current().Locked());
    Press({50, 50});
    Release({50, 50});
    EXPECT_TRUE(journal.empty());

    // The lock is tied to the window, so it ends with it although the token is still in scope. The
    // frame lets the destruction finish before the token is asked.
    window.Destroy();
    Frames(1);
    EXPECT_FALSE(lock.Holds());
    EXPECT_FALSE(EventSystem::Current().Locked());
    Press({50, 50});
    // The Enter shows up now because hovering was blocked as well while the lock held.
    EXPECT_EQ(journal, (Journal{"button.Enter", "button.Down", "button.PotentialDrag"}));

    // A lock that comes in the middle of a press ends it, without a click; releasing the token lifts it.
    journal.clear();
    Object& spinner = Object::Create("spinner");
    Engine::InputLock second = EventSystem::Current().Lock(&spinner);
    Release({50, 50});
    EXPECT_EQ(journal, (Journal{"button.Up", "button.Exit"}));
    second.Release();
    journal.clear();
    // The lock had also taken the hover away, so this press begins with a fresh Enter.
    Press({50, 50});
    Release({50, 50});
    EXPECT_EQ(journal, (Journal{"button.Enter", "button.Down", "button.PotentialDrag", "button.Up", "button.Click"}));
}

TEST_F(Pointers, HandlerThatDestroysItsObjectOnClickLeavesTheObjectBelowReachable) {
    Object& button = Box("button", {50, 50}, 20, nullptr, 0);
    button.AddBehaviour<SelfDestroyingButton>();
    // Lies at z 5, behind the button at z 0, and is hit once the button is gone.
    Box("page", {50, 50}, 60, nullptr, 5).AddBehaviour<DownOnly>();
    Engine::Handle<Object> handle(&button);
    Press({50, 50});
    Move({52, 50}); // a small drag that stays on the button
    // Twelve pixels from the press, which starts a drag. The release at 55 is within the button's
    // 40 to 60, so the click is still due and destroys the button.
    Move({62, 50});
    Release({55, 50});
    EXPECT_FALSE(handle);
    EXPECT_EQ(journal, (Journal{"button.Down", "button.Click"})) << "no end-drag for an object on its way out";

    // The same point again: the raycast must now pass the place of the destroyed button and reach
    // the page.
    Press({50, 50});
    EXPECT_EQ(journal.back(), "page.Down");
    Release({50, 50});
}

TEST_F(Pointers, TouchesArePointersOfTheirOwnAndTheRaycasterKeepsToItsCamera) {
    Box("left", {25, 50}).AddBehaviour<Recorder>();
    Object& right = Box("right", {75, 50});
    right.AddBehaviour<Recorder>();
    Press({25, 50}, 0);
    Press({75, 50}, 1);
    Release({75, 50}, 1);
    Release({25, 50}, 0);
    // Pointer 1 exits on release, because a lifted finger no longer points anywhere. Pointer 0
    // gets no Exit, as it goes on hovering over the left box.
    EXPECT_EQ(journal,
              (Journal{"left.Enter", "left.Down", "left.PotentialDrag", "right.Enter", "right.Down",
                       "right.PotentialDrag", "right.Up", "right.Click", "right.Exit", "left.Up", "left.Click"}));
    EXPECT_NE(EventSystem::Current().Pointer(0), nullptr) << "the mouse still hovers";
    EXPECT_EQ(EventSystem::Current().Pointer(1), nullptr);

    // A layer that the camera does not draw is not hit.
    journal.clear();
    right.SetLayer(4);
    camera->SetCullingMask(~(1U << 4));
    // The right box is now on a layer masked out of the camera, so the press finds nothing there.
    // The sole entry is pointer 0 leaving the left box, where it had been hovering.
    Press({75, 50});
    Release({75, 50});
    EXPECT_EQ(journal, (Journal{"left.Exit"}));

    // Switching multi-touch off ends the other touches as if cancelled: up and exit, but no click.
    journal.clear();
    camera->SetCullingMask(Engine::Camera::ALL_LAYERS);
    Press({75, 50}, 1);
    Engine::Input::SetMultiTouch(false);
    Release({75, 50}, 1);
    EXPECT_EQ(journal, (Journal{"right.Enter", "right.Down", "right.PotentialDrag", "right.Up", "right.Exit"}));
}

TEST_F(Pointers, EventTriggerKeepsOneRegistrationPerKeyAndKind) {
    auto& trigger = Box("target", {50, 50}).AddBehaviour<Engine::EventTrigger>();
    int first = 0;
    int second = 0;
    bool sawUse = false;
    // Both keys hold the same value; the address is what tells them apart.
    const int keyA = 0;
    const int keyB = 0;
    trigger.AddListener(PointerEventKind::Click, &keyA, [&](PointerEventData&) { ++first; });
    // Same key and kind as the listener before, so it takes that one's place. One click then
    // raises the count to 1, not 2.
    trigger.AddListener(PointerEventKind::Click, &keyA, [&](PointerEventData& data) {
        ++first;
        data.Use();
    });
    trigger.AddListener(PointerEventKind::Click, &keyB, [&](PointerEventData& data) {
        ++second;
        sawUse = data.Used(); // listeners run in the order added and share the event
    });
    Press({50, 50});
    Release({50, 50});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(sawUse);

    EXPECT_TRUE(trigger.RemoveListener(PointerEventKind::Click, &keyA));
    EXPECT_FALSE(trigger.HasListener(PointerEventKind::Click, &keyA));
    // Nothing was registered under this kind, so there is nothing to remove and the call returns
    // false.
    EXPECT_FALSE(trigger.RemoveListener(PointerEventKind::Drag, &keyA));
    // The entry for clicks stays because the other key still listens there.
    EXPECT_TRUE(trigger.HasEntry(PointerEventKind::Click));
    Press({50, 50});
    Release({50, 50});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

} // namespace
