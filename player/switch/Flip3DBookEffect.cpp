/*
 * Chooses between opening the 3D book and turning one of its pages, then hands over to the base
 * step, which settles the pages on the book and calls the caller's completion. Both motions end in
 * the same callback, and a change that can show neither goes to the base step directly.
 */
#include "player/switch/Flip3DBookEffect.h"

#include "engine/core/Object.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/book3d/Book.h"
#include "player/book3d/Cover.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <algorithm>

namespace BookPlayer::SceneSwitchEffects {

void Flip3DBookEffect::BaseProcess(const Completion& onComplete) {
    BaseEffect::Process(onComplete);
}

void Flip3DBookEffect::Process(const Completion& onComplete) {
    const Player* owner = player.Get();
    FlipBook::Book* book = owner ? owner->flipBook.Get() : nullptr;
    const FlipBook::Cover* cover = book ? book->cover.Get() : nullptr;
    Scene* next = newScene.Get();
    Scene* previous = oldScene.Get();
    const bool opens = cover && cover->progress != 0.0f;
    // An opening can do without an old scene, while a turn needs one for the two pages it starts
    // from.
    if (!book || !cover || !next || OverPage(*next) || (!opens && !previous) || !owner->project) {
        BaseProcess(onComplete);
        return;
    }
    const auto& pages = owner->project->pages;
    const auto found = std::ranges::find(pages, Engine::Handle<Scene>(next));
    // A scene outside the project's page list goes on with index -1; the third page of the list
    // has index 2.
    const int pageIndex = found == pages.end() ? -1 : static_cast<int>(found - pages.begin());
    // Shown while it turns, not only once it has turned.
    if (BookScene(*next)) book->GetObject().SetActive(true);
    const Engine::Handle<Flip3DBookEffect> self(this);
    // The motion may outlast this effect, so its end goes through a handle.
    const auto done = [self, onComplete] {
        if (Flip3DBookEffect* effect = self.Get()) effect->BaseProcess(onComplete);
    };
    if (opens) {
        const Engine::Handle<FlipBook::Book> opened(book);
        const Engine::Handle<Scene> arriving(next);
        // Book and scene are looked up again after the delay; if either has gone, the change still
        // goes on through done.
        Tween::Delay(OPEN_DELAY, [opened, arriving, pageIndex, done] {
            FlipBook::Book* still = opened.Get();
            Scene* shown = arriving.Get();
            if (!still || !shown) {
                done();
                return;
            }
            still->OpenBook(pageIndex, shown->LeftPage(), shown->RightPage(), done);
        })->Start(TweenTarget(this));
        return;
    }
    const auto side = direction == SwitchDirection::Forward ? FlipBook::Cover::FlipSide::right2left
                                                            : FlipBook::Cover::FlipSide::left2right;
    book->FlipPage(pageIndex, side, previous->LeftPage(), previous->RightPage(), next->LeftPage(), next->RightPage(),
                   done);
}

} // namespace BookPlayer::SceneSwitchEffects
