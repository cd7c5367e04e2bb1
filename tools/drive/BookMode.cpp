#include "BookMode.h"

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeService.h"
#include "engine/input/EventSystem.h"
#include "player/Player.h"
#include "player/PlayerScene.h"
#include "player/assets/AssetsManager.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace {

// What the mode knows of the load; shared by the state providers, which outlive no run.
struct BookRun {
    Engine::Handle<BookPlayer::Player> player;
    std::string screen = "starting";
    std::optional<BookPlayer::Player::Error> error;
};

nlohmann::json SceneId(const BookPlayer::Scene* scene) {
    return scene ? nlohmann::json(scene->id) : nlohmann::json(nullptr);
}

bool Idle(const BookRun& run) {
    if (run.screen == "failed") return true;
    const BookPlayer::Player* player = run.player.Get();
    if (!player || run.screen != "book" || player->loading || player->busy) return false;
    if (player->assetsManager && player->assetsManager->Loading()) return false;
    return !Engine::RuntimeService<Engine::EventSystem>::Exists() || !Engine::EventSystem::Current().Locked();
}

} // namespace

DriveRunner::Mode BookMode::Make(std::filesystem::path book, std::optional<std::string> locale) {
    return {"the book player", [book = std::move(book), locale = std::move(locale)](DriveRunner& runner) {
                auto run = std::make_shared<BookRun>();
                BookPlayer::Player& player = BookPlayer::PlayerScene::Build(runner.Runtime().Scenes().Active());
                run->player = &player;
                if (locale) player.locale = *locale;
                DriveState& state = runner.State();
                state.Provide("screen", [run] { return nlohmann::json(run->screen); });
                state.Provide("idle", [run] { return nlohmann::json(Idle(*run)); });
                state.Provide("loadError", [run] {
                    return run->error ? nlohmann::json(std::string(BookPlayer::Player::ErrorName(*run->error)))
                                      : nlohmann::json(nullptr);
                });
                state.Provide("scene", [run] {
                    const BookPlayer::Player* owner = run->player.Get();
                    return SceneId(owner ? owner->GetCurrentScene() : nullptr);
                });
                state.Provide("popup", [run] {
                    const BookPlayer::Player* owner = run->player.Get();
                    return SceneId(owner ? owner->GetCurrentPopup() : nullptr);
                });
                state.Provide("page", [run] {
                    const BookPlayer::Player* owner = run->player.Get();
                    return nlohmann::json(owner ? owner->GetCurrentPageIndex() : -1);
                });
                runner.SetPageHook([run](int page) {
                    BookPlayer::Player* owner = run->player.Get();
                    if (!owner || !owner->project) return false;
                    if (page == owner->GetCurrentPageIndex()) return true;
                    owner->SwitchToPage(page);
                    return owner->loading || owner->busy;
                });
                // A relative folder would be taken for a location; the player reads absolute paths as files.
                std::error_code ignored;
                const std::filesystem::path folder = std::filesystem::absolute(book, ignored);
                player.Load(
                    "book", folder.string(), [run] { run->screen = "book"; },
                    [run](BookPlayer::Player::Error error) {
                        run->screen = "failed";
                        run->error = error;
                    });
                return true;
            }};
}
