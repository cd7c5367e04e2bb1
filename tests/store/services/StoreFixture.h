#pragma once

#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessPlatform.h"
#include "foundation/data/Map.h"
#include "local-store/LocalStore.h"
#include "store/services/StoreHost.h"
#include "store/services/structure/Book.h"
#include "support/Bytes.h"
#include "support/LogWatch.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/ZipFile.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Testing {

// The store's services on a headless engine, talking to a local store on loopback that serves a store folder of
// the test's making. The device's home folder outlives Restart, so that a test can quit the app and start it again.
class StoreFixture : public ::testing::Test {
protected:
    static constexpr const char* ACCESS_KEY = "K7r2Pq9Xw4Lm8Zt1";
    static constexpr const char* STORE_NAME = "tales";

    StoreFixture();
    ~StoreFixture() override;

    // Starts the engine and the services; nothing else runs until frames are stepped.
    void Start();
    // Quits the app (as the system does: quit, then the engine goes) and starts it again on the same home.
    void Restart();
    // Ends the engine as a killed process would: the files stay as they are at this moment, nothing more is saved.
    // Start follows.
    void Kill();
    void Frames(int count);
    // Steps frames until the condition holds; false after the bound (a test that would hang fails instead).
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 3000);

    [[nodiscard]] Engine::Runtime& Runtime() { return *runtime_; }
    [[nodiscard]] Engine::HeadlessPlatform& Platform() { return *platform_; }
    [[nodiscard]] BookStore::StoreSettings Settings() const;

    // The store folder: the catalogue and its time stamp, and book archives under books/KEY/.
    void WriteCatalogue(const DataTree::MapPtr& catalogue, const std::string& stamp);
    void WriteArchive(const std::string& key, const std::vector<ZipEntry>& entries, bool compress = false);
    // A catalogue map of one language "ru" holding books of these keys, each offered on Android.
    static DataTree::MapPtr Catalogue(const std::vector<std::string>& keys, int version = 1);

    // Every alert the services asked for, in order.
    std::vector<BookStore::ServiceAlert> alerts;

    LogWatch log;
    TempFolder home;
    TempFolder storeFolder;
    LoopbackServer server;
    Tools::LocalStore store{server, {storeFolder.Path(), STORE_NAME, ACCESS_KEY, 1}};

private:
    Engine::HeadlessPlatform* platform_ = nullptr;
    std::unique_ptr<Engine::Runtime> runtime_;
    Engine::Connection alertConnection_;
};

DataTree::MapPtr MapOf(std::initializer_list<std::pair<const char*, DataTree::Value>> entries);

// A catalogue book of this key and content version, as the shelf would hand it to the services.
BookStore::Structure::BookPtr BookOf(const std::string& key, int version = 1);

// The optional's value; a test that reaches for an empty one fails with an exception instead of crashing.
template <typename T>
const T& Held(const std::optional<T>& optional) {
    if (!optional.has_value()) throw std::logic_error("the test reached for a value that is not there");
    return *optional;
}

} // namespace Testing
