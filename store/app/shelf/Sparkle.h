#pragma once

#include "engine/ui/Image.h"
#include "foundation/tween/TweenBase.h"

#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace BookStore::UI {

// Stars round a glowing cover that swell and shrink one after another: one graphic that draws its sprite once at
// each of its places, driven by one looping tween of its own, so that a shelf of glowing books lays out, draws and
// animates one thing per book, not one per star. Hidden, the stars hold still, and shown again they go on from there.
class Sparkle final : public Engine::UI::Image {
public:
    // Seconds of one swell and shrink of a star.
    float period = 1.2F;
    float smallest = 0.3F;
    // The centres of the stars, as fractions of the rectangle from its bottom left.
    std::vector<glm::vec2> places;
    // A star at its largest, in canvas units.
    glm::vec2 starSize{70, 70};

    Sparkle() = default;
    // A copy starts its own cycle.
    Sparkle(const Sparkle& other);
    Sparkle& operator=(const Sparkle&) = delete;
    ~Sparkle() override = default;

    // How large the star at `index` is drawn now, as a share of its largest.
    [[nodiscard]] float StarScale(std::size_t index) const;

    // Held, the stars stay as they are until let go, and go on from there; a sparkle out of view is held rather
    // than hidden, so that the shelf's drawing keeps its order.
    void Hold(bool held);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    [[nodiscard]] std::unique_ptr<Engine::Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    void OnPopulateMesh(Engine::UI::VertexHelper& vertices) override;

private:
    void Step(float phase);

    float phase_ = 0;
    bool held_ = false;
    std::shared_ptr<Tween::Base> tween;
};

} // namespace BookStore::UI
