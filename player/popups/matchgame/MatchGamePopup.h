#pragma once

#include "player/popups/BasePopup.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
class Texture;
} // namespace Engine

namespace BookPlayer {
class RenderOrder;
}

namespace BookPlayer::Popups {

// The memory game of a popup scene (data "popup" = "match_game"): it registers the scene's pictures and sounds and
// deals them to the player's one match board each time the popup shows.
//
// Scene data: "cards" (a list of tables with "image", "winning", "audio1", "audio2", "match_audio"), "card_backside",
// "image" (the background), "victory_audio", "match_audio", "rotation_audio", "columns", "rows", "padding",
// "card_width", "card_height" (an aspect ratio; 0 fills the cell) and "win_condition" ("all" or "one").
class MatchGamePopup : public BasePopup {
public:
    enum class WinCondition { All = 0, One = 1 };

    // One entry of "cards"; the board deals each record to two slots.
    struct Card {
        bool winning = false;
        std::shared_ptr<Engine::Texture> image;
        std::shared_ptr<Engine::AudioClip> matchAudio;
        std::shared_ptr<Engine::AudioClip> audio1;
        std::shared_ptr<Engine::AudioClip> audio2;
    };

    // Filled as the player loads the scene's assets; empty when a key is missing or names no file.
    std::shared_ptr<Engine::AudioClip> victoryAudio;
    std::shared_ptr<Engine::AudioClip> matchAudio;
    std::shared_ptr<Engine::AudioClip> rotationAudio;
    std::shared_ptr<Engine::Texture> backgroundTexture;
    std::shared_ptr<Engine::Texture> backside;
    // In data order. Shared, so that the asset callbacks of a record reach it wherever the list is.
    std::vector<std::shared_ptr<Card>> cards;
    // Takes part in the render order while the popup is enabled.
    std::unique_ptr<RenderOrder> renderOrder30;

    MatchGamePopup();
    MatchGamePopup(const MatchGamePopup&) = delete;
    MatchGamePopup& operator=(const MatchGamePopup&) = delete;
    ~MatchGamePopup() override;

    void Initialize() override;
    void PreparePlaying() override;
    void StopPlaying() override;
    void UpdateRenderOrder(int sortingOrder) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void ReadCards();
};

} // namespace BookPlayer::Popups
