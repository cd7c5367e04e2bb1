#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "store/app/orv/ParentGate.h"
#include "store/app/orv/WindowAlert.h"

#include <string>
#include <vector>

namespace BookStore {
class BasePopupZel;
class BuyBookPopupZel;
} // namespace BookStore

namespace BookStore::Orv {

class Loading;

// Where the store's screens and services reach the shared windows: the alerts, the parental gate and the spinner.
// It also turns server error texts into interface texts. Single instance, published when it wakes.
class WindowsController : public Engine::Behaviour {
public:
    // A server error text that begins with `findText` reads as the term "error_" + `term`.
    struct ErrorTerm {
        std::string findText;
        std::string term;
    };

    Engine::Handle<WindowAlert> connetionError;
    Engine::Handle<WindowAlert> alertMeassage;
    Engine::Handle<WindowAlert> alertMeassageLogin;
    Engine::Handle<ParentGate> parentGate;
    Engine::Handle<Loading> loading;
    // The store's popups; none until the store scene has made them.
    Engine::Handle<BuyBookPopupZel> buyBookWindow;
    Engine::Handle<BasePopupZel> languagesPopup;
    Engine::Handle<BasePopupZel> ratePopup;
    std::vector<ErrorTerm> errorTerms;

    [[nodiscard]] static WindowsController* Instance() { return instance.Get(); }

    // The translation of the first row whose beginning the text starts with, compared in lower case, trimmed, with
    // "_" read as a space; the text itself when it is empty or no row matches.
    [[nodiscard]] std::string TranslateError(const std::string& text) const;

    // These do nothing while no controller exists. A connection alert's button says "retry" only when its OK action
    // tries again; one that only closes the alert says OK.
    static void ShowParenGate(ParentGate::Result result);
    static void ShowConnectionError(WindowAlert::Action actionOK, WindowAlert::Action actionCancel);
    // The connection alert with a message of its own that says what needs the connection, and an OK button.
    static void ShowConnectionNeeded(const std::string& messageTerm);
    static void ShowConnectionError2(const std::string& doneText, const std::string& messageText,
                                     WindowAlert::Action actionDone);
    static void ShowConnectionErrorWithFindText(WindowAlert::Action actionOK, WindowAlert::Action actionCancel,
                                                const std::string& findError, const std::string& okTerm);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Handle<WindowsController> instance;
};

} // namespace BookStore::Orv
