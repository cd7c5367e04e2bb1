#include "player/book3d/Cover.h"

#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "player/book3d/Book.h"
#include "player/book3d/BookTemplate.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <span>
#include <vector>

using FlipBook::Cover;

namespace {

constexpr float EPS = 1e-3f;

// The book from its template, alone: no player drives it, so only what a test writes into the cover changes.
class CoverMesh : public Testing::EngineFixture {
protected:
    CoverMesh() : cover(*FlipBook::BookTemplate::Instantiate(Runtime().Scenes().Active()).cover) {
        // The book starts: with no book loaded it puts the cover at the start of an empty book.
        Frames(1);
    }

    // Sets the cover's inputs and lets it build.
    void Build(float progress, float bookProgress, float pagesProgress,
               Cover::FlipSide side = Cover::FlipSide::right2left) {
        cover.progress = progress;
        cover.bookProgress = bookProgress;
        cover.pagesProgress = pagesProgress;
        cover.flipSide = side;
        Frames(1);
    }

    std::span<const glm::vec3> CoverPoints(int first, int count) const {
        return std::span(cover.CoverMesh()->Vertices())
            .subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
    }
    glm::vec3 Page(int index) const { return cover.PagesMesh()->Vertices()[static_cast<std::size_t>(index)]; }
    bool Drawn(const Engine::Object* holder) const {
        const auto* renderer = holder->GetBehaviour<Engine::MeshRenderer>();
        return holder->ActiveInHierarchy() && renderer && renderer->Enabled();
    }

    Cover& cover;
};

// The face of a board block: points 4 to 7 of it.
constexpr int OUTSIDE_LEFT = 0;
constexpr int OUTSIDE_RIGHT = 8;
constexpr int INSIDE_RIGHT = 24;
constexpr int SPINE = 32;

TEST_F(CoverMesh, AnOpenBookLiesFlatWithEvenStacksNoTurningPageAndCollidersOnItsTopPages) {
    Build(0.0f, 0.5f, 0.0f);
    for (const glm::vec3& point : CoverPoints(OUTSIDE_LEFT + 4, 4)) {
        EXPECT_NEAR(point.z, 0.0f, EPS);
        EXPECT_TRUE(point.x >= -3.4f && point.x <= -0.25f) << point.x;
    }
    for (const glm::vec3& point : CoverPoints(INSIDE_RIGHT + 4, 4))
        EXPECT_NEAR(point.z, -Cover::COVER_THICKNESS, EPS);
    // The spine is an arc of radius about 5 round a centre 5 above the middle: nearly flat between the hinges.
    for (const glm::vec3& point : CoverPoints(SPINE, 48)) {
        EXPECT_LE(std::fabs(point.x), 0.26f);
        EXPECT_NEAR(glm::length(glm::vec2(point.x, point.z) - glm::vec2(0.0f, -5.0f)), 5.0f, 0.03f);
    }
    // Each stack holds half the book: its outer edge stands 0.125 above its board.
    EXPECT_NEAR(cover.leftPagePoints.back().z, -0.03f - 0.125f, 0.025f);
    EXPECT_NEAR(cover.leftPagePoints.back().z, cover.rightPagePoints.back().z, EPS);
    EXPECT_NEAR(cover.leftPagePoints.back().x, -cover.rightPagePoints.back().x, EPS);
    EXPECT_FALSE(Drawn(cover.flippingPageGo.Get()));
    EXPECT_FALSE(Drawn(cover.shadow.Get()));
    // The colliders are the top pages' strips, the height of a page.
    const Engine::MeshCollider* left = cover.LeftPageCollider();
    ASSERT_EQ(left->Positions().size(), static_cast<std::size_t>(Cover::COLLIDER_POINTS));
    for (int k = 0; k < Cover::SIDE_POINTS; ++k) {
        const glm::vec3 top = cover.leftPagePoints[static_cast<std::size_t>(k)];
        EXPECT_NEAR(glm::length(left->Positions()[static_cast<std::size_t>(2 * k)] - (top + glm::vec3(0, 2.25f, 0))),
                    0.0f, EPS);
    }
    EXPECT_EQ(cover.RightPageCollider()->TriangleCount(), 40U);
}

// Closed on either cover: the board that turned lies upside down on the other, its outside up (toward -z), and
// the spine stands upright beside the closed book.
struct Closed {
    float progress;
    int outside;
    float xMin;
    float xMax;
};

class ClosedCover : public CoverMesh, public ::testing::WithParamInterface<Closed> {};

TEST_P(ClosedCover, TheTurnedBoardLiesOnTheOtherOutsideUp) {
    const Closed closed = GetParam();
    Build(closed.progress, 0.5f, 0.0f);
    const auto& normals = cover.CoverMesh()->Normals();
    for (int k = closed.outside + 4; k < closed.outside + 8; ++k) {
        const glm::vec3 point = cover.CoverMesh()->Vertices()[static_cast<std::size_t>(k)];
        EXPECT_TRUE(point.x >= closed.xMin - EPS && point.x <= closed.xMax + EPS) << point.x;
        EXPECT_LT(point.z, -0.5f) << "lies on the other board and its pages";
        EXPECT_LT(normals[static_cast<std::size_t>(k)].z, -0.9f) << "faces up";
    }
    float spineLow = 0.0f;
    float spineHigh = -1.0f;
    for (const glm::vec3& point : CoverPoints(SPINE, 48)) {
        EXPECT_LE(std::fabs(point.x), 0.26f);
        EXPECT_GE(std::fabs(point.x), 0.1f);
        spineLow = std::min(spineLow, point.z);
        spineHigh = std::max(spineHigh, point.z);
    }
    EXPECT_LT(spineLow, -0.5f) << "upright, as tall as the book is thick";
    EXPECT_GT(spineHigh, -0.05f);
}

INSTANTIATE_TEST_SUITE_P(BothCovers, ClosedCover,
                         ::testing::Values(Closed{1.0f, OUTSIDE_LEFT, 0.25f, 3.4f},
                                           Closed{-1.0f, OUTSIDE_RIGHT, -3.4f, -0.25f}));

TEST_F(CoverMesh, AtEitherEndOfTheBookOneStackIsEmpty) {
    // The top page of an empty stack lies on its bottom page: the left walk's vertices 0 to 40, the right's 88 on.
    Build(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < Cover::SIDE_POINTS; ++k) {
        const glm::vec3 bottom = Page(2 * k);
        const glm::vec3 top = cover.leftPagePoints[static_cast<std::size_t>(k)];
        EXPECT_NEAR(bottom.x, top.x, EPS);
        EXPECT_NEAR(bottom.z, top.z, EPS);
    }
    Build(0.0f, 1.0f, 0.0f);
    for (int k = 0; k < Cover::SIDE_POINTS; ++k) {
        const glm::vec3 bottom = Page(88 + (2 * k));
        const glm::vec3 top = cover.rightPagePoints[static_cast<std::size_t>(k)];
        EXPECT_NEAR(bottom.x, top.x, EPS);
        EXPECT_NEAR(bottom.z, top.z, EPS);
    }
    EXPECT_NEAR(cover.leftPagePoints.back().z, -0.03f - 0.25f, 0.03f) << "the whole book on the left";
}

TEST_F(CoverMesh, ATurningPageCurlsBeyondItsFoldLiesFlatPastHalfATurnAndSettlesOnTheOtherPage) {
    // Early in a forward turn only the right page's near outer corner lifts; the spine stays down.
    Build(0.0f, 0.5f, 0.15f);
    EXPECT_TRUE(Drawn(cover.flippingPageGo.Get()));
    EXPECT_TRUE(Drawn(cover.shadow.Get()));
    const auto& turning = cover.FlippingPageMesh()->Vertices();
    const auto at = [&](int i, int j) {
        return turning[(21 * static_cast<std::size_t>(i)) + static_cast<std::size_t>(j)];
    };
    EXPECT_LT(at(20, 0).z, cover.rightPagePoints.back().z - 0.05f) << "the near outer corner lifts";
    EXPECT_NEAR(at(20, 20).z, cover.rightPagePoints.back().z, 0.01f) << "the far one follows later";
    EXPECT_NEAR(glm::length(at(0, 10) - glm::vec3(cover.rightPagePoints[0].x, 0.0f, cover.rightPagePoints[0].z)), 0.0f,
                EPS)
        << "bound at the spine";

    // Past half a turn of the cylinder the outer points of a row lie flat, mirrored back toward the spine.
    Build(0.0f, 0.5f, 0.7f);
    const auto lift = [&](int i) { return at(i, 10).z - cover.rightPagePoints[static_cast<std::size_t>(i)].z; };
    for (int i = 18; i < 20; ++i) {
        EXPECT_NEAR(lift(i), lift(20), 0.001f) << "each as high above its own place on the page " << i;
        EXPECT_GT(at(i, 10).x, at(i + 1, 10).x) << "mirrored: outward is now toward the left";
    }
    EXPECT_LT(cover.flipPageCornerCenter.x, 0.0f) << "the outer edge has passed the spine";
    EXPECT_NEAR(cover.flipPageCornerCenter.y, at(20, 10).y, EPS);

    // Near the end it is drawn onto the left page's shape: within 4 percent of the way.
    Build(0.0f, 0.5f, 0.99f);
    for (int i = 0; i < Cover::SIDE_POINTS; ++i) {
        const glm::vec3 left = cover.leftPagePoints[static_cast<std::size_t>(i)];
        EXPECT_NEAR(at(i, 10).x, left.x, 0.15f);
        EXPECT_NEAR(at(i, 10).z, left.z, 0.15f);
    }
    // The back copy is the same sheet, facing the other way.
    const auto& normals = cover.FlippingPageMesh()->Normals();
    EXPECT_NEAR(glm::dot(normals[210], normals[static_cast<std::size_t>(Cover::ALL_ROWS) + 210]), -1.0f, 0.01f);
}

TEST_F(CoverMesh, ABackwardTurnMirrorsTheForwardOne) {
    Build(0.0f, 0.5f, 0.3f, Cover::FlipSide::right2left);
    const std::vector<glm::vec3> forward = cover.FlippingPageMesh()->Vertices();
    // A change of side alone rebuilds nothing: a turn begins from rest.
    Build(0.0f, 0.5f, 0.0f);
    Build(0.0f, 0.5f, 0.3f, Cover::FlipSide::left2right);
    const auto& backward = cover.FlippingPageMesh()->Vertices();
    // The fold of a backward turn leans the other way and starts from the left: x mirrored, y and z alike.
    for (const std::size_t k : {std::size_t{0}, std::size_t{220}, std::size_t{440}}) {
        EXPECT_NEAR(backward[k].x, -forward[k].x, 0.02f) << k;
        EXPECT_NEAR(backward[k].y, forward[k].y, 0.02f) << k;
        EXPECT_NEAR(backward[k].z, forward[k].z, 0.02f) << k;
    }
}

TEST_F(CoverMesh, CollidersFollowACoverOnlyWhileItIsMostlyOpen) {
    Build(0.0f, 0.5f, 0.0f);
    Build(0.5f, 0.5f, 0.0f);
    const std::vector<glm::vec3> halfOpen = cover.LeftPageCollider()->Positions();
    EXPECT_NEAR(glm::length(halfOpen.back() - (cover.leftPagePoints.back() - glm::vec3(0, 2.25f, 0))), 0.0f, EPS);
    Build(0.8f, 0.5f, 0.0f);
    EXPECT_EQ(cover.LeftPageCollider()->Positions(), halfOpen) << "kept from the last mostly-open shape";
    EXPECT_GT(glm::length(cover.leftPagePoints.back() - (halfOpen.back() + glm::vec3(0, 2.25f, 0))), 0.1f);
}

TEST_F(CoverMesh, ABookAtRestBuildsNothing) {
    Build(0.0f, 0.5f, 0.0f);
    const Cover::Builds before = cover.BuildCounts();
    Frames(10);
    const Cover::Builds after = cover.BuildCounts();
    EXPECT_EQ(after.covers, before.covers);
    EXPECT_EQ(after.pages, before.pages);
    EXPECT_EQ(after.flippingPage, before.flippingPage);
    EXPECT_EQ(after.colliders, before.colliders);
    // A new material only applies the materials again and rebuilds the pages, not the boards.
    cover.materialsChanged = true;
    Frames(1);
    EXPECT_EQ(cover.BuildCounts().covers, before.covers);
    EXPECT_EQ(cover.BuildCounts().pages, before.pages + 1);
}

} // namespace
