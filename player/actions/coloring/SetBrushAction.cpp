/*
 * Feeds the static brush that all instances share: waking puts the defaults back, and each start
 * then overwrites the values that are not negative.
 */
#include "player/actions/coloring/SetBrushAction.h"

#include "player/actions/ActionData.h"

namespace BookPlayer::Actions {

void SetBrushAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    radius = ActionData::Number(data, "radius", -1.0f);
    hardness = ActionData::Number(data, "hardness", -1.0f);
}

void SetBrushAction::Awake() {
    BaseAction::Awake();
    radius_ = DEFAULT_RADIUS;
    hardness_ = DEFAULT_HARDNESS;
}

void SetBrushAction::Start() {
    // Zero is taken as a value; the -1 of a missing key is skipped.
    if (radius >= 0.0f) radius_ = radius;
    if (hardness >= 0.0f) hardness_ = hardness;
    BaseAction::Start();
}

} // namespace BookPlayer::Actions
