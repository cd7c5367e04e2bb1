/*
 * Checks how a catalogue file becomes languages, books and collections, and how a book's own state
 * is kept and reported. Most tests build a file from small maps, encode it to bytes and parse it,
 * so the decoder and the parser are covered together. Parsing is not free of effects: it marks
 * that a catalogue has been loaded and remembers the books seen, so the order of parses within a
 * test matters. Ratings, likes and downloads live in the user's state, which is why changes also
 * show up in the queue of events and in the server's calls.
 */
#include "StoreFixture.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "store/services/AccountManager.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Data.h"

#include <algorithm>
#include <gtest/gtest.h>

using BookStore::UserPreferences;
using BookStore::Structure::Book;
using BookStore::Structure::Data;
using DataTree::List;
using DataTree::MakeList;
using DataTree::MapPtr;
using DataTree::Value;
using Testing::MapOf;

namespace {

std::shared_ptr<Data> Parse(const MapPtr& file) {
    // The map takes the way a real file would, through encoded bytes. The result is null when the
    // catalogue is refused.
    const auto bytes = BOR::Encode(Value(file));
    return Data::Parse(bytes);
}

// A book that parses without complaint and is offered on this platform. Tests break or extend it
// in one place, and some rely on its version 3.
MapPtr BookMap(const std::string& key, Value platforms = Value(MakeList({"android"}))) {
    return MapOf({{"key", key}, {"title", "T " + key}, {"version", 3}, {"screens_count", 0}, {"platforms", platforms}});
}

MapPtr FileOf(MapPtr language) {
    // The language's map is put under "ru", the one language that most of these files have.
    return MapOf({{"locales", MapOf({{"ru", std::move(language)}})}});
}

std::vector<std::string> Keys(const std::vector<BookStore::Structure::BookPtr>& books) {
    std::vector<std::string> keys;
    keys.reserve(books.size());
    // The order of the books is kept, since the comparisons check it along with the keys.
    for (const auto& book : books)
        keys.push_back(book->key);
    return keys;
}

class CatalogueTest : public Testing::StoreFixture {
protected:
    CatalogueTest() { Start(); }
    UserPreferences& User() { return *UserPreferences::Instance(); }
};

TEST_F(CatalogueTest, AnyMalformedPartRefusesTheWholeFileWithTheRecordAndFieldNamed) {
    auto floatVersion = BookMap("fox");
    // The value is a whole number, but its kind is float; the parser goes by the kind and refuses
    // it.
    floatVersion->Set("version", 3.0f);
    // A file broken in one place, and a piece of the message that must name that place.
    struct Case {
        const char* what;
        MapPtr file;
        const char* logged;
    };
    // The messages lead from the outside in: language, list, element number, key or id, then the
    // field. In the float case "bear" is fine at element 0, so the message has to point at element
    // 1, "fox".
    const Case malformed[] = {
        {"a language that is a list", MapOf({{"locales", MapOf({{"ru", MakeList({})}})}}), "language \"ru\" is not"},
        {"no locales", MapOf({{"books", MakeList({})}}), "\"locales\" is missing"},
        {"a book that is no map", FileOf(MapOf({{"books", MakeList({"bear"})}})), "\"books\" element 0 is not a map"},
        {"a title that is a number", FileOf(MapOf({{"books", MakeList({MapOf({{"key", "bear"}, {"title", 5}})})}})),
         "\"books\" element 0 (key \"bear\"): \"title\" holds int, not string"},
        {"a whole number stored as a float", FileOf(MapOf({{"books", MakeList({BookMap("bear"), floatVersion})}})),
         "language \"ru\": \"books\" element 1 (key \"fox\"): \"version\""},
        {"a collection that is no map", FileOf(MapOf({{"collections", MakeList({7})}})), "\"collections\" element 0"},
        {"an avatar's version as a text",
         MapOf({{"locales", std::make_shared<DataTree::Map>()},
                {"Profile", MapOf({{"Avatars", MakeList({MapOf({{"id", "cat"}, {"version", "2"}})})}})}}),
         "\"Profile\": \"Avatars\" element 0 (id \"cat\"): \"version\""},
    };
    for (const Case& c : malformed) {
        // The message is announced before the parse, so that the log watch expects it when it
        // comes.
        log.Expect(c.logged);
        EXPECT_EQ(Parse(c.file), nullptr) << c.what;
    }
    log.Expect("Catalogue refused:");
    // These bytes are no encoded map at all, and the answer is the same null with a logged
    // refusal.
    EXPECT_EQ(Data::Parse(std::vector<uint8_t>{1, 2, 3}), nullptr);
    EXPECT_FALSE(User().FirsTimeBooksLoaded()) << "only a catalogue read counts";

    // A flag of another kind reads as its default.
    auto book = BookMap("bear");
    // In contrast to a wrong title or version, a text in a flag does not refuse the file: the flag
    // reads false and the book stays.
    book->Set("is_webp", "yes");
    const auto data = Parse(FileOf(MapOf({{"books", MakeList({book})}})));
    ASSERT_TRUE(data);
    EXPECT_FALSE(Testing::Held(data->languages.at("ru")->books).front()->is_webp);
    EXPECT_TRUE(User().FirsTimeBooksLoaded());
}

TEST_F(CatalogueTest, BooksNotOfferedHereLeaveTheShelfAndEveryCollection) {
    // "wolf" is offered on other platforms only and "owl" has an empty platform value, so both
    // leave the shelf. The forest lists five entries, of which the number 5 holds no text and
    // "elk" is in no book list.
    const auto file = FileOf(MapOf({
        {"books", MakeList({BookMap("bear"), BookMap("wolf", MakeList({"ios", "web"})), BookMap("fox"),
                            BookMap("owl", Value())})},
        {"collections", MakeList({MapOf({{"key", "forest"}, {"books", MakeList({"fox", "wolf", 5, "bear", "elk"})}})})},
        {"categories", MakeList({MapOf({{"title", "Night"}, {"book_type", "all"}, {"books", MakeList({"owl"})}})})},
    }));
    const auto data = Parse(file);
    ASSERT_TRUE(data);
    // The language has to be chosen before the current data is asked for.
    data->SetLanguageSuffix("ru");
    const auto language = data->CurrentLanguageData();
    ASSERT_TRUE(language && language->books);
    EXPECT_EQ(Keys(Testing::Held(language->books)), (std::vector<std::string>{"bear", "fox"}));
    EXPECT_FALSE(language->booksCache.contains("wolf"));
    const auto& forest = *Testing::Held(language->collections).front();
    EXPECT_EQ(Testing::Held(forest.booksID).size(), 5U) << "a slot that held no text stays, empty";
    // The resolved books follow the collection's order, "fox" before "bear", and not that of the
    // shelf. The unresolved ids remain in booksID.
    EXPECT_EQ(Keys(Testing::Held(forest.books)), (std::vector<std::string>{"fox", "bear"}));
    const auto& night = *Testing::Held(language->categories).front();
    EXPECT_EQ(night.type, Book::Type::AllBooks);
    // A category whose only book is not offered stays in the list with no books.
    EXPECT_TRUE(Testing::Held(night.books).empty());
    // A language the catalogue does not have gives null, not the data of the language chosen
    // before.
    data->SetLanguageSuffix("en");
    EXPECT_EQ(data->CurrentLanguageData(), nullptr);
}

TEST_F(CatalogueTest, AnEmptyBookListGivesNoShelfButCollectionsStillStand) {
    const auto data =
        Parse(FileOf(MapOf({{"books", MakeList({})},
                            {"collections", MakeList({MapOf({{"key", "c"}, {"books", MakeList({"a"})}})})},
                            {"faq", MakeList({MapOf({{"question", "Q"}, {"answer", "A"}})})}})));
    ASSERT_TRUE(data);
    const auto& language = *data->languages.at("ru");
    // An empty list of books leaves the optional without a value, whereas the collection below is
    // present and merely resolves to no books.
    EXPECT_FALSE(language.books.has_value());
    ASSERT_TRUE(language.collections);
    EXPECT_TRUE(Testing::Held(Testing::Held(language.collections).front()->books).empty());
    // The "answer" field of the file ends up in the description.
    EXPECT_EQ(Testing::Held(language.helps).front()->description, "A");
    EXPECT_FALSE(language.banners.has_value());
    // The profile can be dereferenced even though the file has no "Profile"; just its avatars are
    // absent.
    EXPECT_FALSE(data->profile->avatars.has_value());
}

TEST_F(CatalogueTest, PathsOfPicturesFollowTheLanguageAndTheSuffix) {
    auto book = BookMap("bear");
    // A count of 3 gives the numbers 0 to 2, and the small pictures take the same paths with
    // "thumb-" before the key.
    book->Set("screens_count", 3);
    const auto data = Parse(FileOf(MapOf({{"books", MakeList({book})}})));
    ASSERT_TRUE(data);
    const auto& bear = *Testing::Held(data->languages.at("ru")->books).front();
    EXPECT_EQ(bear.screens,
              (std::vector<std::string>{"/screens/ru/bear-0.jpg", "/screens/ru/bear-1.jpg", "/screens/ru/bear-2.jpg"}));
    EXPECT_EQ(bear.screensLite.back(), "/screens/ru/thumb-bear-2.jpg");
    EXPECT_EQ(bear.CoverPath(), "/covers/ru/bear.jpg");
}

TEST_F(CatalogueTest, AScreenshotCountOutOfBoundsIsClampedAndTheRestStands) {
    auto huge = BookMap("bear");
    // A count out of range is no reason to refuse the file: 10000000 becomes 50 and -4 becomes 0,
    // both with a message, while the 2 of "owl" passes untouched.
    huge->Set("screens_count", 10'000'000);
    auto negative = BookMap("fox");
    negative->Set("screens_count", -4);
    auto fine = BookMap("owl");
    fine->Set("screens_count", 2);
    log.Expect("\"bear\" has \"screens_count\" 10000000; 50 are kept");
    log.Expect("\"fox\" has \"screens_count\" -4; 0 are kept");
    const auto data = Parse(FileOf(MapOf({{"books", MakeList({huge, negative, fine})}})));
    ASSERT_TRUE(data);
    const auto& books = data->languages.at("ru")->booksCache;
    // The stored count is limited together with the list, so the two agree.
    EXPECT_EQ(books.at("bear")->screensCount, 50);
    EXPECT_EQ(books.at("bear")->screens.size(), 50U);
    // The capacity shows that the space was reserved after the limit was applied; reserving for
    // ten million paths first would waste memory even if 50 were kept.
    EXPECT_EQ(books.at("bear")->screens.capacity(), 50U) << "sized by the bound, not by the catalogue";
    EXPECT_EQ(books.at("fox")->screensCount, 0);
    EXPECT_TRUE(books.at("fox")->screensLite.empty());
    EXPECT_EQ(books.at("owl")->screens.size(), 2U);
}

TEST(RetinaSuffix, IsChosenOnceARunByTheLongerSide) {
    Testing::LogWatch log;
    // The longer sides are 1200 and 1280, and the limit lies between them. The second screen is
    // the narrower one, so a choice by width alone would fail here.
    for (const auto& [size, suffix] : {std::pair{glm::ivec2(1200, 800), ""}, std::pair{glm::ivec2(800, 1280), "@2x"}}) {
        Engine::HeadlessPlatform::Settings settings;
        settings.screenSize = size;
        settings.graphics = false;
        // The runtime lives for one pass of the loop, so the suffix is chosen afresh for each
        // size.
        Engine::Runtime runtime(std::make_unique<Engine::HeadlessPlatform>(settings));
        EXPECT_EQ(Data::RetinaSuffix(), suffix);
        // Turning the screen changes which side is the width but must not change the suffix
        // already chosen.
        runtime.GetPlatform().SetOrientation(Engine::ScreenOrientation::Portrait);
        EXPECT_EQ(Data::RetinaSuffix(), suffix);
    }
}

TEST_F(CatalogueTest, NoBookIsNewOnTheFirstCatalogueNorInTheFirstTwoSessions) {
    // Each parse adds to the books already known, so the three have to run in this order. "bear"
    // is not new because there was nothing to compare it with.
    const auto first = Parse(FileOf(MapOf({{"books", MakeList({BookMap("bear")})}})));
    EXPECT_FALSE(Testing::Held(first->languages.at("ru")->books).front()->IsNew());
    User().SetSession(2);
    // "fox" is missing from the first catalogue, but in session 2 that does not make it new yet.
    const auto second = Parse(FileOf(MapOf({{"books", MakeList({BookMap("bear"), BookMap("fox")})}})));
    EXPECT_FALSE(second->languages.at("ru")->booksCache.at("fox")->IsNew());
    User().SetSession(3);
    const auto third = Parse(FileOf(MapOf({{"books", MakeList({BookMap("bear"), BookMap("fox"), BookMap("owl")})}})));
    // In session 3 "owl" is both unseen and late enough to be new, while "bear" is known from
    // before.
    EXPECT_TRUE(third->languages.at("ru")->booksCache.at("owl")->IsNew());
    EXPECT_FALSE(third->languages.at("ru")->booksCache.at("bear")->IsNew());
}

TEST_F(CatalogueTest, TheServersBookDataGoesIntoTheBooksState) {
    const auto data = Parse(FileOf(MapOf({{"books", MakeList({BookMap("bear"), BookMap("fox")})}})));
    const auto& books = data->languages.at("ru")->booksCache;
    auto list = std::make_shared<List>();
    // The rating comes as a float and the user's rating as an integer; both are read as numbers.
    list->emplace_back(MapOf({{"key", "bear"}, {"rate", 4.5f}, {"user_rate", 4}, {"favorite", true}}));
    list->emplace_back(MapOf({{"key", "fox"}, {"rate", "high"}}));
    // An entry with an empty key and one that is no map are passed over without disturbing the
    // others.
    list->emplace_back(MapOf({{"key", ""}, {"rate", 1}}));
    list->emplace_back(Value("not a map"));
    // The call gets no catalogue. The values go to the state kept under the book's key, where the
    // books parsed earlier find them.
    Data::UpdateBooksData(list);
    EXPECT_EQ(books.at("bear")->Rate(), 4.5f);
    EXPECT_EQ(books.at("bear")->UserRate(), 4.0f);
    EXPECT_TRUE(books.at("bear")->IsLiked());
    EXPECT_EQ(books.at("fox")->Rate(), 0.0f) << "a rating that is no number reads 0";
    EXPECT_EQ(books.at("fox")->UserRate(), -1.0f) << "no user_rate, untouched";
}

TEST_F(CatalogueTest, ABooksStateReadsItsDefaultsAndChangesOnlyOnAChange) {
    const auto data = Parse(FileOf(MapOf({{"books", MakeList({BookMap("bear")})}})));
    Book& bear = *Testing::Held(data->languages.at("ru")->books).front();
    // A version of -1 means nothing is on the device. Such a book does not count as updated,
    // although the catalogue has version 3.
    EXPECT_EQ(bear.DownloadedVersion(), -1);
    EXPECT_FALSE(bear.IsUpdated());
    EXPECT_EQ(bear.DownloadProgress(), 0.0f);

    std::vector<float> progress;
    const Engine::Connection listening(bear.OnBookDownloadProgress, [&](float value) { progress.push_back(value); });
    // The stored progress is held to 1 at the top while listeners get the value as it was passed,
    // here 1.1. A negative value is stored as it is.
    bear.SetDownloadProgress(1.1f);
    EXPECT_EQ(bear.DownloadProgress(), 1.0f);
    bear.SetDownloadProgress(-1.0f);
    EXPECT_EQ(bear.DownloadProgress(), -1.0f);
    EXPECT_EQ(progress, (std::vector<float>{1.1f, -1.0f}));

    // Different pages are counted, not visits: page 3 twice gives 1 both times, and page 5 makes
    // it 2.
    EXPECT_EQ(bear.GetReadPagesCount(3), 1);
    EXPECT_EQ(bear.GetReadPagesCount(3), 1);
    EXPECT_EQ(bear.GetReadPagesCount(5), 2);

    bear.SetDownloadedVersion(2);
    EXPECT_TRUE(bear.IsUpdated()) << "version 2 on the device, 3 in the catalogue";

    int likes = 0;
    const Engine::Connection liked(bear.onLikeChange, [&] { ++likes; });
    // The size is taken beforehand, since earlier steps may have queued events of their own.
    const auto queued = User().GetSyncEvents()->Size();
    bear.SetIsLiked(false);
    EXPECT_EQ(likes, 0);
    EXPECT_EQ(User().GetSyncEvents()->Size(), queued) << "the same value queues nothing";
    // A real change does three things: it tells the listeners, stamps the time and queues one
    // event.
    bear.SetIsLiked(true);
    EXPECT_EQ(likes, 1);
    EXPECT_GT(bear.LikedTime(), 0);
    EXPECT_EQ(User().GetSyncEvents()->Size(), queued + 1);
}

TEST_F(CatalogueTest, ANewRatingIsStoredQueuedAndSent) {
    bool registered = false;
    // The device registers first, so that it has an account under which the rating can be sent.
    BookStore::AccountManager::Instance()->Initialize([&](bool) { registered = true; });
    ASSERT_TRUE(RunUntil([&] { return registered; }));
    const auto data = Parse(FileOf(MapOf({{"books", MakeList({BookMap("bear")})}})));
    Book& bear = *Testing::Held(data->languages.at("ru")->books).front();
    const auto rated = [&] {
        return std::ranges::count_if(store.Calls(), [](const auto& call) { return call.method == "book/rate"; });
    };
    bear.SetUserRate(4.7f);
    // Waiting for exactly one call confirms that the rating left for the server and was not just
    // stored.
    ASSERT_TRUE(RunUntil([&] { return rated() == 1; }));
    const auto calls = store.Calls();
    const auto rate = std::ranges::find_if(calls, [](const auto& call) { return call.method == "book/rate"; });
    // The rating is cut, not rounded: 4.7 is sent as 4.
    EXPECT_EQ(HashtableExtensions::GetFloat(*rate->params, "rate", 0.0f), 4.0f) << "cut to a whole";
    // Events queued or already uploaded.
    const auto rateEvents = [&] {
        // An event moves from the queue to the server at some point of its own, so both places are
        // counted. The comparisons are added as 0 or 1.
        std::size_t count = 0;
        for (const auto& event : store.Events())
            count += HashtableExtensions::Get<std::string>(*event, "event", std::string()) == "book/rate";
        const auto queued = User().GetSyncEvents();
        for (const auto& [key, event] : *queued)
            count += HashtableExtensions::Get<std::string>(**event.If<MapPtr>(), "event", std::string()) == "book/rate";
        return count;
    };
    ASSERT_TRUE(RunUntil([&] { return rateEvents() == 1; }));
    // The same 4.7 again must be recognised although the rating went out as 4.
    bear.SetUserRate(4.7f);
    // Half a second's worth of frames would be enough for a repeated call to show up.
    Frames(30);
    EXPECT_EQ(rated(), 1) << "the same rating again does nothing";
    EXPECT_LE(rateEvents(), 1U);
}

} // namespace
