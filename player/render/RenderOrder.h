#pragma once

#include "player/render/IRenderOrder.h"

#include <functional>

namespace BookPlayer {

// A participant of render ordering that is not a node: it sorts at its layer number times 1,000,000 and tells its
// owner each renderer sorting order it is given (also when the value did not change).
class RenderOrder final : public IRenderOrder {
public:
    static constexpr int LAYER_STEP = 1'000'000;

    RenderOrder(int renderOrder, std::function<void(int)> onUpdate);

    int renderOrder;
    std::function<void(int)> onUpdate;

    [[nodiscard]] int VirtualRenderOrder() const override { return renderOrder * LAYER_STEP; }
    [[nodiscard]] int SortingOrder() const override { return sortingOrder_; }
    void SetSortingOrder(int order) override { sortingOrder_ = order; }
    [[nodiscard]] int RendererSortingOrder() const override { return rendererSortingOrder_; }
    void SetRendererSortingOrder(int order) override;

private:
    int sortingOrder_;
    int rendererSortingOrder_ = 0;
};

} // namespace BookPlayer
