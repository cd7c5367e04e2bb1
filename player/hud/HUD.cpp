/*
 * Passes the overlay's calls on to linked objects, doing nothing for a handle that finds none, and
 * fades canvas groups in and out. A fade starts from the alpha the group has, so a reversed one
 * doesn't jump. Showing switches the object on before its fade; hiding switches it off only once
 * its fade is complete.
 */
#include "player/hud/HUD.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "foundation/tween/Tweens.h"
#include "player/ui/PopupButtons.h"

#include <cstdint>

namespace BookPlayer {

void HUD::SetLoading(bool value) {
    if (Engine::UI::CanvasGroup* group = loadingProgressHud.Get()) Fade(*group, value);
}

void HUD::SetLoadingProgress(float value) {
    if (Engine::UI::Slider* bar = loadingProgress.Get()) bar->SetValue(value);
}

void HUD::SetFadeScreen(bool value) {
    if (Engine::UI::CanvasGroup* group = fadeScreen.Get()) Fade(*group, value);
}

void HUD::Initialize() {
    if (UI::PopupButtons* buttons = popupButtons.Get()) buttons->Initialize();
}

void HUD::Unload() {
    if (UI::PopupButtons* buttons = popupButtons.Get()) buttons->Unload();
}

std::string HUD::FadeTag(const Engine::UI::CanvasGroup& group) {
    // The address tells live groups apart, which is all the tag is for.
    return "fade" + std::to_string(reinterpret_cast<std::uintptr_t>(&group));
}

void HUD::Fade(Engine::UI::CanvasGroup& group, bool show) {
    const std::string tag = FadeTag(group);
    // Stopped before the early returns: a hide that has just begun, with alpha still 1, would
    // otherwise run on after a show had returned below, and switch the object off.
    Tween::Stop(TweenTarget(&group), tag);
    Engine::Object& object = group.GetObject();
    // The tween's callbacks can run after the group is gone, so they hold a handle and look it up
    // each time.
    const Engine::Handle<Engine::UI::CanvasGroup> held(&group);
    const auto write = [held](float alpha) {
        if (Engine::UI::CanvasGroup* target = held.Get()) target->SetAlpha(alpha);
    };
    if (show) {
        if (object.ActiveSelf() && group.Alpha() >= 1.0f) return;
        if (!object.ActiveSelf()) {
            group.SetAlpha(0.0f);
            object.SetActive(true);
        }
        Tween::Value(FADE_SECONDS, 0.0f)
            ->From(group.Alpha())
            ->To(1.0f)
            ->OnUpdate(write)
            ->Tags({tag})
            ->Start(TweenTarget(&group));
        return;
    }
    if (!object.ActiveSelf()) return;
    Tween::Value(FADE_SECONDS, 0.0f)
        ->From(group.Alpha())
        ->To(0.0f)
        ->OnUpdate(write)
        ->OnComplete([held] {
            if (Engine::UI::CanvasGroup* target = held.Get()) target->GetObject().SetActive(false);
        })
        ->Tags({tag})
        ->Start(TweenTarget(&group));
}

} // namespace BookPlayer
