#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/input/InputLock.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
}
namespace Engine::UI {
class CanvasGroup;
class RectTransform;
class Toggle;
class ToggleGroup;
} // namespace Engine::UI

namespace BookStore {

// Tab pages switched by a group of toggles: the old page slides away and fades, then the new one slides in from
// the same side. Input is off, through a lock of the switcher's own, while a switch runs.
class Tabs final : public Engine::Behaviour {
public:
    struct Tab {
        Engine::Handle<Engine::UI::Toggle> button;
        Engine::Handle<Engine::UI::RectTransform> content;
        Engine::Handle<Engine::UI::CanvasGroup> canvasGroup;
        std::function<void()> beginShow;
        std::function<void()> completeShow;
        std::function<void()> beginHide;
        std::function<void()> completeHide;
    };

    // Seconds.
    static constexpr float SLIDE_TIME = 0.3F;
    static constexpr float HIDE_DELAY = 0.012F;
    static constexpr float SHOW_DELAY = 0.05F;

    Engine::Handle<Engine::UI::ToggleGroup> group;
    // Canvas units.
    float deltaX = 1024;
    std::vector<Tab> tabs;
    int defaultTab = 0;
    std::shared_ptr<Engine::AudioClip> swipeSound;

    [[nodiscard]] int CurrentTab() const { return currentTab; }
    [[nodiscard]] bool Switching() const { return lock_.Holds(); }
    void SetTabNow(int index);
    void OnChangedToggle(bool isChecked);
    void SetActiveTab(int index);
    void SetTabToogle(int index);

    void Start() override;
    void OnDisable() override;

private:
    void ShowStep(int index);
    void PlaySwipe();

    int currentTab = -1;
    Engine::InputLock lock_;
    std::vector<Engine::Connection> toggleConnections_;
};

} // namespace BookStore
