#pragma once

#include "store/app/orv/WindowBase.h"

#include <functional>

namespace BookStore {

// The store's popups: a backdrop that fades in and a panel that slides up from below. They are windows of the
// store, so they count among the open windows and hold the input lock of their own while they move: input comes
// back when the last moving window has arrived, never under a window that still moves or during a scene switch.
// A show during a hide (or the reverse) turns the animation round from where backdrop and panel are.
class BasePopupZel : public Orv::WindowBase {
public:
    // Seconds.
    static constexpr float MOVE_TIME = 0.3F;

    BasePopupZel();

    using WindowBase::Show;
    void Show(std::function<void()> onComplete) override;
};

} // namespace BookStore
