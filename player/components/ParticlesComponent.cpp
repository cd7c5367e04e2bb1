/*
 * Sets up a particle system from a node's data table, plays it as a steady stream or in shots, and
 * reworks the live particles every frame. New particles are born with a lifetime above the longest
 * real one; the pass in LateUpdate knows them by it and gives each its random life, rotation and
 * outward push. Configure, PrewarmIfNeeded and UpdateParticles share that start lifetime and must
 * agree on the mark. Timed ends and the gaps between shots are tweens bound to the component, so
 * pausing, stopping or destroying it reaches them too.
 */
#include "player/components/ParticlesComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/book3d/Book.h"
#include "player/book3d/CameraControl.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/render/MaterialPool.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace BookPlayer::Components {
namespace {

using DataTree::Map;
using DataTree::MapPtr;

// NaN and both infinities give way to the fallback, so that one bad number in the data does not
// spread through the simulation.
float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Each component falls back on its own: (NaN, 2) with a fallback of (1, 1) gives (1, 2).
template <typename Vector>
Vector FiniteVector(const Map& data, const char* key, Vector fallback) {
    Vector value = HashtableExtensions::Get<Vector>(data, key, fallback);
    for (int i = 0; i < Vector::length(); ++i)
        value[i] = Finite(value[i], fallback[i]);
    return value;
}

float Number(const Map& data, const char* key, float fallback) {
    return Finite(HashtableExtensions::GetFloat(data, key, fallback), fallback);
}

// The colours of a colour32 array, or of a list of colours.
std::vector<Engine::Color> Colors(const Map& data, const char* key) {
    // Bytes become shares of one, 255 giving 1.0 and 51 giving 0.2. A missing key or another type
    // gives an empty list, and list entries that are no colour are left out, so the result can be
    // shorter than the source.
    std::vector<Engine::Color> colors;
    const auto toColor = [](DataTree::Color32 c) {
        return Engine::Color{static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                             static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
    };
    const DataTree::Value* value = data.Find(key);
    if (!value) return colors;
    if (const auto* typed = value->If<DataTree::ArrayPtr<DataTree::Color32>>(); typed && *typed) {
        for (const DataTree::Color32 color : **typed)
            colors.push_back(toColor(color));
    } else if (const auto* list = value->If<DataTree::ListPtr>(); list && *list) {
        for (const DataTree::Value& entry : **list) {
            if (const auto* color = entry.If<DataTree::Color32>()) colors.push_back(toColor(*color));
        }
    }
    return colors;
}

std::string NodeName(const BaseBehaviour* object) {
    return object ? object->GetObject().Name() : std::string();
}

} // namespace

// Building ----------------------------------------------------------------------------------------------------

void ParticlesComponent::Awake() {
    random_.Reseed(Engine::Runtime::Current().GetRandom().Next());
}

// The shader name and noMaterials are taken from the table before the base class builds from it. A
// null table counts as an empty one, for which CreateMesh and CreateRenderer return without making
// anything.
void ParticlesComponent::Initialize(const MapPtr& data) {
    const MapPtr table = data ? data : std::make_shared<Map>();
    shaderName = GetShaderName(*table);
    noMaterials = !table->Contains("materials");
    MeshComponent::Initialize(table);
    playing = false;
}

std::string ParticlesComponent::GetShaderName(const Map& data) const {
    const Node* owner = node.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    const Scene* ownScene = GetScene();
    const Project* book = owner ? owner->project.Get() : nullptr;
    const bool soft = host && host->qualityManager.SoftParticlesEnabled() && ownScene &&
                      ownScene->type == Scene::Type::Scene3D && !(book && book->IsAugmentedReality());
    // A name in the data replaces only the base; the endings are still added, Popup before
    // Additive. "Smoke" in a popup scene with additive blending becomes "SmokePopupAdditive".
    std::string name = HashtableExtensions::Get<std::string>(data, "shader", soft ? "SoftParticles" : "Particles");
    if (ownScene && ownScene->type == Scene::Type::Popup) name += "Popup";
    if (HashtableExtensions::Get<std::string>(data, "blending", std::string()) == "additive") name += "Additive";
    return name;
}

void ParticlesComponent::CreateMesh(const MapPtr& data) {
    if (!data || data->Empty()) return;
    // Data with materials brings its own mesh, built by the base class. Otherwise the particle is
    // a square around its origin, with sides of twice DEFAULT_HALF_SIZE and both triangles wound
    // the same way.
    if (data->Contains("materials")) {
        MeshComponent::CreateMesh(data);
        return;
    }
    constexpr float H = DEFAULT_HALF_SIZE;
    const glm::vec3 corners[] = {{-H, -H, 0}, {H, -H, 0}, {H, H, 0}, {-H, H, 0}};
    const glm::vec2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::uint32_t triangles[] = {1, 0, 2, 2, 0, 3};
    mesh = Engine::Mesh::Create();
    mesh->SetVertices(corners);
    mesh->SetUV(0, uv);
    mesh->SetColors(GetColorsArray(4, Engine::Color32{255, 255, 255, 255}));
    mesh->SetIndices(triangles, 0);
    mesh->RecalculateBounds();
}

// Expects the mesh to exist already. An existing particle system on the object is used again, and
// it is stored in particleSystem before Configure, which dereferences that handle without a test.
void ParticlesComponent::CreateRenderer(const MapPtr& data) {
    if (!data || data->Empty()) return;
    Engine::Object& object = GetObject();
    auto* system = object.GetBehaviour<Engine::ParticleSystem>();
    if (!system) system = &object.AddBehaviour<Engine::ParticleSystem>();
    particleSystem = system;
    system->Settings().playOnAwake = false;
    // A particle is drawn with one material, so a mesh with more parts is reported, with the names
    // of the node and its two ancestors, and cut down to its first part.
    if (mesh && mesh->SubMeshCount() > 1) {
        const Node* owner = node.Get();
        const BaseBehaviour* parentNode = owner ? owner->parent.Get() : nullptr;
        const BaseBehaviour* grandparent = parentNode ? parentNode->parent.Get() : nullptr;
        Engine::Log::Error("Invalid particle {}{} {}", NodeName(owner), NodeName(parentNode), NodeName(grandparent));
        mesh->SetSubMeshCount(1);
    }
    system->SetParticleMesh(mesh);
    system->SetMaterial(ShownMaterial());
    system->SetSortingOrder(RendererSortingOrder());
    meshRenderer = system;
    Configure(*data);
}

void ParticlesComponent::Configure(const Map& data) {
    Engine::ParticleSystem& system = *particleSystem;
    Engine::ParticleSettings& settings = system.Settings();
    prewarm = HashtableExtensions::Get<bool>(data, "prewarm", false);
    // Halved because FixedUpdate draws between minus and plus this value: a drift of 2 in the data
    // spans -1 to 1, a width of 2.
    drift = FiniteVector(data, "drift", glm::vec3(0.0f)) * 0.5f;
    hasDrift = drift != glm::vec3(0.0f);
    // Has to come before the shots branch below, which reads and doubles the maxParticles set in
    // here.
    ConfigureEmitter(data, system);

    const glm::vec2 lifeTime = glm::max(FiniteVector(data, "life_time", glm::vec2(1.0f)), glm::vec2(0.0f));
    minLifeTime = lifeTime.x;
    maxLifeTime = lifeTime.y;
    // The mark lifts a newborn's lifetime above any real one, which is how UpdateParticles
    // recognises it. With prewarm the mark is left out at first and put back by the first pass
    // over the particles.
    settings.startLifetime = Engine::FloatRange(prewarm ? maxLifeTime : maxLifeTime + NEW_PARTICLE_MARK);
    prewarming = prewarm;

    shots = HashtableExtensions::Get<bool>(data, "shots", false);
    const float rate = std::max(Number(data, "rate", 1.0f), 0.0f);
    settings.prewarm = false; // the component grows its own cloud: see PrewarmIfNeeded
    if (shots) {
        // Here the rate is a number of shots, rounded up: 2.3 gives 3. A rate of 0 gives 0, which
        // ShotStep takes as no limit on the count.
        shotsCount = Engine::Math::CeilToInt(rate);
        // The next shot comes three quarters of the way from the shortest to the longest life.
        // Lives of 2 to 4 seconds give a step of 3.5, so the last particles of one shot still live
        // when the next begins.
        shotsStep = minLifeTime + (maxLifeTime - minLifeTime) * 0.75f;
        shotsParticles = settings.maxParticles;
        // Two shots can overlap, so there must be room for both. A third never joins them: with
        // lives of 2 to 4 seconds it comes at 7, when the first shot is gone. shotsParticles keeps
        // the undoubled size of one shot.
        settings.maxParticles *= 2;
        settings.looping = false;
        settings.emission.enabled = false;
        prewarm = false;
    } else {
        settings.emission.enabled = true;
        settings.emission.rateOverTime = rate;
        // The burst takes the rate rounded down, so 2.5 gives 2 particles and a rate below 1 gives
        // none; the steady emission keeps the fraction.
        settings.emission.bursts = {Engine::ParticleBurst{0.0f, Engine::Math::FloorToInt(rate), 1, 0.0f}};
        settings.looping = true;
    }

    const glm::vec2 rotation = FiniteVector(data, "rotation", glm::vec2(1.0f));
    minRotation = rotation.x;
    maxRotation = rotation.y;
    // Only a middle value for the start; UpdateParticles gives each new particle its own rotation
    // between the two limits.
    settings.startRotation = Engine::FloatRange((minRotation + maxRotation) / 2.0f);
    ConfigureLife(data, system);
}

void ParticlesComponent::ConfigureEmitter(const Map& data, Engine::ParticleSystem& system) {
    Engine::ParticleSettings& settings = system.Settings();
    Engine::ParticleShape& shape = settings.shape;
    const std::string emitter = HashtableExtensions::Get<std::string>(data, "emitter_type", std::string());
    isPointShape = false;
    if (emitter == "SphereZone") {
        shape.type = Engine::ParticleShapeType::Sphere;
        shape.fromShell = HashtableExtensions::Get<bool>(data, "emit_from_shell", false);
        shape.radius = std::max(Number(data, "sphere_radius", 0.0f), 0.0f);
    } else if (emitter == "CubeZone") {
        shape.type = Engine::ParticleShapeType::Box;
        shape.scale = FiniteVector(data, "box_size", glm::vec3(0.0f));
    } else {
        // Any other emitter type, a missing one included, ends up here as a point that sends
        // particles in random directions.
        shape.type = Engine::ParticleShapeType::Point;
        shape.radius = 0.0f;
        shape.randomDirection = 1.0f;
        isPointShape = true;
    }
    impulse = Number(data, "impulse", 0.0f);
    // A point emitter can apply the impulse as start speed. In a zone the particles start at rest,
    // and UpdateParticles pushes them once, away from the centre.
    settings.startSpeed = Engine::FloatRange(isPointShape ? impulse : 0.0f);

    int count = HashtableExtensions::Get<std::int32_t>(data, "count", 100);
    // Read from the data again because the member shots is not set until after this call. Shots
    // get half the limit, since Configure doubles maxParticles for them and the result must stay
    // within MAX_COUNT.
    const bool shotMode = HashtableExtensions::Get<bool>(data, "shots", false);
    const int most = shotMode ? MAX_COUNT / 2 : MAX_COUNT;
    if (count > most) {
        Engine::Log::Warning("Particles of '{}' ask for {} at once; {} are kept", GetObject().Name(), count, most);
        count = most;
    }
    settings.maxParticles = std::max(count, 0);
    // UpdateParticles subtracts the component's world position from particle positions, which
    // holds only while the particles are simulated in world space.
    settings.simulationSpace = Engine::ParticleSpace::World;
    settings.scaling = Engine::ParticleScaling::Shape;
    settings.playOnAwake = false;
}

void ParticlesComponent::ConfigureLife(const Map& data, Engine::ParticleSystem& system) {
    Engine::ParticleSettings& settings = system.Settings();
    const glm::vec2 spin = FiniteVector(data, "life_rotation", glm::vec2(0.0f));
    settings.rotationOverLife.enabled = true;
    settings.rotationOverLife.speed = Engine::FloatRange(spin.x, spin.y);

    const glm::vec2 fades = FiniteVector(data, "life_opacity", glm::vec2(0.0f));
    const std::vector<Engine::Color> colors = Colors(data, "life_color");
    Engine::ParticleGradient& gradient = settings.colorOverLife.gradient;
    // The first two colours are the start and the end; further ones are ignored.
    if (colors.size() >= 2) {
        const Engine::ParticleGradient::ColorKey keys[] = {{0.0f, colors[0]}, {1.0f, colors[1]}};
        gradient.SetColorKeys(keys);
    } else {
        // A start and an end are needed; without them the particles keep their own colour.
        if (data.Contains("life_color"))
            Engine::Log::Warning("Particles of '{}' have {} life colours, not two: their colour stays",
                                 GetObject().Name(), colors.size());
        gradient.SetColorKeys({});
    }
    gradient.SetAlphaKeys(
        Engine::ParticleGradient::FadeKeys(Engine::Math::Clamp01(fades.x), Engine::Math::Clamp01(fades.y)));
    settings.colorOverLife.enabled = true;

    settings.velocityOverLife = {true, FiniteVector(data, "velocity", glm::vec3(0.0f)), Engine::ParticleSpace::Local};
    settings.forceOverLife = {true, FiniteVector(data, "acceleration", glm::vec3(0.0f)), Engine::ParticleSpace::Local};

    // A negative size counts as its absolute value, -2 as 2. The start size and the multiplier
    // stay at 1, so the curve alone carries the sizes from the data.
    const glm::vec2 size = glm::abs(FiniteVector(data, "life_size", glm::vec2(1.0f)));
    settings.sizeOverLife.enabled = true;
    settings.sizeOverLife.curve = Engine::ParticleCurve::Linear(size.x, size.y);
    settings.sizeOverLife.multiplier = 1.0f;
    settings.startSize = Engine::FloatRange(1.0f);
}

// Copies from another particle component without reading any data table; any other kind of mesh
// component is left to the base class. The copy starts out not playing, whatever the source is
// doing.
void ParticlesComponent::Initialize(const MeshComponent& original) {
    const auto* source = dynamic_cast<const ParticlesComponent*>(&original);
    if (!source) {
        MeshComponent::Initialize(original);
        return;
    }
    noMaterials = source->noMaterials;
    shaderName = source->shaderName;
    initialOpacity = source->initialOpacity;
    SetDefaultOpacity(source->DefaultOpacity());
    color = source->color;
    SetSortingOrder(source->SortingOrder());
    renderOrder = source->renderOrder;
    materials = source->materials;
    GetObject().SetLayer(source->GetObject().Layer());
    if (const Engine::ParticleSystem* theirs = source->particleSystem.Get()) {
        Engine::Object& object = GetObject();
        auto* system = object.GetBehaviour<Engine::ParticleSystem>();
        if (!system) system = &object.AddBehaviour<Engine::ParticleSystem>();
        particleSystem = system;
        if (const auto& shape = theirs->ParticleMesh()) {
            // The copy needs a mesh of its own: TurnToCamera rewrites the vertices, and with a
            // shared mesh it would turn the source's particles as well.
            mesh = Engine::Mesh::Create();
            mesh->SetVertices(shape->Vertices());
            mesh->SetUV(0, shape->UV(0));
            mesh->SetUV(1, shape->UV(1));
            mesh->SetSubMeshCount(shape->SubMeshCount());
            for (int i = 0; i < shape->SubMeshCount(); ++i)
                mesh->SetIndices(shape->Indices(i), i);
            mesh->RecalculateBounds();
        }
        system->SetParticleMesh(mesh);
        system->SetMaterial(theirs->GetMaterial());
        system->Settings() = theirs->Settings();
        system->SetSortingOrder(RendererSortingOrder());
        meshRenderer = system;
    }
    prewarm = source->prewarm;
    drift = source->drift;
    hasDrift = source->hasDrift;
    isPointShape = source->isPointShape;
    impulse = source->impulse;
    shots = source->shots;
    shotsCount = source->shotsCount;
    shotsStep = source->shotsStep;
    shotsParticles = source->shotsParticles;
    minLifeTime = source->minLifeTime;
    maxLifeTime = source->maxLifeTime;
    minRotation = source->minRotation;
    maxRotation = source->maxRotation;
    playing = false;
}

void ParticlesComponent::Reset() {
    // The mesh component's own reset is not wanted: the particle mesh keeps its order, opacity and materials.
    BaseComponent::Reset(); // NOLINT(bugprone-parent-virtual-call): skips the mesh component's reset on purpose
    // Makes the default material just once, since materialsClone is set from then on. That also
    // holds when the shader is missing: the list then contains a null material, and later resets
    // do not try again.
    if (noMaterials && !materialsClone) {
        auto shader = Engine::Shader::Find(std::string(MaterialPool::SHADER_PREFIX) + shaderName);
        if (!shader) Engine::Log::Error("Shader not found: {}", shaderName);
        auto material = shader ? Engine::Material::Create(std::move(shader)) : nullptr;
        if (material)
            material->SetMainTexture(Engine::Runtime::Current().Assets().Load<Engine::Texture>(DEFAULT_TEXTURE));
        materials.emplace(1, material);
        materialsClone.emplace(1, material);
        if (Engine::ParticleSystem* system = particleSystem.Get()) system->SetMaterial(ShownMaterial());
    }
    playing = false;
}

// Drawing -----------------------------------------------------------------------------------------------------

std::shared_ptr<Engine::Material> ParticlesComponent::ShownMaterial() const {
    // A null material is how particles are hidden here; the system itself keeps running. When
    // shown, the clone goes before the shared materials, and only the first entry is used.
    if (!visible || !internalVisible) return nullptr;
    const auto& chosen = materialsClone ? materialsClone : materials;
    return chosen && !chosen->empty() ? chosen->front() : nullptr;
}

void ParticlesComponent::ShowRenderer(bool /*shown*/) {
    // Hidden particles go on moving; only their drawing stops.
    PutMaterialsOnRenderer();
}

void ParticlesComponent::PutMaterialsOnRenderer() {
    if (Engine::ParticleSystem* system = particleSystem.Get()) system->SetMaterial(ShownMaterial());
}

// Playing -----------------------------------------------------------------------------------------------------

void ParticlesComponent::Play(float time, Tween::Callback onComplete) {
    if (Node* owner = node.Get(); owner && !owner->Visible()) {
        owner->SetVisible(true);
        owner->SetOpacity(1.0f);
    }
    Engine::ParticleSystem* system = particleSystem.Get();
    if (!system) return;
    // In this mode time and shotsCount both limit the series. The playing flag stays unset, so
    // UnPause resumes the tweens but does not start the system.
    if (shots) {
        ShotStep(shotsCount, time, onComplete);
        return;
    }
    playing = true;
    // Comes before Play, so that the stream starts with a full cloud.
    PrewarmIfNeeded();
    system->Play();
    // Zero, a negative time and NaN all mean playing without an end; onComplete is then not
    // called.
    if (!(time > 0.0f)) return;
    // A timer left from an earlier Play would cut this one short. The stop goes by tag, so the
    // component's other tweens go on.
    Tween::Stop(this, COMPLETE_TAG);
    // The tween holds a handle rather than the bare pointer and checks it when the time is up, as
    // the component may be gone by then.
    const Engine::Handle<ParticlesComponent> self(this);
    Tween::Delay(time,
                 [self, onComplete = std::move(onComplete)] {
                     ParticlesComponent* particles = self.Get();
                     if (!particles) return;
                     if (Engine::ParticleSystem* ending = particles->particleSystem.Get()) ending->Stop();
                     particles->playing = false;
                     if (onComplete) onComplete();
                 })
        ->Target(this)
        ->Tags({std::string(COMPLETE_TAG)})
        ->RealTime()
        ->Start();
}

// Fires one shot and books the next. A count or a remaining time of 0 or less on entry means no
// such limit; with neither, the shots go on until stopped. With a step of 3.5, a count of 5 and 8
// seconds, shots fall at 0, 3.5 and 7, leaving 4.5, 1 and -2.5 seconds, so the third is the last
// and onComplete follows one step later, at 10.5.
void ParticlesComponent::ShotStep(int count, float remaining, const Tween::Callback& onComplete) {
    Engine::ParticleSystem* system = particleSystem.Get();
    if (!system) return;
    system->Emit(shotsParticles);
    bool more = true;
    if (remaining > 0.0f) {
        remaining -= shotsStep;
        // A limit that is used up ends the series right here. It must not be handed on, because
        // the next step would read its 0 as no limit.
        more = remaining > 0.0f;
    }
    if (count >= 1) {
        --count;
        more = more && count > 0;
    }
    // A step of no length still waits for the next frame: the tween registry advances a new tween from then on.
    const float wait = std::max(shotsStep, MIN_SHOT_STEP);
    const Engine::Handle<ParticlesComponent> self(this);
    if (more) {
        Tween::Delay(wait, [self, count, remaining, onComplete] {
            if (ParticlesComponent* particles = self.Get()) particles->ShotStep(count, remaining, onComplete);
        })->Start(this);
    } else if (onComplete) {
        Tween::Delay(wait, [self, onComplete] {
            if (self) onComplete();
        })->Start(this);
    }
}

void ParticlesComponent::Pause() {
    // Holds back the next shot or the end of a timed play; the particle system gets no call here.
    Tween::Pause(this);
}

void ParticlesComponent::UnPause() {
    Tween::Unpause(this);
    if (Engine::ParticleSystem* system = particleSystem.Get(); system && playing) system->Play();
}

void ParticlesComponent::Stop() {
    Tween::Stop(this);
    if (Engine::ParticleSystem* system = particleSystem.Get()) system->Stop();
    playing = false;
}

void ParticlesComponent::OnDestroy() {
    // The tweens go first, so that none is left running for a component whose base is being taken
    // down.
    Tween::Stop(this);
    MeshComponent::OnDestroy();
}

void ParticlesComponent::PrewarmIfNeeded() {
    Engine::ParticleSystem* system = particleSystem.Get();
    if (!system || !prewarm || shots) return;
    // Lives of 2 to 4 seconds give a start lifetime of 3 and a simulated run of 4. These particles
    // carry no mark, so the forced pass redraws every one of them. The start lifetime stays at the
    // average until the next pass sees prewarming and restores the mark.
    system->Settings().startLifetime = Engine::FloatRange((minLifeTime + maxLifeTime) / 2.0f);
    system->Simulate(maxLifeTime);
    UpdateParticles(true);
    prewarming = true;
}

// The pass over live particles ----------------------------------------------------------------------------------

float ParticlesComponent::Pick(float low, float high) {
    // The limits may come in either order. Between 2 and 4, a draw of 0.25 gives 2.5.
    return low + (high - low) * random_.Value();
}

const Engine::Transform* ParticlesComponent::BookCamera() const {
    const Scene* ownScene = GetScene();
    const Node* owner = node.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    // In a paused scene there is no camera either, so the particles' mesh keeps the turn it had
    // last.
    if (!host || !ownScene || ownScene->IsPaused()) return nullptr;
    const FlipBook::Book* book = host->flipBook.Get();
    const FlipBook::CameraControl* control = book ? book->cameraControl.Get() : nullptr;
    const Engine::Camera* camera = control ? control->rayCamera.Get() : nullptr;
    return camera ? &camera->GetTransform() : nullptr;
}

void ParticlesComponent::TurnToCamera(const Engine::Transform& camera) {
    const glm::quat rotation = camera.Rotation();
    if (!mesh) return;
    // The unturned shape is saved on the first call, and each turn starts from it. Turning the
    // last result again would add up the rotations.
    if (verticesOriginal.empty()) {
        verticesOriginal = mesh->Vertices();
        verticesTemporary = verticesOriginal;
    }
    if (rotation == prevQuaternion) return;
    for (std::size_t i = 0; i < verticesOriginal.size(); ++i)
        verticesTemporary[i] = rotation * verticesOriginal[i];
    mesh->SetVertices(verticesTemporary);
    prevQuaternion = rotation;
}

void ParticlesComponent::UpdateParticles(bool forceUpdate) {
    Engine::ParticleSystem* system = particleSystem.Get();
    if (!system) return;
    const Scene* ownScene = GetScene();
    const bool scene3D = ownScene && ownScene->type == Scene::Type::Scene3D;
    const Engine::Transform& transform = GetTransform();
    glm::vec3 axis(0.0f, 0.0f, 1.0f);
    if (const Engine::Transform* camera = scene3D ? BookCamera() : nullptr) {
        TurnToCamera(*camera);
        const glm::vec3 toward = transform.Position() - camera->Position();
        // A particle system right at the camera has no direction to it; the z axis then stays.
        if (glm::length(toward) > Engine::Math::EPSILON) axis = glm::normalize(toward);
    }
    // A page mirrored about y shows its particles from behind; turning them half round keeps their look.
    const float flip = !scene3D && transform.Rotation().y != 0.0f ? 180.0f : 0.0f;

    const auto capacity = static_cast<std::size_t>(system->MaxParticles());
    // The buffer must hold as many particles as the system can have, and it is kept between
    // frames. Only the first count entries are valid after the read.
    if (particles.size() != capacity) particles.resize(capacity);
    const int count = system->GetParticles(particles);
    const std::span<Engine::Particle> live = std::span(particles).first(static_cast<std::size_t>(count));
    const bool zone = !isPointShape && impulse != 0.0f;
    const glm::vec3 origin = transform.Position();
    for (Engine::Particle& particle : live) {
        // Lives of 2 to 4 seconds put the threshold at 5. A marked newborn lies above it, and
        // after the draw it has 4 at most, so the impulse is added only once. NEW_PARTICLE_MARK
        // must therefore exceed 1 by more than a particle ages before its first pass.
        if (forceUpdate || particle.remainingLifetime > maxLifeTime + 1.0f) {
            particle.startLifetime = particle.remainingLifetime = Pick(minLifeTime, maxLifeTime);
            particle.rotation = flip + Pick(minRotation, maxRotation);
            const glm::vec3 outward = particle.position - origin;
            // A particle born exactly at the centre has no outward direction; normalising a zero
            // vector would give NaN, so it gets no push.
            if (zone && glm::length(outward) > Engine::Math::EPSILON)
                particle.velocity += impulse * glm::normalize(outward);
        }
        particle.axis = axis;
    }
    // The loop worked on copies; without this call the changes would be lost.
    system->SetParticles(live);
    if (prewarming) system->Settings().startLifetime = Engine::FloatRange(maxLifeTime + NEW_PARTICLE_MARK);
}

void ParticlesComponent::LateUpdate() {
    UpdateParticles(false);
}

void ParticlesComponent::FixedUpdate() {
    Engine::ParticleSystem* system = particleSystem.Get();
    if (!hasDrift || !system) return;
    const auto capacity = static_cast<std::size_t>(system->MaxParticles());
    if (particles.size() != capacity) particles.resize(capacity);
    const int count = system->GetParticles(particles);
    const std::span<Engine::Particle> live = std::span(particles).first(static_cast<std::size_t>(count));
    for (Engine::Particle& particle : live) {
        for (int axis = 0; axis < 3; ++axis) {
            if (drift[axis] != 0.0f)
                particle.velocity[axis] += Pick(-drift[axis], drift[axis]) * Engine::Time::FIXED_STEP;
        }
    }
    system->SetParticles(live);
}

} // namespace BookPlayer::Components
