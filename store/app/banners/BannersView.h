#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "store/app/shelf/Prefab.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class Object;
}

namespace BookStore {

namespace Structure {
class Banner;
class Data;
} // namespace Structure

namespace UI {

class BannerScroll;

// The shelf's banners: one carousel page for each banner of the catalogue's current language, in catalogue order,
// its picture fetched through the remote-file cache, and a tap on it opening its link once a grown-up has passed
// the parental gate. Only web, mail and app-store links leave the app; a banner with any other link, or none,
// does nothing when tapped. Without banners the header stays hidden; a single banner stands still in the middle. The
// pages are made when the view starts and again when the user's language changes.
class BannersView final : public Engine::Behaviour {
public:
    Engine::Handle<BannerScroll> scroll;
    // The header that holds the carousel, shown only while there are banners.
    Engine::Handle<Engine::Object> header;
    // One page: a BannerScrollItem with a CustomButton, and a raw image named "banner-image" for the picture.
    Prefab bannerPrefab;
    // Told after each rebuild whether the header shows, so that the shelf makes room for it or closes the gap.
    std::function<void(bool shown)> onHeaderShown;

    // Rebuilds the pages from the catalogue (none: the store host's).
    void Refresh(const std::shared_ptr<Structure::Data>& data);
    // The parental gate, then the link, when it is one that may leave the app.
    static void OpenBanner(const Structure::Banner& banner);

    void Start() override;

private:
    void Clear();
    void AddPage(const std::shared_ptr<Structure::Banner>& banner);
    void OnLanguageChange();

    std::vector<std::shared_ptr<Structure::Banner>> shown;
    Engine::Connection languageChange;
};

} // namespace UI
} // namespace BookStore
