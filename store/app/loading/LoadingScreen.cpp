#include "store/app/loading/LoadingScreen.h"

#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/tween/Tweens.h"
#include "store/app/loading/SWF.h"

namespace BookStore {

void LoadingScreen::Play(bool disableEventSystem) {
    if (disableEventSystem && !lock_.Holds())
        lock_ = Engine::EventSystem::Current().Lock(Engine::Handle<Engine::Trackable>(this));
    if (canvasGroup) {
        canvasGroup->SetAlpha(0);
        canvasGroup->SetBlocksRaycasts(true);
    }
    GetObject().SetActive(true);
    if (particle) particle->SetActive(true);
    if (animation) animation->Play(-1, false);
    Fade(1, false);
}

void LoadingScreen::Stop() {
    lock_.Release();
    // What lies under the overlay takes the taps from now on, while the overlay still shows as it fades: the child's
    // first tap in a book that has just opened is not lost on it.
    if (canvasGroup) canvasGroup->SetBlocksRaycasts(false);
    if (particle) particle->SetActive(false);
    if (animation) animation->Stop();
    Fade(0, true);
}

void LoadingScreen::Fade(float to, bool deactivateAtEnd) {
    if (!canvasGroup) {
        if (deactivateAtEnd) GetObject().SetActive(false);
        return;
    }
    Engine::Object& target = canvasGroup->GetObject();
    Tween::Stop(&target);
    const Engine::Handle<Engine::UI::CanvasGroup> group = canvasGroup;
    auto tween = Tween::Value(FADE_TIME, 0)->From(group->Alpha())->To(to)->OnUpdate([group](float alpha) {
        if (group) group->SetAlpha(alpha);
    });
    tween->Target(&target);
    if (deactivateAtEnd) {
        const Engine::Handle<LoadingScreen> self(this);
        tween->OnComplete([self] {
            if (self) self->GetObject().SetActive(false);
        });
    }
    tween->Start();
}

void LoadingScreen::OnDisable() {
    lock_.Release();
}

} // namespace BookStore
