#include "player/components/ComponentRegistry.h"

#include "engine/core/Object.h"
#include "player/components/AnchorComponent.h"
#include "player/components/AudioComponent.h"
#include "player/components/CameraComponent.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/GlowMeshComponent.h"
#include "player/components/KaraokeComponent.h"
#include "player/components/MaskComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/PagesPanelComponent.h"
#include "player/components/ParticlesComponent.h"
#include "player/components/SplineComponent.h"
#include "player/components/TapZoneComponent.h"
#include "player/components/TesselPrefabComponent.h"
#include "player/components/TimelineComponent.h"
#include "player/components/VideoComponent.h"
#include "player/model/BaseBehaviour.h"
#include "player/popups/maze/MazeComponent.h"

#include <algorithm>
#include <array>

namespace BookPlayer::Components {
namespace {

template <typename T>
BaseComponent& Add(Engine::Object& object) {
    return object.AddBehaviour<T>();
}

void AsMesh(BaseBehaviour& node, BaseComponent& component) {
    node.meshComponent = static_cast<MeshComponent*>(&component);
}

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

constexpr std::array TABLE{
    ComponentEntry{"mesh", &Add<MeshComponent>, &AsMesh},
    ComponentEntry{"camera", &Add<CameraComponent>, &AsCamera},
    ComponentEntry{"anchor", &Add<AnchorComponent>, nullptr},
    ComponentEntry{"timeline", &Add<TimelineComponent>, nullptr},
    ComponentEntry{"particles", &Add<ParticlesComponent>, &AsParticles},
    ComponentEntry{"audio", &Add<AudioComponent>, &AsAudio},
    ComponentEntry{"karaoke", &Add<KaraokeComponent>, &AsKaraoke},
    ComponentEntry{"tapzone", &Add<TapZoneComponent>, &AsTapZone},
    ComponentEntry{"spline", &Add<SplineComponent>, nullptr},
    ComponentEntry{"maze_component", &Add<MazeComponent>, &AsMaze},
    ComponentEntry{"frame_animation", &Add<FrameAnimationComponent>, &AsFrameAnimation},
    ComponentEntry{"glow_mesh", &Add<GlowMeshComponent>, &AsMesh},
    ComponentEntry{"video", &Add<VideoComponent>, &AsMesh},
    ComponentEntry{"tessel_prefab", &Add<TesselPrefabComponent>, &AsMesh},
    ComponentEntry{"mask", &Add<MaskComponent>, &AsMask},
    ComponentEntry{"pages_panel", &Add<PagesPanelComponent>, &AsMesh},
};

} // namespace

const ComponentEntry* FindComponent(std::string_view key) {
    const auto found = std::ranges::find(TABLE, key, &ComponentEntry::key);
    return found == TABLE.end() ? nullptr : &*found;
}

} // namespace BookPlayer::Components
