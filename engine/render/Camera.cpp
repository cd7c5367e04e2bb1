/*
 * Keeps the list of live cameras and turns one camera's settings into the pixel rectangle,
 * matrices and view that drawing and picking use. Enabling adds a camera to a shared list with a
 * rising number, and AllByDepth hands out a sorted copy of it. TargetSize feeds PixelRect, which
 * feeds Aspect, and the projection and the point conversions rest on these. The list and the
 * counter take no lock, so calls from several threads need one outside.
 */
#include "engine/render/Camera.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/render/DepthTexture.h"
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine {
namespace {

// Cameras that are live, in the order they went live. Held by the runtime's lifetime: cameras leave it when they
// are disabled, which every camera is before the runtime goes.
std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

std::uint64_t nextOrder = 0;

} // namespace

void Camera::OnEnable() {
    // A camera that is disabled and enabled again takes a fresh number, so it moves behind the
    // others of its depth.
    order_ = nextOrder++;
    LiveCameras().push_back(this);
}

void Camera::OnDisable() {
    std::erase(LiveCameras(), this);
}

std::vector<Camera*> Camera::AllByDepth() {
    std::vector<Camera*> cameras;
    AllByDepth(cameras);
    return cameras;
}

void Camera::AllByDepth(std::vector<Camera*>& cameras) {
    cameras.assign(LiveCameras().begin(), LiveCameras().end());
    std::ranges::sort(cameras, [](const Camera* a, const Camera* b) {
        // The order numbers differ, so no two cameras tie and an unstable sort still gives one
        // result: depths 0, -1, 0 with orders 0, 1, 2 come out as orders 1, 0, 2.
        return a->depth_ != b->depth_ ? a->depth_ < b->depth_ : a->order_ < b->order_;
    });
}

glm::ivec2 Camera::TargetSize() const {
    if (target_) return {target_->Width(), target_->Height()};
    return Runtime::Current().GetPlatform().ScreenSize();
}

CameraView Camera::View() const {
    CameraView view;
    view.worldToCamera = ViewMatrix();
    view.orthographic = orthographic_;
    view.orthographicSize = orthographicSize_;
    view.fieldOfView = fieldOfView_;
    view.nearClip = nearClip_;
    view.farClip = farClip_;
    view.clearMode = clear_;
    view.background = background_;
    view.viewport = viewport_;
    // Both pointers are borrowed: the view must not outlive the camera or its hold on the target.
    view.target = target_.get();
    view.camera = this;
    return view;
}

void Camera::SetDepthTexture(bool enabled) {
    depthTextureEnabled_ = enabled;
    if (!enabled) depthTexture_.reset();
}

DepthTexture* Camera::DepthTarget() {
    const glm::vec4 rect = PixelRect();
    // Rounded to whole pixels, at least one: half of a target 801 wide is 400.5 and gives 401, and
    // an empty viewport still gives 1.
    const int width = std::max(1, static_cast<int>(std::lround(rect.z)));
    const int height = std::max(1, static_cast<int>(std::lround(rect.w)));
    if (!depthTexture_ || depthTexture_->Width() != width || depthTexture_->Height() != height)
        depthTexture_ = DepthTexture::Create(width, height);
    return depthTexture_.get();
}

glm::vec4 Camera::PixelRect() const {
    const glm::vec2 size = TargetSize();
    return {viewport_.x * size.x, viewport_.y * size.y, viewport_.z * size.x, viewport_.w * size.y};
}

float Camera::Aspect() const {
    const glm::vec4 rect = PixelRect();
    return rect.w > 0.0f ? rect.z / rect.w : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& transform = GetTransform();
    // The view ignores scale: a scaled camera object still sees the world at its size.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), transform.Position()) * glm::mat4_cast(transform.Rotation());
    // The inverse takes world to camera: with an unrotated camera at z = -10, the world origin
    // lands at z = 10, in front.
    return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return CameraRenderer::Projection(View(), Aspect());
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel) const {
    const glm::vec3 nearPoint = ScreenToWorldPoint({pixel, nearClip_});
    const glm::vec3 farPoint = ScreenToWorldPoint({pixel, farClip_});
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec4 rect = PixelRect();
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    const glm::vec3 ndc = glm::vec3(clip) / (clip.w != 0.0f ? clip.w : 1.0f);
    // With a full viewport 800 wide, ndc x of 0.5 gives (0.25 + 0.5) * 800 = 600.
    return {rect.x + (ndc.x * 0.5f + 0.5f) * rect.z, rect.y + (ndc.y * 0.5f + 0.5f) * rect.w, view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const glm::vec4 rect = PixelRect();
    const float ndcX = rect.z > 0.0f ? (screen.x - rect.x) / rect.z * 2.0f - 1.0f : 0.0f;
    const float ndcY = rect.w > 0.0f ? (screen.y - rect.y) / rect.w * 2.0f - 1.0f : 0.0f;
    // Find the clip-space depth of a point `screen.z` in front of the camera.
    const glm::mat4 projection = ProjectionMatrix();
    // A point on the view axis is enough, since x and y do not affect depth in either projection.
    const glm::vec4 clipOfDepth = projection * glm::vec4(0, 0, screen.z, 1);
    const float ndcZ = clipOfDepth.w != 0.0f ? clipOfDepth.z / clipOfDepth.w : 0.0f;
    const glm::vec4 world = glm::inverse(projection * ViewMatrix()) * glm::vec4(ndcX, ndcY, ndcZ, 1.0f);
    return glm::vec3(world) / world.w;
}

} // namespace Engine
