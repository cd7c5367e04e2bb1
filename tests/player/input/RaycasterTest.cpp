/*
 * Checks which object answers a tap when a page, a popup and a HUD lie over each other. SetUp
 * loads the same book for each test and adds click listeners to named nodes; the tests then inject
 * pointer events at fixed pixels, and the names collected, or a camera's touch flag, show where
 * the press went. Listeners go on only after a scene has been shown and has settled, so a test
 * that opens a popup or switches pages calls Listen again for the new scene's node.
 */
#include "engine/render/Camera.h"
#include "player/PlayerFixture.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/input/PhysicsRaycaster2D.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using BookPlayer::Misc::PhysicsRaycaster2D;
using Lines = std::vector<std::string>;

namespace {

// A page with two pictures over each other (the upper one farther from the camera), a popup and a HUD.
constexpr const char* BOOK = R"({
    "pictures": {"red": {"color": "#ff0000", "width": 2, "height": 2, "format": "png"},
                 "blue": {"color": "#0000ff", "width": 2, "height": 2, "format": "png"},
                 "green": {"color": "#00ff00", "width": 2, "height": 2, "format": "png"}},
    "project": {"uuid": "touch", "scenes": [
        {"id": 1, "type": "scene2d", "actions": [], "nodes": [
            {"id": 10, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 11, "name": "low", "picture": "red", "width": 100, "height": 100},
            {"id": 12, "name": "high", "render_order": 1, "position": [0, 0, 5], "picture": "blue",
             "width": 10, "height": 10}]},
        {"id": 2, "type": "scene2d", "actions": [], "nodes": [
            {"id": 40, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 41, "name": "second", "picture": "red", "width": 100, "height": 100}]},
        {"id": 3, "type": "popup", "popup": "custom", "actions": [], "nodes": [
            {"id": 20, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 21, "name": "popup", "picture": "green", "width": 10, "height": 10}]},
        {"id": 4, "type": "hud", "actions": [], "nodes": [
            {"id": 30, "position": [0, 0, -10], "components": {"camera": {}}},
            {"id": 31, "name": "hud", "position": [-15, 10, 0], "picture": "green", "width": 4, "height": 4}]}]}})";

constexpr glm::vec2 CENTRE{32, 24};
// The HUD picture stands at (-15, 10), left of and above its camera, so this pixel has a smaller x
// and a larger y than CENTRE: screen y grows upwards.
constexpr glm::vec2 HUD_CORNER{7, 40};

class Raycasting : public Testing::PlayerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Load(Book(BOOK)).completed);
        ASSERT_TRUE(Settle());
        // A scene's start resets its meshes, listeners included: each is listened to once it is shown.
        for (const char* name : {"low", "high", "hud"})
            Listen(name);
    }

    // Walks the whole reference table, because it is keyed by id and not by name. Each node with
    // the name gets a listener; a name that matches no node adds nothing and reports no error, so
    // a later Tap just returns an empty list.
    void Listen(const std::string& name) {
        for (const auto& [id, reference] : Player().project->references) {
            auto* node = dynamic_cast<BookPlayer::Node*>(reference.object.Get());
            if (!node || node->GetObject().Name() != name) continue;
            // The listener keeps a pointer to the fixture's list and its own copy of the name,
            // because it runs after this call has returned.
            Lines* into = &clicks;
            node->meshComponent->AddEvent(Engine::PointerEventKind::Click, this,
                                          [into, name](Engine::PointerEventData&) { into->push_back(name); });
        }
    }

    // Press and release get a frame each, so the click has been handled on return. Clearing first
    // means the result holds the names from this tap alone.
    Lines Tap(glm::vec2 at) {
        clicks.clear();
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, at});
        Frames(1);
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, at});
        Frames(1);
        return clicks;
    }

    // The index is the place in the book's scene list, not the id: SceneAt(2) is the popup with id
    // 3.
    BookPlayer::Scene& SceneAt(int index) { return *Player().project->scenes[static_cast<std::size_t>(index)]; }

    Lines clicks;
};

TEST_F(Raycasting, TheTopmostObjectOfTheCurrentSceneTakesTheTapWhateverItsDistance) {
    EXPECT_EQ(Tap(CENTRE), (Lines{"high"}));
    EXPECT_EQ(Tap(HUD_CORNER), (Lines{"hud"})) << "the HUD's camera is above the page's";
    // The 10 by 10 picture ends well before this corner, so the 100 by 100 one below it is hit.
    EXPECT_EQ(Tap({2, 2}), (Lines{"low"}));
}

TEST_F(Raycasting, WhileAPopupIsOpenOnlyThePopupAnswers) {
    Player().ShowPopup(&SceneAt(2));
    ASSERT_TRUE(Settle());
    Listen("popup");
    EXPECT_EQ(Player().GetCurrentPopup(), &SceneAt(2));
    EXPECT_TRUE(SceneAt(0).IsPaused());
    EXPECT_EQ(Tap(CENTRE), (Lines{"popup"}));
    EXPECT_EQ(Tap({2, 2}), Lines{}) << "the page under the popup takes nothing";
    EXPECT_EQ(Tap(HUD_CORNER), Lines{}) << "nor does the HUD of the pages";
    const auto* popupCamera = SceneAt(2).sceneCamera->renderCamera.Get();
    EXPECT_EQ(popupCamera->GetTransform().LocalPosition().y, 0.0f) << "slid in";
    Player().HidePopup();
    // Looks at the camera before Settle lets the slide finish, since the scene is inactive
    // afterwards.
    Frames(10);
    EXPECT_LT(popupCamera->GetTransform().LocalPosition().y, -1.0f) << "sliding out";
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(SceneAt(0).IsPaused());
    EXPECT_FALSE(SceneAt(2).GetObject().ActiveSelf());
    // Needs no new Listen: the page was paused, not started again, so its listener from SetUp must
    // still answer.
    EXPECT_EQ(Tap(CENTRE), (Lines{"high"}));
}

TEST_F(Raycasting, NothingAnswersWhileTouchesAreOffOrAChangeRuns) {
    PhysicsRaycaster2D::touchesEnabled = false;
    EXPECT_EQ(Tap(CENTRE), Lines{});
    // The flag is static and outlives the test, so it has to be put back. The check above is an
    // EXPECT, which lets this line run even if it fails.
    PhysicsRaycaster2D::touchesEnabled = true;
    Player().SwitchToPage(1);
    // Tap runs its two frames right after the switch is asked for, with no Settle between, so both
    // events fall inside the change.
    EXPECT_EQ(Tap(CENTRE), Lines{}) << "in the middle of a switch";
    ASSERT_TRUE(Settle());
    Listen("second");
    EXPECT_EQ(Tap(CENTRE), (Lines{"second"}));
}

TEST_F(Raycasting, APressThatHitsTheHudMarksItsCameraTouched) {
    auto& camera = *Player().project->hudScene->sceneCamera;
    // The events are sent by hand instead of through Tap, because the flag must be read between
    // press and release.
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, HUD_CORNER});
    Frames(1);
    EXPECT_TRUE(camera.isTouchDown);
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, HUD_CORNER});
    Frames(1);
    EXPECT_FALSE(camera.isTouchDown);
}

} // namespace
