/*
 * Checks horizontal, vertical and grid layout groups and the size fitter by the boxes their
 * children end up in. A test builds a panel and its children, runs a frame so that the layout
 * takes place, and compares child boxes, read with y down from the parent's top left corner, with
 * worked-out ones. The canvas updater's rebuild count shows whether a frame did any layout. The
 * last test reads a group's child list in the update phase, before that frame's layout could
 * refresh it.
 */
#include "UiFixture.h"
#include "engine/text/TextFixture.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"

#include <vector>

using Engine::Object;
using Engine::TextAnchor;
using Engine::UI::ContentSizeFitter;
using Engine::UI::GridLayoutGroup;
using Engine::UI::HorizontalLayoutGroup;
using Engine::UI::LayoutElement;
using Engine::UI::RectTransform;
using Engine::UI::VerticalLayoutGroup;

namespace {

// A child's place in its parent: from the parent's left and top edges, y down.
struct Box {
    float left;
    float top;
    float width;
    float height;
};

// A child's local position is where its pivot lies in the parent's space, and its rect is measured
// from that pivot, so their sum is an edge in the parent's space; the parent's own edge is then
// taken off. With a parent rect starting at -50, a child at -35 whose rect starts at -10 has its
// left at -35 - 10 + 50 = 5. Rotation and scale are ignored, and the child must have a parent with
// a rect.
Box BoxOf(const RectTransform& child) {
    const auto& parent = child.ParentRect()->GetRect();
    const auto& rect = child.GetRect();
    const glm::vec3 at = child.GetTransform().LocalPosition();
    return {at.x + rect.x - parent.x, (parent.y + parent.height) - (at.y + rect.y + rect.height), rect.width,
            rect.height};
}

void ExpectBox(const RectTransform& child, Box expected, const std::string& what) {
    const Box box = BoxOf(child);
    EXPECT_NEAR(box.left, expected.left, 0.01) << what << ": left";
    EXPECT_NEAR(box.top, expected.top, 0.01) << what << ": top";
    EXPECT_NEAR(box.width, expected.width, 0.01) << what << ": width";
    EXPECT_NEAR(box.height, expected.height, 0.01) << what << ": height";
}

class Layouts : public Testing::UiFixture {
protected:
    Layouts() : canvas(&MakeCanvas()) {}

    // A group's object, `size` units, its children made by Child.
    Object& Panel(glm::vec2 size, Object* parent = nullptr) {
        auto& object = Object::Create("panel", parent ? parent : &canvas->GetObject());
        RectTransform::Of(object).SetSizeDelta(size);
        return object;
    }

    // A negative value stands for a size not given; with the default the child asks for no height
    // and takes what the group hands it.
    static LayoutElement& Child(Object& parent, float min, float preferred, float flexible, float across = -1) {
        auto& object = Object::Create("child", &parent);
        auto& element = object.AddBehaviour<LayoutElement>();
        element.SetMinWidth(min);
        element.SetPreferredWidth(preferred);
        element.SetFlexibleWidth(flexible);
        element.SetMinHeight(across);
        element.SetPreferredHeight(across);
        return element;
    }

    static RectTransform& RectOf(const Object& object, int child) {
        return *object.Children()[static_cast<std::size_t>(child)]->GetBehaviour<RectTransform>();
    }

    [[nodiscard]] std::uint64_t LayoutCount() const { return Engine::UI::CanvasUpdater::Current().Rebuilds().layouts; }

    Engine::UI::Canvas* canvas;
};

// Children grow from their minimum to their preferred sizes as room allows; what is left goes to the flexible ones
// in proportion; without flexible children they are placed by the alignment.
TEST_F(Layouts, AHorizontalGroupSharesItsWidthByMinimumPreferredAndFlexibleSizes) {
    struct Case {
        const char* what;
        float width;
        std::vector<Box> expected; // left, width of each child; all fill the 40 high group but for the padding
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool flexible = true;
        bool reverse = false;
    };
    // Padding 5 left, 3 right; spacing 2. Children: (min 10, preferred 30, flexible 1), (20, 20, 0), (0, 40, 3).
    // Totals: min 8 + 30 + 4 = 42, preferred 8 + 90 + 4 = 102, flexible 4.
    const Case cases[] = {
        {"below the minimum", 30, {{5, 0, 10, 0}, {17, 0, 20, 0}, {39, 0, 0, 0}}},
        {"half way to preferred", 72, {{5, 0, 20, 0}, {27, 0, 20, 0}, {49, 0, 20, 0}}},
        {"flexible share", 142, {{5, 0, 40, 0}, {47, 0, 20, 0}, {69, 0, 70, 0}}},
        {"reversed", 102, {{69, 0, 30, 0}, {47, 0, 20, 0}, {5, 0, 40, 0}}, TextAnchor::UpperLeft, true, true},
        {"centred, none flexible",
         122,
         {{15, 0, 30, 0}, {47, 0, 20, 0}, {69, 0, 40, 0}},
         TextAnchor::MiddleCenter,
         false},
        {"right, none flexible", 122, {{25, 0, 30, 0}, {57, 0, 20, 0}, {79, 0, 40, 0}}, TextAnchor::LowerRight, false},
    };
    // Half way: (72 - 42) / (102 - 42) = 0.5, so each child gets half of the way from minimum to
    // preferred: 10 + 10, 20, 0 + 20. Flexible: 142 - 102 = 40 to spare, split 1 to 3, gives 30 +
    // 10 and 40 + 30. At 122 with nothing flexible, the spare 20 goes to the left of the row, by
    // half when centred (5 + 10 = 15) and whole when right aligned (25). Below the minimum, the
    // children keep their minimum and run past the edge.
    for (const Case& c : cases) {
        Object& panel = Panel({c.width, 40});
        auto& group = panel.AddBehaviour<HorizontalLayoutGroup>();
        group.SetPadding({5, 3, 4, 6});
        group.SetSpacing(2);
        // Forced expansion would let children without a flexible size share the spare width, and
        // the aligned cases would have none left to align.
        group.SetChildForceExpandWidth(false);
        group.SetChildAlignment(c.alignment);
        group.SetReverseArrangement(c.reverse);
        Child(panel, 10, 30, c.flexible ? 1 : -1);
        Child(panel, 20, 20, -1);
        Child(panel, 0, 40, c.flexible ? 3 : -1);
        Frames(1);
        EXPECT_FLOAT_EQ(group.MinWidth(), 42) << c.what;
        EXPECT_FLOAT_EQ(group.PreferredWidth(), 102) << c.what;
        for (int i = 0; i < 3; ++i) {
            const Box& want = c.expected[static_cast<std::size_t>(i)];
            // Across, force expand fills the 40 less the padding of 4 above and 6 below.
            ExpectBox(RectOf(panel, i), {want.left, 4, want.width, 30},
                      std::string(c.what) + " child " + std::to_string(i));
        }
        // The panel goes at the end of the next frame, so that the following case starts on an
        // empty canvas.
        panel.Destroy();
        Frames(1);
    }
}

TEST_F(Layouts, AVerticalGroupStacksWrappedTextsAtTheHeightTheirWidthGives) {
    auto font = Engine::Font::Load(Testing::PT_SANS_FILE);
    ASSERT_TRUE(font);
    Object& panel = Panel({120, 10});
    auto& group = panel.AddBehaviour<VerticalLayoutGroup>();
    group.SetPadding({4, 4, 4, 4});
    group.SetSpacing(6);
    group.SetChildForceExpandHeight(false);
    auto& fitter = panel.AddBehaviour<ContentSizeFitter>();
    // The starting height of 10 does not matter: the fitter replaces it with the group's preferred
    // height, which depends on the wrapping and so on the width being settled first.
    fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    std::vector<Engine::UI::Text*> texts;
    for (const char* words : {"Ёжик", "Жили-были дед да баба, и была у них курочка Ряба", "Конец"}) {
        auto& object = Object::Create("line", &panel);
        auto& text = object.AddBehaviour<Engine::UI::Text>();
        text.SetFont(font);
        text.SetFontSize(16);
        text.SetText(words);
        texts.push_back(&text);
    }
    Frames(1);
    const auto& rect = RectTransform::Of(panel);
    float top = 4;
    for (auto* text : texts) {
        const Box box = BoxOf(text->Rect());
        EXPECT_NEAR(box.left, 4, 0.01);
        EXPECT_NEAR(box.width, 112, 0.01);
        EXPECT_NEAR(box.top, top, 0.01);
        EXPECT_NEAR(box.height, text->PreferredHeight(), 0.01);
        top += box.height + 6;
    }
    // The long line wrapped at 112 units, so it is taller than the others; the fitter holds them all.
    EXPECT_GT(BoxOf(texts[1]->Rect()).height, 1.5F * BoxOf(texts[0]->Rect()).height);
    // The loop added one spacing too many after the last text; the bottom padding takes its place.
    EXPECT_NEAR(rect.GetRect().height, top - 6 + 4, 0.01);
    EXPECT_GT(texts[1]->CachedGenerator().LineCount(), 1);

    // Narrower, the text wraps again and the panel grows; one layout, then none.
    const float before = rect.GetRect().height;
    // The width left for the texts falls from 112 to 72; the height is passed as it is, since the
    // fitter sets it.
    RectTransform::Of(panel).SetSizeDelta({80, rect.GetRect().height});
    Frames(1);
    EXPECT_GT(rect.GetRect().height, before);
    // Taken after the frame that wrapped the texts again: a fitter and a group that kept marking
    // each other would raise the count in the frames that follow.
    const auto layouts = LayoutCount();
    Frames(3);
    EXPECT_EQ(LayoutCount(), layouts);
}

TEST_F(Layouts, AGridFillsFromItsStartCornerAlongItsStartAxis) {
    struct Case {
        const char* what;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::StartAxis axis;
        // Cell (column, row) of each of the five children.
        std::vector<glm::ivec2> cells;
    };
    // A 3-column grid of 20 x 10 cells, spacing 2 x 1, padding 1 all round: 5 children make 3 columns, 2 rows.
    const Case cases[] = {
        {"upper left, rows",
         GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::StartAxis::Horizontal,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"lower right, rows",
         GridLayoutGroup::Corner::LowerRight,
         GridLayoutGroup::StartAxis::Horizontal,
         {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}}},
        {"upper right, columns",
         GridLayoutGroup::Corner::UpperRight,
         GridLayoutGroup::StartAxis::Vertical,
         {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}}},
    };
    // The corner and the axis choose which cell a child gets, while the block of cells stays at
    // the upper left. The first child from the lower right is in cell (2, 1): left 1 + 2 * 22 =
    // 45, top 1 + 11 = 12.
    for (const Case& c : cases) {
        Object& panel = Panel({100, 100});
        auto& grid = panel.AddBehaviour<GridLayoutGroup>();
        grid.SetPadding({1, 1, 1, 1});
        grid.SetCellSize({20, 10});
        grid.SetSpacing({2, 1});
        grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
        // The 98 units inside the padding would hold four columns (4 * 20 + 3 * 2 = 86), so three
        // shows that the count is obeyed.
        grid.SetConstraintCount(3);
        grid.SetStartCorner(c.corner);
        grid.SetStartAxis(c.axis);
        for (int i = 0; i < 5; ++i)
            RectTransform::Of(Object::Create("cell", &panel));
        Frames(1);
        EXPECT_FLOAT_EQ(grid.PreferredWidth(), 1 + 1 + (3 * 20) + (2 * 2)) << c.what;
        EXPECT_FLOAT_EQ(grid.PreferredHeight(), 1 + 1 + (2 * 10) + 1) << c.what;
        for (int i = 0; i < 5; ++i) {
            const glm::ivec2 cell = c.cells[static_cast<std::size_t>(i)];
            ExpectBox(RectOf(panel, i),
                      {1 + (22.0F * static_cast<float>(cell.x)), 1 + (11.0F * static_cast<float>(cell.y)), 20, 10},
                      std::string(c.what) + " child " + std::to_string(i));
        }
        panel.Destroy();
        Frames(1);
    }
}

TEST_F(Layouts, AFlexibleGridFitsAsManyColumnsAsTheWidthHolds) {
    Object& panel = Panel({60, 100});
    auto& grid = panel.AddBehaviour<GridLayoutGroup>();
    grid.SetCellSize({20, 20});
    grid.SetSpacing({5, 5});
    grid.SetChildAlignment(TextAnchor::UpperCenter);
    for (int i = 0; i < 5; ++i)
        RectTransform::Of(Object::Create("cell", &panel));
    Frames(1);
    // 60 holds two 20-unit cells with a gap of 5 (45); the pair is centred: (60 - 45) / 2.
    EXPECT_FLOAT_EQ(grid.PreferredHeight(), (3 * 20) + (2 * 5));
    ExpectBox(RectOf(panel, 0), {7.5F, 0, 20, 20}, "first");
    ExpectBox(RectOf(panel, 1), {32.5F, 0, 20, 20}, "second");
    // Alone in the third row, at 2 * 25 = 50, it keeps the left column: the block is centred as a
    // whole, not row by row.
    ExpectBox(RectOf(panel, 4), {7.5F, 50, 20, 20}, "fifth");
    // Wider, a third column fits exactly.
    RectTransform::Of(panel).SetSizeDelta({70, 100});
    // 3 * 20 + 2 * 5 is 70 to the unit, so rounding in the column count must not lose the third
    // one.
    Frames(1);
    ExpectBox(RectOf(panel, 2), {50, 0, 20, 20}, "third, wider");
    ExpectBox(RectOf(panel, 3), {0, 25, 20, 20}, "fourth, wider");
}

TEST_F(Layouts, ASizeFitterTakesATextsPreferredOrMinimumSize) {
    auto font = Engine::Font::Load(Testing::COMFORTAA_FILE);
    ASSERT_TRUE(font);
    Object& object = Panel({10, 10});
    auto& text = object.AddBehaviour<Engine::UI::Text>();
    text.SetFont(font);
    text.SetFontSize(18);
    text.SetText("Привет");
    auto& fitter = object.AddBehaviour<ContentSizeFitter>();
    fitter.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Frames(1);
    const auto& rect = RectTransform::Of(object);
    EXPECT_NEAR(rect.GetRect().width, text.PreferredWidth(), 0.01);
    EXPECT_NEAR(rect.GetRect().height, text.PreferredHeight(), 0.01);
    // Beyond the starting width of 10, so the fitter did write the size; with one line, the text
    // did not wrap at the old width.
    EXPECT_GT(rect.GetRect().width, 30);
    EXPECT_EQ(text.CachedGenerator().LineCount(), 1);

    text.SetText("Привет, мир");
    Frames(1);
    EXPECT_NEAR(rect.GetRect().width, text.PreferredWidth(), 0.01);
    // A text's minimum size is nothing.
    fitter.SetHorizontalFit(ContentSizeFitter::FitMode::MinSize);
    Frames(1);
    EXPECT_FLOAT_EQ(rect.GetRect().width, 0);
}

// Layout runs in the frame after something changed it, once, and never in a steady frame.
TEST_F(Layouts, RebuildsOnlyWhenSomethingMarkedIt) {
    Object& outer = Panel({200, 50});
    auto& row = outer.AddBehaviour<HorizontalLayoutGroup>();
    row.SetChildForceExpandWidth(false);
    Object& inner = Panel({10, 10}, &outer);
    inner.AddBehaviour<VerticalLayoutGroup>().SetChildForceExpandWidth(false);
    LayoutElement& deep = Child(inner, 30, 30, -1, 12);
    // The probe of this test: its left edge equals the width of all that stands before it in the
    // row, padding included.
    LayoutElement& side = Child(outer, 20, 20, -1);
    Frames(2);
    // The nested group reports its child's sizes to the row.
    ExpectBox(RectOf(outer, 0), {0, 0, 30, 50}, "nested group");
    ExpectBox(RectOf(outer, 1), {30, 0, 20, 50}, "beside it");

    const auto steady = LayoutCount();
    Frames(5);
    EXPECT_EQ(LayoutCount(), steady);

    struct Change {
        const char* what;
        std::function<void()> apply;
        Box side;
    };
    // The changes add up, each starting from the state the last one left. A deep width of 50 moves
    // the probe to 50; hidden, or with its only child ignored, the nested group takes no room; the
    // new first child adds 15, and the left padding of 3 makes it 18.
    const Change changes[] = {
        {"a deep element grew", [&] { deep.SetPreferredWidth(50); }, {50, 0, 20, 50}},
        {"the nested group hidden", [&] { inner.SetActive(false); }, {0, 0, 20, 50}},
        {"shown again", [&] { inner.SetActive(true); }, {50, 0, 20, 50}},
        {"ignores layout", [&] { deep.SetIgnoreLayout(true); }, {0, 0, 20, 50}},
        {"a child added", [&] { Child(outer, 15, 15, -1).GetObject().SetSiblingIndex(0); }, {15, 0, 20, 50}},
        {"the group's padding", [&] { row.SetPadding({3, 0, 0, 0}); }, {18, 0, 20, 50}},
    };
    for (const Change& change : changes) {
        const auto before = LayoutCount();
        change.apply();
        Frames(1);
        EXPECT_GE(LayoutCount(), before + 1) << change.what;
        // Found through the element and not by index, as the inserted child moves it along.
        ExpectBox(RectTransform::Of(side.GetObject()), change.side, change.what);
        const auto after = LayoutCount();
        Frames(2);
        EXPECT_EQ(LayoutCount(), after) << change.what << ": a steady frame after";
    }
}

} // namespace

namespace {

// Reads a group's children in the update phase, which runs before the frame's layout.
class ChildCounter : public Engine::Behaviour {
public:
    // Takes the list as the previous frame left it. The group must be on the same object as the
    // counter.
    void Update() override {
        const auto* group = GetObject().GetBehaviour<HorizontalLayoutGroup>();
        seen.assign(group->RectChildren().begin(), group->RectChildren().end());
    }
    // Kept only to be counted and compared: once a child is destroyed, its pointer must not be
    // followed.
    std::vector<RectTransform*> seen;
};

TEST_F(Layouts, ALaidOutChildThatIsDestroyedLeavesTheGroupsListAtOnce) {
    Object& panel = Panel({100, 40});
    panel.AddBehaviour<HorizontalLayoutGroup>();
    Child(panel, 10, 10, -1);
    LayoutElement& doomed = Child(panel, 10, 10, -1);
    auto& counter = panel.AddBehaviour<ChildCounter>();
    Frames(2);
    ASSERT_EQ(counter.seen.size(), 2U);
    // Gone at the end of the next frame; read in the update of the one after, before its layout.
    doomed.GetObject().Destroy();
    // A list refreshed only by layout would still hold the dead child's pointer at the second of
    // these updates.
    Frames(2);
    ASSERT_EQ(counter.seen.size(), 1U);
    EXPECT_EQ(counter.seen[0], &RectOf(panel, 0));
}

} // namespace
