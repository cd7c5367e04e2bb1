#include "store/app/shelf/Sparkle.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "foundation/tween/Tweens.h"

#include <cmath>
#include <numbers>

namespace BookStore::UI {

void Sparkle::OnEnable() {
    // Shown again: the stars go on from where they stopped.
    if (tween) {
        tween->Unpause();
        return;
    }
    Step(0);
    tween = Tween::Value(period, 0)
                ->From(0)
                ->To(1)
                ->OnUpdate(Engine::Bind(this, &Sparkle::Step))
                ->Ease(Tween::EaseType::linear)
                ->Loop()
                ->Target(this)
                ->Start();
}

void Sparkle::OnDisable() {
    if (tween) tween->Pause();
}

void Sparkle::OnDestroy() {
    if (tween) tween->Stop();
    tween = nullptr;
}

// Each star is a little later in the cycle than the one before it.
void Sparkle::Step(float phase) {
    const auto& stars = GetObject().Children();
    const auto count = static_cast<float>(stars.size());
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const float at = phase + (static_cast<float>(i) / count);
        const float swell = 0.5F - (0.5F * std::cos(at * 2 * std::numbers::pi_v<float>));
        const float scale = smallest + ((1 - smallest) * swell);
        stars[i]->GetTransform().SetLocalScale({scale, scale, 1});
    }
}

} // namespace BookStore::UI
