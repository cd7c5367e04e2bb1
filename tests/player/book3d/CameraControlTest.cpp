/*
 * Drives the book's camera rig through real engine frames: a test sets a view, injects tilt
 * readings or pointer events, runs frames and reads the transforms and rotation fields that come
 * out. The fixture builds the book from its template and keeps a reference to its camera control,
 * so the tests write the same fields the rig works on. Input takes effect through frames, so the
 * helpers run one after each event they inject. Tilt checks first bring the camera to the front
 * view and wait until cameraMoving is back at 0; otherwise the swing between views would pass for
 * a tilt.
 */
#include "player/book3d/CameraControl.h"

#include "engine/core/Object.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "player/book3d/Book.h"
#include "player/book3d/BookTemplate.h"
#include "player/model/Constants.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using FlipBook::CameraControl;
using FlipBook::CameraView;

namespace {

// The book's camera rig from its template, on a screen of 160 x 90, with no book loaded.
class BookCamera : public Testing::EngineFixture {
protected:
    // The reference is taken before the first frame. That frame lets the rig start and place
    // itself, so a test can check the starting view without waiting.
    BookCamera()
        : EngineFixture({160, 90}),
          camera(*FlipBook::BookTemplate::Instantiate(Runtime().Scenes().Active()).cameraControl) {
        Frames(1);
    }

    // Wrapper is compared with the view positions in full. Eye also carries the sideways following
    // and the tilt, so its x can differ from the view's while the wrapper stands exactly there.
    glm::vec3 Wrapper() const { return camera.cameraWrapper->GetTransform().Position(); }
    glm::vec3 Eye() const { return camera.rayCamera->GetTransform().Position(); }
    void Tilt(glm::vec3 reading, int frames) {
        for (int k = 0; k < frames; ++k) {
            Platform().Inject(Engine::AccelerationEvent{reading});
            Frames(1);
        }
    }
    void Pointer(Engine::PointerEvent::Phase phase, glm::vec2 at) {
        Platform().Inject(Engine::PointerEvent{phase, 0, at});
        Frames(1);
    }
    // The finger stays down at the end: a test that goes on must send Up itself. From x 40 to 120
    // the ten moves are 8 pixels each.
    void Drag(glm::vec2 from, glm::vec2 to) {
        Pointer(Engine::PointerEvent::Phase::Down, from);
        for (int step = 1; step <= 10; ++step)
            Pointer(Engine::PointerEvent::Phase::Move, from + ((to - from) * (static_cast<float>(step) / 10.0f)));
    }
    // 70 frames outlast the swing between views. A failed ASSERT in a helper ends the helper but
    // not the calling test, which still runs on.
    void InFront() {
        camera.SetCameraView(CameraView::Front);
        Frames(70);
        ASSERT_EQ(camera.cameraMoving, 0);
    }

    CameraControl& camera;
};

TEST_F(BookCamera, ItTurnsTowardItsTargetTheShortWayRound) {
    // The target a little to the right, written as the other of its two quaternions.
    camera.internalRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // A quaternion and its negative are the same rotation. This one's dot product with the
    // identity is -cos(10°), about -0.98, so blending without a sign flip would go 340 degrees
    // round.
    camera.targetRotation = -glm::angleAxis(glm::radians(20.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    ++camera.cameraMoving;
    Frames(1);
    --camera.cameraMoving;
    // The x of the turned forward axis is the sine of the angle covered, so one frame's step must
    // land between 0 and sin(20°), about 0.34.
    const glm::vec3 ahead = camera.internalRotation * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_GT(ahead.x, 0.0f) << "a step to the right, not the long way round to the left";
    EXPECT_LT(ahead.x, std::sin(glm::radians(20.0f)));
}

TEST_F(BookCamera, ItStartsLookingStraightDownWithTheFarSideUp) {
    EXPECT_EQ(camera.GetCameraView(), CameraView::Top);
    EXPECT_NEAR(glm::length(Wrapper() - CameraControl::TOP_POSITION), 0.0f, 1e-3f) << "placed at once";
    // The eye follows the book's centre a little sideways; the book lies closed on its right half.
    EXPECT_NEAR(glm::length(glm::vec2(Eye().y, Eye().z) -
                            glm::vec2(CameraControl::TOP_POSITION.y, CameraControl::TOP_POSITION.z)),
                0.0f, 1e-3f);
    const Engine::Transform& eye = camera.rayCamera->GetTransform();
    EXPECT_NEAR(glm::dot(eye.Forward(), glm::vec3(0, -1, 0)), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(eye.Up(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
    EXPECT_EQ(camera.cameraMoving, 0);
}

TEST_F(BookCamera, AViewChangeSwingsRoundTheBookInASecondAndRepeatsOrInitialMoveNothing) {
    // Top is already the current view, so asking for it again starts no move. Initial is stored as
    // the view but moves nothing either.
    camera.SetCameraView(CameraView::Top);
    camera.SetCameraView(CameraView::Initial);
    EXPECT_EQ(camera.cameraMoving, 0);
    EXPECT_EQ(camera.GetCameraView(), CameraView::Initial);
    camera.SetCameraView(CameraView::Front);
    EXPECT_EQ(camera.cameraMoving, 1);
    Frames(30);
    // Halfway it keeps its distance from the book's centre between the two views' distances: an arc, not a line.
    const float top = glm::length(CameraControl::TOP_POSITION - CameraControl::BOOK_CENTER);
    const float front = glm::length(CameraControl::FRONT_POSITION - CameraControl::BOOK_CENTER);
    const float now = glm::length(Wrapper() - CameraControl::BOOK_CENTER);
    EXPECT_GT(now, std::min(top, front) - 0.01f);
    EXPECT_LT(now, std::max(top, front) + 0.01f);
    // The midpoint of the straight line between the views lies nearer the book than the arc does.
    // Staying more than 1 unit farther out rules out plain interpolation of the position.
    const float straight = glm::length(((CameraControl::TOP_POSITION + CameraControl::FRONT_POSITION) * 0.5f) -
                                       CameraControl::BOOK_CENTER);
    EXPECT_GT(now, straight + 1.0f);
    Frames(35);
    EXPECT_EQ(camera.cameraMoving, 0);
    EXPECT_NEAR(glm::length(Wrapper() - CameraControl::FRONT_POSITION), 0.0f, 0.01f);
    const glm::vec3 toward = glm::normalize(CameraControl::FRONT_LOOK_AT - CameraControl::FRONT_POSITION);
    EXPECT_NEAR(glm::dot(camera.rayCamera->GetTransform().Forward(), toward), 1.0f, 1e-4f);
}

TEST_F(BookCamera, TheAccelerometerTiltsTheFrontViewOnly) {
    Tilt({0.3f, -0.6f, -0.7f}, 60);
    EXPECT_NEAR(glm::length(camera.cameraRotaion), 0.0f, 1e-3f) << "the top view does not tilt";
    InFront();
    // Taken after the camera has arrived, so the distance measured later comes from the tilt
    // alone.
    const glm::vec3 still = Eye();
    Tilt({0.3f, -0.6f, -0.7f}, 120);
    EXPECT_GT(std::fabs(camera.cameraRotaion.y), 1.0f);
    EXPECT_LE(std::fabs(camera.cameraRotaion.y), 20.0f);
    EXPECT_GT(glm::length(Eye() - still), 1.0f) << "swung round the point it looks at";
    // Switched off, as under a popup, it comes back.
    camera.accelerometerEnabled = false;
    Frames(180);
    EXPECT_NEAR(camera.cameraRotaion.y, 0.0f, 0.1f);
}

TEST_F(BookCamera, AFingerTiltsTheFrontViewButNotFromTheHudNorWhileFrozen) {
    InFront();
    Drag({40, 45}, {120, 45});
    // Read while the finger is still down, and from the target rotation, which the finger sets;
    // cameraRotaion is what the accelerometer test reads.
    EXPECT_GT(camera.cameraTargetRotation.y, 5.0f);
    Pointer(Engine::PointerEvent::Phase::Up, {120, 45});
    Frames(120);
    EXPECT_LT(camera.cameraTargetRotation.y, 0.1f) << "let go, it eases back";

    camera.freezeMoveByHand = 1;
    Drag({40, 45}, {120, 45});
    EXPECT_LT(camera.cameraTargetRotation.y, 0.1f) << "held while an action drags something";
    Pointer(Engine::PointerEvent::Phase::Up, {120, 45});
    camera.freezeMoveByHand = 0;

    // A HUD button under the finger: a collider on the HUD layer, seen by a camera of that layer.
    constexpr int hud = BookPlayer::Constants::LayerIndex(BookPlayer::Constants::Layer::HUD);
    Engine::Object& hudCamera = Engine::Object::Create("hud camera");
    hudCamera.SetLayer(hud);
    auto& view = hudCamera.AddBehaviour<Engine::Camera>();
    view.SetOrthographic(true);
    // With 45 as half the height of a 90 pixel screen, one unit is one pixel. The button at x -40,
    // 20 wide, then covers pixels 30 to 50, where the drag begins at 40. It ends at 120, far off
    // the button, so the starting point decides.
    view.SetOrthographicSize(45);
    view.SetCullingMask(BookPlayer::Constants::LayerMask(BookPlayer::Constants::Layer::HUD));
    view.SetClear(Engine::ClearMode::Nothing);
    view.SetDepth(5);
    hudCamera.AddBehaviour<Engine::PhysicsRaycaster>();
    Engine::Object& button = Engine::Object::Create("hud button");
    button.SetLayer(hud);
    button.GetTransform().SetPosition({-40, 0, 10});
    button.AddBehaviour<Engine::BoxCollider>().SetSize({20, 20, 1});
    Frames(1);
    Drag({40, 45}, {120, 45});
    EXPECT_LT(camera.cameraTargetRotation.y, 0.1f) << "a drag that begins on the HUD";
}

TEST_F(BookCamera, DisabledMidMoveItStopsMoving) {
    camera.SetCameraView(CameraView::Front);
    Frames(10);
    // Ten frames in, the move is still under way. The counter must be 0 at once, with no frame in
    // between, or whatever waits for it to reach 0 would wait on a disabled object.
    camera.GetObject().SetActive(false);
    EXPECT_EQ(camera.cameraMoving, 0);
    const glm::vec3 left = Wrapper();
    Frames(60);
    // Compared exactly, without a tolerance: the wrapper must not be written at all after the
    // object is switched off.
    EXPECT_EQ(Wrapper(), left);
}

} // namespace
