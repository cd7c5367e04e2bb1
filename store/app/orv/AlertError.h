#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

namespace Engine::UI {
class CanvasGroup;
class Text;
} // namespace Engine::UI

namespace BookStore::Orv {

// The error banner of a form: shows a text in place of some of the form's parts, fading between them.
class AlertError : public Engine::Behaviour {
public:
    static constexpr float SHOW_TIME = 0.2F;
    static constexpr float HIDE_TIME = 0.25F;

    Engine::Handle<Engine::UI::Text> errorText;
    // Faded out while the error shows.
    std::vector<Engine::Handle<Engine::UI::CanvasGroup>> hideInError;
    // Faded in while the error shows.
    std::vector<Engine::Handle<Engine::UI::CanvasGroup>> showInErrors;
    bool hiden = true;

    // An empty text hides the banner. While it shows, a new text only replaces the old; while it fades away, it
    // comes back with the new text.
    void ShowError(const std::string& text);
    void HideError();
    // At once, with no fade.
    void HideErrorFast();

    void OnDestroy() override;

private:
    // 0: the form as it was; 1: the error in its place.
    void Blend(float shown);
    void StopFade();

    bool hiding_ = false;
};

} // namespace BookStore::Orv
