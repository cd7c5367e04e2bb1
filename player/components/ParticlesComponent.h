#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/particles/Particle.h"
#include "foundation/tween/Tween.h"
#include "player/components/MeshComponent.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Engine {
class ParticleSystem;
}

namespace BookPlayer::Components {

// A particle effect of a book node: its mesh is not drawn itself but becomes the shape of every particle of an
// engine particle system, configured from the data (emitter zone, rate or one-off shots, lifetime range, rotation,
// colour and opacity over life, velocity, acceleration, size over life, drift). Each frame, after the updates, a
// pass over the live particles gives each new one a lifetime and rotation of its own, pushes zone births outward
// and turns them to face the 3D book's camera; every physics step adds random drift. Rotations are degrees, as the
// engine's particles take them.
//
// The particles action drives it: Play, Pause and UnPause with its scene, Stop, and PrewarmIfNeeded.
class ParticlesComponent : public MeshComponent {
public:
    // New particles are born with this much longer than the longest lifetime, so that the pass knows them.
    static constexpr float NEW_PARTICLE_MARK = 10.0f;
    // Live particles are kept to this many; one-off shots hold two shots at once, so a shot is at most half of it.
    static constexpr int MAX_COUNT = 10000;
    // Shots of a shorter step (particles of no lifetime) come this often, which is within one frame.
    static constexpr float MIN_SHOT_STEP = 1e-3f;
    // Half the side of the default particle, in scene units.
    static constexpr float DEFAULT_HALF_SIZE = 1.28f;
    static constexpr const char* DEFAULT_TEXTURE = "Textures/default_particle";
    static constexpr std::string_view COMPLETE_TAG = "complete";

    Engine::Handle<Engine::ParticleSystem> particleSystem;
    // The particle mesh's vertices as first built, and their copy turned to the 3D book's camera.
    std::vector<glm::vec3> verticesOriginal;
    std::vector<glm::vec3> verticesTemporary;
    // The live particles of the frame's pass; as long as the system's most particles, made on the first pass.
    std::vector<Engine::Particle> particles;
    std::string shaderName;
    bool noMaterials = false;
    // Half the data's drift, per axis: the most velocity each physics step may add or take, per second.
    glm::vec3 drift{0.0f};
    bool hasDrift = false;
    float minLifeTime = 1.0f;
    float maxLifeTime = 1.0f;
    // Degrees.
    float minRotation = 1.0f;
    float maxRotation = 1.0f;
    bool prewarm = false;
    bool prewarming = false;
    bool playing = false;
    bool shots = false;
    int shotsCount = 0;
    int shotsParticles = 0;
    float shotsStep = 0.0f;
    float impulse = 0.0f;
    bool isPointShape = false;
    glm::quat prevQuaternion{1.0f, 0.0f, 0.0f, 0.0f};

    [[nodiscard]] float MaxLifeTime() const { return maxLifeTime; }

    void Initialize(const DataTree::MapPtr& data) override;
    void Reset() override;
    // A copy of another particles component, for clones: the same shape, materials and settings.
    void Initialize(const MeshComponent& original) override;

    // Shows the node if hidden, then plays: emission on until `time` seconds of real time have passed (for ever
    // when time <= 0, with no completion), or the sequence of shots.
    void Play(float time, Tween::Callback onComplete);
    // Holds this component's timers (the end of a play, the next shot); the particles move on.
    void Pause();
    void UnPause();
    // Cancels the timers without completion and stops emitting.
    void Stop();
    // A continuous system that asked for prewarm starts with a grown cloud.
    void PrewarmIfNeeded();

    void Awake() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    // Its shots and its end go with it, also when they were paused with their scene.
    void OnDestroy() override;

protected:
    void CreateRenderer(const DataTree::MapPtr& data) override;
    void ShowRenderer(bool shown) override;
    // The particle system draws with one material: the first copy, or the first shared one, while shown.
    void PutMaterialsOnRenderer() override;
    [[nodiscard]] std::string GetShaderName(const DataTree::Map& data) const override;
    void CreateMesh(const DataTree::MapPtr& data) override;

private:
    void Configure(const DataTree::Map& data);
    void ConfigureEmitter(const DataTree::Map& data, Engine::ParticleSystem& system);
    void ConfigureLife(const DataTree::Map& data, Engine::ParticleSystem& system);
    void ShotStep(int count, float remaining, const Tween::Callback& onComplete);
    void UpdateParticles(bool forceUpdate);
    // The 3D book's ray camera, while the scene shows in one with no popup open over it; none otherwise.
    [[nodiscard]] const Engine::Transform* BookCamera() const;
    void TurnToCamera(const Engine::Transform& camera);
    [[nodiscard]] std::shared_ptr<Engine::Material> ShownMaterial() const;
    [[nodiscard]] float Pick(float low, float high);

    Engine::Random random_{0};
};

} // namespace BookPlayer::Components
