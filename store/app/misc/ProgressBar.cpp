/*
 * Glides a stored progress value to its target and writes it to text and slider on every update.
 */
#include "store/app/misc/ProgressBar.h"

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace BookStore::Misc {

void ProgressBar::SetProgress(float to, std::function<void()> onComplete, float time) {
    // `progress` holds the last value shown, so the next glide continues from there.
    Tween::Stop(this);
    Tween::Value(time, 0)
        ->From(progress)
        ->To(to)
        ->OnUpdate(Engine::Bind(this, &ProgressBar::Show))
        ->Ease(Tween::EaseType::linear)
        ->Target(this)
        ->OnComplete(std::move(onComplete))
        ->Start();
}

void ProgressBar::Show(float value) {
    progress = value;
    // Rounding down keeps 0.999 at 99%. At 0.055 the text reads 5% while the slider stands at the
    // default minimum, 0.1.
    if (progressText) progressText->SetText(std::to_string(static_cast<int>(std::floor(value * 100))) + "%");
    if (progressSlider) progressSlider->SetValue(std::max(showMinProgress, progress));
}

void ProgressBar::OnDestroy() {
    Tween::Stop(this);
}

} // namespace BookStore::Misc
