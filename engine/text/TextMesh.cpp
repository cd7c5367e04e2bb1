/*
 * Turns a text and its layout settings into a mesh of glyph quads. The setters store a value and
 * mark the text dirty; the work waits for Refresh, which Collect calls before the base renderer
 * gathers its draw items. Rebuild then runs the generator, copies its vertices into member arrays,
 * uploads them and brings the material up to date. While the renderer is enabled, a rebuild of the
 * font's atlas goes straight to Rebuild without waiting for a camera.
 */
#include "engine/text/TextMesh.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/text/Font.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontTextures.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr std::string_view DEFAULT_SHADER = "UI/Default";
constexpr float MIN_RESOLUTION = 1e-3F;

} // namespace

TextMesh::TextMesh() : mesh_(Mesh::Create()) {
    SetMesh(mesh_);
}

// The generator, vertex arrays, material and atlas connection start from their defaults, and the
// copy starts dirty, so its first Refresh builds everything anew.
TextMesh::TextMesh(const TextMesh& other)
    : MeshRenderer(other), text_(other.text_), settings_(other.settings_), color_(other.color_),
      unitSize_(other.unitSize_), mesh_(Mesh::Create()) {
    // Points the copy at its own mesh; rebuilding it must not overwrite the source's.
    SetMesh(mesh_);
    // Empty until the first rebuild with a font makes the copy a material of its own.
    SetMaterials({});
}

TextMesh::~TextMesh() = default;

void TextMesh::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    SetDirty();
}

void TextMesh::SetFont(std::shared_ptr<Font> font) {
    if (font == settings_.font) return;
    settings_.font = std::move(font);
    // RefreshMaterial assigns a material to the renderer only when this is null. Without the
    // reset, going from a font to none and back would leave the renderer's list empty.
    material_.reset();
    SetDirty();
}

void TextMesh::SetFontSize(int size) {
    if (size == settings_.fontSize) return;
    settings_.fontSize = size;
    SetDirty();
}

void TextMesh::SetColor(Color32 color) {
    if (color == color_) return;
    color_ = color;
    SetDirty();
}

void TextMesh::SetAlignment(TextAnchor anchor) {
    if (anchor == settings_.anchor) return;
    settings_.anchor = anchor;
    SetDirty();
}

void TextMesh::SetLineSpacing(float spacing) {
    if (spacing == settings_.lineSpacing) return;
    settings_.lineSpacing = spacing;
    SetDirty();
}

void TextMesh::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode == settings_.horizontalOverflow) return;
    settings_.horizontalOverflow = mode;
    SetDirty();
}

void TextMesh::SetVerticalOverflow(VerticalWrapMode mode) {
    if (mode == settings_.verticalOverflow) return;
    settings_.verticalOverflow = mode;
    SetDirty();
}

void TextMesh::SetBoxSize(glm::vec2 size) {
    if (size == settings_.extents) return;
    settings_.extents = size;
    SetDirty();
}

void TextMesh::SetPivot(glm::vec2 pivot) {
    if (pivot == settings_.pivot) return;
    settings_.pivot = pivot;
    SetDirty();
}

void TextMesh::SetUnitSize(float size) {
    if (size == unitSize_) return;
    unitSize_ = size;
    SetDirty();
}

void TextMesh::SetResolution(float pixelsPerUnit) {
    // Clamped before the comparison, so that asking for 0 twice dirties the text once.
    pixelsPerUnit = std::max(pixelsPerUnit, MIN_RESOLUTION);
    if (pixelsPerUnit == settings_.scaleFactor) return;
    settings_.scaleFactor = pixelsPerUnit;
    SetDirty();
}

// Reads the last build and does not refresh, so call Refresh first after a change.
TextBounds TextMesh::GlyphBounds() const {
    const auto& bounds = mesh_->GetBounds();
    if (positions_.empty()) return {};
    return {glm::vec2(bounds.center - bounds.extents), glm::vec2(bounds.center + bounds.extents)};
}

void TextMesh::Refresh() {
    if (dirty_) Rebuild();
}

void TextMesh::Collect(const CameraView& view, std::vector<DrawItem>& items) {
    Refresh();
    MeshRenderer::Collect(view, items);
}

void TextMesh::RendererEnabled() {
    atlasRebuilt_ = Connection(FontAtlas::Rebuilt(), Bind(this, &TextMesh::OnAtlasRebuilt));
    // Atlas rebuilds go unheard while disconnected, so the texture coordinates may be stale by
    // now.
    SetDirty();
}

void TextMesh::RendererDisabled() {
    atlasRebuilt_.Disconnect();
}

void TextMesh::OnAtlasRebuilt(const Font& font) {
    if (settings_.font.get() != &font) return;
    // Every glyph moved: rebuilt now, since a camera may already hold this mesh for the frame being drawn.
    generator_.Invalidate();
    Rebuild();
}

void TextMesh::Rebuild() {
    dirty_ = false;
    positions_.clear();
    uvs_.clear();
    colors_.clear();
    indices_.clear();
    settings_.color = {color_.r, color_.g, color_.b, color_.a};
    if (generator_.Generate(text_, settings_)) {
        // Two drawn glyphs give 12 vertices: 8 are kept and become 12 indices. The caret's quad is
        // there even for an empty text, so the subtraction cannot wrap below zero.
        const auto& vertices = generator_.Vertices();
        // The last quad is the caret's, of no area.
        const std::size_t drawn = vertices.size() - 4;
        for (std::size_t i = 0; i < drawn; ++i) {
            // The unit size is applied here, outside the generator's settings, so changing it can
            // reuse the cached layout. At 0.01, a corner at x = 50 lands at 0.5.
            positions_.push_back(vertices[i].position * unitSize_);
            uvs_.push_back(vertices[i].uv);
            colors_.push_back({vertices[i].color.r, vertices[i].color.g, vertices[i].color.b, vertices[i].color.a});
        }
        // Upper left, upper right, lower right, lower left: clockwise seen from -z.
        for (std::uint32_t quad = 0; quad < drawn; quad += 4)
            indices_.insert(indices_.end(), {quad, quad + 1, quad + 2, quad + 2, quad + 3, quad});
    }
    mesh_->Clear();
    mesh_->SetVertices(positions_);
    mesh_->SetUV(0, uvs_);
    mesh_->SetColors(colors_);
    mesh_->SetIndices(indices_);
    mesh_->RecalculateBounds();
    // Comes after Generate, so that the texture fetched is the one the new coordinates refer to.
    RefreshMaterial();
}

void TextMesh::RefreshMaterial() {
    if (!settings_.font) {
        SetMaterials({});
        return;
    }
    if (!material_) {
        auto shader = Shader::Find(DEFAULT_SHADER);
        if (!shader) {
            Log::Error("the text shader '{}' is missing: world texts are not drawn", DEFAULT_SHADER);
            // The material stays null, so the next rebuild looks for the shader again.
            return;
        }
        material_ = Material::Create(std::move(shader));
        SetMaterial(material_);
    }
    // The atlas may have grown into a texture of another size.
    const auto& texture = FontTextures::Current().Of(settings_.font);
    if (material_->MainTexture() != texture) material_->SetMainTexture(texture);
}

} // namespace Engine
