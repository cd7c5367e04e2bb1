#include "engine/ui/GraphicRaycaster.h"

#include "UiFixture.h"
#include "engine/input/PointerHandlers.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

#include <string>
#include <vector>

using Engine::Object;
using Engine::PointerEvent;
using Engine::PointerEventData;

namespace {

std::vector<std::string> clicks;

struct ClickNote : Engine::Behaviour, Engine::PointerClickHandler {
    void OnPointerClick(PointerEventData&) override { clicks.push_back(GetObject().Name()); }
};

class GraphicHits : public Testing::UiFixture {
protected:
    GraphicHits() : UiFixture({100, 100}), canvas(&MakeCanvas()) {
        clicks.clear();
        canvas->GetObject().AddBehaviour<Engine::UI::GraphicRaycaster>();
    }

    Engine::UI::Image& Target(const std::string& name, Placement at, Object* parent = nullptr) {
        auto& image = MakeImage(parent ? *parent : canvas->GetObject(), at, Testing::WHITE_COLOR, name);
        image.GetObject().AddBehaviour<ClickNote>();
        return image;
    }

    // A press and a release at one point, through the platform's input.
    std::vector<std::string> Tap(glm::vec2 at) {
        clicks.clear();
        Platform().Inject(PointerEvent{PointerEvent::Phase::Down, 0, at});
        Frames(1);
        Platform().Inject(PointerEvent{PointerEvent::Phase::Up, 0, at});
        Frames(1);
        return clicks;
    }

    Engine::UI::Canvas* canvas;
    const std::vector<std::string> none;
};

TEST_F(GraphicHits, HitsFollowRotationAndScale) {
    // 40 x 20 in the middle, turned a quarter and scaled by 1.5: 30 wide and 60 high on the screen.
    auto& bar = Target("bar", {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {40, 20}});
    bar.GetTransform().SetLocalEulerAngles({0, 0, 90});
    bar.GetTransform().SetLocalScale({1.5F, 1.5F, 1});
    Frames(1);
    EXPECT_EQ(Tap({50, 78}), std::vector<std::string>{"bar"});
    EXPECT_EQ(Tap({62, 50}), std::vector<std::string>{"bar"});
    EXPECT_EQ(Tap({72, 50}), none); // inside the unturned bar, outside the turned one
    EXPECT_EQ(Tap({50, 84}), none);

    // Turned by 45 degrees, a point off the diagonal misses.
    bar.GetTransform().SetLocalEulerAngles({0, 0, 45});
    bar.GetTransform().SetLocalScale({1, 1, 1});
    Frames(1);
    EXPECT_EQ(Tap({60, 60}), std::vector<std::string>{"bar"});
    EXPECT_EQ(Tap({60, 40}), none);
}

TEST_F(GraphicHits, AGraphicFlattenedAlongAnAxisIsStillHitInItsPlane) {
    // A window scaled to nothing in depth, and a button on it: taps reach the button where it shows.
    auto& window = Target("window", {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {80, 80}});
    Target("button", {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {20, 0}, {20, 20}}, &window.GetObject());
    window.GetTransform().SetLocalScale({1, 1, 0});
    Frames(1);
    EXPECT_EQ(Tap({70, 50}), std::vector<std::string>{"button"});
    EXPECT_EQ(Tap({30, 50}), std::vector<std::string>{"window"});
    EXPECT_EQ(Tap({95, 50}), none);

    // Flat across, it is a line down the middle: taps beside it meet nothing.
    window.GetTransform().SetLocalScale({0, 1, 1});
    Frames(1);
    EXPECT_EQ(Tap({70, 50}), none);
    EXPECT_EQ(Tap({52, 50}), none);
}

TEST_F(GraphicHits, TheGraphicOnTopTakesTheHitUnlessItLetsPointersThrough) {
    Target("below", {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {40, 40}});
    auto& above = Target("above", {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {10, 0}, {40, 40}});
    Frames(1);
    EXPECT_EQ(Tap({50, 50}), std::vector<std::string>{"above"});
    EXPECT_EQ(Tap({35, 50}), std::vector<std::string>{"below"});

    above.SetRaycastTarget(false);
    EXPECT_EQ(Tap({50, 50}), std::vector<std::string>{"below"});
    above.SetRaycastTarget(true);

    auto& group = above.GetObject().AddBehaviour<Engine::UI::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(Tap({50, 50}), std::vector<std::string>{"below"});
    group.SetBlocksRaycasts(true);

    // Moved behind its sibling, the other one is on top.
    above.GetObject().SetSiblingIndex(0);
    EXPECT_EQ(Tap({50, 50}), std::vector<std::string>{"below"});
}

TEST_F(GraphicHits, MasksLimitHitsAndCanvasesAboveWinBySortingOrder) {
    auto& maskObject = Object::Create("mask", &canvas->GetObject());
    Engine::UI::RectTransform::Of(maskObject).SetSizeDelta({20, 20});
    maskObject.AddBehaviour<Engine::UI::RectMask>();
    Target("masked", {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {60, 60}}, &maskObject);
    Frames(1);
    EXPECT_EQ(Tap({55, 55}), std::vector<std::string>{"masked"});
    EXPECT_EQ(Tap({70, 50}), none);

    // A second overlay canvas with a higher sorting order takes the hits where it has a graphic.
    auto& top = MakeCanvas();
    top.SetSortingOrder(1);
    top.GetObject().AddBehaviour<Engine::UI::GraphicRaycaster>();
    Target("top", {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {5, 5}, {10, 10}}, &top.GetObject());
    Frames(1);
    EXPECT_EQ(Tap({55, 55}), std::vector<std::string>{"top"});
    EXPECT_EQ(Tap({45, 45}), std::vector<std::string>{"masked"});
}

TEST_F(GraphicHits, CameraCanvasesAreHitThroughTheirCamera) {
    canvas->GetObject().Destroy();
    background->SetOrthographic(true);
    background->SetOrthographicSize(5);
    background->GetTransform().SetPosition({100, 0, 0});
    auto& world = MakeCanvas(Engine::UI::CanvasMode::ScreenSpaceCamera);
    world.SetWorldCamera(background);
    world.GetObject().AddBehaviour<Engine::UI::GraphicRaycaster>();
    Target("left", {{0, 0}, {0.5F, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0}}, &world.GetObject());
    Frames(1);
    EXPECT_EQ(Tap({20, 50}), std::vector<std::string>{"left"});
    EXPECT_EQ(Tap({80, 50}), none);
}

TEST_F(GraphicHits, AScrolledListIsHitOnlyWhereItShowsThroughItsMask) {
    // Rows 12 high every 14 units in a content inside a mask of 40 (pixels 30 to 70): the first crosses the top
    // edge, the fourth the bottom one, the last two lie wholly below.
    auto& maskObject = Object::Create("mask", &canvas->GetObject());
    Engine::UI::RectTransform::Of(maskObject).SetSizeDelta({40, 40});
    maskObject.AddBehaviour<Engine::UI::RectMask>();
    auto& content = Object::Create("content", &maskObject);
    for (int i = 0; i < 6; ++i) {
        const float y = 18.0F - (14.0F * static_cast<float>(i));
        Target("row" + std::to_string(i), {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, y}, {30, 12}}, &content);
    }
    Frames(1);
    EXPECT_EQ(Tap({50, 66}), std::vector<std::string>{"row0"});
    EXPECT_EQ(Tap({50, 72}), none) << "the first row, past the mask's edge";
    EXPECT_EQ(Tap({50, 31}), std::vector<std::string>{"row3"});
    EXPECT_EQ(Tap({50, 12}), none) << "a row wholly below the mask";

    // Scrolled up by two rows, hits follow without a frame in between.
    content.GetTransform().SetLocalPosition({0, 28, 0});
    EXPECT_EQ(Tap({50, 40}), std::vector<std::string>{"row4"});
    EXPECT_EQ(Tap({50, 68}), std::vector<std::string>{"row2"});
    // Turned a quarter about the mask's centre, the rows stand upright across it.
    content.GetTransform().SetLocalPosition({0, 0, 0});
    content.GetTransform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(Tap({50 - 4, 50}), std::vector<std::string>{"row1"});
    EXPECT_EQ(Tap({50 + 38, 50}), none);
}

} // namespace
