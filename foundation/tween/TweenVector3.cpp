/*
 * Holds the start, end and per-axis flags that the vector tweens share, and blends them. The From
 * and To calls record values and raise flags; Init later fills the gaps from the object's current
 * value, and Apply blends by easevalue at each step. The flags decide which axes are driven, so
 * Init, Apply and CheckStop all depend on them.
 */
#include "foundation/tween/TweenVector3.h"

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::FromX(float value) {
    start.x = value;
    // The flag marks the axis as given, not the value, so FromX(0) counts as a start.
    startx = true;
    return Me<TweenVector3>();
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::FromY(float value) {
    start.y = value;
    starty = true;
    return Me<TweenVector3>();
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::FromZ(float value) {
    start.z = value;
    startz = true;
    return Me<TweenVector3>();
}

// Leaves the z flags alone, so z stays undriven unless it is given elsewhere.
std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::From(float x, float y) {
    FromX(x);
    return FromY(y);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::From(float x, float y, float z) {
    FromX(x);
    FromY(y);
    return FromZ(z);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::From(glm::vec3 value) {
    return From(value.x, value.y, value.z);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::From(TweenTarget source) {
    startTransform = std::move(source);
    return Me<TweenVector3>();
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::ToX(float value) {
    end.x = value;
    endx = true;
    return Me<TweenVector3>();
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::ToY(float value) {
    end.y = value;
    endy = true;
    return Me<TweenVector3>();
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::ToZ(float value) {
    end.z = value;
    endz = true;
    return Me<TweenVector3>();
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::To(float x, float y) {
    ToX(x);
    return ToY(y);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::To(float x, float y, float z) {
    ToX(x);
    ToY(y);
    return ToZ(z);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::To(glm::vec3 value) {
    return To(value.x, value.y, value.z);
}

// Raises no end flag: an axis that also has no start value keeps the object's own value in Apply,
// whatever this source holds.
std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::To(TweenTarget source) {
    endTransform = std::move(source);
    return Me<TweenVector3>();
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::Local() {
    return SetLocal(true);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::Anchored() {
    isAnchored = true;
    return Me<TweenVector3>();
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::Global() {
    return SetLocal(false);
}

std::shared_ptr<Tween::TweenVector3> Tween::TweenVector3::SetLocal(bool value) {
    isLocal = value;
    return Me<TweenVector3>();
}

std::shared_ptr<Tween::Base> Tween::TweenVector3::OnUpdate(std::function<void(glm::vec3)> callback) {
    onUpdateVector3 = std::move(callback);
    Edited();
    return shared_from_this();
}

// One given end is enough to drive an axis: with current x at 1, ToX(5) runs from 1 to 5. FromX(0)
// alone on an object at x 4 runs from 0 to 4.
void Tween::TweenVector3::Init(glm::vec3 current) {
    if (!startx) start.x = current.x;
    if (!starty) start.y = current.y;
    if (!startz) start.z = current.z;
    if (!endx) end.x = current.x;
    if (!endy) end.y = current.y;
    if (!endz) end.z = current.z;
    valueVector3 = start;
}

void Tween::TweenVector3::Apply(glm::vec3 current) {
    // All axes are blended first, then those without a flag are put back to the current value.
    // With x from 1 to 5 and easevalue 0.5, x becomes 3; an easevalue of 1.25 overshoots to 6.
    valueVector3 = start + (end - start) * easevalue;
    // An axis that was given no value belongs to whoever else drives it.
    if (!startx && !endx) valueVector3.x = current.x;
    if (!starty && !endy) valueVector3.y = current.y;
    if (!startz && !endz) valueVector3.z = current.z;
    // Runs last, so the callback sees the restored axes too.
    Run(onUpdateVector3, valueVector3);
}

// A start on one side and an end on the other still overlap: FromX meets ToX, while ToX and ToY do
// not.
bool Tween::TweenVector3::CheckStop(const TweenVector3& other) const {
    return ((startx || endx) && (other.startx || other.endx)) || ((starty || endy) && (other.starty || other.endy)) ||
           ((startz || endz) && (other.startz || other.endz));
}

void Tween::TweenVector3::Reset() {
    Base::Reset();
    startTransform = nullptr;
    endTransform = nullptr;
    // The numbers in start and end stay, but with the flags down the next Init overwrites them.
    startx = starty = startz = false;
    endx = endy = endz = false;
    isLocal = true;
    valueVector3 = glm::vec3(0.0f);
    onUpdateVector3 = nullptr;
}
