/*
 * Keeps each mask's clip rectangle current and tells which points and boxes fall outside a mask.
 * Refresh climbs to the outermost live mask and works back inwards, so a mask cuts its own
 * rectangle by an outer clip already brought up to date in the same pass; the version number
 * carries a change on to the masks inside. Contains does not use the stored clip but tests the
 * live rectangles, one mask after another. Enabling or disabling a mask makes the active graphics
 * below it refresh their links.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <limits>

namespace Engine::UI {
namespace {

glm::vec4 EdgesOf(const Rect& rect) {
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

} // namespace

RectMask* RectMask::ParentMask() const {
    // The search starts at the parent object, so a mask never finds itself, and it passes over
    // disabled masks to the next one out.
    for (const Object* at = GetObject().Parent(); at != nullptr; at = at->Parent()) {
        if (auto* mask = at->GetBehaviour<RectMask>(); mask && mask->IsActiveAndEnabled()) return mask;
    }
    return nullptr;
}

bool RectMask::Excludes(const glm::mat4& toMask, const glm::mat4& toWorld, const Bounds& box, glm::vec4 rect) {
    // Asked of every graphic of a scrolled view every frame. Under an affine map the box's image spans its centre's
    // image plus, along each axis, the extents weighed by that row of the map; only the rows for x and y are needed,
    // so the two maps are never multiplied whole.
    const glm::vec4 centre = toWorld * glm::vec4(box.center, 1.0F);
    glm::vec2 low;
    glm::vec2 high;
    for (int row = 0; row < 2; ++row) {
        const glm::vec4 across(toMask[0][row], toMask[1][row], toMask[2][row], toMask[3][row]);
        float reach = 0.0F;
        // The axis columns carry no translation; that enters through the centre alone. With both
        // maps the identity, a centre at x 10 and an extent of 3 span 7 to 13.
        for (int axis = 0; axis < 3; ++axis)
            reach += std::abs(glm::dot(across, toWorld[axis])) * std::abs(box.extents[axis]);
        const float at = glm::dot(across, centre);
        low[row] = at - reach;
        high[row] = at + reach;
    }
    return high.x < rect.x || high.y < rect.y || low.x > rect.z || low.y > rect.w;
}

bool RectMask::Contains(const glm::vec3& worldPoint) const {
    const Rect& rect = RectTransform::Of(GetObject()).GetRect();
    const glm::vec3 local = glm::vec3(GetTransform().WorldToLocal() * glm::vec4(worldPoint, 1.0F));
    if (!rect.Contains(glm::vec2(local))) return false;
    const RectMask* parent = ParentMask();
    return parent == nullptr || parent->Contains(worldPoint);
}

void RectMask::OnEnable() {
    CanvasUpdater::Current().AddMask(*this);
    TellGraphics();
}

void RectMask::OnDisable() {
    if (CanvasUpdater::Exists()) CanvasUpdater::Current().RemoveMask(*this);
    TellGraphics();
}

void RectMask::TellGraphics() {
    scratch_.clear();
    GetObject().GetBehavioursInChildren(scratch_);
    for (Graphic* graphic : scratch_) {
        if (graphic->IsActiveAndEnabled()) graphic->RefreshLinks();
    }
    // No graphic pointers are kept between calls, while the vector keeps its capacity for the next
    // one.
    scratch_.clear();
}

void RectMask::Refresh(std::uint64_t pass) {
    // Several inner masks can reach the same outer one in a pass; only the first call does the
    // work.
    if (pass_ == pass) return;
    pass_ = pass;
    RectMask* parent = ParentMask();
    if (parent != nullptr) parent->Refresh(pass);
    const glm::mat4& toWorld = GetTransform().LocalToWorld();
    const Rect& rect = RectTransform::Of(GetObject()).GetRect();
    // Versions start at 1, so 0 stands for no parent. The parent is compared as well as its
    // version, since two masks can hold the same number.
    const std::uint64_t parentVersion = parent ? parent->version_ : 0;
    if (toWorld == localToWorld_ && rect == lastRect_ && parent == lastParent_ && parentVersion == lastParentVersion_)
        return;
    localToWorld_ = toWorld;
    lastRect_ = rect;
    lastParent_ = parent;
    lastParentVersion_ = parentVersion;
    worldToLocal_ = Math::InverseAffine(toWorld);
    clipRect_ = EdgesOf(rect);
    if (parent != nullptr) {
        // The outer clip's corners in this mask's space; their bounding box cuts this rectangle.
        const glm::vec4 outer = parent->clipRect_;
        // If this mask's origin lies at x 30 in an unrotated outer mask clipped to 0 to 100, the
        // outer edges land at -30 and 70, and an own range of 0 to 100 becomes 0 to 70.
        const glm::mat4 outerToLocal = worldToLocal_ * parent->localToWorld_;
        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(std::numeric_limits<float>::lowest());
        for (const glm::vec2 corner : {glm::vec2(outer.x, outer.y), glm::vec2(outer.x, outer.w),
                                       glm::vec2(outer.z, outer.w), glm::vec2(outer.z, outer.y)}) {
            const glm::vec2 local = glm::vec2(outerToLocal * glm::vec4(corner, 0.0F, 1.0F));
            low = glm::min(low, local);
            high = glm::max(high, local);
        }
        clipRect_ = {glm::max(glm::vec2(clipRect_.x, clipRect_.y), low),
                     glm::min(glm::vec2(clipRect_.z, clipRect_.w), high)};
        // An empty cut clips everything rather than turning inside out.
        clipRect_.z = std::max(clipRect_.z, clipRect_.x);
        // An own range of 0 to 100 under an outer clip of 150 to 200 comes out as 150 to 100 and
        // is closed here to 150 to 150.
        clipRect_.w = std::max(clipRect_.w, clipRect_.y);
    }
    ++version_;
}

} // namespace Engine::UI
