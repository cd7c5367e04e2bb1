/*
 * Drives one blend factor from a tween and gives each coloured part the colour that lies that far
 * between its normal and its pressed one. A press and a release each stop the other's tween before
 * they start their own, so that the two do not write colours at the same time.
 */
#include "store/app/buttons/CustomButtonColor.h"

#include "engine/ui/Graphic.h"
#include "foundation/tween/Tweens.h"

namespace BookStore::UI {
namespace {

// With the default colours, f = 0.5 gives 1 + (0.5 - 1) * 0.5 = 0.75 in red, green and blue.
Engine::Color Mix(const Engine::Color& from, const Engine::Color& to, float f) {
    return {from.r + ((to.r - from.r) * f), from.g + ((to.g - from.g) * f), from.b + ((to.b - from.b) * f),
            from.a + ((to.a - from.a) * f)};
}

} // namespace

void CustomButtonColor::ButtonImage::SetColorLerp(float f) const {
    const CustomButtonColorTemplate* shared = prefabColor.Get();
    const Engine::Color color = shared ? Mix(shared->normal, shared->pressed, f) : Mix(colorNormal, colorPressed, f);
    if (image) image->SetColor(color);
    if (text) text->SetColor(color);
}

void CustomButtonColor::SetImagesLerp(float f) const {
    for (const ButtonImage& part : images)
        part.SetColorLerp(f);
}

// OnDisable stops the tweens wherever they are, so a button disabled in mid-press is put back to
// normal here.
void CustomButtonColor::OnEnable() {
    SetImagesLerp(0);
}

void CustomButtonColor::OnDisable() {
    for (std::shared_ptr<Tween::Base>* tween : {&downTween, &upTween}) {
        if (*tween) (*tween)->Stop();
        *tween = nullptr;
    }
}

void CustomButtonColor::ShowPress() {
    if (upTween) upTween->Stop();
    downTween = Blend(1, pressTime);
}

void CustomButtonColor::ShowRelease() {
    if (downTween) downTween->Stop();
    upTween = Blend(0, releaseTime);
}

std::shared_ptr<Tween::Base> CustomButtonColor::Blend(float to, float time) {
    return Tween::Value(time, 0)
        ->From(0)
        ->To(to)
        ->OnUpdate([self = Engine::Handle<CustomButtonColor>(this)](float f) {
            if (self) self->SetImagesLerp(f);
        })
        ->Target(this)
        ->Start();
}

} // namespace BookStore::UI
