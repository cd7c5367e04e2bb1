#pragma once

#include "engine/core/Event.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <unordered_map>
#include <vector>

namespace Engine {

class Font;
struct GlyphBitmap;

// A glyph of some font at some pixel size. The font is the atlas's own or its fallback.
struct GlyphRequest {
    const Font* font = nullptr;
    std::uint32_t glyph = 0;
    int pixelSize = 0;
};

// Where a glyph sits in the atlas and how to place it: `position` is its lower-left texel, `size` its extent in
// texels, `left` and `top` the offset of its upper-left corner from the pen on the baseline, in pixels (top is up).
// An empty glyph (a space) has size 0 and draws nothing.
struct AtlasGlyph {
    glm::ivec2 position{0};
    glm::ivec2 size{0};
    int left = 0;
    int top = 0;
    glm::vec2 uvMin{0};
    glm::vec2 uvMax{0};
};

// A rectangle of texels, lower-left corner and size.
struct AtlasRegion {
    glm::ivec2 position{0};
    glm::ivec2 size{0};
    [[nodiscard]] bool Empty() const { return size.x <= 0 || size.y <= 0; }
};

// The glyphs of one font that texts asked for, rasterised into one alpha texture with a shelf packer. Rows are
// stored bottom row first, as textures are addressed here (v = 0 at the bottom). When a glyph does not fit, the
// atlas doubles and draws again every glyph it holds; past MAX_SIZE it starts over with the glyphs of the request
// at hand. Either way every earlier texture coordinate is stale, so the rebuild is announced through Rebuilt().
// Whoever owns the GPU texture uploads Pixels() when Version() moved, DirtyRegion() saying what changed.
class FontAtlas {
public:
    static constexpr int INITIAL_SIZE = 256;
    static constexpr int MAX_SIZE = 4096;

    explicit FontAtlas(const Font& owner);

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    // Width() x Height() coverage bytes, bottom row first.
    [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // Moves whenever a texel changes.
    [[nodiscard]] std::uint64_t Version() const { return version_; }
    // Moves whenever the atlas was rebuilt, so that earlier texture coordinates are stale.
    [[nodiscard]] std::uint64_t Generation() const { return generation_; }
    // The texels changed since the last ClearDirty(); the whole atlas after a rebuild.
    [[nodiscard]] const AtlasRegion& DirtyRegion() const { return dirty_; }
    void ClearDirty() { dirty_ = {}; }
    [[nodiscard]] std::size_t GlyphCount() const { return glyphs_.size(); }

    // Makes sure that every requested glyph is in the atlas. False, with one warning line, when the glyphs of this
    // one request do not fit even the largest atlas; those left out have no entry.
    bool Request(std::span<const GlyphRequest> requests);
    // The glyph's place, or none when it was never requested or did not fit.
    [[nodiscard]] const AtlasGlyph* Find(const GlyphRequest& request) const;
    // Glyphs of a font that is no longer this atlas's fallback are not drawn again at the next rebuild.
    void Forget(const Font& font);

    // Raises Rebuilt() once when the atlas was rebuilt since the last call. Text generators call it when they are
    // done, so that listeners never see a half-built text.
    void AnnounceRebuild();

    // Raised on the main thread with the owning font after any font's atlas was rebuilt. Process-wide; listeners
    // connect with a Connection that dies with them.
    static Event<const Font&>& Rebuilt();

private:
    struct Key {
        std::uint32_t font;
        std::uint32_t glyph;
        int pixelSize;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        const Font* font;
        AtlasGlyph place;
    };
    struct Shelf {
        int y;
        int height;
        int x;
    };

    static Key KeyOf(const GlyphRequest& request);
    bool Insert(const GlyphRequest& request);
    bool Pack(glm::ivec2 size, glm::ivec2& position);
    void Blit(const GlyphBitmap& bitmap, AtlasGlyph& place);
    void Reset(int width, int height);
    bool Rebuild(std::span<const GlyphRequest> keep);
    void MarkDirty(AtlasRegion region);

    const Font& owner_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<Shelf> shelves_;
    std::unordered_map<Key, Entry, KeyHash> glyphs_;
    std::uint64_t version_ = 0;
    std::uint64_t generation_ = 0;
    AtlasRegion dirty_;
    bool rebuildPending_ = false;
};

} // namespace Engine
