/*
 * Counts a hold on the camera's freezeMoveByHand, one per object at most, so that holds of several
 * objects add up and each release takes back only its own.
 */
#include "player/actions/input/CameraFreeze.h"

#include "player/Player.h"
#include "player/book3d/Book.h"
#include "player/book3d/CameraControl.h"

namespace BookPlayer {

void CameraFreeze::Hold(const Engine::Handle<Player>& player) {
    const Player* host = player.Get();
    if (held_ || !host || !host->flipBook) return;
    FlipBook::CameraControl* control = host->flipBook->cameraControl.Get();
    if (!control) return;
    ++control->freezeMoveByHand;
    camera_ = control;
    held_ = true;
}

void CameraFreeze::Release() {
    if (!held_) return;
    held_ = false;
    // The count does not go below zero here, even if something else has reset it.
    if (FlipBook::CameraControl* control = camera_.Get(); control && control->freezeMoveByHand > 0)
        --control->freezeMoveByHand;
    camera_ = nullptr;
}

} // namespace BookPlayer
