#include "foundation/scroll/CustomScrollRect.h"

#include "ScrollScene.h"
#include "engine/core/Object.h"
#include "engine/ui/Scrollbar.h"
#include "foundation/scroll/ScrollRectDots.h"
#include "foundation/tween/TweenBase.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

using Engine::Object;
using Testing::ScrollScene;

namespace {

constexpr float PAGE = 400.0F;
constexpr int PAGES = 3;
// Positions that should be exact, within float rounding of the view's space.
constexpr float EXACT = 1e-3F;
constexpr std::array<Engine::Color, PAGES> PAGE_COLORS{Testing::RED_COLOR, Testing::GREEN_COLOR, Testing::BLUE_COLOR};
constexpr Engine::Color DOT_ON{1.0F, 1.0F, 0.0F, 1.0F};
constexpr Engine::Color DOT_OFF{0.3F, 0.3F, 0.3F, 1.0F};

// A vertical list that fills the screen, 900 units long; at its top a horizontal page view of three 400 x 200 pages
// (red, green, blue) with page dots under the list.
class ScrollViewTest : public ScrollScene {
protected:
    ScrollViewTest()
        : list(&MakeView(canvas->GetObject(), {{0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0}},
                         {{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 900}}, "list")) {
        list->SetHorizontal(false);
        Object& listContent = list->Content()->GetObject();
        pages = &MakeView(listContent, {{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 200}},
                          {{0, 0.5F}, {0, 0.5F}, {0, 0.5F}, {0, 0}, {PAGE * PAGES, 200}}, "pages");
        pages->SetVertical(false);
        pages->SetCenterOnChild(true);
        for (int i = 0; i < PAGES; ++i) {
            MakeImage(pages->Content()->GetObject(),
                      {{0, 0.5F}, {0, 0.5F}, {0.5F, 0.5F}, {(PAGE * 0.5F) + (PAGE * i), 0}, {PAGE, 200}},
                      PAGE_COLORS[i], "page");
        }
        MakeDots();
        Frames(2);
    }

    void MakeDots() {
        Object& container = Object::Create("dots", &canvas->GetObject());
        container.SetActive(false);
        Engine::UI::RectTransform::Of(container).SetAnchoredPosition({0, -130});
        auto& dot = MakeImage(container, {}, Testing::WHITE_COLOR, "dot");
        dot.SetRaycastTarget(false);
        dot.GetObject().SetActive(false);
        dots = &container.AddBehaviour<ScrollRectDots>();
        dots->SetScrollRect(pages);
        dots->SetDotPrefab(&dot.GetObject());
        dots->SetColorActive(DOT_ON);
        dots->SetColor(DOT_OFF);
        container.SetActive(true);
    }

    // Which dots show as current.
    [[nodiscard]] std::vector<bool> LitDots() const {
        std::vector<bool> lit;
        for (const auto& dot : dots->Dots())
            lit.push_back(dot.Get()->GetBehaviour<Engine::UI::Graphic>()->Color() == DOT_ON);
        return lit;
    }

    float PagesX() const { return pages->GetAnchoredPosition().x; }
    float ListY() const { return list->GetAnchoredPosition().y; }

    CustomScrollRect* list;
    CustomScrollRect* pages = nullptr;
    ScrollRectDots* dots = nullptr;
};

TEST_F(ScrollViewTest, APageViewInAListHandsOverSteepDragsAndSettlesFlatOnesOnAPage) {
    EXPECT_EQ(LitDots(), (std::vector<bool>{true, false, false}));

    // Up the screen on the pages, held still before the release: the list follows the finger, the pages stay.
    Press({200, 200});
    MoveTo({205, 260}, 5);
    EXPECT_TRUE(list->Dragging());
    EXPECT_FALSE(pages->Dragging());
    Frames(30);
    Release();
    Frames(30);
    EXPECT_NEAR(ListY(), 60.0F, 0.5F);
    EXPECT_NEAR(PagesX(), 0.0F, EXACT);

    // A flat flick to the left on the pages: they follow the finger, then settle on the next page.
    Press({300, 200});
    MoveTo({50, 205}, 5);
    const float flicked = PagesX();
    Release();
    EXPECT_NEAR(flicked, -250.0F, 0.5F);
    Frames(90);
    EXPECT_NEAR(PagesX(), -PAGE, EXACT);
    EXPECT_NEAR(ListY(), 60.0F, 0.5F);
    EXPECT_EQ(LitDots(), (std::vector<bool>{false, true, false}));
    const Engine::Image frame = Frame();
    EXPECT_TRUE(Testing::PixelNear(frame, 200, 300 + 60 - 100, Testing::GREEN));

    // Dragged less than half a page and held still, the pages return to the nearest page; a release that still
    // moves settles on the next page in the direction of the move.
    Press({100, 200});
    MoveTo({220, 200}, 10);
    Frames(30);
    Release();
    Frames(90);
    EXPECT_NEAR(PagesX(), -PAGE, EXACT);
    Drag({100, 200}, {160, 200}, 6);
    Frames(90);
    EXPECT_NEAR(PagesX(), 0.0F, EXACT);
    EXPECT_EQ(LitDots(), (std::vector<bool>{true, false, false}));
}

TEST_F(ScrollViewTest, PagingOperations) {
    EXPECT_FALSE(pages->ScrollTo(0)) << "already there";
    EXPECT_FALSE(pages->ScrollTo(PAGES));
    EXPECT_FALSE(pages->ScrollTo(-1));
    EXPECT_FALSE(pages->ScrollPrevious());

    ASSERT_TRUE(pages->ScrollNext());
    EXPECT_FALSE(pages->Enabled()) << "off while the tween runs";
    Frames(70); // a page turn takes a second; the last tenth of a percent is closed by the per-frame step
    EXPECT_TRUE(pages->Enabled());
    EXPECT_NEAR(PagesX(), -PAGE, EXACT);
    EXPECT_EQ(LitDots(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(pages->ScrollTo(1));

    ASSERT_TRUE(pages->ScrollTo(2)); // at once
    EXPECT_NEAR(PagesX(), -2 * PAGE, 1.0F);
    EXPECT_TRUE(pages->Enabled());
    EXPECT_FALSE(pages->ScrollNext()) << "on the last page";

    ASSERT_TRUE(pages->ScrollPrevious());
    Frames(70);
    EXPECT_NEAR(PagesX(), -PAGE, EXACT);
    EXPECT_EQ(LitDots(), (std::vector<bool>{false, true, false}));
}

TEST_F(ScrollViewTest, PageDotsIgnoreIndicesOutOfRangeAndShowNoneForOnePastTheLast) {
    pages->SetCenterOnChild(false); // no page reported each frame
    dots->ShowPage(PAGES);
    EXPECT_EQ(LitDots(), (std::vector<bool>{false, false, false}));
    dots->ShowPage(PAGES + 1);
    dots->ShowPage(-1);
    EXPECT_EQ(LitDots(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(dots->ActiveIndex(), PAGES);

    // Switched off, the copies go and the template stays.
    dots->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(dots->GetObject().Children().size(), 1U);
    dots->SetEnabled(true);
    EXPECT_EQ(dots->Dots().size(), static_cast<std::size_t>(PAGES));
}

TEST_F(ScrollViewTest, OverlappingAddScrollsLeaveTheViewAsItWas) {
    int starts = 0;
    int ends = 0;
    list->onScrollStart.Add([&] { ++starts; });
    list->onScrollEnd.Add([&] { ++ends; });
    list->AddScroll(0, 100);
    Frames(6);
    list->AddScroll(0, 100);
    Frames(30);
    EXPECT_TRUE(list->Enabled());
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 2);
    EXPECT_GT(ListY(), 100.0F);

    // A view that was off stays off, even when a scroll is stopped halfway.
    list->SetEnabled(false);
    auto first = list->AddScroll(0, 50);
    list->AddScroll(0, 50);
    first->Stop();
    Frames(30);
    EXPECT_FALSE(list->Enabled());
}

TEST_F(ScrollViewTest, ScrollToStopsTheRunningOneAndReportsItsTarget) {
    std::vector<glm::vec2> targets;
    int ends = 0;
    list->onScrollTo.Add([&](glm::vec2 target) { targets.push_back(target); });
    list->onScrollEnd.Add([&] { ++ends; });
    auto first = list->ScrollTo(0, 300, 1);
    Frames(10);
    list->ScrollTo(0, 100, 0.5F);
    EXPECT_TRUE(first->stop);
    EXPECT_EQ(ends, 1);
    Frames(40);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(list->Enabled());
    EXPECT_NEAR(ListY(), 100.0F, 0.2F); // the ease stops a tenth of a percent short
    EXPECT_EQ(targets, (std::vector<glm::vec2>{{0, 300}, {0, 100}}));
}

class PlainListTest : public ScrollScene {
protected:
    PlainListTest()
        : list(&MakeView(canvas->GetObject(), {{0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0}},
                         {{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 900}}, "list")) {
        list->SetHorizontal(false);
        Frames(2);
    }
    float ListY() const { return list->GetAnchoredPosition().y; }

    CustomScrollRect* list;
};

TEST_F(PlainListTest, AFlickGlidesOnAndComesToRest) {
    Press({200, 50});
    MoveTo({200, 150}, 4);
    const float released = ListY();
    Release();
    Frames(10);
    const float gliding = ListY();
    EXPECT_GT(gliding, released + 10.0F);
    Frames(300);
    const float rest = ListY();
    EXPECT_EQ(list->Velocity(), glm::vec2(0.0F));
    Frames(5);
    EXPECT_NEAR(ListY(), rest, EXACT);
    EXPECT_GT(rest, gliding);
    EXPECT_LE(rest, 600.0F);
}

TEST_F(PlainListTest, PastTheEdgeTheContentStretchesAndReturns) {
    struct Case {
        CustomScrollRect::MovementType type;
        bool stretches;
    };
    for (const Case& c :
         {Case{CustomScrollRect::MovementType::Elastic, true}, Case{CustomScrollRect::MovementType::Clamped, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        list->SetMovement(c.type);
        Press({200, 250});
        MoveTo({200, 150}, 5); // pulls the top of the list down, past the view's top
        const float pulled = ListY();
        if (c.stretches) {
            EXPECT_LT(pulled, 0.0F);
            EXPECT_GT(pulled, -100.0F) << "gives less than the finger moved";
        } else {
            EXPECT_NEAR(pulled, 0.0F, EXACT);
        }
        Release();
        Frames(60);
        EXPECT_NEAR(ListY(), 0.0F, EXACT);
        EXPECT_EQ(list->Velocity(), glm::vec2(0.0F));
    }
}

TEST_F(PlainListTest, AnAxisOnWhichTheContentFitsIsOffAndItsDragsGoToTheEnclosingView) {
    auto& inner = MakeView(list->Content()->GetObject(), {{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 200}},
                           {{0, 0.5F}, {0, 0.5F}, {0, 0.5F}, {0, 0}, {300, 200}}, "inner");
    inner.SetVertical(false);
    inner.SetDisableIfFits(true);
    Frames(2);
    EXPECT_FALSE(inner.Horizontal());

    int listStarts = 0;
    list->onScrollStart.Add([&] { ++listStarts; });
    Press({100, 200});
    MoveTo({300, 210}, 5); // flat, along the inner view's switched-off axis
    EXPECT_TRUE(list->Dragging());
    EXPECT_FALSE(inner.Dragging());
    Release();
    EXPECT_EQ(inner.GetAnchoredPosition(), glm::vec2(0.0F));
    EXPECT_EQ(listStarts, 1);

    // Wider than the view, it scrolls again.
    inner.Content()->SetSizeDelta({900, 200});
    Frames(2);
    EXPECT_TRUE(inner.Horizontal());
    Drag({300, 200}, {100, 205}, 5);
    EXPECT_LT(inner.GetAnchoredPosition().x, -150.0F);
}

TEST_F(PlainListTest, AScrollBarFollowsTheListMovesItAndShowsOnlyWhileItMoves) {
    auto& track =
        MakeImage(canvas->GetObject(), {{1, 0}, {1, 1}, {1, 0.5F}, {0, 0}, {20, 0}}, Testing::WHITE_COLOR, "bar");
    auto& handle =
        MakeImage(track.GetObject(), {{0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0}}, Testing::RED_COLOR, "handle");
    auto& bar = track.GetObject().AddBehaviour<Engine::UI::Scrollbar>();
    bar.SetHandleRect(&handle.Rect());
    bar.SetDirection(Engine::UI::Scrollbar::Direction::BottomToTop);
    list->SetVerticalScrollbar(&bar);
    list->SetHideScrollBars(true);
    list->SetEnabled(false);
    list->SetEnabled(true);
    Frames(2);
    EXPECT_FLOAT_EQ(bar.Size(), 300.0F / 900.0F);
    EXPECT_FLOAT_EQ(bar.Value(), 1.0F);
    EXPECT_EQ(handle.Tint().a, 0.0F);

    list->SetVerticalNormalizedPosition(0.25F);
    Frames(1);
    EXPECT_FLOAT_EQ(bar.Value(), 0.25F);
    bar.SetValue(0.0F);
    EXPECT_FLOAT_EQ(ListY(), 600.0F);

    // Dragged, the handle fades in; once the list has slowed to a crawl it fades out.
    Press({100, 150});
    MoveTo({100, 100}, 5);
    Frames(5);
    EXPECT_TRUE(list->ScrollBarsVisible());
    EXPECT_FLOAT_EQ(handle.Tint().a, 1.0F);
    Release();
    Frames(120);
    EXPECT_FALSE(list->ScrollBarsVisible());
    EXPECT_FLOAT_EQ(handle.Tint().a, 0.0F);
}

TEST_F(PlainListTest, NormalizedPositionRunsFromBottomToTop) {
    EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 1.0F);
    std::vector<glm::vec2> values;
    list->onValueChanged.Add([&](glm::vec2 value) { values.push_back(value); });
    list->SetVerticalNormalizedPosition(0.0F);
    EXPECT_FLOAT_EQ(ListY(), 600.0F);
    list->SetVerticalNormalizedPosition(0.25F);
    EXPECT_FLOAT_EQ(ListY(), 450.0F);
    Frames(1);
    ASSERT_EQ(values.size(), 1U);
    EXPECT_FLOAT_EQ(values.back().y, 0.25F);
}

} // namespace
