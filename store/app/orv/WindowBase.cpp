/*
 * Keeps the list of open windows of one engine and runs the show and hide animations. A show lists
 * the window, takes its input lock and starts the tweens; when the content has arrived, the lock
 * is released. A hide takes the lock again, and the end of the dimmer's tween, not of the
 * content's, runs the caller's callback and then HideEnd, which switches the object off and
 * unlists the window. Both first stop the tagged tweens on the content, so a show and a hide that
 * overlap replace one another.
 */
#include "store/app/orv/WindowBase.h"

#include "engine/core/Object.h"
#include "engine/core/RuntimeService.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tweens.h"

#include <algorithm>
#include <utility>

namespace BookStore::Orv {
namespace {

// The windows of one engine that are showing, shown or hiding, in the order they were shown.
struct OpenWindowList {
    explicit OpenWindowList(Engine::Runtime& /*runtime*/) {}
    std::vector<Engine::Handle<WindowBase>> windows;

    // Drops handles whose window is gone, so that what is read from the list afterwards needs no
    // null check.
    void Prune() {
        std::erase_if(windows, [](const Engine::Handle<WindowBase>& window) { return !window; });
    }
};

// Built on the first call and shared by all these tweens. The arguments (1, TWEEN_TAG) make a
// vector of one string.
Tween::TagList Tags() {
    static const Tween::TagList tags = std::make_shared<const std::vector<std::string>>(1, WindowBase::TWEEN_TAG);
    return tags;
}

void SetAnchored(Engine::Object& object, glm::vec3 position) {
    Engine::UI::RectTransform::Of(object).SetAnchoredPosition(glm::vec2(position));
}

} // namespace

bool WindowBase::WindowIsActive() {
    if (!Engine::RuntimeService<OpenWindowList>::Exists()) return false;
    auto& list = Engine::RuntimeService<OpenWindowList>::Get();
    list.Prune();
    return !list.windows.empty();
}

// Returns a copy, so a caller may hide windows while walking it. The raw pointers do not notice a
// window that is destroyed in the meantime.
std::vector<WindowBase*> WindowBase::Open() {
    std::vector<WindowBase*> windows;
    if (!Engine::RuntimeService<OpenWindowList>::Exists()) return windows;
    auto& list = Engine::RuntimeService<OpenWindowList>::Get();
    list.Prune();
    for (const auto& window : list.windows)
        windows.push_back(window.Get());
    return windows;
}

std::vector<std::string> WindowBase::OpenWindows() {
    std::vector<std::string> names;
    for (const WindowBase* window : Open())
        names.push_back(window->GetObject().Name());
    return names;
}

void WindowBase::SetActiveEntry(bool active) {
    auto& list = Engine::RuntimeService<OpenWindowList>::Get();
    list.Prune();
    // Removing before adding keeps a window from being listed twice and moves one shown again to
    // the end: with A, B open, showing A gives B, A.
    std::erase_if(list.windows, [this](const Engine::Handle<WindowBase>& window) { return window == this; });
    if (active) list.windows.emplace_back(this);
}

void WindowBase::Show() {
    Show(nullptr);
}

void WindowBase::Show(std::function<void()> onComplete) {
    SetActiveEntry(true);
    EnableEventSystem(false);
    Engine::Object& object = GetObject();
    if (!object.ActiveSelf()) object.SetActive(true);
    // The last place among the siblings: index 3 when the parent has 4 children.
    if (Engine::Object* parent = object.Parent()) object.SetSiblingIndex(parent->Children().size() - 1);
    if (!content) {
        // A window without a panel has nothing to animate: it is simply there.
        EnableEventSystem(true);
        if (onComplete) onComplete();
        return;
    }
    // Ends a hide still under way together with its completion; otherwise its HideEnd would switch
    // off the window that is being shown.
    Tween::Stop(&content->GetObject(), TWEEN_TAG);
    // With the default times the dimmer is full after 0.3 s, while the content moves from 0.1 s to
    // 0.6 s.
    if (fadeScreen) FadeDimmer(1, DIMMER_SHOW_TIME, 0, nullptr);
    ShowContent(std::move(onComplete));
}

void WindowBase::ShowContent(std::function<void()> onComplete) {
    Engine::Object& panel = content->GetObject();
    const Engine::Handle<WindowBase> self(this);
    // Input comes back before the callback runs, so the callback finds this window's lock already
    // released.
    auto arrived = [self, onComplete = std::move(onComplete)] {
        if (!self) return;
        self->EnableEventSystem(true);
        if (onComplete) onComplete();
    };
    const Engine::Handle<Engine::UI::CanvasGroup> group = content;
    auto fade = [group](float alpha) {
        if (group) group->SetAlpha(alpha);
    };
    switch (showType) {
    case ShowType::MoveBottom:
        // Placed at once, because the tween waits CONTENT_DELAY before it moves the panel.
        SetAnchored(panel, hidePosition);
        Tween::Move(&panel, animationTime, CONTENT_DELAY)
            ->Anchored()
            ->From(hidePosition)
            ->To(showPosition)
            ->Tags(Tags())
            ->OnComplete(std::move(arrived))
            ->Start();
        break;
    case ShowType::Fade:
        content->SetAlpha(0);
        SetAnchored(panel, showPosition);
        Tween::Value(animationTime, CONTENT_DELAY)
            ->OnUpdate(fade)
            ->Target(&panel)
            ->Tags(Tags())
            ->OnComplete(std::move(arrived))
            ->Start();
        break;
    case ShowType::ScaleAndFade:
    default:
        content->SetAlpha(0);
        panel.GetTransform().SetLocalScale(scalefrom);
        SetAnchored(panel, showPosition);
        // Two tweens run side by side here, and only the scale one carries the completion, so that
        // it runs once.
        Tween::Value(animationTime, CONTENT_DELAY)->OnUpdate(fade)->Target(&panel)->Tags(Tags())->Start();
        Tween::Scale(&panel, animationTime, CONTENT_DELAY)
            ->From(scalefrom)
            ->To(glm::vec3(1))
            ->Ease(Tween::EaseType::easeOutBack)
            ->Tags(Tags())
            ->OnComplete(std::move(arrived))
            ->Start();
        break;
    }
}

void WindowBase::Hide() {
    Hide(nullptr);
}

void WindowBase::Hide(std::function<void()> onComplete) {
    if (!GetObject().ActiveInHierarchy()) return;
    EnableEventSystem(false);
    if (!content) {
        if (onComplete) onComplete();
        HideEnd();
        return;
    }
    // A show cut short loses its completion here, and with it the release of input; the lock it
    // took simply stays held for the hide.
    Tween::Stop(&content->GetObject(), TWEEN_TAG);
    const Engine::Handle<WindowBase> self(this);
    FadeDimmer(0, animationTime, CONTENT_DELAY, [self, onComplete = std::move(onComplete)] {
        if (!self) return;
        if (onComplete) onComplete();
        // The callback may have destroyed the window, hence the second check of the handle.
        if (self) self->HideEnd();
    });
    HideContent();
}

void WindowBase::HideContent() {
    Engine::Object& panel = content->GetObject();
    const Engine::Handle<Engine::UI::CanvasGroup> group = content;
    auto fade = [group](float alpha) {
        if (group) group->SetAlpha(alpha);
    };
    if (showType == ShowType::MoveBottom) {
        // Starts without delay, so by default the panel is away at 0.5 s, before the dimmer's
        // tween ends at 0.6 s.
        Tween::Move(&panel, animationTime, 0)->Anchored()->To(hidePosition)->Tags(Tags())->Start();
        return;
    }
    // Starts from the present alpha: a show interrupted at 0.4 fades from 0.4 instead of jumping
    // to full.
    Tween::Value(animationTime, CONTENT_DELAY)
        ->From(content->Alpha())
        ->To(0)
        ->OnUpdate(fade)
        ->Target(&panel)
        ->Tags(Tags())
        ->Start();
    // ScaleAndFade, and any other value, also shrinks back to where it grew from.
    if (showType != ShowType::Fade)
        Tween::Scale(&panel, animationTime, CONTENT_DELAY)->To(scalefrom)->Tags(Tags())->Start();
}

// The dimmer's tween targets the content too, so that one stop by the content's tag ends the whole animation.
void WindowBase::FadeDimmer(float to, float time, float delay, std::function<void()> onComplete) {
    // Without a dimmer the tween still runs, changing nothing, because a hide depends on its
    // completion. The content must exist, as it is the target.
    const Engine::Handle<Engine::UI::CanvasGroup> dimmer = fadeScreen;
    const float from = dimmer ? dimmer->Alpha() : 0;
    auto tween = Tween::Value(time, delay)->From(from)->To(to)->OnUpdate([dimmer](float alpha) {
        if (dimmer) dimmer->SetAlpha(alpha);
    });
    tween->Target(&content->GetObject())->Tags(Tags());
    if (onComplete) tween->OnComplete(std::move(onComplete));
    tween->Start();
}

void WindowBase::HideEnd() {
    if (onClose) {
        // Moved out and cleared before the call, so that it runs once and a new onClose set from
        // inside it is kept. During the call the window is still listed and still holds its lock.
        auto closing = std::move(onClose);
        onClose = nullptr;
        closing();
    }
    EnableEventSystem(true);
    GetObject().SetActive(false);
    SetActiveEntry(false);
}

void WindowBase::EnableEventSystem(bool isEnable) {
    if (isEnable) {
        lock_.Release();
    } else if (!lock_.Holds()) {
        lock_ = Engine::EventSystem::Current().Lock(Engine::Handle<Engine::Trackable>(this));
    }
}

void WindowBase::OnDisable() {
    lock_.Release();
}

void WindowBase::OnDestroy() {
    // The list may be gone before the window is, so it is asked for only while it exists.
    if (Engine::RuntimeService<OpenWindowList>::Exists()) SetActiveEntry(false);
}

} // namespace BookStore::Orv
