#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Bounds.h"
#include "engine/render/CameraRenderer.h"

#include <memory>
#include <optional>
#include <vector>

namespace Engine {

class Mesh;
class Material;

// Anything that cameras draw: it hands each camera the draw items it wants drawn. Live renderers are known to the
// graphics system, which asks those on a layer the camera sees.
class Renderer : public Behaviour {
public:
    Renderer() = default;
    // A copy is not registered until it is enabled itself.
    Renderer(const Renderer& other)
        : Behaviour(other), sortingOrder_(other.sortingOrder_), screenOverlay_(other.screenOverlay_) {}
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer() override = default;

    [[nodiscard]] int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // A screen overlay is drawn by no camera: after them all, in screen pixels (origin bottom left, z towards the
    // screen), over whatever they drew. Collect then sees a view whose camera is null.
    [[nodiscard]] bool ScreenOverlay() const { return screenOverlay_; }
    void SetScreenOverlay(bool overlay) { screenOverlay_ = overlay; }

    virtual void Collect(const CameraView& view, std::vector<DrawItem>& items) = 0;
    // An axis-aligned box in world space around what it draws; none when the renderer cannot tell.
    [[nodiscard]] virtual std::optional<Bounds> WorldBounds() const { return std::nullopt; }

    void OnEnable() final;
    void OnDisable() final;

protected:
    // For renderers that need to know; called after registration and before unregistration.
    virtual void RendererEnabled() {}
    virtual void RendererDisabled() {}

private:
    friend class Graphics;
    int sortingOrder_ = 0;
    bool screenOverlay_ = false;
    int slot_ = -1;
};

// Draws a mesh: sub-mesh i with material i. A sub-mesh without a material is not drawn.
class MeshRenderer : public Renderer {
public:
    [[nodiscard]] const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    [[nodiscard]] const std::vector<std::shared_ptr<Material>>& Materials() const { return materials_; }
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }
    void SetMaterial(std::shared_ptr<Material> material) { materials_ = {std::move(material)}; }

    void Collect(const CameraView& view, std::vector<DrawItem>& items) override;
    // The mesh's bounds carried into the world; none without vertices.
    [[nodiscard]] std::optional<Bounds> WorldBounds() const override;

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
};

} // namespace Engine
