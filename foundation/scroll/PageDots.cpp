/*
 * Keeps a row of dots in step with a paging scroll view. Enabling subscribes to the view's
 * onCenterOnChild and then creates the dots, each event goes through ShowPage to the subclass's
 * Highlight, and disabling undoes both.
 */
#include "foundation/scroll/PageDots.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "foundation/scroll/CustomScrollRect.h"

#include <glm/vec3.hpp>

void PageDots::OnEnable() {
    CustomScrollRect* view = scrollRect_.Get();
    Engine::Object* prefab = dotPrefab_.Get();
    if (view == nullptr || prefab == nullptr) return;
    pages_ = Engine::Connection(view->onCenterOnChild, Engine::Bind(this, &PageDots::ShowPage));
    const Engine::UI::RectTransform* content = view->Content();
    const std::size_t pages = content ? content->GetObject().Children().size() : 0;
    for (std::size_t i = 0; i < pages; ++i) {
        Engine::Object& dot = Engine::Object::Instantiate(*prefab, &GetObject());
        Engine::Transform& transform = dot.GetTransform();
        transform.SetLocalScale(glm::vec3(1.0F));
        transform.SetLocalEulerAngles(glm::vec3(0.0F));
        transform.SetLocalPosition(glm::vec3(0.0F));
        dot.SetActive(true);
        dots_.emplace_back(&dot);
    }
}

void PageDots::OnDisable() {
    pages_.Disconnect();
    for (const auto& dot : dots_) {
        if (Engine::Object* live = dot.Get()) live->Destroy();
    }
    dots_.clear();
    // Without this reset, the first page shown after the next enabling could equal the old index,
    // and the new dots would stay unhighlighted.
    activeIndex_ = -1;
}

void PageDots::ShowPage(int page) {
    // The view reports its page each frame, so an unchanged page returns before touching any dot.
    if (page == activeIndex_ || page < 0 || static_cast<std::size_t>(page) > dots_.size()) return;
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        if (Engine::Object* dot = dots_[i].Get()) Highlight(*dot, static_cast<int>(i) == page);
    }
    activeIndex_ = page;
}
