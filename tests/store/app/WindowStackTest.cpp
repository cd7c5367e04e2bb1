/*
 * Checks how windows that overlap in time share the input lock, the list of open windows and their
 * callbacks. The tests show and hide two alerts of one controller and step the clock to a moment
 * inside or after an animation. What they look at is the state at that moment, so the frame counts
 * between the calls are part of the test and must fit the animation times.
 */
#include "store/app/WindowsFixture.h"
#include "store/app/orv/WindowAlert.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/scenes/WindowScreens.h"

#include <string>
#include <vector>

using BookStore::Orv::WindowAlert;

namespace {

class WindowStackTest : public Testing::WindowsFixture {
protected:
    WindowStackTest() {
        // Consent already given keeps the privacy window away, so the lists of open windows hold
        // just what a test shows.
        store = BookStore::Scenes::MakeStoreWindows(skin, {.consent = {.accepted = [] { return true; }}});
        Frames(2);
    }
    WindowAlert& Message() { return *store.controller->alertMeassage; }
    WindowAlert& Login() { return *store.controller->alertMeassageLogin; }

    BookStore::Scenes::StoreWindows store;
};

TEST_F(WindowStackTest, AWindowThatArrivesDoesNotTurnInputOnUnderOneThatIsLeaving) {
    Message().Show("Да", "", "Первое", nullptr, nullptr, nullptr);
    Seconds(0.7F);
    // The first starts to go and the second to come; the second arrives first.
    Message().Hide();
    // The shorter animation makes the second window arrive first. After 0.4 seconds it stands
    // still while the first is still active, and after 0.8 both are done.
    Login().animationTime = 0.2F;
    Login().Show("Да", "", "Второе", nullptr, nullptr, nullptr);
    Seconds(0.4F);
    ASSERT_TRUE(Message().GetObject().ActiveSelf());
    EXPECT_FALSE(InputOn()) << "input came back while a window still moves";
    Seconds(0.4F);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(Open(), std::vector<std::string>{"alert-login"});
    EXPECT_TRUE(BookStore::Orv::WindowBase::WindowIsActive());
    Login().Hide();
    Seconds(0.7F);
    EXPECT_FALSE(BookStore::Orv::WindowBase::WindowIsActive());
}

TEST_F(WindowStackTest, AWindowDestroyedWhileItMovesLetsInputGo) {
    Message().Show("Да", "", "Первое", nullptr, nullptr, nullptr);
    Frames(3);
    EXPECT_FALSE(InputOn());
    // The window goes in mid-animation, after three frames, so its lock on the input has to be
    // released by its destruction and not by the animation's end.
    Message().GetObject().Destroy();
    Frames(2);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(Open(), std::vector<std::string>{});
}

TEST_F(WindowStackTest, AShowWhileHidingComesBackAndAHideWhileShowingDropsTheCompletion) {
    int shown = 0;
    Message().Show("Да", "", "Первое", nullptr, nullptr, nullptr);
    Seconds(0.7F);
    Message().Hide();
    Frames(10);
    // Ten frames into hiding, the window is turned round; its completion must still run once.
    Message().Show("Да", "", "Снова", nullptr, nullptr, [&] { ++shown; });
    Seconds(1.2F);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Message().GetObject().ActiveSelf());
    EXPECT_TRUE(InputOn());
    Message().Hide();
    Seconds(0.7F);
    Message().Show("Да", "", "Третье", nullptr, nullptr, [&] { ++shown; });
    Frames(5);
    // Five frames after the Show the window is sent away again, so the completion given to that
    // Show is dropped and the count stays at 1.
    Message().Hide();
    Seconds(1.2F);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Message().GetObject().ActiveSelf());
    EXPECT_TRUE(InputOn());
}

TEST_F(WindowStackTest, OnCloseRunsOnceWhenTheWindowHasGone) {
    int closed = 0;
    Message().Show(nullptr, nullptr, [&] { ++closed; });
    Seconds(0.7F);
    Message().Hide();
    Frames(5);
    // Five frames into hiding the window is still on its way out, too early for the callback.
    EXPECT_EQ(closed, 0);
    Seconds(0.7F);
    EXPECT_EQ(closed, 1);
    // This Show passes no callback. The count staying at 1 proves that the earlier one is not kept
    // for a later closing.
    Message().Show("Да", "", "Снова", nullptr, nullptr, nullptr);
    Seconds(0.7F);
    Message().Hide();
    Seconds(0.7F);
    EXPECT_EQ(closed, 1);
}

} // namespace
