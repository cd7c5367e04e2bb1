/*
 * Builds the objects that SWF plays on: an outer one with the group that it fades, which lets taps
 * through, and an inner one to hold the characters.
 */
#include "store/app/loading/LoadingAnimation.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "store/app/loading/SWF.h"

#include <vector>

namespace BookStore {

SWF& MakeLoadingAnimation(Engine::Object& parent, const Engine::UI::Build::Place& place) {
    Engine::Object& object = Engine::UI::Build::MakeObject(&parent, "loading-animation", place, {});
    // Stays inactive until SWF::Play activates it.
    object.SetActive(false);
    auto& group = object.AddBehaviour<Engine::UI::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    Engine::Object& characters =
        Engine::UI::Build::MakeObject(&object, "swf-parent", Engine::UI::Build::Centre({0, 0}), {});
    auto& animation = object.AddBehaviour<SWF>();
    animation.canvasGroup = Engine::Handle<Engine::UI::CanvasGroup>(&group);
    animation.swfParent = Engine::Handle<Engine::Object>(&characters);
    // The segments are frames 0 to 23, 24 to 47 and 48 to 71.
    animation.animations = std::vector<int>(LOADING_SEGMENTS, LOADING_SEGMENT_FRAMES);
    return animation;
}

} // namespace BookStore
