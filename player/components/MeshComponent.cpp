/*
 * Builds a node's drawable mesh from book data or from another component, and keeps its materials,
 * draw order, visibility and collider in step. Initialize goes from data to mesh and materials,
 * then to the renderer, which needs both. Materials come from the player's shared pool and are
 * copied for this mesh only when something must differ, such as a mask; late textures reach the
 * copy through OnTexture. Pointer listeners are counted, and the collider is enabled only while
 * the count is above zero and the mesh is visible. Vertex and colour arrays pass through scratch
 * buffers shared by the meshes of the runtime.
 */
#include "player/components/MeshComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RuntimeService.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Player.h"
#include "player/components/MeshData.h"
#include "player/model/Constants.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"
#include "player/render/MaterialPool.h"
#include "player/render/RenderOrderManager.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace BookPlayer::Components {
namespace {

using DataTree::Map;
using DataTree::MapPtr;
using MeshData::ReadIndices;
using MeshData::ReadVectors;

constexpr const char* BULKY_KEYS[] = {"vertices", "uv0", "uv1", "indices"};
constexpr DataTree::Color32 WHITE{255, 255, 255, 255};

// Scratch arrays of every mesh of the runtime, one per length; they die with the runtime.
class MeshScratch {
public:
    static constexpr Engine::FramePhase SERVICE_PHASE = Engine::FramePhase::EndOfFrame;
    explicit MeshScratch(Engine::Runtime& /*runtime*/) {}
    void RunPhase() {}

    // The key is the array's length, so meshes with the same number of vertices share one buffer.
    // Its content lasts only until the next request for that length, so a caller has to hand it on
    // at once and not keep the span.
    std::unordered_map<std::size_t, std::vector<Engine::Color32>> colors;
    std::unordered_map<std::size_t, std::vector<glm::vec3>> vertices;
};

Engine::Color32 ToEngine(DataTree::Color32 color) {
    return {color.r, color.g, color.b, color.a};
}

// A mesh that would read past its vertices is not built at all.
bool MeshArraysFit(std::string_view name, const MeshData::Vectors<glm::vec3>& vertices,
                   const std::vector<std::vector<std::uint32_t>>& subMeshes,
                   const std::optional<MeshData::Vectors<glm::vec2>>& uv0,
                   const std::optional<MeshData::Vectors<glm::vec2>>& uv1) {
    for (const auto& indices : subMeshes) {
        // Indices come in threes, one triangle each, and have to stay below the vertex count: with
        // 4 vertices, index 3 passes and index 4 rejects the whole mesh.
        if (indices.size() % 3 != 0 ||
            std::ranges::any_of(indices, [&](std::uint32_t index) { return index >= vertices.size(); })) {
            Engine::Log::Warning("The mesh of '{}' has indices beyond its {} vertices", name, vertices.size());
            return false;
        }
    }
    if ((uv0 && uv0->size() != vertices.size()) || (uv1 && uv1->size() != vertices.size())) {
        Engine::Log::Warning("The mesh of '{}' has texture coordinates for another number of vertices", name);
        return false;
    }
    return true;
}

// The second coordinates mapped into the scene's paint sheet of that size by the "augmented_paint" placement.
std::vector<glm::vec2> PaintedCoordinates(const Map& paint, glm::vec2 paintSize, std::span<const glm::vec2> uv1) {
    const glm::vec2 scale = HashtableExtensions::Get<glm::vec2>(paint, "scale", glm::vec2(0.0f));
    const float angle = HashtableExtensions::GetFloat(paint, "angle", 0.0f) * Engine::Math::DEG_TO_RAD;
    const glm::vec2 position = HashtableExtensions::Get<glm::vec2>(paint, "position", glm::vec2(0.0f));
    const glm::vec2 size = HashtableExtensions::Get<glm::vec2>(paint, "size", glm::vec2(0.0f));
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    std::vector<glm::vec2> painted;
    painted.reserve(uv1.size());
    for (const glm::vec2& uv : uv1) {
        // The offsets are taken in paint pixels with the vertical one measured from the top, hence
        // the flip here and the flip back below. With size (101, 101), uv (0.5, 0.75) gives o = 50
        // and r = 25; at angle 0, scale 1, position (100, 200) and a sheet of 1000 by 1000 the
        // result is (0.15, 0.775).
        const float o = (size.x - 1.0f) * uv.x;
        const float r = (size.y - 1.0f) * (1.0f - uv.y);
        painted.emplace_back((position.x + (cosine * o - sine * r) * scale.x) / paintSize.x,
                             1.0f - (position.y + (cosine * r + sine * o) * scale.y) / paintSize.y);
    }
    return painted;
}

} // namespace

// Initialisation -----------------------------------------------------------------------------------------------

void MeshComponent::Initialize(const MapPtr& data) {
    // Null data is read as an empty table, so the fields below get their defaults; CreateMesh then
    // builds nothing and CreateRenderer adds no renderer.
    const Map empty;
    const Map& table = data ? *data : empty;
    initialOpacity = defaultOpacity_ = HashtableExtensions::GetFloat(table, "opacity", 1.0f);
    color = ToEngine(HashtableExtensions::GetColor32(table, "color", WHITE, defaultOpacity_));
    const Node* owner = node.Get();
    // The render order belongs to the node's own data, not to the table of this component.
    // renderOrder keeps it for Reset, which puts the renderer back to it.
    renderOrder = sortingOrder_ =
        owner && owner->data ? HashtableExtensions::Get<std::int32_t>(*owner->data, "render_order", 0) : 0;
    clipping = HashtableExtensions::Get<bool>(table, "clipping", false);
    if (const auto paint = HashtableExtensions::Get<MapPtr>(table, "augmented_paint", nullptr))
        autoFill = HashtableExtensions::Get<bool>(*paint, "autofill", false);
    // The flags above have to be read first, because the shader name chosen while the mesh is
    // built depends on autoFill. CreateRenderer comes after, as it gives up without a mesh and
    // materials.
    CreateMesh(data);
    CreateRenderer(data);
    SetRendererSortingOrder(sortingOrder_);
    ApplyLayer();
    if (data) {
        // The arrays have been used by now, so they are dropped from the data. A second Initialize
        // with the same table would find no vertices at this level. Arrays inside a locale's
        // sub-map are not touched.
        for (const char* key : BULKY_KEYS)
            data->Remove(key);
    }
}

void MeshComponent::ApplyLayer() {
    const Scene* owner = GetScene();
    if (!owner) return;
    // Scenes of other types leave the object on the layer it already has.
    switch (owner->type) {
    case Scene::Type::Popup:
        GetObject().SetLayer(Constants::LayerIndex(Constants::Layer::Popup));
        break;
    case Scene::Type::HUD:
        GetObject().SetLayer(Constants::LayerIndex(Constants::Layer::HUD));
        break;
    case Scene::Type::HUDPopup:
        GetObject().SetLayer(Constants::LayerIndex(Constants::Layer::HUDPopup));
        break;
    default:
        break;
    }
}

// The sub-map of the reading locale, else of "default"; none when the data has neither.
const Map* MeshComponent::LocaleLevel(const Map& data) const {
    const Node* owner = node.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    if (host) {
        // The map is still held by the data, so the returned pointer is good only while that entry
        // stays in place.
        if (const auto level = HashtableExtensions::Get<MapPtr>(data, host->locale, nullptr)) return level.get();
    }
    if (const auto level = HashtableExtensions::Get<MapPtr>(data, "default", nullptr)) return level.get();
    return nullptr;
}

void MeshComponent::CreateMesh(const MapPtr& data) {
    if (!data || data->Empty()) return;
    // A locale level that holds a mesh wins over the quad form: a scroll window's own "width" beside the mesh of
    // each language is no quad.
    const Map* level = data->Contains("materials") ? nullptr : LocaleLevel(*data);
    const bool levelMesh = level && level->Contains("vertices");
    // A table with "width" and no "vertices" becomes a quad; one that has both is read as a
    // general mesh. If neither a locale level nor "width" is found, the table itself is taken as
    // the mesh.
    if (!levelMesh && data->Contains("width") && !data->Contains("vertices")) {
        CreateQuad(*data);
        return;
    }
    CreateGeneralMesh(level ? *level : *data);
}

void MeshComponent::CreateGeneralMesh(const Map& data) {
    const auto vertices = ReadVectors<glm::vec3>(data.Find("vertices"));
    auto subMeshes = ReadIndices(data.Find("indices"));
    const auto uv0 = ReadVectors<glm::vec2>(data.Find("uv0"));
    const auto uv1 = ReadVectors<glm::vec2>(data.Find("uv1"));
    if (!vertices || !subMeshes) {
        Engine::Log::Warning("The mesh of '{}' has no readable vertices or indices", GetObject().Name());
        return;
    }
    // Checked before the materials are registered, so a rejected mesh asks the pool for no
    // textures. The mesh stays null, and the other methods have to allow for that.
    if (!MeshArraysFit(GetObject().Name(), *vertices, *subMeshes, uv0, uv1)) return;
    if (const auto list = HashtableExtensions::Get<DataTree::ListPtr>(data, "materials", nullptr))
        RegisterMaterials(data, *list);

    // The paint mapping rewrites the second coordinates, on a copy of its own.
    std::vector<glm::vec2> painted;
    const auto paint = HashtableExtensions::Get<MapPtr>(data, "augmented_paint", nullptr);
    if (uv1 && paint) {
        const Scene* owner = GetScene();
        const glm::vec2 sheet =
            owner && owner->data
                ? HashtableExtensions::Get<glm::vec2>(*owner->data, "augmented_paint_size", glm::vec2(0.0f))
                : glm::vec2(0.0f);
        // The mapping divides by both sides of the sheet, so a missing or zero size must not get
        // through.
        if (sheet.x > 0.0f && sheet.y > 0.0f)
            painted = PaintedCoordinates(*paint, sheet, uv1->view);
        else
            Engine::Log::Warning("{}: \"augmented_paint\" in a scene without a paint sheet size; its coordinates "
                                 "stay as they are",
                                 GetObject().Name());
    }

    mesh = Engine::Mesh::Create();
    mesh->SetVertices(vertices->view);
    if (uv0) mesh->SetUV(0, uv0->view);
    // An empty `painted` means that no mapping took place, and the coordinates from the data are
    // used unchanged.
    if (uv1) mesh->SetUV(1, painted.empty() ? uv1->view : std::span<const glm::vec2>(painted));
    mesh->SetColors(GetColorsArray(vertices->size(), color));
    mesh->SetSubMeshCount(static_cast<int>(subMeshes->size()));
    for (std::size_t i = 0; i < subMeshes->size(); ++i)
        mesh->SetIndices((*subMeshes)[i], static_cast<int>(i));
    mesh->RecalculateBounds();
    // Moved only after the loop above has read them. They are kept because the collider's
    // triangles are built from them later, and because a copied component takes them over.
    subMeshes_ = std::move(*subMeshes);
}

void MeshComponent::RegisterMaterials(const Map& data, const DataTree::List& list) {
    const std::string& name = GetObject().Name();
    const std::string shader = GetShaderName(data);
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    MaterialPool* pool = host ? host->materialPool.Get() : nullptr;
    // There is one slot for each list entry, null until the pool fills it. A slot's position is
    // the index that OnTexture gets back, so an entry without a texture is skipped but keeps its
    // place.
    materials.emplace(list.size());
    for (std::size_t i = 0; i < list.size() && pool && owner; ++i) {
        const auto* entry = list[i].If<MapPtr>();
        const auto key =
            entry && *entry ? HashtableExtensions::Get<std::string>(**entry, "key", std::string()) : std::string();
        if (key.empty()) {
            Engine::Log::Warning("Material {} of '{}' names no texture", i, name);
            continue;
        }
        const auto secondary = HashtableExtensions::Get<std::string>(**entry, "key2", std::string());
        (*materials)[i] = pool->Register<int>(
            *owner, shader, key, secondary.empty() ? std::nullopt : std::optional<std::string_view>(secondary),
            [self = Engine::Handle<MeshComponent>(this)](const std::shared_ptr<Engine::Material>& material, int index) {
                // The callback holds a handle and not a bare pointer, so a texture that arrives
                // after the component is gone is simply ignored.
                if (MeshComponent* mesh = self.Get()) mesh->OnTexture(material, index);
            },
            static_cast<int>(i));
    }
    if (!data.Contains("augmented_paint") || !host || !host->arDefaultPainting || !owner) return;
    if (Scene* owningScene = owner->scene.Get()) {
        // The scene collects these materials by node id. MaterialsClone later replaces the entry
        // with the copies, so that the table refers to the materials really drawn.
        if (!owningScene->defaultArTextureMaterials) owningScene->defaultArTextureMaterials.emplace();
        (*owningScene->defaultArTextureMaterials)[owner->id] = *materials;
    }
}

void MeshComponent::CreateQuad(const Map& data) {
    const std::string shaderName = GetShaderName(data);
    auto shader = Engine::Shader::Find(std::string(MaterialPool::SHADER_PREFIX) + shaderName);
    if (!shader) Engine::Log::Error("Shader not found: {}", shaderName);
    // The single slot exists even without a shader, and then holds null. CreateRenderer asks only
    // whether there is a list, so the quad still gets its renderer.
    materials.emplace(1, shader ? Engine::Material::Create(std::move(shader)) : nullptr);
    const glm::vec2 pivot = HashtableExtensions::Get<glm::vec2>(data, "pivot", glm::vec2(0.0f));
    const float width = HashtableExtensions::GetFloat(data, "width", 0.0f);
    const float height = HashtableExtensions::GetFloat(data, "height", 0.0f);
    // The pivot is the centre of the quad: pivot (1, 0), width 2 and height 4 give x from 0 to 2
    // and y from -2 to 2. The corners run round from the lower left, which the coordinates and
    // indices below rely on.
    const glm::vec3 corners[] = {
        {pivot.x - width / 2, pivot.y - height / 2, 0},
        {pivot.x + width / 2, pivot.y - height / 2, 0},
        {pivot.x + width / 2, pivot.y + height / 2, 0},
        {pivot.x - width / 2, pivot.y + height / 2, 0},
    };
    const glm::vec2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    subMeshes_ = {{0, 1, 2, 0, 2, 3}};
    mesh = Engine::Mesh::Create();
    mesh->SetVertices(corners);
    mesh->SetUV(0, uv);
    mesh->SetColors(GetColorsArray(4, color));
    mesh->SetIndices(subMeshes_.front(), 0);
    mesh->RecalculateBounds();
}

void MeshComponent::Initialize(const MeshComponent& original) {
    // The copy starts from the opacity the original was initialised with, not from one set later
    // through SetDefaultOpacity.
    initialOpacity = defaultOpacity_ = original.initialOpacity;
    color = original.color;
    sortingOrder_ = original.sortingOrder_;
    clipping = original.clipping;
    renderOrder = original.renderOrder;
    hierarchyIndexOverride = original.hierarchyIndexOverride;
    hierarchyIndex = original.hierarchyIndex;
    materials = original.materials;
    if (original.mesh) {
        // The mesh is a separate one, since colours and vertices are rewritten per component. The
        // materials, in contrast, are the same shared objects until this component needs copies of
        // its own.
        mesh = Engine::Mesh::Create();
        mesh->SetVertices(original.mesh->Vertices());
        mesh->SetUV(0, original.mesh->UV(0));
        mesh->SetUV(1, original.mesh->UV(1));
        mesh->SetColors(GetColorsArray(original.mesh->Vertices().size(), color));
        subMeshes_ = original.subMeshes_;
        mesh->SetSubMeshCount(static_cast<int>(subMeshes_.size()));
        for (std::size_t i = 0; i < subMeshes_.size(); ++i)
            mesh->SetIndices(subMeshes_[i], static_cast<int>(i));
        mesh->RecalculateBounds();
    }
    CreateRenderer(nullptr);
    SetRendererSortingOrder(sortingOrder_);
    GetObject().SetLayer(original.GetObject().Layer());
    // A mask hands out its rectangle only when its transform changed, so a copy made in between
    // would stay unclipped. The mask state is therefore carried over, provided both have the same
    // number of materials to pair up.
    if (!clipping || !materials || !original.materialsClone || original.materialsClone->size() != materials->size())
        return;
    auto& clones = MaterialsClone();
    if (!clones) return;
    for (std::size_t i = 0; i < clones->size(); ++i) {
        const auto& theirs = (*original.materialsClone)[i];
        const auto& mine = (*clones)[i];
        if (!theirs || !mine || !theirs->IsKeywordEnabled(MASK_KEYWORD)) continue;
        mine->EnableKeyword(MASK_KEYWORD);
        mine->SetVector(MASK_RECT, theirs->GetVector(MASK_RECT));
    }
    PutMaterialsOnRenderer();
}

std::string MeshComponent::GetShaderName(const Map& data) const {
    std::string name = HashtableExtensions::Get<std::string>(data, "shader", std::string(MaterialPool::DEFAULT_SHADER));
    const Scene* owner = GetScene();
    // The popup form wins over the paint forms: a shader "A" becomes "APopup" there even with
    // "augmented_paint". Elsewhere paint data gives "AARPaint", followed by "Default" if the
    // player paints by default, else by "AutoFill" if that was asked for.
    if (owner && owner->type == Scene::Type::Popup) return name + "Popup";
    if (!data.Contains("augmented_paint")) return name;
    name += "ARPaint";
    const Node* holder = node.Get();
    const Player* host = holder ? holder->player.Get() : nullptr;
    if (host && host->arDefaultPainting) return name + "Default";
    if (autoFill) return name + "AutoFill";
    return name;
}

void MeshComponent::CreateRenderer(const MapPtr& /*data*/) {
    if (!materials || !mesh) return;
    auto& renderer = GetObject().AddBehaviour<Engine::MeshRenderer>();
    renderer.SetSortingOrder(rendererSortingOrder_);
    renderer.SetMaterials(*materials);
    renderer.SetMesh(mesh);
    meshRenderer = &renderer;
}

void MeshComponent::ShowRenderer(bool shown) {
    if (Engine::Renderer* renderer = meshRenderer.Get()) renderer->SetEnabled(shown);
}

void MeshComponent::OnTexture(const std::shared_ptr<Engine::Material>& material, int index) {
    if (material && material->MainTexture()) TextureLoaded(material, index);
    // Without copies there is nothing more to do, because the renderer holds the pooled material
    // itself. A copy was made from the pooled material at some earlier moment, so it needs the
    // newly arrived textures, while its own mask settings are to stay.
    if (!materialsClone || index < 0 || static_cast<std::size_t>(index) >= materialsClone->size()) return;
    if (const auto& clone = (*materialsClone)[static_cast<std::size_t>(index)]; clone && material)
        clone->CopyTexturesFrom(*material);
    PutMaterialsOnRenderer();
}

void MeshComponent::PutMaterialsOnRenderer() {
    Engine::MeshRenderer* renderer = GetMeshRenderer();
    if (!renderer) return;
    // The copies, once made, take precedence over the pooled materials.
    if (materialsClone) {
        renderer->SetMaterials(*materialsClone);
    } else if (materials) {
        renderer->SetMaterials(*materials);
    }
}

// Ordering and touching ----------------------------------------------------------------------------------------

Scene* MeshComponent::GetScene() const {
    const Node* owner = node.Get();
    return owner ? owner->scene.Get() : nullptr;
}

int MeshComponent::VirtualRenderOrder() const {
    // Depth only shifts the key within one render order. With render order 2, no shift and z = 0
    // the depth is 0.5 and the key 2.5 steps; a larger z lowers it towards 2 steps, a smaller one
    // raises it towards 3. The hierarchy index is added last and separates meshes of equal key; an
    // override of -1 means none.
    const float z = GetZ(GetTransform());
    const int index = hierarchyIndexOverride != -1 ? hierarchyIndexOverride : hierarchyIndex;
    const float depth = Engine::Math::Clamp01(z / DEPTH_RANGE + 0.5f);
    const float key = (static_cast<float>(renderOrder) + static_cast<float>(shiftSortingOrder) + 1.0f - depth) *
                      static_cast<float>(RENDER_ORDER_STEP);
    // A render order at the end of the range saturates the key rather than wrapping it round to the other end.
    return Engine::Math::ToInt(static_cast<double>(Engine::Math::ToInt(key)) + index);
}

void MeshComponent::SetRendererSortingOrder(int order) {
    if (Engine::Renderer* renderer = meshRenderer.Get()) renderer->SetSortingOrder(order);
    // Remembered even when there is no renderer yet, as CreateRenderer starts a new one with this
    // value.
    rendererSortingOrder_ = order;
}

float MeshComponent::GetZ(const Engine::Transform& transform) {
    float z = 0.0f;
    // A plain sum of local offsets up to the root that leaves out the parents' scale and rotation:
    // z = 1 below a parent at z = 2 gives 3, however the parent is scaled.
    for (const Engine::Transform* at = &transform; at; at = at->Parent())
        z += at->LocalPosition().z;
    return z;
}

// Visibility and the collider ----------------------------------------------------------------------------------

void MeshComponent::UpdateVisibility(bool visibleInTree, float opacity) {
    const bool effective = visibleInTree && opacity != 0.0f;
    visible = effective;
    if (meshRenderer) {
        // What the tree allows is stored apart from the component's own switch, so that SetVisible
        // can combine the two later without knowing the tree's state.
        rendererEnabled = effective;
        ShowRenderer(effective && internalVisible);
    }
    UpdateColliderState(effective && colliderReferenceCount_ > 0);
    if (!mesh) return;
    // Both opacities multiply and the fraction is cut off: 0.5 times 0.5 gives 63.75, stored as
    // 63. An unchanged alpha returns below, which spares rewriting the colours of every vertex.
    const auto alpha = static_cast<std::uint8_t>(Engine::Math::Clamp(defaultOpacity_ * opacity * 255.0f, 0.0f, 255.0f));
    if (alpha == color.a) return;
    color.a = alpha;
    mesh->SetColors(GetColorsArray(mesh->Vertices().size(), color));
}

void MeshComponent::SetVisible(bool value) {
    if (value == internalVisible) return;
    internalVisible = value;
    // Switching on shows the mesh only if the last UpdateVisibility allowed it; a hidden parent
    // still hides it.
    if (meshRenderer) ShowRenderer(rendererEnabled && internalVisible);
    UpdateColliderState(rendererEnabled && internalVisible && colliderReferenceCount_ > 0);
}

bool MeshComponent::IsEmpty() const {
    return !mesh || mesh->VertexCount() == 0;
}

void MeshComponent::SetDefaultOpacity(float value) {
    // The vertex colours do not change here; the value takes effect at the next UpdateVisibility.
    // Reset goes back to the initial opacity.
    defaultOpacity_ = Engine::Math::Clamp01(value);
}

bool MeshComponent::VisibleInHierarchy() const {
    const Node* owner = node.Get();
    return owner && owner->visible && meshRenderer && RendererShown();
}

Engine::MeshRenderer* MeshComponent::GetMeshRenderer() const {
    // The handle may hold another kind of renderer. The result is then null, and
    // PutMaterialsOnRenderer leaves that renderer alone.
    return dynamic_cast<Engine::MeshRenderer*>(meshRenderer.Get());
}

Engine::MeshCollider* MeshComponent::GetCollider() const {
    return meshCollider.Get();
}

void MeshComponent::SetColliderReferenceCount(int count) {
    if (count == colliderReferenceCount_) return;
    // A negative count is stored as zero, so one removal too many does not swallow the next
    // listener.
    colliderReferenceCount_ = std::max(count, 0);
    const Node* owner = node.Get();
    // A mesh without a renderer can still be touched: only an existing renderer has to be shown.
    // The node and the mesh must be visible in either case.
    const bool wanted = colliderReferenceCount_ > 0 && (!meshRenderer || RendererShown()) && owner && owner->visible &&
                        owner->opacity != 0.0f && visible;
    UpdateColliderState(wanted);
}

void MeshComponent::UpdateColliderState(bool wanted) {
    // The collider is built the first time it is wanted. From then on it is only switched on and
    // off, so listeners that come and go do not rebuild it.
    if (wanted && !GetCollider()) CreateCollider();
    if (Engine::MeshCollider* collider = GetCollider()) collider->SetEnabled(wanted);
}

void MeshComponent::SetSubMeshes(std::vector<std::vector<std::uint32_t>> indices) {
    subMeshes_ = std::move(indices);
    // Without collider indices there is nothing to refresh, since they will be built from the new
    // sub-meshes on demand. If they exist they have to be dropped first, because
    // CreateColliderMesh returns early while they are set.
    if (!colliderIndices_) return;
    colliderIndices_.reset();
    CreateColliderMesh();
    if (Engine::MeshCollider* collider = GetCollider(); collider && mesh && colliderIndices_)
        collider->SetTriangles(ColliderVertices(), *colliderIndices_);
}

const std::vector<glm::vec3>& MeshComponent::ColliderVertices() const {
    // Needs a mesh; the callers test for one first.
    return mesh->Vertices();
}

void MeshComponent::CreateColliderMesh() {
    if (colliderIndices_ || !mesh) return;
    colliderIndices_.emplace();
    colliderIndices_->reserve(subMeshes_.size());
    for (const auto& indices : subMeshes_) {
        auto& doubled = colliderIndices_->emplace_back(indices);
        doubled.reserve(indices.size() * 2);
        // Each triangle is added again with its first two corners swapped, which turns its winding
        // round, so that the collider can be hit from both sides: 0, 1, 2 becomes 0, 1, 2, 1, 0,
        // 2.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            doubled.push_back(indices[i + 1]);
            doubled.push_back(indices[i]);
            doubled.push_back(indices[i + 2]);
        }
    }
}

void MeshComponent::CreateCollider() {
    if (GetCollider()) return;
    CreateColliderMesh();
    auto& collider = GetObject().AddBehaviour<Engine::MeshCollider>();
    // Starts switched off; UpdateColliderState, which asked for it, sets the wanted state right
    // after.
    collider.SetEnabled(false);
    if (mesh && colliderIndices_) collider.SetTriangles(ColliderVertices(), *colliderIndices_);
    meshCollider = &collider;
}

// Materials of this mesh alone ---------------------------------------------------------------------------------

std::optional<std::vector<std::shared_ptr<Engine::Material>>>& MeshComponent::MaterialsClone() {
    // The copies are made once, on first need. Without materials the empty optional is returned,
    // so callers have to test the result.
    if (materialsClone || !materials) return materialsClone;
    materialsClone.emplace();
    materialsClone->reserve(materials->size());
    for (const auto& pooled : *materials)
        materialsClone->push_back(pooled ? std::make_shared<Engine::Material>(*pooled) : nullptr);
    // The renderer still holds the pooled materials at this point, and changes to the copies would
    // not show without this.
    PutMaterialsOnRenderer();
    const Node* owner = node.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    Scene* owningScene = owner ? owner->scene.Get() : nullptr;
    if (host && host->arDefaultPainting && owningScene && owningScene->defaultArTextureMaterials) {
        if (const auto entry = owningScene->defaultArTextureMaterials->find(owner->id);
            entry != owningScene->defaultArTextureMaterials->end())
            entry->second = *materialsClone;
    }
    return materialsClone;
}

void MeshComponent::SetMask(const glm::vec4& maskRect) {
    if (!clipping) return;
    // The rectangle goes on this mesh's own copies, because a pooled material may be shared with
    // meshes that are not below the mask.
    auto& clones = MaterialsClone();
    if (!clones) return;
    for (const auto& material : *clones) {
        if (!material) continue;
        material->EnableKeyword(MASK_KEYWORD);
        material->SetVector(MASK_RECT, maskRect);
    }
}

void MeshComponent::RemoveMask() {
    auto& clones = MaterialsClone();
    if (!clones) return;
    for (const auto& material : *clones) {
        // Only the keyword is turned off; the last rectangle stays stored in the material.
        if (material) material->DisableKeyword(MASK_KEYWORD);
    }
}

// Vector-animation placement -----------------------------------------------------------------------------------

void MeshComponent::SetSWFProperties(float pivotX, float pivotY, float rotate0, float rotate1, float scaleX,
                                     float scaleY, Engine::Color32 tint) {
    (void)pivotY; // the placement's offset is horizontal only
    if (!mesh) return;
    // The untouched vertices are kept at the first placement, and each later call starts from
    // them. Working on the placed ones would add every frame's placement to the one before.
    if (!swfOriginalVertices) swfOriginalVertices = mesh->Vertices();
    const std::span<glm::vec3> placed = GetVerticesArray(swfOriginalVertices->size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const glm::vec3& source = (*swfOriginalVertices)[i];
        const float x = source.x + 2.0f * pivotX;
        // The source is shifted by twice the pivot, then scaled and skewed. For source (1, 2),
        // pivotX 0.5, both scales 1, rotate0 = 0 and rotate1 = 0.5, x is 2 and the result is (1,
        // 2, 0).
        placed[i] = {x * scaleX - source.y * rotate1, source.y * scaleY - x * rotate0, 0.0f};
    }
    mesh->SetVertices(placed);
    const auto product = [](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(static_cast<unsigned>(a) * b / 255U);
    };
    // The product of two channels is scaled back to a byte, so 255 leaves the other unchanged and
    // 128 with 128 gives 64. It is not stored in `color`, or repeated calls would darken the mesh
    // step by step.
    const Engine::Color32 mixed{product(tint.r, color.r), product(tint.g, color.g), product(tint.b, color.b),
                                product(tint.a, color.a)};
    mesh->SetColors(GetColorsArray(placed.size(), mixed));
    mesh->RecalculateBounds();
    // The collider keeps triangles of its own and has to be given the moved vertices again.
    if (Engine::MeshCollider* collider = GetCollider(); collider && collider->Enabled() && colliderIndices_)
        collider->SetTriangles(mesh->Vertices(), *colliderIndices_);
}

// Pointer events -----------------------------------------------------------------------------------------------

void MeshComponent::AddEvent(Engine::PointerEventKind kind, Engine::EventTrigger::ListenerKey key,
                             Engine::EventTrigger::Listener listener) {
    auto* trigger = GetObject().GetBehaviour<Engine::EventTrigger>();
    if (!trigger) trigger = &GetObject().AddBehaviour<Engine::EventTrigger>();
    trigger->AddListener(kind, key, std::move(listener));
    // Each added listener counts as one reference, so the first one brings the collider into being
    // if the mesh is visible.
    SetColliderReferenceCount(colliderReferenceCount_ + 1);
}

void MeshComponent::RemoveEvent(Engine::PointerEventKind kind, Engine::EventTrigger::ListenerKey key) {
    auto* trigger = GetObject().GetBehaviour<Engine::EventTrigger>();
    // A kind without an entry leaves the count as it is, since no listener of that kind holds a
    // reference.
    if (!trigger || !trigger->HasEntry(kind)) return;
    trigger->RemoveListener(kind, key);
    SetColliderReferenceCount(colliderReferenceCount_ - 1);
}

// Scratch arrays -----------------------------------------------------------------------------------------------

std::span<const Engine::Color32> MeshComponent::GetColorsArray(std::size_t count, Engine::Color32 fill) {
    auto& cached = Engine::RuntimeService<MeshScratch>::Get().colors[count];
    cached.resize(count);
    std::ranges::fill(cached, fill);
    return cached;
}

std::span<glm::vec3> MeshComponent::GetVerticesArray(std::size_t count) {
    auto& cached = Engine::RuntimeService<MeshScratch>::Get().vertices[count];
    cached.resize(count);
    return cached;
}

void MeshComponent::ClearCache() {
    // Spans obtained before this call are invalid after it, as the buffers themselves are freed.
    if (!Engine::RuntimeService<MeshScratch>::Exists()) return;
    auto& scratch = Engine::RuntimeService<MeshScratch>::Get();
    scratch.colors.clear();
    scratch.vertices.clear();
}

// Lifecycle ----------------------------------------------------------------------------------------------------

void MeshComponent::Reset() {
    BaseComponent::Reset();
    hierarchyIndexOverride = -1;
    colliderReferenceCount_ = 0;
    defaultOpacity_ = initialOpacity;
    // With no references left the collider is only disabled, and a later listener can switch it on
    // again.
    UpdateColliderState(false);
    SetRendererSortingOrder(renderOrder);
    if (materialsClone) {
        // Dropping the copies also drops the mask state written on them, and the renderer returns
        // to the pooled materials.
        materialsClone.reset();
        PutMaterialsOnRenderer();
    }
}

void MeshComponent::OnEnable() {
    const Node* owner = node.Get();
    if (!owner) return;
    if (Player* host = owner->player.Get(); host && host->renderOrderManager) host->renderOrderManager->Register(*this);
}

void MeshComponent::OnDisable() {
    if (const Node* owner = node.Get()) {
        if (Player* host = owner->player.Get(); host && host->renderOrderManager)
            host->renderOrderManager->UnRegister(this);
    }
    if (mesh && swfOriginalVertices) {
        // The original vertices go back and the stored copy is released, so that the next
        // SetSWFProperties takes a fresh one. Otherwise a placed shape could be mistaken for the
        // original.
        mesh->SetVertices(*swfOriginalVertices);
        mesh->RecalculateBounds();
        swfOriginalVertices.reset();
    }
}

void MeshComponent::OnDestroy() {
    materialsClone.reset();
    mesh = nullptr;
    colliderIndices_.reset();
    if (Engine::MeshCollider* collider = GetCollider()) collider->Destroy();
}

void MeshComponent::OnTriggerEnter(Engine::Collider& other) {
    onTriggerEnter.Invoke(other);
}

void MeshComponent::OnTriggerExit(Engine::Collider& other) {
    onTriggerExit.Invoke(other);
}

} // namespace BookPlayer::Components
