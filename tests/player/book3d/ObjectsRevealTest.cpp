/*
 * Drives the lying-down and standing-up of a pop-up page's figures, and the rotation tween,
 * against small projects built from JSON. Figures builds a scene, the tests start an effect on it,
 * and fixture frames move game time on until a callback comes or a set number of frames has
 * passed. The checks cover how long each effect lasts, which nodes it takes in and in what order,
 * and the state the nodes are left in.
 */
#include "player/switch/ObjectsReveal.h"

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "foundation/tween/Tweens.h"
#include "player/PlayerFixture.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/tween/TweenRotate.h"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

using BookPlayer::ObjectsReveal;

namespace {

class Reveal : public Testing::PlayerFixture {
protected:
    // A pop-up scene of `count` figures standing one behind the other, or a page of another kind.
    BookPlayer::Scene& Figures(int count, const char* type = "scene3d") {
        // Ids count up from 100 while z counts down from 10, so node 100 has the greatest z and
        // comes first in depth order. With a count of 0 the node list stays empty and the scene is
        // still valid JSON.
        std::string nodes;
        for (int k = 0; k < count; ++k) {
            if (!nodes.empty()) nodes += ",";
            nodes += fmt::format(
                R"({{"id": {}, "position": [0, 0, {}], "components": {{"mesh": {{"width": 4, "height": 6}}}}}})",
                100 + k, 10 - k);
        }
        auto& project = BuildProject(fmt::format(R"({{"uuid": "figures", "type": "3d", "scenes": [
            {{"id": 1, "type": "{}", "actions": [], "nodes": [{}]}}]}})",
                                                 type, nodes));
        return *project.scenes[0];
    }

    // Game seconds from now until the callback comes.
    template <typename Step>
    double Wait(Step step) {
        // The flag lives on this stack frame, so the callback has to come before Wait returns.
        // After 5 seconds without it the expectation fails and the time spent so far is returned.
        bool done = false;
        const double start = Engine::Time::Now();
        step([&done] { done = true; });
        EXPECT_TRUE(RunUntil([&done] { return done; }, 5.0));
        return Engine::Time::Now() - start;
    }

    static constexpr double FRAME = 1.0 / 60.0;
};

TEST_F(Reveal, FiguresLieDownLastFirstAndStandUpFirstFirstInTheirTime) {
    // The reveal column is 0.25 + (n - 1) / n: figures start 1/n second apart and the last one
    // needs another quarter. Three figures give 0.25 + 2/3 = 0.9167, ten give 1.15. The conceal
    // column is 0.5 + 0.25 * (n - 1) up to four figures, then stays at 1.25.
    struct Case {
        int figures;
        double conceal;
        double reveal;
    };
    // Conceal steps are at most a quarter second apart and begin at once from four figures on; reveals spread
    // over a second.
    for (const Case& each :
         {Case{1, 0.5, 0.25}, Case{2, 0.75, 0.75}, Case{3, 1.0, 0.9167}, Case{4, 1.25, 1.0}, Case{10, 1.25, 1.15}}) {
        SCOPED_TRACE(each.figures);
        BookPlayer::Scene& scene = Figures(each.figures);
        // The callback is noticed on a frame boundary, hence the tolerance of one and a half
        // frames, 25 ms.
        EXPECT_NEAR(Wait([&](auto done) { ObjectsReveal::ConcealObjects(scene, done); }), each.conceal, FRAME * 1.5);
        EXPECT_NEAR(Wait([&](auto done) { ObjectsReveal::RevealObjects(scene, done); }), each.reveal, FRAME * 1.5);
        // Each case builds its project with the same uuid and node ids, so the old one goes before
        // the next is made.
        Player().project->GetObject().Destroy();
        Frames(1);
    }
}

TEST_F(Reveal, ScenesWithNothingToShowOrOfAnotherKindGoOnAtOnce) {
    // Both scenes are built before the body first runs, so the first has to stay alive while the
    // second is made.
    for (BookPlayer::Scene* scene : {&Figures(0), &Figures(2, "read_page")}) {
        bool concealed = false;
        bool revealed = false;
        ObjectsReveal::ConcealObjects(*scene, [&concealed] { concealed = true; });
        ObjectsReveal::RevealObjects(*scene, [&revealed] { revealed = true; });
        // No frame runs between the calls and this check, so both callbacks must come from within
        // the calls themselves.
        EXPECT_TRUE(concealed && revealed);
    }
}

TEST_F(Reveal, AFigureLiesFlatAndUnseenUntilItStandsUpAgain) {
    BookPlayer::Scene& scene = Figures(2);
    ObjectsReveal::PrepareRevealing(scene);
    const BookPlayer::Node& figure = *Player().project->ReferencedNode(100);
    EXPECT_FLOAT_EQ(figure.LocalRotation().x, -90.0f);
    EXPECT_FALSE(figure.meshComponent->meshRenderer->Enabled());
    bool done = false;
    ObjectsReveal::RevealObjects(scene, [&done] { done = true; });
    ASSERT_TRUE(RunUntil([&done] { return done; }));
    EXPECT_NEAR(figure.LocalRotation().x, 0.0f, 1e-3f);
    EXPECT_TRUE(figure.meshComponent->meshRenderer->Enabled());
    EXPECT_EQ(figure.meshComponent->color.a, 255);
    EXPECT_NEAR(figure.GetTransform().LocalScale().y, 1.0f, 1e-3f) << "the squash went there and back";
}

TEST_F(Reveal, VisibleNodesFlattenGroupsSkipHiddenOnesAndSortByDepth) {
    // Group 11 has no mesh and is replaced by its children 12 and 13. Node 14 hangs under 13,
    // which has a mesh, so it is listed as a child of 13 and gets no entry of its own. Node 15 is
    // hidden. By falling z that leaves 12 (5), 13 (0) and 10 (-5).
    auto& project = BuildProject(R"({"uuid": "order", "type": "3d", "scenes": [{"id": 1, "type": "scene3d",
        "actions": [], "nodes": [
        {"id": 10, "position": [0, 0, -5], "components": {"mesh": {"width": 1, "height": 1}}},
        {"id": 11, "nodes": [{"id": 12, "position": [0, 0, 5], "components": {"mesh": {"width": 1, "height": 1}}},
                             {"id": 13, "position": [0, 0, 0], "components": {"mesh": {"width": 1, "height": 1}},
                              "nodes": [{"id": 14, "components": {"mesh": {"width": 1, "height": 1}}}]}]},
        {"id": 15, "visible": false, "components": {"mesh": {"width": 1, "height": 1}}}]}]})");
    project.scenes[0]->Reset();
    const auto shown = ObjectsReveal::VisibleNodes(*project.scenes[0]);
    ASSERT_EQ(shown.size(), 3U);
    EXPECT_EQ(shown[0].node->id, 12) << "the farthest first";
    EXPECT_EQ(shown[1].node->id, 13);
    ASSERT_EQ(shown[1].children.size(), 1U);
    EXPECT_EQ(shown[1].children[0]->id, 14);
    EXPECT_EQ(shown[2].node->id, 10);
    project.ReferencedNode(12)->opacity = 0.0f;
    EXPECT_EQ(ObjectsReveal::VisibleNodes(*project.scenes[0]).size(), 2U) << "fully faded out";
}

TEST_F(Reveal, ARotationGoesTheShorterWayUnlessToldOtherwise) {
    BookPlayer::Scene& scene = Figures(1);
    BookPlayer::Node& figure = *Player().project->ReferencedNode(100);
    for (const bool fixing : {true, false}) {
        // Both rounds use the same figure, so the start angle is set again each time.
        figure.SetLocalRotation({350.0f, 0.0f, 0.0f});
        auto tween = BookPlayer::TweenRotate::Rotate(figure, 1.0f, 0.0f);
        tween->To(glm::vec3(10.0f, 0.0f, 0.0f));
        if (!fixing) tween->DisableAngleFixing();
        tween->Start();
        Frames(30);
        // Halfway: near 0 the short way (20 degrees), near 180 the long way (340 degrees).
        const float halfway = figure.LocalRotation().x;
        // The short way crosses 360, so an angle close to the middle may read just below 360 or
        // just above 0; both sides are accepted.
        if (fixing) {
            EXPECT_TRUE(halfway >= 340.0f || halfway <= 10.0f) << halfway;
        } else {
            EXPECT_TRUE(halfway > 120.0f && halfway < 240.0f) << halfway;
        }
        // With the 30 frames before, this makes 70, past the 60 that a one-second turn takes. Both
        // ways must end at the same angle.
        Frames(40);
        EXPECT_NEAR(figure.LocalRotation().x, 10.0f, 1e-3f);
    }
    scene.GetObject().SetActive(false);
}

TEST_F(Reveal, ATurnWhoseNodeWentIsLoggedAndLeftAlone) {
    Figures(1);
    BookPlayer::Node& figure = *Player().project->ReferencedNode(100);
    BookPlayer::TweenRotate::Rotate(figure, 0.5f, 0.0f)->ToX(-90.0f)->Start();
    Frames(2);
    // Two frames into a turn of 30 the node goes; the reference must not be used after this. The
    // 40 frames that follow carry the tween past its end, so it has to meet the lost target.
    figure.GetObject().Destroy();
    Frames(40);
    EXPECT_TRUE(std::ranges::any_of(
        log.Lines(), [](const Engine::LogMessage& line) { return line.text == "target is null on TweenRotate"; }));
}

} // namespace
