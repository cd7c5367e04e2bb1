/*
 * Checks a camera's conversions between screen and world, and the order in which cameras are
 * listed, on a screen of 200 x 100. Screen points have their origin at the bottom left, and their
 * z is the distance in front of the camera.
 */
#include "engine/render/Camera.h"

#include "engine/core/Object.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using Engine::Camera;
using Engine::Object;

namespace {

class Cameras : public Testing::EngineFixture {
protected:
    Cameras() : EngineFixture({200, 100}) {}
};

TEST_F(Cameras, OrthographicSizeIsHalfTheHeightAndScreenPointsRoundTrip) {
    auto& camera = Object::Create("camera").AddBehaviour<Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5);
    // Standing at z -10, the camera sees world z 0 at a distance of 10, the z used in the screen
    // points below.
    camera.GetTransform().SetPosition({0, 0, -10});
    // Top right corner of a 200 x 100 screen sees (10, 5): the view is 10 high and 20 wide.
    const glm::vec3 corner = camera.ScreenToWorldPoint({200, 100, 10});
    EXPECT_NEAR(corner.x, 10, 1e-3);
    EXPECT_NEAR(corner.y, 5, 1e-3);
    EXPECT_NEAR(corner.z, 0, 1e-3);
    const glm::vec3 back = camera.WorldToScreenPoint({-10, -5, 0});
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    EXPECT_NEAR(back.z, 10, 1e-3);

    const Engine::Ray ray = camera.ScreenPointToRay({100, 50});
    EXPECT_NEAR(ray.direction.z, 1, 1e-5);
    EXPECT_NEAR(ray.origin.z, -9.7, 1e-3); // a new camera clips at 0.3
}

TEST_F(Cameras, PerspectiveRayGoesThroughThePixel) {
    auto& camera = Object::Create("camera").AddBehaviour<Camera>();
    camera.GetTransform().SetEulerAngles({0, 90, 0}); // looking along +x
    const Engine::Ray centre = camera.ScreenPointToRay({100, 50});
    EXPECT_NEAR(centre.direction.x, 1, 1e-4);
    const Engine::Ray top = camera.ScreenPointToRay({100, 100});
    // Half the vertical field of view above the centre.
    EXPECT_NEAR(glm::degrees(std::atan2(top.direction.y, top.direction.x)), 30, 1e-2);
}

TEST_F(Cameras, AllByDepthSortsLiveCameras) {
    // Created before the lower one, so plain creation order would fail the test. The disabled
    // camera must be left out.
    auto& high = Object::Create("high").AddBehaviour<Camera>();
    high.SetDepth(5);
    auto& low = Object::Create("low").AddBehaviour<Camera>();
    low.SetDepth(1);
    auto& off = Object::Create("off").AddBehaviour<Camera>();
    off.SetEnabled(false);
    EXPECT_EQ(Camera::AllByDepth(), (std::vector<Camera*>{&low, &high}));
}

} // namespace
