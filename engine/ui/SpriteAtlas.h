#pragma once

#include "engine/render/Image.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <span>
#include <vector>

namespace Engine::UI {

// Packs pictures into one texture, each a sprite cut from it, so that the graphics that show them draw alike and
// the renderer can merge them into one draw: a screen's badges, frames and glows in one draw instead of one each.
// Each picture keeps a rim of its own edge texels around it, so that bilinear sampling at its edge never reads a
// neighbour. Pictures of one, three or four channels are packed as RGBA. The texture is the smallest of the sizes
// tried that holds them all, and no larger than MAX_SIDE.
class SpriteAtlas {
public:
    struct Entry {
        Engine::Image picture;
        SpriteSettings settings;
    };

    // Texels of edge repeated around each picture.
    static constexpr int RIM = 2;
    static constexpr int MAX_SIDE = 2048;

    // The sprites, one for each entry and in their order, with each entry's borders and scale and a rectangle in
    // the shared texture. Empty pictures give null sprites; when the pictures do not fit, every sprite is null.
    static std::vector<std::shared_ptr<Sprite>> Pack(std::span<const Entry> entries);
};

} // namespace Engine::UI
