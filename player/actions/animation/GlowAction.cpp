/*
 * Drives the look of a glow mesh by running a tween from 0 to 1 and writing blended values into
 * the mesh's cloned materials at each update. Start hands over to Play, and the end of a run goes
 * to RunEnded, which completes the action or arranges the next Play. One field holds either the
 * run or the wait between runs, so pausing and stopping work the same way on both.
 */
#include "player/actions/animation/GlowAction.h"

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "foundation/tween/Tweens.h"
#include "player/actions/ActionData.h"
#include "player/actions/animation/NextFrame.h"
#include "player/actions/transform/EaseNames.h"
#include "player/components/GlowMeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <utility>

namespace BookPlayer::Actions {
namespace {

Components::GlowMeshComponent* GlowOf(const Engine::Handle<Node>& node) {
    return node ? dynamic_cast<Components::GlowMeshComponent*>(node->meshComponent.Get()) : nullptr;
}

float Between(glm::vec2 range, float t) {
    return Engine::Math::Lerp(range.x, range.y, t);
}

} // namespace

void GlowAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    easeType = EaseFromEntry(data);
    size = HashtableExtensions::Get<glm::vec2>(data, "size", glm::vec2(0.0f));
    opacity = HashtableExtensions::Get<glm::vec2>(data, "opacity", glm::vec2(1.0f));
    center = HashtableExtensions::Get<glm::vec2>(data, "center", glm::vec2(0.0f));
    // The default of zero does not survive: the clamp below lifts it to MIN_POWER.
    power = HashtableExtensions::Get<glm::vec2>(data, "power", glm::vec2(0.0f));
    interval = ActionData::Number(data, "interval", 0.0f);
    loop = ActionData::Flag(data, "loop", false);
    pingPong = ActionData::Flag(data, "ping_pong", false);
    // NaN, too, becomes the least power.
    for (float* value : {&power.x, &power.y})
        *value = *value >= MIN_POWER ? std::min(*value, MAX_POWER) : MIN_POWER;
}

void GlowAction::Start() {
    BaseAction::Start();
    Play();
}

void GlowAction::Play() {
    Components::GlowMeshComponent* glow = GlowOf(targetNode);
    if (!glow) return;
    // Whether the old tween was in progress is read before it is stopped. The glow is hidden when
    // a live one was cut short; a paused or stopped one leaves it as it is.
    if (const auto previous = std::exchange(tween, nullptr)) {
        const bool running = !previous->stop && !previous->paused;
        previous->Stop();
        if (running) glow->Hide();
    }
    const Engine::Handle<Components::GlowMeshComponent> shown(glow);
    // The update works on copies, so changing the fields during a run takes effect at the next
    // Play.
    const glm::vec2 sizes = size;
    const glm::vec2 centers = center;
    const glm::vec2 powers = power;
    const glm::vec2 opacities = opacity;
    auto run = Tween::Value(time, 0.0f)->From(0.0f)->To(1.0f);
    run->OnUpdate([shown, sizes, centers, powers, opacities](float value) {
        Components::GlowMeshComponent* component = shown.Get();
        if (!component) return;
        const auto& clones = component->MaterialsClone();
        if (!clones) return;
        // Keeps an ease that overshoots from pushing values outside their range; with sizes of 2
        // and 6, a t of 0.5 gives 4.
        const float t = Engine::Math::Clamp01(value);
        for (const auto& material : *clones) {
            if (!material) continue;
            material->SetFloat("_Opacity", Between(opacities, t));
            material->SetFloat("_Center", Between(centers, t));
            material->SetFloat("_Size", Between(sizes, t));
            material->SetFloat("_Pow", Between(powers, t));
        }
    });
    // The run is registered under the node but the wait in RunEnded under the action, so stopping
    // by one target does not cover both.
    run->SetPingPong(pingPong)->Ease(easeType)->Tags(SceneTags())->Target(TweenTarget(targetNode.Get()));
    run->OnComplete(Bind(&GlowAction::RunEnded));
    if (ScenePaused()) run->Pause();
    // Kept before it starts: a run of no time ends inside its start.
    tween = run;
    run->Start();
}

void GlowAction::RunEnded() {
    if (!loop) {
        // Dropped first, so that a start set off by Complete finds no earlier run to stop.
        tween = nullptr;
        Complete();
        return;
    }
    // A lap of no time waits for the next frame, so that it repeats once a frame rather than without end here.
    const float wait = interval > 0.0f ? interval : time > 0.0f ? 0.0f : NEXT_FRAME_WAIT;
    // With an interval of 0 and a time of 2 the next run begins right here; it takes time, so it
    // cannot end inside this call.
    if (wait <= 0.0f) {
        Play();
        return;
    }
    auto next = Tween::Delay(wait, Bind(&GlowAction::Play));
    next->Tags(SceneTags())->Target(TweenTarget(this));
    if (ScenePaused()) next->Pause();
    tween = next;
    next->Start();
}

void GlowAction::Pause() {
    BaseAction::Pause();
    if (tween) tween->Pause();
}

void GlowAction::Unpause() {
    BaseAction::Unpause();
    if (tween) tween->Unpause();
}

void GlowAction::StopPlaying() {
    BaseAction::StopPlaying();
    if (Components::GlowMeshComponent* glow = GlowOf(targetNode)) glow->Hide();
    if (const auto running = std::exchange(tween, nullptr)) running->Stop();
}

} // namespace BookPlayer::Actions
