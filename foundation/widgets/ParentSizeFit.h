#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "foundation/widgets/ParentSizeFitBase.h"

// Keeps a parent's layout element at least as large as one of its child rectangles, plus padding, on the axes
// chosen. Runs whenever the rectangle of its own object changes size.
class ParentSizeFit : public ParentSizeFitBase {
public:
    ParentSizeFit() = default;
    ParentSizeFit(const ParentSizeFit& other) = default;
    ParentSizeFit& operator=(const ParentSizeFit&) = delete;

    [[nodiscard]] Engine::UI::RectTransform* Child() const { return child_.Get(); }
    void SetChild(Engine::UI::RectTransform* child) { child_ = child; }

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    [[nodiscard]] std::optional<glm::vec2> SizeToFit() const override;

private:
    Engine::Handle<Engine::UI::RectTransform> child_;
};
