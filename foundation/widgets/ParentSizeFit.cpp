/*
 * Reports the child rectangle's current size, or none once the child is gone.
 */
#include "foundation/widgets/ParentSizeFit.h"

std::optional<glm::vec2> ParentSizeFit::SizeToFit() const {
    const Engine::UI::RectTransform* child = child_.Get();
    if (child == nullptr) return std::nullopt;
    return glm::vec2(child->GetRect().width, child->GetRect().height);
}
