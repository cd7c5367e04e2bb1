#pragma once

#include "engine/render/Bounds.h"
#include "engine/render/Color.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

// Vertices with normals, two UV sets and colours, and one index list (triangles) per sub-mesh. Shared; setters
// copy what they are given. The GPU copy is made on the first draw after a change. Attributes left empty draw
// with defaults: normal (0, 0, -1), UV (0, 0), colour white.
class Mesh {
public:
    Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    static std::shared_ptr<Mesh> Create();

    void SetVertices(std::span<const glm::vec3> vertices);
    void SetNormals(std::span<const glm::vec3> normals);
    // Channel 0 or 1.
    void SetUV(int channel, std::span<const glm::vec2> uv);
    void SetColors(std::span<const Color32> colors);
    // Keeps the lists of the sub-meshes that remain; new ones start empty.
    void SetSubMeshCount(int count);
    // Three indices a triangle. A sub-mesh beyond the count grows it.
    void SetIndices(std::span<const std::uint32_t> indices, int subMesh = 0);
    void Clear();

    [[nodiscard]] const std::vector<glm::vec3>& Vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<glm::vec3>& Normals() const { return normals_; }
    [[nodiscard]] const std::vector<glm::vec2>& UV(int channel) const { return channel == 1 ? uv1_ : uv0_; }
    [[nodiscard]] const std::vector<Color32>& Colors() const { return colors_; }
    [[nodiscard]] int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Empty for a sub-mesh that does not exist.
    [[nodiscard]] std::span<const std::uint32_t> Indices(int subMesh) const;
    [[nodiscard]] int VertexCount() const { return static_cast<int>(vertices_.size()); }

    void RecalculateBounds();
    // Smooth normals from the triangles of every sub-mesh: each vertex gets the sum of the face normals around it
    // (weighted by area), normalised; a vertex on no triangle gets (0, 0, -1). Reuses the normal list, so a mesh
    // rebuilt every frame allocates nothing here.
    void RecalculateNormals();
    [[nodiscard]] const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }

    // Meshes alive in the process, for leak checks and the state's "live" counts.
    static int LiveCount();

    // For the draw path: uploads when changed and binds the vertex array; false without a context. A sub-mesh with
    // an index past the vertices is drawn as empty (logged once per change).
    bool Bind();
    // Where a sub-mesh's indices start in the bound index buffer, in indices, and how many it has.
    [[nodiscard]] std::pair<std::size_t, std::size_t> SubMeshRange(int subMesh) const;
    // False for a sub-mesh that does not exist or has an index past the vertices (logged once per change).
    bool SubMeshDrawable(int subMesh);

private:
    void Validate();
    void Upload();
    void Changed() {
        dirty_ = true;
        validated_ = false;
    }

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv0_;
    std::vector<glm::vec2> uv1_;
    std::vector<Color32> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    std::vector<std::pair<std::size_t, std::size_t>> ranges_;
    std::vector<bool> drawable_;
    Bounds bounds_;
    bool dirty_ = true;
    bool validated_ = false;
    unsigned vertexArray_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    std::size_t vertexCapacity_ = 0;
    std::size_t indexCapacity_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace Engine
