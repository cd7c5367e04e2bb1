/*
 * Tests the overlays that cover the store while something is going on: the scene switch screen,
 * the wait screen, the spinner and the error banner. Most cases start a fade, interrupt it or let
 * it finish, and then check that the last call wins. Others send taps at an alert beneath an
 * overlay and count how many get through. The waits are picked to fall clearly inside or beyond a
 * fade, so a change to a fade's length may call for new waits here.
 */
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "store/app/WindowsFixture.h"
#include "store/app/loading/LoadingScreen.h"
#include "store/app/misc/LoadingScreen.h"
#include "store/app/orv/AlertError.h"
#include "store/app/orv/Loading.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/scenes/WindowScreens.h"

namespace {

class OverlaysTest : public Testing::WindowsFixture {
protected:
    OverlaysTest() {
        startup = BookStore::Scenes::MakeStartupWindows(skin);
        Frames(2);
    }

    BookStore::Scenes::StartupWindows startup;
};

TEST_F(OverlaysTest, SceneSwitchOverlayFadesOutThenGoesAndAPlayDuringTheFadeKeepsIt) {
    BookStore::LoadingScreen& overlay = *startup.loadingScreen;
    // Played with true the overlay holds input; played with false, as further down, it leaves
    // input on.
    overlay.Play(true);
    Seconds(0.6F);
    EXPECT_FALSE(InputOn());
    EXPECT_NEAR(overlay.canvasGroup->Alpha(), 1, 1e-3);
    overlay.Stop();
    EXPECT_TRUE(InputOn()) << "input comes back as soon as the overlay starts to go";
    // A quarter of a second into the fade the overlay is still active, though its particles are
    // already off; after 0.55 s in all it is gone.
    Seconds(0.25F);
    EXPECT_TRUE(overlay.GetObject().ActiveSelf());
    EXPECT_FALSE(overlay.particle->ActiveSelf());
    Seconds(0.3F);
    EXPECT_FALSE(overlay.GetObject().ActiveSelf());

    overlay.Play(false);
    Seconds(0.6F);
    overlay.Stop();
    Seconds(0.2F);
    // Played again 0.2 s into the fade. The second that follows runs well past the point where the
    // old fade would have switched the overlay off, so it is still active only if that fade was
    // cancelled.
    overlay.Play(false);
    Seconds(1);
    EXPECT_TRUE(overlay.GetObject().ActiveSelf());
    EXPECT_TRUE(overlay.particle->ActiveSelf());
    EXPECT_TRUE(InputOn());
}

TEST_F(OverlaysTest, WaitOverlayShowsOnceHoldsInputAndGoesAfterItsFade) {
    BookStore::Misc::LoadingScreen& wait = *startup.processingScreen;
    int shown = 0;
    // The first call has to wait for its fade before it reports, while the second finds the screen
    // already showing and reports at once. So the count is 1 now and 2 after 0.3 s.
    wait.Show([&] { ++shown; });
    wait.Show([&] { ++shown; });
    EXPECT_EQ(shown, 1) << "a second show completes at once";
    // Two shows count as one, which is why the single Hide below is enough to bring the counter to
    // zero and give input back.
    EXPECT_EQ(wait.visibleCounter, 1);
    EXPECT_FALSE(InputOn());
    Seconds(0.3F);
    EXPECT_EQ(shown, 2);
    // The dots pulse: they do not all show the same alpha.
    const float first = wait.dots.front()->Color().a;
    const float second = wait.dots[1]->Color().a;
    EXPECT_GT(std::abs(first - second), 0.05F);
    // The two times add up to 0.35 s. The check at 0.2 s finds the screen still there and the one
    // at 0.5 s finds it gone.
    wait.Hide(0.25F, 0.1F);
    Seconds(0.2F);
    EXPECT_TRUE(wait.GetObject().ActiveSelf());
    Seconds(0.3F);
    EXPECT_FALSE(wait.GetObject().ActiveSelf());
    EXPECT_EQ(wait.visibleCounter, 0);
    EXPECT_TRUE(InputOn());
}

class SpinnerAndBannerTest : public Testing::WindowsFixture {
protected:
    SpinnerAndBannerTest() {
        store = BookStore::Scenes::MakeStoreWindows(skin, {.consent = {.accepted = [] { return true; }}});
        Frames(2);
    }
    BookStore::Scenes::StoreWindows store;
};

TEST_F(SpinnerAndBannerTest, SpinnerCatchesTapsAndAShowDuringItsFadeBringsItBack) {
    BookStore::Orv::Loading& spinner = *store.controller->loading;
    int oks = 0;
    // Puts an alert with an OK button under the spinner; the number of OKs tells whether a tap got
    // through.
    BookStore::Orv::WindowsController::ShowConnectionError([&] { ++oks; }, nullptr);
    Seconds(0.7F);
    spinner.Show(nullptr);
    Seconds(0.3F);
    Tap("alert-ok");
    EXPECT_EQ(oks, 0);
    spinner.Hide(nullptr);
    Frames(3);
    // The spinner is three frames into its fade when it is shown again. Half a second later it
    // must be fully opaque, so the unfinished hide may not switch it off.
    spinner.Show(nullptr);
    Seconds(0.5F);
    EXPECT_TRUE(spinner.GetObject().ActiveSelf());
    EXPECT_NEAR(spinner.canvasGroup->Alpha(), 1, 1e-3);
    spinner.Hide(nullptr);
    Seconds(0.3F);
    EXPECT_FALSE(spinner.GetObject().ActiveSelf());
    // The same alert is still open and takes this tap, so the earlier one was caught by the
    // spinner and did not merely miss.
    Tap("alert-ok");
    EXPECT_EQ(oks, 1);
}

// The switch overlay lies over the store's windows; once it starts to go, a tap reaches what is under it, as in a
// book that has just opened, although the overlay still shows for half a second.
TEST_F(SpinnerAndBannerTest, SceneSwitchOverlayTakesNoTapsWhileItFadesOut) {
    const BookStore::Scenes::StartupWindows startup = BookStore::Scenes::MakeStartupWindows(skin);
    int oks = 0;
    BookStore::Orv::WindowsController::ShowConnectionError([&] { ++oks; }, nullptr);
    Seconds(0.7F);
    BookStore::LoadingScreen& overlay = *startup.loadingScreen;
    overlay.Play(false);
    Seconds(0.6F);
    Tap("alert-ok");
    EXPECT_EQ(oks, 0) << "the overlay covers the alert while it shows";
    overlay.Stop();
    // Three frames are enough for the overlay to let taps through, yet leave it more than half
    // opaque, so the next tap is made while it still covers the alert to the eye.
    Frames(3);
    ASSERT_TRUE(overlay.GetObject().ActiveSelf());
    EXPECT_GT(overlay.canvasGroup->Alpha(), 0.5F);
    Tap("alert-ok");
    EXPECT_EQ(oks, 1);
    Seconds(1);
    overlay.Play(false);
    Seconds(0.6F);
    // This alert is opened after the overlay was played, and the overlay must still lie above it
    // and take the tap.
    BookStore::Orv::WindowsController::ShowConnectionError([&] { ++oks; }, nullptr);
    Seconds(0.7F);
    Tap("alert-ok");
    EXPECT_EQ(oks, 1) << "played again, the overlay takes the taps again";
}

TEST_F(SpinnerAndBannerTest, ErrorBannerReplacesItsTextHidesOnEmptyAndComesBackDuringItsFade) {
    Engine::Object& form = Engine::Object::Create("form", store.root.Get());
    Engine::Object& fields = Engine::Object::Create("fields", &form);
    Engine::Object& banner = Engine::Object::Create("banner", &form);
    auto& error = form.AddBehaviour<BookStore::Orv::AlertError>();
    // The two lists fade in opposite directions: the fields go to 0 when an error shows and return
    // to 1 when it is hidden, while the banner does the reverse.
    error.hideInError = {Engine::Handle<Engine::UI::CanvasGroup>(&fields.AddBehaviour<Engine::UI::CanvasGroup>())};
    error.showInErrors = {Engine::Handle<Engine::UI::CanvasGroup>(&banner.AddBehaviour<Engine::UI::CanvasGroup>())};
    error.errorText = Engine::Handle<Engine::UI::Text>(&banner.AddBehaviour<Engine::UI::Text>());
    banner.SetActive(false);

    error.ShowError("Пароль слишком короткий.");
    Seconds(0.3F);
    EXPECT_FALSE(error.hiden);
    EXPECT_NEAR(error.showInErrors[0]->Alpha(), 1, 1e-3);
    EXPECT_NEAR(error.hideInError[0]->Alpha(), 0, 1e-3);
    error.ShowError("Введите пароль.");
    // No frame has run since the second error, so the text is replaced on the spot and the banner
    // stays opaque instead of fading in anew.
    EXPECT_EQ(error.errorText->GetText(), "Введите пароль.");
    EXPECT_NEAR(error.showInErrors[0]->Alpha(), 1, 1e-3);

    // An empty text starts the hiding fade. Five frames later a new error arrives, and the
    // unfinished fade must not hide it.
    error.ShowError("");
    Frames(5);
    error.ShowError("Введите адрес электронной почты и пароль.");
    Seconds(0.5F);
    EXPECT_TRUE(banner.ActiveSelf()) << "a new error during the fade stays";
    EXPECT_NEAR(error.showInErrors[0]->Alpha(), 1, 1e-3);
    EXPECT_FALSE(error.hiden);

    // Takes effect without any frame in between: the banner is inactive and the fields are opaque
    // when the call returns.
    error.HideErrorFast();
    EXPECT_TRUE(error.hiden);
    EXPECT_FALSE(banner.ActiveSelf());
    EXPECT_NEAR(error.hideInError[0]->Alpha(), 1, 1e-3);
}

} // namespace
