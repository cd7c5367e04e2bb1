/*
 * Fades a waiting overlay in and out and turns its spinner while it is active. Show and Hide use
 * the object's active state together with `hiding_` to ignore repeated calls, and both go through
 * Fade. Hide leaves the object active until its fade completes; disabling it then ends the
 * spinner's loop.
 */
#include "store/app/orv/Loading.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/tween/Tweens.h"

#include <utility>

namespace BookStore::Orv {
namespace {

constexpr const char* FADE_TAG = "loading-fade";
constexpr const char* TURN_TAG = "loading-turn";

} // namespace

void Loading::Show(std::function<void()> onComplete) {
    Engine::Object& object = GetObject();
    // An ignored call does not run its `onComplete`; the same holds for Hide.
    if (object.ActiveSelf() && !hiding_) return;
    Tween::Stop(this, FADE_TAG);
    hiding_ = false;
    if (Engine::Object* parent = object.Parent()) object.SetSiblingIndex(parent->Children().size() - 1);
    if (!object.ActiveSelf()) {
        object.SetActive(true);
        // Only a fresh show starts from 0; one that interrupts a hide keeps the alpha reached so
        // far.
        if (canvasGroup) canvasGroup->SetAlpha(0);
    }
    Fade(1, std::move(onComplete));
}

void Loading::Hide(std::function<void()> onComplete) {
    if (!GetObject().ActiveSelf() || hiding_) return;
    Tween::Stop(this, FADE_TAG);
    hiding_ = true;
    const Engine::Handle<Loading> self(this);
    Fade(0, [self, onComplete = std::move(onComplete)] {
        if (self) {
            // State is settled before the callback runs, so a callback that calls Show finds the
            // overlay inactive and gets a fresh one.
            self->hiding_ = false;
            self->GetObject().SetActive(false);
        }
        if (onComplete) onComplete();
    });
}

void Loading::Fade(float to, std::function<void()> onComplete) {
    const Engine::Handle<Engine::UI::CanvasGroup> group = canvasGroup;
    // With no group the tween has nothing to change but still runs, so `onComplete` comes after
    // FADE_TIME either way.
    const float from = group ? group->Alpha() : to;
    Tween::Value(FADE_TIME, 0)
        ->From(from)
        ->To(to)
        ->OnUpdate([group](float alpha) {
            if (group) group->SetAlpha(alpha);
        })
        ->Target(this)
        ->Tags({FADE_TAG})
        ->OnComplete(std::move(onComplete))
        ->Start();
}

void Loading::OnEnable() {
    if (!spinner) return;
    Tween::Rotate(spinner.Get(), TURN_TIME, 0)
        ->DisableAngleFixing()
        ->From(glm::vec3(0))
        ->To(glm::vec3(0, 0, -360))
        ->Ease(Tween::EaseType::linear)
        ->Loop()
        ->Tags({TURN_TAG})
        ->Start();
}

void Loading::OnDisable() {
    // The turn belongs to the spinner and loops without end, so it is stopped there; otherwise the
    // next enable would add a second one.
    if (spinner) Tween::Stop(spinner.Get(), TURN_TAG);
}

} // namespace BookStore::Orv
