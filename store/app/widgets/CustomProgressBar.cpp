/*
 * Shows a clamped progress value as a bar's width or as an image's fill amount, each with an
 * optional percentage text.
 */
#include "store/app/widgets/CustomProgressBar.h"

#include "engine/localization/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "store/app/widgets/RectExtensions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace BookStore::UI {
namespace {

int Percent(float progress) {
    // Rounds down, so 0.999 reads 99 and not 100.
    return static_cast<int>(std::floor(progress * 100));
}

} // namespace

void CustomProgressBar::SetProgress(float value) {
    progress_ = std::clamp(value, 0.0F, 1.0F);
    if (progressTransform && bgTransform) {
        const float full = RectExtensions::GetWidth(*bgTransform);
        // With `minWidth` 20 and a background of 220, half progress gives 120. The outer maximum
        // matters when the background is narrower than `minWidth`, where the width would otherwise
        // shrink as progress grows.
        RectExtensions::SetWidth(*progressTransform, std::max(minWidth, minWidth + (full - minWidth) * progress_));
    }
    if (text) text->SetText(Engine::Localization::Fill("{0}%", {std::to_string(Percent(progress_))}));
}

void CustomProgressBarCircle::SetProgress(float value) {
    progress_ = std::clamp(value, 0.0F, 1.0F);
    if (fill) fill->SetFillAmount(progress_);
    if (text) {
        const int shown = std::clamp(Percent(progress_), 0, MAX_SHOWN);
        text->SetText(Engine::Localization::Fill("{0}<size=45>%</size> ", {std::to_string(shown)}));
    }
}

} // namespace BookStore::UI
