#pragma once

#include "engine/core/Handle.h"
#include "store/app/orv/WindowBase.h"

#include <array>
#include <functional>

namespace Engine::UI {
class Text;
}

namespace BookStore::Orv {

// The parental gate: three random digits named in words, to be typed on a keypad. Only a reader who can read the
// words gets through. Every show draws new digits and starts with nothing typed; the receiver of a show hears
// exactly one result: true when the digits were typed in order, false when the gate was closed any other way or a
// newer show replaced it. A wrong answer draws new digits silently, with no limit on attempts.
class ParentGate : public WindowBase {
public:
    using Result = std::function<void(bool)>;

    static constexpr int DIGIT_COUNT = 3;
    // Marks a word whose digit was typed right.
    static constexpr const char* MATCHED_WORD = "<color=#ffffffff>{0}</color>";

    Engine::Handle<Engine::UI::Text> lblQuestion;
    Engine::Handle<Engine::UI::Text> lblAnswer;
    Result actionResult;
    // The digits asked for and typed, each 0 to 9.
    std::array<int, DIGIT_COUNT> rnd{};
    std::array<int, DIGIT_COUNT> res{};
    // The index of the last digit typed; -1 when none.
    int curentNumber = -1;

    using WindowBase::Show;
    void Show(Result result);
    void Show(Result result, std::function<void()> onComplete);
    // The close path: hides, and tells the waiting receiver false.
    void Hide() override;
    void Hide(std::function<void()> onComplete) override;
    // A key of the keypad. Ignored once three digits are typed, or while the gate is not open for typing.
    void BtnDigitClick(int val);

    void OnEnable() override;

private:
    void Restart();
    void RefreshTexts();
    void Deliver(bool passed);

    // True from a show until the gate is passed or closed; keys pressed outside it are not typed.
    bool typing_ = false;
};

} // namespace BookStore::Orv
