#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <functional>
#include <string>

namespace BookPlayer {

class Player;

// What the player asks of its host (the store app or the developer harness): the rating, outside links, the social
// page, the way back to the store and the volumes. Every callback may be missing: a missing rating reads as not
// rated, missing flows complete at once, the rest do nothing.
class PlayerStoreBinding : public Engine::Behaviour {
public:
    using Completion = std::function<void()>;

    std::function<bool()> isRated;
    std::function<void(Completion)> onRate;
    std::function<void(const std::string& bookKey, std::int32_t page, std::int32_t pageCount)> onOpenScene;
    std::function<void(const std::string& url, Completion)> onOpenSocialPage;
    std::function<void(const std::string& url)> onOpenUrl;
    std::function<void()> onSwitchBackToStore;
    std::function<void(const std::string& file)> onScreenshot;
    Engine::Handle<Player> player;

    static inline Engine::Handle<PlayerStoreBinding> instance;

    [[nodiscard]] bool IsRated() const { return isRated ? isRated() : false; }
    void Rate(Completion onComplete);
    void OpenScene(const std::string& id, std::int32_t page, std::int32_t totalPages);
    void OpenSocialPage(const std::string& url, Completion onComplete);
    void OpenURL(const std::string& url);
    void SwitchBackToStore();

    [[nodiscard]] float SoundFXVolume() const { return soundFxVolume_; }
    // Only on a change; the player's audio manager follows.
    void SetSoundFXVolume(float volume);
    [[nodiscard]] float MusicVolume() const { return musicVolume_; }
    void SetMusicVolume(float volume);

    void Awake() override;
    void OnDestroy() override;

private:
    float soundFxVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
};

} // namespace BookPlayer
