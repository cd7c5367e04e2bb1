#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <string>

namespace Engine::UI {
class Canvas;
class CanvasGroup;
class Slider;
} // namespace Engine::UI

namespace BookPlayer {

class Hint;
class Player;
namespace UI {
class PopupButtons;
}

// The player's own overlay over a book: the loading bar while a project file is read, a full-screen fade, the row
// of popup buttons and the hint bubble. The player has two, one over pages and one over popups. Main thread only;
// every fade is a tween of its group's alpha.
class HUD : public Engine::Behaviour {
public:
    static constexpr float FADE_SECONDS = 0.2f;

    Engine::Handle<Player> player;
    Engine::Handle<Engine::UI::Canvas> canvas;
    Engine::Handle<Engine::UI::CanvasGroup> loadingProgressHud;
    Engine::Handle<Engine::UI::CanvasGroup> fadeScreen;
    Engine::Handle<Engine::UI::Slider> loadingProgress;
    Engine::Handle<UI::PopupButtons> popupButtons;
    Engine::Handle<Hint> hint;

    void SetLoading(bool value);
    // 0..1, the part of the project file read.
    void SetLoadingProgress(float value);
    void SetFadeScreen(bool value);
    // Once a project is built: a button for each of its popups that has one.
    void Initialize();
    void Unload();

    // Shows or hides a group's object with a fade of its alpha; a group already where it is asked to be is left.
    static void Fade(Engine::UI::CanvasGroup& group, bool show);
    // The tag of a group's fades: unique among the groups alive.
    [[nodiscard]] static std::string FadeTag(const Engine::UI::CanvasGroup& group);
};

} // namespace BookPlayer
