#pragma once

#include "engine/core/Handle.h"
#include "foundation/tween/Tween.h"
#include "player/components/BaseComponent.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BookPlayer {
class Node;
}

namespace BookPlayer::Components {

// Animates a scene over a time axis in seconds, in one of two ways: keyframe tracks that drive a property of a
// book node each (local position, rotation or scale on one axis, or opacity), or a vector animation, whose placed
// instances are drawn by meshes found by name below the component's node. Book actions play ranges of it through
// SetTime and SetFrame; Play runs it on its own, from a time to the end, and puts the animated nodes back as they
// were when it ends.
//
// Evaluation runs every frame for every running timeline: a per-track cursor makes forward playback constant-time
// per track, setters and eases are plain functions chosen once, and SetTime and SetFrame allocate nothing.
class TimelineComponent : public BaseComponent {
public:
    class SwfData;
    struct Timeline;

    using EaseFunction = float (*)(float);
    // Writes the evaluated value into the track's working copies (or, for opacity, onto its node).
    using UpdateCallback = void (*)(Timeline& track, float value);
    // Which part of the target a track's setter changes, and so what is read before and written after it.
    enum class Channel : std::uint8_t { None, Position, Rotation, Scale, Opacity };

    // One keyframe: the ease applies from it to the next keyframe.
    struct TimelineItem {
        EaseFunction easyCallback = nullptr;
        float time = 0.0f;
        float value = 0.0f;
    };

    // One animated property of one node.
    struct Timeline {
        std::int32_t targetId = 0;
        // Resolved at every reset; none when the id names no node or the camera rule dropped it.
        Engine::Handle<Node> target;
        std::string key;
        // None for a property name that animates nothing.
        UpdateCallback updateCallback = nullptr;
        Channel channel = Channel::None;
        // The keyframe at or before the time last evaluated.
        int currentIndex = 0;
        // Never empty; in data order, which the authoring tools write in ascending time.
        std::vector<TimelineItem> timeline;
        // Working copies of the target's local state during one evaluation; rotation in degrees.
        glm::vec3 position{0.0f};
        glm::vec3 rotation{0.0f};
        glm::vec3 scale{1.0f};
        // The target's state when Play was last called.
        glm::vec3 initialPosition{0.0f};
        glm::vec3 initialRotation{0.0f};
        glm::vec3 initialScale{1.0f};
        float initialOpacity = 1.0f;
    };

    TimelineComponent();
    TimelineComponent(const TimelineComponent&) = delete;
    TimelineComponent& operator=(const TimelineComponent&) = delete;
    ~TimelineComponent() override;

    // "swf": the asset key of a vector animation, which is loaded and read when delivered; otherwise "timeline":
    // keyframe tracks by node id and property, removed from the data once read. Keyframes that are not a list of
    // ease name, time and value, or whose time or value is not finite, are skipped.
    void Initialize(const DataTree::MapPtr& data) override;
    // Resolves the track targets and binds the vector animation's instances to meshes.
    void Reset() override;

    // Plays from startTime (0 when outside 0..TotalTime) to the end at the game's speed; at the end the animated
    // nodes get back what they had when Play was called, then onComplete runs.
    void Play(float startTime, Tween::Callback onComplete);
    [[nodiscard]] bool IsPlaying() const;
    // Stops playing where it is; no restore, no completion.
    void Pause();
    void Resume(Tween::Callback onComplete);
    // Stops playing and shows the start of the vector animation; the animated nodes stay where they are.
    void Stop();
    // Evaluates every track at the time on its node, then shows the vector frame for the time.
    void SetTime(float time);
    // Shows one frame of the vector animation, clamped to its frames; nothing when it is already shown.
    void SetFrame(int frame);

    [[nodiscard]] bool HasData() const { return timelines.has_value() || swfData != nullptr; }
    [[nodiscard]] bool IsSWF() const { return swfData != nullptr; }
    [[nodiscard]] float FrameRate() const { return frameRate_; }
    [[nodiscard]] float TotalTime() const { return totalTime_; }
    [[nodiscard]] int FramesCount() const { return framesCount_; }
    [[nodiscard]] int CurrentFrame() const;
    [[nodiscard]] float CurrentTime() const { return currentTime; }

    // The setter of a property name; none for names that animate nothing.
    [[nodiscard]] static UpdateCallback GetUpdateCallback(std::string_view key, Channel* channel = nullptr);
    // The ease of a name; linear for any name not in the table.
    [[nodiscard]] static EaseFunction GetEasyFunction(std::string_view name);
    // Holds the earlier keyframe's value until the next keyframe's time.
    static float easyNone(float t);

    void OnEnable() override;
    void OnDisable() override;

    // Takes the vector frames that the other component has loaded, for a copy of its node made after they arrived.
    void ShareFrames(const TimelineComponent& original);

    std::optional<std::vector<Timeline>> timelines;
    std::unique_ptr<SwfData> swfData;
    // The running Play tween, else none.
    std::shared_ptr<Tween::TweenValue> tween;
    float currentTime = 0.0f;

protected:
    void SetFrameRate(float value) { frameRate_ = value; }
    void SetTotalTime(float value) { totalTime_ = value; }
    void SetFramesCount(int value) { framesCount_ = value; }

private:
    void ReadTracks(const DataTree::Map& table);
    void OnSwfData(const DataTree::MapPtr& table);
    void BindMeshes();
    void Evaluate(Timeline& track, Node& target, float time);
    void Restore();

    float frameRate_ = 0.0f;
    float totalTime_ = 0.0f;
    int framesCount_ = 0;
    // The table the vector animation was built from, so that a second delivery of it keeps what is bound.
    DataTree::MapPtr swfSource_;
};

} // namespace BookPlayer::Components
