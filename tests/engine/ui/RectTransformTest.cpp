/*
 * Checks how a rectangle's place and size follow from its parent's rectangle, its anchors, pivot,
 * size delta and anchored position, and how they are worked back when the transform itself is
 * moved. Each test hangs new children under one 200 x 100 parent, changes one side of that
 * relation and reads the other. The parent has no parent of its own and is centred on the origin,
 * so its local space and world space give the same numbers.
 */
#include "engine/ui/RectTransform.h"

#include "UiFixture.h"

using Engine::Object;
using Engine::UI::RectTransform;

namespace {

class RectTransforms : public Testing::UiFixture {
protected:
    RectTransforms() {
        parent = &RectTransform::Of(Object::Create("parent"));
        parent->SetSizeDelta({200, 100});
    }

    RectTransform& Child() { return RectTransform::Of(Object::Create("child", &parent->GetObject())); }

    RectTransform* parent = nullptr;
};

// The tolerance takes up float rounding. Both checks are non-fatal, so a wrong x does not hide a
// wrong y.
void ExpectVec(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4F);
    EXPECT_NEAR(actual.y, expected.y, 1e-4F);
}

TEST_F(RectTransforms, AnchorsAndPivotPlaceTheRectangleInItsParent) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        glm::vec2 localPosition, size;
    };
    // The parent is 200 x 100 with its pivot in the middle: its rectangle runs from (-100, -50) to (100, 50).
    const Case cases[] = {
        {"centred", {0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {20, 10}, {0, 0}, {20, 10}},
        {"top right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 10}, {95, 45}, {20, 10}},
        {"stretched, inset by the size delta", {0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {-20, -10}, {0, 0}, {180, 90}},
        {"left column, pivot low left", {0, 0}, {0.25F, 1}, {0, 0}, {2, 3}, {0, 0}, {-98, -47}, {50, 100}},
    };
    // The size is the anchors' share of the parent plus the size delta. For the left column, a
    // quarter of 200 is 50 wide and the full height is 100; its pivot sits at the parent's
    // lower-left corner (-100, -50) plus (2, 3), which is (-98, -47).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform& rect = Child();
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetSizeDelta(c.sizeDelta);
        rect.SetAnchoredPosition(c.position);
        ExpectVec(glm::vec2(rect.GetTransform().LocalPosition()), c.localPosition);
        ExpectVec(rect.GetRect().Size(), c.size);
        // The rectangle is measured from its own pivot: with the pivot at (1, 1), one of 20 x 10
        // starts at (-20, -10).
        ExpectVec(rect.GetRect().Min(), -c.pivot * c.size);
        ExpectVec(rect.AnchoredPosition(), c.position);
    }
}

TEST_F(RectTransforms, OffsetsAndEdgeInsetsAgreeWithSizeAndPosition) {
    RectTransform& rect = Child();
    rect.SetAnchors({0, 0}, {1, 1});
    // Under stretched anchors each offset is a corner's distance from the parent's matching
    // corner: the lower left lands at (-90, -45) and the upper right at (70, 35).
    rect.SetOffsetMin({10, 5});
    rect.SetOffsetMax({-30, -15});
    ExpectVec(rect.GetRect().Size(), {160, 80});
    ExpectVec(rect.OffsetMin(), {10, 5});
    ExpectVec(rect.OffsetMax(), {-30, -15});
    // The middle of the parent's rectangle less the insets.
    ExpectVec(glm::vec2(rect.GetTransform().LocalPosition()), {-10, -5});

    RectTransform& bar = Child();
    bar.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
    EXPECT_EQ(bar.AnchorMin().y, 1.0F);
    const auto corners = bar.WorldCorners();
    EXPECT_NEAR(corners[1].y, 40.0F, 1e-4F); // 10 below the parent's top at 50
    EXPECT_NEAR(corners[0].y, 10.0F, 1e-4F);

    // The hint bubble's sizing: a new length along one axis, the anchors kept.
    bar.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 44);
    EXPECT_NEAR(bar.GetRect().height, 44.0F, 1e-4F);
    EXPECT_EQ(bar.AnchorMax().y, 1.0F);
}

TEST_F(RectTransforms, ChildrenFollowTheirParentsRectangleAndKeepTheirAnchoredPositions) {
    RectTransform& corner = Child();
    corner.SetAnchors({1, 1}, {1, 1});
    corner.SetPivot({1, 1});
    corner.SetSizeDelta({10, 10});
    corner.SetAnchoredPosition({-4, -4});
    RectTransform& fill = Child();
    fill.SetAnchors({0, 0}, {1, 1});
    fill.SetSizeDelta({0, 0});
    RectTransform& grandchild = RectTransform::Of(Object::Create("grandchild", &fill.GetObject()));
    grandchild.SetAnchors({0, 0}, {0.5F, 0.5F});
    grandchild.SetSizeDelta({0, 0});

    // Cleared first, so that a mark found below comes from the parent's resize and not from the
    // setting up.
    for (auto* rect : {parent, &corner, &fill, &grandchild})
        rect->SetHasChanged(false);
    parent->SetSizeDelta({300, 120});

    // The parent's corner is now at (150, 60), and the pivot stays 4 in from it on both axes.
    ExpectVec(glm::vec2(corner.GetTransform().LocalPosition()), {146, 56});
    ExpectVec(corner.AnchoredPosition(), {-4, -4});
    ExpectVec(fill.GetRect().Size(), {300, 120});
    ExpectVec(grandchild.GetRect().Size(), {150, 60});
    // The changed mark reaches every descendant of a rectangle that changed.
    EXPECT_TRUE(corner.HasChanged());
    EXPECT_TRUE(grandchild.HasChanged());
}

TEST_F(RectTransforms, MovingTheTransformMovesTheAnchoredPositionAndReparentingKeepsThePose) {
    RectTransform& rect = Child();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.GetTransform().SetLocalPosition({-90, -40, 5});
    // Counted from the anchor at (-100, -50), a pivot at (-90, -40) is 10 along each axis; the z
    // of 5 plays no part.
    ExpectVec(rect.AnchoredPosition(), {10, 10});

    RectTransform& other = RectTransform::Of(Object::Create("other"));
    other.SetSizeDelta({40, 40});
    other.GetTransform().SetPosition({-80, -30, 0});
    const glm::vec3 world = rect.GetTransform().Position();
    // To hold the world pose, the local x and y must turn from (-90, -40) to (-10, -10).
    rect.GetObject().SetParent(&other.GetObject());
    EXPECT_NEAR(glm::distance(rect.GetTransform().Position(), world), 0.0F, 1e-4F);
    // Measured now from the other parent's lower-left corner at (-100, -50) in world space.
    ExpectVec(rect.AnchoredPosition(), {10, 10});
    EXPECT_EQ(rect.ParentRect(), &other);
}

} // namespace
