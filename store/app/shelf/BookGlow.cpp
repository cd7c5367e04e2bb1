/*
 * Pulses a glow picture and makes or destroys the sparkles that go with it. Starting, stopping and
 * pausing all go through two pairs of methods, one for the glow and one for the sparkles. A start
 * asked for out of view is only noted in a flag, which the return into view acts on and a stop
 * clears. The pulse repeats because the end of each one calls the start again.
 */
#include "store/app/shelf/BookGlow.h"

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "foundation/tween/Tweens.h"
#include "store/app/shelf/Sparkle.h"

namespace BookStore::UI {
namespace {

constexpr Engine::Color OPAQUE_BLACK{0, 0, 0, 1};
constexpr Engine::Color CLEAR_BLACK{0, 0, 0, 0};

void Show(const Engine::Handle<Engine::UI::Graphic>& graphic, bool shown) {
    if (graphic) graphic->GetObject().SetActive(shown);
}

} // namespace

void BookGlow::StartAll() {
    if (isAnimating) return;
    isAnimating = true;
    isPaused = false;
    StartAnimatingParticles();
    StartGlow(0);
}

void BookGlow::StopAll() {
    isAnimating = false;
    isPaused = false;
    StopGlow();
    StopAnimatingParticles();
}

// Pausing takes the glow and the sparkles down instead of freezing them, so going on begins a
// fresh pulse with new sparkles. isAnimating stays true meanwhile, so StartAll does nothing during
// a pause.
void BookGlow::SetPause(bool pause) {
    if (!isAnimating) return;
    if (pause && !isPaused) {
        StopGlow();
        StopAnimatingParticles();
        isPaused = true;
    } else if (!pause && isPaused) {
        StartAnimatingParticles();
        StartGlow(0);
        isPaused = false;
    }
}

void BookGlow::SetInView(bool value) {
    if (value == inView) return;
    // Set before the starts below: both test it, and with the old value they would only note the
    // wish again.
    inView = value;
    for (const auto& running : {tweenDelay, tweenGlow}) {
        if (!running) continue;
        if (inView) {
            running->Unpause();
        } else {
            running->Pause();
        }
    }
    // The sparkles stay where they are in the drawing, held: the mask hides them while the book is out of view.
    if (particle) {
        std::vector<Sparkle*> sparkles;
        particle->GetBehavioursInChildren(sparkles, true);
        for (Sparkle* sparkle : sparkles)
            sparkle->Hold(!inView);
    }
    if (!inView) return;
    if (particlesWanted) StartAnimatingParticles();
    if (glowWanted) StartGlow(0);
}

void BookGlow::StartGlow(float delay) {
    if (!glowImage) return;
    if (!inView) {
        glowWanted = true;
        return;
    }
    glowWanted = false;
    Show(presentImage, true);
    if (glowColor == OPAQUE_BLACK) glowColor = glowImage->Color();
    // The present sign is already on by now, so clear black leaves it shown without a pulse.
    if (glowColor == CLEAR_BLACK) return;
    const Engine::Handle<BookGlow> self(this);
    if (tweenDelay) tweenDelay->Stop();
    tweenDelay = Tween::Delay(delay, [self, delay] {
                     // The callbacks hold a handle and test it first, since the glow or its
                     // picture may be gone when they run.
                     if (!self || !self->glowImage) return;
                     Show(self->glowImage, true);
                     const Engine::Color color = self->glowColor;
                     self->tweenGlow = Tween::Value(PULSE_TIME, 0)
                                           ->From(0)
                                           ->To(1)
                                           ->OnUpdate([self, color](float value) {
                                               // The alpha follows the value: at 0.5 it is 0.6 +
                                               // 0.5 * 0.5 = 0.85. Red, green and blue were copied
                                               // when the pulse began, so a new glow colour shows
                                               // from the next pulse.
                                               if (self && self->glowImage)
                                                   self->glowImage->SetColor(
                                                       {color.r, color.g, color.b, BASE_ALPHA + PULSE_ALPHA * value});
                                           })
                                           ->PingPong()
                                           ->OnComplete([self, delay] {
                                               if (self) self->StartGlow(delay);
                                           })
                                           ->Target(self.Get())
                                           ->Start();
                 })->Start(this);
}

void BookGlow::StopGlow() {
    glowWanted = false;
    if (tweenDelay) tweenDelay->Stop();
    if (tweenGlow) tweenGlow->Stop();
    tweenDelay = nullptr;
    tweenGlow = nullptr;
    Show(presentImage, false);
    Show(glowImage, false);
}

void BookGlow::StartAnimatingParticles() {
    particlesWanted = !inView;
    if (!inView) return;
    if (!particle && particlePrefab) particle = Engine::Handle<Engine::Object>(&particlePrefab(GetObject()));
    if (particle) particle->SetActive(true);
}

void BookGlow::StopAnimatingParticles() {
    particlesWanted = false;
    if (!particle) return;
    particle->SetActive(false);
    particle->Destroy();
    particle = {};
    // These handles belong to the sparkles just destroyed. With the flag cleared too, the next
    // sorting call collects from the new ones.
    renderers.clear();
    renderersCollected = false;
}

void BookGlow::CollectRenderers() {
    // Without sparkles the flag stays false, so an order given before they are made reaches no
    // renderer and is not kept.
    if (renderersCollected || !particle) return;
    std::vector<Engine::Renderer*> found;
    particle->GetBehavioursInChildren(found, true);
    for (Engine::Renderer* renderer : found)
        renderers.emplace_back(renderer);
    renderersCollected = true;
}

void BookGlow::SetParticleSortingOrder(int order) {
    CollectRenderers();
    for (const auto& renderer : renderers)
        if (renderer) renderer->SetSortingOrder(order);
}

void BookGlow::OnDestroy() {
    StopGlow();
}

} // namespace BookStore::UI
