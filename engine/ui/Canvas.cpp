#include "engine/ui/Canvas.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StillGroup.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <span>

namespace Engine::UI {
namespace {

constexpr float MIN_SCALE_FACTOR = 1e-4F;

// World units per canvas unit for a canvas that fills `camera`'s view at `distance`, `pixelHeight` pixels high.
float CameraCanvasScale(const Camera& camera, float distance, float pixelHeight, float scaleFactor) {
    const float worldHeight = camera.Orthographic()
                                  ? 2.0F * camera.OrthographicSize()
                                  : 2.0F * distance * std::tan(glm::radians(camera.FieldOfView()) * 0.5F);
    return pixelHeight > 0.0F ? worldHeight * scaleFactor / pixelHeight : 1.0F;
}

void SetPoseIfChanged(Transform& transform, glm::vec3 position, glm::quat rotation, float scale) {
    if (transform.Position() != position) transform.SetPosition(position);
    if (transform.Rotation() != rotation) transform.SetRotation(rotation);
    const Transform* parent = transform.Parent();
    const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0F);
    const glm::vec3 local = glm::vec3(scale) / glm::max(glm::abs(parentScale), glm::vec3(1e-12F));
    if (transform.LocalScale() != local) transform.SetLocalScale(local);
}

} // namespace

Canvas::Canvas(const Canvas& other)
    : Renderer(other), mode_(other.mode_), camera_(other.camera_), planeDistance_(other.planeDistance_),
      overrideSorting_(other.overrideSorting_), scaleFactor_(other.scaleFactor_),
      referencePixelsPerUnit_(other.referencePixelsPerUnit_) {
    SetSortingOrder(other.SortingOrder());
}

CanvasMode Canvas::Mode() const {
    const Canvas* parent = ParentCanvas();
    return parent ? const_cast<Canvas*>(this)->RootCanvas().mode_ : mode_;
}

void Canvas::SetMode(CanvasMode mode) {
    mode_ = mode;
}

Camera* Canvas::WorldCamera() const {
    return camera_.Get();
}

void Canvas::SetWorldCamera(Camera* camera) {
    camera_ = Handle<Camera>(camera);
}

void Canvas::SetOverrideSorting(bool overrideSorting) {
    if (overrideSorting == overrideSorting_) return;
    overrideSorting_ = overrideSorting;
    if (IsActiveAndEnabled()) TellHierarchy();
}

void Canvas::SetScaleFactor(float factor) {
    factor = std::max(factor, MIN_SCALE_FACTOR);
    if (factor == scaleFactor_) return;
    scaleFactor_ = factor;
    if (!IsActiveAndEnabled() || !IsRootCanvas()) return;
    // Graphics drawn at screen resolution (text) rasterise again.
    scratch_.clear();
    GetObject().GetBehavioursInChildren(scratch_);
    for (Graphic* graphic : scratch_) {
        if (graphic->IsActiveAndEnabled()) graphic->OnCanvasScaleChanged();
    }
    scratch_.clear();
}

Canvas* Canvas::ParentCanvas() const {
    for (const Object* at = GetObject().Parent(); at != nullptr; at = at->Parent()) {
        if (auto* canvas = at->GetBehaviour<Canvas>(); canvas && canvas->IsActiveAndEnabled()) return canvas;
    }
    return nullptr;
}

Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    while (Canvas* parent = root->ParentCanvas())
        root = parent;
    return *root;
}

Canvas& Canvas::DrawOwner() {
    Canvas* owner = this;
    while (!owner->IsDrawOwner())
        owner = owner->ParentCanvas();
    return *owner;
}

CanvasMode Canvas::EffectiveMode() {
    Canvas& root = RootCanvas();
    if (root.mode_ == CanvasMode::ScreenSpaceCamera) {
        const Camera* camera = root.camera_.Get();
        if (camera == nullptr || !camera->IsActiveAndEnabled()) return CanvasMode::ScreenSpaceOverlay;
    }
    return root.mode_;
}

glm::vec4 Canvas::PixelRect() {
    Canvas& root = RootCanvas();
    if (root.EffectiveMode() == CanvasMode::ScreenSpaceCamera) return root.camera_->PixelRect();
    const glm::vec2 screen = Runtime::Current().GetPlatform().ScreenSize();
    return {0.0F, 0.0F, screen};
}

void Canvas::RendererEnabled() {
    CanvasUpdater::Current().AddCanvas(*this);
    TellHierarchy();
}

void Canvas::RendererDisabled() {
    if (CanvasUpdater::Exists()) CanvasUpdater::Current().RemoveCanvas(*this);
    TellHierarchy();
}

void Canvas::OnTransformParentChanged() {
    if (IsActiveAndEnabled()) TellHierarchy();
}

void Canvas::TellHierarchy() {
    orderDirty_ = true;
    if (Canvas* parent = ParentCanvas()) parent->DrawOwner().MarkDrawOrderDirty();
    scratch_.clear();
    GetObject().GetBehavioursInChildren(scratch_);
    for (Graphic* graphic : scratch_) {
        if (graphic->IsActiveAndEnabled()) graphic->RefreshLinks();
    }
    scratch_.clear();
}

void Canvas::Refresh() {
    const CanvasMode mode = EffectiveMode();
    SetScreenOverlay(mode == CanvasMode::ScreenSpaceOverlay);
    if (IsRootCanvas() && mode != CanvasMode::WorldSpace) DriveRoot();
}

void Canvas::DriveRoot() {
    const glm::vec4 pixels = PixelRect();
    const glm::vec2 size(pixels.z, pixels.w);
    if (const auto* scaler = GetObject().GetBehaviour<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled()) {
        SetScaleFactor(scaler->ScaleFor(size));
        referencePixelsPerUnit_ = scaler->ReferencePixelsPerUnit();
    }
    RectTransform& rect = RectTransform::Of(GetObject());
    rect.SetAnchors(glm::vec2(0.0F), glm::vec2(0.0F));
    rect.SetPivot(glm::vec2(0.5F));
    rect.SetSizeDelta(size / scaleFactor_);
    Transform& transform = GetTransform();
    if (EffectiveMode() == CanvasMode::ScreenSpaceOverlay) {
        const glm::vec2 centre = glm::vec2(pixels) + (size * 0.5F);
        SetPoseIfChanged(transform, {centre, 0.0F}, glm::quat(1.0F, 0.0F, 0.0F, 0.0F), scaleFactor_);
        return;
    }
    const Camera& camera = *camera_;
    const Transform& eye = camera.GetTransform();
    const float scale = CameraCanvasScale(camera, planeDistance_, size.y, scaleFactor_);
    SetPoseIfChanged(transform, eye.Position() + (eye.Forward() * planeDistance_), eye.Rotation(), scale);
}

const std::vector<Graphic*>& Canvas::DrawOrder() {
    if (orderDirty_) BuildDrawOrder();
    return drawOrder_;
}

const std::vector<Canvas*>& Canvas::NestedOwners() {
    if (orderDirty_) BuildDrawOrder();
    return nestedOwners_;
}

void Canvas::BuildDrawOrder() {
    orderDirty_ = false;
    drawOrder_.clear();
    nestedOwners_.clear();
    if (IsDrawOwner()) Walk(GetObject(), nullptr);
}

// The graphics below a still group follow it in the order, as its members; a group inside a group is a member.
void Canvas::Walk(Object& object, StillGroup* group) {
    if (!object.ActiveInHierarchy()) return;
    if (&object != &GetObject()) {
        if (auto* canvas = object.GetBehaviour<Canvas>();
            canvas && canvas->IsActiveAndEnabled() && canvas->OverrideSorting()) {
            nestedOwners_.push_back(canvas);
            return;
        }
    }
    StillGroup* opened = nullptr;
    for (const auto& behaviour : object.Behaviours()) {
        if (auto* graphic = BehaviourCast<Graphic>(behaviour.get()); graphic && graphic->IsActiveAndEnabled()) {
            graphic->depth_ = static_cast<int>(drawOrder_.size());
            graphic->group_ = group;
            drawOrder_.push_back(graphic);
            if (auto* still = BehaviourCast<StillGroup>(graphic)) {
                still->firstMember_ = drawOrder_.size();
                still->memberCount_ = 0;
                if (group == nullptr && opened == nullptr) {
                    opened = still;
                } else {
                    // Within another group, or a second on one object: it draws nothing of its own.
                    still->DropPicture();
                }
            }
        }
    }
    if (opened) opened->firstMember_ = drawOrder_.size();
    for (const auto& child : object.Children())
        Walk(*child, opened ? opened : group);
    if (opened) opened->memberCount_ = drawOrder_.size() - opened->firstMember_;
}

void Canvas::Collect(const CameraView& view, std::vector<DrawItem>& items) {
    if (!IsDrawOwner()) return;
    const CanvasMode mode = EffectiveMode();
    if ((mode == CanvasMode::ScreenSpaceOverlay) != (view.camera == nullptr)) return;
    if (mode == CanvasMode::ScreenSpaceCamera && view.camera != RootCanvas().camera_.Get()) return;
    // One distance for the whole canvas keeps its graphics in hierarchy order among equal sorting orders.
    const float distance = view.camera ? CameraRenderer::ViewDepth(view, GetTransform().Position()) : 0.0F;
    const std::size_t first = items.size();
    const std::vector<Graphic*>& order = DrawOrder();
    const bool pixels = mode == CanvasMode::ScreenSpaceOverlay;
    for (std::size_t i = 0; i < order.size(); ++i) {
        Graphic* graphic = order[i];
        // A group draws its members, from its picture or as they are.
        if (auto* group = BehaviourCast<StillGroup>(graphic); group && graphic->group_ == nullptr) {
            // The other graphics on its object come first (a second group among them draws nothing of its own),
            // then its members, past which the walk goes on.
            for (std::size_t j = i + 1; j < group->firstMember_; ++j)
                order[j]->AppendDrawItem(items, SortingOrder(), distance);
            group->AppendGroup(std::span(order).subspan(group->firstMember_, group->memberCount_), items,
                               SortingOrder(), distance, pixels);
            i = group->firstMember_ + group->memberCount_ - 1;
            continue;
        }
        graphic->AppendDrawItem(items, SortingOrder(), distance);
    }
    batcher_.Order(std::span(items).subspan(first), GetTransform().WorldToLocal());
}

} // namespace Engine::UI
