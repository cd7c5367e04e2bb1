/*
 * Runs the store's services on a headless engine against the fixture's local store and lets a test
 * step frames, restart the app or end it abruptly. Start builds the runtime, adds the services and
 * subscribes to alerts; Restart and Kill take the runtime down while the server, the home folder
 * and the collected alerts live on.
 */
#include "StoreFixture.h"

#include "engine/core/Object.h"
#include "store/services/StoreServices.h"
#include "support/StoreCatalogue.h"

namespace Testing {

DataTree::MapPtr MapOf(std::initializer_list<std::pair<const char*, DataTree::Value>> entries) {
    auto map = std::make_shared<DataTree::Map>();
    for (const auto& [key, value] : entries)
        map->Set(key, value);
    return map;
}

BookStore::Structure::BookPtr BookOf(const std::string& key, int version) {
    auto book = std::make_shared<BookStore::Structure::Book>();
    book->key = key;
    book->version = version;
    return book;
}

StoreFixture::StoreFixture() = default;

StoreFixture::~StoreFixture() {
    // Frees handlers parked by a stall first, so that the server holds no request back while the
    // engine is torn down.
    server.ReleaseStalls();
    alertConnection_.Disconnect();
    runtime_.reset();
}

BookStore::StoreSettings StoreFixture::Settings() const {
    return BookStore::StoreSettings{server.Url(), STORE_NAME, ACCESS_KEY};
}

void StoreFixture::Start() {
    Engine::HeadlessPlatform::Settings settings;
    settings.screenSize = {64, 64};
    settings.home = home.Path();
    auto platform = std::make_unique<Engine::HeadlessPlatform>(settings);
    // Taken before the platform moves into the runtime, which owns it from then on; the pointer is
    // good only as long as runtime_ lives.
    platform_ = platform.get();
    platform_->Open();
    runtime_ = std::make_unique<Engine::Runtime>(std::move(platform));
    Engine::Object& services = Engine::Object::Create("StoreServices");
    BookStore::StoreServices::AddTo(services, Settings());
    // Comes after AddTo, since the host instance is dereferenced here.
    alertConnection_ = Engine::Connection(BookStore::StoreHost::Instance()->onAlert,
                                          [this](const BookStore::ServiceAlert& alert) { alerts.push_back(alert); });
}

void StoreFixture::Restart() {
    // Quit comes before the teardown so that the services see an orderly end, which Kill leaves
    // out.
    runtime_->Quit();
    alertConnection_.Disconnect();
    runtime_.reset();
    Start();
}

void StoreFixture::Kill() {
    // What is on disk at this moment is all that a killed process leaves; the engine's own teardown saves more,
    // so the home folder is put back as it was.
    const TempFolder snapshot;
    std::filesystem::copy(home.Path(), snapshot.Path(), std::filesystem::copy_options::recursive);
    alertConnection_.Disconnect();
    runtime_.reset();
    // The folder is emptied first because files added by the teardown would otherwise remain, and
    // a plain recursive copy fails on files that already exist.
    std::filesystem::remove_all(home.Path());
    std::filesystem::create_directories(home.Path());
    std::filesystem::copy(snapshot.Path(), home.Path(), std::filesystem::copy_options::recursive);
}

void StoreFixture::Frames(int count) {
    for (int i = 0; i < count; ++i)
        runtime_->Step();
}

bool StoreFixture::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    // The condition is tested before each step and once more after the last, so a condition that
    // already holds costs no frame.
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        runtime_->Step();
    }
    return condition();
}

void StoreFixture::WriteCatalogue(const DataTree::MapPtr& catalogue, const std::string& stamp) {
    // The qualified name reaches the free function; the bare name would find this member again.
    Testing::WriteCatalogue(storeFolder, catalogue, stamp);
}

void StoreFixture::WriteArchive(const std::string& key, const std::vector<ZipEntry>& entries, bool compress) {
    const auto folder = storeFolder.Path() / "books" / key;
    std::filesystem::create_directories(folder);
    WriteZip(folder / "android-ru-lowres.zip", entries, compress);
}

DataTree::MapPtr StoreFixture::Catalogue(const std::vector<std::string>& keys, int version) {
    auto books = std::make_shared<DataTree::List>();
    for (const auto& key : keys) {
        books->emplace_back(MapOf({{"key", key},
                                   {"title", "Book " + key},
                                   {"version", version},
                                   {"type", "2d_book"},
                                   {"platforms", DataTree::MakeList({"android", "ios"})}}));
    }
    return CatalogueOf(books);
}

} // namespace Testing
