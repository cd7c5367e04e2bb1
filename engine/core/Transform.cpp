#include "engine/core/Transform.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Engine {
namespace {

// Shared by every transform of the process, so that no two changes anywhere carry the same stamp.
// The stamp of the latest change to any transform.
std::atomic<std::uint64_t> lastStamp{0};

std::uint64_t NextStamp() {
    return ++lastStamp;
}

// `parent` times the matrix of the translation, rotation and scale. Every world matrix is such a product, so the
// bottom row is left as it stands and only the affine parts are multiplied: a scrolled list recomputes one of these
// for each of its graphics a frame.
glm::mat4 Compose(const glm::mat4& parent, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    const glm::mat3 turn = glm::mat3_cast(rotation);
    const glm::mat3 linear(parent);
    glm::mat4 world(0.0f);
    for (int column = 0; column < 3; ++column)
        world[column] = glm::vec4(linear * (turn[column] * scale[column]), 0.0f);
    world[3] = glm::vec4((linear * position) + glm::vec3(parent[3]), 1.0f);
    return world;
}

} // namespace

Transform::Transform(Object& owner) : owner_(&owner), stamp_(NextStamp()), subtreeStamp_(stamp_) {
}

Transform* Transform::Parent() const {
    Object* parent = owner_->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

glm::vec3 Transform::LocalEulerAngles() const {
    return eulerHintValid_ ? eulerHint_ : Math::ToEuler(localRotation_);
}

void Transform::SetLocalPosition(glm::vec3 position) {
    localPosition_ = position;
    MarkChanged();
}

void Transform::SetLocalRotation(glm::quat rotation) {
    localRotation_ = glm::normalize(rotation);
    eulerHintValid_ = false;
    MarkChanged();
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(Math::FromEuler(degrees));
    if (!std::isfinite(degrees.x) || !std::isfinite(degrees.y) || !std::isfinite(degrees.z)) return;
    eulerHint_ = {Math::Wrap360(degrees.x), Math::Wrap360(degrees.y), Math::Wrap360(degrees.z)};
    eulerHintValid_ = true;
}

void Transform::SetLocalScale(glm::vec3 scale) {
    localScale_ = scale;
    MarkChanged();
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

glm::quat Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::EulerAngles() const {
    return Math::ToEuler(Rotation());
}

glm::vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(glm::vec3 position) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(glm::quat rotation) {
    const Transform* parent = Parent();
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(Math::FromEuler(degrees));
}

std::uint64_t Transform::WorldStamp() const {
    std::uint64_t stamp = stamp_;
    for (const Transform* at = Parent(); at != nullptr; at = at->Parent())
        stamp = std::max(stamp, at->stamp_);
    return stamp;
}

std::uint64_t Transform::StampBelow(const Transform& ancestor) const {
    std::uint64_t stamp = 0;
    for (const Transform* at = this; at != nullptr && at != &ancestor; at = at->Parent())
        stamp = std::max(stamp, at->stamp_);
    return stamp;
}

const glm::mat4& Transform::LocalToWorld() const {
    // No transform anywhere has changed since this one was last brought up to date: it holds without a look at the
    // chain above, so that reading every graphic of a still canvas costs one check each.
    const std::uint64_t latest = lastStamp.load(std::memory_order_relaxed);
    if (checkedAt_ == latest) return localToWorld_;
    const Transform* parent = Parent();
    // The parent's matrix is brought up to date first; its stamp then holds for the whole chain above.
    const glm::mat4* parentWorld = parent ? &parent->LocalToWorld() : nullptr;
    const std::uint64_t stamp = parent ? std::max(stamp_, parent->worldStamp_) : stamp_;
    if (stamp != worldStamp_) {
        localToWorld_ = parentWorld ? Compose(*parentWorld, localPosition_, localRotation_, localScale_)
                                    : Compose(glm::mat4(1.0f), localPosition_, localRotation_, localScale_);
        worldStamp_ = stamp;
    }
    checkedAt_ = latest;
    return localToWorld_;
}

glm::vec3 Transform::TransformPoint(glm::vec3 point) const {
    return glm::vec3(LocalToWorld() * glm::vec4(point, 1));
}

glm::mat4 Transform::WorldToLocal() const {
    return Math::InverseAffine(LocalToWorld());
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 point) const {
    return glm::vec3(WorldToLocal() * glm::vec4(point, 1));
}

void Transform::MarkChanged() {
    stamp_ = NextStamp();
    for (Transform* at = this; at != nullptr; at = at->Parent())
        at->subtreeStamp_ = stamp_;
}

} // namespace Engine
