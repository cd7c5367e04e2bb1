#pragma once

#include "engine/core/Handle.h"
#include "store/app/orv/WindowBase.h"

#include <functional>
#include <string>

namespace Engine::UI {
class Text;
}

namespace BookStore::Orv {

// An alert: a message with up to two buttons, each with an action. An alert answers once: the first button pressed,
// or a close by any other way, runs one action and forgets both. A label without text is hidden, and a button
// whose label has no text is hidden with it, so that a one-button alert shows one button.
class WindowAlert : public WindowBase {
public:
    using Action = std::function<void()>;

    // Any of them may be absent in a given alert.
    Engine::Handle<Engine::UI::Text> lblOk;
    Engine::Handle<Engine::UI::Text> lblCancel;
    Engine::Handle<Engine::UI::Text> lblTitle;
    Engine::Handle<Engine::UI::Text> lblWindowTitle;
    Action actionOk;
    Action actionCancel;
    // True from a show until the next hide.
    bool isOpen = false;

    // The alert that woke last, or none.
    [[nodiscard]] static WindowAlert* Instance() { return instance.Get(); }

    using WindowBase::Show;
    // Runs the pending cancel action, else the pending OK action, then hides.
    void Hide() override;
    using WindowBase::Hide;
    // Closes the alert unanswered: forgets both actions without running them, then hides. For a question that the
    // app itself has made moot, such as the way out of the store once a book opens.
    void Dismiss();

    void Show(const std::string& okText, const std::string& cancelText, const std::string& titleText,
              const std::string& titleWindowText, Action ok, Action cancel, std::function<void()> onComplete);
    // Leaves the window title as it was.
    void Show(const std::string& okText, const std::string& cancelText, const std::string& titleText, Action ok,
              Action cancel, std::function<void()> onComplete);
    // Keeps the texts the window was built with; `close` runs once the alert has gone.
    void Show(Action ok, Action cancel, std::function<void()> close);
    void BtnOkClick();
    void BtnCancelClick();

    void Awake() override;
    // A disabled alert forgets its actions without running them.
    void OnDisable() override;

private:
    void Answer(Action& chosen);

    static inline Engine::Handle<WindowAlert> instance;
};

} // namespace BookStore::Orv
