/*
 * Fades the overlay by running a float tween whose callback writes both material values. Both
 * fades use this component as tween target, so each can stop the other before it starts.
 */
#include "foundation/widgets/Mirror.h"

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "foundation/tween/TweenValue.h"

namespace {

constexpr std::string_view BLUR = "_Blur";
constexpr std::string_view MIRROR = "_Mirror";

} // namespace

void Mirror::Apply(float strength) {
    if (!material_) return;
    material_->SetFloat(BLUR, strength * FULL_BLUR);
    material_->SetFloat(MIRROR, strength * FULL_MIRROR);
}

void Mirror::Rise(float strength) {
    value_ = strength;
    Apply(strength);
}

void Mirror::Show() {
    Tween::Stop(TweenTarget(this));
    if (!GetObject().ActiveSelf()) {
        // Clears the strength left in the material before the object becomes visible.
        Apply(0.0F);
        GetObject().SetActive(true);
    }
    auto rise = Tween::Value(SHOW_TIME, 0.0F);
    rise->OnUpdate(Engine::Bind(this, &Mirror::Rise));
    rise->Start(TweenTarget(this));
}

void Mirror::Hide() {
    Tween::Stop(TweenTarget(this));
    if (!GetObject().ActiveSelf()) return;
    // Starts at the strength the last rise reached, so hiding at 0.4 does not jump to full first.
    auto fall = Tween::Value(HIDE_TIME, 0.0F)->From(value_)->To(0.0F);
    fall->OnUpdate(Engine::Bind(this, &Mirror::Apply));
    // A weak handle, since the object may be destroyed before the fade completes.
    const Engine::Handle<Engine::Object> object(&GetObject());
    fall->OnComplete([object] {
        if (Engine::Object* live = object.Get()) live->SetActive(false);
    });
    fall->Start(TweenTarget(this));
}
