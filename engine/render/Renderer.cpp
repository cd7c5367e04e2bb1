/*
 * Ties registration with the graphics system to a renderer being enabled, and turns a mesh into
 * draw items and a world box. Both mesh methods yield nothing without a mesh or vertices.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"

#include <glm/common.hpp>
#include <limits>

namespace Engine {

void Renderer::OnEnable() {
    if (Graphics* graphics = Runtime::Current().GetGraphics()) graphics->Register(*this);
    RendererEnabled();
}

void Renderer::OnDisable() {
    RendererDisabled();
    if (Graphics* graphics = Runtime::Current().GetGraphics()) graphics->Unregister(*this);
}

void MeshRenderer::Collect(const CameraView& view, std::vector<DrawItem>& items) {
    if (!mesh_ || mesh_->VertexCount() == 0) return;
    const glm::mat4& model = GetTransform().LocalToWorld();
    // Depth is taken at the centre of the bounds, not at the pivot, and all sub-meshes share it.
    const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh_->GetBounds().center, 1.0f));
    const float distance = CameraRenderer::ViewDepth(view, centre);
    const int subMeshes = mesh_->SubMeshCount();
    // The shorter list decides: 3 sub-meshes with 2 materials give at most 2 items.
    for (int i = 0; i < subMeshes && i < static_cast<int>(materials_.size()); ++i) {
        if (!materials_[static_cast<std::size_t>(i)]) continue;
        // The item holds bare pointers, so the mesh and material must live until it is drawn.
        items.push_back(
            DrawItem{mesh_.get(), i, materials_[static_cast<std::size_t>(i)].get(), model, SortingOrder(), distance});
    }
}

std::optional<Bounds> MeshRenderer::WorldBounds() const {
    if (!mesh_ || mesh_->VertexCount() == 0) return std::nullopt;
    const glm::mat4& model = GetTransform().LocalToWorld();
    const Bounds& local = mesh_->GetBounds();
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of `corner` pick the signs: 5 (binary 101) gives (+1, -1, +1). Under rotation
        // any corner may be the outermost, so all eight are carried over.
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        const glm::vec3 world = glm::vec3(model * glm::vec4(local.center + sign * local.extents, 1.0f));
        low = glm::min(low, world);
        high = glm::max(high, world);
    }
    return Bounds{(low + high) * 0.5f, (high - low) * 0.5f};
}

} // namespace Engine
