#pragma once

#include "foundation/data/Value.h"
#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// Chooses the colour that colouring pictures are filled and painted with: a colour picker of a colouring page.
// The choice is shared by every book for the whole run. "Start", then "Complete", fire at each start.
class SetColorAction : public BaseAction {
public:
    // White when the app starts.
    static inline DataTree::Color32 selectedColor{255, 255, 255, 255};

    DataTree::Color32 color{255, 255, 255, 255};

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
};

} // namespace BookPlayer::Actions
