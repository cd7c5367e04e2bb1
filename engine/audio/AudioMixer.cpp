/*
 * Keeps a tree of volume groups and works out linear gains from it. Volumes are set in decibels,
 * on a group or through an exposed parameter name, and a real change raises one flag on the mixer;
 * nothing is pushed to voices from here. ChainGain walks from a group up to the master each time
 * it is asked, so no gain is stored that could go stale.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void AudioGroup::SetVolume(float decibels) {
    const float clamped = std::clamp(decibels, AudioMixer::SILENCE_DECIBELS, AudioMixer::MAX_DECIBELS);
    if (clamped == volume_) return;
    volume_ = clamped;
    mixer_.changed_ = true;
}

float AudioGroup::ChainGain() const {
    float gain = 1.0f;
    // Gains multiply where decibels would add: -20 dB under a parent at -20 dB gives 0.1 * 0.1 =
    // 0.01, and one silent ancestor makes the result 0.
    for (const AudioGroup* group = this; group != nullptr; group = group->parent_)
        gain *= AudioMixer::DecibelsToGain(group->volume_);
    return gain;
}

AudioMixer::AudioMixer() {
    // Has to be the first entry, since Master() returns the front of the list.
    groups_.push_back(std::unique_ptr<AudioGroup>(new AudioGroup(*this, "master", nullptr)));
}

AudioGroup& AudioMixer::AddGroup(std::string name, AudioGroup& parent) {
    if (AudioGroup* existing = FindGroup(name)) {
        Log::Error("Audio mixer: a group named \"{}\" exists already", name);
        // The existing group keeps its own parent, which may differ from the one passed.
        return *existing;
    }
    groups_.push_back(std::unique_ptr<AudioGroup>(new AudioGroup(*this, std::move(name), &parent)));
    return *groups_.back();
}

AudioGroup* AudioMixer::FindGroup(std::string_view name) const {
    const auto found = std::ranges::find_if(groups_, [name](const auto& group) { return group->Name() == name; });
    return found == groups_.end() ? nullptr : found->get();
}

void AudioMixer::Expose(std::string parameter, AudioGroup& group) {
    for (auto& [name, target] : parameters_) {
        if (name == parameter) {
            target = &group;
            return;
        }
    }
    parameters_.emplace_back(std::move(parameter), &group);
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    AudioGroup* group = Exposed(parameter);
    if (group == nullptr) {
        Log::Warning("Audio mixer: no exposed parameter \"{}\"", parameter);
        return false;
    }
    group->SetVolume(decibels);
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
    const AudioGroup* group = Exposed(parameter);
    if (group == nullptr) return std::nullopt;
    return group->Volume();
}

float AudioMixer::DecibelsToGain(float decibels) {
    // The formula alone would leave a gain of 0.0001 at -80 dB; the floor counts as full silence
    // instead.
    if (decibels <= SILENCE_DECIBELS) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

AudioGroup* AudioMixer::Exposed(std::string_view parameter) const {
    const auto found =
        std::ranges::find_if(parameters_, [parameter](const auto& entry) { return entry.first == parameter; });
    return found == parameters_.end() ? nullptr : found->second;
}

} // namespace Engine
