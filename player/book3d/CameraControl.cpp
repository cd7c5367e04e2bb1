#include "player/book3d/CameraControl.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/book3d/Cover.h"
#include "player/model/Constants.h"

#include <algorithm>
#include <cmath>

namespace FlipBook {
namespace {

using Engine::Math::Clamp;
using Engine::Math::Clamp01;

// How fast the camera follows its target, the tilt its readings and the rotator its tilt: shares per second.
constexpr float FOLLOW_RATE = 10.0f;
constexpr float ACCELERATION_RATE = 5.0f;
constexpr float ANGLE_RATE = 2.0f;
constexpr float DECAY_RATE = 3.0f;
constexpr float TILT_RATE = 25.0f;

// The rotation that looks along the direction with no roll: its up stays in the vertical plane of the direction,
// so that looking straight down keeps the far side of the table at the top of the screen.
glm::quat LookRotation(glm::vec3 direction) {
    const float length = glm::length(direction);
    if (length <= 0.0f) return {1.0f, 0.0f, 0.0f, 0.0f};
    const glm::vec3 unit = direction / length;
    const float pitch = std::asin(Clamp(-unit.y, -1.0f, 1.0f)) * Engine::Math::RAD_TO_DEG;
    const float level = std::sqrt((unit.x * unit.x) + (unit.z * unit.z));
    const float yaw = level > 1e-6f ? std::atan2(unit.x, unit.z) * Engine::Math::RAD_TO_DEG : 0.0f;
    return Engine::Math::FromEuler({pitch, yaw, 0.0f});
}

glm::vec3 MoveToward(glm::vec3 from, glm::vec3 to, float share) {
    return from + ((to - from) * Clamp01(share));
}

} // namespace

void CameraControl::Awake() {
    if (cameraView_ != CameraView::Top) {
        MoveCamera(TOP_POSITION, TOP_LOOK_AT, TOP_TILT_ANGLE, 0.0f);
        cameraView_ = CameraView::Top;
    }
    // Transparent items are sorted by their depth along the view, as an orthographic camera sorts them: the
    // engine's transparent sort already does that for every camera.
}

void CameraControl::Start() {
    const BookPlayer::Player* owner = BookPlayer::Player::instance.Get();
    Engine::Camera* camera = rayCamera.Get();
    if (owner && camera && owner->qualityManager.SoftParticlesEnabled()) camera->SetDepthTexture(true);
}

void CameraControl::OnDisable() {
    Tween::Stop(TweenTarget(this));
    cameraMoving = 0;
}

void CameraControl::SetCameraView(CameraView view) {
    if (view == cameraView_) return;
    if (view == CameraView::Front) MoveCamera(FRONT_POSITION, FRONT_LOOK_AT, FRONT_TILT_ANGLE, 1.0f);
    if (view == CameraView::Top) MoveCamera(TOP_POSITION, TOP_LOOK_AT, TOP_TILT_ANGLE, 0.0f);
    cameraView_ = view;
}

// An arc round the book's centre, from where the wrapper is to the view's place, in distance and angle at once,
// while the look-at point and the tilt's reach move to the view's. The first placement jumps.
void CameraControl::MoveCamera(glm::vec3 position, glm::vec3 targetLookAt, float targetAccAngle,
                               float targetAccelerationValue) {
    Engine::Object* wrapper = cameraWrapper.Get();
    if (!wrapper) return;
    const glm::vec3 from = wrapper->GetTransform().LocalPosition() - BOOK_CENTER;
    const glm::vec3 to = position - BOOK_CENTER;
    const float startDistance = glm::length(glm::vec2(from.y, from.z));
    const float startAngle = std::atan2(from.y, from.z);
    const float endDistance = glm::length(glm::vec2(to.y, to.z));
    const float endAngle = std::atan2(to.y, to.z);
    const float startAccAngle = accTargetAngle;
    const float startAccelerationValue = accelerationValue;
    const glm::vec3 startLookAt = lookAt;
    ++cameraMoving;
    const Engine::Handle<CameraControl> self(this);
    Tween::Value(cameraView_ == CameraView::None ? 0.0f : MOVE_SECONDS, 0.0f)
        ->From(0.0f)
        ->To(1.0f)
        ->OnUpdate([self, startDistance, startAngle, endDistance, endAngle, startAccAngle, startAccelerationValue,
                    startLookAt, targetLookAt, targetAccAngle, targetAccelerationValue](float f) {
            CameraControl* control = self.Get();
            Engine::Object* moved = control ? control->cameraWrapper.Get() : nullptr;
            if (!moved) return;
            control->accTargetAngle = Engine::Math::LerpUnclamped(startAccAngle, targetAccAngle, f);
            control->accCurAngle = Engine::Math::LerpUnclamped(control->accCurAngle, control->accTargetAngle, f);
            control->accelerationValue =
                Engine::Math::LerpUnclamped(startAccelerationValue, targetAccelerationValue, f);
            const float distance = Engine::Math::LerpUnclamped(startDistance, endDistance, f);
            const float angle = Engine::Math::LerpUnclamped(startAngle, endAngle, f);
            Engine::Transform& transform = moved->GetTransform();
            transform.SetLocalPosition({BOOK_CENTER.x, BOOK_CENTER.y + (distance * std::sin(angle)),
                                        BOOK_CENTER.z + (distance * std::cos(angle))});
            control->lookAt = startLookAt + ((targetLookAt - startLookAt) * Clamp01(f));
            transform.SetLocalRotation(LookRotation(control->lookAt - transform.LocalPosition()));
            control->PlaceOnAxis();
            if (Engine::Object* camera = control->cameraTransform.Get()) {
                control->targetPosition = control->internalPosition = camera->GetTransform().Position();
                control->targetRotation = control->internalRotation = camera->GetTransform().Rotation();
            }
        })
        ->Ease(Tween::EaseType::easeInOutQuart)
        ->OnComplete([self] {
            if (CameraControl* control = self.Get(); control && control->cameraMoving > 0) --control->cameraMoving;
        })
        ->Start(TweenTarget(this));
}

void CameraControl::PlaceOnAxis() {
    Engine::Object* wrapper = cameraWrapper.Get();
    Engine::Object* turning = rotator.Get();
    Engine::Object* camera = cameraTransform.Get();
    if (!wrapper || !turning || !camera) return;
    const float pivot = glm::length(lookAt - wrapper->GetTransform().LocalPosition());
    const glm::vec3 at = turning->GetTransform().LocalPosition();
    turning->GetTransform().SetLocalPosition({at.x, 0.0f, pivot});
    camera->GetTransform().SetLocalPosition({0.0f, 0.0f, -pivot});
    camera->GetTransform().SetLocalRotation({1.0f, 0.0f, 0.0f, 0.0f});
}

void CameraControl::Update() {
    const float dt = Engine::Time::DeltaTime();
    FollowTarget(dt);
    ReadAccelerometer(dt);
    Tilt(dt);
    TiltByFinger();
}

// Step 1: while a view change or a camera action runs, the camera eases toward its target.
void CameraControl::FollowTarget(float dt) {
    if (cameraMoving <= 0) return;
    Engine::Object* camera = cameraTransform.Get();
    if (!camera) return;
    const float share = Clamp01(dt * FOLLOW_RATE);
    if (targetPosition != internalPosition) {
        internalPosition = MoveToward(internalPosition, targetPosition, share);
        camera->GetTransform().SetPosition(internalPosition);
    }
    // q and -q are one rotation: blending toward the nearer of the two turns the short way round.
    const glm::quat toward = glm::dot(internalRotation, targetRotation) < 0.0f ? -targetRotation : targetRotation;
    internalRotation = glm::normalize(glm::lerp(internalRotation, toward, share));
    camera->GetTransform().SetRotation(internalRotation);
}

// Steps 2 to 4: the readings of this frame, filtered, and the tilt's reach.
void CameraControl::ReadAccelerometer(float dt) {
    if (!accelerometerEnabled || cameraMoving > 0) {
        targetAcc = glm::vec3(0.0f);
    } else {
        for (const glm::vec3& reading : Engine::Input::AccelerationEvents())
            targetAcc = MoveToward(targetAcc, {-reading.y, -reading.x, reading.z}, ACCELERATION_FILTER);
        if (cameraView_ == CameraView::Initial) {
            targetAcc.x = Clamp(targetAcc.x, -0.2f, 0.3f);
            targetAcc.y = Clamp(targetAcc.y, -0.4f, 0.4f);
        }
    }
    if (std::fabs(targetAcc.x - currentAcc.x) + std::fabs(targetAcc.y - currentAcc.y) >= 0.01f)
        currentAcc = MoveToward(currentAcc, targetAcc, dt * ACCELERATION_RATE);
    accCurAngle += (accTargetAngle - accCurAngle) * dt * ANGLE_RATE;
}

// Step 5: the rotator turns by the tilt of the readings and of the finger, which decays.
void CameraControl::Tilt(float dt) {
    const float a = accCurAngle;
    const float v = accelerationValue;
    const glm::vec3 t = cameraTargetRotation;
    const float rx = Clamp(Clamp((0.5f * a) - (a * currentAcc.x * v), -13.0f, 0.0f) + (v * t.x), -15.0f, 11.5f);
    const float ry = Clamp((t.y * v) + (a * currentAcc.y * v * 1.5f), -20.0f, 20.0f);
    cameraTargetRotation -= cameraTargetRotation * dt * DECAY_RATE;
    cameraRotaion = MoveToward(cameraRotaion, {rx, ry, 0.0f}, dt * TILT_RATE);
    Engine::Object* turning = rotator.Get();
    if (!turning) return;
    Engine::Transform& transform = turning->GetTransform();
    transform.SetLocalEulerAngles(cameraRotaion);
    const glm::vec3 at = transform.LocalPosition();
    const Cover* book = cover.Get();
    transform.SetLocalPosition({book ? book->bookCenter.x * 0.25f : 0.0f, at.y, at.z});
}

// Step 6: in the front view a finger drag, begun anywhere but on the HUD, tilts the camera too.
void CameraControl::TiltByFinger() {
    const bool allowed =
        moveByHandEnabled && cameraMoving <= 0 && accelerometerEnabled && cameraView_ == CameraView::Front;
    if (!allowed) {
        isRotDrag = false;
        cameraTargetRotation = glm::vec3(0.0f);
        return;
    }
    const bool held = Engine::Input::PointerHeld();
    if (isRotDrag && (Engine::Input::PointerReleased() || !held)) isRotDrag = false;
    if (freezeMoveByHand > 0) return;
    const glm::vec2 pointer = Engine::Input::PointerPosition();
    if (held && isRotDrag) {
        const glm::ivec2 screen = Engine::Runtime::Current().GetPlatform().ScreenSize();
        const glm::vec2 delta =
            (pointer - glm::vec2(rotDragPosition)) * 100.0f / static_cast<float>(std::max(screen.x, 1));
        if (!isRotDraging && glm::dot(delta, delta) > DRAG_START) isRotDraging = true;
        if (isRotDraging) {
            cameraTargetRotation = pressCameraTargetRotation +
                                   glm::vec3{Clamp(-delta.y, -20.0f, 25.0f), Clamp(delta.x, -35.0f, 35.0f), 0.0f};
        }
    }
    if (!Engine::Input::PointerPressed() || Engine::EventSystem::Current().Locked()) return;
    if (StartsOnHud(pointer)) return;
    isRotDrag = true;
    isRotDraging = false;
    rotDragPosition = glm::vec3(pointer, 0.0f);
    pressCameraTargetRotation = cameraTargetRotation;
}

bool CameraControl::StartsOnHud(glm::vec2 pointer) {
    Engine::PointerEventData data;
    data.position = pointer;
    data.pressPosition = pointer;
    raycastResult.clear();
    Engine::EventSystem::Current().RaycastAll(data, raycastResult);
    constexpr int hud = BookPlayer::Constants::LayerIndex(BookPlayer::Constants::Layer::HUD);
    return std::ranges::any_of(raycastResult, [](const Engine::RaycastResult& result) {
        const Engine::Object* hit = result.object.Get();
        return hit && hit->Layer() == hud;
    });
}

} // namespace FlipBook
