/*
 * Plays named clips of curves on an object and its descendants. Play looks up each track's target
 * once, and Update then advances the time and has Sample write the curve values through Apply. The
 * playing clip is a pointer into the clip list, and the targets match its tracks by index. A clip
 * runs once, and stopping leaves the properties at the values last written.
 */
#include "engine/animation/Animation.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Engine {
namespace {

// Reads the whole vector, changes one component and writes it back, so tracks on other axes keep
// their values. With a RectTransform, positions go to its anchored position; rotation and scale
// use the transform either way.
void Apply(Object& target, AnimatedProperty property, float value) {
    Transform& transform = target.GetTransform();
    auto* rect = target.GetBehaviour<UI::RectTransform>();
    switch (property) {
    case AnimatedProperty::PositionX:
    case AnimatedProperty::PositionY: {
        const int axis = property == AnimatedProperty::PositionX ? 0 : 1;
        if (rect) {
            glm::vec2 position = rect->AnchoredPosition();
            position[axis] = value;
            rect->SetAnchoredPosition(position);
        } else {
            glm::vec3 position = transform.LocalPosition();
            position[axis] = value;
            transform.SetLocalPosition(position);
        }
        break;
    }
    case AnimatedProperty::RotationZ: {
        glm::vec3 angles = transform.LocalEulerAngles();
        angles.z = value;
        transform.SetLocalEulerAngles(angles);
        break;
    }
    case AnimatedProperty::ScaleX:
    case AnimatedProperty::ScaleY: {
        glm::vec3 scale = transform.LocalScale();
        scale[property == AnimatedProperty::ScaleX ? 0 : 1] = value;
        transform.SetLocalScale(scale);
        break;
    }
    }
}

} // namespace

void Animation::AddClip(AnimationClip clip) {
    // The clip playing may move in memory: it stops.
    Stop();
    const auto held = std::ranges::find(clips_, clip.name, &AnimationClip::name);
    if (held == clips_.end()) {
        clips_.push_back(std::move(clip));
    } else {
        *held = std::move(clip);
    }
}

bool Animation::Play(std::string_view name) {
    const auto clip = std::ranges::find(clips_, name, &AnimationClip::name);
    // An unknown name leaves the current clip running.
    if (clip == clips_.end()) return false;
    playing_ = &*clip;
    time_ = 0.0F;
    targets_.clear();
    for (const AnimationTrack& track : clip->tracks) {
        Object* target = track.path.empty() ? &GetObject() : GetObject().FindChild(track.path);
        targets_.emplace_back(target);
    }
    Sample();
    // A clip of length 0 shows its pose at time 0 and is over at once, though Play still returns
    // true.
    if (time_ >= playing_->Length()) playing_ = nullptr;
    return true;
}

void Animation::Stop() {
    playing_ = nullptr;
    targets_.clear();
}

bool Animation::IsPlaying(std::string_view name) const {
    return playing_ && playing_->name == name;
}

void Animation::Update() {
    if (!playing_) return;
    // Clamped so that the last sample falls exactly on the end: at 0.95 of 1.0, a step of 0.1
    // gives 1.0, which then stops the clip.
    time_ = std::min(time_ + Time::DeltaTime(), playing_->Length());
    Sample();
    if (time_ >= playing_->Length()) Stop();
}

void Animation::OnDisable() {
    Stop();
}

void Animation::Sample() {
    for (std::size_t i = 0; i < playing_->tracks.size() && i < targets_.size(); ++i) {
        if (Object* target = targets_[i].Get())
            Apply(*target, playing_->tracks[i].property, playing_->tracks[i].curve.Evaluate(time_));
    }
}

} // namespace Engine
