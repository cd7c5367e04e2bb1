/*
 * Casts rays at boxes and triangles and follows trigger events, checking both against positions
 * worked out by hand. Casts are made directly after objects are placed, while enter events come
 * out of the fixed physics steps, so the trigger test runs frames before it looks for them. The
 * trigger callbacks write to one shared journal, whose lines are compared in order and cleared
 * between stages.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Engine::BoxCollider;
using Engine::MeshCollider;
using Engine::Object;
using Engine::Physics;
using Engine::Ray;

namespace {

constexpr glm::vec3 Forward{0, 0, 1};

class PhysicsCasts : public Testing::EngineFixture {};

TEST_F(PhysicsCasts, RayHitsTheNearFaceOfABoxThroughItsTransform) {
    struct Case {
        const char* name;
        glm::vec3 position, eulerAngles, scale;
        Ray ray;
        float maxDistance;
        float distance; // negative: a miss
        // Zero means that the normal is not compared: a miss has none, and the turned box is met
        // at an edge shared by two faces.
        glm::vec3 normal;
    };
    const Case cases[] = {
        {"straight on", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {{0, 0, 0}, Forward}, 100, 4, {0, 0, -1}},
        {"beside it", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {{1.5f, 0, 0}, Forward}, 100, -1, {}},
        {"scaled deep", {0, 0, 5}, {0, 0, 0}, {1, 1, 4}, {{0, 0, 0}, Forward}, 100, 1, {0, 0, -1}},
        {"too far", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {{0, 0, 0}, Forward}, 3.9f, -1, {}},
        {"from inside", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {{0, 0, 0}, Forward}, 100, -1, {}},
        // Turned 45 degrees about y, the box shows an edge: the nearest point is sqrt(2) nearer than its centre.
        {"turned", {0, 0, 5}, {0, 45, 0}, {1, 1, 1}, {{0, 0, 0}, Forward}, 100, 5 - std::sqrt(2.0f), {}},
        {"from the side", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {{-10, 0, 5}, {1, 0, 0}}, 100, 9, {-1, 0, 0}},
        // Flattened to nothing along an axis, the box is still hit in its plane.
        {"flat in depth", {0, 0, 5}, {0, 0, 0}, {1, 1, 0}, {{0.5f, 0.5f, 0}, Forward}, 100, 5, {0, 0, -1}},
        {"flat in depth, beside it", {0, 0, 5}, {0, 0, 0}, {1, 1, 0}, {{1.5f, 0, 0}, Forward}, 100, -1, {}},
        {"flat in width", {0, 0, 5}, {0, 90, 0}, {0, 1, 1}, {{0, 0, 0}, Forward}, 100, 5, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object& object = Object::Create(c.name);
        object.GetTransform().SetPosition(c.position);
        object.GetTransform().SetEulerAngles(c.eulerAngles);
        object.GetTransform().SetLocalScale(c.scale);
        auto& box = object.AddBehaviour<BoxCollider>();
        // A size of 2 makes the half extent equal to the scale. Straight on, the near face is at 5
        // - 1 = 4, so a limit of 3.9 misses it; with a depth scale of 4 it is at 5 - 4 = 1.
        box.SetSize({2, 2, 2});
        // No frame runs between placing the box and this cast, so the query itself must take up
        // the new transform.
        const auto hit = Physics::Raycast(c.ray, c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.distance >= 0);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-4);
            EXPECT_EQ(hit->collider, &box);
            EXPECT_NEAR(glm::length(hit->point - (c.ray.origin + c.ray.direction * c.distance)), 0, 1e-4);
            if (c.normal != glm::vec3(0)) EXPECT_NEAR(glm::length(hit->normal - c.normal), 0, 1e-4);
        }
        object.Destroy();
        // Lets the destruction take effect; a box left standing could be hit by the next case's
        // ray.
        Frames(1);
    }
}

// One triangle at z = 5 whose corners run clockwise as seen from the origin.
Object& MakeTriangle(glm::vec3 scale = {1, 1, 1}) {
    Object& object = Object::Create("triangle");
    object.GetTransform().SetPosition({0, 0, 5});
    object.GetTransform().SetLocalScale(scale);
    object.AddBehaviour<MeshCollider>().SetTriangles({{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}}, {{0, 1, 2}});
    return object;
}

TEST_F(PhysicsCasts, MeshIsHitFromItsClockwiseFrontOnly) {
    const Ray fromFront{{0, 0, 0}, Forward};
    const Ray fromBehind{{0, 0, 10}, -Forward};
    Object& plain = MakeTriangle();
    const auto front = Physics::Raycast(fromFront).value_or(Engine::RaycastHit{});
    ASSERT_NE(front.collider, nullptr);
    EXPECT_NEAR(front.distance, 5, 1e-5);
    EXPECT_NEAR(glm::length(front.normal - glm::vec3(0, 0, -1)), 0, 1e-5);
    EXPECT_FALSE(Physics::Raycast(fromBehind));
    // At height 0.9 the triangle reaches only (1 - 0.9) / 2 = 0.05 to either side, yet x 0.5 lies
    // within its bounding box, so a test of the bounds alone would report a hit here.
    EXPECT_FALSE(Physics::Raycast({{0.5f, 0.9f, 0}, Forward})) << "outside the triangle";

    // A mirroring scale turns the winding around, and with it the front.
    plain.Destroy();
    Frames(1);
    MakeTriangle({-1, 1, 1});
    EXPECT_FALSE(Physics::Raycast(fromFront));
    const auto back = Physics::Raycast(fromBehind).value_or(Engine::RaycastHit{});
    ASSERT_NE(back.collider, nullptr);
    EXPECT_NEAR(back.distance, 5, 1e-5);
    EXPECT_NEAR(glm::length(back.normal - glm::vec3(0, 0, 1)), 0, 1e-5);
}

TEST_F(PhysicsCasts, BadSubMeshesAreLeftOutWithAnError) {
    auto& mesh = Object::Create("mesh").AddBehaviour<MeshCollider>();
    log.Expect("sub-mesh 1 has 2 indices");
    log.Expect("sub-mesh 2 has 3 indices naming missing positions");
    // The second list is no multiple of three, and the third names position 7 where there are
    // three. The call returns false, yet the first triangle is kept and can be hit.
    EXPECT_FALSE(mesh.SetTriangles({{-1, -1, 5}, {0, 1, 5}, {1, -1, 5}}, {{0, 1, 2}, {0, 1}, {0, 1, 7}}));
    EXPECT_EQ(mesh.TriangleCount(), 1U);
    EXPECT_TRUE(Physics::Raycast({{0, 0, 0}, Forward}));
}

TEST_F(PhysicsCasts, RaycastAllSortsByDistanceAndFiltersLayersAndTriggers) {
    const auto make = [](const char* name, float z, int layer, bool trigger) -> BoxCollider& {
        Object& object = Object::Create(name);
        object.SetLayer(layer);
        object.GetTransform().SetPosition({0, 0, z});
        auto& box = object.AddBehaviour<BoxCollider>();
        box.SetTrigger(trigger);
        return box;
    };
    // The boxes are created out of order of distance, so a sorted result cannot come from the
    // order of creation.
    auto& far = make("far", 9, 0, false);
    auto& trigger = make("trigger", 3, 0, true);
    auto& near = make("near", 6, 0, false);
    auto& other = make("other layer", 4, 3, false);
    auto& off = make("disabled", 2, 0, false);
    // At z 2 it would be the nearest hit; its absence from the lists below shows that a disabled
    // collider is passed over.
    off.SetEnabled(false);

    const Ray ray{{0, 0, 0}, Forward};
    const auto names = [](const std::vector<Engine::RaycastHit>& hits) {
        std::vector<std::string> out;
        out.reserve(hits.size());
        for (const auto& hit : hits)
            out.push_back(hit.collider->GetObject().Name());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(Physics::RaycastAll(ray)), (Names{"trigger", "other layer", "near", "far"}));
    // Bit n of the mask admits layer n: 1 shifted by 0 keeps layer 0 and drops the box on layer 3.
    EXPECT_EQ(names(Physics::RaycastAll(ray, Physics::UNLIMITED, 1U << 0)), (Names{"trigger", "near", "far"}));
    EXPECT_EQ(names(Physics::RaycastAll(ray, Physics::UNLIMITED, 1U << 0, Engine::TriggerQuery::Ignore)),
              (Names{"near", "far"}));
    // The limit applies to the surface met, not the centre: the box centred at 6 shows its face
    // before that, the one at 9 does not.
    EXPECT_EQ(names(Physics::RaycastAll(ray, 6)), (Names{"trigger", "other layer", "near"}));
    EXPECT_EQ(Physics::Raycast(ray).value_or(Engine::RaycastHit{}).collider, &trigger);
    EXPECT_EQ(
        Physics::Raycast(ray, 10, ~(1U << 3), Engine::TriggerQuery::Ignore).value_or(Engine::RaycastHit{}).collider,
        &near);
    (void)far;
    (void)other;

    // The buffer form keeps the nearest hits in the same order and drops the farther ones.
    std::array<Engine::RaycastHit, 2> buffer{};
    ASSERT_EQ(Physics::RaycastNonAlloc(ray, buffer), 2U);
    EXPECT_EQ(names({buffer.begin(), buffer.end()}), (Names{"trigger", "other layer"}));
    std::array<Engine::RaycastHit, 8> roomy{};
    // Only the first count entries are hits. The names helper follows the collider pointer of what
    // it is given, so the unused rest of the buffer must be kept out.
    const std::size_t count = Physics::RaycastNonAlloc(ray, roomy, Physics::UNLIMITED, 1U << 0);
    EXPECT_EQ(names({roomy.begin(), roomy.begin() + static_cast<std::ptrdiff_t>(count)}),
              (Names{"trigger", "near", "far"}));
}

// Shared by the recorders of all objects, so its order is the order in which the callbacks ran. It
// outlives a test, which is why the fixture empties it at the start.
std::vector<std::string> journal;

// Writes its own object's name first, then the other's; a meeting gives two lines when both sides
// carry a recorder.
struct TriggerRecorder : Engine::Behaviour {
    void OnTriggerEnter(Engine::Collider& other) override {
        journal.push_back(GetObject().Name() + " enter " + other.GetObject().Name());
    }
    void OnTriggerExit(Engine::Collider& other) override {
        journal.push_back(GetObject().Name() + " exit " + other.GetObject().Name());
    }
};

class Triggers : public Testing::EngineFixture {
protected:
    Triggers() { journal.clear(); }

    // Enough frames of 1/60 s for at least one fixed step of 1/50 s.
    void Step() { Frames(2); }
};

TEST_F(Triggers, EnterAndExitReachBothSidesAndExitFollowsDisableAndDestroy) {
    Object& zone = Object::Create("zone");
    zone.AddBehaviour<BoxCollider>().SetTrigger(true);
    zone.AddBehaviour<TriggerRecorder>();
    Object& mover = Object::Create("mover");
    mover.GetTransform().SetPosition({5, 0, 0});
    auto& moverShape = mover.AddBehaviour<MeshCollider>();
    moverShape.SetTriangles({{-0.5f, -0.5f, 0}, {0, 0.5f, 0}, {0.5f, -0.5f, 0}}, {{0, 1, 2}});
    mover.AddBehaviour<TriggerRecorder>();
    Object& bystander = Object::Create("bystander");
    bystander.AddBehaviour<BoxCollider>(); // overlaps the zone from the start: not a trigger, but the zone is
    Step();
    using Journal = std::vector<std::string>;
    // One line only: the bystander has no recorder, so its side of the meeting leaves no trace.
    EXPECT_EQ(journal, (Journal{"zone enter bystander"}));
    journal.clear();

    mover.GetTransform().SetPosition({0.9f, 0, 0}); // bounds touch from x 0.4
    Step();
    // A second step with nothing moved: an overlap that lasts must not report its enter again.
    Step();
    EXPECT_EQ(journal, (Journal{"zone enter mover", "mover enter zone"}));
    journal.clear();

    mover.GetTransform().SetPosition({3, 0, 0});
    Step();
    EXPECT_EQ(journal, (Journal{"zone exit mover", "mover exit zone"}));
    journal.clear();

    mover.GetTransform().SetPosition({0, 0, 0});
    Step();
    // Drops the enter lines of the new overlap, so that the next comparison holds the exits alone.
    journal.clear();
    moverShape.SetEnabled(false); // at once, inside the call
    EXPECT_EQ(journal, (Journal{"zone exit mover", "mover exit zone"}));
    journal.clear();
    moverShape.SetEnabled(true);
    Step();
    EXPECT_EQ(journal, (Journal{"zone enter mover", "mover enter zone"}));
    journal.clear();

    Engine::Handle<Object> gone(&mover);
    mover.Destroy();
    // One frame and not Step: 1/60 s is shorter than a fixed step of 1/50 s, so the exit lines
    // cannot count on such a step taking place.
    Frames(1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(journal, (Journal{"zone exit mover", "mover exit zone"}));
    EXPECT_EQ(Engine::PhysicsWorld::Current().OverlapCount(), 1U) << "the bystander is still in the zone";
}

} // namespace
