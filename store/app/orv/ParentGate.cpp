/*
 * Runs a keypad challenge and reports its outcome to one waiting receiver. Show stores the
 * receiver and Restart draws the digits; BtnDigitClick collects keys and judges them when the last
 * one arrives. Success, closing and replacement all report through Deliver, which empties the
 * receiver so that it is called once.
 */
#include "store/app/orv/ParentGate.h"

#include "engine/core/Runtime.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Text.h"

#include <string>
#include <utility>

namespace BookStore::Orv {

void ParentGate::Show(Result result) {
    Show(std::move(result), nullptr);
}

void ParentGate::Show(Result result, std::function<void()> onComplete) {
    // A receiver still waiting hears that its gate is gone before the new one takes its place.
    Deliver(false);
    actionResult = std::move(result);
    Restart();
    typing_ = true;
    WindowBase::Show(std::move(onComplete));
}

void ParentGate::Hide() {
    Hide(nullptr);
}

void ParentGate::Hide(std::function<void()> onComplete) {
    // Typing ends before the window begins to hide, so late keys cannot complete the answer.
    typing_ = false;
    WindowBase::Hide(std::move(onComplete));
    Deliver(false);
}

void ParentGate::OnEnable() {
    Restart();
}

void ParentGate::BtnDigitClick(int val) {
    // The index runs from -1 to 2, so at 2 the answer is full and further keys are dropped.
    if (!typing_ || curentNumber >= DIGIT_COUNT - 1 || val < 0 || val > 9) return;
    ++curentNumber;
    res.at(static_cast<std::size_t>(curentNumber)) = val;
    RefreshTexts();
    if (curentNumber < DIGIT_COUNT - 1) return;
    if (res == rnd) {
        typing_ = false;
        // Calls the base directly: this class's own Hide would deliver false before the true
        // below.
        WindowBase::Hide(nullptr);
        Deliver(true);
    } else {
        Restart();
    }
}

void ParentGate::Restart() {
    curentNumber = -1;
    Engine::Random& random = Engine::Runtime::Current().GetRandom();
    for (int& digit : rnd)
        digit = random.Range(0, 10);
    RefreshTexts();
}

void ParentGate::RefreshTexts() {
    const Engine::Localization& terms = Engine::Localization::Current();
    std::string question;
    std::string answer;
    for (int i = 0; i < DIGIT_COUNT; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        std::string word = terms.GetTranslation(std::to_string(rnd.at(slot)));
        if (i < DIGIT_COUNT - 1) word += ", ";
        if (i <= curentNumber) {
            answer += std::to_string(res.at(slot));
            if (i < curentNumber) answer += ' ';
            // Digits are matched by position. If 4, 0, 7 is asked and 4, 1 typed, the answer reads
            // "4 1" and only the first word is marked.
            if (res.at(slot) == rnd.at(slot)) word = Engine::Localization::Fill(MATCHED_WORD, {word});
        }
        question += word;
    }
    if (lblQuestion) lblQuestion->SetText(question);
    if (lblAnswer) lblAnswer->SetText(answer);
}

void ParentGate::Deliver(bool passed) {
    if (!actionResult) return;
    // Moved out and cleared before the call, so a receiver that shows the gate again neither hears
    // a second result nor loses the new receiver.
    Result receiver = std::move(actionResult);
    actionResult = nullptr;
    receiver(passed);
}

} // namespace BookStore::Orv
