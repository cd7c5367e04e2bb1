/*
 * Works in two passes over `isEnabled`, and the order matters: the first switches scenes off, the
 * second switches the named ones on again, and only then does UpdatePages see the result. Ids that
 * name nothing, or something other than a scene, are skipped.
 */
#include "player/actions/navigation/ScenarioAction.h"

#include "player/model/Project.h"
#include "player/model/Scene.h"

namespace BookPlayer::Actions {

void ScenarioAction::Start() {
    Project* book = project.Get();
    if (book && targetObjectIds && !targetObjectIds->empty()) {
        for (const auto& handle : book->scenes) {
            Scene* scene = handle.Get();
            if (scene && scene->filter != Scene::Filter::RateBefore && scene->filter != Scene::Filter::RateAfter)
                scene->isEnabled = false;
        }
        for (const std::int32_t sceneId : *targetObjectIds) {
            const auto found = book->references.find(sceneId);
            if (found == book->references.end()) continue;
            if (auto* scene = dynamic_cast<Scene*>(found->second.object.Get())) scene->isEnabled = true;
        }
        book->UpdatePages();
    }
    InvokeRelations("Start");
}

} // namespace BookPlayer::Actions
