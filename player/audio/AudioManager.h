#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {
class AudioClip;
class AudioSource;
} // namespace Engine

namespace BookPlayer {

class Player;

// The book's audio channels, by tag: "SoundFX", "narration" and "tips" (which exclude each other), "music" and the
// book's own. A tag is on until switched off. Every sound source of a book asks here whether its tag is on and at
// which volume it plays; the host gives the two volumes. It also plays the one-shot sounds of the mini-games.
class AudioManager : public Engine::Behaviour {
public:
    static constexpr std::string_view SOUND_FX = "SoundFX";
    static constexpr std::string_view NARRATION = "narration";
    static constexpr std::string_view TIPS = "tips";
    static constexpr std::string_view MUSIC = "music";
    static constexpr std::string_view SETTINGS_PREFIX = "audio-manager-tag-";
    static constexpr std::string_view SOUND_SHOTS_TAG = "audio-manager-sound-shots";

    Engine::Handle<Player> player;
    Engine::Event<const std::string&, bool> onChange;
    Engine::Event<> onAudioVolumeChange;
    // Tags that were switched, by their trimmed lower-case form.
    std::map<std::string, bool, std::less<>> state;

    // At every load: every tag on, no subscribers, the host's volumes.
    void Initialize();
    // True for an empty tag and for a tag never switched.
    [[nodiscard]] bool Get(std::string_view tag) const;
    void Set(std::string_view tag, bool value);
    [[nodiscard]] float VolumeByTag(std::string_view tag) const;

    [[nodiscard]] float SoundFXVolume() const { return soundfxVolume_; }
    void SetSoundFXVolume(float volume);
    [[nodiscard]] float MusicVolume() const { return musicVolume_; }
    void SetMusicVolume(float volume);

    // Plays the clip once at the sound-effects volume times `volume`; the completion comes when it has played
    // through, unless a scene change removed it first. None without a clip.
    Engine::AudioSource* PlaySoundShot(const std::shared_ptr<Engine::AudioClip>& clip, float volume,
                                       std::function<void()> onComplete);
    // Every one-shot stops and goes; pending completions never run.
    void RemoveAll();
    void RemoveEvents() { onChange.Clear(); }

    [[nodiscard]] static std::string Normalized(std::string_view tag);

private:
    float soundfxVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
};

} // namespace BookPlayer
