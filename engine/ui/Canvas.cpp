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
    if (orderDirty_ || !dirtyGroups_.empty()) BuildDrawOrder();
    return drawOrder_;
}

const std::vector<Canvas*>& Canvas::NestedOwners() {
    if (orderDirty_ || !dirtyGroups_.empty()) BuildDrawOrder();
    return nestedOwners_;
}

StillGroup* Canvas::GroupOver(const Object& object) const {
    StillGroup* outermost = nullptr;
    for (const Object* at = &object; at != nullptr; at = at->Parent()) {
        for (const auto& behaviour : at->Behaviours()) {
            // The first live group on an object is the one that opens there.
            if (auto* group = BehaviourCast<StillGroup>(behaviour.get()); group && group->IsActiveAndEnabled()) {
                outermost = group;
                break;
            }
        }
        if (at == &GetObject()) return outermost;
    }
    // Not below this canvas: the order is walked whole.
    return nullptr;
}

void Canvas::MarkGroupDirty(StillGroup* group) {
    if (orderDirty_) return;
    if (group == nullptr || group->group_ != nullptr) {
        orderDirty_ = true;
        dirtyGroups_.clear();
        return;
    }
    if (std::ranges::find(dirtyGroups_, group) == dirtyGroups_.end()) dirtyGroups_.push_back(group);
}

void Canvas::MarkChildrenChanged(const Object& object) {
    MarkGroupDirty(GroupOver(object));
}

void Canvas::MarkGraphicChanged(const Graphic& graphic) {
    // A group that comes or goes changes what is grouped: the whole order is walked again.
    const Object* parent = graphic.GetObject().Parent();
    MarkGroupDirty(BehaviourCast<const StillGroup>(&graphic) == nullptr && parent != nullptr ? GroupOver(*parent)
                                                                                             : nullptr);
    // Moved out of the group it was last walked into, it leaves that one too. A group of another canvas's order is
    // that canvas's to walk: this order is walked whole instead.
    if (graphic.group_ != nullptr) MarkGroupDirty(graphic.owner_.Get() == this ? graphic.group_ : nullptr);
}

void Canvas::FindDrawnApart() {
    drawnApart_.clear();
    if (!CanvasUpdater::Exists()) return;
    for (const Handle<Canvas>& handle : CanvasUpdater::Current().Canvases()) {
        const Canvas* canvas = handle.Get();
        // The first canvas on an object is the one that counts there.
        if (canvas == nullptr || canvas == this || !canvas->OverrideSorting() || !canvas->IsActiveAndEnabled() ||
            canvas->GetObject().GetBehaviour<Canvas>() != canvas || !canvas->GetObject().IsDescendantOf(GetObject()))
            continue;
        drawnApart_.push_back(&canvas->GetObject());
    }
}

void Canvas::BuildDrawOrder() {
    FindDrawnApart();
    if (!orderDirty_ && RewalkGroups()) return;
    ++wholeWalks_;
    orderDirty_ = false;
    dirtyGroups_.clear();
    drawOrder_.clear();
    nestedOwners_.clear();
    if (IsDrawOwner()) Walk(GetObject(), nullptr, drawOrder_);
}

bool Canvas::RewalkGroups() {
    std::vector<StillGroup*>& groups = dirtyGroups_;
    for (StillGroup* group : groups) {
        // Still where the last walk put it, and holding no canvas that draws apart.
        const auto at = static_cast<std::size_t>(group->depth_);
        if (group->depth_ < 0 || at >= drawOrder_.size() || drawOrder_[at] != group || group->owner_.Get() != this)
            return false;
        if (std::ranges::any_of(nestedOwners_, [group](const Canvas* nested) {
                return nested->GetObject().IsDescendantOf(group->GetObject());
            }))
            return false;
    }
    std::ranges::sort(groups, {}, [](const StillGroup* group) { return group->depth_; });
    rebuilt_.clear();
    // Copies a stretch of the old order, moving its depths (and its groups' members) to where it lands.
    const auto copy = [this](std::size_t from, std::size_t to) {
        const auto shift = static_cast<std::ptrdiff_t>(rebuilt_.size()) - static_cast<std::ptrdiff_t>(from);
        for (std::size_t i = from; i < to; ++i) {
            Graphic* graphic = drawOrder_[i];
            if (shift != 0) {
                graphic->depth_ = static_cast<int>(rebuilt_.size());
                if (auto* still = BehaviourCast<StillGroup>(graphic))
                    still->firstMember_ =
                        static_cast<std::size_t>(static_cast<std::ptrdiff_t>(still->firstMember_) + shift);
            }
            rebuilt_.push_back(graphic);
        }
    };
    std::size_t done = 0;
    const std::size_t nested = nestedOwners_.size();
    for (StillGroup* group : groups) {
        const std::size_t oldFirst = group->firstMember_;
        const std::size_t oldEnd = oldFirst + group->memberCount_;
        // The group and the other graphics on its object, then its members walked again.
        copy(done, oldFirst);
        group->firstMember_ = rebuilt_.size();
        for (const auto& child : group->GetObject().Children())
            Walk(*child, group, rebuilt_);
        group->memberCount_ = rebuilt_.size() - group->firstMember_;
        done = oldEnd;
    }
    copy(done, drawOrder_.size());
    groups.clear();
    if (nestedOwners_.size() != nested) return false;
    std::swap(drawOrder_, rebuilt_);
    return true;
}

// The graphics below a still group follow it in the order, as its members; a group inside a group is a member.
void Canvas::Walk(Object& object, StillGroup* group, std::vector<Graphic*>& order) {
    if (!object.ActiveInHierarchy()) return;
    if (&object != &GetObject() && std::ranges::find(drawnApart_, &object) != drawnApart_.end()) {
        nestedOwners_.push_back(object.GetBehaviour<Canvas>());
        return;
    }
    StillGroup* opened = nullptr;
    for (const auto& behaviour : object.Behaviours()) {
        if (auto* graphic = BehaviourCast<Graphic>(behaviour.get()); graphic && graphic->IsActiveAndEnabled()) {
            graphic->depth_ = static_cast<int>(order.size());
            graphic->group_ = group;
            order.push_back(graphic);
            if (auto* still = BehaviourCast<StillGroup>(graphic)) {
                still->firstMember_ = order.size();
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
    if (opened) opened->firstMember_ = order.size();
    for (const auto& child : object.Children())
        Walk(*child, opened ? opened : group, order);
    if (opened) opened->memberCount_ = order.size() - opened->firstMember_;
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
    // The pictures that groups asked for are drawn before anything that shows them.
    CanvasUpdater::Current().DrawPictures();
    batcher_.Order(std::span(items).subspan(first), GetTransform().WorldToLocal());
}

} // namespace Engine::UI
