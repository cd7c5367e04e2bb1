#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class AudioMixer;

// A node of the mixer's tree. Its volume is in decibels; at SILENCE_DECIBELS or below it is silent.
class AudioGroup {
public:
    AudioGroup(const AudioGroup&) = delete;
    AudioGroup& operator=(const AudioGroup&) = delete;

    [[nodiscard]] const std::string& Name() const { return name_; }
    // Null for the master group.
    [[nodiscard]] AudioGroup* Parent() const { return parent_; }

    [[nodiscard]] float Volume() const { return volume_; }
    // Clamped to SILENCE_DECIBELS..MAX_DECIBELS. Voices hear it at the next AudioSystem::Update or Render.
    void SetVolume(float decibels);

    // The linear gain of this group and all its ancestors together.
    [[nodiscard]] float ChainGain() const;

private:
    friend class AudioMixer;
    AudioGroup(AudioMixer& mixer, std::string name, AudioGroup* parent)
        : mixer_(mixer), name_(std::move(name)), parent_(parent) {}

    AudioMixer& mixer_;
    std::string name_;
    AudioGroup* parent_;
    float volume_ = 0.0f;
};

// A small tree of groups with "master" at the root, and named parameters that stand for a group's volume, so that
// callers fade "sceneVolume" without knowing which group it drives. Groups live as long as the mixer, which lives
// as long as its AudioSystem; group pointers stay valid until then.
class AudioMixer {
public:
    static constexpr float SILENCE_DECIBELS = -80.0f;
    static constexpr float MAX_DECIBELS = 20.0f;

    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    [[nodiscard]] AudioGroup& Master() { return *groups_.front(); }
    // Names are unique: adding a name that exists logs an error and returns the existing group.
    AudioGroup& AddGroup(std::string name, AudioGroup& parent);
    [[nodiscard]] AudioGroup* FindGroup(std::string_view name) const;

    // Makes `parameter` stand for the group's volume; exposing a name again moves it to the new group.
    void Expose(std::string parameter, AudioGroup& group);
    // False, with a warning, for a name that is not exposed.
    bool SetFloat(std::string_view parameter, float decibels);
    [[nodiscard]] std::optional<float> GetFloat(std::string_view parameter) const;

    static float DecibelsToGain(float decibels);

    // True once after any volume changed; the system then refreshes every voice's gain.
    bool TakeChanged() { return std::exchange(changed_, false); }

private:
    friend class AudioGroup;

    [[nodiscard]] AudioGroup* Exposed(std::string_view parameter) const;

    std::vector<std::unique_ptr<AudioGroup>> groups_;
    std::vector<std::pair<std::string, AudioGroup*>> parameters_;
    bool changed_ = false;
};

} // namespace Engine
