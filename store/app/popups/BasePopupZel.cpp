#include "store/app/popups/BasePopupZel.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tweens.h"

#include <string>
#include <utility>
#include <vector>

namespace BookStore {

BasePopupZel::BasePopupZel() {
    // The window base's slide from below does the hide as this popup needs it: backdrop and panel in 0.3 s, the
    // backdrop after a tenth of a second.
    showType = ShowType::MoveBottom;
    animationTime = MOVE_TIME;
}

void BasePopupZel::Show(std::function<void()> onComplete) {
    SetActiveEntry(true);
    EnableEventSystem(false);
    Engine::Object& object = GetObject();
    if (!object.ActiveSelf()) {
        object.SetActive(true);
        if (content) Engine::UI::RectTransform::Of(content->GetObject()).SetAnchoredPosition(glm::vec2(hidePosition));
        if (fadeScreen) fadeScreen->SetAlpha(0);
    }
    if (Engine::Object* parent = object.Parent()) object.SetSiblingIndex(parent->Children().size() - 1);
    if (!content) {
        EnableEventSystem(true);
        if (onComplete) onComplete();
        return;
    }
    Engine::Object& panel = content->GetObject();
    Tween::Stop(&panel, TWEEN_TAG);
    FadeDimmer(1, MOVE_TIME, 0, nullptr);
    // From wherever the panel is: a show during a hide turns round.
    Tween::Move(&panel, MOVE_TIME, CONTENT_DELAY)
        ->Anchored()
        ->To(showPosition)
        ->Tags(std::vector<std::string>{TWEEN_TAG})
        ->OnComplete([self = Engine::Handle<BasePopupZel>(this), onComplete = std::move(onComplete)] {
            if (!self) return;
            self->EnableEventSystem(true);
            if (onComplete) onComplete();
        })
        ->Start();
}

} // namespace BookStore
