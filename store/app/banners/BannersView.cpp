/*
 * Builds the carousel's pages from the current language's banners and opens the link of a tapped
 * one. Every rebuild goes through Refresh, which clears the old pages, adds the new ones, reports
 * whether the header shows and only then connects and places the pages. AddPage adds to the
 * carousel's page list and to the list of shown banners together, and Clear empties both, so the
 * number shown can decide whether the strip stands still, is doubled or turns.
 */
#include "store/app/banners/BannersView.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "store/app/AppLinks.h"
#include "store/app/banners/BannerScroll.h"
#include "store/app/banners/BannerScrollItem.h"
#include "store/app/buttons/CustomButton.h"
#include "store/app/orv/ParentGate.h"
#include "store/app/orv/WindowsController.h"
#include "store/services/AssetsManager.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Banner.h"
#include "store/services/structure/Data.h"
#include "store/services/structure/Language.h"

#include <fmt/format.h>

namespace BookStore::UI {

void BannersView::Start() {
    // Without user preferences the pages are still built below, but they do not follow a change of
    // language.
    if (UserPreferences* user = UserPreferences::Instance())
        languageChange = Engine::Connection(user->onLanguageChange, Engine::Bind(this, &BannersView::OnLanguageChange));
    Refresh(nullptr);
}

void BannersView::OnLanguageChange() {
    Refresh(nullptr);
}

void BannersView::Refresh(const std::shared_ptr<Structure::Data>& data) {
    Clear();
    const StoreHost* host = StoreHost::Instance();
    // Data passed in goes before the host's. If neither exists, or there is no current language,
    // no page is added and the header is hidden.
    const std::shared_ptr<Structure::Data> catalogue = data ? data : (host ? host->data : nullptr);
    const std::shared_ptr<Structure::Language> language = catalogue ? catalogue->CurrentLanguageData() : nullptr;
    if (language) {
        const auto& banners = language->banners;
        if (banners) {
            for (const std::shared_ptr<Structure::Banner>& banner : *banners)
                if (banner) AddPage(banner);
        }
    }
    // The strip wraps a page round only while another stays on each side of the middle: two banners go round
    // twice over, and a single one stands still in the middle.
    if (shown.size() == 2) {
        // AddPage appends to the shown list, which may reallocate it, so the loop runs over a
        // copy. Banners A and B become A, B, A, B.
        const std::vector<std::shared_ptr<Structure::Banner>> pair = shown;
        for (const std::shared_ptr<Structure::Banner>& banner : pair)
            AddPage(banner);
    }
    if (header) header->SetActive(!shown.empty());
    if (onHeaderShown) onHeaderShown(!shown.empty());
    if (!scroll) return;
    scroll->timer = 0;
    scroll->autoMove = shown.size() > 1;
    if (shown.size() == 1) {
        // The shown list has one entry, so the carousel has one page and front() is valid.
        // Returning before AddEvents leaves the page without callbacks, so a sideways drag does
        // not move it.
        if (scroll->banners.front()) scroll->banners.front()->MoveTo(0, 0);
        return;
    }
    scroll->AddEvents();
    scroll->CalcBannersPositions();
}

void BannersView::Clear() {
    if (scroll) {
        for (const Engine::Handle<BannerScrollItem>& page : scroll->banners)
            if (page) {
                // Out of sight and out of reach at once; gone at the end of the frame.
                page->GetObject().SetActive(false);
                page->GetObject().Destroy();
            }
        // Emptied at once, without waiting for the objects to go, because positions follow from
        // the index: the first new page must be number 0.
        scroll->banners.clear();
    }
    shown.clear();
}

void BannersView::AddPage(const std::shared_ptr<Structure::Banner>& banner) {
    if (!scroll || !bannerPrefab) return;
    Engine::Object& page = bannerPrefab(scroll->GetObject());
    page.SetName("banner-" + banner->id);
    auto* item = page.GetBehaviour<BannerScrollItem>();
    if (item == nullptr) return;
    scroll->banners.emplace_back(item);
    shown.push_back(banner);
    // The callback shares ownership of the banner, so a tap still has its data after the catalogue
    // has been replaced.
    if (CustomButton* button = item->customButton.Get()) button->onClick.Add([banner] { OpenBanner(*banner); });
    Engine::Object* picture = page.FindChild("banner-image");
    auto* image = picture ? picture->GetBehaviour<Engine::UI::RawImage>() : nullptr;
    AssetsManager* assets = AssetsManager::Instance();
    // The page is already in the carousel here, so without a picture it still takes its slot and
    // reacts to taps.
    if (image == nullptr || assets == nullptr || banner->id.empty()) return;
    // As for covers: a registered device takes the server's pictures, never the copies packed with the app.
    const UserPreferences* user = UserPreferences::Instance();
    const bool ignoreStreamingPath = user && !user->userKey().empty();
    // The callback holds a handle to the image: if a rebuild has destroyed the page before the
    // picture arrives, the result is dropped.
    assets->Load(banner->ImagePath(), banner->version,
                 AssetsManager::OnTexture([target = Engine::Handle<Engine::UI::RawImage>(image)](
                                              const std::shared_ptr<Engine::Texture>& texture) {
                     if (!target || !texture) return;
                     texture->SetWrap(Engine::WrapMode::Clamp);
                     target->SetTexture(texture);
                     target->SetColor({1, 1, 1, 1});
                 }),
                 false, ignoreStreamingPath);
}

void BannersView::OpenBanner(const Structure::Banner& banner) {
    if (banner.url.empty()) return;
    // Checked before the gate, so that nobody has to pass it for a link that would not open. The
    // warning gives the link's length and not its text.
    if (!AppLinks::IsOpenable(banner.url)) {
        Engine::Log::Warning(fmt::format("A banner's link was not opened: its scheme is not one of the web's, "
                                         "mail's or an app store's ({} characters)",
                                         banner.url.size()));
        return;
    }
    Orv::WindowsController* windows = Orv::WindowsController::Instance();
    // Without a gate the link stays closed; it is not opened unasked.
    if (!windows || !windows->parentGate) return;
    // The address is copied because the answer may come after the banner reference has ended.
    windows->parentGate->Show([url = banner.url](bool passed) {
        if (passed) Engine::Runtime::Current().GetPlatform().OpenUrl(url);
    });
}

} // namespace BookStore::UI
