/*
 * Crossfades a form between its usual parts and an error text. ShowError and HideError each run a
 * tween under one shared tag, and Blend turns its value into the alpha of both groups. `hiden` and
 * `hiding_` record the state: `hiden` changes when a fade has finished, `hiding_` is true while a
 * fade-out runs. HideErrorFast goes straight to the end state.
 */
#include "store/app/orv/AlertError.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "foundation/tween/Tweens.h"

namespace BookStore::Orv {
namespace {

constexpr const char* FADE_TAG = "alert-error";

} // namespace

void AlertError::ShowError(const std::string& text) {
    if (text.empty()) {
        HideError();
        return;
    }
    if (errorText) errorText->SetText(text);
    if (!hiden && !hiding_) return;
    // Read before StopFade, which clears `hiding_`.
    const bool comingBack = hiding_;
    StopFade();
    if (!comingBack) {
        for (const auto& group : showInErrors) {
            if (!group) continue;
            // Made transparent before activation, so that no group appears at full strength for a
            // moment.
            group->SetAlpha(0);
            group->GetObject().SetActive(true);
        }
    }
    // Coming back from a fade that was cut short starts where it stopped.
    float from = 0;
    // Blend gives these groups the same alpha, so the first stands for all. A fade-out cut at 0.4
    // needs only 0.6 of the way back, and so 0.2 * 0.6 = 0.12 seconds.
    if (comingBack && !showInErrors.empty() && showInErrors.front()) from = showInErrors.front()->Alpha();
    const Engine::Handle<AlertError> self(this);
    Tween::Value(SHOW_TIME * (1 - from), 0)
        ->From(from)
        ->To(1)
        ->OnUpdate([self](float f) {
            if (self) self->Blend(f);
        })
        ->Target(this)
        ->Tags({FADE_TAG})
        ->OnComplete([self] {
            if (self) self->hiden = false;
        })
        ->Start();
}

void AlertError::HideError() {
    if (hiden || hiding_) return;
    hiding_ = true;
    const Engine::Handle<AlertError> self(this);
    Tween::Value(HIDE_TIME, 0)
        ->From(1)
        ->To(0)
        ->OnUpdate([self](float f) {
            if (self) self->Blend(f);
        })
        ->Target(this)
        ->Tags({FADE_TAG})
        ->OnComplete([self] {
            if (!self) return;
            // The groups stay active until the fade ends, or they would vanish instead of fading.
            for (const auto& group : self->showInErrors) {
                if (group) group->GetObject().SetActive(false);
            }
            self->hiding_ = false;
            self->hiden = true;
        })
        ->Start();
}

void AlertError::HideErrorFast() {
    if (hiden && !hiding_) return;
    StopFade();
    // Also brings the form's own parts back to full alpha, wherever a fade had left them.
    Blend(0);
    for (const auto& group : showInErrors) {
        if (group) group->GetObject().SetActive(false);
    }
    hiden = true;
}

void AlertError::Blend(float shown) {
    for (const auto& group : hideInError) {
        if (group) group->SetAlpha(1 - shown);
    }
    for (const auto& group : showInErrors) {
        if (group) group->SetAlpha(shown);
    }
}

void AlertError::StopFade() {
    hiding_ = false;
    Tween::Stop(this, FADE_TAG);
}

void AlertError::OnDestroy() {
    Tween::Stop(this, FADE_TAG);
}

} // namespace BookStore::Orv
