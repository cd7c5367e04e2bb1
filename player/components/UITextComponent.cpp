/*
 * Lays out a text as glyph quads over a nine-cell background, in one of two layouts, collapsed or
 * expanded, and scrolls it where it is taller than its area. CreateMesh is the centre: it
 * generates glyphs, fills the shared vertex lists, writes the mesh and then derives the scroll
 * range, clipping and collider from the result. Font size steps, atlas changes, scale changes and
 * layout switches all end in that rebuild. Scrolling does not rebuild; it shifts copies of the
 * vertices kept from the last build. A layout switch fades the node out, swaps and rebuilds while
 * it is unseen, then fades it in, and isActive is false meanwhile so that drags and frame updates
 * are ignored.
 */
#include "player/components/UITextComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/text/FontTextures.h"
#include "engine/text/Utf8.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/components/CameraComponent.h"
#include "player/components/ColliderBox.h"
#include "player/components/ScrollButtonComponent.h"
#include "player/components/ScrollComponent.h"
#include "player/components/ScrollMotion.h"
#include "player/model/BookData.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"
#include "player/ui/FontUpdateTracker.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>

namespace BookPlayer::Components {
namespace {

using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;

// Start value for searches of a lowest and highest coordinate. With no glyphs the bounds stay
// inverted (low above high), which gives a scroll range of 0 and no faded edge.
constexpr float TWO_POW_31 = 2147483648.0f;
// Heights of the glyphs are widened by this when bounded, local units.
constexpr float BOUND_MARGIN = 0.001f;
// A scroll range below this is no range.
constexpr float MIN_RANGE = 0.001f;
// Changes of progress at most this big are not applied, unless forced.
constexpr float MIN_PROGRESS_STEP = 0.001f;
// How far glyphs must reach past an edge of the area before it fades, local units.
constexpr float EDGE_MARGIN = 0.05f;
// The right edge asks for a far larger overhang than the other three, which use EDGE_MARGIN.
constexpr float RIGHT_EDGE_MARGIN = 1.0f;
// Past either end the text moves by this part of the excess.
constexpr float RUBBER_BAND = 1.0f / 3.0f;
constexpr float CLIP_FADE_RATE = 25.0f;
// Compared with a squared distance, so the fade counts as arrived within 1e-5 of its target.
constexpr float CLIP_FADE_EPSILON = 1e-10f;
// Thickness of the flat collider box, local units.
constexpr float COLLIDER_DEPTH = 0.01f;
// Vertices of the background carry this word number, which no read-along range reaches: not even the range
// [-1, 0) that stands for the pause between words.
constexpr float NO_WORD = -1000.0f;
// Loaded only for texts with rounded corners; the suffix below is appended to it when they also
// have a shadow.
constexpr std::string_view BACKGROUND_TEXTURE = "Textures/ui_text_background";
constexpr std::string_view SHADOW_SUFFIX = "_shadow";
// Both shader names get "Popup" appended in a popup scene.
constexpr std::string_view BACKGROUND_SHADER = "BookPlayer/Default";
constexpr std::string_view GLYPH_SHADER = "BookPlayer/Font";

// A vector of the data, held as one or as a list of numbers; the default otherwise.
template <int N>
glm::vec<N, float> ReadVector(const Map& data, const char* key, glm::vec<N, float> fallback) {
    const Value* value = data.Find(key);
    if (!value) return fallback;
    if (const auto* held = value->If<glm::vec<N, float>>()) return *held;
    const auto* list = value->If<DataTree::ListPtr>();
    // A list of any other length is refused whole rather than filled up or cut.
    if (!list || !*list || (*list)->size() != static_cast<std::size_t>(N)) return fallback;
    glm::vec<N, float> out(0.0f);
    for (int i = 0; i < N; ++i) {
        const Value& item = (**list)[static_cast<std::size_t>(i)];
        if (const auto* f = item.If<float>()) {
            out[i] = *f;
        } else if (const auto* n = item.If<std::int32_t>()) {
            out[i] = static_cast<float>(*n);
        } else if (const auto* d = item.If<double>()) {
            out[i] = static_cast<float>(*d);
        } else {
            // One entry that is no number discards the entries already read, so a vector is not
            // half data, half default.
            return fallback;
        }
    }
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned because std::tolower is undefined for negative values, which bytes
    // above 0x7F are where char is signed.
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Decides where words end for the read-along numbers. The no-break spaces 0xA0 and 0x202F count
// too, so they also separate words.
bool IsWhiteSpace(char32_t code) {
    return (code >= 0x09 && code <= 0x0D) || code == 0x20 || code == 0x85 || code == 0xA0 || code == 0x1680 ||
           (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 || code == 0x202F || code == 0x205F ||
           code == 0x3000;
}

// Takes the numbers ReadLayouts stores: 0 left, 1 centre, 2 right. Text starts at the top in each
// case, so progress 0 shows its first line.
Engine::TextAnchor AnchorOf(int textAnchor) {
    switch (textAnchor) {
    case 1:
        return Engine::TextAnchor::UpperCenter;
    case 2:
        return Engine::TextAnchor::UpperRight;
    default:
        return Engine::TextAnchor::UpperLeft;
    }
}

// Text area and its centre from a box and its padding (top, right, bottom, left).
void DeriveLayout(glm::vec2 box, glm::vec4 pad, glm::vec2& area, glm::vec2& centre) {
    // The centre moves away from the larger padding, with y upwards. A box of 400 by 200 with
    // padding 10, 20, 30, 40 gives an area of 340 by 160 centred at (10, 10).
    area = {box.x - (pad.y + pad.w), box.y - (pad.x + pad.z)};
    centre = {(pad.w - pad.y) / 2.0f, (pad.z - pad.x) / 2.0f};
}

// A child without data or without the flag belongs to the collapsed layout.
bool ExpandedFlag(const BaseBehaviour& child) {
    return child.data &&
           HashtableExtensions::Get<bool>(*child.data, std::string(UITextComponent::EXPANDED_FLAG), false);
}

} // namespace

// Reading the data -----------------------------------------------------------------------------------------------

void UITextComponent::Initialize(const MapPtr& data) {
    // Null data reads like an empty table, so each layout setting gets its default.
    const Map empty;
    const Map& table = data ? *data : empty;
    ReadText(table);
    ReadLayouts(table);
    // Below 1 means that no size has been chosen, and the layout's own font size applies.
    customFontSize = -1;
    isExpanded = false;
    MeshComponent::Initialize(data);
}

// The content is either one string or a table by locale. Missing content, or a table with neither
// the locale nor "default", leaves the text as it was.
void UITextComponent::ReadText(const Map& data) {
    const Node* owner = node.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    if (const Value* content = data.Find("content")) {
        if (const auto* plain = content->If<std::string>()) {
            text = *plain;
        } else if (const auto* byLocale = content->If<MapPtr>(); byLocale && *byLocale) {
            const std::string locale = host ? host->locale : std::string("default");
            const char* key = (*byLocale)->Contains(locale) ? locale.c_str() : "default";
            text = HashtableExtensions::Get<std::string>(**byLocale, key, text);
        }
    }
    // Without a player or its fonts the font held so far stays.
    if (!host || host->fonts.empty()) return;
    // A text whose font the player lacks is drawn in the player's first font rather than not at all.
    const std::string wanted = Lower(HashtableExtensions::Get<std::string>(data, "font", std::string()));
    // Names are compared in lower case, and empty entries of the list are passed over.
    const auto found = std::ranges::find_if(host->fonts, [&](const std::shared_ptr<Engine::Font>& candidate) {
        return candidate && Lower(candidate->Name()) == wanted;
    });
    font = found != host->fonts.end() ? *found : host->fonts.front();
}

void UITextComponent::ReadLayouts(const Map& data) {
    // Applied to each size and step as it is read, so that no negative or oversized number reaches
    // the defaults and clamps that follow.
    const auto capped = [](int value) { return Engine::Math::Clamp(value, 0, MAX_FONT_SIZE); };
    size = ReadVector<2>(data, "size", glm::vec2(0.0f));
    padding = ReadVector<4>(data, "padding", glm::vec4(0.0f)) * PADDING_UNIT;
    fontSize = capped(BookData::Integer(data, "font_size", 0));
    fontSizeMin = capped(BookData::Integer(data, "font_size_min", fontSize));
    fontSizeMax = capped(BookData::Integer(data, "font_size_max", 50));
    fontSizeStep = capped(BookData::Integer(data, "font_size_step", 2));
    // Must come after the minimum, which defaults to the unclamped size, and before the expanded
    // sizes, which default to the clamped one. A size of 12 with a minimum of 16 becomes 16, and
    // so does an expanded size that is not given.
    fontSize = Engine::Math::Clamp(fontSize, fontSizeMin, fontSizeMax);
    expandFontSize = capped(BookData::Integer(data, "expand_font_size", fontSize));
    expandFontSizeMin = capped(BookData::Integer(data, "expand_font_size_min", fontSizeMin));
    expandFontSizeMax = capped(BookData::Integer(data, "expand_font_size_max", fontSizeMax));
    expandFontSizeStep = capped(BookData::Integer(data, "expand_font_size_step", fontSizeStep));
    expandFontSize = Engine::Math::Clamp(expandFontSize, expandFontSizeMin, expandFontSizeMax);
    expandPadding = ReadVector<4>(data, "expand_padding", glm::vec4(0.0f)) * PADDING_UNIT;
    expandPosition = ReadVector<2>(data, "expand_position", glm::vec2(0.0f));
    expandSize = ReadVector<2>(data, "expand_size", glm::vec2(0.0f));
    expandSpeed = std::max(HashtableExtensions::GetFloat(data, "expand_speed", 0.0f), 0.0f);
    // std::max hands back a NaN given as its first argument, so NaN as well as infinity is caught
    // here; 0 stands for no fade time.
    if (!std::isfinite(expandSpeed)) expandSpeed = 0.0f;
    roundedCorners = HashtableExtensions::Get<bool>(data, "rounded_corners", false);
    hasShadow = HashtableExtensions::Get<bool>(data, "shadow", false);
    hasBackground = HashtableExtensions::Get<bool>(data, "has_background", false);
    hasExpandBackground = HashtableExtensions::Get<bool>(data, "has_expanded_background", false);
    const DataTree::Color32 background =
        HashtableExtensions::GetColor32(data, "background_color", DataTree::Color32{255, 255, 255, 255}, 1.0f);
    backgroundColor = {background.r, background.g, background.b, background.a};
    const std::string align = HashtableExtensions::Get<std::string>(data, "text_align", std::string("Left"));
    // The words are matched exactly; anything but "Center" and "Right" aligns left.
    textAnchor = align == "Center" ? 1 : align == "Right" ? 2 : 0;
    // Comes after sizes and paddings are read, since area and centre are computed from them and
    // are not updated later in drawing.
    DeriveLayout(size, padding, extents, deltaPosition);
    DeriveLayout(expandSize, expandPadding, expandExtents, expandDeltaPosition);
}

// Values are given by position, so both lists must keep the member order of Layout.
UITextComponent::Layout UITextComponent::CurrentLayout() const {
    if (isExpanded) {
        return {expandSize,        expandExtents,     expandDeltaPosition, expandFontSize,
                expandFontSizeMin, expandFontSizeMax, expandFontSizeStep,  hasExpandBackground};
    }
    return {size, extents, deltaPosition, fontSize, fontSizeMin, fontSizeMax, fontSizeStep, hasBackground};
}

// Building the mesh ------------------------------------------------------------------------------------------------

float UITextComponent::ResolutionFactor(int fontPixels) const {
    // The factor sets how many pixels a layout unit is rendered with. Glyphs are generated k times
    // larger and AddGlyphQuads divides by k again, so it changes the sharpness of the text and,
    // rounding aside, not its size.
    float zoom = 1.0f;
    if (const CameraComponent* camera = SceneCamera()) zoom = camera->Zoom();
    // A camera that has no zoom yet (or a zoom of 0) draws at its default size.
    if (!(zoom > 0.0f) || !std::isfinite(zoom)) zoom = 1.0f;
    // A view twice as wide shows the text half as large, so half the pixels are enough.
    float k = RESOLUTION / zoom;
    // The atlas cannot draw glyphs past its largest size: render smaller and scale back up rather than misplace.
    if (fontPixels > 0 && k * static_cast<float>(fontPixels) > static_cast<float>(Engine::Font::MAX_PIXEL_SIZE))
        k = static_cast<float>(Engine::Font::MAX_PIXEL_SIZE) / static_cast<float>(fontPixels);
    return k;
}

// Rebuilds everything drawn from the current text, layout and font size. The order matters: glyph
// quads go first into the vertex lists, the background after them, and the scroll state is derived
// last from the finished positions.
void UITextComponent::CreateMesh(const MapPtr& /*data*/) {
    const Layout layout = CurrentLayout();
    if (!mesh) mesh = Engine::Mesh::Create();
    // The same choice as in GenerateGlyphs, so that the factor is limited for the size really
    // rendered.
    const int wanted = customFontSize >= 1 ? customFontSize : layout.fontSize;
    const float k = ResolutionFactor(wanted);
    GenerateGlyphs(layout, k);
    const HeightBounds heights = AddGlyphQuads(layout, k);
    AddBackground(layout);
    // Only the triangles are dropped. The background's vertices stay at the end of the list,
    // because SetScrollPosition finds the glyphs by subtracting their fixed number.
    if (!layout.background) backgroundIndices_.clear();
    if (isExpanded) {
        const glm::vec3 offset = ExpandedOffset();
        for (glm::vec3& position : positions_)
            position += offset;
    }
    WriteMesh(layout);
    SizeCollider();
    CreateMaterials();
    BindGlyphTexture();
    // The positions at scroll offset 0, including the expanded offset. Each scroll starts from
    // them, so offsets do not add up.
    initialVertices = positions_;
    minValue = 0.0f;
    // The range is what the text has more than its area: 3 units of text in 2 units of area scroll
    // by 1. Without glyphs the inverted bounds give a large negative number, which becomes 0.
    maxValue = std::max(heights.high - heights.low - layout.area.y * PIXEL, 0.0f);
    if (maxValue < MIN_RANGE) maxValue = 0.0f;
    // Forced, because the new vertices stand at offset 0 although the progress is unchanged, and
    // because a rebuild may come while isActive is false.
    SetProgress(progress, true);
    UpdateScrollVisibility();
    UpdateClipping();
}

void UITextComponent::GenerateGlyphs(const Layout& layout, float k) {
    Engine::TextGenerationSettings settings;
    settings.font = font;
    settings.color = {color.r, color.g, color.b, color.a};
    settings.lineSpacing = LINE_SPACING;
    settings.richText = false;
    settings.scaleFactor = 1.0f;
    settings.anchor = AnchorOf(textAnchor);
    settings.alignByGeometry = true;
    settings.bestFit = false;
    settings.verticalOverflow = Engine::VerticalWrapMode::Overflow;
    settings.horizontalOverflow = Engine::HorizontalWrapMode::Wrap;
    // Area and font size are scaled by the same factor, so lines wrap at about the same words
    // whatever the zoom.
    settings.extents = k * layout.area;
    settings.pivot = {0.5f, 0.5f};
    settings.updateBounds = false;
    // Stays 0 when there is no font.
    settings.fontSize = settings.bestFitMinSize = settings.bestFitMaxSize = 0;
    if (font) {
        const int wanted = customFontSize >= 1 ? customFontSize : layout.fontSize;
        settings.fontSize = settings.bestFitMinSize = settings.bestFitMaxSize =
            Engine::Math::RoundToInt(k * static_cast<float>(wanted));
        // The size used is remembered, so later builds keep it until Initialize, Reset or
        // SwapLayout sets it back to -1.
        customFontSize = wanted;
    }
    Engine::TextGenerator& generator = CachedTextGenerator();
    generator.Generate(text, settings);
    // The glyphs it asked for are in the atlas texture before the text is drawn.
    if (font) (void)Engine::FontTextures::Current().Of(font);
}

// Turns the generator's output into vertices, so GenerateGlyphs has to run first. It returns the
// lowest and highest glyph edge before the expanded offset is added, which does not alter their
// difference.
UITextComponent::HeightBounds UITextComponent::AddGlyphQuads(const Layout& layout, float k) {
    const Engine::TextGenerator& generator = CachedTextGenerator();
    const std::vector<Engine::TextVertex>& generated = generator.Vertices();
    // The last four generated vertices are not drawn; with fewer than four there are no glyphs at
    // all.
    const std::size_t count = generated.size() >= 4 ? generated.size() - 4 : 0;
    // Each drawn character's word, by its quad: words are numbered from 0 in reading order.
    words_.assign(count / 4, -1);
    const std::vector<Engine::Utf8Char> characters = Engine::DecodeUtf8(text);
    int word = -1;
    bool inWord = false;
    std::size_t next = 0;
    for (const Engine::CharacterInfo& info : generator.Characters()) {
        // Matches decoded characters with generated ones by byte offset. The index only moves
        // forward, which relies on the generator listing its characters in text order.
        while (next < characters.size() && characters[next].byte < info.byte)
            ++next;
        const char32_t code = next < characters.size() ? characters[next].code : U' ';
        // A word starts at the first character after white space or at the start of the text: in
        // "Hi you" both letters of "Hi" get 0 and the three of "you" get 1.
        if (IsWhiteSpace(code)) {
            inWord = false;
        } else if (!inWord) {
            ++word;
            inWord = true;
        }
        // Characters without a quad, or whose quad was left out above, are skipped; a quad that no
        // character claims keeps -1.
        if (info.vertexIndex >= 0 && static_cast<std::size_t>(info.vertexIndex / 4) < words_.size())
            words_[static_cast<std::size_t>(info.vertexIndex / 4)] = word;
    }

    positions_.clear();
    colors_.clear();
    uv0_.clear();
    uv1_.clear();
    glyphIndices_.clear();
    HeightBounds bounds{TWO_POW_31, -TWO_POW_31};
    for (std::size_t i = 0; i < count; ++i) {
        const Engine::TextVertex& vertex = generated[i];
        // Undoes the render factor, moves from the area's centre to the box's and converts to
        // local units: at k = 2 and a centre of 10, a generated x of 100 becomes 60 times PIXEL.
        const glm::vec3 position{(vertex.position.x / k + layout.centre.x) * PIXEL,
                                 (vertex.position.y / k + layout.centre.y) * PIXEL, vertex.position.z / k * PIXEL};
        // Both bounds are tested for each vertex, as the first one must set both. A later vertex
        // has to pass the widened bound to move it, so the margin does not build up.
        if (position.y < bounds.low) bounds.low = position.y - BOUND_MARGIN;
        if (position.y > bounds.high) bounds.high = position.y + BOUND_MARGIN;
        positions_.push_back(position);
        colors_.push_back({vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a});
        uv0_.push_back(vertex.uv);
        // The word number travels to the glyph shader in x of the second texture coordinates.
        uv1_.emplace_back(static_cast<float>(words_[i / 4]), 0.0f);
        if (i % 4 == 3) {
            // Runs at the fourth corner of each quad. The numbers count from the start of the
            // list, so the glyphs must be its first vertices.
            const auto base = static_cast<std::uint32_t>(i - 3);
            glyphIndices_.insert(glyphIndices_.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
        }
    }
    return bounds;
}

// Nine cells over the box and BACKGROUND_MARGIN beyond it, row by row from the bottom, each from the left. The
// middle column and row sample the picture's centre line, so its halves become the corners and the edges.
void UITextComponent::AddBackground(const Layout& layout) {
    // Centred on the origin rather than on layout.centre: the background covers the whole box,
    // padding included.
    const float width = layout.boxSize.x + 2.0f * BACKGROUND_MARGIN;
    const float height = layout.boxSize.y + 2.0f * BACKGROUND_MARGIN;
    const std::array<float, 4> xs{-width / 2, -width / 2 + BACKGROUND_CORNER, width / 2 - BACKGROUND_CORNER, width / 2};
    const std::array<float, 4> ys{-height / 2, -height / 2 + BACKGROUND_CORNER, height / 2 - BACKGROUND_CORNER,
                                  height / 2};
    constexpr std::array<float, 4> TEXTURE{0.0f, 0.5f, 0.5f, 1.0f};
    // Alpha comes from the text colour, so text and background share one transparency.
    const Engine::Color32 tint{backgroundColor.r, backgroundColor.g, backgroundColor.b, color.a};
    backgroundIndices_.clear();
    // The background's indices start after the glyphs: with 5 glyphs it is 20, and the cell in row
    // 1, column 2 begins at 20 + 4 * 5 = 40. The 36 vertices added here must agree with
    // BACKGROUND_VERTICES.
    const auto first = static_cast<std::uint32_t>(positions_.size());
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            const std::array<std::size_t, 4> cx{column, column + 1, column + 1, column};
            const std::array<std::size_t, 4> cy{row, row, row + 1, row + 1};
            for (std::size_t corner = 0; corner < 4; ++corner) {
                positions_.emplace_back(xs[cx[corner]] * PIXEL, ys[cy[corner]] * PIXEL, 0.0f);
                colors_.push_back(tint);
                uv0_.emplace_back(TEXTURE[cx[corner]], TEXTURE[cy[corner]]);
                uv1_.emplace_back(NO_WORD, 0.0f);
            }
            const auto b = first + static_cast<std::uint32_t>(4 * (row * 3 + column));
            // Corners run from bottom left to bottom right, top right and top left; both triangles
            // are clockwise with x to the right and y up.
            backgroundIndices_.insert(backgroundIndices_.end(), {b + 1, b, b + 2, b + 2, b, b + 3});
        }
    }
}

// Centre of the expanded box relative to the node. The data gives its top left corner with y
// downwards, hence the minus: position (100, 50) and size (200, 100) give (200, -100) times PIXEL.
glm::vec3 UITextComponent::ExpandedOffset() const {
    return {(expandPosition.x + expandSize.x * 0.5f) * PIXEL, -(expandPosition.y + expandSize.y * 0.5f) * PIXEL, 0.0f};
}

void UITextComponent::WriteMesh(const Layout& /*layout*/) {
    mesh->Clear();
    mesh->SetVertices(positions_);
    mesh->SetColors(colors_);
    mesh->SetUV(0, uv0_);
    mesh->SetUV(1, uv1_);
    // Sub-mesh 0 is the background and 1 the glyphs, the order in which CreateMaterials adds the
    // materials.
    mesh->SetSubMeshCount(2);
    mesh->SetIndices(backgroundIndices_, 0);
    mesh->SetIndices(glyphIndices_, 1);
    mesh->RecalculateBounds();
}

void UITextComponent::CreateCollider() {
    // Reset calls this each time, so a collider that exists is kept.
    if (GetCollider()) return;
    auto& collider = GetObject().AddBehaviour<Engine::MeshCollider>();
    collider.SetEnabled(false);
    meshCollider = &collider;
    SizeCollider();
}

void UITextComponent::SizeCollider() {
    Engine::MeshCollider* collider = GetCollider();
    if (!collider) return;
    // The expanded box is moved to its own centre and has no margin, while the collapsed one also
    // covers the margin of the background.
    if (isExpanded) {
        const glm::vec3 offset = ExpandedOffset();
        ShapeAsBox(*collider, {offset.x, offset.y, 0.0f}, {expandSize.x * PIXEL, expandSize.y * PIXEL, COLLIDER_DEPTH});
    } else {
        ShapeAsBox(
            *collider, glm::vec3(0.0f),
            {(size.x + 2.0f * BACKGROUND_MARGIN) * PIXEL, (size.y + 2.0f * BACKGROUND_MARGIN) * PIXEL, COLLIDER_DEPTH});
    }
}

void UITextComponent::CreateMaterials() {
    // Made once and kept over rebuilds; the atlas texture, which can change, is bound separately.
    if (materials) return;
    // In a popup both draw only inside its window, which slides in and out.
    const Scene* owner = GetScene();
    const std::string_view suffix = owner && owner->type == Scene::Type::Popup ? "Popup" : "";
    const std::string backgroundName = std::string(BACKGROUND_SHADER) + std::string(suffix);
    const std::string glyphName = std::string(GLYPH_SHADER) + std::string(suffix);
    auto background = Engine::Shader::Find(backgroundName);
    auto glyphs = Engine::Shader::Find(glyphName);
    if (!background) Engine::Log::Error("Shader not found: {}", backgroundName);
    if (!glyphs) Engine::Log::Error("Shader not found: {}", glyphName);
    materials.emplace();
    // A shader that is not found leaves an empty entry, so that the glyph material keeps index 1,
    // where the other methods look for it.
    materials->push_back(background ? Engine::Material::Create(std::move(background)) : nullptr);
    materials->push_back(glyphs ? Engine::Material::Create(std::move(glyphs)) : nullptr);
    if (roundedCorners && materials->front()) {
        std::string path(BACKGROUND_TEXTURE);
        if (hasShadow) path += SHADOW_SUFFIX;
        materials->front()->SetMainTexture(Engine::Runtime::Current().Assets().Load<Engine::Texture>(path));
    }
}

// The atlas gets a texture of its own each time it grows, so the glyph material follows it at every build.
void UITextComponent::BindGlyphTexture() {
    if (!font || !materials || materials->size() < 2) return;
    const std::shared_ptr<Engine::Texture>& atlas = Engine::FontTextures::Current().Of(font);
    if (const auto& glyphs = (*materials)[1]; glyphs && glyphs->MainTexture() != atlas) glyphs->SetMainTexture(atlas);
    // The clones need the new atlas as well, or glyphs drawn through them would sample the old
    // one.
    if (materialsClone && materialsClone->size() >= 2) {
        if (const auto& clone = (*materialsClone)[1]; clone && clone->MainTexture() != atlas)
            clone->SetMainTexture(atlas);
    }
}

// One generator serves both steps of a build: GenerateGlyphs fills it and AddGlyphQuads reads the
// result.
Engine::TextGenerator& UITextComponent::CachedTextGenerator() {
    if (!mTextCache) mTextCache = std::make_unique<Engine::TextGenerator>();
    return *mTextCache;
}

// Sizes, fonts and visibility --------------------------------------------------------------------------------------

void UITextComponent::IncreaseTextSize() {
    StepTextSize(1);
}

void UITextComponent::DecreaseTextSize() {
    StepTextSize(-1);
}

// Moves the size by one step within the layout's limits. From 20 with a step of 2 and a maximum of
// 21 it goes to 21; the next call finds 21 again and returns without a rebuild.
void UITextComponent::StepTextSize(int direction) {
    const Layout layout = CurrentLayout();
    const int current = customFontSize >= 1 ? customFontSize : layout.fontSize;
    const int stepped =
        Engine::Math::Clamp(current + direction * layout.fontSizeStep, layout.fontSizeMin, layout.fontSizeMax);
    if (stepped == customFontSize) return;
    customFontSize = stepped;
    CreateMesh(nullptr);
}

void UITextComponent::FontTextureChanged() {
    if (IsDestroying()) {
        UI::FontUpdateTracker::UntrackText(*this);
        return;
    }
    // Text and settings are the same as before, so the cached result must be dropped for the
    // glyphs to get their places in the new atlas.
    CachedTextGenerator().Invalidate();
    CreateMesh(nullptr);
}

void UITextComponent::UpdateVisibility(bool visibleInTree, float opacity) {
    MeshComponent::UpdateVisibility(visibleInTree, opacity);
    // A hidden text is not rebuilt here; it catches up when it is shown again.
    if (visibleInTree) CreateMesh(nullptr);
}

// Layout switch ----------------------------------------------------------------------------------------------------

void UITextComponent::SetIsExpanded(bool value) {
    // A switch that is still fading holds isActive false, so further calls are ignored until it
    // ends.
    if (value == isExpanded || !isActive) return;
    isActive = false;
    Tween::Stop(this, FADE_TAG);
    Node* owner = node.Get();
    if (!owner) {
        isActive = true;
        return;
    }
    // The tween callbacks hold a handle, not this, as they may run after the component is gone;
    // Get then gives null and they do nothing.
    const Engine::Handle<UITextComponent> self(this);
    // The fade-out's final callback also runs after its completion, when the swap has started the fade-in: only a
    // fade-out stopped before its end gives the text back.
    auto swapped = std::make_shared<bool>(false);
    // Despite its name expandSpeed is a duration, shared by the two halves: 0.4 means 0.2 out and
    // 0.2 in. The fade starts from the node's present opacity, so there is no jump.
    auto fadeOut = Tween::Value(expandSpeed * 0.5f, 0.0f)->From(owner->Opacity())->To(0.0f);
    fadeOut->OnUpdate([self](float opacity) {
        if (UITextComponent* text = self.Get(); text && text->node) text->node->SetOpacity(opacity);
    });
    fadeOut->Tags({std::string(FADE_TAG)});
    fadeOut->OnComplete([self, value, swapped] {
        *swapped = true;
        if (UITextComponent* text = self.Get()) text->SwapLayout(value);
    });
    fadeOut->OnFinal([self, swapped] {
        if (UITextComponent* text = self.Get(); text && !*swapped) text->isActive = true;
    });
    fadeOut->Start(this);
}

// Runs when the text is fully faded out, so the change of children, size and mesh is not seen.
void UITextComponent::SwapLayout(bool expanded) {
    isActive = false;
    isExpanded = expanded;
    ShowLayoutChildren();
    // Comes before the rebuild, so that the new layout starts with its own font size and not the
    // one chosen in the other.
    customFontSize = -1;
    CreateMesh(nullptr);
    SetProgress(progress, true);
    if (isExpanded) {
        onExpand.Invoke();
    } else {
        onCollapse.Invoke();
    }
    Node* owner = node.Get();
    // Checked after the listeners have run, since one of them may have begun to destroy this
    // component.
    if (!owner || IsDestroying()) return;
    const Engine::Handle<UITextComponent> self(this);
    // The fade-in's end is told once, though its final callback may run twice.
    auto ended = std::make_shared<bool>(false);
    auto fadeIn = Tween::Value(expandSpeed * 0.5f, 0.0f)->From(0.0f)->To(1.0f);
    fadeIn->OnUpdate([self](float opacity) {
        if (UITextComponent* text = self.Get(); text && text->node) text->node->SetOpacity(opacity);
    });
    fadeIn->Tags({std::string(FADE_TAG)});
    fadeIn->OnFinal([self, ended] {
        UITextComponent* text = self.Get();
        if (!text || std::exchange(*ended, true)) return;
        text->scrolling = false;
        text->speed = 0.0f;
        // Set before the listeners are told, so that one of them can start the next switch;
        // SetIsExpanded would ignore it otherwise.
        text->isActive = true;
        text->onCompleteAnimation.Invoke();
    });
    fadeIn->Start(this);
}

void UITextComponent::ShowLayoutChildren() {
    Node* owner = node.Get();
    if (!owner) return;
    for (const auto& child : owner->children) {
        Node* shown = child ? child->AsNode() : nullptr;
        if (!shown) continue;
        // Shows the children whose flag matches the layout and hides the rest.
        const bool belongs = ExpandedFlag(*shown) == isExpanded;
        shown->SetVisible(belongs);
        if (belongs) shown->SetOpacity(1.0f);
    }
}

// Scrolling --------------------------------------------------------------------------------------------------------

void UITextComponent::SetProgress(float value, bool force) {
    // Small or unwanted changes are dropped unless forced; a value that is not finite is dropped
    // even then.
    if (!force && (!isActive || std::abs(progress - value) <= MIN_PROGRESS_STEP)) return;
    if (!std::isfinite(value)) return;
    // The raw value is kept, beyond 0 to 1 as well; only what is drawn is damped. With a range of
    // 2, a progress of 1.3 gives r = 1.1 and an offset of 2.2.
    progress = value;
    const float r = ScrollMotion::RubberBand(value, RUBBER_BAND);
    SetScrollPosition(minValue + r * (maxValue - minValue));
    if (ScrollButtonComponent* thumb = scrollButton.Get()) thumb->SetProgress(r);
    if (ScrollButtonComponent* thumb = expandedScrollButton.Get()) thumb->SetProgress(r);
}

// Moves the glyphs up by the offset and leaves the background in place. Only positions are written
// to the mesh; colours, texture coordinates and triangles stay from the last build.
void UITextComponent::SetScrollPosition(float offset) {
    if (!mesh) return;
    // The background is the tail of the list, so everything before it is glyphs.
    const std::size_t glyphs =
        initialVertices.size() >= BACKGROUND_VERTICES ? initialVertices.size() - BACKGROUND_VERTICES : 0;
    const std::span<glm::vec3> moved = GetVerticesArray(initialVertices.size());
    glm::vec2 low(TWO_POW_31);
    glm::vec2 high(-TWO_POW_31);
    for (std::size_t i = 0; i < initialVertices.size(); ++i) {
        moved[i] = initialVertices[i];
        if (i >= glyphs) continue;
        moved[i].y += offset;
        low = glm::min(low, glm::vec2(moved[i]));
        high = glm::max(high, glm::vec2(moved[i]));
    }
    // Bounds of the glyphs as scrolled, in local units like clipRect, because UpdateClippingFade
    // compares the two.
    textRect = {low.x, low.y, high.x, high.y};
    mesh->SetVertices(moved);
    mesh->RecalculateBounds();
    UpdateClippingFade();
}

void UITextComponent::UpdateScrollVisibility() {
    // An exact comparison is enough, since CreateMesh sets a range below MIN_RANGE to exactly 0.
    const bool scrollable = maxValue != minValue;
    for (const auto* link : {&scrollButton, &expandedScrollButton}) {
        ScrollButtonComponent* thumb = link->Get();
        if (!thumb) continue;
        // The thumb's parent is switched, so whatever else hangs below it goes with the thumb.
        if (Engine::Transform* holder = thumb->GetTransform().Parent()) holder->Owner().SetActive(scrollable);
        if (ScrollComponent* track = thumb->scrollPanel.Get(); track && track->node) {
            track->node->SetVisible(true);
            track->node->SetOpacity(1.0f);
        }
    }
}

// Clipping ---------------------------------------------------------------------------------------------------------

void UITextComponent::UpdateClipping() {
    const Engine::Camera* camera = RenderCamera();
    // Without a camera the last clip rectangle stays in use.
    if (!camera) return;
    glm::vec2 centre = deltaPosition;
    glm::vec2 area = extents;
    if (isExpanded) {
        // The expanded box's centre plus the shift from its padding. Position (100, 50), size
        // (200, 100) and a shift of (0, 10) give (200, -90), as data y runs down and local y up.
        centre = {expandPosition.x + expandSize.x * 0.5f + expandDeltaPosition.x,
                  expandDeltaPosition.y - (expandPosition.y + expandSize.y * 0.5f)};
        area = expandExtents;
    }
    const glm::vec2 low = (centre - area / 2.0f) * PIXEL;
    const glm::vec2 high = (centre + area / 2.0f) * PIXEL;
    clipRect = {low.x, low.y, high.x, high.y};
    const Engine::Transform& transform = GetTransform();
    const glm::vec3 origin = transform.Position();
    // One scale for both axes, which fits evenly scaled nodes. The corners are not rotated either;
    // the angle goes to the shader on its own below.
    const float scale = transform.LossyScale().x;
    const auto viewport = [&](glm::vec2 corner) {
        const glm::vec3 pixels = camera->WorldToScreenPoint(origin + glm::vec3(corner * scale, 0.0f));
        const glm::vec4 rect = camera->PixelRect();
        // The divisor is at least 1, so a camera rectangle without size does not divide by zero.
        return (glm::vec2(pixels) - glm::vec2(rect.x, rect.y)) / glm::max(glm::vec2(rect.z, rect.w), glm::vec2(1.0f));
    };
    const glm::vec2 vmin = viewport(low);
    const glm::vec2 vmax = viewport(high);
    // From 0..1 across the view to -1..1: a corner at 0.25 becomes -0.5.
    SetOnGlyphMaterials(TEXT_CLIP_RECT, {2 * vmin.x - 1, 2 * vmin.y - 1, 2 * vmax.x - 1, 2 * vmax.y - 1}, true);
    SetOnGlyphMaterials(ANGLE, -ViewAngle(), true);
    UpdateClippingFade();
}

void UITextComponent::UpdateClippingFade() {
    // In the order left, bottom, right, top. An edge is soft only where text runs past it: with
    // the clip edge at -2, glyphs reaching -2.1 soften the left side and glyphs at -2.03 do not.
    // Only the target is set; Update moves the current value towards it.
    clipFadeTarget = {clipRect.x > textRect.x + EDGE_MARGIN ? SOFT_EDGE : HARD_EDGE,
                      clipRect.y > textRect.y + EDGE_MARGIN ? SOFT_EDGE : HARD_EDGE,
                      clipRect.z < textRect.z - RIGHT_EDGE_MARGIN ? SOFT_EDGE : HARD_EDGE,
                      clipRect.w < textRect.w - EDGE_MARGIN ? SOFT_EDGE : HARD_EDGE};
}

void UITextComponent::SetOnGlyphMaterials(std::string_view name, const glm::vec4& value, bool clonesToo) {
    // Does nothing until CreateMaterials has run, or when the glyph shader was not found.
    if (materials && materials->size() >= 2 && (*materials)[1]) (*materials)[1]->SetVector(name, value);
    if (clonesToo && materialsClone && materialsClone->size() >= 2 && (*materialsClone)[1])
        (*materialsClone)[1]->SetVector(name, value);
}

void UITextComponent::SetOnGlyphMaterials(std::string_view name, float value, bool clonesToo) {
    if (materials && materials->size() >= 2 && (*materials)[1]) (*materials)[1]->SetFloat(name, value);
    if (clonesToo && materialsClone && materialsClone->size() >= 2 && (*materialsClone)[1])
        (*materialsClone)[1]->SetFloat(name, value);
}

// Pointer and frame ------------------------------------------------------------------------------------------------

CameraComponent* UITextComponent::SceneCamera() const {
    const Scene* owner = GetScene();
    return owner ? owner->sceneCamera.Get() : nullptr;
}

Engine::Camera* UITextComponent::RenderCamera() const {
    CameraComponent* camera = SceneCamera();
    return camera ? camera->renderCamera.Get() : nullptr;
}

float UITextComponent::ViewAngle() const {
    return GetTransform().EulerAngles().z;
}

std::optional<glm::vec3> UITextComponent::PointerInParent(glm::vec2 pixel) const {
    return ScrollMotion::PointerInParent(RenderCamera(), GetTransform(), pixel);
}

void UITextComponent::OnBeginDrag(Engine::PointerEventData& data) {
    // A text that fits its area does not start a drag.
    if (maxValue == minValue || !isActive) return;
    // From the press, not from where the drag threshold was crossed, so the content stays under the finger.
    const auto point = PointerInParent(data.pressPosition);
    if (!point) return;
    scrolling = true;
    pressPosition = *point;
    // OnDrag adds the whole distance since the press to this value, so small moves dropped by
    // SetProgress are not lost.
    pressProgress = prevProgress = progress;
}

void UITextComponent::OnDrag(Engine::PointerEventData& data) {
    if (!scrolling || !isActive) return;
    const auto point = PointerInParent(data.position);
    const float range = maxValue - minValue;
    if (!point || range == 0.0f) return;
    const glm::vec3 d = *point - pressPosition;
    // The drag is measured along the text's own up direction, so a rotated text follows the
    // finger. Turned by 90 degrees, a move of 1 to the left over a range of 2 adds 0.5 to the
    // progress.
    const float a = -ViewAngle() * Engine::Math::DEG_TO_RAD;
    SetProgress(pressProgress + (d.y * std::cos(a) + d.x * std::sin(a)) / range, false);
}

void UITextComponent::OnEndDrag(Engine::PointerEventData& /*data*/) {
    scrolling = false;
}

void UITextComponent::Update() {
    if (!isActive) return;
    UpdateClipping();
    const Engine::Transform& transform = GetTransform();
    glm::vec3 position = transform.Position();
    if (CameraComponent* camera = SceneCamera()) {
        // Camera position and zoom are part of the compared value, so a moving or zooming camera
        // counts as a change too.
        position += camera->GetTransform().Position() + glm::vec3(0.0f, 0.0f, camera->Zoom());
    }
    const glm::vec3 scale = transform.LossyScale();
    if (position != savedPosition || scale != savedScale) {
        if (scale != savedScale) {
            // Only a new scale needs new glyphs; a move leaves the mesh as it is.
            CreateMesh(nullptr);
        } else {
            UpdateClipping();
        }
        savedPosition = position;
        savedScale = scale;
    }

    const float dt = Engine::Time::DeltaTime();
    // During a drag OnDrag sets the progress and this only keeps the speed up to date for the
    // release. Afterwards the text coasts, and an unchanged progress saves writing the vertices.
    if (scrolling) {
        ScrollMotion::Follow(progress, prevProgress, speed);
    } else if (const float next = ScrollMotion::Coast(progress, speed, dt); next != progress) {
        SetProgress(next, false);
    }

    if (glm::dot(clipFadeCurrent - clipFadeTarget, clipFadeCurrent - clipFadeTarget) >= CLIP_FADE_EPSILON) {
        // Covers a share of what is left each frame, so the fade slows as it arrives; the clamp
        // keeps a long frame from overshooting.
        const float t = Engine::Math::Clamp01(dt * CLIP_FADE_RATE);
        clipFadeCurrent += (clipFadeTarget - clipFadeCurrent) * t;
        SetOnGlyphMaterials(CLIP_FADE, clipFadeCurrent, true);
    }
}

// Lifecycle ----------------------------------------------------------------------------------------------------------

void UITextComponent::Reset() {
    MeshComponent::Reset();
    CreateCollider();
    // Replaces the box from CreateCollider by one without the background margin; the next
    // CreateMesh sizes it anew.
    if (Engine::MeshCollider* collider = GetCollider())
        ShapeAsBox(*collider, glm::vec3(0.0f), {size.x * PIXEL, size.y * PIXEL, COLLIDER_DEPTH});
    SetColliderReferenceCount(1);
    UpdateScrollVisibility();
    clipFadeTarget = clipFadeCurrent = glm::vec4(HARD_EDGE);
    customFontSize = -1;
    // Must come before the collapse below, which is ignored while isActive is false.
    isActive = true;
    SetIsExpanded(false);
    scrolling = false;
    speed = 0.0f;
    progress = 0.0f;
    // Offset 0 belongs to progress 0, because CreateMesh sets minValue to 0.
    SetScrollPosition(0.0f);
}

void UITextComponent::OnEnable() {
    MeshComponent::OnEnable();
    // While disabled the text was not tracked and may have missed a change of the atlas, so cached
    // glyph places cannot be reused.
    CachedTextGenerator().Invalidate();
    // The flag pairs each registration with one removal in OnDisable, even if enabling is
    // repeated.
    if (!tracked_) {
        UI::FontUpdateTracker::TrackText(*this);
        tracked_ = true;
    }
    CreateMesh(nullptr);
    SetIsExpanded(false);
    ShowLayoutChildren();
    savedPosition = GetTransform().Position();
    UpdateClipping();
    if (materials && !materials->empty() && materials->front()) {
        // Takes the target at once, so that a text being shown does not start with its edges
        // fading in.
        clipFadeCurrent = clipFadeTarget;
        SetOnGlyphMaterials(CLIP_FADE, clipFadeCurrent, true);
        SetOnGlyphMaterials(ANGLE, -ViewAngle(), true);
    }
}

void UITextComponent::OnDisable() {
    if (tracked_) {
        UI::FontUpdateTracker::UntrackText(*this);
        tracked_ = false;
    }
    MeshComponent::OnDisable();
}

void UITextComponent::OnDestroy() {
    MeshComponent::OnDestroy();
    // Ends a layout fade still running, so that it does not go on for a destroyed component.
    Tween::Stop(this, FADE_TAG);
}

// Adds a region to five bare language codes. The match is exact: "de" gives "de_DE", while "DE",
// "en" or an empty string come back unchanged.
std::string UITextComponent::AddUpperCase(std::string_view language) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> REGIONS{
        {{"pt", "pt_Pt"}, {"de", "de_DE"}, {"es", "es_ES"}, {"fr", "fr_FR"}, {"it", "it_IT"}}};
    const auto found = std::ranges::find(REGIONS, language, &std::pair<std::string_view, std::string_view>::first);
    return std::string(found != REGIONS.end() ? found->second : language);
}

} // namespace BookPlayer::Components
