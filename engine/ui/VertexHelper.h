#pragma once

#include "engine/render/Color.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

namespace Engine {
class Mesh;
}

namespace Engine::UI {

// One vertex of a UI mesh, in the graphic's local space (origin at the pivot, y up).
struct UiVertex {
    glm::vec3 position{0.0F};
    Color32 color{255, 255, 255, 255};
    glm::vec2 uv0{0.0F};
    glm::vec2 uv1{0.0F};
    glm::vec3 normal{0.0F, 0.0F, -1.0F};
};

// Collects the vertices and triangles that a graphic draws, then fills its mesh. Kept between builds so that a
// rebuild reuses its buffers. Clockwise triangles face the viewer; the default UI shader draws both faces.
class VertexHelper {
public:
    void Clear();
    [[nodiscard]] int CurrentVertCount() const { return static_cast<int>(positions_.size()); }

    void AddVert(const UiVertex& vertex);
    void AddVert(glm::vec3 position, Color32 color, glm::vec2 uv0, glm::vec2 uv1 = {});
    // Indices of vertices added so far; a triangle naming one that does not exist is dropped.
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Four vertices (lower left, upper left, upper right, lower right) and the two triangles between them.
    void AddQuad(std::span<const UiVertex, 4> quad);
    // An upright rectangle from `min` to `max` with one colour, its texture coordinates running from `uvMin` to
    // `uvMax`.
    void AddRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, Color32 color);

    [[nodiscard]] UiVertex Vertex(int index) const;
    [[nodiscard]] std::span<const Color32> Colors() const { return colors_; }

    // Replaces the mesh's contents: one sub-mesh.
    void FillMesh(Mesh& mesh) const;

private:
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<Color32> colors_;
    std::vector<glm::vec2> uv0_;
    std::vector<glm::vec2> uv1_;
    std::vector<std::uint32_t> indices_;
};

} // namespace Engine::UI
