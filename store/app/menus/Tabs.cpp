/*
 * Switches pages in two chained tweens: SetActiveTab slides the old page out, and its completion
 * calls ShowStep, which slides the new one in. A toggle's change reaches SetActiveTab through
 * OnChangedToggle, while SetTabNow sets the pages without any slide. The input lock spans both
 * tweens and is released at the end of the second, or when the switcher is disabled. The callbacks
 * run in the order beginShow, beginHide, completeShow, completeHide.
 */
#include "store/app/menus/Tabs.h"

#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "foundation/helpers/BehaviourExtensions.h"
#include "foundation/tween/Tweens.h"
#include "foundation/widgets/ToggleGroupExtension.h"

namespace BookStore {
namespace {

void Run(const std::function<void()>& event) {
    if (event) event();
}

} // namespace

void Tabs::Start() {
    toggleConnections_.clear();
    for (const Tab& tab : tabs) {
        if (tab.button)
            toggleConnections_.emplace_back(tab.button->OnValueChanged(), Engine::Bind(this, &Tabs::OnChangedToggle));
    }
    SetTabNow(defaultTab);
}

void Tabs::OnDisable() {
    lock_.Release();
}

// Both show callbacks run back to back, before the page is activated; the hide callbacks are not
// called for the page that leaves.
void Tabs::SetTabNow(int index) {
    if (index == currentTab) return;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Copied: a toggle's change may run code that changes the list.
        const Tab tab = tabs[i];
        const bool current = static_cast<int>(i) == index;
        if (tab.content) tab.content->GetTransform().SetLocalPosition({0, 0, 0});
        if (tab.button) tab.button->SetIsOn(current);
        if (current) {
            Run(tab.beginShow);
            Run(tab.completeShow);
        }
        if (tab.content) tab.content->GetObject().SetActive(current);
    }
    currentTab = index;
}

void Tabs::OnChangedToggle(bool isChecked) {
    // A change of tab can report one toggle going off and another going on; only the second leads
    // to a switch.
    if (!isChecked || !group) return;
    const Engine::UI::Toggle* active = ToggleGroupExtension::GetActive(*group);
    // If no tab owns the active toggle the index stays -1, which SetActiveTab turns down.
    int index = -1;
    for (std::size_t i = 0; i < tabs.size() && active; ++i) {
        if (tabs[i].button == active) {
            index = static_cast<int>(i);
            break;
        }
    }
    SetActiveTab(index);
}

// Sets only the toggles; the pages follow through the listeners that Start connected.
void Tabs::SetTabToogle(int index) {
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].button) tabs[i].button->SetIsOn(static_cast<int>(i) == index);
}

void Tabs::PlaySwipe() {
    if (swipeSound) BehaviourExtensions::PlaySound(*this, swipeSound, 1);
}

void Tabs::SetActiveTab(int index) {
    if (index == currentTab || index < 0 || index >= static_cast<int>(tabs.size())) return;
    if (!lock_.Holds()) lock_ = Engine::EventSystem::Current().Lock(Engine::Handle<Engine::Trackable>(this));
    const Tab& next = tabs[static_cast<std::size_t>(index)];
    if (next.canvasGroup) {
        // Made transparent before it is activated, so the new page stays unseen while the old one
        // slides away.
        next.canvasGroup->SetAlpha(0);
        if (next.content) next.content->GetObject().SetActive(true);
    }
    Run(next.beginShow);
    // With no page shown yet there is nothing to hide, so the first half is skipped.
    if (currentTab < 0) {
        ShowStep(index);
        return;
    }
    const Tab& old = tabs[static_cast<std::size_t>(currentTab)];
    Run(old.beginHide);
    PlaySwipe();
    // The tween gets copies of the handles, so it doesn't depend on the list staying unchanged
    // while it runs.
    const auto page = old.content;
    const auto fade = old.canvasGroup;
    const float distance = deltaX;
    // At v = 0.25 and a deltaX of 1024 the page stands at 256 with alpha 0.75. With delays, both
    // halves take 0.012 + 0.3 + 0.05 + 0.3 = 0.662 seconds.
    Tween::Value(SLIDE_TIME, HIDE_DELAY)
        ->From(0)
        ->To(1)
        ->OnUpdate([page, fade, distance](float v) {
            if (page) page->GetTransform().SetLocalPosition({distance * v, 0, 0});
            if (fade) fade->SetAlpha(1 - v);
        })
        ->Ease(Tween::EaseType::easeInQuart)
        ->OnComplete([self = Engine::Handle<Tabs>(this), page, index] {
            if (page) page->GetObject().SetActive(false);
            if (self) self->ShowStep(index);
        })
        ->RealTime()
        ->Target(this)
        ->Start();
}

void Tabs::ShowStep(int index) {
    const int old = currentTab;
    // Changed only between the halves, so CurrentTab names the old page while it slides out; the
    // old index is kept for completeHide.
    currentTab = index;
    const Tab& next = tabs[static_cast<std::size_t>(index)];
    if (next.content) {
        next.content->GetObject().SetActive(true);
        // Set before the tween's delay, so the page already waits at the side when the slide
        // begins.
        next.content->GetTransform().SetLocalPosition({deltaX, 0, 0});
    }
    PlaySwipe();
    const auto page = next.content;
    const auto fade = next.canvasGroup;
    const float distance = deltaX;
    // Runs from 1 down to 0, so the same formulas bring the page from deltaX to its place and from
    // clear to opaque.
    Tween::Value(SLIDE_TIME, SHOW_DELAY)
        ->From(1)
        ->To(0)
        ->OnUpdate([page, fade, distance](float v) {
            if (page) page->SetAnchoredPosition({distance * v, 0});
            if (fade) fade->SetAlpha(1 - v);
        })
        ->Ease(Tween::EaseType::easeOutQuart)
        ->OnComplete([self = Engine::Handle<Tabs>(this), index, old] {
            if (!self) return;
            const auto& tabs = self->tabs;
            // Both indices are checked again because the list may have changed during the slide;
            // old is -1 after a first show.
            if (index < static_cast<int>(tabs.size())) Run(tabs[static_cast<std::size_t>(index)].completeShow);
            if (old >= 0 && old < static_cast<int>(tabs.size())) Run(tabs[static_cast<std::size_t>(old)].completeHide);
            // Released after the callbacks, so Switching normally still reads true inside them.
            self->lock_.Release();
        })
        ->RealTime()
        ->Target(this)
        ->Start();
}

} // namespace BookStore
