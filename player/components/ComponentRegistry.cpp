/*
 * Turns the key of a node's "components" entry into the means to build that component. A row pairs
 * an Add instance, which creates the component on the engine object, with a function that stores
 * the same component in the node's typed fields, where other components look for it. Add comes
 * first, and its result goes to the assign function of the same row, which casts it back to the
 * concrete type. The rows are constant, so no state is shared between lookups.
 */
#include "player/components/ComponentRegistry.h"

#include "engine/core/Object.h"
#include "player/components/AnchorComponent.h"
#include "player/components/AudioComponent.h"
#include "player/components/ButtonComponent.h"
#include "player/components/CameraComponent.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/GlowMeshComponent.h"
#include "player/components/KaraokeComponent.h"
#include "player/components/MaskComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/PagesPanelComponent.h"
#include "player/components/ParticlesComponent.h"
#include "player/components/ScrollButtonComponent.h"
#include "player/components/ScrollComponent.h"
#include "player/components/SplineComponent.h"
#include "player/components/TapZoneComponent.h"
#include "player/components/TesselPrefabComponent.h"
#include "player/components/TimelineComponent.h"
#include "player/components/UITextComponent.h"
#include "player/components/VideoComponent.h"
#include "player/model/BaseBehaviour.h"
#include "player/popups/maze/MazeComponent.h"

#include <algorithm>
#include <array>

namespace BookPlayer::Components {
namespace {

// One instance per component type gives the table plain function pointers of a single signature.
// The concrete type is lost in the returned base reference and comes back through the row's assign
// function.
template <typename T>
BaseComponent& Add(Engine::Object& object) {
    return object.AddBehaviour<T>();
}

// The cast is unchecked, so a type listed with this function must derive from MeshComponent. A
// node has one such field: of two mesh components, the one assigned last keeps it.
void AsMesh(BaseBehaviour& node, BaseComponent& component) {
    node.meshComponent = static_cast<MeshComponent*>(&component);
}

// Fills the general mesh field as well as the typed one, so code that asks the node for its mesh
// finds the tap zone too.
void AsTapZone(BaseBehaviour& node, BaseComponent& component) {
    auto* zone = static_cast<TapZoneComponent*>(&component);
    node.meshComponent = zone;
    node.tapZoneComponent = zone;
}

void AsFrameAnimation(BaseBehaviour& node, BaseComponent& component) {
    auto* frames = static_cast<FrameAnimationComponent*>(&component);
    node.meshComponent = frames;
    node.frameAnimationComponent = frames;
}

void AsButton(BaseBehaviour& node, BaseComponent& component) {
    auto* button = static_cast<ButtonComponent*>(&component);
    node.meshComponent = button;
    node.buttonComponent = button;
}

void AsMask(BaseBehaviour& node, BaseComponent& component) {
    node.maskComponent = static_cast<MaskComponent*>(&component);
}

void AsMaze(BaseBehaviour& node, BaseComponent& component) {
    node.mazeComponent = static_cast<MazeComponent*>(&component);
}

void AsCamera(BaseBehaviour& node, BaseComponent& component) {
    node.cameraComponent = static_cast<CameraComponent*>(&component);
}

void AsParticles(BaseBehaviour& node, BaseComponent& component) {
    auto* particles = static_cast<ParticlesComponent*>(&component);
    node.particlesComponent = particles;
    node.meshComponent = particles;
}

void AsAudio(BaseBehaviour& node, BaseComponent& component) {
    node.audioComponent = static_cast<AudioComponent*>(&component);
}

void AsKaraoke(BaseBehaviour& node, BaseComponent& component) {
    node.karaokeComponent = static_cast<KaraokeComponent*>(&component);
}

// The mesh flag is true in exactly the rows whose assign function fills meshComponent, and a new
// row must keep the two in step. Rows such as "anchor" have no assign function, so the pointer
// must be tested before the call.
constexpr std::array TABLE{
    ComponentEntry{"mesh", &Add<MeshComponent>, &AsMesh, true},
    ComponentEntry{"camera", &Add<CameraComponent>, &AsCamera, false},
    ComponentEntry{"anchor", &Add<AnchorComponent>, nullptr, false},
    ComponentEntry{"timeline", &Add<TimelineComponent>, nullptr, false},
    ComponentEntry{"particles", &Add<ParticlesComponent>, &AsParticles, true},
    ComponentEntry{"audio", &Add<AudioComponent>, &AsAudio, false},
    ComponentEntry{"karaoke", &Add<KaraokeComponent>, &AsKaraoke, false},
    ComponentEntry{"tapzone", &Add<TapZoneComponent>, &AsTapZone, true},
    ComponentEntry{"spline", &Add<SplineComponent>, nullptr, false},
    ComponentEntry{"maze_component", &Add<MazeComponent>, &AsMaze, false},
    ComponentEntry{"frame_animation", &Add<FrameAnimationComponent>, &AsFrameAnimation, true},
    ComponentEntry{"glow_mesh", &Add<GlowMeshComponent>, &AsMesh, true},
    ComponentEntry{"video", &Add<VideoComponent>, &AsMesh, true},
    ComponentEntry{"tessel_prefab", &Add<TesselPrefabComponent>, &AsMesh, true},
    ComponentEntry{"mask", &Add<MaskComponent>, &AsMask, false},
    ComponentEntry{"pages_panel", &Add<PagesPanelComponent>, &AsMesh, true},
    ComponentEntry{"button", &Add<ButtonComponent>, &AsButton, true},
    ComponentEntry{"ui_text", &Add<UITextComponent>, &AsMesh, true},
    ComponentEntry{"scroll", &Add<ScrollComponent>, &AsMesh, true},
    ComponentEntry{"scroll_button", &Add<ScrollButtonComponent>, nullptr, false},
};

} // namespace

// The search is linear and the first match wins. The returned pointer stays valid for the whole
// run, because the table has static storage.
const ComponentEntry* FindComponent(std::string_view key) {
    const auto found = std::ranges::find(TABLE, key, &ComponentEntry::key);
    return found == TABLE.end() ? nullptr : &*found;
}

} // namespace BookPlayer::Components
