#include "StoreFixture.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "store/services/AssetsManager.h"
#include "store/services/structure/Data.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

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

// A PNG whose header claims this size over the pixels of a small one: a picture far too large to decode.
std::string ClaimedPng(std::uint32_t width, std::uint32_t height) {
    std::string png = Png(4, 4);
    // The header chunk's fields start 16 bytes in, after the signature, its length and its type.
    constexpr std::size_t FIELDS = 16;
    constexpr std::size_t FIELDS_SIZE = 13;
    for (int i = 0; i < 4; ++i) {
        png[FIELDS + static_cast<std::size_t>(i)] = static_cast<char>(width >> (24 - (8 * i)));
        png[FIELDS + 4 + static_cast<std::size_t>(i)] = static_cast<char>(height >> (24 - (8 * i)));
    }
    // The chunk's check covers its type and its fields.
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t at = FIELDS - 4; at < FIELDS + FIELDS_SIZE; ++at) {
        crc ^= static_cast<std::uint8_t>(png[at]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    crc ^= 0xFFFFFFFFU;
    for (int i = 0; i < 4; ++i)
        png[FIELDS + FIELDS_SIZE + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (24 - (8 * i)));
    return png;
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

// A picture let go once it is on its way to the pool: while the pool may replace the cached file, no version vouches
// for it; once the pool is done, the version recorded is that of the bytes the file holds, whether the new picture was
// written or its decode was let go before it ran, though nothing was delivered. Asked again, the cache answers for
// that version and the server for the other.
TEST_F(RemoteFilesTest, APictureLetGoWhileItDecodesLeavesTheVersionOfWhatItsFileHolds) {
    storeFolder.Write("covers/ru/owl.png", Png(8, 6));
    std::vector<int> widths;
    const auto keep = [&widths](const std::shared_ptr<Engine::Texture>& texture) {
        widths.push_back(texture ? texture->Width() : 0);
    };
    auto wait = Assets().LoadPicture("/covers/ru/owl.png", 1, keep);
    ASSERT_TRUE(RunUntil([&] { return !widths.empty(); }));
    ASSERT_EQ(Assets().prefs().Get<std::int32_t>("/covers/ru/owl.png", 0), 1);

    storeFolder.Write("covers/ru/owl.png", Png(16, 12));
    wait = Assets().LoadPicture("/covers/ru/owl.png", 2, keep);
    ASSERT_TRUE(RunUntil([&] { return wait->decoding != nullptr; }));
    wait.reset();
    EXPECT_EQ(Assets().prefs().Get<std::int32_t>("/covers/ru/owl.png", 0), 0);
    ASSERT_TRUE(RunUntil([&] { return Assets().prefs().HasKey("/covers/ru/owl.png"); }));
    Frames(2);
    EXPECT_EQ(widths, std::vector<int>{8}) << "nothing is delivered once let go";
    const std::string file = ReadFile(fs::path(Assets().cachePath) / "covers/ru/owl.png");
    const auto held = Engine::Image::Decode(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    const int width = held ? held->Width() : 0;
    ASSERT_TRUE(width == 8 || width == 16) << "the file holds one of the two pictures, whole";
    const int recorded = width == 16 ? 2 : 1;
    EXPECT_EQ(Assets().prefs().Get<std::int32_t>("/covers/ru/owl.png", 0), recorded);

    const std::size_t asked = RequestsFor("/tales/covers/ru/owl.png");
    wait = Assets().LoadPicture("/covers/ru/owl.png", recorded, keep);
    ASSERT_TRUE(RunUntil([&] { return widths.size() == 2; }));
    EXPECT_EQ(widths.back(), width);
    EXPECT_EQ(RequestsFor("/tales/covers/ru/owl.png"), asked) << "taken from the cache";
    wait = Assets().LoadPicture("/covers/ru/owl.png", 3 - recorded, keep);
    ASSERT_TRUE(RunUntil([&] { return widths.size() == 3; }));
    EXPECT_EQ(RequestsFor("/tales/covers/ru/owl.png"), asked + 1) << "the other version asked of the server";
}

// A new version whose bytes do not decode replaces nothing: the version cached before still vouches for its file.
TEST_F(RemoteFilesTest, APictureThatDoesNotDecodeLeavesTheVersionCachedBefore) {
    storeFolder.Write("covers/ru/owl.png", Png(8, 6));
    std::vector<int> widths;
    const auto keep = [&widths](const std::shared_ptr<Engine::Texture>& texture) {
        widths.push_back(texture ? texture->Width() : 0);
    };
    auto wait = Assets().LoadPicture("/covers/ru/owl.png", 1, keep);
    ASSERT_TRUE(RunUntil([&] { return widths.size() == 1; }));

    storeFolder.Write("covers/ru/owl.png", "not a picture");
    log.Expect("picture not loaded");
    wait = Assets().LoadPicture("/covers/ru/owl.png", 2, keep);
    ASSERT_TRUE(RunUntil([&] { return widths.size() == 2; }));
    EXPECT_EQ(widths.back(), 0);
    EXPECT_EQ(Assets().prefs().Get<std::int32_t>("/covers/ru/owl.png", 0), 1);
    const std::size_t asked = RequestsFor("/tales/covers/ru/owl.png");
    wait = Assets().LoadPicture("/covers/ru/owl.png", 1, keep);
    ASSERT_TRUE(RunUntil([&] { return widths.size() == 3; }));
    EXPECT_EQ(widths.back(), 8) << "the file cached before";
    EXPECT_EQ(RequestsFor("/tales/covers/ru/owl.png"), asked);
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

TEST_F(RemoteFilesTest, AFileWhoseNameIsLongerThanTheDiskTakesComesFromTheServerUncached) {
    // A book key of 300 letters names a cover file that no file system here can hold.
    const std::string file = "/covers/ru/" + std::string(300, 'k') + "@2x.jpg";
    server.Route("GET", "/long/covers/ru/k+@2x\\.jpg", [](const Testing::HttpRequest&) {
        return Testing::HttpReply{200, "long cover", "image/jpeg", {}, {}};
    });
    Assets().url = server.Url("/long");
    log.Expect("Cannot write");
    EXPECT_EQ(Fetch(file, 1), "long cover");
    log.Expect("Cannot write");
    EXPECT_EQ(Fetch(file, 1), "long cover") << "asked of the server again, as it was never cached";
    EXPECT_EQ(RequestsFor("/long" + file), 2U);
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

// Covers fetched for the shelf against a hostile server: bytes that are no picture, a reply cut short or
// corrupted, a picture too large to decode, the same cover asked twice at once, and a cache folder that a file stands
// in for. Nothing but a whole picture that decoded enters the cache, under its version, and no cover file is written on
// the main thread.
TEST_F(RemoteFilesTest, ACoverEntersTheCacheWholeOffTheMainThreadOrNotAtAll) {
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<int> mainWrites{0};
    const Engine::AtomicFile::FaultInjection watch([&](Engine::AtomicFile::Step step) {
        if (step == Engine::AtomicFile::Step::Open && std::this_thread::get_id() == main) ++mainWrites;
        return std::error_code();
    });
    const fs::path cache = Assets().cachePath;
    // What each fetch delivered: a texture's width, 0 for none.
    const auto load = [&](const std::string& path, int version, int count = 1) {
        std::vector<int> widths;
        std::vector<std::shared_ptr<AssetsManager::PictureWait>> waits;
        waits.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            waits.push_back(
                Assets().LoadPicture(path, version, [&widths](const std::shared_ptr<Engine::Texture>& texture) {
                    widths.push_back(texture ? texture->Width() : 0);
                }));
        EXPECT_TRUE(RunUntil([&] { return widths.size() == static_cast<std::size_t>(count); }));
        Frames(5);
        return widths;
    };
    const std::string picture = Png(40, 30);
    const std::string huge = ClaimedPng(60000, 60000);
    std::string why;
    EXPECT_FALSE(
        Engine::Image::Decode(std::span(reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size()), &why));
    EXPECT_NE(why.find("refused"), std::string::npos) << "refused for its size: " << why;

    struct Case {
        const char* name;
        std::string body;
        std::optional<Fault> fault;
        // Replies that the fault spoils: a reply cut short is asked again, a corrupted one is taken as it came.
        std::size_t spoiled = 0;
    };
    const std::vector<Case> refused{{"not-a-picture", "<html>no cover here</html>", {}},
                                    {"cut-short", picture, Fault::CutShort, 5},
                                    {"corrupted", picture, Fault::Corrupt, 1},
                                    {"head-alone", picture.substr(0, 40), {}},
                                    {"huge", huge, {}}};
    for (const Case& each : refused) {
        SCOPED_TRACE(each.name);
        const std::string path = std::string("/covers/ru/") + each.name + ".png";
        storeFolder.Write(path.substr(1), each.body);
        if (const std::optional<Fault> fault = each.fault)
            for (std::size_t n = 1; n <= each.spoiled; ++n)
                server.FailReply(n, *fault);
        // What came and does not decode is named in the log; a fetch that failed is not.
        if (each.fault != Fault::CutShort) log.Expect("picture not loaded");
        EXPECT_EQ(load(path, 2), std::vector<int>{0});
        EXPECT_FALSE(fs::exists(cache / path.substr(1)));
        EXPECT_FALSE(fs::exists(Engine::AtomicFile::TemporaryPath(cache / path.substr(1))));
        EXPECT_EQ(Assets().prefs().Get<std::int32_t>(path, 0), 0);
    }

    // Asked twice at once: both are served, and the cache holds the file whole under its version.
    storeFolder.Write("covers/ru/twice.png", picture);
    EXPECT_EQ(load("/covers/ru/twice.png", 3, 2), (std::vector<int>{40, 40}));
    EXPECT_EQ(ReadFile(cache / "covers/ru/twice.png"), picture);
    EXPECT_EQ(Assets().prefs().Get<std::int32_t>("/covers/ru/twice.png", 0), 3);
    const std::size_t asked = RequestsFor("/tales/covers/ru/twice.png");
    EXPECT_EQ(load("/covers/ru/twice.png", 3), std::vector<int>{40}) << "from the cache";
    EXPECT_EQ(RequestsFor("/tales/covers/ru/twice.png"), asked);

    // A file where the cache's folder should be: the cover shows all the same, and nothing is recorded for it.
    std::ofstream(cache / "blocked") << "a file, not a folder";
    storeFolder.Write("blocked/owl.png", picture);
    log.Expect("Cannot write");
    EXPECT_EQ(load("/blocked/owl.png", 4), std::vector<int>{40});
    EXPECT_EQ(Assets().prefs().Get<std::int32_t>("/blocked/owl.png", 0), 0);
    EXPECT_EQ(ReadFile(cache / "blocked"), "a file, not a folder");
    EXPECT_EQ(mainWrites.load(), 0);
}

TEST(AssetsManagerEscapeURL, KeepsItsOwnSetAndEncodesTheRest) {
    EXPECT_EQ(AssetsManager::EscapeURL("Az09'()*+,-.!\"_"), "Az09'()*+,-.!\"_");
    EXPECT_EQ(AssetsManager::EscapeURL("a b/c?d=é"), "a+b%2Fc%3Fd%3D%E9");
    EXPECT_EQ(AssetsManager::EscapeURL("\x7f"), "\x7f");
    EXPECT_EQ(AssetsManager::EscapeURL("Ж"), "%D0%96");
}

} // namespace
