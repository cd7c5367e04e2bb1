/*
 * Turns a pipe piece a quarter turn per click and locks it once it stands upright. A click starts
 * a pulse and a rotation together; the pulse's completion calls Turned, which tests the angle and,
 * on a match, has the board check for completion.
 */
#include "player/popups/pipe/Piece.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "foundation/tween/Tweens.h"
#include "player/popups/pipe/Pipe.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace BookPlayer::Popups::Pipe {
namespace {

constexpr float QUARTER_TURN = 90.0f;
constexpr long FULL_TURN = 360;
// Whole degrees on either side of upright that count as upright: round(z) of 358, 359, 0, 1 or 360.
constexpr long TOLERANCE = 2;
constexpr long TOLERATED = 4;

void StopAndDestroy(Engine::Handle<Engine::AudioSource>& kept) {
    if (Engine::AudioSource* source = kept.Get()) {
        Tween::Stop(TweenTarget(source));
        source->Destroy();
    }
    // Emptying the handle makes a repeated call do nothing.
    kept = nullptr;
}

} // namespace

bool Piece::IsValid() const {
    const float z = GetTransform().LocalEulerAngles().z;
    // A piece a quarter turn off gives (90 + 2) % 360 = 92, so it fails.
    return (std::labs(std::lround(z)) + TOLERANCE) % FULL_TURN < TOLERATED;
}

void Piece::OnPointerClick(Engine::PointerEventData& /*data*/) {
    Pipe* board = pipe.Get();
    // Refusing clicks during a turn keeps the angle read below from being a halfway one, which
    // would put the target off the quarter-turn steps.
    if (!board || !board->interactable || inAnimate || isStatic || valid) return;
    GetObject().SetSiblingIndex(std::numeric_limits<std::size_t>::max());
    rotationAudioSource = board->PlayShot(board->rotationAudio);
    inAnimate = true;
    const float z = GetTransform().LocalEulerAngles().z;
    Tween::Scale(TweenTarget(this), PULSE_SECONDS, 0.0f)
        ->To(Pipe::PULSE_SCALE, Pipe::PULSE_SCALE)
        ->PingPong()
        ->OnComplete(Engine::Bind(this, &Piece::Turned))
        ->Start();
    Tween::Rotate(TweenTarget(this), Pipe::TURN_SECONDS, 0.0f)->ToZ(z + QUARTER_TURN)->Start();
}

// The pulse ends after the turn has.
void Piece::Turned() {
    inAnimate = false;
    // Stored before CheckCompletion runs, and from then on it blocks further clicks.
    valid = IsValid();
    if (!valid) return;
    Pipe* board = pipe.Get();
    if (!board) return;
    matchAudioSource = board->PlayShot(board->matchAudio);
    board->CheckCompletion();
}

void Piece::OnDisable() {
    StopAndDestroy(rotationAudioSource);
    StopAndDestroy(matchAudioSource);
}

} // namespace BookPlayer::Popups::Pipe
