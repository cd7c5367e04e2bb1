/*
 * Gives a scene its camera and drives zoom, screen orientation and the sliding of popups.
 * Initialize reads the scene data and decides whether a camera is made at all; code that needs one
 * checks renderCamera first, because some 3D and augmented-reality scenes are drawn by another
 * camera. Zoom changes meet in UpdateZoom, which turns the zoom factor, scene type and orientation
 * into an orthographic size. Opening or hiding a popup moves the camera, not the content, and
 * raises positionUpdateRequired; LateUpdate then recomputes the clip rectangle shared by the
 * materials. Initialize must come before Reset, which copies the values it stored into the live
 * zoom and orientation.
 */
#include "player/components/CameraComponent.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/PopupCanvas.h"
#include "player/book3d/Book.h"
#include "player/book3d/CameraControl.h"
#include "player/input/PhysicsRaycaster2D.h"
#include "player/model/Constants.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <functional>

namespace BookPlayer::Components {
namespace {

constexpr float FIELD_OF_VIEW = 45.0f;
// The depths set the drawing order: page, HUD, popup, then HUD popup on top. A new layer needs a
// depth that keeps this order, since the three upper cameras clear depth but not colour.
constexpr float PAGE_CAMERA_DEPTH = 1.0f;
constexpr float HUD_CAMERA_DEPTH = 5.0f;
constexpr float POPUP_CAMERA_DEPTH = 7.0f;
constexpr float HUD_POPUP_CAMERA_DEPTH = 8.0f;
// The clip rectangle's sides, as a fraction of the screen's shape: 4:3 windows, or 16:3 of unclipped width.
constexpr float WINDOW_ASPECT = 1.3333334f;
constexpr float FULLSCREEN_ASPECT = 5.3333335f;

Player* PlayerOf(const Node* node) {
    return node ? node->player.Get() : nullptr;
}

PopupCanvas* PopupCanvasOf(const Node* node) {
    const Player* host = PlayerOf(node);
    return host ? host->popupCanvas.Get() : nullptr;
}

// The dimming under a popup, from where it is to the target alpha, on the popup camera's clock.
void FadePopupCanvas(PopupCanvas& canvases, Engine::Camera& camera, float target, float seconds) {
    Engine::UI::CanvasGroup* group = canvases.fade.Get();
    if (!group) return;
    // Opening starts from fully transparent, whatever alpha an earlier fade left. Closing (target
    // 0) skips this and fades from the current alpha, so a half-finished opening does not jump. It
    // must come before the tween reads Alpha() as its start.
    if (target > 0.0f) group->SetAlpha(0.0f);
    const Engine::Handle<Engine::UI::CanvasGroup> held(group);
    Tween::Value(seconds, 0.0f)
        ->From(group->Alpha())
        ->To(target)
        ->OnUpdate([held](float alpha) {
            if (Engine::UI::CanvasGroup* shown = held.Get()) shown->SetAlpha(alpha);
        })
        ->Ease(Tween::EaseType::linear)
        ->Start(TweenTarget(&camera));
}

// Slides a popup's render camera to local height `y`; the popup clip rectangle follows every step, and once
// more at the end, before `then` runs.
void SlideCamera(const Engine::Handle<CameraComponent>& component, Engine::Transform& camera, float y,
                 Tween::EaseType ease, float seconds, std::function<void()> then) {
    // The goal is (0, y, 0) in local space, so any sideways or depth offset of the camera is also
    // brought back to 0.
    Tween::Move(&camera, seconds, 0.0f)
        ->To(0.0f, y, 0.0f)
        ->Local()
        ->OnUpdate([component] {
            if (CameraComponent* held = component.Get()) held->positionUpdateRequired = true;
        })
        ->Ease(ease)
        ->OnComplete([component, then = std::move(then)] {
            // This only raises the flag; the rectangle itself is recomputed in the next
            // LateUpdate, once `then` has returned.
            if (CameraComponent* held = component.Get()) held->positionUpdateRequired = true;
            if (then) then();
        })
        ->Start();
}

// The result is the same in both orientations: 1920x1080 and 1080x1920 both give about 1.78. The
// short side counts as at least 1, so a screen size of zero does not divide by zero.
float LongOverShort() {
    const glm::ivec2 size = Engine::Runtime::Current().GetPlatform().ScreenSize();
    const float longSide = static_cast<float>(std::max(size.x, size.y));
    const float shortSide = static_cast<float>(std::max(1, std::min(size.x, size.y)));
    return longSide / shortSide;
}

} // namespace

const Scene* CameraComponent::OwnScene() const {
    const Node* owner = node.Get();
    return owner ? owner->scene.Get() : nullptr;
}

bool CameraComponent::Fullscreen() const {
    const Scene* owner = OwnScene();
    return owner && owner->fullscreen;
}

void CameraComponent::Initialize(const DataTree::MapPtr& data) {
    const DataTree::Map empty;
    const DataTree::Map& table = data ? *data : empty;
    // Any value other than "orthographic" makes the scene perspective; a missing key counts as
    // orthographic.
    isOrthographic =
        HashtableExtensions::Get<std::string>(table, "projection", std::string("orthographic")) == "orthographic";
    // Only stored here. It reaches zoom_ and the camera's size when Reset runs.
    initialZoom = HashtableExtensions::GetFloat(table, "zoom", 1.0f);
    const DataTree::Color32 background =
        HashtableExtensions::Get<DataTree::Color32>(table, "background", DataTree::Color32{0, 0, 0, 255});
    // The alpha from the data is ignored; the background is always opaque.
    backgroundColor = Engine::Color32{background.r, background.g, background.b, 255}.ToColor();
    const std::string orientation = HashtableExtensions::Get<std::string>(table, "orientation", "landscape");
    defaultScreenOrientation = orientation == "landscape"  ? ScreenOrientation::Landscape
                               : orientation == "portrait" ? ScreenOrientation::Portrait
                                                           : ScreenOrientation::Unknown;
    screenOrientation = defaultScreenOrientation;
    // A repeated Initialize refreshes the fields above but keeps the existing camera, whose
    // projection and background stay as MakeCamera set them.
    if (renderCamera) return;
    const Player* host = PlayerOf(node.Get());
    const Scene* owner = OwnScene();
    // The project is still being built, so its player has no project yet: the node knows it.
    const Project* book = node ? node->project.Get() : nullptr;
    // A 3D book's own camera draws its perspective scenes; the book itself is made once the project is built.
    if (!isOrthographic && book && book->Is3D() && !book->IsAugmentedReality()) return;
    // An augmented-reality book shows pages through the device's camera, except its HUD and while painting.
    if (book && book->IsAugmentedReality() && host && !host->arDefaultPainting &&
        (!owner || owner->type != Scene::Type::HUD))
        return;
    MakeCamera();
}

// Starts with the settings of a page camera, then overrides layer, depth, culling and clearing for
// HUD, HUD popup and popup scenes. A scene has one type, so at most one override applies. The
// orthographic size is not set here; UpdateZoom does that.
void CameraComponent::MakeCamera() {
    Engine::Object& holder = Engine::Object::Create("_Camera", &GetObject());
    auto& camera = holder.AddBehaviour<Engine::Camera>();
    camera.SetClear(Engine::ClearMode::Color);
    camera.SetOrthographic(isOrthographic);
    camera.SetFieldOfView(FIELD_OF_VIEW);
    camera.SetBackground(backgroundColor);
    camera.SetDepth(PAGE_CAMERA_DEPTH);
    camera.SetCullingMask(Constants::LayerMask(Constants::Layer::Default));
    const auto own = [&](Constants::Layer layer, float depth) {
        holder.SetLayer(Constants::LayerIndex(layer));
        camera.SetDepth(depth);
        camera.SetCullingMask(Constants::LayerMask(layer));
        // Drawn over whatever the cameras of lower depth drew.
        camera.SetClear(Engine::ClearMode::Depth);
    };
    Scene* owner = node ? node->scene.Get() : nullptr;
    if (owner && owner->type == Scene::Type::HUD) own(Constants::Layer::HUD, HUD_CAMERA_DEPTH);
    if (owner && owner->type == Scene::Type::HUDPopup) own(Constants::Layer::HUDPopup, HUD_POPUP_CAMERA_DEPTH);
    if (owner && owner->type == Scene::Type::Popup) own(Constants::Layer::Popup, POPUP_CAMERA_DEPTH);
    renderCamera = &camera;
    // The raycaster sits on the same object as the camera and is given the scene it serves, which
    // is null when the node has none.
    auto& pointer = holder.AddBehaviour<Misc::PhysicsRaycaster2D>();
    pointer.scene = owner;
    raycaster = &pointer;
}

// An unchanged value returns early, so this cannot be used to refresh the size after an
// orientation change; call UpdateZoom for that.
void CameraComponent::SetZoom(float value) {
    if (value == zoom_) return;
    zoom_ = value;
    UpdateZoom(false);
}

// Size = zoom factor x base for the scene type, times the screen's long-over-short ratio in
// portrait. With zoom 1 on a 1080x1920 screen, the size is the base times about 1.78. Does nothing
// without a camera.
void CameraComponent::UpdateZoom(bool animated) {
    Engine::Camera* camera = renderCamera.Get();
    if (!camera) return;
    const Scene* owner = OwnScene();
    float base = DEFAULT_ZOOM;
    if (owner && owner->type == Scene::Type::Popup) base = owner->fullscreen ? DEFAULT_ZOOM : POPUP_ZOOM;
    if (owner && owner->type == Scene::Type::HUDPopup) base = HUD_POPUP_ZOOM;
    float target = zoom_ * base;
    // A zoom of zero or less leaves the camera's present size, and any running glide, untouched.
    if (target <= 0.0f) return;
    const Player* host = PlayerOf(node.Get());
    if (host && host->screenOrientationManager &&
        host->screenOrientationManager->Orientation() == ScreenOrientation::Portrait)
        target *= LongOverShort();
    // A glide still running would overwrite the new size on its next step, so it is stopped on
    // both paths. The tag limits this to zoom tweens: the popup fade runs on the same camera
    // target and must go on.
    Tween::Stop(TweenTarget(camera), ZOOM_TAG);
    if (!animated) {
        camera->SetOrthographicSize(target);
        return;
    }
    const Engine::Handle<Engine::Camera> held(camera);
    Tween::Value(ZOOM_SECONDS, 0.0f)
        ->From(camera->OrthographicSize())
        ->To(target)
        ->OnUpdate([held](float size) {
            if (Engine::Camera* shown = held.Get()) shown->SetOrthographicSize(size);
        })
        ->Ease(Tween::EaseType::easeInOutQuad)
        ->Tags({std::string(ZOOM_TAG)})
        ->Start(TweenTarget(camera));
}

// Without a camera there is nothing to slide, so the callback runs at once. Otherwise it runs when
// the slide ends.
void CameraComponent::OpenPopup(std::function<void()> onComplete) {
    Engine::Camera* camera = renderCamera.Get();
    if (!camera) {
        if (onComplete) onComplete();
        return;
    }
    const Scene* owner = OwnScene();
    const bool hudPopup = owner && owner->type == Scene::Type::HUDPopup;
    // Fullscreen popups take the same path with a duration of zero, so the callback and the flag
    // are still handled by the tween's completion.
    const float seconds = Fullscreen() ? 0.0f : POPUP_SLIDE_SECONDS;
    PopupCanvas* canvases = PopupCanvasOf(node.Get());
    if (canvases) canvases->Bind(*camera);
    Engine::Transform& transform = camera->GetTransform();
    // The camera is put at its resting place first so that its world position there can be
    // recorded, and only then moved to the starting height. UpdatePopupClipRect measures the slide
    // against that recorded point, so swapping these steps would misplace the window.
    transform.SetLocalPosition(glm::vec3(0.0f));
    initialCameraPosition = transform.Position();
    transform.SetLocalPosition({0.0f, hudPopup ? HUD_POPUP_START_Y : POPUP_START_Y, 0.0f});
    positionUpdateRequired = true;
    if (canvases) FadePopupCanvas(*canvases, *camera, 1.0f, seconds);
    // A HUD popup's camera starts no slide of its own and the callback is not run here; the
    // popup's UpdatePopupClipRect moves that camera along with its own.
    if (hudPopup) return;
    SlideCamera(this, transform, 0.0f, Tween::EaseType::easeOutCirc, seconds, std::move(onComplete));
}

void CameraComponent::HidePopup(std::function<void()> onComplete) {
    Engine::Camera* camera = renderCamera.Get();
    if (!camera) {
        if (onComplete) onComplete();
        return;
    }
    const Scene* owner = OwnScene();
    const float seconds = Fullscreen() ? 0.0f : POPUP_SLIDE_SECONDS;
    Engine::Transform& transform = camera->GetTransform();
    // Taken before the slide begins, so the clip rectangle is measured from where the popup stood
    // when hiding started.
    initialCameraPosition = transform.Position();
    positionUpdateRequired = true;
    PopupCanvas* canvases = PopupCanvasOf(node.Get());
    if (canvases) FadePopupCanvas(*canvases, *camera, 0.0f, seconds);
    if (owner && owner->type == Scene::Type::HUDPopup) return;
    const Engine::Handle<PopupCanvas> heldCanvases(canvases);
    SlideCamera(this, transform, POPUP_START_Y, Tween::EaseType::easeInCirc, seconds,
                [heldCanvases, onComplete = std::move(onComplete)] {
                    // The canvases are unloaded only after the slide has ended, and before the
                    // caller's callback. The handle covers canvases that are absent or have gone
                    // in the meantime.
                    if (PopupCanvas* shown = heldCanvases.Get()) shown->Unload();
                    if (onComplete) onComplete();
                });
}

void CameraComponent::LateUpdate() {
    if (!positionUpdateRequired) return;
    // However often the flag was raised since the last call, the rectangle is computed once.
    positionUpdateRequired = false;
    UpdatePopupClipRect();
}

// Finds where the popup's resting point now appears on the screen and builds the clip rectangle
// around it, in coordinates from -1 to 1 across the viewport. While the camera is off its resting
// place that point is off centre, so the window slides with the content. HUD popups are skipped:
// the rectangle is one global value, written by the popup's own camera.
void CameraComponent::UpdatePopupClipRect() {
    const Scene* owner = OwnScene();
    Engine::Camera* camera = renderCamera.Get();
    if (!camera || (owner && owner->type == Scene::Type::HUDPopup)) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(initialCameraPosition);
    const glm::vec4 pixels = camera->PixelRect();
    // A viewport without width or height counts as centred, which avoids dividing by zero.
    const float vx = pixels.z > 0 ? (screen.x - pixels.x) / pixels.z : 0.5f;
    const float vy = pixels.w > 0 ? (screen.y - pixels.y) / pixels.w : 0.5f;
    const float nx = (vx - 0.5f) * 2.0f;
    const float ny = (vy - 0.5f) * 2.0f;
    const float shape = LongOverShort();
    const bool fullscreen = Fullscreen();
    const float d = fullscreen ? 1.0f : POPUP_WINDOW_HEIGHT;
    // e is taken off each side, leaving a half-width of d - e. On a 16:9 screen (shape 1.78) a
    // window gets e = 0.25 x its height and a half-width of 0.75 x its height, which is 4:3 in
    // pixels. Fullscreen gets e = -2 and a half-width of 3, well past the screen's edges.
    const float e =
        fullscreen ? 1.0f - FULLSCREEN_ASPECT / shape : (1.0f - WINDOW_ASPECT / shape) * POPUP_WINDOW_HEIGHT;
    Engine::Material::SetGlobalVector(POPUP_CLIP_RECT, {nx - d + e, ny - d, nx + d - e, ny + d});
    const Player* host = PlayerOf(node.Get());
    const Project* book = host ? host->project.Get() : nullptr;
    const Scene* hudPopup = book ? book->hudPopupScene.Get() : nullptr;
    if (fullscreen || !hudPopup || !hudPopup->sceneCamera) return;
    if (Engine::Camera* follower = hudPopup->sceneCamera->renderCamera.Get())
        follower->GetTransform().SetLocalPosition(camera->GetTransform().LocalPosition() / HUD_POPUP_FOLLOW);
}

// Acts only for a perspective scene without its own camera: the node's world position and rotation
// become the targets of the 3D book's camera control.
void CameraComponent::UpdatePosition() {
    const Player* host = PlayerOf(node.Get());
    FlipBook::CameraControl* control = host && host->flipBook ? host->flipBook->cameraControl.Get() : nullptr;
    if (isOrthographic || renderCamera || !control || !node) return;
    const Engine::Transform& transform = node->GetTransform();
    control->targetPosition = transform.Position();
    control->targetRotation = transform.Rotation();
}

void CameraComponent::Reset() {
    Player* host = PlayerOf(node.Get());
    const FlipBook::CameraControl* control = host && host->flipBook ? host->flipBook->cameraControl.Get() : nullptr;
    if (!renderCamera && !isOrthographic && control && control->rayCamera)
        control->rayCamera->SetBackground(backgroundColor);
    // Set directly, not through SetZoom, because the size must be recomputed below even when the
    // zoom factor is unchanged.
    zoom_ = initialZoom;
    screenOrientation = defaultScreenOrientation;
    const Scene* owner = OwnScene();
    const bool hud = owner && (owner->type == Scene::Type::HUD || owner->type == Scene::Type::HUDPopup);
    // HUD and HUD popup scenes do not impose their orientation on the player. The request comes
    // before UpdateZoom, which reads the manager's orientation and also stops any zoom glide
    // already started.
    if (!hud && host && host->screenOrientationManager)
        host->screenOrientationManager->SetOrientation(defaultScreenOrientation);
    UpdateZoom(false);
    isTouchDown = false;
}

// The argument is unused because UpdateZoom asks the manager itself. An inactive object gets its
// new size at once instead of a glide.
void CameraComponent::OnOrientationChange(ScreenOrientation /*orientation*/) {
    UpdateZoom(GetObject().ActiveInHierarchy());
}

void CameraComponent::OnEnable() {
    Player* host = PlayerOf(node.Get());
    ScreenOrientationManager* manager = host ? host->screenOrientationManager.Get() : nullptr;
    if (!manager) return;
    orientationChanges_ =
        Engine::Connection(manager->onOrientationChange, Engine::Bind(this, &CameraComponent::OnOrientationChange));
    // The size is corrected at once, without a glide, when the screen's orientation is not the one
    // this scene asks for.
    if (screenOrientation != manager->Orientation()) UpdateZoom(false);
}

void CameraComponent::OnDisable() {
    orientationChanges_.Disconnect();
}

void CameraComponent::OnDestroy() {
    // No tag is given, so this covers both the zoom glide and the popup fade, which run on the
    // camera as their target.
    if (Engine::Camera* camera = renderCamera.Get()) Tween::Stop(TweenTarget(camera));
}

} // namespace BookPlayer::Components
