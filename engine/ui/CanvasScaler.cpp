/*
 * Turns the pixel size a canvas covers into its scale factor, either fixed or measured against the
 * reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    match_ = std::clamp(match, 0.0F, 1.0F);
}

float CanvasScaler::ScaleFor(glm::vec2 pixels) const {
    if (mode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
    if (pixels.x <= 0.0F || pixels.y <= 0.0F || referenceResolution_.x <= 0.0F || referenceResolution_.y <= 0.0F)
        return 1.0F;
    const glm::vec2 ratio = pixels / referenceResolution_;
    switch (matchMode_) {
    case ScreenMatchMode::Expand:
        return std::min(ratio.x, ratio.y);
    case ScreenMatchMode::Shrink:
        return std::max(ratio.x, ratio.y);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // Ratios of 2 and 0.5 at a match of 0.5 become 1 and -1, meet at 0 and give a factor of 1.
    const float weighted = std::lerp(std::log2(ratio.x), std::log2(ratio.y), match_);
    return std::exp2(weighted);
}

} // namespace Engine::UI
