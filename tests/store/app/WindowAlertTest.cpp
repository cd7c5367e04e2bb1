/*
 * Checks the store's alert windows from showing to closing: what they display, which action
 * answers, how often it runs, and when input comes back. The fixture builds the store's windows
 * and counts answers with two actions that are handed to the alerts. Tests wait 0.7 seconds after
 * a show or a close, because the window animates and input is off while it opens. The alerts are
 * reached through the controller, whose table of error terms also turns raw error texts into the
 * messages shown.
 */
#include "store/app/orv/WindowAlert.h"

#include "engine/ui/Text.h"
#include "store/app/WindowsFixture.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/scenes/WindowScreens.h"

#include <functional>
#include <string>
#include <vector>

using BookStore::Orv::WindowAlert;
using BookStore::Orv::WindowsController;

namespace {

class WindowAlertTest : public Testing::WindowsFixture {
protected:
    WindowAlertTest() {
        // Consent is reported as already given; the tests rely on the alert being the only window
        // open.
        store = BookStore::Scenes::MakeStoreWindows(skin, {.consent = {.accepted = [] { return true; }}});
        Frames(2);
    }
    WindowsController& Controller() { return *store.controller; }
    // A missing or inactive label gives a marker, so a hidden label cannot be mistaken for one
    // that shows an empty text.
    static std::string TextOf(const Engine::Handle<Engine::UI::Text>& label) {
        return label && label->GetObject().ActiveInHierarchy() ? label->GetText() : std::string("<hidden>");
    }

    BookStore::Scenes::StoreWindows store;
    int oks = 0;
    int cancels = 0;
    // Both actions capture the fixture and are passed on as copies, so one action can serve
    // several shows and still add to the same counter.
    std::function<void()> ok = [this] { ++oks; };
    std::function<void()> cancel = [this] { ++cancels; };
};

struct AlertCase {
    // Becomes the last part of the test's name, so it has to be unique and hold only letters,
    // digits and underscores.
    const char* name;
    const char* window;
    // Takes the controller for alerts that are shown through an instance; the static calls leave
    // it unused.
    std::function<void(WindowsController&, std::function<void()>)> show;
    // The heading and message as the alert shows them.
    const char* heading;
    const char* message;
};

class EachAlert : public WindowAlertTest, public testing::WithParamInterface<AlertCase> {};

TEST_P(EachAlert, ShowsAnswersOnceAndGoes) {
    const AlertCase& alert = GetParam();
    alert.show(Controller(), ok);
    EXPECT_FALSE(InputOn()) << "input is off while the window animates";
    Seconds(0.7F);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(Open(), std::vector<std::string>{alert.window});
    auto* shown = Engine::Object::Find(alert.window)->GetBehaviour<WindowAlert>();
    EXPECT_TRUE(shown->isOpen);
    const std::string heading = alert.heading;
    const Engine::Object* content = Engine::Object::Find(alert.window)->FindChild("content");
    const auto* headingLabel = content->FindChild("heading");
    // A heading that is absent or switched off counts as empty text.
    EXPECT_EQ(headingLabel && headingLabel->ActiveSelf() ? headingLabel->GetBehaviour<Engine::UI::Text>()->GetText()
                                                         : std::string(),
              heading);
    EXPECT_EQ(content->FindChild("message")->GetBehaviour<Engine::UI::Text>()->GetText(), alert.message);
    EXPECT_FALSE(content->FindChild("buttons/alert-cancel")->ActiveSelf()) << "a one-button alert shows one button";

    // A small child taps twice; the alert answers once.
    const glm::vec2 button = CentreOf("alert-ok");
    // The point was taken while the alert stood open, so the second tap lands in the same place
    // although the alert is already closing.
    TapAt(button);
    TapAt(button);
    EXPECT_EQ(oks, 1);
    // The flag drops as soon as the alert is answered; the object itself is switched off only once
    // the closing animation has run.
    EXPECT_FALSE(shown->isOpen);
    Seconds(0.7F);
    EXPECT_TRUE(Open().empty());
    EXPECT_FALSE(shown->GetObject().ActiveSelf());
    EXPECT_TRUE(InputOn());
    shown->Hide();
    EXPECT_EQ(oks, 1) << "a hide after the answer runs nothing more";
}

// Each row runs as a test of its own, such as Kinds/EachAlert.ShowsAnswersOnceAndGoes/connection.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EachAlert,
    testing::Values(
        AlertCase{"connection", "connection-error",
                  [](WindowsController&, std::function<void()> ok) {
                      WindowsController::ShowConnectionError(std::move(ok), nullptr);
                  },
                  "Нет соединения", "Нет подключения к интернету. Проверьте соединение и попробуйте ещё раз."},
        AlertCase{"done", "connection-error",
                  [](WindowsController&, std::function<void()> ok) {
                      WindowsController::ShowConnectionError2("ОК", "Войдите в свою учётную запись.", std::move(ok));
                  },
                  "Ошибка", "Войдите в свою учётную запись."},
        AlertCase{"server", "connection-error",
                  [](WindowsController&, std::function<void()> ok) {
                      // The raw error has leading spaces, capitals, underscores and a tail after
                      // the term, and must still be recognised and replaced by the readable
                      // message.
                      WindowsController::ShowConnectionErrorWithFindText(std::move(ok), nullptr,
                                                                         "  Request_Time_Out: 30s", "ok");
                  },
                  "Ошибка", "Сервер долго не отвечает. Попробуйте чуть позже."},
        AlertCase{"login", "alert-login",
                  [](WindowsController& controller, std::function<void()> ok) {
                      // The message comes before the heading in this call, and the empty second
                      // text leaves the cancel button hidden.
                      controller.alertMeassageLogin->Show("Войти", "", "Войдите, и книги будут с вами.",
                                                          "Учётная запись", std::move(ok), nullptr, nullptr);
                  },
                  "Учётная запись", "Войдите, и книги будут с вами."}),
    [](const auto& info) { return std::string(info.param.name); });

// Hiding counts as an answer: with both actions given it runs cancel, and with cancel null it runs
// OK instead. The counters carry over between the two shows, so the second hide must raise oks to
// 1 and leave cancels at 1.
TEST_F(WindowAlertTest, ClosingWithoutAButtonRunsTheCancelActionElseTheOkAction) {
    WindowAlert& alert = *Controller().alertMeassage;
    alert.Show("Да", "Нет", "Вопрос?", ok, cancel, nullptr);
    Seconds(0.7F);
    alert.Hide();
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(cancels, 1);
    Seconds(0.7F);
    alert.Show("Да", "", "Вопрос?", ok, nullptr, nullptr);
    Seconds(0.7F);
    alert.Hide();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 1);
}

// A question such as "leave the app?" whose only action is its OK: dismissed, it goes and answers nothing.
TEST_F(WindowAlertTest, DismissingClosesWithoutAnAnswer) {
    // Set up as in the case where hiding falls back to OK, so the zero counts below come from
    // dismissing alone.
    WindowAlert& alert = *Controller().alertMeassage;
    alert.Show("Да", "", "Выйти?", ok, nullptr, nullptr);
    Seconds(0.7F);
    alert.Dismiss();
    EXPECT_FALSE(alert.isOpen);
    Seconds(0.7F);
    EXPECT_FALSE(alert.GetObject().ActiveSelf());
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(cancels, 0);
}

// The first show sets a window title and the second has no argument for one, so the earlier title
// must remain while the message changes. Cancels reaches 2 through one hide and one tap; a button
// that also triggered the hide's answer would make it 3.
TEST_F(WindowAlertTest, CancelButtonRunsOnlyCancelAndTheShorterShowKeepsTheWindowTitle) {
    WindowAlert& alert = *Controller().alertMeassage;
    alert.Show("Да", "Нет", "Первый", "Заголовок", ok, cancel, nullptr);
    Seconds(0.7F);
    alert.Hide();
    Seconds(0.7F);
    alert.Show("Да", "Нет", "Второй", ok, cancel, nullptr);
    Seconds(0.7F);
    EXPECT_EQ(TextOf(alert.lblWindowTitle), "Заголовок");
    EXPECT_EQ(TextOf(alert.lblTitle), "Второй");
    Tap("alert-cancel");
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(oks, 0);
}

TEST_F(WindowAlertTest, AnActionThatShowsTheSameAlertAgainGetsAFreshAlert) {
    WindowAlert& alert = *Controller().connetionError;
    int retries = 0;
    std::function<void()> retry;
    // The action refers to itself by reference, so the variable has to exist before the lambda is
    // assigned and outlive both taps. It shows the alert again on its first run only, which ends
    // the chain at two.
    retry = [&] {
        if (++retries < 2) WindowsController::ShowConnectionError(retry, nullptr);
    };
    WindowsController::ShowConnectionError(retry, nullptr);
    Seconds(0.7F);
    Tap("alert-ok");
    Seconds(0.7F);
    // The new show came from inside the first answer, and closing the old alert must not take the
    // new one with it.
    EXPECT_TRUE(alert.isOpen);
    EXPECT_EQ(Open(), std::vector<std::string>{"connection-error"});
    Tap("alert-ok");
    Seconds(0.7F);
    EXPECT_EQ(retries, 2);
    EXPECT_TRUE(Open().empty());
}

TEST_F(WindowAlertTest, TranslateErrorMatchesRowBeginningsInAnySpellingFirstRowFirst) {
    WindowsController& controller = Controller();
    // Placed in front of the controller's own rows, this shorter beginning also fits "request time
    // out" and must win over the longer term further down.
    controller.errorTerms.insert(controller.errorTerms.begin(), {"request_time", "error_text"});
    // Added last, this row is reached only when no earlier one fits. Its underscore has to match
    // the space in the input.
    controller.errorTerms.push_back({"Сервер_занят", "error_text"});
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"request time out", "Ошибка"},     // the earlier row wins
        {"  REQUEST_TIME_OUT  ", "Ошибка"}, // case and surrounding space
        {"Invalid Email: x@", "Похоже, в адресе электронной почты ошибка."},
        {"invalid_email", "Похоже, в адресе электронной почты ошибка."},
        {"СЕРВЕР ЗАНЯТ, подождите", "Ошибка"}, // Cyrillic in any case
        {"something else", "something else"},  // unknown texts come back as they are
        {"", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(controller.TranslateError(row.text), row.shown) << row.text;
}

} // namespace
