#include "player/switch/ScreenFadeEffect.h"

#include "engine/core/Object.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/hud/HUD.h"

namespace BookPlayer::SceneSwitchEffects {
namespace {

// How far the overlay reaches beyond the HUD's edges, in its units, so that no rounded edge lets a page show.
constexpr float OVERLAY_MARGIN = 1.0f;

} // namespace

void ScreenFadeEffect::MakeOverlay() {
    if (go) return;
    const Player* host = player.Get();
    HUD* overlayParent = host ? host->hud.Get() : nullptr;
    // Without the player's overlay the fade keeps its timing and shows nothing.
    if (!overlayParent) return;
    Engine::Object& parent = overlayParent->GetObject();
    Engine::Object& overlay = Engine::Object::Create(std::string(OVERLAY_NAME), &parent);
    overlay.SetLayer(parent.Layer());
    overlay.GetTransform().SetLocalScale(glm::vec3(1.0f));
    overlay.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    auto& picture = overlay.AddBehaviour<Engine::UI::RawImage>();
    picture.SetRaycastTarget(false);
    auto& rect = Engine::UI::RectTransform::Of(overlay);
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetOffsetMin({-OVERLAY_MARGIN, -OVERLAY_MARGIN});
    rect.SetOffsetMax({OVERLAY_MARGIN, OVERLAY_MARGIN});
    go = &overlay;
    image = &picture;
}

void ScreenFadeEffect::SetAlpha(float alpha) {
    alpha_ = alpha;
    if (Engine::UI::RawImage* picture = image.Get()) picture->SetColor({0.0f, 0.0f, 0.0f, alpha});
}

void ScreenFadeEffect::RemoveOverlay() {
    // Forgotten at once, though destroyed only at the end of the frame: a fade that starts meanwhile makes its own.
    if (Engine::Object* overlay = go.Get()) overlay->Destroy();
    go = nullptr;
    image = nullptr;
}

void ScreenFadeEffect::PreProcess(const Completion& onComplete) {
    Tween::Stop(TweenTarget(this), FADE_TAG);
    MakeOverlay();
    SetAlpha(0.0f);
    const Engine::Handle<ScreenFadeEffect> self(this);
    Tween::Value(FADE_SECONDS, 0.0f)
        ->OnUpdate([self](float alpha) {
            if (ScreenFadeEffect* effect = self.Get()) effect->SetAlpha(alpha);
        })
        ->OnComplete([self, onComplete] {
            if (ScreenFadeEffect* effect = self.Get()) {
                effect->BaseEffect::PreProcess(onComplete);
            } else if (onComplete) {
                onComplete();
            }
        })
        ->Tags({std::string(FADE_TAG)})
        ->Start(TweenTarget(this));
}

void ScreenFadeEffect::PostProcess(const Completion& onComplete) {
    Tween::Stop(TweenTarget(this), FADE_TAG);
    const Engine::Handle<ScreenFadeEffect> self(this);
    Tween::Value(FADE_SECONDS, 0.0f)
        ->From(1.0f)
        ->To(0.0f)
        ->OnUpdate([self](float alpha) {
            if (ScreenFadeEffect* effect = self.Get()) effect->SetAlpha(alpha);
        })
        ->OnFinal([self] {
            if (ScreenFadeEffect* effect = self.Get()) effect->RemoveOverlay();
        })
        ->Tags({std::string(FADE_TAG)})
        ->Start(TweenTarget(this));
    BaseEffect::PostProcess(onComplete);
}

} // namespace BookPlayer::SceneSwitchEffects
