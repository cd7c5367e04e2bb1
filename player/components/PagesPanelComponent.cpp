/*
 * Builds a strip of scene thumbnails from the book's data and lets the user drag it along one
 * axis. Initialize puts the thumbnails under a child object, the scroller, while the collider that
 * takes the drags sits on the panel itself and stays put as the strip moves. The drag handlers
 * only set scrollTargetPosition_; Scroll, run from Update, moves the scroller there, glides on
 * after release and settles. Update also lays the thumbnails out again when the current scene
 * changes or updateRequired is set. Offsets in scrollArea_ are positive while the scroller's local
 * position is their negative, so signs flip wherever the two meet.
 */
#include "player/components/PagesPanelComponent.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/PointerEventData.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Player.h"
#include "player/actions/input/SwipeAction.h"
#include "player/assets/AssetsManager.h"
#include "player/components/CameraComponent.h"
#include "player/components/ColliderBox.h"
#include "player/components/PagesPanelItem.h"
#include "player/model/Constants.h"
#include "player/model/Node.h"
#include "player/model/Project.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace BookPlayer::Components {
namespace {

// Scenes of these kinds never get a thumbnail, whatever their data says.
constexpr std::string_view UNLISTED_TYPES[] = {"mainmenu", "popup", "contents", "hud"};
// The drag area is a strip at least this many thumbnails long, and at most this many units.
constexpr int MIN_AREA_ITEMS = 20;
constexpr float MAX_AREA_LENGTH = 100.0f;
// Beyond the thumbnails on every side, in units.
constexpr float AREA_MARGIN = 2.0f;

// A scene must opt in: without has_thumbnail it is left out. One that opts in but names no type is
// listed, since only the types above are refused.
bool Listed(const DataTree::Map& entry) {
    if (!HashtableExtensions::Get<bool>(entry, "has_thumbnail", false)) return false;
    const auto type = HashtableExtensions::Get<std::string>(entry, "type", std::string());
    return std::ranges::find(UNLISTED_TYPES, type) == std::end(UNLISTED_TYPES);
}

// Undoes the rubber band of a drag that began outside the range, so that the strip does not jump under the finger.
float Unband(float value, float min, float max) {
    // The inverse of the halving in OnDrag. With a range of 0 to 10, a strip resting at -2 gives
    // -4 and one at 12 gives 14, which OnDrag halves back to -2 and 12, so the first move starts
    // from where the strip is.
    if (value < min) return min - 2.0f * (min - value);
    if (value > max) return max - 2.0f * (max - value);
    return value;
}

} // namespace

// No value means that the panel's object keeps the layer it already has.
std::optional<int> PagesPanelComponent::LayerOf(const Scene& scene) {
    switch (scene.type) {
    case Scene::Type::Popup:
        return Constants::LayerIndex(Constants::Layer::Popup);
    case Scene::Type::HUD:
        return Constants::LayerIndex(Constants::Layer::HUD);
    case Scene::Type::HUDPopup:
        return Constants::LayerIndex(Constants::Layer::HUDPopup);
    default:
        return std::nullopt;
    }
}

// Building -----------------------------------------------------------------------------------------------------

void PagesPanelComponent::Initialize(const DataTree::MapPtr& data) {
    const DataTree::Map empty;
    const DataTree::Map& table = data ? *data : empty;
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    Project* book = owner ? owner->project.Get() : nullptr;
    AssetsManager* assets = host ? host->assetsManager.Get() : nullptr;
    // The texture callbacks may run after the panel is gone, so they hold a handle and look it up
    // again instead of capturing this.
    const Engine::Handle<PagesPanelComponent> self(this);

    if (assets && book) {
        const auto key = HashtableExtensions::Get<std::string>(table, "image", std::string());
        assets->Register<Engine::Texture>(*book, key, [self](const std::shared_ptr<Engine::Texture>& texture) {
            PagesPanelComponent* panel = self.Get();
            if (!panel) return;
            if (texture) texture->SetWrap(Engine::WrapMode::Clamp);
            for (const auto& item : panel->items_) {
                if (PagesPanelItem* thumbnail = item.Get()) thumbnail->SetButtonTexture(texture);
            }
        });
    }

    anchored_ = HashtableExtensions::Get<bool>(table, "anchored", false);
    size_ = HashtableExtensions::Get<glm::vec2>(table, "size", glm::vec2(0.0f));
    step_ = HashtableExtensions::Get<glm::vec2>(table, "step", glm::vec2(0.0f));
    // The strip runs along the axis with the larger step, and equal steps make it vertical. The
    // other axis is zeroed, which later code relies on to move along one axis only.
    horizontal_ = std::abs(step_.x) > std::abs(step_.y);
    (horizontal_ ? step_.y : step_.x) = 0.0f;
    // In the data the step is the gap between thumbnails; from here on it becomes the distance
    // between their centres. For a width of 2 and a gap of 0.5, start_.x is 0.5 + 1 = 1.5 and
    // step_.x becomes 2.5, so the centres lie at 1.5, 4.0 and 6.5. start_ must be computed first,
    // while step_ is still the bare gap.
    start_ = step_ + size_ / 2.0f;
    if (step_.x != 0.0f) {
        start_.y = 0.0f;
        step_.x += size_.x;
    }
    if (step_.y != 0.0f) {
        start_.x = 0.0f;
        step_.y += size_.y;
    }

    renderOrder = owner && owner->data ? HashtableExtensions::Get<std::int32_t>(*owner->data, "render_order", 0) : 0;
    panelSortingOrder_ = renderOrder;

    Engine::Object& scroller = Engine::Object::Create("scroller", &GetObject());
    scroller.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    scroller.GetTransform().SetLocalScale(glm::vec3(1.0f));
    scroller_ = &scroller;

    const auto scenes =
        book && book->data ? HashtableExtensions::Get<DataTree::ListPtr>(*book->data, "scenes", nullptr) : nullptr;
    if (scenes) {
        for (const DataTree::Value& entry : *scenes) {
            const auto* sceneData = entry.If<DataTree::MapPtr>();
            if (!sceneData || !*sceneData || !Listed(**sceneData)) continue;
            // The index is the number of thumbnails made so far, not the place in the scene list,
            // so skipped scenes leave no gap.
            MakeItem(static_cast<int>(items_.size()), HashtableExtensions::Get<std::int32_t>(**sceneData, "id", 0));
        }
    }
    if (const Scene* owning = GetScene()) {
        if (const auto layer = LayerOf(*owning)) GetObject().SetLayer(*layer);
    }
    // Comes after the loop because the length of the area depends on how many thumbnails were
    // made.
    AddDragArea();
}

// Places the thumbnail by its index for now; Refresh places it again among those that are shown.
// Without an assets manager or a project the thumbnail still exists, but no image is requested for
// it.
void PagesPanelComponent::MakeItem(int index, std::int32_t sceneId) {
    Engine::Object& object = Engine::Object::Create("Scene-" + std::to_string(sceneId), scroller_.Get());
    object.GetTransform().SetLocalScale(glm::vec3(1.0f));
    object.GetTransform().SetLocalPosition(glm::vec3(start_ + static_cast<float>(index) * step_, 0.0f));
    auto& item = object.AddBehaviour<PagesPanelItem>();
    item.node = node;
    item.panelComponent = this;
    item.sceneId = sceneId;
    item.Initialize(size_.x, size_.y);
    items_.emplace_back(&item);

    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    Project* book = owner ? owner->project.Get() : nullptr;
    AssetsManager* assets = host ? host->assetsManager.Get() : nullptr;
    if (!assets || !book) return;
    const Engine::Handle<PagesPanelItem> thumbnail(&item);
    assets->Register<Engine::Texture>(*book, "screen-" + std::to_string(sceneId),
                                      [thumbnail](const std::shared_ptr<Engine::Texture>& texture) {
                                          if (PagesPanelItem* shown = thumbnail.Get()) shown->SetImageTexture(texture);
                                      });
}

void PagesPanelComponent::AddDragArea() {
    // Fewer than 20 thumbnails count as 20. The cap applies before the thumbnail size and the
    // margin are added: with a step of 1.5 and a size of 1, the length is 1.5 * 2 * 20 + 1 + 2 =
    // 63, and a long strip of the same size ends at 100 + 1 + 2 = 103.
    const float count = static_cast<float>(std::max(MIN_AREA_ITEMS, static_cast<int>(items_.size())));
    const glm::vec3 area =
        horizontal_ ? glm::vec3(std::min(MAX_AREA_LENGTH, step_.x * 2.0f * count) + size_.x + AREA_MARGIN,
                                size_.y + AREA_MARGIN, 0.0f)
                    : glm::vec3(size_.x + AREA_MARGIN,
                                std::min(MAX_AREA_LENGTH, step_.y * 2.0f * count) + size_.y + AREA_MARGIN, 0.0f);
    auto& collider = GetObject().AddBehaviour<Engine::MeshCollider>();
    // Stays disabled until Reset asks for the collider through the reference count.
    collider.SetEnabled(false);
    ShapeAsBox(collider, glm::vec3(0.0f), area);
    meshCollider = &collider;
}

// Lifecycle ----------------------------------------------------------------------------------------------------

void PagesPanelComponent::Reset() {
    MeshComponent::Reset();
    if (anchored_) {
        const glm::vec2 screen = Engine::Runtime::Current().GetPlatform().ScreenSize();
        // A screen of no height counts as WIDE_ASPECT, which makes the shift zero and avoids the
        // division.
        const float aspect = screen.y > 0.0f ? screen.x / screen.y : WIDE_ASPECT;
        // The shift grows with the distance from WIDE_ASPECT: at half that aspect it is half of
        // ANCHOR_SHIFT. It is subtracted right of the centre and added left of it, so that panels
        // on both sides move symmetrically.
        const float shift = ANCHOR_SHIFT * (1.0f - aspect / WIDE_ASPECT);
        Engine::Transform& transform = GetTransform();
        glm::vec3 position = transform.Position();
        position.x += position.x >= 0.0f ? -shift : shift;
        transform.SetPosition(position);
    }
    // The panel takes drags by itself, so it holds one reference without waiting for a listener to
    // be added.
    SetColliderReferenceCount(1);
}

void PagesPanelComponent::OnEnable() {
    MeshComponent::OnEnable();
    // Scenes may have been enabled or disabled while no updates ran, so the next Update lays the
    // strip out afresh.
    updateRequired = true;
}

// Returns the panel's own order from the data, not the last value given to
// SetRendererSortingOrder; that one goes to the thumbnails. The inherited GetSortingOrder
// therefore reports the panel's order too.
int PagesPanelComponent::RendererSortingOrder() const {
    return panelSortingOrder_;
}

void PagesPanelComponent::SetRendererSortingOrder(int order) {
    thumbnailSortingOrder_ = order;
    // Thumbnails that are hidden at this moment are passed over; the order itself is kept in
    // thumbnailSortingOrder_.
    for (const auto& item : items_) {
        PagesPanelItem* thumbnail = item.Get();
        if (thumbnail && thumbnail->GetObject().ActiveInHierarchy()) thumbnail->SetRenderSortingOrder(order);
    }
}

// Per frame ----------------------------------------------------------------------------------------------------

void PagesPanelComponent::Update() {
    const Node* owner = node.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    Scene* current = host ? host->GetCurrentScene() : nullptr;
    // sceneSeen_ tells "never looked" from "looked and there was no scene", which are both null in
    // currentScene_. A change of a scene's isEnabled alone does not trigger a new layout;
    // updateRequired has to be set for that.
    if (updateRequired || !sceneSeen_ || currentScene_.Get() != current) Refresh();
    Scroll();
}

void PagesPanelComponent::Refresh() {
    const Node* owner = node.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    const Project* book = owner ? owner->project.Get() : nullptr;
    Scene* current = host ? host->GetCurrentScene() : nullptr;
    currentScene_ = current;
    sceneSeen_ = true;
    int shown = 0;
    for (const auto& item : items_) {
        PagesPanelItem* thumbnail = item.Get();
        if (!thumbnail) continue;
        // The empty iterator only gives the expression a value when there is no project; the next
        // line tests book first, so it is never compared.
        const auto found =
            book ? book->references.find(thumbnail->sceneId) : decltype(book->references)::const_iterator{};
        const BaseBehaviour* object = book && found != book->references.end() ? found->second.object.Get() : nullptr;
        const Scene* scene = object ? object->AsScene() : nullptr;
        const bool listed = scene && scene->isEnabled;
        thumbnail->GetObject().SetActive(listed);
        thumbnail->SetActive(current && current->id == thumbnail->sceneId);
        if (!listed) continue;
        // Counts only the shown thumbnails, so that hidden ones close up. With start 1.5 and step
        // 2.5, if the second of three is hidden, the third moves to 1.5 + 1 * 2.5 = 4.0.
        thumbnail->GetTransform().SetLocalPosition(glm::vec3(start_ + static_cast<float>(shown) * step_, 0.0f));
        ++shown;
    }
    updateRequired = false;
}

void PagesPanelComponent::Scroll() {
    Engine::Object* scroller = scroller_.Get();
    if (!scroller) return;
    Engine::Transform& transform = scroller->GetTransform();
    const glm::vec3 position = transform.LocalPosition();
    // Both must hold: at the target with speed left, the strip still has to glide, or a held drag
    // still has to bring its speed down to zero.
    if (position == scrollTargetPosition_ && speed_ == glm::vec3(0.0f)) return;
    if (scrolling_) {
        // The speed is the distance moved in this frame, and the last one before release starts
        // the glide. If the finger rests for a frame, the difference is zero and the strip does
        // not glide on.
        speed_ = scrollTargetPosition_ - position;
        transform.SetLocalPosition(scrollTargetPosition_);
        return;
    }
    speed_ *= GLIDE_KEEP;
    // Stopped once the glide is below anything a screen shows, so that the strip settles.
    if (glm::dot(speed_, speed_) < 1e-10f) speed_ = glm::vec3(0.0f);
    // The limits are negated and swapped because the position is minus the offset: an area of 0 to
    // 9.5 allows -9.5 to 0. The glide thus stops at the ends, and the unused axis, with both
    // limits 0, stays at 0.
    scrollTargetPosition_.x = Engine::Math::Clamp(scrollTargetPosition_.x + speed_.x, -scrollArea_.z, -scrollArea_.x);
    scrollTargetPosition_.y = Engine::Math::Clamp(scrollTargetPosition_.y + speed_.y, -scrollArea_.w, -scrollArea_.y);
    const glm::vec3 left = scrollTargetPosition_ - position;
    // The share is capped at 1 so that a long frame cannot carry the strip past the target. Close
    // to it the position is set exactly, otherwise the equality test above might never hold.
    const glm::vec3 moved = position + left * std::min(1.0f, Engine::Time::DeltaTime() * FOLLOW_RATE);
    transform.SetLocalPosition(glm::dot(left, left) < 1e-10f ? scrollTargetPosition_ : moved);
}

// Dragging -----------------------------------------------------------------------------------------------------

Engine::Camera* PagesPanelComponent::SceneCamera() const {
    const Scene* owner = GetScene();
    const CameraComponent* camera = owner ? owner->sceneCamera.Get() : nullptr;
    return camera ? camera->renderCamera.Get() : nullptr;
}

// Meets the pointer's ray with the plane through the panel, facing along its forward axis, and
// returns the point in the panel's space. That space does not move with the scroller, so drag
// distances are not disturbed by the strip's own motion. No value without a camera, or when the
// ray runs almost parallel to the plane and the division would blow up.
std::optional<glm::vec3> PagesPanelComponent::LocalPoint(glm::vec2 screen) const {
    const Engine::Camera* camera = SceneCamera();
    if (!camera) return std::nullopt;
    const Engine::Transform& transform = GetTransform();
    const Engine::Ray ray = camera->ScreenPointToRay(screen);
    const glm::vec3 normal = transform.Forward();
    const float facing = glm::dot(ray.direction, normal);
    if (std::abs(facing) < 1e-6f) return std::nullopt;
    const float distance = glm::dot(transform.Position() - ray.origin, normal) / facing;
    return transform.InverseTransformPoint(ray.origin + ray.direction * distance);
}

void PagesPanelComponent::OnBeginDrag(Engine::PointerEventData& data) {
    const Engine::Object* scroller = scroller_.Get();
    if (!scroller) return;
    // Taking the present position as the target halts any easing still under way, so the strip is
    // held where it was caught.
    scrollTargetPosition_ = scroller->GetTransform().LocalPosition();
    const auto pressed = LocalPoint(data.position);
    if (!pressed) return;
    pressPosition_ = *pressed;
    scrolling_ = true;

    // Not null here: LocalPoint has just found a point, which it cannot do without this camera.
    const Engine::Camera* camera = SceneCamera();
    const glm::vec4 pixels = camera->PixelRect();
    const auto low = LocalPoint({pixels.x, pixels.y});
    const auto high = LocalPoint({pixels.x + pixels.z, pixels.y + pixels.w});
    const glm::vec3 seen = low && high ? glm::abs(*high - *low) : glm::vec3(0.0f);
    const float count = static_cast<float>(items_.size());
    // The strip's length plus one closing gap, less what the camera sees. With size 2, step 2.5,
    // 10 thumbnails and 16 units in view, it is 0.5 + 25 - 16 = 9.5. A strip that fits gives 0 and
    // cannot be scrolled, only pulled against the band.
    const float width = horizontal_ ? std::max(0.0f, (step_.x - size_.x) + (step_.x * count - seen.x)) : 0.0f;
    const float height = horizontal_ ? 0.0f : std::max(0.0f, (step_.y - size_.y) + (step_.y * count - seen.y));
    scrollArea_ = {0.0f, 0.0f, width, height};

    startPosition_ = -scrollTargetPosition_;
    // The strip can be caught outside its range while it is still easing back after an earlier
    // drag.
    if (horizontal_) {
        startPosition_.x = Unband(startPosition_.x, scrollArea_.x, scrollArea_.z);
    } else {
        startPosition_.y = Unband(startPosition_.y, scrollArea_.y, scrollArea_.w);
    }
    startPosition_ = -startPosition_;
    StopSwipes();
}

// Tells the swipe actions of the panel's own scene and of the current scene to stop, as the two
// differ when the panel lives in a scene of its own, such as a HUD. When they are the same scene,
// the second entry is null so that it is handled once.
void PagesPanelComponent::StopSwipes() const {
    const Scene* own = GetScene();
    const Node* owner = node.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    const Scene* current = host ? host->GetCurrentScene() : nullptr;
    for (const Scene* scene : {own, current == own ? nullptr : current}) {
        if (!scene) continue;
        for (const auto& action : scene->allSceneActions) {
            if (auto* swipe = dynamic_cast<Actions::SwipeAction*>(action.get())) swipe->StopSwipe();
        }
    }
}

void PagesPanelComponent::OnDrag(Engine::PointerEventData& data) {
    if (!scrolling_) return;
    const auto point = LocalPoint(data.position);
    if (!point) return;
    // Always measured from the press, not from the previous event, so errors do not add up. From
    // an offset of 3, a finger moved by -2 gives -(-2 - 3) = 5.
    glm::vec3 offset = -(*point - pressPosition_ + startPosition_);
    if (horizontal_) {
        // Past an end the strip follows at half the distance: with a range of 0 to 10, an offset
        // of -4 becomes -2 and 14 becomes 12.
        if (offset.x < scrollArea_.x) offset.x = scrollArea_.x - (scrollArea_.x - offset.x) / 2.0f;
        if (offset.x > scrollArea_.z) offset.x = scrollArea_.z + (offset.x - scrollArea_.z) / 2.0f;
    }
    scrollTargetPosition_ = -offset;
    (horizontal_ ? scrollTargetPosition_.y : scrollTargetPosition_.x) = 0.0f;
    scrollTargetPosition_.z = 0.0f;
}

void PagesPanelComponent::OnEndDrag(Engine::PointerEventData& /*data*/) {
    // Only the target is brought back into range; the strip itself may still be outside, and
    // Scroll eases it back over the next frames.
    scrollTargetPosition_.x = -Engine::Math::Clamp(-scrollTargetPosition_.x, scrollArea_.x, scrollArea_.z);
    scrollTargetPosition_.y = -Engine::Math::Clamp(-scrollTargetPosition_.y, scrollArea_.y, scrollArea_.w);
    scrolling_ = false;
}

} // namespace BookPlayer::Components
