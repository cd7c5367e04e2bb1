#pragma once

#include "engine/render/Color.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

class Camera;
class DepthTexture;
class Material;
class Mesh;
class RenderTexture;
class Texture;
struct ShaderProgram;
struct Vertex;

enum class ClearMode {
    // Colour (the background) and depth.
    Color,
    Depth,
    Nothing,
};

// What one camera draws with. Space is left-handed with y up; the camera looks along its +z.
struct CameraView {
    // The inverse of the camera's world transform (without scale).
    glm::mat4 worldToCamera{1.0F};
    bool orthographic = false;
    // Half the visible height, in world units.
    float orthographicSize = 5.0F;
    // Vertical, in degrees.
    float fieldOfView = 60.0F;
    float nearClip = 0.3F;
    float farClip = 1000.0F;
    ClearMode clearMode = ClearMode::Color;
    Color background{0.0F, 0.0F, 0.0F, 1.0F};
    // x, y, width, height as fractions of the target, from its bottom left.
    glm::vec4 viewport{0.0F, 0.0F, 1.0F, 1.0F};
    // Null draws to the screen. Only read during Render.
    RenderTexture* target = nullptr;
    // When set, only the depth of the opaque items is drawn, into this texture, over the whole of it; target and
    // viewport are not used. Only read during Render.
    DepthTexture* depthTarget = nullptr;
    // The camera that this view is of; null for the screen overlay.
    const Camera* camera = nullptr;
};

// One sub-mesh to draw. Pointers are only read during Render.
struct DrawItem {
    Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    glm::mat4 model{1.0F};
    int sortingOrder = 0;
    // From the camera, along its view (see ViewDepth); nearer opaque items draw first, farther transparent ones.
    float distance = 0.0F;
};

// Counted since the last ResetStats.
struct RenderStats {
    int drawCalls = 0;
    int items = 0;
    // Items that went into merged draws.
    int batchedItems = 0;
    int cameras = 0;
};

// Draws one camera's items into its target: clears, orders and batches them. Layer masks and camera order are the
// caller's (one Render per camera, by depth). Within a camera: opaque queues first (queue, sorting order, front to
// back), then the rest by sorting order, queue and distance, back to front; equal keys keep the given order, so a
// renderer's sub-meshes stay in order. Neighbours with equal state (material state, shader variant, facing) whose
// meshes are small are merged into one draw through a shared stream buffer, transformed on the CPU. Needs a
// current context; holds GL objects of its own and must go before the context does. A steady frame allocates
// nothing here: the scratch buffers are kept between calls.
class CameraRenderer {
public:
    // Meshes up to this many vertices are merged with their neighbours.
    static constexpr int BATCH_VERTEX_LIMIT = 300;
    // Vertices in one merged draw.
    static constexpr int STREAM_VERTEX_CAPACITY = 65536;

    CameraRenderer();
    CameraRenderer(const CameraRenderer&) = delete;
    CameraRenderer& operator=(const CameraRenderer&) = delete;
    ~CameraRenderer();

    // False when nothing could be drawn: no context, or a target that cannot be bound.
    bool Render(const CameraView& view, std::span<const DrawItem> items);

    [[nodiscard]] static glm::mat4 Projection(const CameraView& view, float aspect);
    // Depth of a world point in front of the camera: the distance to give a DrawItem.
    [[nodiscard]] static float ViewDepth(const CameraView& view, const glm::vec3& worldPoint);

    [[nodiscard]] const RenderStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

private:
    struct SortEntry {
        std::uint32_t index;
        int queue;
        bool transparent;
        bool flipped;
    };

    void Sort(std::span<const DrawItem> items, bool opaqueOnly);
    void DrawInOrder(std::span<const DrawItem> items);
    [[nodiscard]] bool CanMerge(const DrawItem& a, const SortEntry& ea, const DrawItem& b, const SortEntry& eb) const;
    bool Apply(const DrawItem& item, bool flipped);
    void DrawDirect(const DrawItem& item);
    void DrawMerged(std::span<const DrawItem> items, std::size_t from, std::size_t to);
    void Flush();
    void EnsureObjects();

    RenderStats stats_;
    glm::mat4 viewProjection_{1.0F};
    std::vector<SortEntry> order_;
    std::vector<Vertex> streamVertices_;
    std::vector<std::uint32_t> streamIndices_;
    std::shared_ptr<Texture> white_;
    ShaderProgram* boundProgram_ = nullptr;
    unsigned streamArray_ = 0;
    unsigned streamVertexBuffer_ = 0;
    unsigned streamIndexBuffer_ = 0;
    std::size_t streamVertexOffset_ = 0;
    std::size_t streamIndexOffset_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace Engine
