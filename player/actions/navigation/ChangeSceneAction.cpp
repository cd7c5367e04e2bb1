/*
 * Start only hands the player a coroutine, which waits frame by frame until nothing is loading or
 * turning and then looks the scene up by its id. The coroutine takes the player's handle and the
 * id by value and never touches the action.
 */
#include "player/actions/navigation/ChangeSceneAction.h"

#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/book3d/Book.h"
#include "player/model/Project.h"

namespace BookPlayer::Actions {
namespace {

Engine::Routine ChangeScene(Engine::Handle<Player> host, std::int32_t sceneId) {
    // A change waits for the one running, and for a page of the 3D book that is still turning.
    const auto turning = [&host] {
        const FlipBook::Book* book = host ? host->flipBook.Get() : nullptr;
        return book && book->Processing();
    };
    // The handle is tested on each round because the player may go during the wait; the loop then
    // ends and the null check below leaves the routine.
    while (host && (host->loading || turning()))
        co_await Engine::NextFrame{};
    Player* owner = host.Get();
    const Project* book = owner ? owner->project.Get() : nullptr;
    if (!book) co_return;
    for (const auto& handle : book->scenes) {
        Scene* scene = handle.Get();
        if (!scene || scene->id != sceneId) continue;
        if (scene->type == Scene::Type::Popup) {
            owner->ShowPopup(scene);
        } else {
            owner->SwitchToScene(scene);
        }
        co_return;
    }
    owner->NextPage();
}

} // namespace

void ChangeSceneAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    sceneId = ActionData::Integer(data, "scene", -1);
}

void ChangeSceneAction::Start() {
    if (Player* owner = player.Get()) owner->StartRoutine(ChangeScene(player, sceneId));
}

} // namespace BookPlayer::Actions
