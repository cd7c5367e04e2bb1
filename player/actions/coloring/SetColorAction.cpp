/*
 * Copies the action's own colour, white when the data has none, into the shared static selection.
 */
#include "player/actions/coloring/SetColorAction.h"

#include "foundation/data/HashtableExtensions.h"

namespace BookPlayer::Actions {

void SetColorAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    color = HashtableExtensions::Get<DataTree::Color32>(data, "color", DataTree::Color32{255, 255, 255, 255});
}

void SetColorAction::Start() {
    BaseAction::Start();
    // Set before completing, so whatever "Complete" runs already sees the new colour.
    selectedColor = color;
    Complete();
}

} // namespace BookPlayer::Actions
