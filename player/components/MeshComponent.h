#pragma once

#include "engine/core/Event.h"
#include "engine/input/EventTrigger.h"
#include "engine/render/Color.h"
#include "player/components/BaseComponent.h"
#include "player/input/IPhysicsRaycastable.h"
#include "player/render/IRenderOrder.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {
class Collider;
class Material;
class Mesh;
class MeshCollider;
class MeshRenderer;
class Renderer;
class Transform;
} // namespace Engine

namespace BookPlayer::Components {

// Turns a node's mesh data into a drawn, sorted and touchable mesh: a general indexed mesh with one sub-mesh per
// material (from the material pool, which binds the textures named in the data), or a quad. Vertex colours carry
// the node's colour and opacity. A collider exists and is enabled only while somebody needs it (pointer events,
// drags, triggers) and the mesh is visible. Base of the other visual components.
class MeshComponent : public BaseComponent, public IPhysicsRaycastable, public IRenderOrder {
public:
    static constexpr std::string_view MASK_KEYWORD = "MASK";
    static constexpr std::string_view MASK_RECT = "_MaskRect";
    // The summed z below which a mesh counts as nearest, above which as farthest, in scene units: +-50.
    static constexpr float DEPTH_RANGE = 100.0f;
    static constexpr int RENDER_ORDER_STEP = 1'000'000;

    float initialOpacity = 1.0f;
    // What draws the component: a mesh renderer, or what a variant draws with instead (a particle system). Hiding
    // the node hides it; none while the component draws nothing.
    Engine::Handle<Engine::Renderer> meshRenderer;
    Engine::Handle<Engine::MeshCollider> meshCollider;
    std::shared_ptr<Engine::Mesh> mesh;
    // The colour written into every vertex; its alpha is the effective opacity.
    Engine::Color32 color{255, 255, 255, 255};
    // One per sub-mesh, shared through the pool; none when the data has no material list.
    std::optional<std::vector<std::shared_ptr<Engine::Material>>> materials;
    // Copies of the materials for this mesh alone, made on first request and dropped at reset.
    std::optional<std::vector<std::shared_ptr<Engine::Material>>> materialsClone;
    bool internalVisible = true;
    bool rendererEnabled = true;
    Engine::Event<Engine::Collider&> onTriggerEnter;
    Engine::Event<Engine::Collider&> onTriggerExit;
    int renderOrder = 0;
    // A temporary lift that dragging sets.
    int shiftSortingOrder = 0;
    int hierarchyIndex = 0;
    int hieraryIndexParent = 0;
    // Replaces hierarchyIndex in sorting when not -1.
    int hierarchyIndexOverride = -1;
    bool clipping = false;
    bool autoFill = false;
    bool visible = true;
    std::optional<std::vector<glm::vec3>> swfOriginalVertices;

    MeshComponent() = default;
    MeshComponent(const MeshComponent&) = delete;
    MeshComponent& operator=(const MeshComponent&) = delete;

    void Initialize(const DataTree::MapPtr& data) override;
    // A copy of another mesh component, for clones: its mesh is copied, its materials shared.
    virtual void Initialize(const MeshComponent& original);
    void Reset() override;

    [[nodiscard]] Scene* GetScene() const final;
    [[nodiscard]] int GetSortingOrder() const final { return RendererSortingOrder(); }
    [[nodiscard]] int VirtualRenderOrder() const final;
    [[nodiscard]] int SortingOrder() const override { return sortingOrder_; }
    void SetSortingOrder(int order) override { sortingOrder_ = order; }
    [[nodiscard]] int RendererSortingOrder() const override { return rendererSortingOrder_; }
    void SetRendererSortingOrder(int order) override;

    // What the node tree computed; the renderer, the collider and the vertex alpha follow.
    virtual void UpdateVisibility(bool visibleInTree, float opacity);
    [[nodiscard]] bool Visible() const { return internalVisible; }
    void SetVisible(bool value);
    [[nodiscard]] bool IsEmpty() const;
    // Clips the clone materials to the rectangle, for meshes marked "clipping".
    virtual void SetMask(const glm::vec4& maskRect);
    void RemoveMask();

    [[nodiscard]] float DefaultOpacity() const { return defaultOpacity_; }
    // Clamped to 0..1; shown at the next visibility update.
    void SetDefaultOpacity(float value);
    [[nodiscard]] bool VisibleInHierarchy() const;
    // The renderer when it draws the mesh itself; none for variants that draw otherwise.
    [[nodiscard]] Engine::MeshRenderer* GetMeshRenderer() const;
    [[nodiscard]] Engine::MeshCollider* GetCollider() const;
    [[nodiscard]] const std::shared_ptr<Engine::Mesh>& GetMesh() const { return mesh; }
    [[nodiscard]] int ColliderReferenceCount() const { return colliderReferenceCount_; }
    // Never below 0; the collider is made when first wanted.
    void SetColliderReferenceCount(int count);
    // Made on first request and put on the renderer.
    std::optional<std::vector<std::shared_ptr<Engine::Material>>>& MaterialsClone();

    // The placement of one vector-animation instance: rotation and scale around a pivot, colour multiplied in.
    void SetSWFProperties(float pivotX, float pivotY, float rotate0, float rotate1, float scaleX, float scaleY,
                          Engine::Color32 tint);

    // A pointer listener on the node's object, one per key and kind; each call needs the collider once more.
    void AddEvent(Engine::PointerEventKind kind, Engine::EventTrigger::ListenerKey key,
                  Engine::EventTrigger::Listener listener);
    void RemoveEvent(Engine::PointerEventKind kind, Engine::EventTrigger::ListenerKey key);

    // The sum of the local z of the transform and all its ancestors.
    [[nodiscard]] static float GetZ(const Engine::Transform& transform);
    // Scratch arrays shared by every mesh, one per length: colours all set to the colour, and vertices as the last
    // user left them. Emptied at every scene switch and when a book is unloaded.
    [[nodiscard]] static std::span<const Engine::Color32> GetColorsArray(std::size_t count, Engine::Color32 fill);
    [[nodiscard]] static std::span<glm::vec3> GetVerticesArray(std::size_t count);
    static void ClearCache();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

protected:
    // Variants draw the mesh their own way (particles, for one) and build another default mesh.
    virtual void CreateRenderer(const DataTree::MapPtr& data);
    // Shows or hides the renderer; a variant whose renderer must go on running while hidden overrides it.
    virtual void ShowRenderer(bool shown);
    virtual void CreateCollider();
    void CreateColliderMesh();
    [[nodiscard]] virtual std::string GetShaderName(const DataTree::Map& data) const;
    virtual void CreateMesh(const DataTree::MapPtr& data);
    // What the collider is made of: the mesh's vertices, or those of the look that takes touches. Called only while
    // there is a mesh.
    [[nodiscard]] virtual const std::vector<glm::vec3>& ColliderVertices() const;
    // The triangles of each sub-mesh as the mesh now draws them; a collider already made takes them at once.
    void SetSubMeshes(std::vector<std::vector<std::uint32_t>> indices);
    // The texture of material slot `index` arrived.
    virtual void TextureLoaded(const std::shared_ptr<Engine::Material>& /*material*/, int /*index*/) {}
    // Hands the renderer the per-instance copies when there are any, else the shared materials; a variant with a
    // renderer of its own kind overrides it.
    virtual void PutMaterialsOnRenderer();

private:
    void CreateGeneralMesh(const DataTree::Map& data);
    // One pooled material per entry of the list, each calling back when its textures arrive.
    void RegisterMaterials(const DataTree::Map& data, const DataTree::List& list);
    void CreateQuad(const DataTree::Map& data);
    void OnTexture(const std::shared_ptr<Engine::Material>& material, int index);
    // What the renderer was last told: the node tree shows the mesh and nothing hid it.
    [[nodiscard]] bool RendererShown() const { return rendererEnabled && internalVisible; }
    void ApplyLayer();
    // The collider is made on first need and enabled exactly while wanted.
    void UpdateColliderState(bool wanted);
    [[nodiscard]] const DataTree::Map* LocaleLevel(const DataTree::Map& data) const;

    float defaultOpacity_ = 1.0f;
    int sortingOrder_ = 0;
    int rendererSortingOrder_ = 0;
    int colliderReferenceCount_ = 0;
    // The collider's triangles: every triangle of the mesh twice, once turned, so that it is hit from both sides.
    std::optional<std::vector<std::vector<std::uint32_t>>> colliderIndices_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
};

} // namespace BookPlayer::Components
