/*
 * Collects vertices and triangle indices for a graphic's mesh and copies them into a Mesh. Each
 * vertex attribute has its own array, and both forms of AddVert end in the one that appends to all
 * five, so one index names the same vertex in each. Clear empties everything for the next build.
 */
#include "engine/ui/VertexHelper.h"

#include "engine/render/Mesh.h"

namespace Engine::UI {

void VertexHelper::Clear() {
    positions_.clear();
    normals_.clear();
    colors_.clear();
    uv0_.clear();
    uv1_.clear();
    indices_.clear();
}

void VertexHelper::AddVert(const UiVertex& vertex) {
    positions_.push_back(vertex.position);
    normals_.push_back(vertex.normal);
    colors_.push_back(vertex.color);
    uv0_.push_back(vertex.uv0);
    uv1_.push_back(vertex.uv1);
}

void VertexHelper::AddVert(glm::vec3 position, Color32 color, glm::vec2 uv0, glm::vec2 uv1) {
    AddVert(UiVertex{position, color, uv0, uv1});
}

void VertexHelper::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto count = static_cast<std::uint32_t>(positions_.size());
    // A triangle naming a vertex not yet added is dropped whole, so vertices must go in before the
    // triangles that use them.
    if (a >= count || b >= count || c >= count) return;
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void VertexHelper::AddQuad(std::span<const UiVertex, 4> quad) {
    const auto base = static_cast<std::uint32_t>(positions_.size());
    for (const auto& vertex : quad)
        AddVert(vertex);
    // With 8 vertices already present, the quad becomes triangles 8, 9, 10 and 10, 11, 8, sharing
    // a diagonal and winding the same way.
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base + 2, base + 3, base);
}

void VertexHelper::AddRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, Color32 color) {
    const UiVertex quad[4] = {
        {{min.x, min.y, 0}, color, {uvMin.x, uvMin.y}},
        {{min.x, max.y, 0}, color, {uvMin.x, uvMax.y}},
        {{max.x, max.y, 0}, color, {uvMax.x, uvMax.y}},
        {{max.x, min.y, 0}, color, {uvMax.x, uvMin.y}},
    };
    AddQuad(quad);
}

UiVertex VertexHelper::Vertex(int index) const {
    const auto i = static_cast<std::size_t>(index);
    // An index out of range gives a default vertex.
    if (index < 0 || i >= positions_.size()) return {};
    return {positions_[i], colors_[i], uv0_[i], uv1_[i], normals_[i]};
}

void VertexHelper::FillMesh(Mesh& mesh) const {
    mesh.SetSubMeshCount(1);
    mesh.SetVertices(positions_);
    mesh.SetNormals(normals_);
    mesh.SetColors(colors_);
    mesh.SetUV(0, uv0_);
    mesh.SetUV(1, uv1_);
    mesh.SetIndices(indices_, 0);
    mesh.RecalculateBounds();
}

} // namespace Engine::UI
