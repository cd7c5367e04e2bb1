/*
 * Slides a panel along the straight track between closedPosition and openPosition. A press stores
 * where the panel was grabbed, each drag event projects the pointer onto the track, and the end of
 * the drag opens or closes the panel by the nearer end; a click without a drag toggles it. Opening
 * and closing both run through Relay, which records the new state, starts the tween and tells the
 * linked panels. UpdateLinkedPanels looks those panels up on first need and hands them the share
 * of the track travelled.
 */
#include "player/hud/PanelMovement.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/Camera.h"
#include "foundation/tween/Tweens.h"
#include "player/model/Node.h"
#include "player/model/Project.h"

#include <cmath>

namespace BookPlayer::Misc {
namespace {

// Along a ray, the distance to the plane; none when the ray runs parallel to it or points away.
std::optional<float> PlaneDistance(const Engine::Ray& ray, glm::vec3 point, glm::vec3 normal) {
    // Solves for the t at which origin + t * direction lies in the plane. From z = 0 looking along
    // +z, a plane at z = 5 gives 5 / 1 = 5; one at z = -5 gives -5 and so no hit. The test on
    // facing keeps the division away from zero.
    const float facing = glm::dot(ray.direction, normal);
    if (std::abs(facing) < 1e-6f) return std::nullopt;
    const float distance = glm::dot(point - ray.origin, normal) / facing;
    if (distance < 0.0f) return std::nullopt;
    return distance;
}

} // namespace

void PanelMovement::OnEnable() {
    HUDPanel::OnEnable();
    // The flags and the position are set before the linked panels are told: they then receive
    // progress 0, also when there is no track and visible_ decides it.
    dragging_ = dragged_ = visible_ = false;
    GetTransform().SetLocalPosition(closedPosition);
    UpdateLinkedPanels();
}

glm::vec3 PanelMovement::ToParentSpace(glm::vec3 world) const {
    const Engine::Transform* parent = GetTransform().Parent();
    return parent ? parent->InverseTransformPoint(world) : world;
}

void PanelMovement::OnPointerDown(Engine::PointerEventData& data) {
    // Cleared even for a panel that cannot move, so that a drag from an earlier press does not
    // swallow this press's click.
    dragged_ = false;
    if (!CanMove()) return;
    // The grab offset, in the parent's space like the local position. OnDrag subtracts it again,
    // so the panel keeps its place under the pointer instead of jumping to it.
    deltaPosition_ = ToParentSpace(data.pressRaycast.worldPosition) - GetTransform().LocalPosition();
    dragging_ = true;
}

void PanelMovement::OnPointerUp(Engine::PointerEventData& /*data*/) {
    dragging_ = false;
}

void PanelMovement::OnPointerClick(Engine::PointerEventData& /*data*/) {
    // After a drag OnEndDrag chooses the end, and a toggle on top of that would reverse its
    // choice.
    if (!dragged_) Toggle();
}

void PanelMovement::OnDrag(Engine::PointerEventData& data) {
    if (!dragging_) return;
    // Set before the camera and plane tests, so a drag that cannot be projected still does not
    // count as a tap.
    dragged_ = true;
    const Engine::Camera* camera = data.PressCamera();
    if (!camera) return;
    Engine::Transform& transform = GetTransform();
    const Engine::Ray ray = camera->ScreenPointToRay(data.position);
    const auto distance = PlaneDistance(ray, transform.Position(), transform.Forward());
    if (!distance) return;
    const glm::vec3 point = ToParentSpace(ray.origin + ray.direction * *distance);
    const float length = glm::distance(openPosition, closedPosition);
    const glm::vec3 direction = (openPosition - closedPosition) / length;
    // Only the part along the track counts. With closed at (0,0,0) and open at (100,0,0), a target
    // of (30,40,0) gives 30, and (130,40,0) gives 130, clamped to 100.
    const float along = Engine::Math::Clamp(glm::dot(direction, point - deltaPosition_ - closedPosition), 0.0f, length);
    transform.SetLocalPosition(closedPosition + along * direction);
    UpdateLinkedPanels();
}

void PanelMovement::OnEndDrag(Engine::PointerEventData& /*data*/) {
    if (CanMove()) {
        const glm::vec3 at = GetTransform().LocalPosition();
        const glm::vec3 toOpen = at - openPosition;
        const glm::vec3 toClosed = at - closedPosition;
        // Squared distances are enough to compare. On a track of 100, stopping at 60 gives 1600 to
        // open against 3600 to closed, so it opens; the exact middle opens too.
        if (glm::dot(toOpen, toOpen) > glm::dot(toClosed, toClosed)) {
            HidePanel();
        } else {
            ShowPanel();
        }
    }
    dragging_ = false;
}

void PanelMovement::Toggle() {
    if (visible_) {
        HidePanel();
    } else {
        ShowPanel();
    }
}

void PanelMovement::ShowPanel() {
    Relay(true);
}

void PanelMovement::HidePanel() {
    Relay(false);
}

void PanelMovement::Relay(bool show) {
    if (relaying_) return;
    // Comes first because it fills linkedPanels_, which is tested below. If the links cannot be
    // resolved yet, this panel still moves alone.
    UpdateLinkedPanels();
    visible_ = show;
    MoveTo(show ? openPosition : closedPosition);
    if (!linkedPanels_) return;
    relaying_ = true;
    // A copy: a linked panel may change what this one links to while it is told.
    const auto linked = *linkedPanels_;
    for (const auto& each : linked) {
        HUDPanel* panel = each.Get();
        if (!panel || panel == this) continue;
        if (show) {
            panel->Show();
        } else {
            panel->Hide();
        }
    }
    relaying_ = false;
}

void PanelMovement::MoveTo(glm::vec3 target) {
    // Without a track there is nothing to animate, but Relay has already set visible_ and goes on
    // to tell the linked panels.
    if (!CanMove()) return;
    Tween::Move(TweenTarget(this), MOVE_SECONDS, 0.0f)
        ->To(target)
        ->Local()
        ->Ease(Tween::EaseType::easeOutQuart)
        ->Tags({std::string(TWEEN_TAG)})
        ->Start();
}

void PanelMovement::SetProgress(float progress) {
    // Set before the test for a track, so a panel that cannot move still takes on the open or
    // closed state. The linked panels are not told from here, so progress travels one link and
    // cannot circle.
    visible_ = progress >= 0.5f;
    if (!CanMove()) return;
    GetTransform().SetLocalPosition(closedPosition + (openPosition - closedPosition) * Engine::Math::Clamp01(progress));
}

void PanelMovement::UpdateLinkedPanels() {
    // An empty list must stop here, as found.front() below needs at least one entry.
    if (!linkedPanelIds || linkedPanelIds->empty()) return;
    if (!linkedPanels_) {
        const Node* owner = node.Get();
        const Project* book = owner ? owner->project.Get() : nullptr;
        if (!book) return;
        std::vector<Engine::Handle<HUDPanel>> found;
        found.reserve(linkedPanelIds->size());
        for (const std::int32_t id : *linkedPanelIds) {
            const Node* linked = book->ReferencedNode(id);
            found.emplace_back(linked ? linked->GetObject().GetBehaviour<HUDPanel>() : nullptr);
        }
        // Resolved again next time: the first panel may not have been added yet.
        if (!found.front()) return;
        linkedPanels_ = std::move(found);
    }
    // The square of the share travelled: half way along gives a quarter. A panel that cannot move is at its end.
    const glm::vec3 track = openPosition - closedPosition;
    const glm::vec3 travelled = GetTransform().LocalPosition() - closedPosition;
    const float whole = glm::dot(track, track);
    // On a track of 100, 80 travelled gives 6400 / 10000 = 0.64. Linked panels that open at 0.5 do
    // so once about 71 is travelled.
    const float progress = whole > 0.0f ? glm::dot(travelled, travelled) / whole : (visible_ ? 1.0f : 0.0f);
    for (const auto& each : *linkedPanels_) {
        if (HUDPanel* panel = each.Get(); panel && panel != this) panel->SetProgress(progress);
    }
}

} // namespace BookPlayer::Misc
