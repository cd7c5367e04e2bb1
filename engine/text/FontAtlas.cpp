/*
 * Keeps one growing coverage image of the glyphs asked for. Request draws each glyph not yet held
 * through Insert, which rasterises it, finds room with Pack and copies it with Blit. When there is
 * no room, Rebuild enlarges the image and draws everything again, so places and texture
 * coordinates read earlier no longer hold. AnnounceRebuild is a separate step that tells listeners
 * of this afterwards.
 */
#include "engine/text/FontAtlas.h"

#include "engine/core/Log.h"
#include "engine/text/Font.h"

#include <algorithm>

namespace Engine {

namespace {

// Empty texels around every glyph, so that filtering never bleeds a neighbour in.
constexpr int PADDING = 1;

} // namespace

std::size_t FontAtlas::KeyHash::operator()(const Key& key) const {
    std::size_t hash = key.font;
    hash = hash * 1000003U ^ key.glyph;
    hash = hash * 1000003U ^ static_cast<std::size_t>(key.pixelSize);
    return hash;
}

FontAtlas::FontAtlas(const Font& owner) : owner_(owner) {
    Reset(INITIAL_SIZE, INITIAL_SIZE);
}

// One event for all atlases; its argument says whose atlas was rebuilt.
Event<const Font&>& FontAtlas::Rebuilt() {
    static Event<const Font&> rebuilt;
    return rebuilt;
}

// Clamps the size as Rasterise does, so that requests for 600 and 512 pixels share one entry.
FontAtlas::Key FontAtlas::KeyOf(const GlyphRequest& request) {
    return {request.font->Id(), request.glyph, std::clamp(request.pixelSize, 1, Font::MAX_PIXEL_SIZE)};
}

// The result points into the glyph table, which Reset clears and Forget thins out, so look the
// glyph up again after either.
const AtlasGlyph* FontAtlas::Find(const GlyphRequest& request) const {
    if (!request.font) return nullptr;
    const auto found = glyphs_.find(KeyOf(request));
    return found == glyphs_.end() ? nullptr : &found->second.place;
}

// Only the entries go; their texels stay taken until the next Reset. Rebuild reads the font of
// every entry, so this must run while the font still lives.
void FontAtlas::Forget(const Font& font) {
    std::erase_if(glyphs_, [&font](const auto& entry) { return entry.second.font == &font; });
}

bool FontAtlas::Request(std::span<const GlyphRequest> requests) {
    for (const GlyphRequest& request : requests) {
        if (!request.font || glyphs_.contains(KeyOf(request))) continue;
        if (Insert(request)) continue;
        // Full: grow and draw everything again, which also packs the rest of this request.
        return Rebuild(requests);
    }
    return true;
}

// Gathers the glyphs held and wanted before the first Reset, which clears the table. Glyphs are
// then drawn anew at each size tried, since a wider image changes every row offset and texture
// coordinate.
bool FontAtlas::Rebuild(std::span<const GlyphRequest> keep) {
    std::vector<GlyphRequest> held;
    held.reserve(glyphs_.size() + keep.size());
    for (const auto& [key, entry] : glyphs_)
        held.push_back({entry.font, key.glyph, key.pixelSize});
    for (const GlyphRequest& request : keep) {
        if (request.font && !glyphs_.contains(KeyOf(request))) held.push_back(request);
    }
    // Tallest first packs shelves tightly, and makes the new layout independent of the order of earlier requests.
    std::sort(held.begin(), held.end(), [](const GlyphRequest& a, const GlyphRequest& b) {
        // The pixel size stands in for the height, which is not known before drawing. Font and
        // glyph settle ties, so the order is fully determined.
        if (a.pixelSize != b.pixelSize) return a.pixelSize > b.pixelSize;
        if (a.font->Id() != b.font->Id()) return a.font->Id() < b.font->Id();
        return a.glyph < b.glyph;
    });
    const auto packAll = [this](std::span<const GlyphRequest> glyphs) {
        for (const GlyphRequest& request : glyphs) {
            // The check skips a glyph listed twice in one request.
            if (!glyphs_.contains(KeyOf(request)) && !Insert(request)) return false;
        }
        return true;
    };

    // Set before packing, because glyphs lose their old places whether or not all of them fit.
    rebuildPending_ = true;
    ++generation_;
    int width = width_;
    int height = height_;
    while (width < MAX_SIZE || height < MAX_SIZE) {
        // Alternate the doubled side, so that the atlas stays square or twice as wide as high.
        if (width <= height) {
            // For example, 512 x 512 becomes 1024 x 512 and then 1024 x 1024, while the limit
            // allows.
            width = std::min(width * 2, MAX_SIZE);
        } else {
            height = std::min(height * 2, MAX_SIZE);
        }
        Reset(width, height);
        if (packAll(held)) return true;
    }
    // Even the largest atlas cannot hold all: start over with what this request needs.
    Reset(MAX_SIZE, MAX_SIZE);
    if (packAll(keep)) return true;
    Log::Warning("Font {}: the glyphs of one text do not fit a {} x {} atlas; some are left out", owner_.Name(),
                 MAX_SIZE, MAX_SIZE);
    return false;
}

// Empties the image and marks all of it dirty, as no old texel is valid at the new size.
void FontAtlas::Reset(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    shelves_.clear();
    glyphs_.clear();
    ++version_;
    dirty_ = {{0, 0}, {width, height}};
}

// Fails only when there is no room, and then records nothing. A glyph without pixels, such as a
// space, still gets an entry, so that it is not rasterised again on every request.
bool FontAtlas::Insert(const GlyphRequest& request) {
    const GlyphBitmap bitmap = request.font->Rasterise(request.glyph, request.pixelSize);
    Entry entry{request.font, {}};
    entry.place.left = bitmap.left;
    entry.place.top = bitmap.top;
    if (bitmap.width > 0 && bitmap.height > 0) {
        glm::ivec2 position{0};
        // The padding asked for here lies to the right of and above the glyph; the gap at the
        // image's left and lower edges comes from Pack starting at PADDING.
        if (!Pack({bitmap.width + PADDING, bitmap.height + PADDING}, position)) return false;
        entry.place.position = position;
        entry.place.size = {bitmap.width, bitmap.height};
        Blit(bitmap, entry.place);
    }
    glyphs_.emplace(KeyOf(request), entry);
    return true;
}

bool FontAtlas::Pack(glm::ivec2 size, glm::ivec2& position) {
    if (size.x > width_ - PADDING || size.y > height_ - PADDING) return false;
    // The first shelf that is tall enough without wasting more than a third of its height, else a new shelf.
    for (Shelf& shelf : shelves_) {
        // A shelf 30 high takes heights from 20 to 30: 20 * 3 = 60 just reaches 30 * 2, while 19 *
        // 3 = 57 does not.
        if (size.y <= shelf.height && size.y * 3 >= shelf.height * 2 && shelf.x + size.x <= width_) {
            position = {shelf.x, shelf.y};
            shelf.x += size.x;
            return true;
        }
    }
    // Shelves are stacked upwards and keep their height, so the last one marks where free space
    // begins.
    const int top = shelves_.empty() ? PADDING : shelves_.back().y + shelves_.back().height;
    if (top + size.y > height_) return false;
    shelves_.push_back({top, size.y, PADDING + size.x});
    position = {PADDING, top};
    return true;
}

void FontAtlas::Blit(const GlyphBitmap& bitmap, AtlasGlyph& place) {
    // The bitmap's top row goes to the highest texel row of its place.
    for (int row = 0; row < bitmap.height; ++row) {
        // A glyph 10 high placed at y = 1 has its row 0 written to y = 10 and its row 9 to y = 1.
        const int y = place.position.y + bitmap.height - 1 - row;
        std::copy_n(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + place.position.x);
    }
    const glm::vec2 texel{1.0F / static_cast<float>(width_), 1.0F / static_cast<float>(height_)};
    place.uvMin = glm::vec2(place.position) * texel;
    place.uvMax = glm::vec2(place.position + place.size) * texel;
    ++version_;
    MarkDirty({place.position, place.size});
}

// Grows one rectangle around all changes, untouched texels between them included. A 4 x 4 region
// at (1, 1) joined with a 3 x 3 one at (10, 2) gives 12 x 4 at (1, 1).
void FontAtlas::MarkDirty(AtlasRegion region) {
    if (dirty_.Empty()) {
        dirty_ = region;
        return;
    }
    const glm::ivec2 low = glm::min(dirty_.position, region.position);
    const glm::ivec2 high = glm::max(dirty_.position + dirty_.size, region.position + region.size);
    dirty_ = {low, high - low};
}

void FontAtlas::AnnounceRebuild() {
    if (!rebuildPending_) return;
    // Cleared before the event, so that a rebuild caused by a listener stays pending for the next
    // call.
    rebuildPending_ = false;
    Rebuilt().Invoke(owner_);
}

} // namespace Engine
