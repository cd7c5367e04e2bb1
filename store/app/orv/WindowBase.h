#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/InputLock.h"

#include <functional>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Engine::UI {
class CanvasGroup;
}

namespace BookStore::Orv {

// A modal window of the store: a dimmer over everything behind it and a content panel that come and go with one
// of three animations. While either animation runs, pointer input is off through an input lock of this window, so
// that windows opening and closing over each other never switch input back on under one another, and a window that
// is destroyed mid-animation lets go of its lock. While shown, the dimmer catches every tap aimed at what lies under
// the window. Every tween of a window targets its content and carries the tag "popup", so that stopping them stops
// the whole animation (and its completion).
class WindowBase : public Engine::Behaviour {
public:
    enum class ShowType { ScaleAndFade = 0, MoveBottom = 1, Fade = 2 };

    static constexpr const char* TWEEN_TAG = "popup";
    static constexpr float DIMMER_SHOW_TIME = 0.3F;
    static constexpr float CONTENT_DELAY = 0.1F;

    Engine::Handle<Engine::UI::CanvasGroup> fadeScreen;
    Engine::Handle<Engine::UI::CanvasGroup> content;
    // Runs once when the window has finished hiding, then is cleared.
    std::function<void()> onClose;
    ShowType showType = ShowType::ScaleAndFade;
    // Seconds.
    float animationTime = 0.5F;
    glm::vec3 hidePosition{0, -2048, 0};
    glm::vec3 showPosition{0, 0, 0};
    glm::vec3 scalefrom{0, 0, 0};

    // Whether any window of this engine is between the start of a show and the end of its hide.
    [[nodiscard]] static bool WindowIsActive();
    // The object names of those windows, the one shown last at the end.
    [[nodiscard]] static std::vector<std::string> OpenWindows();
    // The same windows themselves.
    [[nodiscard]] static std::vector<WindowBase*> Open();

    virtual void Show();
    // `onComplete` runs once the content has arrived and input is back on; a hide before then drops it.
    virtual void Show(std::function<void()> onComplete);
    virtual void Hide();
    // Nothing happens, and `onComplete` never runs, when the window's object is inactive.
    virtual void Hide(std::function<void()> onComplete);
    // Off takes this window's input lock; on lets it go. Other windows' locks are not touched.
    virtual void EnableEventSystem(bool isEnable);
    virtual void HideEnd();

    // A disabled window lets go of its lock.
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The dimmer's fade, a tween of the content's with the window's tag.
    void FadeDimmer(float to, float time, float delay, std::function<void()> onComplete);
    // Counts the window among the open ones, or takes it out.
    void SetActiveEntry(bool active);

private:
    void ShowContent(std::function<void()> onComplete);
    void HideContent();

    Engine::InputLock lock_;
};

} // namespace BookStore::Orv
