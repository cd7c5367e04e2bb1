#include "BookMode.h"

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeService.h"
#include "engine/input/EventSystem.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/PlayerScene.h"
#include "player/assets/AssetsManager.h"
#include "player/audio/AudioManager.h"
#include "player/book3d/Book.h"
#include "player/book3d/CameraControl.h"
#include "player/book3d/Cover.h"
#include "player/components/KaraokeComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/ScrollComponent.h"
#include "player/components/UITextComponent.h"
#include "player/hud/HUD.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/switch/ScreenFadeEffect.h"
#include "player/ui/PopupButton.h"
#include "player/ui/PopupButtons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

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

// A 3D book that opens, turns a page, moves a cover or swings its camera is not at rest.
bool BookAtRest(const BookPlayer::Player& player) {
    const FlipBook::Book* book = player.flipBook.Get();
    if (!book) return true;
    const FlipBook::CameraControl* camera = book->cameraControl.Get();
    return !book->Processing() && !book->Flipping() && !book->CoverFlipping() && !book->Loading() &&
           (!camera || camera->cameraMoving == 0);
}

// The 3D book as a parent sees it: "cover" is "open", "front" or "back" (closed on that cover) or "moving"; "view"
// is "top" or "front"; "tilted" while the camera leans more than a degree. Null without a 3D book.
nlohmann::json BookState(const BookPlayer::Player* player) {
    constexpr float TILTED_DEGREES = 1.0f;
    const FlipBook::Book* book = player ? player->flipBook.Get() : nullptr;
    const FlipBook::Cover* cover = book ? book->cover.Get() : nullptr;
    const FlipBook::CameraControl* camera = book ? book->cameraControl.Get() : nullptr;
    if (!cover || !camera) return nullptr;
    const char* closed = "moving";
    if (cover->progress == 0.0f) closed = "open";
    if (cover->progress == 1.0f) closed = "front";
    if (cover->progress == -1.0f) closed = "back";
    const char* view = "none";
    if (camera->GetCameraView() == FlipBook::CameraView::Top) view = "top";
    if (camera->GetCameraView() == FlipBook::CameraView::Front) view = "front";
    if (camera->GetCameraView() == FlipBook::CameraView::Initial) view = "initial";
    const glm::vec3 lean = camera->cameraRotaion;
    const bool tilted = std::fabs(lean.x) > TILTED_DEGREES || std::fabs(lean.y) > TILTED_DEGREES;
    return {{"cover", closed}, {"view", view}, {"tilted", tilted}, {"turning", book->Flipping()}};
}

// The pop-up figures of the shown 3D scene: its top-level nodes with a mesh, "up" when standing as their data
// has them, "down" when lying flat. Null on other scenes.
nlohmann::json Figures(const BookPlayer::Player* player) {
    constexpr float DEGREES = 1.0f;
    constexpr float FLAT = -90.0f;
    const BookPlayer::Scene* scene = player ? player->GetCurrentScene() : nullptr;
    if (!scene || scene->type != BookPlayer::Scene::Type::Scene3D) return nullptr;
    const auto near = [](float angle, float target) {
        const float apart = std::fmod(std::fabs(angle - target), 360.0f);
        return std::min(apart, 360.0f - apart) <= DEGREES;
    };
    int up = 0;
    int down = 0;
    for (const auto& child : scene->children) {
        const BookPlayer::BaseBehaviour* node = child.Get();
        if (!node || !node->meshComponent || !node->data) continue;
        const glm::vec3 upright = HashtableExtensions::Get<glm::vec3>(*node->data, "rotation", glm::vec3(0.0f));
        const float x = node->LocalRotation().x;
        up += near(x, upright.x) ? 1 : 0;
        down += near(x, FLAT) ? 1 : 0;
    }
    return {{"up", up}, {"down", down}};
}

// Where a scroll stands: "none" when there is nothing to scroll, "top" at its start, "end" at its end (a rubber band
// settles within a hundredth of either), "between" elsewhere.
const char* ScrollPlace(float minValue, float maxValue, float progress) {
    constexpr float NEAR_END = 0.01f;
    if (minValue == maxValue) return "none";
    if (progress < NEAR_END) return "top";
    if (progress > 1.0f - NEAR_END) return "end";
    return "between";
}

// The page texts and scroll windows of the shown page, in the page's order, by node name: a text's layout
// ("expanded"), where each stands ("scroll") and whether it moves ("moving": a layout switch, a drag or a glide).
nlohmann::json Texts(const BookPlayer::Player* player) {
    const BookPlayer::Scene* scene = player ? player->GetCurrentScene() : nullptr;
    auto texts = nlohmann::json::array();
    if (!scene) return texts;
    for (const BookPlayer::BaseBehaviour* item : scene->ChildrenEnumerator()) {
        const Engine::Object& object = item->GetObject();
        if (const auto* text = object.GetBehaviour<BookPlayer::Components::UITextComponent>()) {
            const bool moving = !text->isActive || text->scrolling || text->speed != 0.0f;
            texts.push_back({{"name", object.Name()},
                             {"expanded", text->IsExpanded()},
                             {"scroll", ScrollPlace(text->minValue, text->maxValue, text->progress)},
                             {"moving", moving}});
        } else if (const auto* window = object.GetBehaviour<BookPlayer::Components::ScrollComponent>();
                   window && window->type == BookPlayer::Components::ScrollComponent::Type::Scroll) {
            texts.push_back({{"name", object.Name()},
                             {"scroll", ScrollPlace(window->minValue, window->maxValue, window->progress)},
                             {"moving", window->scrolling || window->speed != 0.0f}});
        }
    }
    return texts;
}

// The book's sound switches: whether each of the player's channels is on. Null before a book is loaded.
nlohmann::json Audio(const BookPlayer::Player* player) {
    const BookPlayer::AudioManager* audio = player ? player->audioManager.Get() : nullptr;
    if (!audio) return nullptr;
    auto channels = nlohmann::json::object();
    for (const std::string_view tag : {BookPlayer::AudioManager::SOUND_FX, BookPlayer::AudioManager::MUSIC,
                                       BookPlayer::AudioManager::NARRATION, BookPlayer::AudioManager::TIPS})
        channels[std::string(tag)] = audio->Get(tag);
    return channels;
}

// The read-along of the shown page: the range of words each karaoke text highlights, [from, to), in page order.
nlohmann::json ReadAlong(const BookPlayer::Player* player) {
    const BookPlayer::Scene* scene = player ? player->GetCurrentScene() : nullptr;
    auto ranges = nlohmann::json::array();
    if (!scene) return ranges;
    for (const BookPlayer::BaseBehaviour* item : scene->ChildrenEnumerator()) {
        if (const auto* karaoke = item->GetObject().GetBehaviour<BookPlayer::Components::KaraokeComponent>())
            ranges.push_back({karaoke->HighlightFrom(), karaoke->HighlightTo()});
    }
    return ranges;
}

bool Idle(const BookRun& run) {
    if (run.screen == "failed") return true;
    const BookPlayer::Player* player = run.player.Get();
    if (!player || run.screen != "book" || player->loading || player->busy || !BookAtRest(*player)) return false;
    if (player->assetsManager && player->assetsManager->Loading()) return false;
    // A fade lets the page take taps as it clears, but a picture taken then would still be dark.
    const std::array<std::string, 1> fading{std::string(BookPlayer::SceneSwitchEffects::ScreenFadeEffect::FADE_TAG)};
    if (Tween::IsRunning(fading)) return false;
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
                state.Provide("book", [run] { return BookState(run->player.Get()); });
                state.Provide("figures", [run] { return Figures(run->player.Get()); });
                state.Provide("texts", [run] { return Texts(run->player.Get()); });
                state.Provide("audio", [run] { return Audio(run->player.Get()); });
                state.Provide("readAlong", [run] { return ReadAlong(run->player.Get()); });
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
