/*
 * Tests the conversion of Euler angles from another tool's convention, the lookup of singletons,
 * and the behaviour helpers that clone an object or play a sound. The rotation test is plain
 * arithmetic and needs no engine; the others run on the Helpers fixture, which supplies the
 * runtime, frames and a log watch. Manager, Other and Marker are small behaviours made for these
 * tests.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "foundation/helpers/BehaviourExtensions.h"
#include "foundation/helpers/QuaternionExtensions.h"
#include "foundation/helpers/Singleton.h"
#include "support/EngineFixture.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <vector>

using Engine::Object;
using Order = QuaternionExtensions::RotSeq;

namespace {

// axis must have unit length, since glm::angleAxis does not normalise it.
glm::quat About(glm::vec3 axis, float degrees) {
    return glm::angleAxis(degrees * Engine::Math::DEG_TO_RAD, axis);
}

TEST(QuaternionExtensionsTest, EachOrderComposesItsAxesAndFlipsXAndY) {
    EXPECT_NEAR(QuaternionExtensions::ThreeJs2TesselEuler(90, 0, 0, Order::xyz).x, -90.0f, 1e-3f);
    // zyz is not converted: the result is zero even though the angles are not.
    const glm::vec3 none = QuaternionExtensions::ThreeJs2TesselEuler(30, 40, 50, Order::zyz);
    EXPECT_FLOAT_EQ(glm::length(none), 0.0f);

    // The tool's order names the axes from the outermost rotation inwards: xyz is Rx * Ry * Rz.
    const float x = 30.0f;
    const float y = 40.0f;
    const float z = 50.0f;
    const glm::quat qx = About({1, 0, 0}, x);
    const glm::quat qy = About({0, 1, 0}, y);
    const glm::quat qz = About({0, 0, 1}, z);
    struct Case {
        Order order;
        glm::quat composed;
    };
    // Quaternion products depend on the order of their factors, and the three angles differ, so
    // composing the axes in a wrong order fails its case.
    const std::vector<Case> cases{
        {Order::xyz, qx * qy * qz}, {Order::xzy, qx * qz * qy}, {Order::yxz, qy * qx * qz},
        {Order::yzx, qy * qz * qx}, {Order::zxy, qz * qx * qy}, {Order::zyx, qz * qy * qx},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.order));
        const glm::vec3 expected = Engine::Math::ToEuler(c.composed);
        const glm::vec3 got = QuaternionExtensions::ThreeJs2TesselEuler(x, y, z, c.order);
        EXPECT_NEAR(got.x, -expected.x, 1e-3f);
        EXPECT_NEAR(got.y, -expected.y, 1e-3f);
        EXPECT_NEAR(got.z, expected.z, 1e-3f);
    }
}

class Helpers : public Testing::EngineFixture {};

// Makes the Singleton accessors callable from the tests. Set also accepts a Behaviour that is not
// a Manager, which the test below relies on.
struct Manager : Singleton<Manager> {
    static Manager* Get() { return mInstance(); }
    static void Set(Engine::Behaviour* value) { SetmInstance(value); }
};

struct Other : Engine::Behaviour {};

TEST_F(Helpers, ASingletonIsFoundOrMadeInThePersistentScene) {
    Manager* made = Manager::Get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObject().Name(), "Manager");
    EXPECT_EQ(made->GetObject().GetScene().Name(), Engine::SceneManager::PERSISTENT_NAME);
    EXPECT_EQ(Manager::Get(), made);

    made->GetObject().Destroy();
    // One frame lets the destruction finish, so the next lookup is about the placed object alone.
    Frames(1);
    Object& placed = Object::Create("placed");
    Manager& existing = placed.AddBehaviour<Manager>();
    EXPECT_EQ(Manager::Get(), &existing);
    // An instance found in the scene is adopted and its object renamed.
    EXPECT_EQ(placed.Name(), "Manager");

    Other& other = Object::Create("other").AddBehaviour<Other>();
    // Stores a behaviour of the wrong type. The next Get then meets two Managers, on placed and on
    // second, logs the message and returns something other than existing; a frame later no object
    // is called second.
    Manager::Set(&other);
    Object& second = Object::Create("second");
    second.AddBehaviour<Manager>();
    log.Expect("You have more than one Manager in the scene. You only need 1, it's a singleton!");
    Manager* fresh = Manager::Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, &existing);
    Frames(1);
    EXPECT_EQ(Object::Find("second"), nullptr);
    EXPECT_EQ(Manager::Get(), fresh);
}

// A copied value of 7 tells a clone from a fresh Marker, which would hold 0.
struct Marker : Engine::Behaviour {
    int value = 0;
    [[nodiscard]] std::unique_ptr<Engine::Behaviour> Clone() const override { return CopyOf(*this); }
};

TEST_F(Helpers, CreateInstancePutsACopyAtItsParentsOrigin) {
    Object& parent = Object::Create("parent");
    auto& owner = parent.AddBehaviour<Other>();
    parent.GetTransform().SetLocalPosition({3.0f, 0.0f, 0.0f});
    Object& original = Object::Create("template");
    original.GetTransform().SetLocalPosition({5.0f, 5.0f, 5.0f});
    original.GetTransform().SetLocalScale(glm::vec3(3.0f));
    original.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    auto& marker = original.AddBehaviour<Marker>();
    marker.value = 7;

    Marker* copy = BehaviourExtensions::CreateInstance(owner, marker);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &marker);
    EXPECT_EQ(copy->value, 7);
    EXPECT_EQ(copy->GetObject().Parent(), &parent);
    const Engine::Transform& transform = copy->GetTransform();
    // 3 is the parent's x plus a local offset of 0; keeping the template's own 5 would give 8. Its
    // scale of 3 and turn of 45 degrees are reset too.
    EXPECT_FLOAT_EQ(transform.Position().x, 3.0f);
    EXPECT_FLOAT_EQ(transform.LocalScale().y, 1.0f);
    EXPECT_NEAR(glm::length(transform.LocalEulerAngles()), 0.0f, 1e-4f);
}

TEST_F(Helpers, PlaySoundTakesAFreeSourceOrAddsOne) {
    // One second of mono sound, so the clip is still playing when the next calls ask for a source.
    const std::vector<float> second(Engine::AudioSystem::SAMPLE_RATE, 0.25f);
    const auto clip =
        Engine::AudioClip::FromSamples(Runtime().Audio(), "beep", second, 1, Engine::AudioSystem::SAMPLE_RATE);
    ASSERT_NE(clip, nullptr);
    Object& speaker = Object::Create("speaker");
    auto& owner = speaker.AddBehaviour<Other>();
    EXPECT_EQ(BehaviourExtensions::PlaySound(owner, nullptr, 1.0f), nullptr);

    Engine::AudioSource* first = BehaviourExtensions::PlaySound(owner, clip, 0.5f);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FLOAT_EQ(first->Voice().Volume(), 0.5f);
    Engine::AudioSource* busy = BehaviourExtensions::PlaySound(owner, clip, 1.0f);
    Engine::AudioSource* third = BehaviourExtensions::PlaySound(owner, clip, 1.0f);
    // The earlier sources are busy, so each call adds one. The count of 3 below also rules out
    // that third is first again.
    EXPECT_NE(busy, first);
    EXPECT_NE(third, busy);
    std::vector<Engine::AudioSource*> sources;
    speaker.GetBehaviours(sources);
    EXPECT_EQ(sources.size(), 3U) << "one source for each sound that plays at once";

    first->Stop();
    EXPECT_EQ(BehaviourExtensions::PlaySound(owner, clip, 1.0f), first) << "a source that has finished is reused";
    // Emptied so that the second count cannot include pointers from the first.
    sources.clear();
    speaker.GetBehaviours(sources);
    EXPECT_EQ(sources.size(), 3U);
}

} // namespace
