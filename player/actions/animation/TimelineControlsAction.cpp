/*
 * Turns a group of child nodes into playback controls for the TimelineComponent on the target
 * node. Start looks up the component, then the first scene child whose data has the controls key,
 * caches handles to its buttons and bar, and hangs pointer events on their meshes. From then on
 * control arrives in two ways: click and drag callbacks pause, resume, stop or seek the component,
 * and Update moves the marker by the component's time while isPlaying is set. StopPlaying stops
 * the component, puts the marker back at the bar's start and removes the events.
 */
#include "player/actions/animation/TimelineControlsAction.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/Camera.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/components/MeshComponent.h"
#include "player/components/TimelineComponent.h"
#include "player/misc/Math.h"
#include "player/model/BookData.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <glm/geometric.hpp>

namespace BookPlayer::Actions {
namespace {

using Kind = Engine::PointerEventKind;

// Looks at direct children only and returns the first match, so with duplicate names the earlier
// child wins. Empty entries and children that are not nodes are skipped.
Node* ChildNamed(const Node& parent, std::string_view name) {
    for (const auto& child : parent.children) {
        Node* node = child ? child->AsNode() : nullptr;
        if (node && node->GetObject().Name() == name) return node;
    }
    return nullptr;
}

Components::MeshComponent* MeshOf(const Engine::Handle<Node>& node) {
    return node ? node->meshComponent.Get() : nullptr;
}

// The pointer in the world, on the plane of the camera that saw the press; none without that camera.
bool PointerInWorld(const Engine::PointerEventData& data, glm::vec3& world) {
    const Engine::Camera* camera = data.PressCamera();
    if (!camera) return false;
    world = camera->ScreenToWorldPoint(glm::vec3(data.position, 0.0f));
    return true;
}

} // namespace

void TimelineControlsAction::Start() {
    BaseAction::Start();
    Node* node = targetNode.Get();
    auto* component = node ? node->GetObject().GetBehaviour<Components::TimelineComponent>() : nullptr;
    if (!component) return;
    timeline = component;
    const Scene* owner = scene.Get();
    if (!owner) return;
    for (BaseBehaviour* candidate : owner->ChildrenEnumerator()) {
        const Node* controls = candidate ? candidate->AsNode() : nullptr;
        // Only the key's presence marks the node. The first marked child is used and the search
        // ends there.
        if (!controls || !controls->data || !controls->data->Find(CONTROLS_KEY)) continue;
        FindControls(*controls);
        Listen();
        return;
    }
}

// Rewrites every handle, with null for a child that is not there, so a repeated Start keeps none
// from an earlier run. Old values of point0 and point1 may remain, but hasBar_ keeps them from
// being used.
void TimelineControlsAction::FindControls(const Node& controls) {
    playButton = ChildNamed(controls, "PlayButton");
    pauseButton = ChildNamed(controls, "PauseButton");
    stopButton = ChildNamed(controls, "StopButton");
    progressBar = ChildNamed(controls, "ProgressBar");
    progressHandler = nullptr;
    progressButton = nullptr;
    hasBar_ = false;
    if (const Node* bar = progressBar.Get(); bar && bar->data) {
        // A bar needs two ends; with fewer points the marker stays where it is.
        const std::vector<glm::vec3> points = BookData::Points(*bar->data, "points");
        if (points.size() >= 2) {
            point0 = points[0];
            point1 = points[1];
            hasBar_ = true;
        }
    }
    if (const Node* mask = ChildNamed(controls, "ProgressStateMask")) {
        Node* handler = ChildNamed(*mask, "ProgressHandler");
        Node* button = ChildNamed(*mask, "ProgressButton");
        // Both are kept only with a mesh, because their events are registered on it.
        if (handler && handler->meshComponent) progressHandler = handler;
        if (button && button->meshComponent) progressButton = button;
    }
}

void TimelineControlsAction::Listen() {
    // Takes off what an earlier Listen added, so starting again on the same controls does not
    // register the callbacks twice.
    Unlisten();
    listening_ = true;
    if (auto* mesh = MeshOf(playButton)) mesh->AddEvent(Kind::Click, this, Bind(&TimelineControlsAction::PlayClicked));
    if (auto* mesh = MeshOf(pauseButton)) {
        mesh->AddEvent(Kind::Click, this, Bind(&TimelineControlsAction::PauseClicked));
        SwapToPlay();
    }
    if (auto* mesh = MeshOf(progressHandler))
        mesh->AddEvent(Kind::Click, this, Bind(&TimelineControlsAction::ClickOnProgress));
    if (auto* mesh = MeshOf(stopButton)) mesh->AddEvent(Kind::Click, this, Bind(&TimelineControlsAction::StopClicked));
    if (auto* mesh = MeshOf(progressButton)) {
        mesh->AddEvent(Kind::Drag, this, Bind(&TimelineControlsAction::Drag));
        mesh->AddEvent(Kind::Down, this, Bind(&TimelineControlsAction::PointerDown));
        mesh->AddEvent(Kind::Up, this, Bind(&TimelineControlsAction::PointerUp));
    }
}

void TimelineControlsAction::Unlisten() {
    // The flag makes repeated calls harmless: without a Listen since the last call there is
    // nothing to remove. Events are removed by kind and owner, so the pairs here must match those
    // in Listen.
    if (!std::exchange(listening_, false)) return;
    if (auto* mesh = MeshOf(playButton)) mesh->RemoveEvent(Kind::Click, this);
    if (auto* mesh = MeshOf(pauseButton)) mesh->RemoveEvent(Kind::Click, this);
    if (auto* mesh = MeshOf(progressHandler)) mesh->RemoveEvent(Kind::Click, this);
    if (auto* mesh = MeshOf(stopButton)) mesh->RemoveEvent(Kind::Click, this);
    if (auto* mesh = MeshOf(progressButton)) {
        mesh->RemoveEvent(Kind::Drag, this);
        mesh->RemoveEvent(Kind::Down, this);
        mesh->RemoveEvent(Kind::Up, this);
    }
}

// Converts the ends at each call, so the result follows a bar that has moved. True also means the
// marker exists, which lets PlaceMarker and Seek use progressButton without a check of their own.
bool TimelineControlsAction::BarEnds(glm::vec3& start, glm::vec3& end) const {
    const Node* bar = progressBar.Get();
    if (!hasBar_ || !bar || !progressButton) return false;
    start = bar->GetTransform().TransformPoint(point0);
    end = bar->GetTransform().TransformPoint(point1);
    return true;
}

void TimelineControlsAction::PlaceMarker(float share) {
    glm::vec3 start;
    glm::vec3 end;
    if (!BarEnds(start, end)) return;
    // With ends at x = 0 and x = 10, a share of 0.25 puts the marker at 2.5, and a share of 1.3 is
    // clamped to put it at 10.
    progressButton->GetTransform().SetPosition(start + (end - start) * Engine::Math::Clamp01(share));
}

void TimelineControlsAction::Update() {
    const Components::TimelineComponent* component = timeline.Get();
    // The test on the total time keeps the division from a zero or NaN divisor. A drag does not
    // clear isPlaying, so the marker is still placed from the component's time while the drag has
    // it paused.
    if (!isPlaying || !component || !(component->TotalTime() > 0.0f)) return;
    PlaceMarker(component->CurrentTime() / component->TotalTime());
}

void TimelineControlsAction::SwapToPause() {
    Node* play = playButton.Get();
    Node* pause = pauseButton.Get();
    // The swap needs both buttons. With only one of them, it stays as it is rather than vanish
    // with nothing in its place.
    if (!play || !pause) return;
    play->SetVisible(false);
    pause->SetVisible(true);
    pause->SetOpacity(1.0f);
}

void TimelineControlsAction::SwapToPlay() {
    Node* play = playButton.Get();
    Node* pause = pauseButton.Get();
    if (!play || !pause) return;
    play->SetVisible(true);
    pause->SetVisible(false);
}

// Handed to Resume by PlayFromHere, so it serves playback begun by the play button and playback
// resumed after a seek.
void TimelineControlsAction::PlayEnded() {
    SwapToPlay();
}

void TimelineControlsAction::PlayFromHere() {
    if (Components::TimelineComponent* component = timeline.Get())
        component->Resume(Bind(&TimelineControlsAction::PlayEnded));
}

void TimelineControlsAction::PlayClicked(Engine::PointerEventData& /*data*/) {
    PlayFromHere();
    SwapToPause();
    isPlaying = true;
}

void TimelineControlsAction::PauseClicked(Engine::PointerEventData& /*data*/) {
    if (Components::TimelineComponent* component = timeline.Get()) {
        component->Pause();
        // Placed here because Update stops moving the marker once isPlaying is cleared below.
        if (component->TotalTime() > 0.0f) PlaceMarker(component->CurrentTime() / component->TotalTime());
    }
    SwapToPlay();
    isPlaying = false;
}

void TimelineControlsAction::Stopped() {
    if (Components::TimelineComponent* component = timeline.Get()) component->Stop();
    PlaceMarker(0.0f);
    SwapToPlay();
    isPlaying = false;
}

void TimelineControlsAction::StopClicked(Engine::PointerEventData& /*data*/) {
    Stopped();
}

void TimelineControlsAction::PointerDown(Engine::PointerEventData& data) {
    glm::vec3 pointer;
    if (progressButton && PointerInWorld(data, pointer))
        deltaPosition = progressButton->GetTransform().Position() - pointer;
    Components::TimelineComponent* component = timeline.Get();
    // Remembers whether this press interrupted playback, so that PointerUp leaves an already
    // paused timeline paused.
    resumeAfterDrag = component && component->IsPlaying();
    if (resumeAfterDrag) component->Pause();
}

void TimelineControlsAction::Seek(const Engine::PointerEventData& data) {
    glm::vec3 pointer;
    glm::vec3 start;
    glm::vec3 end;
    if (!PointerInWorld(data, pointer) || !BarEnds(start, end)) return;
    const float length = glm::distance(start, end);
    // A bar whose ends coincide has no direction, and its length is the divisor below.
    if (!(length > 0.0f)) return;
    const glm::vec3 nearest = Misc::Math::FindClosestPointToLine(start, end, pointer + deltaPosition);
    progressButton->GetTransform().SetPosition(nearest);
    // The distance along the bar becomes a share of the total time: 50 along a bar of 200 with a
    // total of 8 sets the time to 2. Without a component the marker still moves.
    if (Components::TimelineComponent* component = timeline.Get())
        component->SetTime(glm::distance(nearest, start) / length * component->TotalTime());
}

void TimelineControlsAction::Drag(Engine::PointerEventData& data) {
    Seek(data);
}

void TimelineControlsAction::PointerUp(Engine::PointerEventData& /*data*/) {
    // Reading the flag also clears it, so one pause leads to at most one resume.
    if (!std::exchange(resumeAfterDrag, false)) return;
    PlayFromHere();
}

void TimelineControlsAction::ClickOnProgress(Engine::PointerEventData& data) {
    glm::vec3 start;
    glm::vec3 end;
    // Tested before the pause, so a tap with no usable bar leaves playback running.
    if (!BarEnds(start, end) || !(glm::distance(start, end) > 0.0f)) return;
    Components::TimelineComponent* component = timeline.Get();
    resumeAfterDrag = component && component->IsPlaying();
    if (resumeAfterDrag) component->Pause();
    Seek(data);
    // A tap has no separate release to wait for, so the resume step of a drag is run directly.
    PointerUp(data);
}

void TimelineControlsAction::StopPlaying() {
    BaseAction::StopPlaying();
    // Also works when Start found no controls: each step checks its handles, and Unlisten returns
    // at its flag.
    Stopped();
    Unlisten();
}

} // namespace BookPlayer::Actions
