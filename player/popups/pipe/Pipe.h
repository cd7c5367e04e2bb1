#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
class AudioSource;
class Material;
class Object;
class Texture;
namespace UI {
class Canvas;
class RectTransform;
} // namespace UI
} // namespace Engine

namespace BookPlayer {
class Player;
class PopupCanvas;
} // namespace BookPlayer

namespace BookPlayer::Popups::Pipe {

class Piece;

// The tile board of the player's popup canvas. Each showing of a tile popup cuts the picture into the grid, and 1.5 s
// after the board activates turns every tile that is not fixed by a random number of quarter turns, one after
// another; taps are taken 0.75 s after that. The win reaches the popup once, after the victory sound. Deactivating the
// board stops its turns, cuts its sounds and destroys the tiles.
class Pipe : public Engine::Behaviour {
public:
    static constexpr float MAX_WIDTH = 1024.0f;
    static constexpr float MAX_HEIGHT = 768.0f;
    // Board units to canvas units: the largest board fills most of the popup's window.
    static constexpr float BOARD_SCALE = 1.4f;
    static constexpr float SCRAMBLE_DELAY = 1.5f;
    static constexpr float SCRAMBLE_PULSE_SECONDS = 0.12f;
    static constexpr float TURN_SECONDS = 0.25f;
    // The scramble's turns start one after another over this long.
    static constexpr float SCRAMBLE_SPREAD = 0.5f;
    static constexpr float PLAY_DELAY = 0.75f;
    static constexpr float PULSE_SCALE = 1.1f;

    Engine::Handle<Player> player;
    // Holds the tiles; sized for each game.
    Engine::Handle<Engine::UI::RectTransform> board;
    // Its sorting order follows the popup's render order of 5.
    Engine::Handle<Engine::UI::Canvas> pipeCanvas;
    std::shared_ptr<Engine::AudioClip> victoryAudio;
    std::shared_ptr<Engine::AudioClip> matchAudio;
    std::shared_ptr<Engine::AudioClip> rotationAudio;
    bool interactable = false;
    // Called once, on the win, and cleared.
    std::function<void()> onComplete;
    // Row by row from the bottom row as built; the scramble shuffles them.
    std::vector<Engine::Handle<Piece>> pieces;
    Engine::Handle<Engine::AudioSource> victoryAudioSource;
    // What the tiles draw with: clipped to the popup's window.
    std::shared_ptr<Engine::Material> tileMaterial;

    // Makes the board object under the popup canvas, inactive.
    static Pipe& Build(Engine::Object& canvasObject, Player& player, const BookPlayer::PopupCanvas& canvas);

    // Cuts the picture into columns x rows upright tiles on a board of width x height (1024 x 768 when larger);
    // `ignored` holds the numbers of the fixed tiles, from 1.
    void Create(const std::shared_ptr<Engine::Texture>& image, std::int32_t columns, std::int32_t rows,
                std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& ignored,
                std::function<void()> onWin);
    // Wins when every tile stands upright.
    void CheckCompletion();
    void SetSortingOrder(int sortingOrder);
    // Plays a one-shot sound of the board; none without a clip.
    Engine::AudioSource* PlayShot(const std::shared_ptr<Engine::AudioClip>& clip,
                                  std::function<void()> onComplete = nullptr);

    // Empties the board and lets go of the book's pictures and sounds: when it is disabled, and when its scene stops
    // playing, for a board that its scene prepared but never showed is never disabled.
    void Release();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Scramble();
    void Complete();
};

} // namespace BookPlayer::Popups::Pipe
