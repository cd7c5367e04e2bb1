/*
 * Drives the owl's clips through one routine slot: current_ holds either a single run or a
 * scripted sequence, and starting one stops the other. Update is the idle clock, which starts a
 * queued or drawn clip once the wait has passed and the player is quiet; a sequence holds that
 * clock through _isRateJump. A tap doesn't jump directly: it starts the reset pose and queues the
 * jump for Update to pick up.
 */
#include "store/app/mascot/OwlAnimator.h"

#include "engine/animation/Animation.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "store/services/UserPreferences.h"

#include <utility>

namespace BookStore {
namespace {

// Indices into the idle clips.
constexpr int MOVE_EYE = 2;
constexpr int LEGS = 3;
// The answered phase draws from the first three (blink, head, eyes).
constexpr int ANSWERED_CHOICES = 3;

int Draw(int min, int maxExclusive) {
    return Engine::Runtime::Current().GetRandom().Range(min, maxExclusive);
}

bool Jumping(const std::string& clip) {
    return clip == OwlAnimator::JUMP || clip == OwlAnimator::JUMP2;
}

} // namespace

void OwlAnimator::OnEnable() {
    StartRun(REZET);
}

void OwlAnimator::OnDisable() {
    StopAllRoutines();
    // A stopped routine never reaches its own closing lines, so the state that Play and Sequence
    // would have cleared is cleared here.
    current_ = {};
    playingAnimation.clear();
    _isRateJump = false;
}

void OwlAnimator::OnDestroy() {
    if (animation) animation->Stop();
}

bool OwlAnimator::PlayerPlaying() const {
    return animation && animation->IsPlaying();
}

void OwlAnimator::Update() {
    if (_isRateJump) return;
    timer += Engine::Time::DeltaTime();
    // The timer runs on while a clip plays, so the wait counts from the clip's start: a 2-second
    // clip leaves about a second of rest, a 4-second one is followed as soon as it ends.
    if (timer <= delta || PlayerPlaying()) return;
    std::string clip;
    if (!nextAnimation.empty()) {
        // Emptied as it is taken, so a queued clip plays once; it also skips the repeat check
        // below.
        clip = std::exchange(nextAnimation, {});
    } else {
        clip = DrawIdleClip();
        // The same clip twice in a row is dropped; the next frame draws again.
        if (clip.empty() || clip == lastAnim) return;
    }
    lastAnim = clip;
    StartRun(clip);
    timer = 0;
    delta = IDLE_DELAY;
}

std::string OwlAnimator::DrawIdleClip() const {
    if (animations.empty()) return {};
    int index = 0;
    // Tested before the first phase, since that flag may still be set by now.
    if (isSecondRateAnimation) {
        index = Draw(0, ANSWERED_CHOICES);
    } else if (isFirstRateAnimation) {
        // The upper bound is exclusive, so this gives 2 or 3.
        index = Draw(MOVE_EYE, LEGS + 1);
    } else {
        index = Draw(0, static_cast<int>(animations.size()));
    }
    // The fixed phase ranges may reach past a shorter list; the empty name makes Update skip this
    // frame and draw again.
    return index < static_cast<int>(animations.size()) ? animations[static_cast<std::size_t>(index)] : std::string{};
}

void OwlAnimator::OnClick() {
    if (UserPreferences* user = UserPreferences::Instance()) user->SetEvent(CLICK_EVENT);
    if (Jumping(playingAnimation)) return;
    if (animation) animation->Stop();
    // The reset cuts off a sequence that was playing; the owl goes back to its own choices, the jump first.
    _isRateJump = false;
    StartRun(REZET);
    if (!animationsClick.empty())
        nextAnimation = animationsClick[static_cast<std::size_t>(Draw(0, static_cast<int>(animationsClick.size())))];
    // The timer is left as it is, so the queued jump starts once it is past 0.1 seconds and the
    // reset has ended.
    delta = QUICK_DELAY;
}

void OwlAnimator::ShowAnimations(std::vector<std::string> clips) {
    if (!IsActiveAndEnabled()) return;
    if (current_) StopRoutine(current_);
    current_ = StartRoutine(Sequence(std::move(clips)));
}

void OwlAnimator::StartRun(std::string name) {
    if (!IsActiveAndEnabled()) return;
    if (current_) StopRoutine(current_);
    current_ = StartRoutine(Run(std::move(name)));
}

Engine::Routine OwlAnimator::Play(std::string name) {
    playingAnimation = name;
    if (animation) animation->Play(name);
    // Waits before the first look, so even a clip that doesn't play takes one step. A 0.6-second
    // clip is found ended at about 0.75.
    do {
        co_await Engine::Seconds{CHECK_STEP};
    } while (PlayerPlaying());
    playingAnimation.clear();
}

Engine::Routine OwlAnimator::Run(std::string name) {
    co_await Play(name);
    if (Jumping(name) || name == "Head") co_await Play(BLINKING);
}

// The list is taken by value because the routine still reads it after each wait, when the caller's
// own may be gone.
Engine::Routine OwlAnimator::Sequence(std::vector<std::string> clips) {
    _isRateJump = true;
    if (playingAnimation != JUMP) co_await Play(REZET);
    for (const std::string& clip : clips)
        co_await Play(clip);
    _isRateJump = false;
    delta = QUICK_DELAY;
}

} // namespace BookStore
