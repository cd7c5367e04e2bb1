/*
 * Animates nodes from one of two sources: keyframe tracks, each for one property of one referenced
 * node, or a frame table whose timelines drive the meshes below this node. Initialize reads the
 * tracks at once or requests the frame table, which OnSwfData takes in; Reset then binds targets
 * and meshes. Play runs a tween whose updates call SetTime, and SetTime evaluates the tracks and
 * picks the frame. A track also carries its keyframe cursor and the values saved by Play, which
 * Restore puts back on completion.
 */
#include "player/components/TimelineComponent.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Ease.h"
#include "foundation/tween/TweenValue.h"
#include "player/Player.h"
#include "player/assets/AssetsManager.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/SwfData.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/render/RenderOrderManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

namespace BookPlayer::Components {
namespace {

using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;
using Track = TimelineComponent::Timeline;
using Channel = TimelineComponent::Channel;

// The authoring tools write rotations in radians.
constexpr float RADIANS_TO_DEGREES = 57.29578f;

// The axis is a template argument so that all setters share one signature and fit in PROPERTIES as
// plain function pointers. This one changes only the track's copy; ApplyToTarget writes it to the
// transform.
template <int Axis>
void SetPosition(Track& track, float value) {
    track.position[Axis] = value;
}
// Converts the animated axis alone: 1.5708 in the data becomes about 90 degrees.
template <int Axis>
void SetRotation(Track& track, float value) {
    track.rotation[Axis] = value * RADIANS_TO_DEGREES;
}
template <int Axis>
void SetScale(Track& track, float value) {
    track.scale[Axis] = value;
}
// Writes to the node itself, with no copy on the track, so ApplyToTarget has nothing to load or
// write back for it.
void SetOpacity(Track& track, float value) {
    if (Node* target = track.target.Get()) {
        target->SetDefaultOpacity(1.0f);
        target->SetOpacity(value);
    }
}

// Ties a data key to its setter and to the channel that tells ApplyToTarget which vector to load
// first. The two must agree: a setter paired with another channel would change a copy that is not
// written back.
struct Property {
    std::string_view key;
    TimelineComponent::UpdateCallback setter;
    Channel channel;
};

constexpr std::array PROPERTIES{
    Property{"position.x", &SetPosition<0>, Channel::Position},
    Property{"position.y", &SetPosition<1>, Channel::Position},
    Property{"position.z", &SetPosition<2>, Channel::Position},
    Property{"rotation.x", &SetRotation<0>, Channel::Rotation},
    Property{"rotation.y", &SetRotation<1>, Channel::Rotation},
    Property{"rotation.z", &SetRotation<2>, Channel::Rotation},
    Property{"scale.x", &SetScale<0>, Channel::Scale},
    Property{"scale.y", &SetScale<1>, Channel::Scale},
    Property{"scale.z", &SetScale<2>, Channel::Scale},
    Property{"_opacity", &SetOpacity, Channel::Opacity},
};

struct EaseName {
    std::string_view name;
    TimelineComponent::EaseFunction function;
};

using E = Tween::Ease;
constexpr std::array EASES{
    EaseName{"None", &TimelineComponent::easyNone},
    EaseName{"Power0.easeNone", &E::linear},
    EaseName{"Power1.easeIn", &E::easeInQuad},
    EaseName{"Power1.easeOut", &E::easeOutQuad},
    EaseName{"Power1.easeInOut", &E::easeInOutQuad},
    EaseName{"Power2.easeIn", &E::easeInCubic},
    EaseName{"Power2.easeOut", &E::easeOutCubic},
    EaseName{"Power2.easeInOut", &E::easeInOutCubic},
    EaseName{"Power3.easeIn", &E::easeInQuart},
    EaseName{"Power3.easeOut", &E::easeOutQuart},
    EaseName{"Power3.easeInOut", &E::easeInOutQuart},
    EaseName{"Power4.easeIn", &E::easeInQuint},
    EaseName{"Power4.easeOut", &E::easeOutQuint},
    EaseName{"Power4.easeInOut", &E::easeInOutQuint},
    EaseName{"Sine.easeIn", &E::easeInSine},
    EaseName{"Sine.easeOut", &E::easeOutSine},
    EaseName{"Sine.easeInOut", &E::easeInOutSine},
    EaseName{"Expo.easeIn", &E::easeInExpo},
    EaseName{"Expo.easeOut", &E::easeOutExpo},
    EaseName{"Expo.easeInOut", &E::easeInOutExpo},
    EaseName{"Circ.easeIn", &E::easeInCirc},
    EaseName{"Circ.easeOut", &E::easeOutCirc},
    EaseName{"Circ.easeInOut", &E::easeInOutCirc},
    EaseName{"Back.easeIn", &E::easeInBack},
    EaseName{"Back.easeOut", &E::easeOutBack},
    EaseName{"Back.easeInOut", &E::easeInOutBack},
    EaseName{"Elastic.easeIn", &E::easeInElastic},
    EaseName{"Elastic.easeOut", &E::easeOutElastic},
    EaseName{"Elastic.easeInOut", &E::easeInOutElastic},
    EaseName{"Bounce.easeIn", &E::easeInBounce},
    EaseName{"Bounce.easeOut", &E::easeOutBounce},
    EaseName{"Bounce.easeInOut", &E::easeInOutBounce},
};

// A keyframe's time or value: an int or a float; any other kind (a double included) reads as 0.
float KeyNumber(const Value& value) {
    if (const auto* whole = value.If<std::int32_t>()) return static_cast<float>(*whole);
    if (const auto* single = value.If<float>()) return *single;
    return 0.0f;
}

// One keyframe of the data: a list of ease name, time and value. None for anything shorter or not a list, and for
// a time or value that is not finite, which would reach a transform.
std::optional<TimelineComponent::TimelineItem> ReadKeyframe(const Value& entry) {
    const auto* list = entry.If<DataTree::ListPtr>();
    if (!list || !*list || (*list)->size() < 3) return std::nullopt;
    const auto& fields = **list;
    // A first field that is not a string gives an empty name, which matches no ease and so becomes
    // linear.
    const auto* ease = fields[0].If<std::string>();
    TimelineComponent::TimelineItem item{TimelineComponent::GetEasyFunction(ease ? *ease : std::string_view()),
                                         KeyNumber(fields[1]), KeyNumber(fields[2])};
    if (!std::isfinite(item.time) || !std::isfinite(item.value)) return std::nullopt;
    return item;
}

// The keyframe that the time falls after, searched from the last one found, which is kept on the track; none
// before the first keyframe, where the target keeps what it has.
std::optional<std::size_t> SeekKeyframe(Track& track, float time) {
    const std::vector<TimelineComponent::TimelineItem>& items = track.timeline;
    const std::size_t count = items.size();
    // A cursor outside the list restarts at 0. The list itself must not be empty, because
    // items[cursor] is read below; ReadTracks keeps no empty track.
    if (track.currentIndex < 0 || static_cast<std::size_t>(track.currentIndex) >= count) track.currentIndex = 0;
    auto cursor = static_cast<std::size_t>(track.currentIndex);
    const auto beyondNext = [&] { return cursor + 1 < count && time >= items[cursor + 1].time; };
    // While the time stays between the same two keyframes neither test holds, and the cursor is
    // returned without a search.
    if (time < items[cursor].time || beyondNext()) {
        // Going back searches again from the start: with keyframes at 0, 1 and 2 and the cursor on
        // the last, a time of 1.5 restarts at 0 and advances to index 1.
        if (time < items[cursor].time) cursor = 0;
        track.currentIndex = static_cast<int>(cursor);
        if (!(time >= items.front().time)) return std::nullopt;
        // One step may pass several keyframes, and of neighbours with the same time the last one
        // wins.
        while (beyondNext())
            ++cursor;
        track.currentIndex = static_cast<int>(cursor);
    }
    return cursor;
}

// Between the keyframe at the cursor and the next, eased by the first; the last keyframe's value holds after it.
float ValueAt(const std::vector<TimelineComponent::TimelineItem>& items, std::size_t cursor, float time) {
    const TimelineComponent::TimelineItem& at = items[cursor];
    if (cursor + 1 >= items.size()) return at.value;
    const TimelineComponent::TimelineItem& next = items[cursor + 1];
    const float span = next.time - at.time;
    // A span of zero counts as finished, which avoids dividing by it. Keyframes at times 1 and 3
    // give 0.25 at 1.5; with values 10 and 30 and a linear ease the result is 15.
    const float fraction = span > 0.0f ? Engine::Math::Clamp01((time - at.time) / span) : 1.0f;
    // Back and elastic eases stay within the two keyframe values.
    float eased = at.easyCallback ? at.easyCallback(fraction) : fraction;
    // An ease result that is not finite counts as 0, which gives the first keyframe's value.
    eased = std::isfinite(eased) ? Engine::Math::Clamp01(eased) : 0.0f;
    return at.value + (next.value - at.value) * eased;
}

// The track's channel of the target, read, changed by the track's component of the value, and written back.
void ApplyToTarget(Track& track, Node& target, float value) {
    Engine::Transform& transform = target.GetTransform();
    switch (track.channel) {
    case Channel::Position: {
        // The whole vector is read anew each time, so that tracks for different axes of one node
        // keep what the others have just written.
        track.position = transform.LocalPosition();
        const float z = track.position.z;
        track.updateCallback(track, value);
        transform.SetLocalPosition(track.position);
        // The render order is updated only when z really changed; x and y tracks do not cause that
        // work.
        if (track.position.z != z) {
            if (Player* host = target.player.Get(); host && host->renderOrderManager)
                host->renderOrderManager->UpdateHierarchy(target);
        }
        break;
    }
    case Channel::Rotation:
        track.rotation = transform.LocalEulerAngles();
        track.updateCallback(track, value);
        transform.SetLocalEulerAngles(track.rotation);
        break;
    case Channel::Scale:
        track.scale = transform.LocalScale();
        track.updateCallback(track, value);
        transform.SetLocalScale(track.scale);
        break;
    // Opacity has no vector to load. SetTime does not let None through, because that channel comes
    // with a null setter.
    case Channel::Opacity:
    case Channel::None:
        track.updateCallback(track, value);
        break;
    }
}

} // namespace

// Constructor and destructor are defined here, where SwfData is a complete type, as deleting the
// owned object requires.
TimelineComponent::TimelineComponent() = default;
TimelineComponent::~TimelineComponent() = default;

// The constant 0 holds a keyframe's value until the next is reached: between 2 and 8 the property
// stays at 2, then jumps to 8.
float TimelineComponent::easyNone(float /*t*/) {
    return 0.0f;
}

// Keys must match exactly. An unknown one gives a null setter and, if the caller asked for it, the
// channel None.
TimelineComponent::UpdateCallback TimelineComponent::GetUpdateCallback(std::string_view key, Channel* channel) {
    const auto found = std::ranges::find(PROPERTIES, key, &Property::key);
    if (channel) *channel = found == PROPERTIES.end() ? Channel::None : found->channel;
    return found == PROPERTIES.end() ? nullptr : found->setter;
}

TimelineComponent::EaseFunction TimelineComponent::GetEasyFunction(std::string_view name) {
    const auto found = std::ranges::find(EASES, name, &EaseName::name);
    return found == EASES.end() ? &Tween::Ease::linear : found->function;
}

// Gives 0 without a frame table, but -1 when there is one whose next frame is still to be applied.
int TimelineComponent::CurrentFrame() const {
    return swfData ? swfData->currentFrame : 0;
}

// Reading -----------------------------------------------------------------------------------------------------

void TimelineComponent::Initialize(const MapPtr& data) {
    timelines.reset();
    // ReadTracks only ever raises the length, so it has to start from 0 here.
    totalTime_ = 0.0f;
    if (!data) return;
    // A "swf" string wins over "timeline": no tracks are read, and the length stays 0 until
    // OnSwfData has the table.
    if (const auto* key = data->Find("swf"); key && key->Is<std::string>()) {
        const Node* owner = node.Get();
        Player* host = owner ? owner->player.Get() : nullptr;
        if (AssetsManager* assets = host ? host->assetsManager.Get() : nullptr) {
            assets->Register<Map>(*this, *key->If<std::string>(), Engine::Bind(this, &TimelineComponent::OnSwfData));
        }
        return;
    }
    // The tracks stay in the data: a copy of the node reads them again.
    if (const auto table = HashtableExtensions::Get<MapPtr>(*data, "timeline", nullptr)) ReadTracks(*table);
}

// Goes through the same path as a loaded table, so the copy gets frame data of its own, with its
// own bound meshes and current frame. Nothing happens if the original has no table yet or this
// component already has frames.
void TimelineComponent::ShareFrames(const TimelineComponent& original) {
    if (original.swfSource_ && !swfData) OnSwfData(original.swfSource_);
}

// Expects node id, then property name, then a list of keyframes, and skips entries of any other
// shape. Each property makes its own track, so a node animated in x and y gets two.
void TimelineComponent::ReadTracks(const Map& table) {
    std::vector<Timeline> tracks;
    for (const auto& [id, properties] : table) {
        const auto* byName = properties.If<MapPtr>();
        if (!id.IsInt() || !byName || !*byName) continue;
        for (const auto& [name, keyframes] : **byName) {
            const auto* list = keyframes.If<DataTree::ListPtr>();
            if (!name.IsString() || !list || !*list) continue;
            Timeline track;
            for (const Value& entry : **list) {
                // An unreadable keyframe is dropped alone; the rest of its list still counts.
                if (const auto item = ReadKeyframe(entry)) track.timeline.push_back(*item);
            }
            if (track.timeline.empty()) continue;
            track.targetId = id.Int();
            track.key = *name.String();
            // A key without a setter still makes a track: SetTime passes over it, yet its times
            // count towards the total length.
            track.updateCallback = GetUpdateCallback(track.key, &track.channel);
            // The latest keyframe of all tracks sets the length: tracks ending at 2 and 3.5 give
            // 3.5.
            for (const TimelineItem& item : track.timeline)
                totalTime_ = std::max(totalTime_, item.time);
            tracks.push_back(std::move(track));
        }
    }
    timelines = std::move(tracks);
}

void TimelineComponent::OnSwfData(const MapPtr& table) {
    if (!table) {
        // The remembered source goes together with the frames, so the same table arriving later is
        // read afresh.
        swfData.reset();
        swfSource_ = nullptr;
        return;
    }
    // The same table again (another scene that needs it loaded it too): what is bound and shown stays.
    if (table == swfSource_ && swfData) return;
    // Kept to recognise the same table when it comes again and to hand it to copies in
    // ShareFrames.
    swfSource_ = table;
    swfData = std::make_unique<SwfData>(*table);
    // For example, 48 frames at a rate of 24 give a total time of 2.
    framesCount_ = swfData->framesCount;
    frameRate_ = swfData->frameRate;
    // Without a frame rate the animation has no length, rather than an endless one.
    totalTime_ = frameRate_ > 0.0f ? static_cast<float>(framesCount_) / frameRate_ : 0.0f;
    // The table may arrive after Reset has run, so the meshes are bound here as well.
    BindMeshes();
}

// Scene start ------------------------------------------------------------------------------------------------

void TimelineComponent::Reset() {
    BaseComponent::Reset();
    Node* owner = node.Get();
    const Project* book = owner ? owner->project.Get() : nullptr;
    const Scene* ownScene = owner ? owner->scene.Get() : nullptr;
    if (timelines) {
        // The data gives only node ids. Until they are resolved here, SetTime and Play pass over
        // the tracks.
        for (Timeline& track : *timelines) {
            track.currentIndex = 0;
            Node* target = book ? book->ReferencedNode(track.targetId) : nullptr;
            // A camera's depth is animated only in 3D scenes; elsewhere it would change what the page shows.
            if (target && target->cameraComponent && (!ownScene || ownScene->type != Scene::Type::Scene3D) &&
                track.key == "position.z")
                target = nullptr;
            track.target = target;
        }
    }
    if (swfData) {
        BindMeshes();
        // Makes the next SetFrame apply its frame even if that one was showing before the reset.
        swfData->currentFrame = -1;
    }
}

// Matches timelines to meshes by the "name" in the node's data: the timeline "12_1" drives the
// mesh of the descendant named "12_1".
void TimelineComponent::BindMeshes() {
    const Node* owner = node.Get();
    if (!swfData || !owner) return;
    std::unordered_map<std::string, Node*> byName;
    for (BaseBehaviour* descendant : owner->ChildrenEnumerator()) {
        Node* below = descendant->AsNode();
        if (!below || !below->data) continue;
        // The first node of a name keeps it.
        byName.try_emplace(HashtableExtensions::Get<std::string>(*below->data, "name", std::string()), below);
    }
    for (SwfData::Timeline& timeline : swfData->timelines) {
        const auto found = byName.find(timeline.name);
        // A timeline without a match keeps the handle it had.
        if (found == byName.end() || !found->second->meshComponent) continue;
        timeline.meshComponent = found->second->meshComponent;
    }
}

// Evaluation --------------------------------------------------------------------------------------------------

void TimelineComponent::SetTime(float time) {
    // Stored on every update, so that Resume can continue from here.
    currentTime = time;
    if (timelines) {
        for (Timeline& track : *timelines) {
            Node* target = track.target.Get();
            if (target && track.updateCallback) Evaluate(track, *target, time);
        }
    }
    // At a rate of 24, a time of 0.5 shows frame 12. The end of 48 frames, time 2, computes 48 and
    // is held at 47, the last one.
    if (swfData) SetFrame(std::clamp(Engine::Math::FloorToInt(frameRate_ * time), 0, std::max(framesCount_ - 1, 0)));
}

void TimelineComponent::Evaluate(Timeline& track, Node& target, float time) {
    if (const auto cursor = SeekKeyframe(track, time))
        ApplyToTarget(track, target, ValueAt(track.timeline, *cursor, time));
}

void TimelineComponent::SetFrame(int frame) {
    if (!swfData || framesCount_ <= 0) return;
    frame = std::clamp(frame, 0, framesCount_ - 1);
    // Several updates can fall within one frame, and the later ones end here. A caller that needs
    // the frame applied again sets currentFrame to -1 first.
    if (frame == swfData->currentFrame) return;
    swfData->currentFrame = frame;
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    RenderOrderManager* order = host ? host->renderOrderManager.Get() : nullptr;
    for (const SwfData::Timeline& timeline : swfData->timelines) {
        MeshComponent* mesh = timeline.meshComponent.Get();
        if (!mesh) continue;
        const SwfData::Frame* shown = SwfData::FrameOf(timeline, frame);
        // An empty slot hides the mesh and leaves its placement and stacking as they were.
        mesh->SetVisible(shown != nullptr);
        if (!shown) continue;
        // Taking off the lowest depth makes the offsets start at 1: with minDepth -2 and a parent
        // index of 10, depth -2 gives 11 and depth 5 gives 18.
        const int stacking = shown->depth + mesh->hieraryIndexParent - swfData->minDepth + 1;
        // The exchange returns the old index, so the render order is told only about a real
        // change.
        if (std::exchange(mesh->hierarchyIndexOverride, stacking) != stacking && order) order->UpdatePosition(*mesh);
        mesh->GetTransform().SetLocalPosition({shown->translateX, shown->translateY, 0.0f});
        const SwfData::Character& character = swfData->characters[timeline.character];
        mesh->SetSWFProperties(character.pivotX, character.pivotY, shown->rotate0, shown->rotate1, shown->scaleX,
                               shown->scaleY, shown->color);
    }
}

// Playing -----------------------------------------------------------------------------------------------------

void TimelineComponent::Play(float startTime, Tween::Callback onComplete) {
    currentTime = startTime;
    if (timelines) {
        for (Timeline& track : *timelines) {
            Node* target = track.target.Get();
            if (!target) continue;
            const Engine::Transform& transform = target->GetTransform();
            // Saved for every bound track before the tween starts, so tracks sharing a node save
            // the same untouched state for Restore.
            track.initialPosition = transform.LocalPosition();
            track.initialRotation = transform.LocalEulerAngles();
            track.initialScale = transform.LocalScale();
            track.initialOpacity = target->Opacity();
        }
    }
    // The member is emptied before Stop, so anything Stop calls back finds no current tween.
    if (const auto running = std::exchange(tween, nullptr)) running->Stop();
    // The negated test also sends a time that is not a number to 0. With a length of 2, starts of
    // -1 and 2.5 play from 0, while 2 itself is kept.
    if (!(currentTime >= 0.0f) || currentTime > totalTime_) currentTime = 0.0f;

    // The duration is what remains, so the tweened value is the time itself: from 0.5 with a
    // length of 2, it runs to 2 in 1.5.
    auto playing = Tween::Value(totalTime_ - currentTime, 0.0f)->From(currentTime)->To(totalTime_);
    // The callbacks hold a handle, not a bare pointer, so one that runs after the component is
    // gone does nothing.
    const Engine::Handle<TimelineComponent> self(this);
    playing->OnUpdate([self](float time) {
        if (TimelineComponent* timeline = self.Get()) timeline->SetTime(time);
    });
    playing->OnComplete([self, onComplete = std::move(onComplete)] {
        TimelineComponent* timeline = self.Get();
        if (!timeline) return;
        // Restored before the caller's callback, so that a play started there saves the original
        // values and not the animation's last ones.
        timeline->Restore();
        if (onComplete) onComplete();
    });
    // Only this play's own end forgets it: its completion may already have started the next play.
    playing->OnFinal([self, own = playing.get()] {
        TimelineComponent* timeline = self.Get();
        if (timeline && timeline->tween.get() == own) timeline->tween = nullptr;
    });
    // Stored before Start, so that callbacks running during it already see this tween as the
    // current one.
    tween = playing;
    playing->Start();
}

// Relies on the values saved by Play, whose completion calls it; Pause and Stop do not call it
// themselves.
void TimelineComponent::Restore() {
    if (!timelines) return;
    for (const Timeline& track : *timelines) {
        Node* target = track.target.Get();
        if (!target) continue;
        Engine::Transform& transform = target->GetTransform();
        // Read before the position is overwritten, to tell below whether the render order has to
        // follow.
        const float z = transform.LocalPosition().z;
        transform.SetLocalPosition(track.initialPosition);
        transform.SetLocalEulerAngles(track.initialRotation);
        transform.SetLocalScale(track.initialScale);
        target->SetOpacity(track.initialOpacity);
        if (track.initialPosition.z != z) {
            if (Player* host = target->player.Get(); host && host->renderOrderManager)
                host->renderOrderManager->UpdateHierarchy(*target);
        }
    }
}

bool TimelineComponent::IsPlaying() const {
    // A tween still held but marked as stopped does not count as playing.
    return tween && !tween->stop;
}

// Drops the tween but leaves currentTime, from which Resume continues.
void TimelineComponent::Pause() {
    if (const auto running = std::exchange(tween, nullptr)) running->Stop();
}

// Starts a new tween, so the completion callback has to be given again; the earlier one is not
// carried over.
void TimelineComponent::Resume(Tween::Callback onComplete) {
    Play(currentTime, std::move(onComplete));
}

void TimelineComponent::Stop() {
    if (const auto running = std::exchange(tween, nullptr)) running->Stop();
    currentTime = 0.0f;
    // Rewinds the frame table alone; no track is evaluated here.
    SetFrame(0);
}

void TimelineComponent::OnEnable() {
    // Forces frame 0 to be applied even if it was the last one shown.
    if (swfData) swfData->currentFrame = -1;
    SetTime(0.0f);
    // Cleared again so that the first update of a following play applies its frame too, even frame
    // 0.
    if (swfData) swfData->currentFrame = -1;
}

void TimelineComponent::OnDisable() {
    Stop();
}

} // namespace BookPlayer::Components
