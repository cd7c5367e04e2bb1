/*
 * Draws a sprite at several places, each scaled by a cosine of a shared phase. A looping tween
 * feeds the phase to Step, which marks the vertices dirty so that the mesh is rebuilt with new
 * sizes. The tween is made on the first enable, then paused and resumed by enabling and holding
 * together.
 */
#include "store/app/shelf/Sparkle.h"

#include "engine/ui/VertexHelper.h"
#include "foundation/tween/Tweens.h"

#include <cmath>
#include <numbers>

namespace BookStore::UI {

// Phase, hold and tween are left out, so a copy never drives or stops the tween of its source.
Sparkle::Sparkle(const Sparkle& other)
    : Engine::UI::Image(other), period(other.period), smallest(other.smallest), places(other.places),
      starSize(other.starSize) {
}

void Sparkle::Hold(bool held) {
    held_ = held;
    if (!tween) return;
    if (held) {
        tween->Pause();
    } else if (IsActiveAndEnabled()) {
        tween->Unpause();
    }
}

void Sparkle::OnEnable() {
    Image::OnEnable();
    // Shown again: the stars go on from where they stopped.
    if (tween) {
        if (!held_) tween->Unpause();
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
    if (held_) tween->Pause();
}

void Sparkle::OnDisable() {
    if (tween) tween->Pause();
    Image::OnDisable();
}

void Sparkle::OnDestroy() {
    // The tween calls back into this object, so it must not outlive it.
    if (tween) tween->Stop();
    tween = nullptr;
}

// Each star is a little later in the cycle than the one before it.
float Sparkle::StarScale(std::size_t index) const {
    if (places.empty()) return smallest;
    // Of four stars at phase 0, star 1 is at 0.25, where the swell is 0.5; with `smallest` 0.3 its
    // scale is 0.65. Values past 1 need no wrapping, as the cosine repeats.
    const float at = phase_ + (static_cast<float>(index) / static_cast<float>(places.size()));
    const float swell = 0.5F - (0.5F * std::cos(at * 2 * std::numbers::pi_v<float>));
    return smallest + ((1 - smallest) * swell);
}

void Sparkle::Step(float phase) {
    phase_ = phase;
    SetVerticesDirty();
}

void Sparkle::OnPopulateMesh(Engine::UI::VertexHelper& vertices) {
    const Engine::UI::Rect area = Rect().GetRect();
    const Engine::UI::Rect uv = GetSprite() ? GetSprite()->UvRect() : Engine::UI::Rect{0, 0, 1, 1};
    const Engine::Color32 color = Engine::Color32::From(Color());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const glm::vec2 centre = area.At(places[i]);
        const glm::vec2 half = starSize * (StarScale(i) * 0.5F);
        if (half.x <= 0 || half.y <= 0) continue;
        vertices.AddRect(centre - half, centre + half, uv.Min(), uv.Max(), color);
    }
}

} // namespace BookStore::UI
