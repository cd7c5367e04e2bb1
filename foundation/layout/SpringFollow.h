#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutGroup.h"

#include <glm/vec2.hpp>
#include <limits>
#include <vector>

// What the spring groups share: how a child moves toward its place each frame, and which of their laid-out
// children a stored place belongs to.
namespace SpringFollow {

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

// Within this distance, in units, of where it goes a child has arrived.
inline constexpr float NEAR_SQUARED = 0.01F;
// Distances from the press point beyond this, in units, follow at the slowest.
inline constexpr float FAR_DISTANCE = 1000.0F;
inline constexpr float LOWEST = std::numeric_limits<float>::lowest();

// Moves the child toward the target, an anchored position: at once without the spring effect or when `snap`, else
// the fraction clamp01((1 - k + boost) * 5 * deltaTime) of the way, k growing from 0 at the press point to 1 at
// FAR_DISTANCE from it, so that children near the finger follow faster. False when it was there already.
bool Follow(Engine::UI::RectTransform& child, glm::vec2 target, float pressDistance, float boost, bool springEffect,
            bool snap, float deltaTime);

// The anchored position of a child whose top-left corner lies `offset` from the content's anchored position `c`.
[[nodiscard]] glm::vec2 PivotAt(const Engine::UI::RectTransform& child, glm::vec2 c, glm::vec2 offset);

// Sizes the group's own rectangle along the axis to its minimum or preferred size, when the mode says so.
void Fit(Engine::UI::LayoutGroup& group, Engine::UI::RectTransform::Axis axis, FitMode mode);

// The index of the child among the group's laid-out children; -1 when it is not one.
[[nodiscard]] int IndexOf(const Engine::UI::LayoutGroup& group, const Engine::UI::RectTransform& child);

// Lets a group stop following once the content has stood still for a while: the children settle for `delay`
// seconds after the content stops, then nothing is updated until it moves again or the view scrolls.
struct StopTimer {
    float timer = 0.0F;
    float lastPosition = LOWEST;

    void Reset() {
        timer = 0.0F;
        lastPosition = LOWEST;
    }
    // Whether the children follow in this frame, the content standing at `position` on the group's axis.
    bool Step(float position, bool scrolling, float delay, float deltaTime) {
        if (position != lastPosition || scrolling) {
            timer = 0.0F;
            lastPosition = position;
        }
        if (timer > delay) return false;
        timer += deltaTime;
        return true;
    }
};

// Places stored per laid-out child, in their order, with the children they belong to; a child that has gone since
// is skipped.
template <typename Place>
struct Targets {
    std::vector<Place> places;
    std::vector<Engine::Handle<Engine::UI::RectTransform>> children;

    void Resize(std::size_t count) {
        places.resize(count, Place{});
        children.resize(count);
    }
    void Store(int index, Engine::UI::RectTransform& child, Place place) {
        if (index < 0) return;
        const auto at = static_cast<std::size_t>(index);
        if (at >= places.size()) Resize(at + 1);
        places[at] = place;
        children[at] = &child;
    }
};

} // namespace SpringFollow
