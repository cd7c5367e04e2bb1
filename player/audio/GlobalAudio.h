#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "player/assets/AssetsManager.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {
class AudioClip;
class AudioSource;
} // namespace Engine

namespace BookPlayer {

class Player;

// One book-wide track that outlives scene changes: it fades in and out, and pauses while its tag is off. It lives
// on an object named "GlobalAudio" under the project's object, so it goes with the book.
class GlobalAudio : public Engine::Behaviour {
public:
    static constexpr std::string_view OBJECT_NAME = "GlobalAudio";
    static constexpr float FADE_SECONDS = 0.5f;

    class SubAudio;

    Engine::Handle<Player> player;
    Engine::Handle<SubAudio> currentAudio;

    // Follows the audio manager's tag switches until it is destroyed.
    void Initialize();
    // The track of the key; the one already playing it goes on (and the new completion is dropped).
    SubAudio* Play(const std::string& key, bool loop, float volume, float pitch, const std::string& tag,
                   std::function<void()> onComplete);
    // The current track fades out on its own.
    void Stop();
    void OnTagStateChange(const std::string& tag, bool on);

private:
    Engine::Connection tagChanges_;
};

// One track of the global audio, on an object of its own named after its asset key.
class GlobalAudio::SubAudio : public Engine::Behaviour {
public:
    std::string audioKey;
    bool loop = false;
    std::string audioTag;
    Engine::Handle<Engine::AudioSource> audioSource;
    bool paused = false;
    std::function<void()> onComplete;
    Engine::Handle<Player> player;
    std::shared_ptr<AssetsManager::BaseCallback> assetRegister;

    [[nodiscard]] bool IsPlaying() const { return isPlaying_; }
    [[nodiscard]] float Volume() const;
    void SetVolume(float volume);

    // Loads the clip through the asset manager and fades it in once it arrives.
    void Play(Player& owner, const std::string& key, bool looping, float volume, float pitch, const std::string& tag);
    // Fades out, releases the clip once, and goes.
    void Stop();

    void OnDestroy() override;

private:
    void Arrived(const std::shared_ptr<Engine::AudioClip>& clip);
    [[nodiscard]] AssetsManager* Assets() const;

    float targetVolume_ = 1.0f;
    bool isPlaying_ = false;
};

} // namespace BookPlayer
