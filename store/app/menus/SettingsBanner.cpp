/*
 * Runs one looping tween while the banner is enabled, swinging the glow's alpha between 0 and 1;
 * disabling stops it and drops it.
 */
#include "store/app/menus/SettingsBanner.h"

#include "engine/ui/Image.h"
#include "foundation/tween/Tweens.h"

namespace BookStore {

void SettingsBanner::OnEnable() {
    glowTween = Tween::Value(PULSE_TIME, 0)
                    ->From(0)
                    ->To(1)
                    ->OnUpdate([image = glow](float value) {
                        // The handle is checked on each update, as the image may be gone first.
                        if (image) image->SetColor({1, 1, 1, value});
                    })
                    ->PingPong()
                    ->Loop()
                    ->Target(this)
                    ->Start();
}

void SettingsBanner::OnDisable() {
    if (glowTween) glowTween->Stop();
    glowTween = nullptr;
}

} // namespace BookStore
