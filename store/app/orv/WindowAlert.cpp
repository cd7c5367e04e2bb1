#include "store/app/orv/WindowAlert.h"

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <utility>

namespace BookStore::Orv {
namespace {

// A hidden label takes no room; a button label hides its button.
void SetLabel(const Engine::Handle<Engine::UI::Text>& label, const std::string& text, bool inButton) {
    if (!label) return;
    label->SetText(text);
    Engine::Object& shown = inButton && label->GetObject().Parent() ? *label->GetObject().Parent() : label->GetObject();
    shown.SetActive(!text.empty());
}

} // namespace

void WindowAlert::Awake() {
    instance = Engine::Handle<WindowAlert>(this);
}

void WindowAlert::Show(const std::string& okText, const std::string& cancelText, const std::string& titleText,
                       const std::string& titleWindowText, Action ok, Action cancel, std::function<void()> onComplete) {
    SetLabel(lblWindowTitle, titleWindowText, false);
    Show(okText, cancelText, titleText, std::move(ok), std::move(cancel), std::move(onComplete));
}

void WindowAlert::Show(const std::string& okText, const std::string& cancelText, const std::string& titleText,
                       Action ok, Action cancel, std::function<void()> onComplete) {
    WindowBase::Show(std::move(onComplete));
    isOpen = true;
    SetLabel(lblOk, okText, true);
    SetLabel(lblCancel, cancelText, true);
    SetLabel(lblTitle, titleText, false);
    actionOk = std::move(ok);
    actionCancel = std::move(cancel);
}

void WindowAlert::Show(Action ok, Action cancel, std::function<void()> close) {
    WindowBase::Show();
    onClose = std::move(close);
    actionOk = std::move(ok);
    actionCancel = std::move(cancel);
    isOpen = true;
}

// The action runs after the hide has begun, so that an action which shows this alert again gets a fresh alert
// rather than having its new actions cleared or run by the hide.
void WindowAlert::Answer(Action& chosen) {
    Action action = std::move(chosen);
    actionOk = nullptr;
    actionCancel = nullptr;
    Hide();
    if (action) action();
}

void WindowAlert::BtnOkClick() {
    Answer(actionOk);
}

void WindowAlert::BtnCancelClick() {
    Answer(actionCancel);
}

void WindowAlert::Hide() {
    Action pending = actionCancel ? std::move(actionCancel) : std::move(actionOk);
    actionOk = nullptr;
    actionCancel = nullptr;
    isOpen = false;
    WindowBase::Hide(nullptr);
    if (pending) pending();
}

void WindowAlert::Dismiss() {
    actionOk = nullptr;
    actionCancel = nullptr;
    if (isOpen) Hide();
}

void WindowAlert::OnDisable() {
    WindowBase::OnDisable();
    actionOk = nullptr;
    actionCancel = nullptr;
}

} // namespace BookStore::Orv
