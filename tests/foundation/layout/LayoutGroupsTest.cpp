/*
 * Runs layout groups frame by frame and compares where their children stand with positions worked
 * out by hand. LayoutGroups puts a group on the canvas and fills it with images; the animated grid
 * and column slide children to their places, so most checks come midway through a slide and again
 * after its end. The spring step is checked by itself, then within groups: SpringFits reads the
 * size a group takes, and SpringList watches rows chase a scrolled content. Changes show after
 * Frames or an explicit Rebuild, so their order matters.
 */
#include "engine/core/Object.h"
#include "engine/ui/layout/Layout.h"
#include "engine/ui/layout/LayoutElement.h"
#include "foundation/layout/AnimatedGridLayoutGroup.h"
#include "foundation/layout/AnimatedHorizontalOrVerticalLayoutGroup.h"
#include "foundation/layout/SpringFollow.h"
#include "foundation/layout/SpringHorizontalLayoutGroup.h"
#include "foundation/layout/SpringVerticalLayoutGroup.h"
#include "foundation/scroll/ScrollScene.h"
#include "foundation/tween/Tween.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

using Engine::Object;
using Engine::UI::RectTransform;

namespace {

constexpr float EXACT = 1e-3F;
// The slide takes 0.25 s: 15 frames.
constexpr int HALF_SLIDE = 7;
// Run after HALF_SLIDE it makes 7 + 10 = 17 frames, two more than the slide's 15, so the end
// position has been reached and not just approached.
constexpr int SLIDE_DONE = 10;

class LayoutGroups : public Testing::ScrollScene {
protected:
    // Where the anchors lie apart on an axis, the size is added to the stretch between them:
    // anchors (0, 1) and (1, 1) with size (0, 300) give the canvas's full width and a height of
    // 300.
    Object& MakeGroupObject(const Placement& at) {
        Object& object = Object::Create("group", &canvas->GetObject());
        auto& rect = RectTransform::Of(object);
        rect.SetAnchors(at.anchorMin, at.anchorMax);
        rect.SetPivot(at.pivot);
        rect.SetSizeDelta(at.size);
        rect.SetAnchoredPosition(at.position);
        return object;
    }
    RectTransform& AddItem(Object& group, const std::string& name) {
        return MakeImage(group, {}, Testing::WHITE_COLOR, name).Rect();
    }
};

TEST_F(LayoutGroups, ABookAddedToAnAnimatedShelfSlidesTheLaterCoversToTheirNewCells) {
    Object& shelf = MakeGroupObject({{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 300}});
    auto& grid = shelf.AddBehaviour<AnimatedGridLayoutGroup>();
    grid.SetCellSize({100, 100});
    constexpr int COVERS = 4;
    std::vector<RectTransform*> covers;
    covers.reserve(COVERS);
    for (int i = 0; i < COVERS; ++i)
        covers.push_back(&AddItem(shelf, "cover"));
    Frames(2);
    EXPECT_EQ(covers[0]->AnchoredPosition(), glm::vec2(50, -50)) << "without animation the covers are placed at once";
    EXPECT_EQ(covers[3]->AnchoredPosition(), glm::vec2(350, -50));

    grid.SetAnimate(true);
    // At index 0 the new book pushes each cover one cell on: cover 0 goes from (50, -50) to (150,
    // -50), and cover 3, with four cells to a row, wraps from (350, -50) to (50, -150).
    AddItem(shelf, "new").GetObject().SetSiblingIndex(0);
    Frames(HALF_SLIDE);
    const glm::vec2 first = covers[0]->AnchoredPosition();
    EXPECT_GT(first.x, 50.0F);
    EXPECT_LT(first.x, 150.0F);
    const glm::vec2 last = covers[3]->AnchoredPosition();
    EXPECT_LT(last.x, 350.0F); // on its way down to the next row
    EXPECT_LT(last.y, -50.0F);
    Frames(SLIDE_DONE);
    EXPECT_EQ(covers[0]->AnchoredPosition(), glm::vec2(150, -50));
    EXPECT_EQ(covers[3]->AnchoredPosition(), glm::vec2(50, -150));
}

// A shelf is laid out again whenever anything in it changes: when nothing moved, no slide starts, and a slide under
// way goes on from where it is to the cell it was going to.
TEST_F(LayoutGroups, LayingOutAnAnimatedShelfAgainSlidesOnlyWhatMoves) {
    Object& shelf = MakeGroupObject({{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 300}});
    auto& grid = shelf.AddBehaviour<AnimatedGridLayoutGroup>();
    grid.SetCellSize({100, 100});
    std::vector<RectTransform*> covers;
    covers.reserve(3);
    for (int i = 0; i < 3; ++i)
        covers.push_back(&AddItem(shelf, "cover"));
    Frames(2);
    grid.SetAnimate(true);
    const auto slides = [&covers] {
        int running = 0;
        for (const RectTransform* cover : covers)
            Tween::Iterate(TweenTarget(&cover->GetObject()), [&](const auto&) { ++running; });
        return running;
    };
    RectTransform& rect = RectTransform::Of(shelf);
    Engine::UI::Layout::Rebuild(rect);
    EXPECT_EQ(slides(), 0);

    AddItem(shelf, "new").GetObject().SetSiblingIndex(0);
    Frames(HALF_SLIDE);
    const float halfway = covers[0]->AnchoredPosition().x;
    EXPECT_GT(halfway, 50.0F);
    // No frame runs between the two readings, so a jump to the cell or back to the start would
    // show in the exact comparison.
    Engine::UI::Layout::Rebuild(rect);
    EXPECT_EQ(covers[0]->AnchoredPosition().x, halfway) << "the slide goes on from where it is";
    // 17 frames from the rebuild, enough even if the layout had begun the slide afresh with its
    // full 15.
    Frames(HALF_SLIDE + SLIDE_DONE);
    EXPECT_EQ(covers[0]->AnchoredPosition(), glm::vec2(150, -50));
    EXPECT_EQ(covers[2]->AnchoredPosition(), glm::vec2(350, -50));
    EXPECT_EQ(slides(), 0);
    Engine::UI::Layout::Rebuild(rect);
    EXPECT_EQ(slides(), 0);

    // A book comes and goes in one frame: the covers stand where they are to stay, while the slides begun for the
    // book end a cell on. They are taken over, and the covers stay.
    Object& passing = AddItem(shelf, "passing").GetObject();
    passing.SetSiblingIndex(0);
    Engine::UI::Layout::Rebuild(rect);
    passing.SetActive(false);
    // Cover 0 stands at 150 while its slide is bound for 250. Comparing only its position with its
    // cell would find nothing to do and let the slide carry it off, so the goal of a running slide
    // has to count too.
    Engine::UI::Layout::Rebuild(rect);
    Frames(HALF_SLIDE + SLIDE_DONE);
    EXPECT_EQ(covers[0]->AnchoredPosition(), glm::vec2(150, -50));
    EXPECT_EQ(covers[2]->AnchoredPosition(), glm::vec2(350, -50));
}

TEST_F(LayoutGroups, AnAnimatedColumnSlidesItsChildrenUpWhenOneIsHidden) {
    Object& column = MakeGroupObject({{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 300}});
    auto& group = column.AddBehaviour<AnimatedVerticalLayoutGroup>();
    // Expansion would spread the rows over the column's 300 units; without it they keep 50 each,
    // with centres at -25, -75 and -125.
    group.SetChildForceExpandHeight(false);
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(&AddItem(column, "row"));
        rows.back()->GetObject().AddBehaviour<Engine::UI::LayoutElement>().SetPreferredHeight(50);
    }
    Frames(HALF_SLIDE + SLIDE_DONE); // the first layout slides too: from where the rows were made
    EXPECT_NEAR(rows[2]->AnchoredPosition().y, -125.0F, EXACT);

    rows[0]->GetObject().SetActive(false);
    Frames(HALF_SLIDE);
    EXPECT_GT(rows[2]->AnchoredPosition().y, -125.0F);
    EXPECT_LT(rows[2]->AnchoredPosition().y, -75.0F);
    Frames(SLIDE_DONE);
    EXPECT_NEAR(rows[1]->AnchoredPosition().y, -25.0F, EXACT);
    EXPECT_NEAR(rows[2]->AnchoredPosition().y, -75.0F, EXACT);
}

// The expected rates agree with 5 * (boost + 1 - distance / 1000), the distance counting up to
// 1000 and no further: 5 * (2.75 + 1) = 18.75 at the press point, 5 * (2 + 0.5) = 12.5 at 500. A
// step covers that rate times the frame time of the gap, so 100 units at 18.75 give 31.25 in one
// frame.
TEST_F(LayoutGroups, ASpringStepMovesFasterNearThePressPoint) {
    struct Case {
        float distance;
        float boost;
        float perSecond;
    };
    Object& parent = MakeGroupObject({});
    RectTransform& child = AddItem(parent, "child");
    for (const Case& c : {Case{0, 2.75F, 18.75F}, Case{1000, 2.75F, 13.75F}, Case{5000, 2.75F, 13.75F},
                          Case{500, 2.0F, 12.5F}, Case{0, 3.0F, 20.0F}}) {
        child.SetAnchoredPosition({0, 0});
        const float step = 1.0F / 60.0F;
        SpringFollow::Follow(child, {100, 0}, c.distance, c.boost, true, false, step);
        EXPECT_NEAR(child.AnchoredPosition().x, 100.0F * c.perSecond * step, 1e-3F) << c.distance;
    }
    // The last hundredth of a unit is closed in one step; without the spring effect, or snapping, it jumps.
    child.SetAnchoredPosition({99.95F, 0});
    // At 15 per second a plain step would take a quarter of the 0.05 gap and stop at 99.9625;
    // exact equality shows that the rest was closed as well.
    SpringFollow::Follow(child, {100, 0}, 0, 2.0F, true, false, 1.0F / 60.0F);
    EXPECT_EQ(child.AnchoredPosition().x, 100.0F);
    child.SetAnchoredPosition({0, 0});
    SpringFollow::Follow(child, {100, 0}, 0, 2.0F, false, false, 1.0F / 60.0F);
    EXPECT_EQ(child.AnchoredPosition().x, 100.0F);
}

// Each spring group fits its own length, along its axis, to what its children ask for, and leaves the other alone.
class SpringFits : public LayoutGroups {
protected:
    // The holder starts at 300 x 200 and its three children ask for 40 x 30 each, so a row becomes
    // 3 * 40 = 120 wide and a column 3 * 30 = 90 high. The axis must be the one Group lays out
    // along: Group picks the fit to switch on, the axis picks the expected numbers.
    template <typename Group>
    void ExpectFitAlongTheAxis(RectTransform::Axis axis) {
        Object& holder = MakeGroupObject({{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {300, 200}});
        auto& group = holder.AddBehaviour<Group>();
        group.SetChildForceExpandWidth(false);
        group.SetChildForceExpandHeight(false);
        for (int i = 0; i < 3; ++i) {
            Object& item = Object::Create("item", &holder);
            auto& element = item.AddBehaviour<Engine::UI::LayoutElement>();
            element.SetPreferredWidth(40);
            element.SetPreferredHeight(30);
        }
        // Decided at compile time, so a group type needs only the fit setter of its own branch.
        if constexpr (std::is_same_v<Group, SpringVerticalLayoutGroup>) {
            group.SetVerticalFit(SpringFollow::FitMode::PreferredSize);
        } else {
            group.SetHorizontalFit(SpringFollow::FitMode::PreferredSize);
        }
        Frames(2);
        const glm::vec2 size = RectTransform::Of(holder).GetRect().Size();
        if (axis == RectTransform::Axis::Horizontal) {
            EXPECT_FLOAT_EQ(size.x, 120.0F) << "three children side by side";
            EXPECT_FLOAT_EQ(size.y, 200.0F) << "left alone";
        } else {
            EXPECT_FLOAT_EQ(size.y, 90.0F) << "three children one below the other";
            EXPECT_FLOAT_EQ(size.x, 300.0F) << "left alone";
        }
    }
};

TEST_F(SpringFits, ARowFitsItsWidth) {
    ExpectFitAlongTheAxis<SpringHorizontalLayoutGroup>(RectTransform::Axis::Horizontal);
}

TEST_F(SpringFits, AColumnFitsItsHeight) {
    ExpectFitAlongTheAxis<SpringVerticalLayoutGroup>(RectTransform::Axis::Vertical);
}

// A list whose rows lie in a spring column that follows the list's content.
class SpringList : public LayoutGroups {
protected:
    SpringList()
        : list(&MakeView(canvas->GetObject(), {{0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0}},
                         {{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 900}}, "list")) {
        list->SetHorizontal(false);
        // The column hangs under the list and not under its content, so scrolling does not carry
        // the rows along by parentage; the group has to move them after the content it is given
        // below.
        Object& column = Object::Create("rows", &list->GetObject());
        auto& rect = RectTransform::Of(column);
        rect.SetAnchors({0, 1}, {1, 1});
        rect.SetPivot({0.5F, 1});
        rect.SetSizeDelta({0, 900});
        group = &column.AddBehaviour<SpringVerticalLayoutGroup>();
        group->SetChildForceExpandHeight(false);
        group->SetContents(list->Content());
        group->SetScrollRect(list);
        for (int i = 0; i < 5; ++i) {
            rows.push_back(&AddItem(column, "row"));
            rows.back()->GetObject().AddBehaviour<Engine::UI::LayoutElement>().SetPreferredHeight(100);
        }
        Frames(2);
    }

    // Where row i belongs with the content where it is now.
    [[nodiscard]] float Target(int i) const { return list->GetAnchoredPosition().y - (100.0F * i) - 50.0F; }
    // With the content at 40, row 2 belongs at 40 - 200 - 50 = -210; standing at -250 it lags by
    // 40.
    [[nodiscard]] float Lag(int i) const { return std::abs(rows[i]->AnchoredPosition().y - Target(i)); }

    CustomScrollRect* list;
    SpringVerticalLayoutGroup* group = nullptr;
    std::vector<RectTransform*> rows;
};

TEST_F(SpringList, TheFirstLayoutPlacesTheRowsAtOnce) {
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(rows[i]->AnchoredPosition().y, Target(i), EXACT) << i;
}

TEST_F(SpringList, RowsNearTheFingerFollowFasterAndAllSettle) {
    Press({200, 250}); // on the first row
    // Five frames are too few to catch up, so the lags still differ: row 0, under the press,
    // closes its gap faster than row 4, whose centre lies 400 units further down.
    MoveTo({200, 350}, 5);
    EXPECT_TRUE(group->IsScrolling());
    EXPECT_GT(Lag(0), 1.0F);
    EXPECT_LT(Lag(0), Lag(4));
    Frames(60);
    Release();
    EXPECT_FALSE(group->IsScrolling());
    Frames(60);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(Lag(i), 0.0F, EXACT) << i;
}

TEST_F(SpringList, WithStopIfNotScrollingTheRowsSettleThenRestUntilTheContentMoves) {
    group->SetStopIfNotScrolling(true);
    Press({200, 250});
    MoveTo({200, 300}, 5);
    Frames(60); // held still: a drag under way keeps the rows following
    EXPECT_NEAR(Lag(4), 0.0F, EXACT);
    Release();
    Frames(20); // a quarter second after the content stopped, they rest
    rows[1]->SetAnchoredPosition({200, 0});
    Frames(10);
    EXPECT_EQ(rows[1]->AnchoredPosition().y, 0.0F) << "moved by hand, and left alone";

    // The content moves: they follow again, for a quarter second after it stops.
    list->SetVerticalNormalizedPosition(0.5F);
    const float away = Lag(1);
    Frames(60);
    // A share of the gap and not EXACT, since the rows may rest before they quite arrive: at a
    // rate of 13.75 per second, for example, 15 frames leave about 2 percent.
    EXPECT_LT(Lag(1), away * 0.05F);
}

} // namespace
