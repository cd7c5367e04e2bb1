/*
 * Shows and hides a waiting overlay while holding an input lock. Show takes the lock, activates
 * the object and fades it in; activation starts the dots and hands through OnEnable. Hide fades to
 * 0, and the end of that fade deactivates the object, releases the lock and lowers the counter.
 * Without a canvas group both switch at once. The fade, dots and hands run under separate tags, so
 * one can be stopped without the others.
 */
#include "store/app/misc/LoadingScreen.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "foundation/tween/Tweens.h"

#include <cmath>
#include <numbers>

namespace BookStore::Misc {
namespace {

constexpr const char* OPACITY_TAG = "opacity";
constexpr const char* DOTS_TAG = "loading-dots";
constexpr const char* HANDS_TAG = "loading-hands";
// The hands swing between these angles about z, in degrees.
constexpr float HAND_UP = 36;
constexpr float HAND_DOWN = -8;
// The dots' wave: how much of it a dot takes, and what it keeps at its lowest.
constexpr float WAVE_DEPTH = 0.75F;
constexpr float WAVE_FLOOR = 0.25F;
constexpr float SCALE_FLOOR = 0.5F;

} // namespace

void LoadingScreen::Show(std::function<void()> onComplete) {
    if (visibleCounter > 0) {
        // A repeated request takes no second lock and starts no second fade; its callback runs at
        // once, without waiting for a fade already running.
        if (onComplete) onComplete();
        return;
    }
    visibleCounter = 1;
    if (!lock_.Holds()) lock_ = Engine::EventSystem::Current().Lock(Engine::Handle<Engine::Trackable>(this));
    Engine::Object& object = GetObject();
    if (!canvasGroup) {
        object.SetActive(true);
        if (onComplete) onComplete();
        return;
    }
    if (!object.ActiveSelf()) {
        // Alpha goes to 0 before activation so that the overlay does not flash at its old opacity.
        // An object already active keeps its alpha and fades on from there.
        canvasGroup->SetAlpha(0);
        object.SetActive(true);
    }
    FadeCanvas(1, std::move(onComplete), SHOW_TIME, 0);
}

void LoadingScreen::Hide(float time, float delay) {
    // Both conditions must hold to skip: an overlay that is active without having been counted by
    // Show can still be hidden.
    if (visibleCounter <= 0 && !GetObject().ActiveInHierarchy()) return;
    if (!canvasGroup) {
        GetObject().SetActive(false);
        lock_.Release();
        // Deactivation may already have set the counter to 0 through OnDisable; the check keeps it
        // from reaching -1.
        if (visibleCounter > 0) --visibleCounter;
        return;
    }
    if (GetObject().ActiveInHierarchy()) FadeCanvas(0, nullptr, time, delay);
}

void LoadingScreen::FadeCanvas(float targetOpacity, std::function<void()> onComplete, float time, float delay) {
    Tween::Stop(this, OPACITY_TAG);
    const Engine::Handle<Engine::UI::CanvasGroup> group = canvasGroup;
    const Engine::Handle<LoadingScreen> self(this);
    // Starting from the current alpha lets a new fade take over from a stopped one without a jump.
    Tween::Value(time, delay)
        ->From(group ? group->Alpha() : 0)
        ->To(targetOpacity)
        ->OnUpdate([group](float alpha) {
            if (group) group->SetAlpha(alpha);
        })
        ->Target(this)
        ->Tags({OPACITY_TAG})
        ->OnComplete([self, targetOpacity, onComplete = std::move(onComplete)] {
            // The target is passed through unchanged, never calculated, so the exact comparison
            // with 0 is reliable. Only a fade to 0 puts the overlay away.
            if (self && targetOpacity == 0) {
                self->GetObject().SetActive(false);
                self->lock_.Release();
                if (self->visibleCounter > 0) --self->visibleCounter;
            }
            // Stands outside the check on `self`, so the callback does not depend on the overlay
            // still existing.
            if (onComplete) onComplete();
        })
        ->Start();
}

void LoadingScreen::OnEnable() {
    // Clears earlier loops first, so that two sets never drive the same dots and hands.
    StopAnimation();
    StartDots();
    StartHands();
}

void LoadingScreen::StartDots() {
    if (animationType == AnimationType::none || dots.empty()) return;
    const Engine::Handle<LoadingScreen> self(this);
    std::shared_ptr<Tween::Base> tween;
    if (animationType == AnimationType::Rotate) {
        // 0 and 360 degrees are the same orientation, so the dots do not jump when the loop begins
        // again.
        tween = Tween::Value(animationTime, 0)->From(0)->To(360)->OnUpdate([self](float angle) {
            if (!self) return;
            for (const auto& dot : self->dots) {
                if (dot) dot->GetTransform().SetLocalEulerAngles({0, 0, -angle});
            }
        });
    } else {
        tween = Tween::Value(animationTime, 0)->OnUpdate([self](float f) {
            if (self) self->Wave(f);
        });
    }
    tween->Loop()->Target(this)->Tags({DOTS_TAG})->Start();
}

// A wave runs along the dots: dot i of n is at its fullest when f + i / n is a whole number.
void LoadingScreen::Wave(float f) {
    const auto count = static_cast<float>(dots.size());
    for (std::size_t i = 0; i < dots.size(); ++i) {
        // An empty slot still counts in `count` and `i`, so the other dots keep their places in
        // the wave.
        if (!dots[i]) continue;
        // With four dots and f = 0, dot 0 has phase 0 and amount 0.75, giving alpha 1 and scale
        // 1.25. Dot 1 has phase 0.25 and amount 0.375, giving 0.625 and 0.875. Dot 2 has phase 0.5
        // and amount 0, giving the floors 0.25 and 0.5.
        const float phase = (static_cast<float>(i) / count) + f;
        const float amount = WAVE_DEPTH * (0.5F + (0.5F * std::cos(2 * std::numbers::pi_v<float> * phase)));
        Engine::Color color = dots[i]->Color();
        color.a = amount + WAVE_FLOOR;
        dots[i]->SetColor(color);
        if (animationType == AnimationType::Scale)
            dots[i]->GetTransform().SetLocalScale({amount + SCALE_FLOOR, amount + SCALE_FLOOR, 1});
    }
}

void LoadingScreen::StartHands() {
    // These tweens belong to the hand, not to this object, which is why StopAnimation has to stop
    // them on each hand.
    const auto swing = [](Engine::Object* hand, float from, float to, Tween::EaseType ease) {
        if (!hand) return;
        Tween::Rotate(hand, HAND_TIME, 0)
            ->DisableAngleFixing()
            ->FromZ(from)
            ->ToZ(to)
            ->Ease(ease)
            ->PingPong()
            ->Loop()
            ->Tags({HANDS_TAG})
            ->Start();
    };
    // The hands start at opposite ends, so one goes down while the other comes up.
    swing(leftGnomeHand.Get(), HAND_UP, HAND_DOWN, Tween::EaseType::easeInQuart);
    swing(rightGnomeHand.Get(), HAND_DOWN, HAND_UP, Tween::EaseType::easeOutQuart);
}

void LoadingScreen::StopAnimation() {
    Tween::Stop(this, DOTS_TAG);
    if (leftGnomeHand) Tween::Stop(leftGnomeHand.Get(), HANDS_TAG);
    if (rightGnomeHand) Tween::Stop(rightGnomeHand.Get(), HANDS_TAG);
}

// An overlay put away by other means, with its scene say, lets input go and counts as hidden.
void LoadingScreen::OnDisable() {
    StopAnimation();
    lock_.Release();
    visibleCounter = 0;
}

void LoadingScreen::OnDestroy() {
    // The dots and hands end in OnDisable; the opacity fade has its own tag and is ended here.
    Tween::Stop(this, OPACITY_TAG);
}

} // namespace BookStore::Misc
