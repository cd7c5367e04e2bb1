/*
 * Reads all frames of a flip-book mesh up front and then shows them one at a time through a single
 * engine mesh. CreateMesh fills frames_ and puts the default frame into the mesh; SetCurrentFrame
 * later refills that mesh and swaps the materials, and Reset goes back to the default frame
 * through it. The current frame number stays -1 until the first switch, so the first Reset does a
 * full refill even though CreateMesh has already filled the mesh.
 */
#include "player/components/FrameAnimationComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Player.h"
#include "player/components/MeshData.h"
#include "player/model/BookData.h"
#include "player/model/Node.h"
#include "player/render/MaterialPool.h"

#include <algorithm>
#include <ranges>

namespace BookPlayer::Components {
namespace {

// The geometry keys are dropped from a frame's map once it has been read, so the data does not
// hold it beside frames_. The "materials" entry stays.
constexpr const char* BULKY_KEYS[] = {"vertices", "uv0", "uv1", "indices"};

// A frame is kept after its source entries are removed from the data, so it needs values of its
// own rather than a view.
template <typename T>
std::vector<T> Copy(const MeshData::Vectors<T>& vectors) {
    return {vectors.view.begin(), vectors.view.end()};
}

} // namespace

// With three frames of which the second does not read, TotalFrames() is still 3 and frame 1 is an
// empty mesh.
void FrameAnimationComponent::CreateMesh(const DataTree::MapPtr& data) {
    if (!data) return;
    const auto list = HashtableExtensions::Get<DataTree::ListPtr>(*data, "frames", nullptr);
    // Copies made by the instantiate actions take their frames through Initialize(original) instead.
    if (!list) return;
    const std::string shader = GetShaderName(*data);
    frames_.reserve(list->size());
    // A frame that does not read keeps its place, showing nothing, so that the frames after it keep the numbers that
    // the book's actions name them by.
    bool anyRead = false;
    for (DataTree::Value& entry : *list) {
        const auto* frameData = entry.If<DataTree::MapPtr>();
        Frame& frame = frames_.emplace_back();
        if (!frameData || !*frameData) {
            Engine::Log::Warning("A frame of '{}' is not a map and shows nothing", GetObject().Name());
            continue;
        }
        if (ReadFrame(**frameData, shader, frame)) {
            anyRead = true;
        } else {
            frame = Frame();
        }
        for (const char* key : BULKY_KEYS)
            (*frameData)->Remove(key);
    }
    // A list with no frame that reads leaves the component without a mesh: nothing to show and nothing to step
    // through.
    if (!anyRead) frames_.clear();
    if (frames_.empty()) return;
    // The clamp needs at least one frame, which the check above ensures. With 5 frames a default
    // of 9 becomes 4.
    defaultFrame_ = Engine::Math::Clamp(BookData::Integer(*data, "default_frame", 0), 0, TotalFrames() - 1);
    mesh = Engine::Mesh::Create();
    const Frame& first = frames_[static_cast<std::size_t>(defaultFrame_)];
    FillMesh(first);
    if (!first.materials.empty()) materials = first.materials;
}

// The checks all come before the first write to the frame, so a rejected frame is left untouched.
// The second texture coordinates may be missing, but when present they must match the vertex count
// like the first.
bool FrameAnimationComponent::ReadFrame(DataTree::Map& frameData, const std::string& shader, Frame& frame) {
    const std::string& name = GetObject().Name();
    const auto vertices = MeshData::ReadVectors<glm::vec3>(frameData.Find("vertices"));
    const auto uv = MeshData::ReadVectors<glm::vec2>(frameData.Find("uv0"));
    const auto uv2 = MeshData::ReadVectors<glm::vec2>(frameData.Find("uv1"));
    auto indices = MeshData::ReadIndices(frameData.Find("indices"));
    if (!vertices || !uv || !indices || uv->size() != vertices->size() || (uv2 && uv2->size() != vertices->size())) {
        Engine::Log::Warning("A frame of '{}' has no readable vertices, texture coordinates or indices", name);
        return false;
    }
    // With 4 vertices, {0, 1, 4} fails because 4 is past the last index 3, and {0, 1, 2, 3} fails
    // because four indices do not make whole triangles.
    const auto outside = [&](std::uint32_t index) { return index >= vertices->size(); };
    for (const auto& subMesh : *indices) {
        if (subMesh.size() % 3 != 0 || std::ranges::any_of(subMesh, outside)) {
            Engine::Log::Warning("A frame of '{}' has indices beyond its {} vertices", name, vertices->size());
            return false;
        }
    }
    frame.vertices = Copy(*vertices);
    frame.uv = Copy(*uv);
    if (uv2) frame.uv2 = Copy(*uv2);
    frame.indices = std::move(*indices);

    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    MaterialPool* pool = host ? host->materialPool.Get() : nullptr;
    const auto list = HashtableExtensions::Get<DataTree::ListPtr>(frameData, "materials", nullptr);
    // Geometry alone is enough for a frame to count as read. Its empty material list tells
    // SetCurrentFrame to leave the present materials in place.
    if (!list || !pool || !owner) return true;
    // Sized in advance so that an entry without a key leaves a null slot and the materials after
    // it keep their sub-mesh numbers.
    frame.materials.resize(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto* entry = (*list)[i].If<DataTree::MapPtr>();
        const auto key =
            entry && *entry ? HashtableExtensions::Get<std::string>(**entry, "key", std::string()) : std::string();
        if (key.empty()) continue;
        const auto secondary = HashtableExtensions::Get<std::string>(**entry, "key2", std::string());
        frame.materials[i] = pool->Register(
            *owner, shader, key, secondary.empty() ? std::nullopt : std::optional<std::string_view>(secondary),
            MaterialPool::Action());
    }
    return true;
}

// Frames may differ in vertex and sub-mesh counts, so the mesh is cleared and rebuilt whole. The
// colours are made anew from the component's current color for the new vertex count.
void FrameAnimationComponent::FillMesh(const Frame& frame) {
    mesh->Clear();
    mesh->SetVertices(frame.vertices);
    mesh->SetUV(0, frame.uv);
    if (frame.uv2) mesh->SetUV(1, *frame.uv2);
    mesh->SetColors(GetColorsArray(frame.vertices.size(), color));
    mesh->SetSubMeshCount(static_cast<int>(frame.indices.size()));
    for (std::size_t i = 0; i < frame.indices.size(); ++i)
        mesh->SetIndices(frame.indices[i], static_cast<int>(i));
    mesh->RecalculateBounds();
    SetSubMeshes(frame.indices);
}

// The geometry is copied by value while the materials stay shared. The current frame number is not
// taken over, so a new copy starts at -1; an original of another kind brings no frames.
void FrameAnimationComponent::Initialize(const MeshComponent& original) {
    if (const auto* animation = dynamic_cast<const FrameAnimationComponent*>(&original)) {
        frames_ = animation->frames_;
        defaultFrame_ = animation->defaultFrame_;
    }
    MeshComponent::Initialize(original);
}

void FrameAnimationComponent::SetCurrentFrame(int frame) {
    if (frames_.empty()) return;
    frame = Engine::Math::Clamp(frame, 0, TotalFrames() - 1);
    // The clamped number is never negative, so the starting -1 cannot match and the first switch
    // goes through. Without a mesh the number stays unchanged.
    if (frame == currentFrame_ || !mesh) return;
    currentFrame_ = frame;
    const Frame& shown = frames_[static_cast<std::size_t>(frame)];
    FillMesh(shown);
    if (shown.materials.empty()) return;
    // Copies made for a mask belong to the old frame's pictures: the new frame gets copies of its own, clipped the
    // same way, so that a masked animation stays clipped.
    std::optional<glm::vec4> mask;
    // The clip rectangle has to be read before the old copies are released below, and set again
    // only after the new frame's materials are in place.
    if (materialsClone && !materialsClone->empty() && materialsClone->front() &&
        materialsClone->front()->IsKeywordEnabled(MASK_KEYWORD))
        mask = materialsClone->front()->GetVector(MASK_RECT);
    materials = shown.materials;
    materialsClone.reset();
    if (Engine::MeshRenderer* renderer = GetMeshRenderer()) renderer->SetMaterials(shown.materials);
    if (mask) SetMask(*mask);
}

void FrameAnimationComponent::Reset() {
    MeshComponent::Reset();
    SetCurrentFrame(defaultFrame_);
}

// Dropping the frames releases their hold on the pool's materials and turns later calls of
// SetCurrentFrame into no-ops.
void FrameAnimationComponent::OnDestroy() {
    MeshComponent::OnDestroy();
    frames_.clear();
}

} // namespace BookPlayer::Components
