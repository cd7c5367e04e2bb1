/*
 * Forwards the player's requests to callbacks set by the host, and keeps the two volumes, passing
 * a changed one on to the player's audio manager. Awake publishes the component through the shared
 * handle and OnDestroy withdraws it.
 */
#include "player/PlayerStoreBinding.h"

#include "player/Player.h"
#include "player/audio/AudioManager.h"

namespace BookPlayer {

void PlayerStoreBinding::Rate(Completion onComplete) {
    if (onRate) {
        // The completion is handed over with the request, so the host's callback decides when it
        // runs; without one it runs before Rate returns.
        onRate(std::move(onComplete));
    } else if (onComplete) {
        onComplete();
    }
}

void PlayerStoreBinding::OpenScene(const std::string& id, std::int32_t page, std::int32_t totalPages) {
    if (onOpenScene) onOpenScene(id, page, totalPages);
}

void PlayerStoreBinding::OpenSocialPage(const std::string& url, Completion onComplete) {
    if (onOpenSocialPage) {
        onOpenSocialPage(url, std::move(onComplete));
    } else if (onComplete) {
        onComplete();
    }
}

void PlayerStoreBinding::OpenURL(const std::string& url) {
    if (onOpenUrl) onOpenUrl(url);
}

void PlayerStoreBinding::SwitchBackToStore() {
    if (onSwitchBackToStore) onSwitchBackToStore();
}

void PlayerStoreBinding::SetSoundFXVolume(float volume) {
    if (volume == soundFxVolume_) return;
    // Kept before the player is looked up, so the getter reports it even when there is no audio
    // manager.
    soundFxVolume_ = volume;
    if (Player* owner = player.Get(); owner && owner->audioManager) owner->audioManager->SetSoundFXVolume(volume);
}

void PlayerStoreBinding::SetMusicVolume(float volume) {
    if (volume == musicVolume_) return;
    musicVolume_ = volume;
    if (Player* owner = player.Get(); owner && owner->audioManager) owner->audioManager->SetMusicVolume(volume);
}

void PlayerStoreBinding::Awake() {
    instance = this;
}

void PlayerStoreBinding::OnDestroy() {
    // Another binding may have taken the handle since; destroying this one must not clear that.
    if (instance.Get() == this) instance = nullptr;
}

} // namespace BookPlayer
