#pragma once

#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace BookPlayer::Components {
class TimelineComponent;
}

namespace BookPlayer::Actions {

// Plays a range of the timeline component of "object": frames "from" to "to" of a vector animation (backwards when
// "from" is the later), or seconds "from" to "to" of keyframe tracks (always forwards); both 0 is the whole
// timeline. "speed" scales the time, "loop" and "pingpong" repeat it. One action at a time plays a node: starting
// one halts the others of its scene on that node, which fire nothing.
class TimelineAction : public BaseAction {
public:
    static constexpr std::string_view TIMELINE_TAG = "timeline";
    static constexpr float MIN_SPEED = 0.001f;
    static constexpr float MAX_SPEED = 100.0f;

    bool loop = false;
    bool pingPong = false;
    bool isPlaying = false;
    std::int32_t fromFrame = 0;
    std::int32_t toFrame = 0;
    float speed = 1.0f;
    Engine::Handle<Components::TimelineComponent> timeline;
    std::shared_ptr<Tween::Base> tween;

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Start() override;
    void StopPlaying() override;

private:
    void HaltOthers(const Node& node);
    // The run's tween, unstarted; none when the data has nothing to play.
    [[nodiscard]] std::shared_ptr<Tween::TweenValue> FramesTween(Components::TimelineComponent& component) const;
    [[nodiscard]] std::shared_ptr<Tween::TweenValue> TracksTween(Components::TimelineComponent& component) const;
};

} // namespace BookPlayer::Actions
