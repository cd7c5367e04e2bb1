#pragma once

#include "store/services/structure/Book.h"

#include <functional>

namespace BookStore {

// What the store's screens ask of the flow controller that loads them: to end the overlay that covers the move
// into the store, and to open a book that is ready on the device. The controller fills it in when it builds the
// store scene; an empty callback does nothing, so the screens also run on their own (in tests).
struct StoreFlow {
    std::function<void()> stopLoading;
    std::function<void(const Structure::BookPtr& book)> switchToPlayer;

    void StopLoading() const {
        if (stopLoading) stopLoading();
    }
    void SwitchToPlayer(const Structure::BookPtr& book) const {
        if (switchToPlayer) switchToPlayer(book);
    }
};

} // namespace BookStore
