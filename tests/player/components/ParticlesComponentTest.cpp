/*
 * Builds one-node scenes from JSON tables and checks what a particles component makes of them:
 * settings, births, lifetimes, shots, completions, shaders and drawn pixels. Show puts together
 * the project, prepares and activates its scene and keeps the component, and System, Live and
 * BornNow then read the particle system behind it. Most tests call Play and step frames before
 * they look at the particles. Calling Show again destroys the earlier project, so references taken
 * from it must not be used afterwards. The book fixture near the end covers a 3D page, where
 * particles turn toward the camera.
 */
#include "player/components/ParticlesComponent.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Shader.h"
#include "player/Player.h"
#include "player/PlayerFixture.h"
#include "player/book3d/Book3DFixture.h"
#include "player/book3d/CameraControl.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <cmath>
#include <fmt/format.h>
#include <glm/gtx/quaternion.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using BookPlayer::Components::ParticlesComponent;

namespace {

class Particles : public Testing::PlayerFixture {
protected:
    // A shown scene with a camera and, on node 3, a particles component of the given table.
    ParticlesComponent& Show(const std::string& table, const char* type = "scene2d", const char* nodeExtra = "",
                             const char* projectExtra = "") {
        // The frame after Destroy gives the old project time to go before a new one is built with
        // the same node ids. This is what lets a test loop over tables or call Show several times.
        if (Player().project) {
            Player().project->GetObject().Destroy();
            Frames(1);
        }
        // `projectExtra` and `nodeExtra` are pasted in front of other members, so each must be
        // empty or end with a comma.
        BookPlayer::Project& project = BuildProject(fmt::format(
            R"({{ {} "scenes": [{{"id": 1, "type": "{}", "actions": [], "nodes": [
                {{"id": 2, "position": [0, 0, -10], "components": {{"camera": {{"background": "#000000"}}}}}},
                {{"id": 3, {} "components": {{"particles": {}}}}}]}}]}})",
            projectExtra, type, nodeExtra, table));
        BookPlayer::Scene& scene = *project.scenes[0];
        // The scene is prepared first and activated second; the component is fetched after both,
        // when tests may play it.
        scene.PreparePlaying();
        scene.GetObject().SetActive(true);
        particles = project.ReferencedNode(3)->particlesComponent.Get();
        return *particles;
    }
    // Needs a particle system to exist. An empty table makes none, so a test must not call this
    // after showing "{}".
    Engine::ParticleSystem& System() { return *particles->particleSystem; }
    // GetParticles fills a buffer that the caller has sized, hence the count first. The result is
    // a copy and does not follow later frames.
    std::vector<Engine::Particle> Live() {
        std::vector<Engine::Particle> live(static_cast<std::size_t>(System().ParticleCount()));
        System().GetParticles(live);
        return live;
    }
    // Whether a particle was born in the frame that just ran.
    bool BornNow() {
        // A particle's age is its lifetime less what remains of it. One frame at 60 per second
        // ages it by about 0.017 s, far above the limit of 0.0001, so births of earlier frames are
        // not counted again.
        for (const auto& particle : Live()) {
            if (particle.startLifetime - particle.remainingLifetime < 1e-4f) return true;
        }
        return false;
    }

    // The last finished frame; an empty picture, failing the test, when there is none.
    Engine::Image Picture() {
        auto frame = Runtime().GetGraphics()->ReadFrame();
        EXPECT_TRUE(frame);
        return frame ? *frame : Engine::Image();
    }

    ParticlesComponent* particles = nullptr;
};

// The system's own start lifetime is a mark of 14, outside the table's range of 2 to 4; the
// particles read later must hold a value from the table and not the mark. Three are born at once
// and three more in the following second, and as the shortest life is 2 s, none has died by the
// count of 6.
TEST_F(Particles, EveryParticleGetsALifetimeOfItsRangeAndTheRateFillsIn) {
    ParticlesComponent& cloud = Show(R"({"rate": 3, "life_time": [2, 4], "rotation": [10, 20], "count": 50})");
    EXPECT_EQ(System().Settings().startLifetime.max, 14.0f) << "born with a mark the pass recognises";
    cloud.Play(0, nullptr);
    Frames(1);
    EXPECT_EQ(System().ParticleCount(), 3) << "as many as the rate at once";
    Frames(60);
    EXPECT_EQ(System().ParticleCount(), 6) << "then the rate per second";
    for (const auto& particle : Live()) {
        EXPECT_GE(particle.startLifetime, 2.0f);
        EXPECT_LE(particle.startLifetime, 4.0f);
        EXPECT_EQ(particle.axis, glm::vec3(0, 0, 1));
    }
    EXPECT_EQ(cloud.MaxLifeTime(), 4.0f);
}

TEST_F(Particles, AHalfTurnAboutYTurnsEveryParticleHalfRound) {
    ParticlesComponent& cloud =
        Show(R"({"rate": 5, "rotation": [10, 20], "life_time": [3, 3]})", "scene2d", R"("rotation": [0, 180, 0],)");
    cloud.Play(0, nullptr);
    Frames(2);
    ASSERT_FALSE(Live().empty());
    for (const auto& particle : Live()) {
        // The table's 10 to 20 degrees plus the half turn of 180 give 190 to 200.
        EXPECT_GE(particle.rotation, 190.0f);
        EXPECT_LE(particle.rotation, 200.0f);
    }
}

// With a life of 0.5 s, three shots come at 0, 0.5 and 1.0 and the completion at 1.5. In the
// second case the time of 1 s is over before the next shot is due at 1.75, so there is one shot
// and the completion comes at 1.75. The steps lie three quarters of the way up the life range: 1 +
// 0.75 * (2 - 1) = 1.75.
TEST_F(Particles, ShotsComeAStepApartAndTheCompletionAStepAfterTheLast) {
    struct Case {
        const char* name;
        const char* table;
        float time;
        int shots;
        float step;
    };
    const Case cases[] = {
        {"three shots", R"({"shots": true, "rate": 3, "life_time": [0.5, 0.5], "count": 4})", 0.0f, 3, 0.5f},
        {"time cuts them short", R"({"shots": true, "rate": 3, "life_time": [1, 2], "count": 4})", 1.0f, 1, 1.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticlesComponent& burst = Show(c.table);
        EXPECT_FLOAT_EQ(burst.shotsStep, c.step);
        std::vector<double> shots;
        // A negative value stands for "not completed yet" and keeps the loop below running; the
        // limit of 10 s ends it if the completion never comes.
        double completed = -1.0;
        const double start = Engine::Time::Now();
        burst.Play(c.time, [&] { completed = Engine::Time::Now() - start; });
        EXPECT_EQ(System().ParticleCount(), 4) << "the first shot at once";
        while (completed < 0.0 && Engine::Time::Now() - start < 10.0) {
            Frames(1);
            // The shot that Play fired is recorded here after the first frame, about 0.017 s late,
            // which the tolerance of two frames (1/30 s) takes in.
            if (BornNow()) shots.push_back(Engine::Time::Now() - start);
        }
        ASSERT_EQ(shots.size(), static_cast<std::size_t>(c.shots));
        for (std::size_t i = 0; i < shots.size(); ++i)
            EXPECT_NEAR(shots[i], c.step * static_cast<double>(i), 1.0 / 30);
        EXPECT_NEAR(completed, c.step * c.shots, 1.0 / 30);
    }
}

// A life of zero makes the step zero as well. That must give one shot in each frame, not an
// endless run of shots within one, and at most two shots of 2 particles may be alive together.
TEST_F(Particles, ShotsOfNoLifetimeComeOnePerFrame) {
    ParticlesComponent& burst = Show(R"({"shots": true, "rate": 0, "life_time": [0, 0], "count": 2})");
    burst.Play(0, nullptr);
    for (int frame = 0; frame < 5; ++frame) {
        Frames(1);
        EXPECT_TRUE(BornNow());
        EXPECT_LE(System().ParticleCount(), 4);
    }
    burst.Stop();
    Frames(2);
    EXPECT_FALSE(BornNow());
}

TEST_F(Particles, AContinuousPlayEndsAfterItsRealTimeUnlessPausedOrStopped) {
    ParticlesComponent& cloud = Show(R"({"rate": 2, "life_time": [1, 1]})");
    // At half speed the 2.5 s of real time are 1.25 s of game time, so an end measured on the
    // scaled clock would come at 5 s and miss the check.
    Engine::Time::SetTimeScale(0.5f);
    int ended = 0;
    double at = 0.0;
    const double start = Engine::Time::UnscaledNow();
    cloud.Play(2.5f, [&] {
        ++ended;
        at = Engine::Time::UnscaledNow() - start;
    });
    EXPECT_TRUE(System().IsPlaying());
    ASSERT_TRUE(RunUntil([&] { return ended > 0; }, 5.0));
    EXPECT_NEAR(at, 2.5, 1.0 / 30) << "real time, whatever the game's speed";
    EXPECT_FALSE(cloud.playing);
    EXPECT_FALSE(System().IsEmitting());
    // The time scale is global, so it goes back to 1 before the plays below are timed in frames.
    Engine::Time::SetTimeScale(1.0f);

    cloud.Play(1.0f, [&] { ++ended; });
    // Half of the one second is played, then two seconds pass paused. Were the pause counted, the
    // second end would already have come.
    Frames(30);
    cloud.Pause();
    Frames(120);
    EXPECT_EQ(ended, 1) << "the end waits while paused";
    cloud.UnPause();
    ASSERT_TRUE(RunUntil([&] { return ended == 2; }, 1.0));

    // Stop has to drop the completion of the 0.5 s play: two seconds of frames follow, ample for
    // it to fire if it were still waiting. A time of 0 means no end, so the last completion is not
    // called either.
    cloud.Play(0.5f, [&] { ++ended; });
    cloud.Stop();
    cloud.Play(0.0f, [&] { ++ended; });
    Frames(120);
    EXPECT_EQ(ended, 2) << "a stopped play never ends, and one of no time goes on for ever";
    EXPECT_TRUE(System().IsEmitting());
}

TEST_F(Particles, FadesBecomeAlphaKeys) {
    // The fade in takes the first 0.6 of the life and the fade out the last 0.6, so they overlap
    // in the middle. At 3/7 of the life the ramps stand at 0.71 and 0.95, whose product is the
    // expected 0.68; 4/7 mirrors it.
    Show(R"({"life_opacity": [0.6, 0.6]})");
    const auto& overlapping = System().Settings().colorOverLife.gradient.AlphaKeys();
    ASSERT_EQ(overlapping.size(), 8U);
    EXPECT_FLOAT_EQ(overlapping.front().alpha, 0.0f);
    EXPECT_FLOAT_EQ(overlapping.back().alpha, 0.0f);
    EXPECT_NEAR(overlapping[3].alpha, 0.68f, 0.01f);
    EXPECT_NEAR(overlapping[4].alpha, 0.68f, 0.01f);
    // This destroys the system that `overlapping` refers to, so its checks have to stay above.
    // With no fades, two keys are enough, starting at full alpha.
    Show(R"({"life_opacity": [0, 0], "life_color": ["#ff0000", "#0000ff"]})");
    const auto& gradient = System().Settings().colorOverLife.gradient;
    ASSERT_EQ(gradient.AlphaKeys().size(), 2U);
    EXPECT_FLOAT_EQ(gradient.AlphaKeys()[0].alpha, 1.0f);
    EXPECT_FLOAT_EQ(gradient.AlphaKeys()[1].time, 1.0f);
    ASSERT_EQ(gradient.ColorKeys().size(), 2U);
    EXPECT_FLOAT_EQ(gradient.ColorKeys()[1].color.b, 1.0f);
}

TEST_F(Particles, TheShaderFollowsTheSceneTheProjectAndTheBlending) {
    // Whether soft particles are on depends on the quality settings, so the expected shader of a
    // plain 3D scene is chosen at run time.
    const bool soft = Player().qualityManager.SoftParticlesEnabled();
    struct Case {
        const char* type;
        const char* table;
        const char* project;
        std::string shader;
    };
    // Soft particles are expected in a 3D scene that is not augmented; popups and additive
    // blending add to the name; a shader named in the table wins, even in a 2D scene.
    const Case cases[] = {
        {"scene2d", R"({"rate": 1})", "", "Particles"},
        {"scene3d", R"({"rate": 1})", "", soft ? "SoftParticles" : "Particles"},
        {"scene3d", R"({"rate": 1})", R"("augmented": true,)", "Particles"},
        {"popup", R"({"blending": "additive"})", "", "ParticlesPopupAdditive"},
        {"scene2d", R"({"shader": "SoftParticles"})", "", "SoftParticles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shader);
        ParticlesComponent& cloud = Show(c.table, c.type, "", c.project);
        ASSERT_TRUE(cloud.particleSystem);
        EXPECT_EQ(cloud.shaderName, c.shader);
        ASSERT_TRUE(System().GetMaterial());
        EXPECT_EQ(System().GetMaterial()->GetShader()->Name(), "BookPlayer/" + c.shader);
        EXPECT_TRUE(System().GetMaterial()->MainTexture()) << "the default particle";
        // Drawn, so that each variant compiles (a shader that does not logs an error line).
        cloud.Play(0, nullptr);
        Frames(2);
        EXPECT_GT(System().ParticleCount(), 0);
    }
}

TEST_F(Particles, BadDataIsLoggedAndMended) {
    // Each expected message is announced before the Show that logs it, because the data is checked
    // while the project is being built.
    log.Expect("Invalid particle spark");
    Show(R"({"materials": [{"key": "a"}, {"key": "b"}], "vertices": [[0,0,0],[1,0,0],[1,1,0]],
             "indices": [[0,1,2],[0,2,1]]})",
         "scene2d", R"("name": "spark",)");
    // Two materials with two index lists would make two submeshes; one is kept.
    EXPECT_EQ(System().ParticleMesh()->SubMeshCount(), 1);
    log.Expect("ask for 1000000");
    Show(R"({"count": 1000000})", "scene2d", R"("name": "many",)");
    EXPECT_EQ(System().Settings().maxParticles, ParticlesComponent::MAX_COUNT);
    log.Expect("1 life colours");
    Show(R"({"life_color": ["#ff0000"]})", "scene2d", R"("name": "pale",)");
    // A single colour is dropped altogether and leaves no colour keys.
    EXPECT_TRUE(System().Settings().colorOverLife.gradient.ColorKeys().empty());
    EXPECT_FALSE(Show("{}").particleSystem) << "an empty table makes no particle system";
}

TEST_F(Particles, ZonesPushTheirBirthsOutwardAndDriftStirsThem) {
    // Particle positions are in scene space, so the node's x of 4 is taken off to get the
    // direction from the zone's centre. The velocity must point along it with the impulse as its
    // length.
    ParticlesComponent& zone =
        Show(R"({"emitter_type": "SphereZone", "sphere_radius": 2, "impulse": 3, "rate": 20, "life_time": [5, 5]})",
             "scene2d", R"("position": [4, 0, 0],)");
    zone.Play(0, nullptr);
    Frames(3);
    ASSERT_FALSE(Live().empty());
    for (const auto& particle : Live()) {
        const glm::vec3 outward = particle.position - glm::vec3(4, 0, 0);
        EXPECT_NEAR(glm::length(particle.velocity), 3.0f, 1e-3);
        EXPECT_NEAR(glm::dot(glm::normalize(particle.velocity), glm::normalize(outward)), 1.0f, 1e-3);
    }

    ParticlesComponent& stirred = Show(R"({"drift": [4, 0, 0], "rate": 20, "life_time": [5, 5]})");
    EXPECT_TRUE(stirred.hasDrift);
    // The component stores half of the table's drift. After one second the speed along x can be at
    // most 2 * 1, and y, which has no drift, must stay exactly 0.
    EXPECT_EQ(stirred.drift, glm::vec3(2, 0, 0));
    stirred.Play(0, nullptr);
    Frames(60);
    // One moving particle is enough, since those born in the last frame may not have been stirred
    // yet.
    bool moved = false;
    for (const auto& particle : Live()) {
        moved = moved || particle.velocity.x != 0.0f;
        EXPECT_LE(std::abs(particle.velocity.x), 2.0f * 1.0f + 1e-3f);
        EXPECT_EQ(particle.velocity.y, 0.0f);
    }
    EXPECT_TRUE(moved);
}

TEST_F(Particles, ACloneCopiesTheShapeTheMaterialAndTheSettings) {
    ParticlesComponent& source =
        Show(R"({"shots": true, "rate": 2, "life_time": [1, 3], "count": 7, "drift": [2, 0, 0]})");
    auto& copy = Engine::Object::Create("copy").AddBehaviour<ParticlesComponent>();
    // The cast hands the source over as its base class, so the clone has to find the particle data
    // behind a MeshComponent reference.
    copy.Initialize(static_cast<const BookPlayer::Components::MeshComponent&>(source));
    ASSERT_TRUE(copy.particleSystem);
    // Room for two shots of 7. The step is 1 + 0.75 * (3 - 1) = 2.5, and the drift of 1 is the
    // source's already halved value: halving it again would give 0.5.
    EXPECT_EQ(copy.particleSystem->Settings().maxParticles, 14);
    EXPECT_EQ(copy.particleSystem->GetMaterial(), System().GetMaterial());
    EXPECT_NE(copy.GetMesh(), source.GetMesh()) << "a mesh of its own";
    EXPECT_EQ(copy.GetMesh()->Vertices(), source.GetMesh()->Vertices());
    EXPECT_TRUE(copy.shots);
    EXPECT_FLOAT_EQ(copy.shotsStep, 2.5f);
    EXPECT_EQ(copy.drift, glm::vec3(1, 0, 0));
    EXPECT_EQ(copy.MaxLifeTime(), 3.0f);
    copy.Play(0, nullptr);
    EXPECT_EQ(copy.particleSystem->ParticleCount(), 7);
}

TEST_F(Particles, TheDefaultParticleDrawsAndAHiddenNodeHidesIt) {
    ParticlesComponent& glow = Show(R"({"rate": 1, "life_time": [10, 10], "life_size": [4, 4]})");
    glow.Play(0, nullptr);
    Frames(2);
    const Engine::Image shown = Picture();
    EXPECT_GT(shown.Pixel(32, 24).r, 200) << "a white glow at the centre";
    EXPECT_TRUE(Testing::PixelNear(shown, 2, 2, Testing::BLACK)) << "and the background beyond it";

    // Hiding the node must stop the drawing but not the simulation, which is why the picture and
    // the particle count are checked apart.
    particles->node->SetVisible(false);
    Frames(1);
    EXPECT_TRUE(Testing::PixelNear(Picture(), 32, 24, Testing::BLACK));
    EXPECT_GT(System().ParticleCount(), 0) << "hidden particles live on";

    particles->node->SetVisible(false);
    glow.Play(0, nullptr);
    EXPECT_TRUE(particles->node->Visible()) << "a play shows its node";
}

// Per-instance copies of the materials (a clip mask, a glow) reach the particle system at once, not at its next
// change of visibility.
TEST_F(Particles, MaterialCopiesReachTheParticleSystemAtOnce) {
    ParticlesComponent& sparks = Show(R"({"rate": 1, "materials": [{"key": "spark"}], "vertices": [[-1,-1,0],[-1,1,0],
        [1,1,0],[1,-1,0]], "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]]})");
    Frames(1);
    ASSERT_TRUE(sparks.materials && !sparks.materials->empty());
    // No copies may exist beforehand. The call below is what makes them, and no frame runs before
    // the system's material is compared, so a delayed update would fail.
    ASSERT_FALSE(sparks.materialsClone);
    const auto copies = sparks.MaterialsClone().value_or(std::vector<std::shared_ptr<Engine::Material>>{});
    ASSERT_TRUE(!copies.empty() && copies.front());
    EXPECT_EQ(System().GetMaterial(), copies.front());
}

// Gives these tests the 3D book and its camera in place of the flat scene of the other fixture.
class ParticlesInTheBook : public Testing::Book3DFixture {};

TEST_F(ParticlesInTheBook, ParticlesOfAThreeDimensionalPageFaceTheBooksCamera) {
    Open(Description({PopUpPage(1, 0, R"({"id": 3, "name": "sparks", "position": [0, 2, 0],
        "components": {"particles": {"rate": 4, "life_time": [5, 5]}}})")},
                     1));
    ParticlesComponent& sparks = *Player().project->ReferencedNode(3)->particlesComponent;
    sparks.Play(0, nullptr);
    Frames(2);
    const Engine::Transform& camera = Camera().rayCamera->GetTransform();
    const glm::quat turn = camera.Rotation();
    // Without a real turn of the camera, a shape that was never rotated would pass the checks
    // below just as well.
    ASSERT_GT(std::abs(glm::angle(turn)), 0.1f) << "the camera looks down at the book, not along z";
    EXPECT_EQ(sparks.prevQuaternion, turn);
    const auto& vertices = sparks.GetMesh()->Vertices();
    ASSERT_EQ(vertices.size(), 4U);
    // The first corner of the default quad, turned as the camera is. Vertex 0 of the mesh must be
    // this point.
    const glm::vec3 corner =
        turn * glm::vec3(-ParticlesComponent::DEFAULT_HALF_SIZE, -ParticlesComponent::DEFAULT_HALF_SIZE, 0.0f);
    EXPECT_LT(glm::distance(vertices[0], corner), 1e-4f) << "the particle shape turned with the camera";

    std::vector<Engine::Particle> live(static_cast<std::size_t>(sparks.particleSystem->ParticleCount()));
    sparks.particleSystem->GetParticles(live);
    ASSERT_FALSE(live.empty());
    // One direction, from the camera to the component, is expected as the axis of all the
    // particles, wherever each one is.
    const glm::vec3 toward = glm::normalize(sparks.GetTransform().Position() - camera.Position());
    for (const auto& particle : live)
        EXPECT_LT(glm::distance(particle.axis, toward), 1e-4f);
}

TEST_F(Particles, AShownParticleNodeIsVisibleInTheTreeAndAHiddenOneIsNot) {
    ParticlesComponent& sparks = Show(R"({"rate": 1})");
    EXPECT_TRUE(sparks.VisibleInHierarchy());
    sparks.node->SetVisible(false);
    EXPECT_FALSE(sparks.VisibleInHierarchy());
    // Shown again first, so that the opacity of 0 alone can be what hides the node.
    sparks.node->SetVisible(true);
    sparks.node->SetOpacity(0.0f);
    EXPECT_FALSE(sparks.VisibleInHierarchy());
}

} // namespace
