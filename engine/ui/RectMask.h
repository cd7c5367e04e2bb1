#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Bounds.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace Engine::UI {

class Graphic;

// Clips the maskable graphics below it to its rectangle, and keeps pointer hits inside it. Clipping is done by the
// UI shader per fragment in the mask's own space, so a rotated or scaled mask clips exactly and needs no stencil
// buffer. A mask inside another clips to its own rectangle cut by the outer one's bounding box in its space: exact
// while the two are not rotated against each other, never tighter than the outer mask otherwise. Pointer hits are
// tested against every enclosing mask exactly.
class RectMask : public Behaviour {
public:
    RectMask() = default;
    RectMask(const RectMask& other) : Behaviour(other) {}
    RectMask& operator=(const RectMask&) = delete;

    // From world space into the mask's local space.
    [[nodiscard]] const glm::mat4& ClipMatrix() const { return worldToLocal_; }
    // In the mask's local space: min x, min y, max x, max y.
    [[nodiscard]] glm::vec4 ClipRect() const { return clipRect_; }
    // Rises whenever the clip changes.
    [[nodiscard]] std::uint64_t Version() const { return version_; }
    // Whether a world point lies inside this mask and every live mask above it.
    [[nodiscard]] bool Contains(const glm::vec3& worldPoint) const;
    // The nearest live mask above this one's object.
    [[nodiscard]] RectMask* ParentMask() const;
    // Whether `box`, mapped by `toWorld` and then by `toMask` into a mask's space, lies wholly beyond one edge of
    // `rect` there (min x, min y, max x, max y): then nothing of it shows inside, and no point of it is inside. A box
    // that only touches an edge is not excluded. Both maps are taken as affine, as a canvas's are.
    [[nodiscard]] static bool Excludes(const glm::mat4& toMask, const glm::mat4& toWorld, const Bounds& box,
                                       glm::vec4 rect);

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasUpdater;

    // Once per layout pass, outer masks first.
    void Refresh(std::uint64_t pass);
    void TellGraphics();

    glm::mat4 localToWorld_{0.0F};
    glm::mat4 worldToLocal_{1.0F};
    glm::vec4 clipRect_{0.0F};
    Rect lastRect_;
    std::uint64_t lastParentVersion_ = 0;
    const RectMask* lastParent_ = nullptr;
    std::uint64_t version_ = 1;
    std::uint64_t pass_ = 0;
    std::vector<Graphic*> scratch_;
};

} // namespace Engine::UI
