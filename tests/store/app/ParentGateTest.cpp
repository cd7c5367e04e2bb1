/*
 * Checks the gate that asks in words for three digits and answers its caller with true or false.
 * The tests open it through the windows controller, type by tapping the digit buttons and collect
 * each answer in a list, so a missing or repeated answer shows as a wrong length. They also cover
 * closing, replacing one request with another, and taps aimed at a window below.
 */
#include "store/app/orv/ParentGate.h"

#include "engine/ui/Text.h"
#include "store/app/WindowsFixture.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/scenes/WindowScreens.h"

#include <string>
#include <vector>

using BookStore::Orv::ParentGate;

namespace {

class ParentGateTest : public Testing::WindowsFixture {
protected:
    ParentGateTest() {
        store = BookStore::Scenes::MakeStoreWindows(skin, {.consent = {.accepted = [] { return true; }}});
        Frames(2);
    }
    ParentGate& Gate() { return *store.controller->parentGate; }
    void ShowGate() {
        BookStore::Orv::WindowsController::ShowParenGate([this](bool passed) { results.push_back(passed); });
        Seconds(0.7F);
    }
    void Type(int digit) { Tap("digit-" + std::to_string(digit)); }
    std::string Question() { return Gate().lblQuestion->GetText(); }
    std::string Answer() { return Gate().lblAnswer->GetText(); }

    BookStore::Scenes::StoreWindows store;
    std::vector<bool> results;
};

TEST_F(ParentGateTest, TheDigitsAskedInWordsPassOnceInOrder) {
    ShowGate();
    EXPECT_EQ(Open(), std::vector<std::string>{"parent-gate"});
    EXPECT_TRUE(InputOn());
    // Fixed digits make the texts predictable, and the repeated 3 shows that progress follows the
    // position and not the value. The question on screen still has the old words until the next
    // digit is typed.
    Gate().rnd = {3, 3, 7};
    Type(3);
    // The first word turns white and the answer shows the digit alone.
    EXPECT_EQ(Question(), "<color=#ffffffff>три, </color>три, семь");
    EXPECT_EQ(Answer(), "3");
    Type(3);
    EXPECT_EQ(Answer(), "3 3");
    Type(7);
    EXPECT_EQ(results, std::vector<bool>{true});
    // More taps in the moment before the gate goes are not typed, and a later close reports nothing more.
    Type(1);
    Gate().Hide();
    Seconds(0.7F);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(Open().empty());
    EXPECT_TRUE(InputOn());
}

TEST_F(ParentGateTest, AWrongOrderDrawsNewDigitsAndKeepsTheGateOpen) {
    ShowGate();
    Gate().rnd = {3, 3, 7};
    Type(3);
    // Wrong at the second place, but the gate waits for the third digit before it judges: 3 7
    // stays on show, and 3 7 3 against 3 3 7 then clears the answer and draws new digits.
    Type(7);
    EXPECT_EQ(Question(), "<color=#ffffffff>три, </color>три, семь") << "only the digit typed right turns white";
    EXPECT_EQ(Answer(), "3 7");
    Type(3);
    EXPECT_TRUE(results.empty());
    // Here -1 means that no digit has been typed yet.
    EXPECT_EQ(Gate().curentNumber, -1);
    EXPECT_EQ(Answer(), "");
    EXPECT_EQ(Open(), std::vector<std::string>{"parent-gate"});
    // The new digits are asked for in words, and pass.
    const auto digits = Gate().rnd;
    for (const int digit : digits)
        Type(digit);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(ParentGateTest, ClosingAfterOneRightDigitReportsFalseOnceAndEveryShowStartsFresh) {
    ShowGate();
    // Reads the drawn digit from the gate, so the first tap is right whatever was drawn.
    Type(Gate().rnd[0]);
    Tap("gate-close");
    EXPECT_EQ(results, std::vector<bool>{false});
    // Shown again while it is still hiding: nothing typed, and the closed gate's result is not repeated.
    ShowGate();
    EXPECT_EQ(Gate().curentNumber, -1);
    EXPECT_EQ(Answer(), "");
    EXPECT_EQ(Question().find("<color"), std::string::npos);
    EXPECT_EQ(results, std::vector<bool>{false});
    // The second Hide finds the request already answered, so the two calls add only one false to
    // the list.
    Gate().Hide();
    Gate().Hide();
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
}

TEST_F(ParentGateTest, ANewRequestTellsTheWaitingOneFalse) {
    ShowGate();
    std::vector<bool> second;
    // The first request is still waiting when this one replaces it. It gets its false, and the
    // digits typed later answer only the new one.
    Gate().Show([&](bool passed) { second.push_back(passed); });
    Seconds(0.7F);
    EXPECT_EQ(results, std::vector<bool>{false});
    for (const int digit : Gate().rnd)
        Type(digit);
    EXPECT_EQ(second, std::vector<bool>{true});
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(ParentGateTest, TheGateTakesEveryTapAimedAtTheWindowsUnderIt) {
    int oks = 0;
    BookStore::Orv::WindowsController::ShowConnectionError([&] { ++oks; }, nullptr);
    Seconds(0.7F);
    // The position is taken while the alert is uncovered, and the same point is tapped again after
    // the gate has opened above it and after it has closed.
    const glm::vec2 ok = CentreOf("alert-ok");
    ShowGate();
    EXPECT_EQ(Open(), (std::vector<std::string>{"connection-error", "parent-gate"}));
    TapAt(ok);
    EXPECT_EQ(oks, 0);
    Tap("gate-close");
    Seconds(0.7F);
    TapAt(ok);
    EXPECT_EQ(oks, 1);
}

} // namespace
