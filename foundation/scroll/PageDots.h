#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "foundation/scroll/CustomScrollRect.h"

#include <vector>

// One dot per page of a paging scroll view, the current page's highlighted. Lives on the dots container, whose first
// child is the dot template (kept inactive). Enabling makes one copy of the template per child of the view's content
// and follows the page the view aims at; disabling destroys the copies. How a dot shows that it is current is the
// subclass's.
class PageDots : public Engine::Behaviour {
public:
    PageDots() = default;
    PageDots(const PageDots&) = delete;
    PageDots& operator=(const PageDots&) = delete;

    [[nodiscard]] CustomScrollRect* ScrollRect() const { return scrollRect_.Get(); }
    void SetScrollRect(CustomScrollRect* view) { scrollRect_ = view; }
    [[nodiscard]] Engine::Object* DotPrefab() const { return dotPrefab_.Get(); }
    void SetDotPrefab(Engine::Object* prefab) { dotPrefab_ = prefab; }
    // The highlighted page; -1 before the first.
    [[nodiscard]] int ActiveIndex() const { return activeIndex_; }
    [[nodiscard]] const std::vector<Engine::Handle<Engine::Object>>& Dots() const { return dots_; }

    // Highlights the dot of the page. A negative page or one past the dot after the last is ignored; the page one
    // past the last dot shows every dot inactive.
    void ShowPage(int page);

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void Highlight(Engine::Object& dot, bool active) = 0;

private:
    Engine::Handle<CustomScrollRect> scrollRect_;
    Engine::Handle<Engine::Object> dotPrefab_;
    int activeIndex_ = -1;
    std::vector<Engine::Handle<Engine::Object>> dots_;
    Engine::Connection pages_;
};
