/*
 * Checks the moving parts of the menus: tabs that slide between pages, a top bar that leaves the
 * screen and returns, and the bounce of a side menu icon. Each test builds its own small scene,
 * starts a movement, lets a set time pass and then compares positions, visibility and input with
 * the expected end state. The tab test also records the finished slides through a callback.
 */
#include "WindowsFixture.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/build/Build.h"
#include "store/app/menus/SideMenu.h"
#include "store/app/menus/Tabs.h"
#include "store/app/menus/TopMenu.h"

#include <gtest/gtest.h>

namespace Testing {
namespace {

namespace Build = Engine::UI::Build;

class MenusTest : public WindowsFixture {
protected:
    // Three pages and their toggles in one group.
    BookStore::Tabs& MakeTabs() {
        Engine::Object& screen = Build::Make(nullptr, skin, Build::Screen{});
        Engine::Object& bar = Build::Panel{.name = "tab-bar",
                                           .place = Build::Pin({0.5F, 1}, {1800, 200}),
                                           .arrange = Build::Row{},
                                           .toggleGroup = true,
                                           .children = {Build::Toggle{.name = "tab-0"}, Build::Toggle{.name = "tab-1"},
                                                        Build::Toggle{.name = "tab-2"}}}
                                  .Make(&screen, skin);
        Engine::Object& holder = Build::MakeObject(&screen, "tabs", Build::Fill(), {});
        // The holder is inactive while Tabs is added and filled, and is switched on only when the
        // group and all three tabs are in place. Activated earlier, Tabs would have no pages to
        // start from.
        holder.SetActive(false);
        auto& tabs = holder.AddBehaviour<BookStore::Tabs>();
        tabs.group = Engine::Handle<Engine::UI::ToggleGroup>(bar.GetBehaviour<Engine::UI::ToggleGroup>());
        for (int i = 0; i < 3; ++i) {
            Engine::Object& page = Build::Panel{.name = "page-" + std::to_string(i)}.Make(&screen, skin);
            BookStore::Tabs::Tab tab;
            tab.button = Engine::Handle<Engine::UI::Toggle>(
                bar.FindChild("tab-" + std::to_string(i))->GetBehaviour<Engine::UI::Toggle>());
            tab.content = Engine::Handle<Engine::UI::RectTransform>(&Engine::UI::RectTransform::Of(page));
            tab.canvasGroup = Engine::Handle<Engine::UI::CanvasGroup>(&page.AddBehaviour<Engine::UI::CanvasGroup>());
            // The index is captured by value, as the loop variable is gone by the time the
            // callback runs; the fixture must outlive the tabs because its vector is written to.
            tab.completeShow = [this, i] { shown.push_back(i); };
            tabs.tabs.push_back(tab);
        }
        holder.SetActive(true);
        Frames(2);
        return tabs;
    }

    std::vector<int> shown;
};

TEST_F(MenusTest, TabsSwitchByTheirTogglesWithInputOffWhileSliding) {
    BookStore::Tabs& tabs = MakeTabs();
    EXPECT_EQ(tabs.CurrentTab(), 0);
    EXPECT_TRUE(Engine::Object::Find("page-0") != nullptr);
    // The page exists but is not active, and Find does not return it; a null result in this test
    // therefore means a hidden page, not a missing one.
    EXPECT_EQ(Engine::Object::Find("page-1"), nullptr);
    // 0 is the tab already open, while -1 and 3 lie just outside the valid range of 0 to 2. None
    // of them may start a slide, which would show as input going off.
    for (const int ignored : {0, -1, 3}) {
        tabs.SetActiveTab(ignored);
        EXPECT_TRUE(InputOn()) << ignored;
        EXPECT_EQ(tabs.CurrentTab(), 0);
    }
    // Drops whatever the first page reported during the setup, so that only the slide below is
    // counted.
    shown.clear();
    Tap("tab-2");
    // Read straight after the tap: input goes off as the slide begins and returns once it is over,
    // so a second tap cannot start another slide meanwhile.
    EXPECT_FALSE(InputOn());
    Seconds(0.8F);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(tabs.CurrentTab(), 2);
    // One entry means that the callback ran once and only for the page that came in; the page that
    // left reports nothing.
    EXPECT_EQ(shown, std::vector<int>{2});
    EXPECT_EQ(Engine::Object::Find("page-0"), nullptr);
    ASSERT_NE(Engine::Object::Find("page-2"), nullptr);
    EXPECT_NEAR(Engine::UI::RectTransform::Of(*Engine::Object::Find("page-2")).AnchoredPosition().x, 0, 0.5F);
}

TEST_F(MenusTest, ATopBarSlidesOutOfViewAndBack) {
    Engine::Object& screen = Build::Make(nullptr, skin, Build::Screen{});
    Engine::Object& bar = Build::Panel{.name = "bar", .place = Build::Pin({0.5F, 1}, {1000, 200})}.Make(&screen, skin);
    auto& menu = bar.AddBehaviour<BookStore::TopMenu>();
    bool hidden = false;
    menu.Hide([&hidden] { hidden = true; });
    Seconds(0.4F);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(bar.ActiveSelf());
    // The bar is 200 high and pinned to the top edge, so an offset of 200 puts it just out of
    // view. The position can still be read while the object is inactive.
    EXPECT_NEAR(Engine::UI::RectTransform::Of(bar).AnchoredPosition().y, 200, 0.5F);
    menu.Show();
    Seconds(0.5F);
    EXPECT_TRUE(bar.ActiveSelf());
    EXPECT_NEAR(Engine::UI::RectTransform::Of(bar).AnchoredPosition().y, 0, 0.5F);
}

// The bounce reaches one and a half, comes back, bounces to 1.2 and rests at 1 after 0.4 s.
TEST_F(MenusTest, TheSideMenuIconsBounce) {
    Engine::Object& icon = Engine::Object::Create("icon");
    BookStore::Orv::SideMenu::Amimate(icon);
    float largest = 0;
    // Thirty frames are half a second at sixty a second, a little longer than the bounce. The peak
    // can fall between two frames, so the largest scale seen gets a wider margin than the final
    // one.
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        largest = std::max(largest, icon.GetTransform().LocalScale().x);
    }
    EXPECT_NEAR(largest, 1.5F, 0.05F);
    EXPECT_NEAR(icon.GetTransform().LocalScale().x, 1, 0.01F);
}

} // namespace
} // namespace Testing
