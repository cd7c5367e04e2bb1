#pragma once

#include "DriveRunner.h"

// `drive --app`: the whole app, started as the storyshelf program starts it, with its settings from the
// environment. The state follows the flow controller: "starting" until the store scene first shows, then "store"
// or "book"; the shelf's book keys and the downloaded ones in catalogue order, the open windows, and the player's
// scene, popup and page while a book is open.
class AppMode {
public:
    [[nodiscard]] static DriveRunner::Mode Make();
};
