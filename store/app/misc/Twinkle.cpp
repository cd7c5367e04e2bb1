/*
 * Starts an endless back-and-forth scale tween on each child when enabled, and stops them when
 * disabled.
 */
#include "store/app/misc/Twinkle.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "foundation/tween/Tweens.h"

namespace BookStore::Misc {
namespace {

constexpr const char* TAG = "twinkle";

} // namespace

void Twinkle::OnEnable() {
    const auto& stars = GetObject().Children();
    for (std::size_t i = 0; i < stars.size(); ++i) {
        Engine::Object& star = *stars[i];
        // Set at once, so that a star waiting out its delay is already small.
        star.GetTransform().SetLocalScale(glm::vec3(smallest, smallest, 1));
        // Spreads the starts over one period: three stars at 0.6 seconds begin at 0, 0.2 and 0.4.
        const float delay = period * static_cast<float>(i) / static_cast<float>(stars.size());
        Tween::Scale(&star, period, delay)
            ->From(glm::vec3(smallest, smallest, 1))
            ->To(glm::vec3(1))
            ->Ease(Tween::EaseType::easeInOutSine)
            ->PingPong()
            ->Loop()
            ->Tags({TAG})
            ->Start();
    }
}

void Twinkle::OnDisable() {
    for (const auto& star : GetObject().Children())
        Tween::Stop(star.get(), TAG);
}

} // namespace BookStore::Misc
