#pragma once

#include "engine/ui/Image.h"

namespace BookStore::UI {

// A nine-sliced image for a progress material: all nine cells, the centre too, each vertex also carrying its place
// along the bar in heights of the bar, (x / h, (y + h / 2) / h), in its second texture coordinate.
class ProgressBar final : public Engine::UI::Image {
public:
    [[nodiscard]] std::unique_ptr<Engine::Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    void OnPopulateMesh(Engine::UI::VertexHelper& vertices) override;
};

} // namespace BookStore::UI
