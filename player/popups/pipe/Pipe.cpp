/*
 * Runs the rotating-tile board from cutting the picture to reporting the win. Create lays out
 * upright tiles and stores the callback; activation then starts a chain of timed steps: a wait,
 * Scramble, and a second wait after which interactable turns true. CheckCompletion tests the
 * tiles, and Complete calls the callback, directly or after the victory sound. The waits are
 * tweens targeted at the board, so Release can stop a pending one. Create belongs before
 * activation, because Scramble works on the tiles it made.
 */
#include "player/popups/pipe/Pipe.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/audio/AudioManager.h"
#include "player/popups/Shuffle.h"
#include "player/popups/pipe/Piece.h"

#include <algorithm>
#include <string>
#include <utility>

namespace BookPlayer::Popups::Pipe {
namespace {

constexpr float QUARTER_TURN = 90.0f;
constexpr int TURNS = 4;

} // namespace

// Columns and rows must be above zero, since the board size is divided by both.
void Pipe::Create(const std::shared_ptr<Engine::Texture>& image, std::int32_t columns, std::int32_t rows,
                  std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& ignored,
                  std::function<void()> onWin) {
    onComplete = std::move(onWin);
    Engine::UI::RectTransform* holder = board.Get();
    if (!holder) return;
    // One side over its limit is enough to replace both: 2000 x 500 becomes 1024 x 768, not 1024 x
    // 500.
    const bool fits = static_cast<float>(width) <= MAX_WIDTH && static_cast<float>(height) <= MAX_HEIGHT;
    const std::int32_t boardWidth = fits ? width : static_cast<std::int32_t>(MAX_WIDTH);
    const std::int32_t boardHeight = fits ? height : static_cast<std::int32_t>(MAX_HEIGHT);
    holder->SetSizeDelta({static_cast<float>(boardWidth), static_cast<float>(boardHeight)});
    // Whole units: a board that does not divide evenly leaves a sliver on its right and top.
    const std::int32_t tileWidth = boardWidth / columns;
    const std::int32_t tileHeight = boardHeight / rows;
    pieces.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), nullptr);
    Engine::Object& parent = holder->GetObject();
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            // Cells count from 0, tile names and the fixed numbers from 1: with 4 columns, row 1
            // and column 2 give cell 6, which is "Tile 7" and matches a 7 in the fixed list.
            const std::int32_t cell = (row * columns) + column;
            Engine::Object& object = Engine::Object::Create("Tile " + std::to_string(cell + 1), &parent);
            object.SetLayer(parent.Layer());
            auto& piece = object.AddBehaviour<Piece>();
            piece.pipe = this;
            piece.isStatic = std::ranges::find(ignored, cell + 1) != ignored.end();
            auto& rect = Engine::UI::RectTransform::Of(object);
            rect.SetSizeDelta({static_cast<float>(tileWidth), static_cast<float>(tileHeight)});
            Engine::Transform& transform = object.GetTransform();
            // The tile's centre, measured from the middle of the board: at width 800 with 4
            // columns a tile is 200 wide, and column 0 lands at 100 - 400 = -300.
            transform.SetLocalPosition({(static_cast<float>(tileWidth) * (0.5f + static_cast<float>(column))) -
                                            (static_cast<float>(boardWidth) * 0.5f),
                                        (static_cast<float>(tileHeight) * (0.5f + static_cast<float>(row))) -
                                            (static_cast<float>(boardHeight) * 0.5f),
                                        0.0f});
            transform.SetLocalScale(glm::vec3(1.0f));
            transform.SetLocalEulerAngles(glm::vec3(0.0f));
            auto& picture = object.AddBehaviour<Engine::UI::RawImage>();
            picture.SetMaterial(tileMaterial);
            picture.SetTexture(image);
            // Without its picture a tile shows nothing, but it still turns.
            if (!image) picture.SetColor(Engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
            // Each tile shows its own cell of the picture in fractions of the whole: column 1 of 4
            // in row 0 of 2 starts at (0.25, 0) and spans 0.25 x 0.5.
            picture.SetUvRect({static_cast<float>(column) / static_cast<float>(columns),
                               static_cast<float>(row) / static_cast<float>(rows), 1.0f / static_cast<float>(columns),
                               1.0f / static_cast<float>(rows)});
            pieces[static_cast<std::size_t>(cell)] = &piece;
        }
    }
    interactable = false;
}

void Pipe::OnEnable() {
    // Targeted at the board, so that Release cancels the scramble when the board is disabled
    // during the wait.
    Tween::Delay(SCRAMBLE_DELAY, Engine::Bind(this, &Pipe::Scramble))->Target(TweenTarget(this))->Start();
}

void Pipe::Scramble() {
    // Only the order of the turns becomes random: each tile already has its place and picture.
    // From here on an index into the list no longer tells the cell.
    Shuffle(std::span(pieces));
    float delay = 0.0f;
    // Fixed tiles count in the divisor but use up no delay. With 20 tiles the step is 0.025 s; if
    // 4 are fixed, the last of the 16 turns starts at 0.375 s.
    const float step = pieces.empty() ? 0.0f : SCRAMBLE_SPREAD / static_cast<float>(pieces.size());
    for (const auto& held : pieces) {
        Piece* piece = held.Get();
        if (!piece || piece->isStatic) continue;
        Tween::Scale(TweenTarget(piece), SCRAMBLE_PULSE_SECONDS, delay)
            ->To(PULSE_SCALE, PULSE_SCALE)
            ->PingPong()
            ->Start();
        Tween::Rotate(TweenTarget(piece), TURN_SECONDS, delay)
            ->ToZ(static_cast<float>(RandomIndex(TURNS)) * QUARTER_TURN)
            ->Start();
        delay += step;
    }
    // Turns start less than 0.5 s from now and last 0.25 s each, so they are over when this wait
    // of 0.75 s ends. Raising the spread or the turn time means raising this delay too.
    Tween::Delay(PLAY_DELAY,
                 [self = Engine::Handle<Pipe>(this)] {
                     if (Pipe* game = self.Get()) game->interactable = true;
                 })
        ->Target(TweenTarget(this))
        ->Start();
}

void Pipe::CheckCompletion() {
    // Empty before Create and again after the win was reported; there is nobody to tell then.
    if (!onComplete) return;
    // A handle whose tile is gone counts as not upright and blocks the win.
    if (!std::ranges::all_of(pieces, [](const Engine::Handle<Piece>& piece) { return piece && piece->IsValid(); }))
        return;
    interactable = false;
    if (victoryAudio) {
        // The source is kept so that Release can stop and destroy it if the board closes during
        // the sound.
        victoryAudioSource = PlayShot(victoryAudio, Engine::Bind(this, &Pipe::Complete));
    } else {
        Complete();
    }
}

void Pipe::Complete() {
    // The callback is moved out before it runs, so a call that comes back here from inside it
    // finds none and the win is not reported twice.
    if (std::function<void()> complete = std::exchange(onComplete, nullptr)) complete();
}

void Pipe::SetSortingOrder(int sortingOrder) {
    if (Engine::UI::Canvas* canvas = pipeCanvas.Get()) canvas->SetSortingOrder(sortingOrder);
}

Engine::AudioSource* Pipe::PlayShot(const std::shared_ptr<Engine::AudioClip>& clip, std::function<void()> then) {
    Player* host = player.Get();
    AudioManager* audio = host ? host->audioManager.Get() : nullptr;
    return audio ? audio->PlaySoundShot(clip, 1.0f, std::move(then)) : nullptr;
}

void Pipe::OnDisable() {
    Release();
}

// Can run twice in a row, from OnDisable and then from the popup: the handles are tested and the
// list is empty the second time.
void Pipe::Release() {
    if (Engine::AudioSource* source = victoryAudioSource.Get()) {
        Tween::Stop(TweenTarget(source));
        source->Destroy();
    }
    victoryAudioSource = nullptr;
    Tween::Stop(TweenTarget(this));
    for (const auto& piece : pieces) {
        if (Piece* tile = piece.Get()) Tween::Stop(TweenTarget(tile));
    }
    if (Engine::UI::RectTransform* holder = board.Get()) {
        for (const auto& child : holder->GetObject().Children())
            child->Destroy();
    }
    pieces.clear();
    // The board outlives the books that show it: the book's sounds go with the game.
    victoryAudio = nullptr;
    matchAudio = nullptr;
    rotationAudio = nullptr;
}

} // namespace BookPlayer::Popups::Pipe
