/*
 * Taps screen points and checks toggles by their state, their pixels and their callbacks. Each
 * toggle is a blue box with a white mark over its middle, so the pixel at its centre is white when
 * on and blue when off. Callbacks append to one shared list, which fixes the order of the changes
 * as well as their number.
 */
#include "engine/ui/Toggle.h"

#include "WidgetFixture.h"
#include "engine/ui/ToggleGroup.h"

#include <string>
#include <vector>

namespace {

using Engine::UI::Toggle;
using Engine::UI::ToggleGroup;

class Toggles : public Testing::WidgetFixture {
protected:
    // A 20 x 20 box with a check mark in its middle, centred at (x, 50).
    Toggle& MakeToggle(const std::string& name, float x) {
        auto& box = Place(name, {x, 50}, {20, 20});
        box.AddBehaviour<Engine::UI::Image>().SetColor(Testing::BLUE_COLOR);
        auto& mark = Place(name + "-mark", {0, 0}, {10, 10}, &box);
        auto& graphic = mark.AddBehaviour<Engine::UI::Image>();
        graphic.SetColor(Testing::WHITE_COLOR);
        auto& toggle = box.AddBehaviour<Toggle>();
        toggle.SetGraphic(&graphic);
        // The name is captured by value, since the parameter is a reference that may be gone when
        // the toggle changes.
        toggle.OnValueChanged().Add([this, name](bool on) { events.push_back(name + (on ? " on" : " off")); });
        return toggle;
    }

    std::vector<std::string> events;
};

TEST_F(Toggles, AClickSwitchesItAndItsMarkFades) {
    Toggle& toggle = MakeToggle("a", 50);
    EXPECT_TRUE(Testing::PixelNear(Frame(), 50, 50, Testing::BLUE));

    Tap({50, 50});
    EXPECT_TRUE(toggle.IsOn());
    Frames(6);
    EXPECT_TRUE(Testing::PixelNear(Frame(), 50, 50, Testing::WHITE));

    Tap({50, 50});
    EXPECT_FALSE(toggle.IsOn());
    // Red is 0 in the blue box and 255 in the white mark, so a value between the two means the
    // fade is still running.
    const auto partWay = Frame().Pixel(50, 50);
    EXPECT_GT(partWay.r, 20);
    EXPECT_LT(partWay.r, 235);
    Frames(6);
    EXPECT_TRUE(Testing::PixelNear(Frame(), 50, 50, Testing::BLUE));

    toggle.SetIsOnWithoutNotify(true);
    toggle.SetInteractable(false);
    Tap({50, 50});
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(events, (std::vector<std::string>{"a on", "a off"}));
}

TEST_F(Toggles, AGroupKeepsOneOn) {
    auto& group = canvas->GetObject().AddBehaviour<ToggleGroup>();
    Toggle& a = MakeToggle("a", 20);
    Toggle& b = MakeToggle("b", 50);
    Toggle& c = MakeToggle("c", 80);
    for (Toggle* toggle : {&a, &b, &c})
        toggle->SetGroup(&group);
    Frames(1);
    EXPECT_EQ(group.ActiveToggles(), std::vector<Toggle*>{&a});

    Tap({50, 50});
    Tap({50, 50}); // the last one on stays on
    EXPECT_EQ(group.ActiveToggles(), std::vector<Toggle*>{&b});
    c.SetIsOn(true);
    EXPECT_EQ(group.GetFirstActiveToggle(), &c);
    // The toggle that gives way reports before the one that replaces it, and the second tap on b
    // adds no event.
    EXPECT_EQ(events, (std::vector<std::string>{"a on", "a off", "b on", "b off", "c on"}));

    group.SetAllowSwitchOff(true);
    // The boxes span y from 40 to 60, so this tap misses them and c stays on until the next one.
    Tap({80, 80});
    Tap({80, 50});
    EXPECT_TRUE(group.ActiveToggles().empty());
    EXPECT_FALSE(group.AnyTogglesOn());

    // A toggle that leaves the group is on its own; with switching off forbidden again, one comes back on.
    c.SetGroup(nullptr);
    c.SetIsOn(true);
    group.SetAllowSwitchOff(false);
    EXPECT_EQ(group.ActiveToggles(), std::vector<Toggle*>{&a});
    EXPECT_TRUE(c.IsOn());
    b.GetObject().Destroy();
    Frames(1);
    EXPECT_EQ(group.Toggles(), std::vector<Toggle*>{&a});
}

} // namespace
