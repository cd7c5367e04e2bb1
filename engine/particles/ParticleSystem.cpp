/*
 * Keeps the live particles packed at the front of particles_, moves and ages them step by step,
 * and draws them all as one mesh. Update and Simulate go through Advance, which settles the
 * capacity, captures the object's transform, moves the old particles and then runs the emission
 * clock for new births. Changes to the cloud set bakeDirty_, and Collect rebuilds the mesh only
 * when that is set. EnsureCapacity and CaptureFrame have to run before births or motion, which
 * rely on capacity_ and frame_.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

namespace Engine {
namespace {

std::shared_ptr<Mesh> DefaultShape() {
    auto mesh = Mesh::Create();
    // Clockwise as seen along +z, so that it faces the default camera.
    const glm::vec3 vertices[] = {{-0.5F, -0.5F, 0.0F}, {-0.5F, 0.5F, 0.0F}, {0.5F, 0.5F, 0.0F}, {0.5F, -0.5F, 0.0F}};
    const glm::vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(vertices);
    mesh->SetUV(0, uv);
    mesh->SetIndices(indices);
    mesh->RecalculateBounds();
    return mesh;
}

// A fraction 0..1 that a particle's seed fixes, different for each salt.
float SeedFraction(std::uint32_t seed, std::uint32_t salt) {
    // Depends on seed and salt alone, so a particle gets the same fraction at every step without
    // storing it.
    std::uint32_t x = seed ^ (salt * 0x9E3779B9U);
    x ^= x >> 16;
    x *= 0x7FEB352DU;
    x ^= x >> 15;
    x *= 0x846CA68BU;
    x ^= x >> 16;
    // The top 24 bits fit a float exactly: 0 gives 0 and 16777215 gives 1.
    return static_cast<float>(x >> 8) * (1.0F / 16777215.0F);
}

constexpr std::uint32_t ROTATION_SALT = 1;
// Float sums of frame steps fall just short of whole numbers; a rate of 10 a second must give 10 in a second.
constexpr float CARRY_SLACK = 1e-4F;

float AgeOf(const Particle& particle) {
    // Avoids a division by zero: a particle without a lifetime counts as fully aged. Otherwise 2
    // seconds left of 5 give an age of 0.6.
    if (particle.startLifetime <= 0.0F) return 1.0F;
    return std::clamp(1.0F - particle.remainingLifetime / particle.startLifetime, 0.0F, 1.0F);
}

Color32 Multiply(Color32 a, Color32 b) {
    const auto channel = [](std::uint8_t x, std::uint8_t y) {
        // Adding 127 rounds to the nearest: 200 times 99 is 77.6 after the division and gives 78.
        // A factor of 255 leaves the other unchanged.
        return static_cast<std::uint8_t>((static_cast<unsigned>(x) * y + 127U) / 255U);
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

} // namespace

ParticleSystem::ParticleSystem() : shape_(DefaultShape()), baked_(Mesh::Create()) {
}

// The copy shares the shape and material but needs a baked mesh of its own, since each system
// writes its own particles there. Live particles, clock and play state are not carried over.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other), settings_(other.settings_), shape_(other.shape_), material_(other.material_),
      baked_(Mesh::Create()), seed_(other.seed_), seedFixed_(other.seedFixed_) {
}

ParticleSystem::~ParticleSystem() = default;

int ParticleSystem::MaxParticles() const {
    // An empty mesh counts as one vertex, so the division below is never by zero. The vertex
    // budget is shared out per particle: a shape of four vertices allows a quarter of
    // MAX_BAKED_VERTICES.
    const int shapeVertices = std::max(shape_->VertexCount(), 1);
    return std::clamp(settings_.maxParticles, 0,
                      std::min(ParticleSettings::MAX_PARTICLES, MAX_BAKED_VERTICES / shapeVertices));
}

// Null brings back the default quad. The capacity depends on the shape's vertex count and follows
// at the next EnsureCapacity.
void ParticleSystem::SetParticleMesh(std::shared_ptr<Mesh> mesh) {
    shape_ = mesh ? std::move(mesh) : DefaultShape();
    bakeDirty_ = true;
}

template <typename Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn&& act) {
    // This system comes first, then those on objects below it, depth first. Other systems on the
    // same object are not reached.
    act(*this);
    if (!withChildren) return;
    // Walks the objects rather than collecting the systems, so that no list is made.
    const auto visit = [&](const auto& self, const Object& object) -> void {
        for (const auto& child : object.Children()) {
            for (const auto& behaviour : child->Behaviours()) {
                if (auto* system = BehaviourCast<ParticleSystem>(behaviour.get()); system && !system->IsDestroying())
                    act(*system);
            }
            self(self, *child);
        }
    };
    visit(visit, GetObject());
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& system) {
        system.playedOnce_ = true;
        if (system.state_ == State::Playing) return;
        // Only a stopped system starts its cycle afresh; a paused one resumes where it was.
        if (system.state_ == State::Stopped) {
            system.Restart();
            if (system.settings_.prewarm && system.settings_.looping) system.Simulate(system.settings_.duration);
        }
        // Has to come after the prewarm, because Simulate leaves the system paused.
        system.state_ = State::Playing;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& system) {
        // A stopped system is left as it is, so its remaining particles keep moving.
        if (system.state_ == State::Playing) system.state_ = State::Paused;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStop mode) {
    ForSelfAndChildren(withChildren, [mode](ParticleSystem& system) {
        system.state_ = State::Stopped;
        // Ends births only; unless cleared below, the live particles fly on in Update until they
        // die.
        system.emitting_ = false;
        if (mode == ParticleStop::EmittingAndClear) system.count_ = 0;
        system.bakeDirty_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& system) {
        // Unlike Stop, this leaves the play state and the emission clock running.
        system.count_ = 0;
        system.bakeDirty_ = true;
    });
}

// Works in any play state and leaves the emission clock alone. Births beyond the free capacity are
// dropped, and a count of 0 or less adds none.
void ParticleSystem::Emit(int count) {
    EnsureCapacity();
    CaptureFrame();
    Spawn(count);
    bakeDirty_ = true;
}

void ParticleSystem::Simulate(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0F) || !std::isfinite(seconds)) return;
    if (state_ == State::Stopped) Restart();
    // Splits the time into equal steps of at most SIMULATE_STEP. Once the step count reaches its
    // cap, the steps grow longer instead, which bounds the work.
    const int steps = std::clamp(static_cast<int>(std::ceil(seconds / SIMULATE_STEP)), 1, MAX_SIMULATE_STEPS);
    const float step = seconds / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i)
        Advance(step);
    // Keeps Start from playing over the simulated cloud; the pause below keeps Update from moving
    // it on.
    playedOnce_ = true;
    state_ = State::Paused;
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    const auto copied = std::min(out.size(), static_cast<std::size_t>(count_));
    std::copy_n(particles_.begin(), copied, out.begin());
    return static_cast<int>(copied);
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
    // Sizes the buffer before the copy, as it may not have been allocated yet. Particles beyond
    // the capacity are dropped.
    EnsureCapacity();
    const auto kept = std::min(particles.size(), static_cast<std::size_t>(capacity_));
    std::copy_n(particles.begin(), kept, particles_.begin());
    count_ = static_cast<int>(kept);
    bakeDirty_ = true;
}

void ParticleSystem::SetRandomSeed(std::uint64_t seed) {
    seed_ = seed;
    // From now on Restart reseeds with this value, so each fresh start draws the same random
    // sequence.
    seedFixed_ = true;
    random_.Reseed(seed);
}

void ParticleSystem::Awake() {
    if (seedFixed_) {
        random_.Reseed(seed_);
    } else {
        // The seed is not stored, so later restarts continue this sequence instead of replaying
        // it.
        random_.Reseed(Runtime::Current().GetRandom().Next());
    }
}

// playedOnce_ respects an earlier Play or Simulate: a system already played and stopped, or
// simulated and paused, is not started again here.
void ParticleSystem::Start() {
    // Here rather than on waking: the settings are made after the system is added, in the same frame.
    if (settings_.playOnAwake && !playedOnce_) Play(false);
}

void ParticleSystem::Update() {
    // Only a pause freezes the cloud. A stopped system still advances, so that its last particles
    // can live out their time.
    if (state_ == State::Paused) return;
    Advance(Time::DeltaTime());
}

void ParticleSystem::Restart() {
    if (seedFixed_) random_.Reseed(seed_);
    time_ = 0.0F;
    rateCarry_ = 0.0F;
    // One fresh counter for each burst, matched by index. Live particles are not touched, so those
    // of an earlier run remain beside the new ones.
    bursts_.assign(settings_.emission.bursts.size(), BurstState{});
    emitting_ = true;
}

void ParticleSystem::Advance(float seconds) {
    if (!(seconds > 0.0F) || !std::isfinite(seconds)) return;
    EnsureCapacity();
    CaptureFrame();
    // Old particles move before new ones are born, so a newborn is neither moved nor aged in the
    // step of its birth.
    MoveParticles(seconds);
    if (emitting_) EmitOverTime(seconds);
    bakeDirty_ = true;
}

void ParticleSystem::MoveParticles(float seconds) {
    const auto& life = settings_;
    // The change of velocity over this step: a force of -10 over 0.1 seconds adds -1. It is the
    // same for all particles, so it is worked out once.
    const glm::vec3 kick = life.forceOverLife.enabled
                               ? ToSimulationSpace(life.forceOverLife.force, life.forceOverLife.space) * seconds
                               : glm::vec3(0.0F);
    // Added only to the movement, never to the stored velocity, so it stops acting as soon as it
    // is disabled.
    const glm::vec3 drift = life.velocityOverLife.enabled
                                ? ToSimulationSpace(life.velocityOverLife.velocity, life.velocityOverLife.space)
                                : glm::vec3(0.0F);
    const bool turning = life.rotationOverLife.enabled;
    // Survivors move down over the dead, so the live ones stay together and in order of birth.
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        // Works on a copy; kept never passes i, so writing back cannot overwrite a particle still
        // to be read.
        Particle particle = particles_[static_cast<std::size_t>(i)];
        particle.remainingLifetime -= seconds;
        if (!(particle.remainingLifetime > 0.0F)) continue;
        // Velocity changes before position, so the force already acts on this step's movement.
        particle.velocity += kick;
        particle.position += (particle.velocity + drift) * seconds;
        if (turning)
            particle.rotation +=
                life.rotationOverLife.speed.At(SeedFraction(particle.randomSeed, ROTATION_SALT)) * seconds;
        particles_[static_cast<std::size_t>(kept++)] = particle;
    }
    count_ = kept;
}

// Runs the emission clock through the step: rate and bursts, window by window up to each cycle's end.
void ParticleSystem::EmitOverTime(float seconds) {
    // The floor keeps a zero or negative duration from yielding windows that never use up the
    // step.
    const float duration = std::max(settings_.duration, MIN_DURATION);
    float remaining = seconds;
    // Bounds the cycles run in one long step while keeping the clock's phase. Were the cap 4 and
    // the duration 2, 21 seconds would shrink to 1 + 6 = 7, which ends at the same point of a
    // cycle.
    if (settings_.looping && remaining > duration * MAX_CYCLES_PER_STEP)
        remaining = std::fmod(remaining, duration) + duration * (MAX_CYCLES_PER_STEP - 1);
    // EmitWindow indexes both lists alike, so the counters follow when bursts are added or
    // removed. Counters that remain keep their progress.
    if (bursts_.size() != settings_.emission.bursts.size()) bursts_.resize(settings_.emission.bursts.size());
    while (remaining > 0.0F && emitting_) {
        // Stops at the end of the cycle. With a duration of 5 and the clock at 4.9, a step of 0.25
        // runs 0.1 here and 0.15 in the next cycle.
        const float window = std::min(remaining, duration - time_);
        EmitWindow(time_, time_ + window);
        time_ += window;
        remaining -= window;
        if (time_ < duration) continue;
        if (settings_.looping) {
            time_ = 0.0F;
            // Lets each burst fire again in the new cycle. rateCarry_ is kept, so fractions of a
            // particle carry over.
            std::ranges::fill(bursts_, BurstState{});
        } else {
            time_ = duration;
            // Also ends the loop, dropping what is left of the step.
            emitting_ = false;
            state_ = State::Stopped;
        }
    }
}

void ParticleSystem::EmitWindow(float from, float to) {
    const auto& emission = settings_.emission;
    if (!emission.enabled) return;
    // The rate's births are cut to this room while still a float, so a huge rate cannot overflow
    // the conversion to int.
    const int room = capacity_ - count_;
    rateCarry_ += std::max(emission.rateOverTime, 0.0F) * (to - from);
    if (rateCarry_ + CARRY_SLACK >= 1.0F) {
        const float whole = std::floor(rateCarry_ + CARRY_SLACK);
        // At 10 a second, 0.25 seconds give 2.5: two are born and 0.5 is carried. A carry of
        // 0.99995 counts as one birth, and the clamp turns its small negative remainder into 0.
        rateCarry_ = std::max(rateCarry_ - whole, 0.0F);
        // Births beyond the room are dropped rather than owed.
        Spawn(static_cast<int>(std::min(whole, static_cast<float>(room))));
    }
    for (std::size_t i = 0; i < emission.bursts.size(); ++i) {
        const ParticleBurst& burst = emission.bursts[i];
        BurstState& state = bursts_[i];
        // A shorter interval (or none, or a broken one) cannot be told from none: the next cycle waits a frame.
        const bool spaced = burst.interval >= ParticleBurst::MIN_INTERVAL;
        const float interval = spaced ? burst.interval : 0.0F;
        while (burst.cycles == ParticleBurst::FOREVER || state.fired < burst.cycles) {
            const float at = burst.time + static_cast<float>(state.fired) * interval;
            // The window's end is excluded. A burst at 0 with interval 0.5 and three cycles fires
            // twice in a window from 0 to 1; the third waits for a later window.
            if (!(at < to)) break;
            Spawn(burst.count);
            ++state.fired;
            // Without an interval the time never advances, so a FOREVER burst would not leave this
            // loop.
            if (!spaced) break;
        }
    }
}

void ParticleSystem::Spawn(int count) {
    const int births = std::min(count, capacity_ - count_);
    for (int i = 0; i < births; ++i)
        particles_[static_cast<std::size_t>(count_++)] = Born();
}

Particle ParticleSystem::Born() {
    // The random draws from here down run in a fixed order, one per statement; reordering them
    // changes the cloud that a given seed produces.
    const ParticleShape::Birth birth = settings_.shape.Emit(random_);
    Particle particle;
    const float speed = settings_.startSpeed.Pick(random_);
    // A negative pick becomes 0, and such a particle is removed at the next move.
    const float lifetime = std::max(settings_.startLifetime.Pick(random_), 0.0F);
    particle.startLifetime = lifetime;
    particle.remainingLifetime = lifetime;
    particle.startSize = settings_.startSize.Pick(random_);
    particle.rotation = settings_.startRotation.Pick(random_);
    particle.startColor = Color32::From(settings_.startColor);
    particle.randomSeed = static_cast<std::uint32_t>(random_.Next());
    if (settings_.simulationSpace == ParticleSpace::World) {
        // World particles are drawn without the object's matrix, so its transform is applied here.
        // The direction is only rotated, which keeps an uneven scale from bending it; speed and
        // size take the single averaged scale.
        particle.position = glm::vec3(frame_.localToWorld * glm::vec4(birth.position, 1.0F));
        particle.velocity = frame_.rotation * birth.direction * (speed * frame_.sizeScale);
        particle.startSize *= frame_.sizeScale;
    } else {
        // Under hierarchy scaling the draw matrix scales the births; under shape scaling only they are scaled.
        particle.position =
            settings_.scaling == ParticleScaling::Shape ? birth.position * frame_.lossyScale : birth.position;
        particle.velocity = birth.direction * speed;
    }
    return particle;
}

glm::vec3 ParticleSystem::ToSimulationSpace(glm::vec3 vector, ParticleSpace space) const {
    if (space == settings_.simulationSpace) return vector;
    // Turns the vector by the captured rotation or its inverse. Scale is left out, so forces and
    // drift keep their strength.
    return space == ParticleSpace::Local ? frame_.rotation * vector : glm::inverse(frame_.rotation) * vector;
}

void ParticleSystem::CaptureFrame() {
    const Transform& transform = GetTransform();
    frame_.localToWorld = transform.LocalToWorld();
    frame_.rotation = transform.Rotation();
    frame_.lossyScale = transform.LossyScale();
    // Absolute values keep a mirrored object from producing negative sizes. A particle has a
    // single size, so the axes are averaged: scales 1, 2 and 3 give 2.
    const glm::vec3 scale = glm::abs(frame_.lossyScale);
    frame_.sizeScale = settings_.scaling == ParticleScaling::Hierarchy ? (scale.x + scale.y + scale.z) / 3.0F : 1.0F;
}

void ParticleSystem::EnsureCapacity() {
    const int capacity = MaxParticles();
    if (capacity == capacity_) return;
    // Remembers the maximum it warned about, so a later change of mesh does not repeat the warning
    // for the same setting.
    if (capacity < settings_.maxParticles && warnedFor_ != settings_.maxParticles) {
        warnedFor_ = settings_.maxParticles;
        Log::Warning("Particle system on {}: {} particles asked for, {} kept", GetObject().Name(),
                     settings_.maxParticles, capacity);
    }
    capacity_ = capacity;
    particles_.resize(static_cast<std::size_t>(capacity));
    // Shrinking cuts from the back and keeps the particles at the front.
    count_ = std::min(count_, capacity);
    bakeDirty_ = true;
}

// Sizes the baked arrays for the whole capacity and fills what stays put: triangles, UVs and normals. The mesh
// is handed full-size arrays once, so that it holds room for them from then on.
void ParticleSystem::Layout() {
    const Mesh& shape = *shape_;
    const auto vertices = static_cast<std::size_t>(shape.VertexCount());
    const std::span<const std::uint32_t> triangles = shape.Indices(0);
    const auto capacity = static_cast<std::size_t>(capacity_);
    // Records what the arrays were sized for, which Bake compares before it writes into them.
    laidOutShape_ = &shape;
    laidOutVertices_ = shape.VertexCount();
    laidOutIndices_ = static_cast<int>(triangles.size());
    laidOutCapacity_ = capacity_;

    bakedVertices_.assign(capacity * vertices, glm::vec3(0.0F));
    bakedColors_.assign(capacity * vertices, Color32{});
    bakedIndices_.resize(capacity * triangles.size());
    // Indices past the shape's vertices would reach into the next particle; they are pointed at its first.
    for (std::size_t p = 0; p < capacity; ++p) {
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            const std::uint32_t index = triangles[i] < vertices ? triangles[i] : 0U;
            // Each particle has its own block of vertices: with a quad, index 3 of particle 2
            // becomes 2 * 4 + 3 = 11.
            bakedIndices_[p * triangles.size() + i] = static_cast<std::uint32_t>(p * vertices) + index;
        }
    }
    // Repeats one attribute of the shape for each particle. Where the shape has fewer values than
    // vertices, the fallback fills the rest.
    const auto repeat = [&](const auto& source, auto fallback) {
        std::vector<std::decay_t<decltype(fallback)>> out(capacity * vertices, fallback);
        for (std::size_t p = 0; p < capacity; ++p) {
            for (std::size_t v = 0; v < vertices && v < source.size(); ++v)
                out[p * vertices + v] = source[v];
        }
        return out;
    };
    baked_->SetUV(0, repeat(shape.UV(0), glm::vec2(0.0F)));
    baked_->SetUV(1, repeat(shape.UV(1), glm::vec2(0.0F)));
    baked_->SetNormals(repeat(shape.Normals(), glm::vec3(0.0F, 0.0F, -1.0F)));
    baked_->SetVertices(bakedVertices_);
    baked_->SetColors(bakedColors_);
    baked_->SetIndices(bakedIndices_);
}

// Writes every live particle's copy of the shape into the baked mesh, in the simulation's space.
void ParticleSystem::Bake() {
    bakeDirty_ = false;
    const Mesh& shape = *shape_;
    // The writes below index by vertex count and capacity, so the arrays have to be laid out again
    // first when either has changed.
    if (laidOutShape_ != &shape || laidOutVertices_ != shape.VertexCount() ||
        laidOutIndices_ != static_cast<int>(shape.Indices(0).size()) || laidOutCapacity_ != capacity_) {
        Layout();
    }
    const auto& corners = shape.Vertices();
    const auto& tints = shape.Colors();
    const std::size_t vertices = corners.size();
    const bool sizing = settings_.sizeOverLife.enabled;
    const bool colouring = settings_.colorOverLife.enabled;
    glm::vec3 low(0.0F);
    glm::vec3 high(0.0F);
    for (std::size_t p = 0; p < static_cast<std::size_t>(count_); ++p) {
        const Particle& particle = particles_[p];
        const float age = AgeOf(particle);
        float size = particle.startSize;
        if (sizing) size *= settings_.sizeOverLife.curve.Evaluate(age) * settings_.sizeOverLife.multiplier;
        Color32 color = particle.startColor;
        if (colouring) color = Multiply(color, Color32::From(settings_.colorOverLife.gradient.Evaluate(age)));
        const float axisLength = glm::length(particle.axis);
        // The axis is made unit length for angleAxis; one close to zero gives no turn instead of a
        // division by zero.
        const glm::quat turn = axisLength > 1e-6F
                                   ? glm::angleAxis(glm::radians(particle.rotation), particle.axis / axisLength)
                                   : glm::quat(1.0F, 0.0F, 0.0F, 0.0F);
        for (std::size_t v = 0; v < vertices; ++v) {
            // Scaled, then turned, then moved, so the shape turns about the particle's own centre.
            const glm::vec3 point = particle.position + turn * (corners[v] * size);
            bakedVertices_[p * vertices + v] = point;
            bakedColors_[p * vertices + v] = v < tints.size() ? Multiply(tints[v], color) : color;
            // The first point starts the bounds; growing them from zero would pull in the origin
            // even when the cloud is far from it.
            low = (p == 0 && v == 0) ? point : glm::min(low, point);
            high = (p == 0 && v == 0) ? point : glm::max(high, point);
        }
    }
    // Only the live front part is handed over, so slots of dead particles are not drawn.
    const std::size_t live = static_cast<std::size_t>(count_) * vertices;
    const std::size_t triangles = static_cast<std::size_t>(count_) * shape.Indices(0).size();
    baked_->SetVertices(std::span(bakedVertices_).first(live));
    baked_->SetColors(std::span(bakedColors_).first(live));
    baked_->SetIndices(std::span(bakedIndices_).first(triangles));
    // Centre and half size: from -1 to 3 gives 1 and 2.
    baked_->SetBounds({(low + high) * 0.5F, (high - low) * 0.5F});
}

glm::mat4 ParticleSystem::DrawMatrix() const {
    // World particles already hold world positions, so the object's matrix must not be applied a
    // second time.
    if (settings_.simulationSpace == ParticleSpace::World) return glm::mat4(1.0F);
    const Transform& transform = GetTransform();
    if (settings_.scaling == ParticleScaling::Hierarchy) return transform.LocalToWorld();
    // Leaves the scale out, since Born has already applied it to the birth positions.
    return glm::translate(glm::mat4(1.0F), transform.Position()) * glm::mat4_cast(transform.Rotation());
}

void ParticleSystem::Collect(const CameraView& view, std::vector<DrawItem>& items) {
    if (count_ == 0 || !material_) return;
    // Baking waits until something is to be drawn, so several changes in between cost one bake,
    // and further views reuse it.
    if (bakeDirty_) Bake();
    const glm::mat4 model = DrawMatrix();
    const glm::vec3 centre = glm::vec3(model * glm::vec4(baked_->GetBounds().center, 1.0F));
    // The whole cloud is one item, with a single depth taken at the centre of its bounds. The item
    // holds plain pointers, so the baked mesh and the material must outlive its use.
    items.push_back(
        DrawItem{baked_.get(), 0, material_.get(), model, SortingOrder(), CameraRenderer::ViewDepth(view, centre)});
}

} // namespace Engine
