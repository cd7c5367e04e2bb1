#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerEventData.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace Engine {
class Camera;
class Object;
} // namespace Engine

namespace FlipBook {

class Cover;

enum class CameraView { None = 0, Initial = 1, Top = 2, Front = 3 };

// The camera of the 3D book. Two views, from the top and from the front, joined by a smooth arc round the book;
// in the front view it tilts with the accelerometer and with finger drags. Camera components of 3D scenes steer it
// through targetPosition and targetRotation while cameraMoving is raised.
//
// The rig: cameraWrapper moves on the arc and looks at lookAt; rotator, placed at the point looked at, takes the
// tilt, so that the camera swings round that point; cameraTransform sits back on the rotator's axis and carries
// rayCamera. World units; the book lies at the origin with its spine along z.
class CameraControl : public Engine::Behaviour {
public:
    // The centre of the arc between the views.
    static constexpr glm::vec3 BOOK_CENTER{0.0f, 3.75f, -1.7f};
    static constexpr glm::vec3 FRONT_POSITION{0.0f, 35.4f, -69.2f};
    static constexpr glm::vec3 FRONT_LOOK_AT{0.0f, 11.2f, -2.4f};
    static constexpr glm::vec3 TOP_POSITION{0.0f, 71.7f, -2.9f};
    static constexpr glm::vec3 TOP_LOOK_AT{0.0f, 1.7f, -2.9f};
    // Degrees of tilt the accelerometer may give, and how much of it applies, in each view.
    static constexpr float FRONT_TILT_ANGLE = 20.0f;
    static constexpr float TOP_TILT_ANGLE = 0.0f;
    static constexpr float MOVE_SECONDS = 1.0f;
    // The share of the way toward a new accelerometer reading that each reading moves the filtered value.
    static constexpr float ACCELERATION_FILTER = 0.076730795f;
    // A drag tilts once it has moved this far, in hundredths of the screen width squared.
    static constexpr float DRAG_START = 10.0f;

    // Set up with the template.
    Engine::Handle<Cover> cover;
    Engine::Handle<Engine::Object> cameraWrapper;
    Engine::Handle<Engine::Object> cameraTransform;
    Engine::Handle<Engine::Object> rotator;
    Engine::Handle<Engine::Camera> rayCamera;

    // Off while a popup is open.
    bool accelerometerEnabled = true;
    bool moveByHandEnabled = true;
    // Finger drags tilt nothing while above 0: actions that drag objects raise it while they hold one.
    int freezeMoveByHand = 0;
    // Where cameraTransform goes while cameraMoving is above 0, in world space.
    glm::vec3 targetPosition{0.0f};
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 internalPosition{0.0f};
    glm::quat internalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Above 0 while a view change or a camera action runs; never below 0.
    int cameraMoving = 0;
    std::vector<Engine::RaycastResult> raycastResult;
    glm::vec3 lookAt{0.0f, 2.0f, -3.31f};
    // The rotator's Euler angles, in degrees.
    glm::vec3 cameraRotaion{0.0f};
    // The tilt a finger gave, decaying back to none.
    glm::vec3 cameraTargetRotation{0.0f};
    glm::vec3 targetAcc{0.0f};
    glm::vec3 currentAcc{0.0f};
    // Degrees: the tilt's current and wanted reach; and its weight, 0..1.
    float accCurAngle = 0.0f;
    float accTargetAngle = 0.0f;
    float accelerationValue = 0.0f;
    glm::vec3 rotDragPosition{0.0f};
    glm::vec3 pressCameraTargetRotation{0.0f};
    bool isRotDrag = false;
    bool isRotDraging = false;

    [[nodiscard]] CameraView GetCameraView() const { return cameraView_; }
    // Starts the move to another view; Initial and None are only stored.
    void SetCameraView(CameraView view);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void MoveCamera(glm::vec3 position, glm::vec3 targetLookAt, float targetAccAngle, float targetAccelerationValue);
    void FollowTarget(float dt);
    void ReadAccelerometer(float dt);
    void Tilt(float dt);
    void TiltByFinger();
    [[nodiscard]] bool StartsOnHud(glm::vec2 pointer);
    // Puts the rotator at the point looked at and the camera back on its axis.
    void PlaceOnAxis();

    CameraView cameraView_ = CameraView::None;
};

} // namespace FlipBook
