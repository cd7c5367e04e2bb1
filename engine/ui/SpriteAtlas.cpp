/*
 * Sorts the pictures by height, tries ever larger sizes until the rows fit, then copies them into
 * a single image and cuts a sprite for each from the resulting texture. Placement follows the
 * sorted order, but places and sprites are stored by the entry's own index, which keeps results
 * matched to the input.
 */
#include "engine/ui/SpriteAtlas.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <utility>

namespace Engine::UI {
namespace {

// The corner of the picture itself, inside its rim. Empty pictures keep 0, 0, which is not read,
// as Pack skips them.
struct Place {
    int x = 0;
    int y = 0;
};

// Rows of pictures, tallest first, left to right; none when they do not fit the size.
std::optional<std::vector<Place>> Shelve(std::span<const SpriteAtlas::Entry> entries,
                                         std::span<const std::size_t> tallestFirst, glm::ivec2 size) {
    std::vector<Place> places(entries.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const std::size_t index : tallestFirst) {
        const Engine::Image& picture = entries[index].picture;
        if (picture.Empty()) continue;
        const int width = picture.Width() + (2 * SpriteAtlas::RIM);
        const int height = picture.Height() + (2 * SpriteAtlas::RIM);
        // In a width of 256, two pictures 150 wide take 154 each with their rims; the second would
        // end at 308, so it opens a new row.
        if (x + width > size.x) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        // Tested after the wrap, when a picture too wide for even an empty row still fails here.
        if (width > size.x || y + height > size.y) return std::nullopt;
        places[index] = {x + SpriteAtlas::RIM, y + SpriteAtlas::RIM};
        x += width;
        rowHeight = std::max(rowHeight, height);
    }
    return places;
}

// The picture at its place, and its edge texels repeated over the rim around it. Both are RGBA.
void Copy(const Engine::Image& picture, Place at, Engine::Image& atlas) {
    constexpr int TEXEL = 4;
    const int rim = SpriteAtlas::RIM;
    const std::span<const std::uint8_t> from = picture.Pixels();
    const std::span<std::uint8_t> to = atlas.Pixels();
    const auto rowBytes = static_cast<std::size_t>(picture.Width()) * TEXEL;
    // Runs over the rim rows as well, and the clamp below picks their source: for a height of 10,
    // y goes from -2 to 11 and reads rows 0 to 9.
    for (int y = -rim; y < picture.Height() + rim; ++y) {
        const auto source =
            from.subspan(static_cast<std::size_t>(std::clamp(y, 0, picture.Height() - 1)) * rowBytes, rowBytes);
        // The place already includes the rim, so stepping back by it stays inside the atlas. A
        // picture 10 wide fills 40 bytes plus 16 for the rim on both sides.
        const auto row = to.subspan((static_cast<std::size_t>(at.y + y) * static_cast<std::size_t>(atlas.Width()) +
                                     static_cast<std::size_t>(at.x - rim)) *
                                        TEXEL,
                                    rowBytes + (2 * rim * TEXEL));
        for (int x = 0; x < rim; ++x) {
            std::copy_n(source.begin(), TEXEL, row.begin() + (x * TEXEL));
            // Written inwards from the row's end, each step repeating the picture's last texel.
            std::copy_n(source.end() - TEXEL, TEXEL, row.end() - ((x + 1) * TEXEL));
        }
        std::ranges::copy(source, row.begin() + (rim * TEXEL));
    }
}

} // namespace

std::vector<std::shared_ptr<Sprite>> SpriteAtlas::Pack(std::span<const Entry> entries) {
    std::vector<std::shared_ptr<Sprite>> sprites(entries.size());
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) {
        const int heightA = entries[a].picture.Height();
        const int heightB = entries[b].picture.Height();
        // Equal heights fall back on the index, since the sort is not stable and the layout should
        // not depend on it.
        return heightA != heightB ? heightA > heightB : a < b;
    });
    // The driver may allow less than MAX_SIDE. If even the first size exceeds the limit, the loop
    // does not run and all the sprites stay null.
    const int largest = std::min(MAX_SIDE, Texture::MaxSide());
    // Doubles one side at a time, width first: 256x256, 512x256, 512x512, 1024x512. Each step
    // doubles the area, so less is wasted than by doubling both.
    for (glm::ivec2 size{256, 256}; size.x <= largest && size.y <= largest;
         size = size.x > size.y ? glm::ivec2(size.x, size.y * 2) : glm::ivec2(size.x * 2, size.y)) {
        const std::optional<std::vector<Place>> places = Shelve(entries, order, size);
        if (!places) continue;
        Engine::Image atlas(size.x, size.y, 4);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Engine::Image& picture = entries[i].picture;
            if (picture.Empty()) continue;
            if (picture.Channels() == 4) {
                Copy(picture, (*places)[i], atlas);
            } else {
                Copy(picture.ToRgba(), (*places)[i], atlas);
            }
        }
        const std::shared_ptr<Texture> texture = Texture::FromImage(std::move(atlas));
        // The sprites are still all null at this point, so a failed texture gives the same result
        // as pictures that do not fit.
        if (!texture) return sprites;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Engine::Image& picture = entries[i].picture;
            if (picture.Empty()) continue;
            SpriteSettings settings = entries[i].settings;
            // Replaces any rectangle the caller set, and leaves out the rim, so that the sprite
            // shows the picture alone. The borders and scale pass through to Create, which fits
            // them to this rectangle.
            settings.rect = {static_cast<float>((*places)[i].x), static_cast<float>((*places)[i].y),
                             static_cast<float>(picture.Width()), static_cast<float>(picture.Height())};
            sprites[i] = Sprite::Create(texture, settings);
        }
        return sprites;
    }
    return sprites;
}

} // namespace Engine::UI
