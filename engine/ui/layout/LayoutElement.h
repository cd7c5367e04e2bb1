/*
 * Holds fixed layout sizes that compete with the object's other sources. Setters store a value and
 * mark the layout through one shared helper, while Layout reads the getters during a rebuild and
 * ranks them by priority. The calculate steps aren't overridden, since the values need no
 * measuring.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/layout/LayoutSource.h"

#include <memory>

namespace Engine::UI {

// Sizes set by hand for layout, over what the object's other sources (a text) say: a value below 0 leaves that
// size to them. Ignore layout takes the object out of its parent's layout group.
class LayoutElement : public Behaviour, public LayoutSource {
public:
    // Beats sources of lower priority, but only for sizes that are 0 or more here.
    static constexpr int DEFAULT_PRIORITY = 1;

    LayoutElement() = default;
    LayoutElement(const LayoutElement& other) = default;

    [[nodiscard]] bool IgnoreLayout() const override { return ignoreLayout_; }
    void SetIgnoreLayout(bool ignore) { Set(ignoreLayout_, ignore); }
    [[nodiscard]] float MinWidth() const override { return minWidth_; }
    void SetMinWidth(float width) { Set(minWidth_, width); }
    [[nodiscard]] float MinHeight() const override { return minHeight_; }
    void SetMinHeight(float height) { Set(minHeight_, height); }
    [[nodiscard]] float PreferredWidth() const override { return preferredWidth_; }
    void SetPreferredWidth(float width) { Set(preferredWidth_, width); }
    [[nodiscard]] float PreferredHeight() const override { return preferredHeight_; }
    void SetPreferredHeight(float height) { Set(preferredHeight_, height); }
    [[nodiscard]] float FlexibleWidth() const override { return flexibleWidth_; }
    void SetFlexibleWidth(float width) { Set(flexibleWidth_, width); }
    [[nodiscard]] float FlexibleHeight() const override { return flexibleHeight_; }
    void SetFlexibleHeight(float height) { Set(flexibleHeight_, height); }
    [[nodiscard]] int LayoutPriority() const override { return priority_; }
    void SetLayoutPriority(int priority) { Set(priority_, priority); }

    void OnEnable() override;
    void OnDisable() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

private:
    // An unchanged value returns early, so assigning the same size every frame queues no rebuild.
    template <typename T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        MarkLayout();
    }
    void MarkLayout();

    bool ignoreLayout_ = false;
    // Negative means unset. Zero is a real value: a preferred width of 0 overrides a
    // lower-priority source's 120, while -1 lets the 120 through.
    float minWidth_ = -1;
    float minHeight_ = -1;
    float preferredWidth_ = -1;
    float preferredHeight_ = -1;
    float flexibleWidth_ = -1;
    float flexibleHeight_ = -1;
    int priority_ = DEFAULT_PRIORITY;
};

} // namespace Engine::UI
