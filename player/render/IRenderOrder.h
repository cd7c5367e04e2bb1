#pragma once

namespace BookPlayer {

// A participant of render ordering: the render-order manager sorts participants by their logical sorting order and
// hands each a renderer sorting order, larger drawn later (on top). A participant unregisters before it goes.
class IRenderOrder {
public:
    IRenderOrder() = default;
    IRenderOrder(const IRenderOrder&) = default;
    IRenderOrder& operator=(const IRenderOrder&) = default;
    virtual ~IRenderOrder() = default;

    // The sort key the participant wants; larger is drawn later.
    [[nodiscard]] virtual int VirtualRenderOrder() const = 0;
    [[nodiscard]] virtual int SortingOrder() const = 0;
    virtual void SetSortingOrder(int order) = 0;
    [[nodiscard]] virtual int RendererSortingOrder() const = 0;
    virtual void SetRendererSortingOrder(int order) = 0;
    // Called right after the participant got its order, with the manager's counter: a participant that draws
    // several things (an engine-object template) takes further orders below its own by lowering it.
    virtual void SetRenderOrder(int& /*counter*/) {}
};

} // namespace BookPlayer
