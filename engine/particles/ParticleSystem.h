#pragma once

#include "engine/core/Random.h"
#include "engine/particles/Particle.h"
#include "engine/particles/ParticleSettings.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

class Material;
class Mesh;

enum class ParticleStop {
    // No more births; live particles finish their lives.
    Emitting,
    // No more births, and every live particle goes at once.
    EmittingAndClear,
};

// Emits, moves and draws particles, each one a copy of a small mesh (the particle shape) turned, sized and
// coloured on its own. All live particles are baked into one mesh, so a system is one draw with its material,
// sorted among other renderers by its sorting order and the material's queue.
//
// Steps with the game clock in Update; Simulate runs ahead at once. Randomness comes from a generator of its own,
// seeded from the engine's seeded source when the system wakes unless SetRandomSeed fixed it. The particle buffer
// and the baked mesh are sized for the maximum count when it changes, so steady frames allocate nothing.
class ParticleSystem : public Renderer {
public:
    // Vertices of the baked mesh at most: a particle shape with many vertices lowers the count that fits.
    static constexpr int MAX_BAKED_VERTICES = 1 << 18;
    // Simulate moves in steps no longer than this, in seconds...
    static constexpr float SIMULATE_STEP = 1.0F / 30.0F;
    // ...and in no more steps than this, taking longer steps for a longer run.
    static constexpr int MAX_SIMULATE_STEPS = 600;
    // Emission cycles that one step runs through at most; a longer step skips the emission of the older ones.
    static constexpr int MAX_CYCLES_PER_STEP = 4;
    // Cycles shorter than this are taken as this long, in seconds.
    static constexpr float MIN_DURATION = 0.05F;

    ParticleSystem();
    // The same settings, shape, material and fixed seed; no particles, and stopped.
    ParticleSystem(const ParticleSystem& other);
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    ~ParticleSystem() override;

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

    [[nodiscard]] ParticleSettings& Settings() { return settings_; }
    [[nodiscard]] const ParticleSettings& Settings() const { return settings_; }
    // The particle count that the settings and the shape allow.
    [[nodiscard]] int MaxParticles() const;

    // Sub-mesh 0 of the mesh is drawn for each particle, in the particle's space scaled by its size. Its vertices
    // and colours are read on every frame, so that the shape may be changed in place; its UVs and normals when its
    // vertex or index count changes or a new shape is set. Null gives the default: a unit quad in the xy plane that
    // faces a camera looking along +z, with UVs over it.
    [[nodiscard]] const std::shared_ptr<Mesh>& ParticleMesh() const { return shape_; }
    void SetParticleMesh(std::shared_ptr<Mesh> mesh);
    [[nodiscard]] const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    // Nothing is drawn without one.
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    // From stopped: a new emission cycle (after growing a whole cycle for a looping system with prewarm); from
    // paused: carries on. withChildren does the same to the systems of the object's descendants.
    void Play(bool withChildren = true);
    // Freezes time for the system: nothing moves, is born or dies until Play.
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStop mode = ParticleStop::Emitting);
    // Removes every live particle; emission goes on.
    void Clear(bool withChildren = true);
    // Particles born now from the shape, whether the system plays or not; as many as there is room for.
    void Emit(int count);
    // Runs the system ahead by that many seconds at once, in steps (see SIMULATE_STEP). A stopped system starts
    // a new cycle for it; the system is left paused, so that the next Play carries on from there.
    void Simulate(float seconds);

    [[nodiscard]] bool IsPlaying() const { return state_ == State::Playing; }
    [[nodiscard]] bool IsPaused() const { return state_ == State::Paused; }
    [[nodiscard]] bool IsStopped() const { return state_ == State::Stopped; }
    [[nodiscard]] bool IsEmitting() const { return emitting_; }
    // Emitting, or with particles alive.
    [[nodiscard]] bool IsAlive() const { return emitting_ || count_ > 0; }
    // Seconds into the current emission cycle.
    [[nodiscard]] float Time() const { return time_; }

    [[nodiscard]] int ParticleCount() const { return count_; }
    // Copies the live particles, as many as fit; returns how many were copied.
    int GetParticles(std::span<Particle> out) const;
    // Replaces the live particles with these, as many as MaxParticles allows.
    void SetParticles(std::span<const Particle> particles);

    // Fixes the seed: the generator restarts from it now and at every new cycle that Play starts, so that each
    // play of the system replays the same cloud.
    void SetRandomSeed(std::uint64_t seed);

    void Awake() override;
    void Start() override;
    void Update() override;
    void Collect(const CameraView& view, std::vector<DrawItem>& items) override;

private:
    enum class State { Stopped, Playing, Paused };

    // Where particles are born and how vectors of the other space turn into the simulation's, for one step.
    struct EmitterFrame {
        glm::mat4 localToWorld{1.0F};
        glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
        glm::vec3 lossyScale{1.0F};
        // Scales speeds and sizes of particles born in world space under hierarchy scaling.
        float sizeScale = 1.0F;
    };
    struct BurstState {
        int fired = 0;
    };

    template <typename Fn>
    void ForSelfAndChildren(bool withChildren, Fn&& act);
    void Restart();
    void Advance(float seconds);
    void MoveParticles(float seconds);
    void EmitOverTime(float seconds);
    void EmitWindow(float from, float to);
    void Spawn(int count);
    [[nodiscard]] Particle Born();
    [[nodiscard]] glm::vec3 ToSimulationSpace(glm::vec3 vector, ParticleSpace space) const;
    void CaptureFrame();
    void EnsureCapacity();
    void Layout();
    void Bake();
    [[nodiscard]] glm::mat4 DrawMatrix() const;

    ParticleSettings settings_;
    std::shared_ptr<Mesh> shape_;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Mesh> baked_;

    Random random_{0};
    std::uint64_t seed_ = 0;
    bool seedFixed_ = false;

    State state_ = State::Stopped;
    bool emitting_ = false;
    bool playedOnce_ = false;
    float time_ = 0.0F;
    float rateCarry_ = 0.0F;
    EmitterFrame frame_;
    std::vector<BurstState> bursts_;

    // Sized to the capacity; the first count_ are alive, oldest first.
    std::vector<Particle> particles_;
    int count_ = 0;
    int capacity_ = -1;
    int warnedFor_ = -1;

    // The baked mesh's arrays for the whole capacity; each frame hands the mesh the live part.
    std::vector<glm::vec3> bakedVertices_;
    std::vector<Color32> bakedColors_;
    std::vector<std::uint32_t> bakedIndices_;
    const Mesh* laidOutShape_ = nullptr;
    int laidOutVertices_ = -1;
    int laidOutIndices_ = -1;
    int laidOutCapacity_ = -1;
    bool bakeDirty_ = true;
};

} // namespace Engine
