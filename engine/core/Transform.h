#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class Object;

// Position, rotation and scale of an object relative to its parent. The world matrix is computed on demand and
// cached. A change stamps only the transform itself; its descendants see it through their ancestors' stamps when
// they are next read, so that moving a parent of many costs the same as moving a leaf.
class Transform {
public:
    explicit Transform(Object& owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] Object& Owner() const { return *owner_; }
    [[nodiscard]] Transform* Parent() const;

    [[nodiscard]] glm::vec3 LocalPosition() const { return localPosition_; }
    [[nodiscard]] glm::quat LocalRotation() const { return localRotation_; }
    [[nodiscard]] glm::vec3 LocalScale() const { return localScale_; }
    // The angles last set, each brought into 0..360, while the rotation is still the one they made; otherwise the
    // rotation's own decomposition. So a caller that reads, changes one angle and writes back (an animation of x
    // alone past 90 degrees) keeps the other two as it set them.
    [[nodiscard]] glm::vec3 LocalEulerAngles() const;
    void SetLocalPosition(glm::vec3 position);
    void SetLocalRotation(glm::quat rotation);
    void SetLocalEulerAngles(glm::vec3 degrees);
    void SetLocalScale(glm::vec3 scale);

    [[nodiscard]] glm::vec3 Position() const;
    [[nodiscard]] glm::quat Rotation() const;
    [[nodiscard]] glm::vec3 EulerAngles() const;
    [[nodiscard]] glm::vec3 LossyScale() const;
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    void SetEulerAngles(glm::vec3 degrees);

    [[nodiscard]] const glm::mat4& LocalToWorld() const;
    [[nodiscard]] glm::mat4 WorldToLocal() const;
    [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 point) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 point) const;
    [[nodiscard]] glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    [[nodiscard]] glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    [[nodiscard]] glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    // Set whenever this transform or an ancestor changes; cleared only by its reader.
    [[nodiscard]] bool HasChanged() const { return seenStamp_ < WorldStamp(); }
    void SetHasChanged(bool changed) { seenStamp_ = changed ? 0 : WorldStamp(); }
    // Rises whenever this transform or an ancestor changes, and never repeats a value, so that a reader can keep
    // what it derived from the world pose until the stamp moves on. Costs a walk up to the root.
    [[nodiscard]] std::uint64_t WorldStamp() const;
    // The latest stamp of this transform and of those between it and `ancestor`, which is left out (the whole
    // chain when `ancestor` is not above it): what moved it within that ancestor.
    [[nodiscard]] std::uint64_t StampBelow(const Transform& ancestor) const;
    // The latest stamp of this transform and of every one below it: while it holds, nothing within has moved, nor
    // come or gone by a change of parent. Kept up as each change climbs to the root.
    [[nodiscard]] std::uint64_t SubtreeStamp() const { return subtreeStamp_; }

    // Called by the owner when it is made under a parent or moves to another.
    void MarkChanged();

private:
    Object* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    glm::vec3 eulerHint_{0.0f};
    bool eulerHintValid_ = false;
    // The stamp of this transform's own last change.
    std::uint64_t stamp_;
    std::uint64_t subtreeStamp_;
    // WorldStamp() as of the cached world matrix, and as of the last SetHasChanged(false).
    mutable std::uint64_t worldStamp_ = 0;
    // The latest change anywhere when the world matrix was last found up to date.
    mutable std::uint64_t checkedAt_ = 0;
    std::uint64_t seenStamp_ = 0;
    mutable glm::mat4 localToWorld_{1.0f};
};

} // namespace Engine
