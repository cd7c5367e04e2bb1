/*
 * Reads a font file into memory and lets FreeType and HarfBuzz work on the same bytes. Shape turns
 * characters into glyph indices and positions with HarfBuzz, and Rasterise draws such an index
 * with FreeType; both clamp the pixel size alike, so their results fit together. The const methods
 * still change shared state in Face (the shaping buffer, the HarfBuzz scale and the FreeType
 * size), so calls on one font must not overlap. Fallbacks and variants are only stored here, and
 * Shape uses this font's own face alone.
 */
#include "engine/text/Font.h"

#include "engine/core/Log.h"
#include "engine/text/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <hb.h>

namespace Engine {

namespace {

// 64 MiB, checked before the bytes are allocated.
constexpr std::uintmax_t MAX_FONT_FILE_BYTES = 64U << 20U;
constexpr int SUBPIXELS = 64; // FreeType's and our shaping's 26.6 fixed point
constexpr FT_UInt MISSING_GLYPH = 0;
// The hollow box drawn for a missing glyph that the face left empty, relative to the pixel size.
constexpr float BOX_WIDTH = 0.5F;
constexpr float BOX_HEIGHT = 0.7F;
constexpr float BOX_SIDE_BEARING = 0.08F;

std::atomic<std::uint32_t> nextFontId{1};

int ClampPixelSize(int pixelSize) {
    return std::clamp(pixelSize, 1, Font::MAX_PIXEL_SIZE);
}

// At 32 pixels the box is 16 wide and 22 high, 2 from the pen, with a stroke of 2. The least side
// of 3 leaves an empty texel inside a stroke of 1, so that even the smallest box looks hollow. Its
// top equals its height, which stands it on the baseline.
GlyphBitmap HollowBox(int pixelSize) {
    GlyphBitmap box;
    box.width = std::max(3, static_cast<int>(static_cast<float>(pixelSize) * BOX_WIDTH));
    box.height = std::max(3, static_cast<int>(static_cast<float>(pixelSize) * BOX_HEIGHT));
    box.left = static_cast<int>(static_cast<float>(pixelSize) * BOX_SIDE_BEARING);
    box.top = box.height;
    const int stroke = std::max(1, pixelSize / 16);
    box.pixels.assign(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height), 0);
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            const bool edge = x < stroke || y < stroke || x >= box.width - stroke || y >= box.height - stroke;
            if (edge)
                box.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(box.width) +
                           static_cast<std::size_t>(x)] = 255;
        }
    }
    return box;
}

} // namespace

// The file's bytes, kept for as long as FreeType and HarfBuzz read from them.
struct Font::Face {
    // Must not be resized once Load has passed its address on: neither library copies the bytes.
    std::vector<std::uint8_t> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    hb_buffer_t* buffer = nullptr;
    // The size FreeType was last set to; 0 is never a clamped size, so the first call always sets
    // one.
    int sizeSet = 0;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    // Users go before what they use, and the face before its library. The bytes, being a member,
    // are freed only after this body. The null checks serve a Load that gave up halfway.
    ~Face() {
        if (buffer) hb_buffer_destroy(buffer);
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    void SetPixelSize(int pixelSize) {
        if (sizeSet == pixelSize) return;
        // A width of 0 tells FreeType to use the height for both.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        sizeSet = pixelSize;
    }
};

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size == 0 || size > MAX_FONT_FILE_BYTES) {
        Log::Error("Font {}: missing, empty or too large", file.string());
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->bytes.resize(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(face->bytes.data()), static_cast<std::streamsize>(size))) {
        Log::Error("Font {}: cannot be read", file.string());
        return nullptr;
    }
    // The tests stop at the first failure, and the destructor of Face releases whatever was opened
    // by then. Bitmap-only faces are refused, as Metrics scales from font units.
    if (FT_Init_FreeType(&face->library) != 0 ||
        FT_New_Memory_Face(face->library, face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0,
                           &face->face) != 0 ||
        !FT_IS_SCALABLE(face->face)) {
        Log::Error("Font {}: not a scalable font", file.string());
        return nullptr;
    }
    // No destroy callback is given, because the bytes belong to Face and not to the blob.
    face->blob = hb_blob_create(reinterpret_cast<const char*>(face->bytes.data()),
                                static_cast<unsigned>(face->bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face->hbFace = hb_face_create(face->blob, 0);
    face->hbFont = hb_font_create(face->hbFace);
    face->buffer = hb_buffer_create();
    // HarfBuzz reports a failed allocation through this call; it returns an inert buffer, not
    // null.
    if (!hb_buffer_allocation_successful(face->buffer)) {
        Log::Error("Font {}: out of memory", file.string());
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(std::move(face)));
}

// The members are built in the order of the class, so face_ is ready when the name is read from
// it. The atlas comes last and only keeps a reference to this font while it is built. A face may
// have no family name, hence the empty one.
Font::Font(std::unique_ptr<Face> face)
    : face_(std::move(face)), name_(face_->face->family_name ? face_->face->family_name : ""), id_(nextFontId++),
      atlas_(std::make_unique<FontAtlas>(*this)) {
}

Font::~Font() = default;

// Scales font units to pixels, rounding both extents up so that no part of them is cut. With 1000
// units per em, an ascender of 800, a descender of -200 and a height of 1000, size 16 gives 13, 4
// and 16; the line height is then raised to 17, so that lines do not overlap.
FontMetrics Font::Metrics(int pixelSize) const {
    const int size = ClampPixelSize(pixelSize);
    const FT_Face face = face_->face;
    const auto scale = [&](FT_Short units) {
        return static_cast<float>(units) * static_cast<float>(size) / static_cast<float>(face->units_per_EM);
    };
    FontMetrics metrics;
    metrics.ascender = static_cast<int>(std::ceil(scale(face->ascender)));
    metrics.descender = static_cast<int>(std::ceil(-scale(face->descender)));
    metrics.lineHeight =
        std::max(static_cast<int>(std::lround(scale(face->height))), metrics.ascender + metrics.descender);
    return metrics;
}

bool Font::HasGlyph(char32_t code) const {
    return FT_Get_Char_Index(face_->face, code) != MISSING_GLYPH;
}

void Font::SetFallback(std::shared_ptr<Font> fallback) {
    if (fallback.get() == this) return;
    // The atlas holds plain pointers to the fonts of its glyphs, so the old fallback's entries
    // must go before the assignment below, which may destroy that font.
    if (fallback_ && fallback_ != fallback) atlas_->Forget(*fallback_);
    if (fallback_ != fallback) ++revision_;
    fallback_ = std::move(fallback);
}

bool Font::SetVariant(FontStyle style, std::shared_ptr<Font> face) {
    if (style == FontStyle::Normal || face.get() == this || (face && face->HasVariants())) return false;
    variants_[static_cast<std::size_t>(style)] = std::move(face);
    return true;
}

// The copy returned shares ownership, so the face stays alive for the caller even if the variant
// is replaced.
std::shared_ptr<Font> Font::Variant(FontStyle style) const {
    const auto at = [&](FontStyle which) { return variants_[static_cast<std::size_t>(which)]; };
    if (style != FontStyle::BoldItalic) return at(style);
    if (auto both = at(FontStyle::BoldItalic)) return both;
    if (auto bold = at(FontStyle::Bold)) return bold;
    return at(FontStyle::Italic);
}

bool Font::HasVariants() const {
    return std::ranges::any_of(variants_, [](const auto& face) { return face != nullptr; });
}

std::vector<ShapedGlyph> Font::Shape(std::span<const char32_t> run, int pixelSize) const {
    const int size = ClampPixelSize(pixelSize);
    hb_buffer_t* buffer = face_->buffer;
    // The buffer is reused between calls, so the last run has to be cleared first.
    hb_buffer_clear_contents(buffer);
    for (std::size_t i = 0; i < run.size(); ++i)
        hb_buffer_add(buffer, run[i], static_cast<unsigned>(i));
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    // Texts are laid out left to right; the script and language are guessed per run.
    hb_buffer_guess_segment_properties(buffer);
    // Comes after the guess, which also sets a direction from the script and would otherwise turn
    // some runs right to left.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    // Makes HarfBuzz answer in 1/64 pixel: at size 16 an em is 1024 units, so an advance of half
    // an em is 512, or 8 pixels.
    hb_font_set_scale(face_->hbFont, size * SUBPIXELS, size * SUBPIXELS);
    hb_shape(face_->hbFont, buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    std::vector<ShapedGlyph> glyphs(count);
    for (unsigned i = 0; i < count; ++i) {
        glyphs[i] = {infos[i].codepoint, infos[i].cluster, positions[i].x_advance, positions[i].x_offset,
                     positions[i].y_offset};
    }
    return glyphs;
}

// Only the missing glyph gets the hollow box when it fails to load or is empty. Any other glyph
// that fails gives an empty bitmap, just as a space does.
GlyphBitmap Font::Rasterise(std::uint32_t glyph, int pixelSize) const {
    const int size = ClampPixelSize(pixelSize);
    face_->SetPixelSize(size);
    GlyphBitmap out;
    if (FT_Load_Glyph(face_->face, glyph, FT_LOAD_RENDER) != 0 ||
        face_->face->glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        return glyph == MISSING_GLYPH ? HollowBox(size) : out;
    }
    const FT_Bitmap& bitmap = face_->face->glyph->bitmap;
    if ((bitmap.width == 0 || bitmap.rows == 0) && glyph == MISSING_GLYPH) return HollowBox(size);
    // The copy below takes one byte a pixel, which holds for grey bitmaps only.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = face_->face->glyph->bitmap_left;
    out.top = face_->face->glyph->bitmap_top;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        // FreeType's rows may be padded, so the source steps by pitch while the output is packed
        // by width.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy_n(row, out.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return out;
}

} // namespace Engine
