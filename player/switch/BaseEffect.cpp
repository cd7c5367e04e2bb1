/*
 * Takes the 3D book through a scene change without any motion: PreProcess hides it before a scene
 * with its own camera, Process lays the new scene's pages on it, and PostProcess forgets both
 * scenes. The steps share the two scene handles, so those are set before the first step.
 */
#include "player/switch/BaseEffect.h"

#include "engine/core/Object.h"
#include "player/Player.h"
#include "player/book3d/Book.h"
#include "player/book3d/Cover.h"
#include "player/model/Scene.h"

namespace BookPlayer::SceneSwitchEffects {

bool BaseEffect::BookScene(const Scene& scene) {
    return scene.type == Scene::Type::Scene3D || scene.type == Scene::Type::ReadPage ||
           scene.type == Scene::Type::Contents;
}

bool BaseEffect::OverPage(const Scene& scene) {
    return scene.type == Scene::Type::Popup;
}

void BaseEffect::PreProcess(const Completion& onComplete) {
    Player* owner = player.Get();
    if (FlipBook::Book* book = owner ? owner->flipBook.Get() : nullptr) {
        owner->SetGlobalRaycasterScene(nullptr);
        // Other scenes draw with their own cameras: the book goes before they come. A popup opens over the page,
        // which stays on the book.
        const Scene* next = newScene.Get();
        if (next && !BookScene(*next) && !OverPage(*next)) book->GetObject().SetActive(false);
    }
    if (onComplete) onComplete();
}

void BaseEffect::Process(const Completion& onComplete) {
    const Player* owner = player.Get();
    FlipBook::Book* book = owner ? owner->flipBook.Get() : nullptr;
    Scene* next = newScene.Get();
    // A cover progress of zero is what Flip3DBookEffect takes for an open book, so the next change
    // turns a page instead of opening the cover.
    if (book && next && !OverPage(*next)) {
        if (FlipBook::Cover* cover = book->cover.Get()) cover->progress = 0.0f;
        book->SetLeftPage(next->LeftPage());
        book->SetRightPage(next->RightPage());
        book->GetObject().SetActive(BookScene(*next));
    }
    if (onComplete) onComplete();
}

void BaseEffect::PostProcess(const Completion& onComplete) {
    if (Player* owner = player.Get()) owner->SetGlobalRaycasterScene(nullptr);
    // Emptied before the completion runs, so that it can set up another change on this same
    // instance.
    oldScene = nullptr;
    newScene = nullptr;
    if (onComplete) onComplete();
}

} // namespace BookPlayer::SceneSwitchEffects
