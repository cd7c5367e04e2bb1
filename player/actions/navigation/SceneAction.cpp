/*
 * Compares the id of the scene switched to with `sceneId`; a negative value, such as the -1 of a
 * missing "scene", matches every scene.
 */
#include "player/actions/navigation/SceneAction.h"

#include "player/actions/ActionData.h"
#include "player/model/Scene.h"

namespace BookPlayer::Actions {

void SceneAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    sceneId = ActionData::Integer(data, "scene", -1);
}

void SceneAction::OnSceneChange(const Scene& target) {
    if (sceneId < 0 || sceneId == target.id) InvokeRelations("Start");
}

} // namespace BookPlayer::Actions
