/*
 * Starts at its layer's sort key, 5,000,000 for layer 5, and forwards each renderer order to its
 * owner's callback.
 */
#include "player/render/RenderOrder.h"

namespace BookPlayer {

RenderOrder::RenderOrder(int renderOrder, std::function<void(int)> onUpdate)
    : renderOrder(renderOrder), onUpdate(std::move(onUpdate)), sortingOrder_(renderOrder * LAYER_STEP) {
}

void RenderOrder::SetRendererSortingOrder(int order) {
    rendererSortingOrder_ = order;
    if (onUpdate) onUpdate(order);
}

} // namespace BookPlayer
