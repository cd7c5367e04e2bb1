/*
 * Slides the bar between its two anchored positions; Show activates it before the move, and Hide
 * deactivates it only once the move out has ended.
 */
#include "store/app/menus/TopMenu.h"

#include "engine/core/Object.h"
#include "foundation/tween/Tweens.h"

#include <string>
#include <utility>
#include <vector>

namespace BookStore {

void TopMenu::Show(std::function<void()> onComplete) {
    Engine::Object& bar = GetObject();
    if (!bar.ActiveSelf()) bar.SetActive(true);
    // The bar is itself one of the parent's children, so the count is at least 1 and the
    // subtraction cannot wrap; the index is that of the last sibling.
    if (Engine::Object* parent = bar.Parent()) bar.SetSiblingIndex(parent->Children().size() - 1);
    auto move = Tween::Move(&bar, MOVE_TIME, SHOW_DELAY)->Anchored()->To(showPosition);
    move->Tags(std::vector<std::string>{TWEEN_TAG});
    if (onComplete) move->OnComplete(std::move(onComplete));
    move->Start();
}

void TopMenu::Hide(std::function<void()> onComplete) {
    auto move = Tween::Move(&GetObject(), MOVE_TIME, 0)->Anchored()->To(hidePosition);
    move->Tags(std::vector<std::string>{TWEEN_TAG});
    move->OnComplete([self = Engine::Handle<TopMenu>(this), onComplete = std::move(onComplete)] {
        if (self) self->GetObject().SetActive(false);
        if (onComplete) onComplete();
    });
    move->Start();
}

} // namespace BookStore
