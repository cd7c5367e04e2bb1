#include "StoreFixture.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "store/services/AssetsManager.h"
#include "store/services/structure/Data.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using BookStore::AssetsManager;
using BookStore::Structure::Data;
using Engine::WebRequest;
using Testing::Fault;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string Png(int width, int height) {
    Engine::Image image(width, height, 4);
    const auto bytes = image.EncodePng();
    return {bytes.begin(), bytes.end()};
}

class RemoteFilesTest : public Testing::StoreFixture {
protected:
    RemoteFilesTest() {
        Start();
        storeFolder.Write("covers/ru/bear.jpg", "cover v1");
    }

    AssetsManager& Assets() { return *AssetsManager::Instance(); }

    // The text that a versioned fetch delivered, or none when it delivered nothing.
    std::optional<std::string> Fetch(const std::string& file, int version) {
        bool done = false;
        std::optional<std::string> text;
        Assets().Load(file, version, [&](const std::shared_ptr<WebRequest>& request) {
            done = true;
            if (request) text = std::string(request->Text());
        });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return text;
    }

    std::size_t RequestsFor(std::string_view path) const {
        return static_cast<std::size_t>(
            std::ranges::count_if(server.Requests(), [&](const auto& request) { return request.path == path; }));
    }

    struct Refreshed {
        bool done = false;
        std::shared_ptr<Data> data;
        bool updated = false;
    };
    Refreshed Refresh() {
        Refreshed result;
        Assets().LoadData([&](std::shared_ptr<Data> data, bool updated) { result = {true, std::move(data), updated}; });
        EXPECT_TRUE(RunUntil([&] { return result.done; }));
        return result;
    }
    static std::vector<std::string> Keys(const Refreshed& catalogue) {
        std::vector<std::string> keys;
        if (catalogue.data)
            for (const auto& book : Testing::Held(catalogue.data->languages.at("ru")->books))
                keys.push_back(book->key);
        return keys;
    }
    fs::path Stored(const char* name) { return fs::path(Assets().dataPath) / name; }
};

TEST_F(RemoteFilesTest, TheCacheAnswersForTheVersionItHoldsAndTheServerForAnother) {
    EXPECT_EQ(Fetch("/covers/ru/bear.jpg", 3), "cover v1");
    EXPECT_EQ(RequestsFor("/tales/covers/ru/bear.jpg"), 1U);
    EXPECT_TRUE(server.Requests().back().Param("t").has_value()) << "no HTTP cache may answer";
    const fs::path cached = fs::path(Assets().cachePath) / "covers/ru/bear.jpg";
    EXPECT_EQ(ReadFile(cached), "cover v1");
    EXPECT_EQ(Assets().prefs().Get<std::int32_t>("/covers/ru/bear.jpg", 0), 3);

    storeFolder.Write("covers/ru/bear.jpg", "cover v2");
    EXPECT_EQ(Fetch("/covers/ru/bear.jpg", 3), "cover v1") << "from the cache";
    EXPECT_EQ(RequestsFor("/tales/covers/ru/bear.jpg"), 1U);
    EXPECT_EQ(Fetch("/covers/ru/bear.jpg", 4), "cover v2");
    EXPECT_EQ(RequestsFor("/tales/covers/ru/bear.jpg"), 2U);
    EXPECT_EQ(Assets().prefs().Get<std::int32_t>("/covers/ru/bear.jpg", 0), 4);
}

TEST_F(RemoteFilesTest, AFileCachedWithoutAVersionCountsAsVersionZero) {
    fs::create_directories(fs::path(Assets().cachePath) / "covers/ru");
    std::ofstream(fs::path(Assets().cachePath) / "covers/ru/fox.jpg") << "cached fox";
    EXPECT_EQ(Fetch("/covers/ru/fox.jpg", 0), "cached fox");
    EXPECT_EQ(RequestsFor("/tales/covers/ru/fox.jpg"), 0U);
}

TEST_F(RemoteFilesTest, OnlyPicturesThatDecodeAndNonEmptyRepliesEnterTheCache) {
    storeFolder.Write("covers/ru/empty.jpg", "");
    EXPECT_EQ(Fetch("/covers/ru/empty.jpg", 1), "");
    EXPECT_FALSE(fs::exists(fs::path(Assets().cachePath) / "covers/ru/empty.jpg"));

    storeFolder.Write("covers/ru/owl.png", Png(3, 2));
    storeFolder.Write("covers/ru/broken.png", "not a picture");
    std::shared_ptr<Engine::Texture> owl;
    int broken = 0;
    Assets().Load("/covers/ru/owl.png", 1, [&](std::shared_ptr<Engine::Texture> texture) { owl = std::move(texture); });
    Assets().Load("/covers/ru/broken.png", 1, [&](const std::shared_ptr<Engine::Texture>&) { ++broken; });
    ASSERT_TRUE(RunUntil([&] { return owl != nullptr && RequestsFor("/tales/covers/ru/broken.png") == 1; }));
    Frames(10);
    EXPECT_EQ(owl->Width(), 3);
    EXPECT_EQ(owl->Wrap(), Engine::WrapMode::Clamp);
    EXPECT_TRUE(fs::exists(fs::path(Assets().cachePath) / "covers/ru/owl.png"));
    EXPECT_EQ(broken, 0) << "nothing is handed on for bytes that do not decode";
    EXPECT_FALSE(fs::exists(fs::path(Assets().cachePath) / "covers/ru/broken.png"));
}

TEST_F(RemoteFilesTest, APathThatLeavesTheStoresFolderIsRefused) {
    log.Expect("refused");
    EXPECT_EQ(Fetch("/covers/../../../etc/passwd", 1), std::nullopt);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(RemoteFilesTest, AtMostSixFetchesRunAndEachIsTriedFiveTimes) {
    for (std::size_t n = 1; n <= 6; ++n)
        server.FailReply(n, Fault::Stall);
    int finished = 0;
    for (int i = 0; i < 7; ++i)
        Assets().LoadRemote(Assets().url + "/covers/ru/bear.jpg",
                            [&](const std::shared_ptr<WebRequest>&) { ++finished; });
    ASSERT_TRUE(RunUntil([&] { return server.Requests().size() >= 6; }));
    Frames(20);
    EXPECT_EQ(server.Requests().size(), 6U) << "the seventh waits for a slot";
    EXPECT_EQ(Assets().activeLoadingCount, 6);
    server.ReleaseStalls();
    ASSERT_TRUE(RunUntil([&] { return finished == 7; }));
    EXPECT_EQ(server.Requests().size(), 7U);
    EXPECT_EQ(Assets().activeLoadingCount, 0);

    for (std::size_t n = 1; n <= 4; ++n)
        server.FailReply(n, Fault::Drop);
    EXPECT_EQ(Fetch("/covers/ru/bear.jpg", 9), "cover v1") << "the fifth attempt succeeds";
    for (std::size_t n = 1; n <= 5; ++n)
        server.FailReply(n, Fault::Drop);
    EXPECT_EQ(Fetch("/covers/ru/bear.jpg", 10), std::nullopt);
}

TEST_F(RemoteFilesTest, TheCatalogueIsFetchedWhenItsTimeStampChangesAndStampedOnlyOnceItHasArrived) {
    WriteCatalogue(Catalogue({"bear"}), "100");
    const auto first = Refresh();
    EXPECT_TRUE(first.updated);
    EXPECT_EQ(Keys(first), std::vector<std::string>{"bear"});
    EXPECT_EQ(ReadFile(Stored("data.time")), "100");

    const auto unchanged = Refresh();
    EXPECT_FALSE(unchanged.updated);
    EXPECT_EQ(Keys(unchanged), std::vector<std::string>{"bear"});
    EXPECT_EQ(RequestsFor("/tales/data.bor"), 1U) << "an unchanged stamp fetches no catalogue";

    // A new stamp whose catalogue cannot be fetched: the stored catalogue serves, and the stamp is not taken.
    WriteCatalogue(Catalogue({"bear", "fox"}), "200");
    std::size_t reply = 2; // the first is the stamp
    for (int attempt = 0; attempt < AssetsManager::FETCH_ATTEMPTS; ++attempt)
        server.FailReply(reply++, Fault::Drop);
    const auto failed = Refresh();
    EXPECT_FALSE(failed.updated);
    EXPECT_EQ(Keys(failed), std::vector<std::string>{"bear"});
    EXPECT_EQ(ReadFile(Stored("data.time")), "100");

    const auto retried = Refresh();
    EXPECT_TRUE(retried.updated);
    EXPECT_EQ(Keys(retried), (std::vector<std::string>{"bear", "fox"}));
    EXPECT_EQ(ReadFile(Stored("data.time")), "200");
}

TEST_F(RemoteFilesTest, BytesThatDoNotParseAreNeverStored) {
    WriteCatalogue(Catalogue({"bear"}), "100");
    ASSERT_TRUE(Refresh().updated);
    storeFolder.Write("data.bor", "garbage");
    storeFolder.Write("data.time", "300");
    log.Expect("Catalogue refused");
    const auto garbage = Refresh();
    EXPECT_FALSE(garbage.updated);
    EXPECT_EQ(Keys(garbage), std::vector<std::string>{"bear"}) << "the stored catalogue serves";
    EXPECT_EQ(ReadFile(Stored("data.time")), "100");
    const std::string stored = ReadFile(Stored("data.bor"));
    EXPECT_TRUE(Data::Parse(std::span(reinterpret_cast<const uint8_t*>(stored.data()), stored.size())));
}

TEST_F(RemoteFilesTest, AStoredCatalogueThatDoesNotReadGivesWayToThePackedOneAndToANewFetch) {
    Testing::TempFolder packed;
    const auto bytes = BOR::Encode(DataTree::Value(Catalogue({"packed"})));
    packed.Write("data.bor", std::string(bytes.begin(), bytes.end()));
    Assets().streamingPath = packed.Path().string();
    WriteCatalogue(Catalogue({"bear"}), "100");

    fs::create_directories(Assets().dataPath);
    std::ofstream(Stored("data.bor")) << "damaged";
    std::ofstream(Stored("data.time")) << "100";
    log.Expect("Catalogue refused");
    log.Expect("does not read");
    const auto local = Refresh();
    EXPECT_FALSE(local.updated);
    EXPECT_EQ(Keys(local), std::vector<std::string>{"packed"});
    EXPECT_EQ(RequestsFor("/tales/data.bor"), 0U) << "the stamp matched";
    EXPECT_FALSE(fs::exists(Stored("data.time")));

    const auto fresh = Refresh();
    EXPECT_TRUE(fresh.updated);
    EXPECT_EQ(Keys(fresh), std::vector<std::string>{"bear"});

    // Offline, with nothing stored: the packed copy, read through a request as inside an app package.
    fs::remove(Stored("data.bor"));
    Platform().SetReachable(false);
    EXPECT_EQ(Keys(Refresh()), std::vector<std::string>{"packed"});
    Assets().streamingPath = (packed.Path() / "none").string();
    const auto nothing = Refresh();
    EXPECT_EQ(nothing.data, nullptr);
    EXPECT_FALSE(nothing.updated);
}

TEST_F(RemoteFilesTest, ACatalogueOrTimeStampLargerThanAnyRealOneIsRefusedUnread) {
    // A catalogue that parses but holds a title as large as a whole catalogue may be.
    auto huge = Catalogue({"bear"});
    const auto books = HashtableExtensions::Get<DataTree::ListPtr>(
        *HashtableExtensions::Get<DataTree::MapPtr>(*HashtableExtensions::Get<DataTree::MapPtr>(*huge, "locales", {}),
                                                    "ru", {}),
        "books", {});
    (*books->front().If<DataTree::MapPtr>())->Set("title", std::string(AssetsManager::MAX_CATALOGUE, 't'));
    const auto bytes = BOR::Encode(DataTree::Value(huge));
    ASSERT_TRUE(Data::Parse(bytes)) << "it would be taken if it were read";
    const Testing::TempFolder nothingPacked;
    Assets().streamingPath = nothingPacked.Path().string();

    WriteCatalogue(huge, "100");
    const auto fetched = Refresh();
    EXPECT_FALSE(fetched.updated);
    EXPECT_EQ(fetched.data, nullptr);
    EXPECT_FALSE(fs::exists(Stored("data.bor")));
    EXPECT_FALSE(fs::exists(Stored("data.time")));

    // The same bytes stored on the device (written by an older build) are not read either.
    fs::create_directories(Assets().dataPath);
    {
        std::ofstream stored(Stored("data.bor"), std::ios::binary);
        stored.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ofstream(Stored("data.time")) << "100";
    log.Expect("more than");
    log.Expect("does not read");
    EXPECT_EQ(Refresh().data, nullptr);
    EXPECT_FALSE(fs::exists(Stored("data.bor")));

    // A time stamp is one number: a long one is no time stamp, and no catalogue is fetched for it.
    WriteCatalogue(Catalogue({"bear"}), std::string(AssetsManager::MAX_TIME_STAMP + 1, '7'));
    const std::size_t before = RequestsFor("/tales/data.bor");
    EXPECT_FALSE(Refresh().updated);
    EXPECT_EQ(RequestsFor("/tales/data.bor"), before);
    WriteCatalogue(Catalogue({"bear"}), std::string(AssetsManager::MAX_TIME_STAMP, '7'));
    EXPECT_TRUE(Refresh().updated);
}

TEST_F(RemoteFilesTest, TheOutsideTimeStampIsANumberOrAFailure) {
    std::string reply = "1700000000.5";
    server.Route("GET", "/clock/timestamp",
                 [&](const Testing::HttpRequest&) { return Testing::HttpReply{200, reply, "text/plain", {}, {}}; });
    const auto ask = [&] {
        std::optional<double> seconds;
        bool failed = false;
        Assets().GetCurrentTimestamp([&](double value) { seconds = value; }, [&] { failed = true; });
        EXPECT_TRUE(RunUntil([&] { return seconds.has_value() || failed; }));
        return seconds;
    };
    ::unsetenv(AssetsManager::TIMESTAMP_SERVER_VARIABLE);
    EXPECT_EQ(ask(), std::nullopt) << "no service is set";
    ::setenv(AssetsManager::TIMESTAMP_SERVER_VARIABLE, server.Url("/clock").c_str(), 1);
    EXPECT_EQ(ask(), 1700000000.5);
    EXPECT_TRUE(server.Requests().back().Param("t").has_value());
    reply = "soon";
    EXPECT_EQ(ask(), std::nullopt);
    ::unsetenv(AssetsManager::TIMESTAMP_SERVER_VARIABLE);
}

TEST(AssetsManagerEscapeURL, KeepsItsOwnSetAndEncodesTheRest) {
    EXPECT_EQ(AssetsManager::EscapeURL("Az09'()*+,-.!\"_"), "Az09'()*+,-.!\"_");
    EXPECT_EQ(AssetsManager::EscapeURL("a b/c?d=é"), "a+b%2Fc%3Fd%3D%E9");
    EXPECT_EQ(AssetsManager::EscapeURL("\x7f"), "\x7f");
    EXPECT_EQ(AssetsManager::EscapeURL("Ж"), "%D0%96");
}

} // namespace
