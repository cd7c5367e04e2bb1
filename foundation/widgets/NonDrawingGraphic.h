#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"

#include <memory>

// A graphic that draws nothing: it gives its object a touch area of its rectangle, for pointer events, without a
// picture over what lies below. Its mesh stays empty however its colour, size or material change.
class NonDrawingGraphic : public Engine::UI::Graphic {
public:
    NonDrawingGraphic() = default;
    NonDrawingGraphic(const NonDrawingGraphic& other) = default;
    NonDrawingGraphic& operator=(const NonDrawingGraphic&) = delete;

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    void OnPopulateMesh(Engine::UI::VertexHelper& /*vertices*/) override {}
};
