#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

namespace BookStore::UI {

// Repeats its raw image's picture over the rectangle in tiles of `tile` canvas units, so that wallpaper and planks
// keep their proportions on every screen shape. The picture's texture must repeat.
class TiledPicture final : public Engine::Behaviour, public Engine::UI::RectTransformListener {
public:
    glm::vec2 tile{512, 512};

    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;
};

} // namespace BookStore::UI
