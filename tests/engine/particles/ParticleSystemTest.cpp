/*
 * Drives particle systems through whole engine frames and checks them from two sides: the live
 * particles copied out of a system, and pixels read from the finished screen. A test starts from a
 * still system with a fixed size and lifetime, changes the settings it is about, then bears
 * particles by hand with Emit or by Play with a rate or bursts. Counts and colours expected after
 * frames follow from the number of frames run. Reading the screen costs a frame too, so it ages
 * the particles.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <vector>

using Engine::Object;
using Engine::Particle;
using Engine::ParticleShapeType;
using Engine::ParticleSystem;
using Testing::BLACK;
using Testing::HIGH;
using Testing::LOW;
using Testing::PixelNear;

namespace {

// An orthographic camera that sees x and y in -1..1 on the 64 x 64 screen, and systems five units in front of it.
class Particles : public Testing::EngineFixture {
protected:
    // The view is two units over 64 pixels, so 32 pixels to a unit: a particle of size 0.5 covers
    // 16 pixels, and pixel 40 lies (40 - 32) / 32 = 0.25 units right of the centre. The opaque
    // black background lets a black probe mean that nothing was drawn there.
    Particles() {
        auto& camera = Object::Create("camera").AddBehaviour<Engine::Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(1);
        camera.SetBackground({0, 0, 0, 1});
    }

    // Still particles that a test emits itself: nothing flows, nothing is born by rate.
    ParticleSystem& MakeSystem(glm::vec3 position = {0, 0, 5}, std::string_view shader = "BookPlayer/Particles") {
        auto& object = Object::Create("sparks");
        object.GetTransform().SetLocalPosition(position);
        auto& system = object.AddBehaviour<ParticleSystem>();
        auto& settings = system.Settings();
        // Without this and the zero rate below, a count would mix the test's own particles with
        // ones the system bore by itself.
        settings.playOnAwake = false;
        settings.emission.rateOverTime = 0;
        settings.startSpeed = Engine::FloatRange(0);
        // Ten seconds are 600 frames, more than a test here runs, so a particle dies of age only
        // where a test shortens its life.
        settings.startLifetime = Engine::FloatRange(10);
        settings.startSize = Engine::FloatRange(0.5F);
        settings.shape.type = ParticleShapeType::Point;
        auto shaderFound = Engine::Shader::Find(shader);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
        // functions that return void.
        EXPECT_TRUE(shaderFound) << shader;
        system.SetMaterial(Engine::Material::Create(shaderFound));
        return system;
    }

    // Sizes the buffer by the count, then cuts it to the number GetParticles reports. The result
    // is a snapshot: changes to it reach the system only through SetParticles.
    static std::vector<Particle> Live(const ParticleSystem& system) {
        std::vector<Particle> particles(static_cast<std::size_t>(system.ParticleCount()));
        particles.resize(static_cast<std::size_t>(system.GetParticles(particles)));
        return particles;
    }

    // Runs one frame and then reads it back, so a call also moves the particles on by 1/60 s. A
    // failed read marks the test failed and yields an empty image.
    Engine::Image Frame() {
        Frames(1);
        auto frame = Runtime().GetGraphics()->ReadFrame();
        EXPECT_TRUE(frame);
        return frame ? *frame : Engine::Image();
    }
};

TEST_F(Particles, ABurstAppearsWhereTheEmitterIsInOneDraw) {
    auto& system = MakeSystem({0.5F, 0.5F, 5});
    system.Settings().maxParticles = 200;
    system.Settings().startColor = {1, 0, 0, 1};
    system.Settings().emission.bursts = {{.time = 0, .count = 200}};
    system.Play();
    // Reset just before the frame, so that the draw calls and items counted below belong to that
    // frame alone.
    Runtime().GetGraphics()->ResetStats();
    const auto frame = Frame();
    EXPECT_EQ(system.ParticleCount(), 200);
    EXPECT_TRUE(PixelNear(frame, HIGH, HIGH, Testing::RED));
    EXPECT_TRUE(PixelNear(frame, LOW, LOW, BLACK));
    // 800 vertices: too many to merge, so the count is the system's own.
    EXPECT_EQ(Runtime().GetGraphics()->Stats().drawCalls, 1);
    EXPECT_EQ(Runtime().GetGraphics()->Stats().items, 1);

    // Clearing takes the live particles away too; ending the emission alone would leave them on
    // the screen for the rest of their ten seconds.
    system.Stop(true, Engine::ParticleStop::EmittingAndClear);
    EXPECT_TRUE(PixelNear(Frame(), HIGH, HIGH, BLACK));
}

TEST_F(Particles, ColourAndSizeFollowTheParticlesLife) {
    auto& system = MakeSystem();
    auto& settings = system.Settings();
    settings.startLifetime = Engine::FloatRange(1);
    settings.colorOverLife.enabled = true;
    settings.colorOverLife.gradient = Engine::ParticleGradient::Fade({1, 0, 0, 1}, {0, 0, 1, 1}, 0, 0);
    settings.sizeOverLife.enabled = true;
    settings.sizeOverLife.curve = Engine::ParticleCurve::Linear(0.2F, 1.6F);
    system.Emit(1);

    // Young: small and red, so the probe a quarter unit off the centre sees the background.
    auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, 32, 32, Testing::RED, 12));
    EXPECT_TRUE(PixelNear(frame, 40, 32, BLACK));
    Frames(50);
    // Near its end (51 of 60 frames): large and mostly blue.
    frame = Frame();
    // At 51/60 = 0.85 of its life the particle has red 0.15 x 255 = 38 and blue 0.85 x 255 = 217.
    // The size curve stands at 0.2 + 1.4 x 0.85 = 1.39, against 0.2 at birth, which carries the
    // edge past this probe. One frame shifts a channel by about 4, so the tolerance of 12 leaves
    // room for a frame or two.
    EXPECT_TRUE(PixelNear(frame, 40, 32, {38, 0, 217, 255}, 12));
    // More than 60 frames have now run since the emission, over one second in all, so the particle
    // must be gone.
    Frames(10);
    EXPECT_EQ(system.ParticleCount(), 0);
}

TEST_F(Particles, AdditiveShadersAddLightAndSoftParticlesFadeNearTheScene) {
    auto& background = Object::Create("ground").AddBehaviour<Engine::MeshRenderer>();
    background.GetTransform().SetLocalPosition({0, 0, 8});
    background.SetMesh(Testing::Quad(-1, -1, 1, 1, 0, Testing::GREEN));
    background.SetMaterial(Engine::Material::Create(Engine::Shader::Find("Engine/Unlit")));

    auto& additive = MakeSystem({-0.5F, 0, 5}, "BookPlayer/ParticlesAdditive");
    auto& soft = MakeSystem({0.5F, 0, 5}, "BookPlayer/SoftParticles");
    EXPECT_EQ(additive.GetMaterial()->GetShader()->State().blend, Engine::BlendMode::Additive);
    // Emit alone is enough to be drawn: neither system is ever played.
    for (auto* system : {&additive, &soft}) {
        system->Settings().startColor = {1, 0, 0, 1};
        system->Emit(1);
    }
    auto frame = Frame();
    // Red added to the green ground gives yellow; a blend that covered the ground would give plain
    // red, as the soft particle does below.
    EXPECT_TRUE(PixelNear(frame, LOW, 32, {255, 255, 0, 255}));
    // No depth texture: the scene counts as far away and the soft particle draws fully.
    EXPECT_TRUE(PixelNear(frame, HIGH, 32, Testing::RED));

    // A depth texture that puts the scene at the near plane hides the soft particle altogether.
    auto nearDepth = Engine::Texture::Create(1, 1);
    const std::uint8_t zero[] = {0, 0, 0, 255};
    nearDepth->SetPixels(zero);
    Engine::Material::SetGlobalTexture("_CameraDepthTexture", nearDepth);
    Engine::Material::SetGlobalVector("_ClipPlanes", {0.3F, 1000, 1, 0});
    frame = Frame();
    // The globals are set for materials at large, not for one system, so they are taken away as
    // soon as the frame is read.
    Engine::Material::ClearGlobals();
    EXPECT_TRUE(PixelNear(frame, HIGH, 32, Testing::GREEN));
}

TEST_F(Particles, ShapesBearTheirParticlesWhereTheySay) {
    struct Case {
        const char* name;
        ParticleShapeType type;
        bool fromShell;
        glm::vec3 scale;
        std::function<bool(const Particle&)> holds;
    };
    const Case cases[] = {
        {"sphere volume", ParticleShapeType::Sphere, false, glm::vec3(1),
         [](const Particle& p) {
             // The dot product is the distance times the cosine between velocity and position, so
             // asking for 0.999 of the distance allows about 2.5 degrees of drift. For a particle
             // born at the very centre both sides are zero and the check still holds.
             const float distance = glm::length(p.position);
             // Born outward: the velocity points along the position.
             return distance <= 2.0001F && glm::dot(glm::normalize(p.velocity), p.position) >= distance * 0.999F;
         }},
        {"sphere shell", ParticleShapeType::Sphere, true, glm::vec3(1),
         [](const Particle& p) { return std::abs(glm::length(p.position) - 2.0F) < 1e-4F; }},
        {"box", ParticleShapeType::Box, false, glm::vec3(1, 2, 3),
         [](const Particle& p) {
             // Scale is the full size of the box: 1 x 2 x 3 gives half extents of 0.5, 1 and 1.5.
             // Box particles leave straight along z, so the velocity is compared whole.
             return std::abs(p.position.x) <= 0.5F && std::abs(p.position.y) <= 1.0F &&
                    std::abs(p.position.z) <= 1.5F && p.velocity == glm::vec3(0, 0, 3);
         }},
        {"point", ParticleShapeType::Point, false, glm::vec3(1),
         [](const Particle& p) {
             return p.position == glm::vec3(0) && std::abs(glm::length(p.velocity) - 3.0F) < 1e-4F;
         }},
    };
    for (const auto& test : cases) {
        auto& system = MakeSystem();
        system.Settings().startSpeed = Engine::FloatRange(3);
        system.Settings().shape = {.type = test.type, .radius = 2, .fromShell = test.fromShell, .scale = test.scale};
        system.Emit(500);
        // No frame runs between Emit and this reading, so positions are those of birth, not yet
        // moved by the speed of 3.
        const auto particles = Live(system);
        ASSERT_EQ(particles.size(), 500U) << test.name;
        glm::vec3 low(0);
        glm::vec3 high(0);
        for (const auto& particle : particles) {
            ASSERT_TRUE(test.holds(particle)) << test.name;
            low = glm::min(low, particle.position);
            high = glm::max(high, particle.position);
        }
        // Spread through the shape, not heaped in one spot.
        if (test.type != ParticleShapeType::Point) {
            // The box's diagonal is sqrt(1 + 4 + 9) = 3.74, so 3 asks for most of it. The bounds
            // of a sphere of radius 2 measure at most 4 x sqrt(3) = 6.93 across, so 3.5 asks for
            // about half.
            EXPECT_GT(glm::length(high - low), test.type == ParticleShapeType::Box ? 3.0F : 3.5F) << test.name;
        }
        system.GetObject().Destroy();
    }
}

TEST_F(Particles, RateAndAStartBurstFillTheCloudAndPrewarmStartsFull) {
    auto& flowing = MakeSystem();
    flowing.Settings().emission.rateOverTime = 3;
    flowing.Settings().emission.bursts = {{.time = 0, .count = 3}};
    flowing.Play();
    Frames(1);
    EXPECT_EQ(flowing.ParticleCount(), 3);
    Frames(60);
    // 61 frames are 1.017 s, which at 3 a second makes three births on top of the burst's three.
    EXPECT_EQ(flowing.ParticleCount(), 6);

    auto& warm = MakeSystem();
    warm.Settings().emission.rateOverTime = 50;
    warm.Settings().startLifetime = Engine::FloatRange(2);
    warm.Settings().duration = 2;
    warm.Settings().prewarm = true;
    // Play itself does the filling: 50 a second over a life of 2 s is 100 alive at once, give or
    // take a birth or death at the edges.
    warm.Play();
    // Full before its first frame: one lifetime's worth of births, of every age.
    EXPECT_NEAR(warm.ParticleCount(), 100, 2);
    EXPECT_TRUE(warm.IsPlaying());
    float youngest = 2;
    float oldest = 0;
    for (const auto& particle : Live(warm)) {
        // Age is the lifetime at birth less what remains. Births are 0.02 s apart, so a full cloud
        // holds ages from near 0 to near 2.
        youngest = std::min(youngest, particle.startLifetime - particle.remainingLifetime);
        oldest = std::max(oldest, particle.startLifetime - particle.remainingLifetime);
    }
    EXPECT_LT(youngest, 0.1F);
    EXPECT_GT(oldest, 1.8F);

    // Simulating ahead from stopped leaves the grown cloud paused until Play carries on.
    auto& ahead = MakeSystem();
    ahead.Settings().emission.rateOverTime = 10;
    ahead.Simulate(1);
    EXPECT_TRUE(ahead.IsPaused());
    EXPECT_EQ(ahead.ParticleCount(), 10);
    Frames(5);
    EXPECT_EQ(ahead.ParticleCount(), 10);
    ahead.Play();
    // Six frames are 0.1 s, time for just one more birth at 10 a second.
    Frames(6);
    EXPECT_EQ(ahead.ParticleCount(), 11);
}

TEST_F(Particles, AFixedSeedReplaysTheSameCloud) {
    // Builds a fresh system for a seed, runs it and destroys it, so runs share nothing but the
    // settings. 20 frames at 30 a second bear about ten particles, and the shortest life of 1 s
    // outlasts the run. The seed is set before Play so that it governs the births from the first
    // one on.
    const auto cloud = [&](std::uint64_t seed) {
        auto& system = MakeSystem();
        system.Settings().shape.type = ParticleShapeType::Sphere;
        system.Settings().startSpeed = {1, 4};
        system.Settings().startLifetime = {1, 3};
        system.Settings().startRotation = {0, 360};
        system.Settings().emission.rateOverTime = 30;
        system.SetRandomSeed(seed);
        system.Play();
        Frames(20);
        auto particles = Live(system);
        system.GetObject().Destroy();
        return particles;
    };
    const auto same = [](const std::vector<Particle>& a, const std::vector<Particle>& b) {
        // Sizes are compared first because this form of std::equal would read past the end of a
        // shorter second vector. Floats are compared exactly: a replay repeats the same
        // arithmetic, so no tolerance is wanted.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                   return x.position == y.position && x.velocity == y.velocity && x.rotation == y.rotation &&
                          x.remainingLifetime == y.remainingLifetime && x.randomSeed == y.randomSeed;
               });
    };
    const auto first = cloud(7);
    // Two empty clouds would also compare equal, so the comparison means something only when
    // particles were born.
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(same(first, cloud(7)));
    EXPECT_FALSE(same(first, cloud(8)));
}

TEST_F(Particles, EndlessBurstsOfZeroLifetimeWaitAFrameBetweenShots) {
    auto& system = MakeSystem();
    system.Settings().startLifetime = Engine::FloatRange(0);
    // A burst with no interval, and one with an interval too short to count.
    system.Settings().emission.bursts = {
        {.time = 0, .count = 2, .cycles = Engine::ParticleBurst::FOREVER},
        {.time = 0, .count = 2, .cycles = Engine::ParticleBurst::FOREVER, .interval = 1e-30F}};
    system.Play();
    for (int frame = 0; frame < 5; ++frame) {
        Frames(1);
        // Only this frame's shot: the last one's particles died at once, and no shot fires twice in a frame.
        EXPECT_EQ(system.ParticleCount(), 4) << frame;
    }
    // Simulating far ahead takes one shot a step (two where a cycle ends within it), not an unbounded number.
    system.Simulate(1000);
    // Two bursts of 2, fired twice within the last step, make 8; the particles of earlier steps
    // have died.
    EXPECT_LE(system.ParticleCount(), 8);
    system.Stop(true, Engine::ParticleStop::EmittingAndClear);
    // The system is stopped first, so the bursts add nothing: these three have a life of zero as
    // well, and the next frame ends them.
    system.Emit(3);
    Frames(1);
    EXPECT_EQ(system.ParticleCount(), 0);
}

TEST_F(Particles, ForceVelocityAndRotationMoveParticlesInTheirSpaces) {
    auto& system = MakeSystem();
    auto& settings = system.Settings();
    settings.simulationSpace = Engine::ParticleSpace::World;
    // The emitter is turned a quarter about z, so its local x is the world's y.
    system.GetTransform().SetLocalEulerAngles({0, 0, 90});
    settings.forceOverLife = {.enabled = true, .force = {1, 0, 0}, .space = Engine::ParticleSpace::Local};
    settings.velocityOverLife = {.enabled = true, .velocity = {0, 0, 2}, .space = Engine::ParticleSpace::World};
    settings.rotationOverLife = {.enabled = true, .speed = Engine::FloatRange(90)};
    system.Emit(1);
    system.Play();
    Frames(60);
    const auto particle = Live(system).at(0);
    EXPECT_NEAR(particle.velocity.x, 0, 1e-4F);
    // One second under a force of 1, turned onto y, gives a velocity of 1 and a path of 1/2 x 1 x
    // 1 = 0.5. Moving in 60 steps can put the path off by about 0.5 / 60 = 0.008, hence the wider
    // tolerance on the position.
    EXPECT_NEAR(particle.velocity.y, 1, 1e-3F);
    EXPECT_NEAR(particle.position.y, 0.5F, 0.02F);
    // Positions are in world space here, so they start from the emitter's z of 5; 2 units a second
    // for one second end at 7.
    EXPECT_NEAR(particle.position.z, 5 + 2, 1e-3F);
    EXPECT_NEAR(particle.rotation, 90, 0.01F);

    // Local particles ride along with their object; world ones stay put.
    auto& local = MakeSystem({-0.5F, 0, 5});
    local.Settings().startColor = {0, 0, 1, 1};
    local.Emit(1);
    local.GetTransform().SetLocalPosition({0.5F, 0.5F, 5});
    system.Clear();
    const auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, HIGH, HIGH, Testing::BLUE));
    EXPECT_TRUE(PixelNear(frame, LOW, 32, BLACK));
}

TEST_F(Particles, LiveParticlesCanBeRewritten) {
    auto& system = MakeSystem();
    system.Settings().maxParticles = 2;
    system.Emit(5);
    auto particles = Live(system);
    ASSERT_EQ(particles.size(), 2U);
    // In the system's own space: it simulates locally, five units in front of the camera.
    particles[0].position = {0.5F, -0.5F, 0};
    // Colours are bytes here, 0 to 255, while the settings' startColor runs from 0 to 1.
    particles[0].startColor = {0, 255, 0, 255};
    particles[0].remainingLifetime = 0.5F;
    // Less than a frame of 1/60 = 0.0167 s, so this particle dies in the next frame while the
    // first, with half a second left, lives on.
    particles[1].remainingLifetime = 0.01F;
    system.SetParticles(particles);
    const auto frame = Frame();
    EXPECT_EQ(system.ParticleCount(), 1);
    EXPECT_TRUE(PixelNear(frame, HIGH, LOW, Testing::GREEN));
    EXPECT_TRUE(PixelNear(frame, 32, 32, BLACK));

    // The buffer never grows past the maximum, whatever is handed in.
    std::vector<Particle> many(10);
    system.SetParticles(many);
    // Counted before another frame runs, so it is the cap, not the end of a life, that cuts ten
    // down to two.
    EXPECT_EQ(system.ParticleCount(), 2);
}

TEST_F(Particles, TheCountIsCappedAndPlayStatesHold) {
    auto& system = MakeSystem();
    system.Settings().maxParticles = 1'000'000;
    log.Expect("1000000 particles asked for, 10000 kept");
    system.Emit(20'000);
    // Two cuts in a row: the million asked for becomes 10000, and the 20000 emitted stop at that.
    EXPECT_EQ(system.ParticleCount(), Engine::ParticleSettings::MAX_PARTICLES);
    system.Clear();

    auto& once = MakeSystem();
    once.Settings().looping = false;
    once.Settings().duration = 0.5F;
    once.Settings().emission.rateOverTime = 20;
    once.Play();
    // Paused straight after Play, the system's clock stands still: ten running frames at 20 a
    // second would have borne three particles.
    once.Pause();
    Frames(10);
    EXPECT_EQ(once.ParticleCount(), 0);
    EXPECT_TRUE(once.IsPaused());
    once.Play();
    Frames(60);
    // The cycle ended after half a second: ten births, and the system stopped while its particles live on.
    EXPECT_EQ(once.ParticleCount(), 10);
    EXPECT_TRUE(once.IsStopped());
    EXPECT_TRUE(once.IsAlive());
}

TEST_F(Particles, CopiesAreDrawnOnTheirOwnAndPlayWithTheirParents) {
    auto& parent = MakeSystem({-0.5F, 0, 5});
    parent.Settings().startColor = {0, 1, 0, 1};
    parent.Settings().emission.bursts = {{.time = 0, .count = 1}};
    auto& child = MakeSystem({0, 0.5F, 0});
    // With false the child keeps its local position, so it stands at (-0.5, 0.5, 5) in the world,
    // and its copy at (0.5, 0.5, 5) once the copied parent is moved.
    child.GetObject().SetParent(&parent.GetObject(), false);
    child.Settings().startColor = {0, 0, 1, 1};
    child.Settings().emission.bursts = {{.time = 0, .count = 1}};

    auto& copy = Object::Instantiate(parent.GetObject());
    copy.GetTransform().SetLocalPosition({0.5F, 0, 5});
    auto* copied = copy.GetBehaviour<ParticleSystem>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->IsStopped());
    // Only the copied parent is played; the blue pixel above it shows that its child plays along.
    copied->Play();
    auto frame = Frame();
    EXPECT_TRUE(PixelNear(frame, HIGH, 32, Testing::GREEN));
    EXPECT_TRUE(PixelNear(frame, HIGH, HIGH, Testing::BLUE));
    // The original never played: neither it nor its child drew.
    EXPECT_TRUE(PixelNear(frame, LOW, 32, BLACK));
    EXPECT_TRUE(PixelNear(frame, LOW, HIGH, BLACK));

    parent.GetObject().Destroy();
    Frames(1);
    EXPECT_TRUE(PixelNear(Frame(), HIGH, 32, Testing::GREEN));
}

TEST_F(Particles, TheDefaultParticleIsASoftRoundGlow) {
    auto texture = Runtime().Assets().Load<Engine::Texture>("Textures/default_particle");
    ASSERT_TRUE(texture);
    const auto pixels = texture->ReadPixels().value_or(Engine::Image());
    // A texture that cannot be read arrives here as an empty image, and stopping now keeps the
    // pixel reads below off it.
    ASSERT_FALSE(pixels.Empty());
    const int side = texture->Width();
    EXPECT_EQ(texture->Height(), side);
    EXPECT_GT(pixels.Pixel(side / 2, side / 2).a, 230);
    EXPECT_EQ(pixels.Pixel(0, 0).a, 0);
    EXPECT_EQ(pixels.Pixel(side / 2, side / 2).r, 255);
}

} // namespace
