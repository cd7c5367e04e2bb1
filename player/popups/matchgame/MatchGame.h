#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "player/popups/matchgame/MatchGamePopup.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
class AudioSource;
class Object;
class Texture;
namespace UI {
class Canvas;
class RawImage;
} // namespace UI
} // namespace Engine

namespace BookPlayer {
class Player;
class PopupCanvas;
} // namespace BookPlayer

namespace BookPlayer::Popups::MatchGame {

class Card;

// The match board of the player's popup canvas. Each showing of a match popup deals the cards face down in pairs, in
// a random order, over a 1433.6 x 1075.2 area; the child turns two at a time, and pairs that match stay face up. The
// game is won when every card is face up (when only the odd card of an odd grid is left face down), or under "one"
// when a winning pair is found; the win reaches the popup once, after the sounds. Deactivating the board stops its
// timers, cuts its sounds and destroys its cards.
class MatchGame : public Engine::Behaviour {
public:
    static constexpr float AREA_WIDTH = 1433.6f;
    static constexpr float AREA_HEIGHT = 1075.2f;
    // Board units of space around each card per unit of "padding".
    static constexpr float PADDING_UNIT = 50.0f;
    static constexpr float SHOW_SECONDS = 2.0f;
    static constexpr float PLAY_DELAY = 0.5f;
    static constexpr float MISMATCH_SECONDS = 0.5f;

    Engine::Handle<Player> player;
    Engine::Handle<Engine::UI::RawImage> background;
    // The canvas of the cards; its sorting order follows the popup scene.
    Engine::Handle<Engine::UI::Canvas> board;
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    std::int32_t padding = 1;
    float cardWidth = 0.0f;
    float cardHeight = 0.0f;
    // Kept from game to game when the data names no known condition.
    MatchGamePopup::WinCondition winCondition = MatchGamePopup::WinCondition::All;
    std::shared_ptr<Engine::AudioClip> victoryAudio;
    std::shared_ptr<Engine::AudioClip> matchAudio;
    std::shared_ptr<Engine::AudioClip> rotationAudio;
    std::shared_ptr<Engine::Texture> backgroundTexture;
    std::shared_ptr<Engine::Texture> backside;
    bool interactable = false;
    // Slot order: slot 0 at the bottom left, rows upwards.
    std::vector<Engine::Handle<Card>> cards;
    Engine::Handle<Card> openCard;
    bool won = false;
    Engine::Handle<Engine::AudioSource> flip1audioSource;
    Engine::Handle<Engine::AudioSource> flip2audioSource;
    Engine::Handle<Engine::AudioSource> matchAudioSource;
    Engine::Handle<Engine::AudioSource> victoryAudioSource;
    // Called once, on the win.
    std::function<void()> onComplete;

    // Makes the board object under the popup canvas, inactive.
    static MatchGame& Build(Engine::Object& canvasObject, Player& player, const BookPlayer::PopupCanvas& canvas);

    // Deals the records over columns x rows slots and lays the cards out; the board shows them once it is active.
    void Create(const std::vector<std::shared_ptr<MatchGamePopup::Card>>& records, std::function<void()> onComplete);
    // A tap on a card that the board accepts.
    void FlipCard(Card& card);
    void CheckWinCondition(const Card& card);
    void GameComplete();
    void SetSortingOrder(int sortingOrder);

    // Empties the board and lets go of the book's pictures and sounds: when it is disabled, and when its scene stops
    // playing, for a board that its scene prepared but never showed is never disabled.
    void Release();

    void OnEnable() override;
    void OnDisable() override;

private:
    // The card of slot `slot` (slot 0 at the bottom left, rows upwards) showing the record of pair `pair`.
    Card& MakeCard(Engine::Object& parent, std::int32_t slot, std::int32_t pair, const MatchGamePopup::Card& record,
                   glm::vec2 cell, glm::vec2 size);
    void Resolve(Card& second);
    void GoOn();
    [[nodiscard]] Engine::AudioSource* PlayShot(const std::shared_ptr<Engine::AudioClip>& clip);
};

} // namespace BookPlayer::Popups::MatchGame
