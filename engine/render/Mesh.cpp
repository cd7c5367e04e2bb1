/*
 * Keeps a mesh's attributes and triangle lists in memory and copies them to GL buffers when they
 * are drawn. Setters only store data and mark it changed; Bind creates the GL objects when the
 * context generation is new, then uploads if anything is marked. Upload checks the indices first,
 * interleaves the attributes, joins the sub-meshes' lists into one index buffer and records where
 * each begins. SubMeshRange reads that record, so it describes the last upload and is to be asked
 * after Bind.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/VertexLayout.h"

#include <algorithm>
#include <atomic>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace Engine {
namespace {

std::atomic<int> liveMeshes{0};

// Scratch for the interleaved upload, reused by every mesh so that re-uploads allocate only to grow.
std::vector<Vertex>& UploadScratch() {
    // The contents last only until the next mesh uploads; nothing may keep a reference to them.
    static std::vector<Vertex> scratch;
    return scratch;
}
std::vector<std::uint32_t>& IndexScratch() {
    static std::vector<std::uint32_t> scratch;
    return scratch;
}

} // namespace

// Needs the target vertex array and GL_ARRAY_BUFFER bound beforehand: each pointer call stores the
// buffer bound at that moment in the vertex array. The attribute numbers 0 to 4 have to match the
// inputs of the shaders.
void SetVertexLayout() {
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // GL takes offsets into the bound buffer as pointers.
    const auto at = [](std::size_t offset) {
        return reinterpret_cast<const void*>(offset); // NOLINT(performance-no-int-to-ptr)
    };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv0)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv1)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, color)));
}

// Starts with one empty sub-mesh, as Clear leaves it.
Mesh::Mesh() : subMeshes_(1) {
    ++liveMeshes;
}

Mesh::~Mesh() {
    // The names mean something only in the context that made them. Once that is gone its objects
    // went with it, and in a newer context the same numbers could belong to other objects.
    if (Gl::Alive(generation_)) {
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
    }
    --liveMeshes;
}

std::shared_ptr<Mesh> Mesh::Create() {
    return std::make_shared<Mesh>();
}

int Mesh::LiveCount() {
    return liveMeshes.load();
}

// The bounds are not updated here; call RecalculateBounds or SetBounds after moving vertices.
void Mesh::SetVertices(std::span<const glm::vec3> vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
    Changed();
}

void Mesh::SetNormals(std::span<const glm::vec3> normals) {
    normals_.assign(normals.begin(), normals.end());
    Changed();
}

void Mesh::SetUV(int channel, std::span<const glm::vec2> uv) {
    // Any channel other than 1 means channel 0, just as UV reads it.
    auto& target = channel == 1 ? uv1_ : uv0_;
    target.assign(uv.begin(), uv.end());
    Changed();
}

void Mesh::SetColors(std::span<const Color32> colors) {
    colors_.assign(colors.begin(), colors.end());
    // Colours cannot make a sub-mesh drawable or not: a recolour skips the index check.
    dirty_ = true;
}

void Mesh::SetSubMeshCount(int count) {
    subMeshes_.resize(static_cast<std::size_t>(std::max(count, 0)));
    Changed();
}

void Mesh::SetIndices(std::span<const std::uint32_t> indices, int subMesh) {
    if (subMesh < 0) return;
    if (static_cast<std::size_t>(subMesh) >= subMeshes_.size())
        subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    subMeshes_[static_cast<std::size_t>(subMesh)].assign(indices.begin(), indices.end());
    Changed();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv0_.clear();
    uv1_.clear();
    colors_.clear();
    subMeshes_.assign(1, {});
    bounds_ = {};
    Changed();
}

std::span<const std::uint32_t> Mesh::Indices(int subMesh) const {
    if (subMesh < 0 || static_cast<std::size_t>(subMesh) >= subMeshes_.size()) return {};
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 low = vertices_.front();
    glm::vec3 high = low;
    for (const auto& vertex : vertices_) {
        low = glm::min(low, vertex);
        high = glm::max(high, vertex);
    }
    // Stored as centre and half size: x from -1 to 3 gives centre 1 and half size 2.
    bounds_ = {(low + high) * 0.5F, (high - low) * 0.5F};
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), glm::vec3(0.0F));
    for (const auto& list : subMeshes_) {
        // A trailing incomplete triangle is ignored: 7 indices count as 6. Upload cuts the lists
        // the same way.
        const std::size_t whole = list.size() - (list.size() % 3);
        for (std::size_t k = 0; k < whole; k += 3) {
            const std::uint32_t a = list[k];
            const std::uint32_t b = list[k + 1];
            const std::uint32_t c = list[k + 2];
            // Only the bad triangle is skipped here, whereas drawing leaves out the whole
            // sub-mesh.
            if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
            // Clockwise corners face front: this cross product points out of the front face.
            const glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            normals_[a] += face;
            normals_[b] += face;
            normals_[c] += face;
        }
    }
    for (auto& normal : normals_) {
        const float length = glm::length(normal);
        // A zero sum also comes from triangles without area or from faces that cancel out;
        // dividing by it would give NaN.
        normal = length > 0.0F ? normal / length : glm::vec3(0.0F, 0.0F, -1.0F);
    }
    Changed();
}

std::pair<std::size_t, std::size_t> Mesh::SubMeshRange(int subMesh) const {
    if (subMesh < 0 || static_cast<std::size_t>(subMesh) >= ranges_.size()) return {0, 0};
    return ranges_[static_cast<std::size_t>(subMesh)];
}

bool Mesh::Bind() {
    if (!Gl::Alive(generation_)) {
        generation_ = Gl::Generation();
        // Generation 0 stands for no context, so nothing is created and the mesh stays marked for
        // upload.
        if (generation_ == 0) return false;
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &vertexBuffer_);
        glGenBuffers(1, &indexBuffer_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        // The index buffer binding is part of the vertex array's state, so binding the vertex
        // array alone brings it back later. The GL_ARRAY_BUFFER binding is not, which is why
        // Upload binds that one itself.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        SetVertexLayout();
        // The new buffers have no storage yet; zero capacities make Upload allocate it rather than
        // write into nothing.
        vertexCapacity_ = 0;
        indexCapacity_ = 0;
        dirty_ = true;
    } else {
        glBindVertexArray(vertexArray_);
    }
    if (dirty_) Upload();
    return true;
}

// Works without a context and before any upload, as it checks only the lists in memory.
bool Mesh::SubMeshDrawable(int subMesh) {
    if (!validated_) Validate();
    return subMesh >= 0 && static_cast<std::size_t>(subMesh) < drawable_.size() &&
           drawable_[static_cast<std::size_t>(subMesh)];
}

// Setting the flag first and keeping the results means that a bad sub-mesh is logged once, whether
// Upload or SubMeshDrawable asks first. An empty list passes; with no vertices, any index at all
// fails.
void Mesh::Validate() {
    validated_ = true;
    drawable_.assign(subMeshes_.size(), true);
    for (std::size_t sub = 0; sub < subMeshes_.size(); ++sub) {
        const auto& list = subMeshes_[sub];
        if (std::ranges::all_of(list, [&](std::uint32_t index) { return index < vertices_.size(); })) continue;
        Log::Error("Mesh sub-mesh {} has an index past its {} vertices; not drawn", sub, vertices_.size());
        drawable_[sub] = false;
    }
}

void Mesh::Upload() {
    dirty_ = false;
    if (!validated_) Validate();
    // Step 1: interleave, filling attributes that are missing or too short with the defaults.
    auto& vertices = UploadScratch();
    // Resets every element, since the scratch still holds the previous mesh's vertices and the
    // copies below skip attributes that are too short.
    vertices.assign(vertices_.size(), Vertex{});
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        auto& vertex = vertices[i];
        vertex.position = vertices_[i];
        if (i < normals_.size()) vertex.normal = normals_[i];
        if (i < uv0_.size()) vertex.uv0 = uv0_[i];
        if (i < uv1_.size()) vertex.uv1 = uv1_[i];
        if (i < colors_.size()) vertex.color = colors_[i];
    }
    // Step 2: one index buffer for all sub-meshes; a sub-mesh pointing past the vertices draws nothing.
    auto& indices = IndexScratch();
    indices.clear();
    ranges_.clear();
    for (std::size_t sub = 0; sub < subMeshes_.size(); ++sub) {
        const auto& list = subMeshes_[sub];
        if (!drawable_[sub]) {
            // An empty range still takes its place, so that ranges_ stays numbered like the
            // sub-meshes.
            ranges_.emplace_back(indices.size(), 0);
            continue;
        }
        const std::size_t whole = list.size() - (list.size() % 3);
        // Starts are counted in indices, not bytes: lists of 6 and 7 indices give {0, 6} and {6,
        // 6}.
        ranges_.emplace_back(indices.size(), whole);
        indices.insert(indices.end(), list.begin(), list.begin() + static_cast<std::ptrdiff_t>(whole));
    }
    // Step 3: upload, growing the buffers only when needed.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const std::size_t vertexBytes = vertices.size() * sizeof(Vertex);
    // Capacities are in bytes and never shrink while the buffers live. After a smaller upload the
    // old tail stays in the buffer, but no checked index or recorded range reaches it.
    if (vertexBytes > vertexCapacity_) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices.data(), GL_DYNAMIC_DRAW);
        vertexCapacity_ = vertexBytes;
    } else if (vertexBytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices.data());
    }
    const std::size_t indexBytes = indices.size() * sizeof(std::uint32_t);
    if (indexBytes > indexCapacity_) {
        // Goes to this mesh's index buffer only because Bind has bound its vertex array; Upload
        // must not run without that.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indices.data(), GL_DYNAMIC_DRAW);
        indexCapacity_ = indexBytes;
    } else if (indexBytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices.data());
    }
}

} // namespace Engine
