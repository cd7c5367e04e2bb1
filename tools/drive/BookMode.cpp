#include "BookMode.h"

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeService.h"
#include "engine/input/EventSystem.h"
#include "player/Player.h"
#include "player/PlayerScene.h"
#include "player/assets/AssetsManager.h"
#include "player/hud/HUD.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/ui/PopupButton.h"
#include "player/ui/PopupButtons.h"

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

// A web address as given; a folder made absolute, since the player reads a relative path as a location.
std::string Location(const std::filesystem::path& book) {
    std::string given = book.string();
    if (given.starts_with("http://") || given.starts_with("https://")) return given;
    std::error_code ignored;
    return std::filesystem::absolute(book, ignored).string();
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
                state.Provide("passed", [run] {
                    const BookPlayer::Player* owner = run->player.Get();
                    const BookPlayer::HUD* hud = owner ? owner->hud.Get() : nullptr;
                    const BookPlayer::UI::PopupButtons* row = hud ? hud->popupButtons.Get() : nullptr;
                    auto passed = nlohmann::json::array();
                    if (!row) return passed;
                    for (const auto& [id, button] : row->buttons) {
                        if (button && button->Passed()) passed.push_back(id);
                    }
                    return passed;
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
                runner.SetPopupHook([run](std::optional<int> sceneId) {
                    BookPlayer::Player* owner = run->player.Get();
                    if (!owner || !owner->project) return false;
                    if (!sceneId) {
                        if (!owner->GetCurrentPopup()) return false;
                        owner->HidePopup();
                        return true;
                    }
                    for (const auto& scene : owner->project->scenes) {
                        if (!scene || scene->id != *sceneId || scene->type != BookPlayer::Scene::Type::Popup) continue;
                        if (owner->GetCurrentPopup() == scene.Get()) return true;
                        owner->ShowPopup(scene.Get());
                        return owner->loading;
                    }
                    return false;
                });
                player.Load(
                    "book", Location(book), [run] { run->screen = "book"; },
                    [run](BookPlayer::Player::Error error) {
                        run->screen = "failed";
                        run->error = error;
                    });
                return true;
            }};
}
