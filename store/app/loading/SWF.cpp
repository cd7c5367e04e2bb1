/*
 * Plays a vector animation as UI meshes. Awake reads the shapes and the timelines from two
 * resources and makes a character for each timeline whose shape is found. Play picks a segment,
 * loads the texture and fades the group in; when the fade ends, LoopSegment starts a looping tween
 * whose updates pose the characters through SetFrame. Stop hides the characters, lets the texture
 * go and fades the group out before it deactivates the object. The frame tween targets the SWF and
 * the fades target the canvas group, so that either can be stopped without the other.
 */
#include "store/app/loading/SWF.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/VertexHelper.h"
#include "engine/ui/build/Build.h"
#include "foundation/data/Map.h"
#include "foundation/data/codecs/BOR.h"
#include "foundation/log/NDebug.h"
#include "foundation/tween/Tweens.h"
#include "player/components/SwfData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <numeric>

namespace BookStore {
namespace {

using SwfData = BookPlayer::Components::TimelineComponent::SwfData;

constexpr const char* FRAMES_TAG = "swf-frames";

// The resource decoded, or null when it is missing or does not decode.
DataTree::Value ReadResource(const char* name) {
    const auto bytes = Engine::Runtime::Current().Assets().ReadBytes(name);
    if (!bytes) {
        NDebug::LogError(fmt::format("The loading animation has no {}", name));
        return {};
    }
    DataTree::Decoded decoded = BOR::Decode(*bytes);
    if (!decoded.Ok())
        NDebug::LogError(fmt::format("The loading animation's {} does not read: {}", name, decoded.Reason()));
    return std::move(decoded.value);
}

// The list under the key, or an empty one when the key is missing or holds something else. An item
// of the wrong type keeps its place, so that the items after it do not shift: in a list of ints it
// becomes -1, which ReadAtlas rejects as an index, and in other lists a default value. Ints may
// also be stored as floats and are cut to whole numbers.
template <typename T>
std::vector<T> ListOf(const DataTree::Map& map, const char* key) {
    std::vector<T> items;
    const DataTree::Value* value = map.Find(key);
    const DataTree::ListPtr* list = value ? value->If<DataTree::ListPtr>() : nullptr;
    if (!list || !*list) return items;
    items.reserve((*list)->size());
    for (const DataTree::Value& item : **list) {
        if constexpr (std::is_same_v<T, int>) {
            if (const auto* whole = item.If<std::int32_t>())
                items.push_back(*whole);
            else if (const auto* number = item.If<float>())
                items.push_back(static_cast<int>(*number));
            else
                items.push_back(-1);
        } else {
            const T* entry = item.If<T>();
            items.push_back(entry ? *entry : T{});
        }
    }
    return items;
}

// The shape id of a timeline: its name up to the first "_", when that is a whole number.
std::optional<int> ShapeIdOf(std::string_view timeline) {
    // Without a "_" the whole name is taken: "12_0" and "12" both give 12, while "12a_0" and "_1"
    // give none.
    const std::string_view id = timeline.substr(0, timeline.find('_'));
    int value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (error != std::errc() || end != id.data() + id.size() || id.empty()) return std::nullopt;
    return value;
}

} // namespace

// Before Play hands out the texture, and after Stop takes it back, the base class's texture is
// used.
std::shared_ptr<Engine::Texture> SWF::Character::MainTexture() const {
    return texture ? texture : Graphic::MainTexture();
}

void SWF::Character::OnPopulateMesh(Engine::UI::VertexHelper& helper) {
    if (!meshData) return;
    const Engine::Color32 color = Engine::Color32::From(Color());
    // Positions come from this character's posed copy, the rest from the mesh it shares. A point
    // without a uv gets (0, 0).
    for (std::size_t i = 0; i < vertices.size(); ++i)
        helper.AddVert(vertices[i], color, i < meshData->uv.size() ? meshData->uv[i] : glm::vec2(0));
    // ReadAtlas has let through only indices that name a point of the shape, so none is negative
    // when it is cast.
    for (std::size_t i = 0; i + 2 < meshData->indices.size(); i += 3) {
        helper.AddTriangle(static_cast<std::uint32_t>(meshData->indices[i]),
                           static_cast<std::uint32_t>(meshData->indices[i + 1]),
                           static_cast<std::uint32_t>(meshData->indices[i + 2]));
    }
}

void SWF::Awake() {
    instance = this;
    std::vector<std::pair<int, std::shared_ptr<const MeshData>>> meshes;
    ReadAtlas(meshes);
    ReadAnimation();
    // Needs both the shapes and the timelines, so it comes last. The list of meshes goes when
    // Awake ends; those in use live on through the characters.
    MakeCharacters(meshes);
}

void SWF::OnDestroy() {
    Tween::Stop(this);
    // Another SWF may have become the instance in its own Awake, so only the one that still holds
    // the place clears it.
    if (instance == this) instance = Engine::Handle<SWF>();
}

void SWF::ReadAtlas(std::vector<std::pair<int, std::shared_ptr<const MeshData>>>& meshes) const {
    const DataTree::Value atlas = ReadResource(ATLAS_RESOURCE);
    const DataTree::ListPtr* shapes = atlas.If<DataTree::ListPtr>();
    if (!shapes || !*shapes) return;
    for (const DataTree::Value& item : **shapes) {
        const DataTree::MapPtr* shape = item.If<DataTree::MapPtr>();
        if (!shape || !*shape) continue;
        const DataTree::Value* name = (*shape)->Find("name");
        const std::int32_t* id = name ? name->If<std::int32_t>() : nullptr;
        if (!id) continue;
        auto mesh = std::make_shared<MeshData>();
        mesh->vertices = ListOf<glm::vec3>(**shape, "vertices");
        mesh->uv = ListOf<glm::vec2>(**shape, "uv");
        mesh->indices = ListOf<int>(**shape, "indices");
        const auto points = static_cast<int>(mesh->vertices.size());
        // A triangle that names a point the shape lacks would read past its points: such a shape is left out.
        const bool sound = mesh->indices.size() % 3 == 0 && std::ranges::all_of(mesh->indices, [points](int index) {
                               return index >= 0 && index < points;
                           });
        if (!sound) {
            NDebug::LogWarning(fmt::format("The loading animation's shape {} is malformed and left out", *id));
            continue;
        }
        meshes.emplace_back(*id, std::move(mesh));
    }
}

void SWF::ReadAnimation() {
    const DataTree::Value data = ReadResource(DATA_RESOURCE);
    const DataTree::MapPtr* map = data.If<DataTree::MapPtr>();
    // When the data cannot be read swfData stays null; MakeCharacters and SetFrame then return at
    // once, and Play fades in an empty group.
    if (map && *map) swfData = std::make_unique<SwfData>(**map);
}

void SWF::MakeCharacters(const std::vector<std::pair<int, std::shared_ptr<const MeshData>>>& meshes) {
    if (!swfData || !swfParent) return;
    for (const SwfData::Timeline& timeline : swfData->timelines) {
        const std::optional<int> id = ShapeIdOf(timeline.name);
        if (!id) continue;
        // If two shapes have the same id, the first in the atlas is used.
        const auto mesh = std::ranges::find(meshes, *id, &std::pair<int, std::shared_ptr<const MeshData>>::first);
        if (mesh == meshes.end()) continue;
        Engine::Object& object =
            Engine::UI::Build::MakeObject(swfParent.Get(), timeline.name, Engine::UI::Build::Centre({0, 0}), {});
        object.GetTransform().SetLocalPosition(glm::vec3(0));
        object.GetTransform().SetLocalScale(glm::vec3(1));
        object.GetTransform().SetLocalEulerAngles(glm::vec3(0));
        auto& character = object.AddBehaviour<Character>();
        character.SetRaycastTarget(false);
        character.meshData = mesh->second;
        // A copy for each character: timelines "12_0" and "12_1" share the mesh of shape 12, but
        // SetFrame poses each of them separately.
        character.vertices = mesh->second->vertices;
        characters.emplace_back(timeline.name, Engine::Handle<Character>(&character));
    }
}

void SWF::Play(int index, bool disableEventSystem) {
    // A second Play before a Stop keeps the lock it already holds.
    if (disableEventSystem && !eventSystem_.Holds())
        eventSystem_ = Engine::EventSystem::Current().Lock(Engine::Handle<Engine::Trackable>(this));
    if (canvasGroup) canvasGroup->SetAlpha(0);
    GetObject().SetActive(true);
    const auto segments = static_cast<int>(animations.size());
    if (segments > 0) {
        // A negative index asks for the segment after the current one, and the remainder wraps
        // past the last. With three segments of 24 frames, index 4 gives segment 1, with
        // startFrame 24 and endFrame 48; endFrame is the first frame past the segment.
        const int next = index >= 0 ? index : animationIndex + 1;
        animationIndex = ((next % segments) + segments) % segments;
        startFrame = std::accumulate(animations.begin(), animations.begin() + animationIndex, 0);
        endFrame = startFrame + animations[static_cast<std::size_t>(animationIndex)];
    }
    // Stop lets the texture go, so the next Play loads it again; a Play without a Stop in between
    // keeps the one it has.
    if (!texture) {
        texture = Engine::Runtime::Current().Assets().Load<Engine::Texture>(TEXTURE_RESOURCE);
        for (auto& [name, character] : characters) {
            if (!character) continue;
            character->texture = texture;
            character->SetMaterialDirty();
        }
    }
    // The characters stay hidden while the group fades in; LoopSegment shows them once the fade is
    // complete.
    if (swfParent) swfParent->SetActive(false);
    if (!canvasGroup) {
        LoopSegment();
        return;
    }
    // Ends a fade-out that Stop may have begun, whose completion would deactivate the object in
    // the middle of this play.
    Tween::Stop(canvasGroup.Get());
    const Engine::Handle<Engine::UI::CanvasGroup> group = canvasGroup;
    Tween::Value(FADE_IN_TIME, 0)
        ->From(0)
        ->To(1)
        ->OnUpdate([group](float alpha) {
            if (group) group->SetAlpha(alpha);
        })
        ->Target(canvasGroup.Get())
        ->OnComplete(Engine::Bind(this, &SWF::LoopSegment))
        ->Start();
}

void SWF::LoopSegment() {
    // A frame tween from an earlier Play may still be running, since Play itself stops only the
    // fade.
    Tween::Stop(this);
    if (swfParent) swfParent->SetActive(true);
    SetFrame(startFrame);
    // A segment of one frame simply stays on it, and a frame rate of zero must not reach the
    // division below.
    if (!swfData || swfData->frameRate <= 0 || endFrame - startFrame <= 1) return;
    const float seconds = static_cast<float>(endFrame - startFrame) / swfData->frameRate;
    // The tween ends at endFrame - 1 because endFrame belongs to the next segment: 24 to 48 runs
    // from frame 24 to 47, and at 12 frames a second one round takes 2 seconds.
    Tween::Value(seconds, 0)
        ->From(static_cast<float>(startFrame))
        ->To(static_cast<float>(endFrame - 1))
        ->OnUpdate([self = Engine::Handle<SWF>(this)](float frame) {
            if (self) self->SetFrame(static_cast<int>(std::lround(frame)));
        })
        ->Ease(Tween::EaseType::linear)
        ->Loop()
        ->Tags({FRAMES_TAG})
        ->Target(this)
        ->Start();
}

void SWF::SetFrame(int frame) {
    if (!swfData) return;
    frame = std::min(frame, swfData->framesCount - 1);
    // Rounding can land several updates on the same frame. The characters keep their pose between
    // calls, so there is nothing to redo.
    if (frame == swfData->currentFrame) return;
    swfData->currentFrame = frame;
    charactersOrder.clear();
    for (const SwfData::Timeline& timeline : swfData->timelines) {
        const auto found =
            std::ranges::find(characters, timeline.name, &std::pair<std::string, Engine::Handle<Character>>::first);
        if (found == characters.end() || !found->second) continue;
        Character& character = *found->second;
        // No record means that the timeline shows nothing at this frame: its character is disabled
        // and left out of the order.
        const SwfData::Frame* record = SwfData::FrameOf(timeline, frame);
        character.SetEnabled(record != nullptr);
        if (!record) continue;
        character.depthOrder = record->depth - swfData->minDepth;
        character.GetTransform().SetLocalPosition({record->translateX * UNITS, record->translateY * UNITS, 0});
        const SwfData::Character& shape = swfData->characters[timeline.character];
        const float pivotX = shape.pivotX * UNITS;
        const float pivotY = shape.pivotY * UNITS;
        // Each pose starts from the mesh's own points; starting from the character's last pose
        // would pile one transform on another.
        const auto& points = character.meshData->vertices;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Doubles the point, adds the pivot and flips y, then applies the record's scale and
            // rotation terms. Point (1, 2) with pivotX and pivotY both 1 gives a = 3 and b = -5,
            // and with scales of 1 and no rotation the vertex is (3, -5).
            const float a = 2 * points[i].x + pivotX;
            const float b = -(2 * points[i].y + pivotY);
            character.vertices[i] = {record->scaleX * a - record->rotate1 * b, record->scaleY * b - record->rotate0 * a,
                                     0};
        }
        character.SetVerticesDirty();
        charactersOrder.push_back(&character);
    }
    // Depths are unique within a frame of the animation.
    std::ranges::sort(charactersOrder, {}, &Character::depthOrder);
    // The order runs from the lowest depth up, so the character with the lowest gets sibling index
    // 0.
    for (std::size_t i = 0; i < charactersOrder.size(); ++i)
        charactersOrder[i]->GetObject().SetSiblingIndex(i);
}

void SWF::Stop() {
    // Input comes back at once, not when the fade-out ends.
    eventSystem_.Release();
    if (swfParent) swfParent->SetActive(false);
    Tween::Stop(this);
    texture = nullptr;
    // The characters share ownership of the texture, so each must let go of it too.
    for (auto& [name, character] : characters) {
        if (!character) continue;
        character->texture = nullptr;
        character->SetMaterialDirty();
    }
    if (!canvasGroup) {
        GetObject().SetActive(false);
        return;
    }
    // Ends a fade-in that is still running, whose completion would call LoopSegment and show the
    // characters again.
    Tween::Stop(canvasGroup.Get());
    const Engine::Handle<Engine::UI::CanvasGroup> group = canvasGroup;
    const Engine::Handle<SWF> self(this);
    Tween::Value(FADE_OUT_TIME, 0)
        ->From(canvasGroup->Alpha())
        ->To(0)
        ->OnUpdate([group](float alpha) {
            if (group) group->SetAlpha(alpha);
        })
        ->Target(canvasGroup.Get())
        ->OnComplete([self] {
            if (!self) return;
            Tween::Stop(self.Get());
            self->GetObject().SetActive(false);
        })
        ->Start();
}

} // namespace BookStore
