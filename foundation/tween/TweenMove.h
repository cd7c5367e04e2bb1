#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/TweenVector3.h"

#include <memory>

// Moves an engine object, in local or world space, or a UI rect by its anchored position (x and y; z stays 0). When the
// target has been destroyed each step logs "target is null on TweenMove" and the tween goes on to its end.
class Tween::TweenMove : public Tween::TweenVector3 {
public:
    // Round every component to a whole number, halves to even.
    bool snap = false;
    // The rect moved in anchored mode, taken when the tween begins; none when the target has no rect transform, and
    // then the move runs on the local position instead.
    Engine::Handle<Engine::UI::RectTransform> rectTransform;

    std::shared_ptr<TweenVector3> Snap();
    std::shared_ptr<TweenVector3> SetSnap(bool value);

    void Init() override;
    void Apply() override;
};
