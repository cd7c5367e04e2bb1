#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/render/Color.h"
#include "foundation/tween/TweenBase.h"
#include "store/app/shelf/Prefab.h"

#include <memory>
#include <vector>

namespace Engine {
class Object;
class Renderer;
} // namespace Engine
namespace Engine::UI {
class Graphic;
}

namespace BookStore::UI {

// A glow that pulses round a cover, with sparkles and a present sign, for a book that waits for its first tap.
class BookGlow final : public Engine::Behaviour {
public:
    // Seconds of one swell; the pulse swells and fades back in twice that.
    static constexpr float PULSE_TIME = 1.0F;
    static constexpr float BASE_ALPHA = 0.6F;
    static constexpr float PULSE_ALPHA = 0.5F;

    // The sparkles, made under the glow's object while it animates.
    Prefab particlePrefab;
    Engine::Handle<Engine::UI::Graphic> glowImage;
    Engine::Handle<Engine::UI::Graphic> presentImage;

    void StartAll();
    void StopAll();
    void SetPause(bool pause);
    void StartGlow(float delay);
    void StopGlow();
    void StartAnimatingParticles();
    void StopAnimatingParticles();
    // Opaque black takes the glow picture's own colour at the next start; clear black shows no glow.
    void SetGlowColor(Engine::Color color) { glowColor = color; }
    void SetParticleSortingOrder(int order);
    // Out of view the pulse and the sparkles hold where they are, and nothing of the glow is made or changed;
    // back in view they go on from there. A glow started out of view begins when it comes into view.
    void SetInView(bool inView);
    [[nodiscard]] bool InView() const { return inView; }

    [[nodiscard]] bool IsAnimating() const { return isAnimating; }
    [[nodiscard]] bool IsPaused() const { return isPaused; }

    void OnDestroy() override;

private:
    void CollectRenderers();

    Engine::Handle<Engine::Object> particle;
    std::vector<Engine::Handle<Engine::Renderer>> renderers;
    bool renderersCollected = false;
    Engine::Color glowColor{0, 0, 0, 1};
    std::shared_ptr<Tween::Base> tweenGlow;
    std::shared_ptr<Tween::Base> tweenDelay;
    bool isAnimating = false;
    bool isPaused = false;
    bool inView = true;
    // Asked for while out of view, and begun when the glow comes into view.
    bool glowWanted = false;
    bool particlesWanted = false;
};

} // namespace BookStore::UI
