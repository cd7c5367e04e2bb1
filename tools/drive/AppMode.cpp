#include "AppMode.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeService.h"
#include "engine/core/SceneManager.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Platform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "player/Player.h"
#include "player/assets/AssetsManager.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "store/app/ScenesManager.h"
#include "store/app/StoryshelfApp.h"
#include "store/app/account/Registration.h"
#include "store/app/banners/BannerScroll.h"
#include "store/app/banners/BannerScrollItem.h"
#include "store/app/loading/LoadingScreen.h"
#include "store/app/orv/AlertError.h"
#include "store/app/orv/Loading.h"
#include "store/app/orv/ParentGate.h"
#include "store/app/orv/WindowBase.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/popups/BuyBookPopupZel.h"
#include "store/app/shelf/BookStore.h"
#include "store/app/shelf/BooksZel.h"
#include "store/app/shelf/CoversData.h"
#include "store/services/AssetsManager.h"
#include "store/services/structure/Data.h"
#include "store/services/structure/Language.h"

#include <cmath>
#include <glm/common.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using BookStore::ScenesManager;

std::vector<BookStore::Structure::BookPtr> CatalogueBooks() {
    const ScenesManager* flow = ScenesManager::Instance();
    const auto language = flow && flow->data ? flow->data->CurrentLanguageData() : nullptr;
    if (!language) return {};
    const auto& books = language->books;
    return books ? *books : std::vector<BookStore::Structure::BookPtr>{};
}

bool BookShown() {
    const ScenesManager* flow = ScenesManager::Instance();
    const BookPlayer::Player* player = BookPlayer::Player::instance.Get();
    return flow && flow->currentBook && player && player->Loaded();
}

const BookStore::BooksZel* ShownShelf() {
    const BookStore::BooksZel* shelf = BookStore::BooksZel::Instance();
    return shelf && shelf->GetObject().ActiveInHierarchy() ? shelf : nullptr;
}

std::string Screen() {
    if (BookShown()) return "book";
    if (Engine::Runtime::Current().Scenes().IsLoaded(ScenesManager::BookstoreScene)) return "store";
    return "starting";
}

// Whether a rectangle of an overlay canvas (whose world units are screen pixels) leaves the screen, along x only
// or along both axes; a pixel of slack for rounding.
bool LeavesScreen(const Engine::Object& object, bool alongY) {
    constexpr float SLACK = 1.0F;
    const glm::vec2 screen(Engine::Runtime::Current().GetPlatform().ScreenSize());
    const auto* rect = object.GetBehaviour<Engine::UI::RectTransform>();
    if (!rect) return false;
    for (const glm::vec3& corner : rect->WorldCorners()) {
        if (corner.x < -SLACK || corner.x > screen.x + SLACK) return true;
        if (alongY && (corner.y < -SLACK || corner.y > screen.y + SLACK)) return true;
    }
    return false;
}

void AddControlsOffScreen(const Engine::Object& object, std::vector<std::string>& names) {
    if (!object.ActiveInHierarchy()) return;
    const auto* control = object.GetBehaviour<Engine::UI::Selectable>();
    if (control && LeavesScreen(object, true)) names.push_back(object.Name());
    for (const auto& child : object.Children())
        AddControlsOffScreen(*child, names);
}

// The banners at rest in the carousel's window that show only in part: cut by the window's edge or the screen's.
// A banner that slides in or out is left alone, and so is one wholly out of the window.
void AddBannersCut(std::vector<std::string>& names) {
    Engine::Object* strip = Engine::Object::Find("banner-strip");
    const auto* carousel = strip ? strip->GetBehaviour<BookStore::UI::BannerScroll>() : nullptr;
    if (!carousel || !strip->ActiveInHierarchy() || carousel->step <= 0) return;
    constexpr float SLACK = 1.0F;
    const glm::vec2 screen(Engine::Runtime::Current().GetPlatform().ScreenSize());
    const auto window = Engine::UI::RectTransform::Of(*strip).WorldCorners();
    const glm::vec2 low = glm::max(glm::vec2(window[0]), glm::vec2(0));
    const glm::vec2 high = glm::min(glm::vec2(window[2]), screen);
    const auto pitch = static_cast<float>(carousel->step);
    for (const auto& banner : carousel->banners) {
        if (!banner || !banner->GetObject().ActiveInHierarchy()) continue;
        const auto& rect = Engine::UI::RectTransform::Of(banner->GetObject());
        const float x = rect.AnchoredPosition().x;
        if (std::abs(x - std::round(x / pitch) * pitch) > SLACK) continue;
        const auto corners = rect.WorldCorners();
        const glm::vec2 from(corners[0]);
        const glm::vec2 to(corners[2]);
        const bool outside = to.x <= low.x + SLACK || from.x >= high.x - SLACK;
        const bool whole =
            from.x >= low.x - SLACK && to.x <= high.x + SLACK && from.y >= low.y - SLACK && to.y <= high.y + SLACK;
        if (!outside && !whole) names.push_back(banner->GetObject().Name());
    }
}

// What a child could not reach: the panels and controls of the open windows and popups that leave the screen, the
// shelf's books that stand beyond its sides (the shelf scrolls up and down only) and the banners shown in part.
nlohmann::json OffScreen() {
    std::vector<std::string> names;
    for (const BookStore::Orv::WindowBase* window : BookStore::Orv::WindowBase::Open()) {
        const Engine::Object* panel = window->content ? &window->content->GetObject() : nullptr;
        if (!panel) continue;
        if (LeavesScreen(*panel, true)) names.push_back(window->GetObject().Name());
        AddControlsOffScreen(*panel, names);
    }
    for (const auto& book : CatalogueBooks()) {
        const Engine::Object* item = book ? Engine::Object::Find("book-" + book->key) : nullptr;
        if (item && item->ActiveInHierarchy() && LeavesScreen(*item, false)) names.push_back(item->Name());
    }
    AddBannersCut(names);
    return names;
}

// The word over the book popup's screenshots while it shows one (a wait, or that a connection is needed), else null.
nlohmann::json PopupNote() {
    const auto* windows = BookStore::Orv::WindowsController::Instance();
    const BookStore::BuyBookPopupZel* popup = windows ? windows->buyBookWindow.Get() : nullptr;
    if (!popup || !popup->loadingText || !popup->loadingText->GetObject().ActiveInHierarchy()) return nullptr;
    return popup->loadingText->GetText();
}

// Which of the book popup's download controls show while it is open: "download", "continue", "read", "progress".
nlohmann::json PopupControls() {
    const auto* windows = BookStore::Orv::WindowsController::Instance();
    const BookStore::BuyBookPopupZel* popup = windows ? windows->buyBookWindow.Get() : nullptr;
    if (!popup || !popup->GetObject().ActiveInHierarchy()) return nullptr;
    std::vector<std::string> shown;
    for (const auto& control : {popup->downloadButton, popup->continueButton, popup->readButton, popup->progressGo})
        if (control && control->ActiveSelf()) shown.push_back(control->Name());
    return shown;
}

bool Idle() {
    const ScenesManager* flow = ScenesManager::Instance();
    if (!flow || flow->loading) return false;
    // The switch overlay fades out after it has given input back; until it has gone it still covers the screen.
    if (flow->loadingScreen && flow->loadingScreen->GetObject().ActiveSelf()) return false;
    if (const BookPlayer::Player* player = BookPlayer::Player::instance.Get()) {
        if (player->loading || player->busy) return false;
        if (player->assetsManager && player->assetsManager->Loading()) return false;
    }
    // The store's spinner covers a request and takes the taps until it has faded.
    const auto* windows = BookStore::Orv::WindowsController::Instance();
    if (windows && windows->loading && windows->loading->GetObject().ActiveInHierarchy()) return false;
    return !Engine::RuntimeService<Engine::EventSystem>::Exists() || !Engine::EventSystem::Current().Locked();
}

// Rich text as it reads: tags left out.
std::string PlainText(const std::string& text) {
    std::string plain;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') inTag = true;
        if (!inTag) plain += c;
        if (c == '>') inTag = false;
    }
    return plain;
}

// The open parental gate's question as it reads, the store's or the book's; null while no gate is open.
nlohmann::json GateQuestion() {
    const auto* windows = BookStore::Orv::WindowsController::Instance();
    const ScenesManager* flow = ScenesManager::Instance();
    for (const BookStore::Orv::ParentGate* gate :
         {windows ? windows->parentGate.Get() : nullptr, flow ? flow->parentGate.Get() : nullptr}) {
        if (gate && gate->GetObject().ActiveInHierarchy() && gate->lblQuestion)
            return PlainText(gate->lblQuestion->GetText());
    }
    return nullptr;
}

// The account form in view, and the error on its banner.
const BookStore::RegistrationView* AccountForm() {
    const Engine::Object* panel = Engine::Object::Find("account-panel");
    const auto* registration =
        panel && panel->ActiveInHierarchy() ? panel->GetBehaviour<BookStore::Registration>() : nullptr;
    if (!registration) return nullptr;
    for (const auto& view : registration->views)
        if (view && view->GetObject().ActiveInHierarchy()) return view.Get();
    return nullptr;
}

nlohmann::json AccountFormName() {
    const BookStore::RegistrationView* view = AccountForm();
    return view ? nlohmann::json(view->GetObject().Name()) : nlohmann::json(nullptr);
}

nlohmann::json AccountError() {
    const BookStore::RegistrationView* view = AccountForm();
    const BookStore::Orv::AlertError* banner = view ? view->alertError.Get() : nullptr;
    if (!banner || !banner->errorText || !banner->errorText->GetObject().ActiveInHierarchy()) return nullptr;
    return banner->errorText->GetText();
}

nlohmann::json SceneId(const BookPlayer::Scene* scene) {
    return scene ? nlohmann::json(scene->id) : nlohmann::json(nullptr);
}

void ProvideState(DriveState& state) {
    state.Provide("screen", [] { return nlohmann::json(Screen()); });
    state.Provide("idle", [] { return nlohmann::json(Idle()); });
    state.Provide("loadError", [] {
        const ScenesManager* flow = ScenesManager::Instance();
        return flow && !flow->lastLoadError.empty() ? nlohmann::json(flow->lastLoadError) : nlohmann::json(nullptr);
    });
    state.Provide("scene", [] {
        const BookPlayer::Player* player = BookPlayer::Player::instance.Get();
        return SceneId(BookShown() && player ? player->GetCurrentScene() : nullptr);
    });
    state.Provide("popup", [] {
        const BookPlayer::Player* player = BookPlayer::Player::instance.Get();
        return SceneId(BookShown() && player ? player->GetCurrentPopup() : nullptr);
    });
    state.Provide("page", [] {
        const BookPlayer::Player* player = BookPlayer::Player::instance.Get();
        return nlohmann::json(BookShown() && player ? player->GetCurrentPageIndex() : -1);
    });
    // The books that the shelf shows, built near the view or not.
    state.Provide("shelf", [] {
        std::vector<std::string> keys;
        const BookStore::BooksZel* shelf = ShownShelf();
        if (shelf)
            for (const auto& book : shelf->ShownBooks())
                if (book) keys.push_back(book->key);
        return nlohmann::json(keys);
    });
    // The covers that the store's cover cache holds; null without a store.
    state.Provide("covers", [] {
        const BookStore::BookStore* store = BookStore::BookStore::Instance();
        const auto* covers = store ? store->coversData.Get() : nullptr;
        return covers ? nlohmann::json(covers->CachedCount()) : nlohmann::json(nullptr);
    });
    // What the cover cache holds: covers, those of them that items show, the textures that hold them, the bytes of
    // the others and the budget for those, in bytes and covers; null without a store.
    state.Provide("coverCache", [] {
        const BookStore::BookStore* store = BookStore::BookStore::Instance();
        const auto* covers = store ? store->coversData.Get() : nullptr;
        if (!covers) return nlohmann::json(nullptr);
        return nlohmann::json{{"held", covers->CachedCount()},        {"shown", covers->ShownCount()},
                              {"textures", covers->CachedTextures()}, {"spareBytes", covers->SpareBytes()},
                              {"budgetBytes", covers->budgetBytes},   {"budgetCovers", covers->budgetCovers}};
    });
    // The shelf's rows in view, first and last, and how many it has; null without a shelf on screen.
    state.Provide("shelfRows", [] {
        const BookStore::BooksZel* shelf = ShownShelf();
        if (!shelf) return nlohmann::json(nullptr);
        const BookStore::BooksZel::Rows rows = shelf->VisibleRows();
        return nlohmann::json{{"first", rows.first}, {"last", rows.last}, {"count", shelf->RowCount()}};
    });
    state.Provide("downloaded", [] {
        std::vector<std::string> keys;
        const BookStore::AssetsManager* assets = BookStore::AssetsManager::Instance();
        for (const auto& book : CatalogueBooks())
            if (book && assets && assets->IsBookDownloaded(book)) keys.push_back(book->key);
        return nlohmann::json(keys);
    });
    state.Provide("windows", [] { return nlohmann::json(BookStore::Orv::WindowBase::OpenWindows()); });
    state.Provide("offscreen", OffScreen);
    state.Provide("popupNote", PopupNote);
    state.Provide("popupControls", PopupControls);
    state.Provide("gate", GateQuestion);
    state.Provide("account", AccountFormName);
    state.Provide("accountError", AccountError);
}

} // namespace

DriveRunner::Mode AppMode::Make() {
    return {"the store app", [](DriveRunner& runner) {
                ProvideState(runner.State());
                runner.SetPageHook([](int page) {
                    BookPlayer::Player* player = BookPlayer::Player::instance.Get();
                    if (!BookShown() || !player || !player->project) return false;
                    if (page == player->GetCurrentPageIndex()) return true;
                    player->SwitchToPage(page);
                    return player->loading || player->busy;
                });
                BookStore::StoryshelfApp::Start(runner.Runtime(),
                                                BookStore::StoryshelfApp::Settings::FromEnvironment());
                return true;
            }};
}
