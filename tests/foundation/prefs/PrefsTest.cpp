/*
 * Exercises the preference stores against real files in the fixture's folders, checking both the
 * object in memory and the bytes on disk. Most tests take the same path: load a store by id,
 * change it, which raises its dirty flag, save it as one encoded map, then load it again or decode
 * the file directly. A store object keeps its own copy of the data, so nothing reaches the file or
 * another object until it is saved. The later tests inject failures into the steps of a save, and
 * the last two use the default store behind the free functions, whose life is tied to the running
 * engine.
 */
#include "foundation/prefs/Prefs.h"

#include "engine/platform/AtomicFile.h"
#include "foundation/data/codecs/BinMsg.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;
using Step = Engine::AtomicFile::Step;
namespace fs = std::filesystem;

namespace {

// The helpers reach the files without going through Prefs, so a test can tell what is on disk from
// what a store merely reports, and can plant files that Prefs did not write.
class PrefsTest : public Testing::EngineFixture {
protected:
    fs::path Data() { return Platform().DataFolder(); }

    // The map that a store file holds now, or none when the file is missing or holds no map.
    static MapPtr FileMap(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        if (!file) return nullptr;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const auto decoded = BinMsg::Decode(bytes);
        const auto* map = decoded.value.If<MapPtr>();
        // A message that decodes to something else, such as a list, gives no map here.
        return map ? *map : nullptr;
    }
    void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(PrefsTest, AStoreIsReadOnceAndWrittenOnlyWhenDirty) {
    Prefs::Data store = Prefs::Load("things");
    EXPECT_TRUE(store.GetData()->Empty());
    // The marker tells a store without a file from one that was read; after a save, a fresh load
    // reports the file's real size in bytes instead.
    EXPECT_EQ(store.initialSize, Prefs::Data::NO_FILE_SIZE);
    store.Save();
    EXPECT_FALSE(fs::exists(Data() / "prefs-things.txt")) << "a clean store writes nothing";

    store.Set("volume", 0.5f);
    store["name"] = "Owl";
    store.Set("count", 3);
    EXPECT_TRUE(store.dirty);
    EXPECT_EQ(Value(store["name"]), Value("Owl"));
    EXPECT_TRUE(Value(store["missing"]).IsNull());
    store.Save();
    EXPECT_FALSE(store.dirty);

    const fs::path path = Data() / "prefs-things.txt";
    EXPECT_EQ(Prefs::GetPath("things"), path);
    // Exactly owner read and write: the comparison also fails if group or others have any
    // permission.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(Engine::AtomicFile::TemporaryPath(path)));
    const MapPtr written = FileMap(path);
    ASSERT_NE(written, nullptr) << "the file is one BinMsg message holding the map";
    EXPECT_EQ(Value(written), Value(store.GetData()));

    const Prefs::Data again = Prefs::Load("things");
    EXPECT_EQ(again.initialSize, static_cast<int>(fs::file_size(path)));
    EXPECT_FALSE(again.dirty);
    EXPECT_EQ(again.Get<float>("volume", 1.0f), 0.5f);
    // With a fallback, a value of another type yields the fallback; without one, a missing key
    // gives nullopt but a value of the wrong type throws, as the string asked for as a bool does
    // below.
    EXPECT_EQ(again.Get<float>("count", 1.0f), 1.0f) << "an int is not read as a float";
    EXPECT_EQ(again.Get<int>("count"), 3);
    EXPECT_EQ(again.Get<std::string>("name"), "Owl");
    EXPECT_EQ(again.Get<std::string>("missing"), std::nullopt);
    EXPECT_THROW((void)again.Get<bool>("name"), InvalidCast);
    std::vector<std::string> keys;
    for (const auto& [key, value] : again)
        keys.push_back(key.Text());
    // Iteration follows the order in which the keys were first set, and reading store["missing"]
    // earlier added no key.
    EXPECT_EQ(keys, (std::vector<std::string>{"volume", "name", "count"}));
}

TEST_F(PrefsTest, ChangesMarkTheStoreDirtyEvenWhenNothingChanges) {
    // The size and dirty fields are the state expected after the change; startEmpty chooses
    // between a store with no file and one loaded with a = 1.
    struct Case {
        const char* name;
        void (*change)(Prefs::Data&);
        size_t size;
        bool startEmpty;
        bool dirty;
    };
    // The flag follows the call and not a comparison of values: setting a to 1 again makes the
    // store dirty. Deleting from a store that is already empty does not. A change made through the
    // map itself goes unnoticed, so an ordinary save would not write it.
    const Case cases[] = {
        {"set the same value", [](Prefs::Data& s) { s.Set("a", 1); }, 1, false, true},
        {"index the same value", [](Prefs::Data& s) { s["a"] = 1; }, 1, false, true},
        {"delete an absent key", [](Prefs::Data& s) { s.DeleteKey("zzz"); }, 1, false, true},
        {"delete from an empty store", [](Prefs::Data& s) { s.DeleteKey("a"); }, 0, true, false},
        {"delete all of an empty store", [](Prefs::Data& s) { s.DeleteAll(); }, 0, true, false},
        {"delete all", [](Prefs::Data& s) { s.DeleteAll(); }, 0, false, true},
        {"empty data on an empty store", [](Prefs::Data& s) { s.SetData(std::make_shared<Map>()); }, 0, true, false},
        {"empty data on a full store", [](Prefs::Data& s) { s.SetData(std::make_shared<Map>()); }, 0, false, true},
        {"change through the map itself", [](Prefs::Data& s) { (*s.GetData())["b"] = 2; }, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one id, so the file of the previous case has to go before a case that
        // starts empty.
        Prefs::Remove("marks");
        if (!c.startEmpty) Prefs::Save("marks", Value(std::make_shared<Map>(Map{{"a", 1}})));
        Prefs::Data store = Prefs::Load("marks");
        c.change(store);
        EXPECT_EQ(store.dirty, c.dirty);
        EXPECT_EQ(store.GetData()->Size(), c.size);
    }
}

TEST_F(PrefsTest, TwoObjectsOfOneStoreAreIndependentAndTheLastSaveWins) {
    Prefs::Data first = Prefs::Load("shared");
    Prefs::Data second = Prefs::Load("shared");
    first.Set("from", "first");
    second.Set("other", 2);
    // A save writes the object's whole map and merges nothing: second was loaded before this save,
    // so its own save replaces the file and "from" is lost.
    first.Save();
    second.Save();
    const Prefs::Data read = Prefs::Load("shared");
    EXPECT_FALSE(read.HasKey("from"));
    EXPECT_EQ(read.Get<int>("other"), 2);

    // The second argument selects the cache folder instead of the data folder.
    Prefs::Data cache = Prefs::Load("x", true);
    cache.Set("k", true);
    cache.Save();
    EXPECT_TRUE(fs::exists(Platform().CacheFolder() / "prefs-x.txt"));
    EXPECT_FALSE(fs::exists(Data() / "prefs-x.txt"));
}

TEST_F(PrefsTest, WholeFilesAreReadWrittenAndRemovedById) {
    // A missing file gives a null pointer, while a file that holds another type throws, as the
    // list read as a map does below.
    EXPECT_EQ(Prefs::Load<MapPtr>("nothing"), nullptr);
    Prefs::Save("list", Value(DataTree::MakeList({1, 2})));
    const auto list = Prefs::Load<DataTree::ListPtr>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 2U);
    EXPECT_THROW((void)Prefs::Load<MapPtr>("list"), InvalidCast);
    Prefs::Save("text", Value("hello"), true);
    EXPECT_EQ(Prefs::Load<std::string>("text", true), "hello");

    Prefs::Write("raw", {1, 2, 3});
    EXPECT_EQ(Prefs::Read("raw"), (std::vector<std::uint8_t>{1, 2, 3}));
    Prefs::Remove("raw");
    EXPECT_EQ(Prefs::Read("raw"), std::nullopt);
    // Removing a file that is already gone is not an error.
    Prefs::Remove("raw");
    Prefs::Write("", {1});
    EXPECT_EQ(Prefs::Read(""), std::nullopt);
}

TEST_F(PrefsTest, FilesThatDoNotHoldAMapOpenAsEmptyStores) {
    // The long value makes up most of the message, so cutting it to half its length ends it inside
    // the string.
    auto truncated = BinMsg::Encode(Value(std::make_shared<Map>(Map{{"key", std::string(64, 'x')}})));
    truncated.resize(truncated.size() / 2);
    const std::vector<std::uint8_t> cases[] = {
        {},
        {1, 2, 3},
        truncated,
        BinMsg::Encode(Value(DataTree::MakeList({1}))),
    };
    log.Expect("does not decode");
    log.Expect("holds no map");
    for (const auto& bytes : cases) {
        Prefs::Write("odd", bytes);
        Prefs::Data store = Prefs::Load("odd");
        EXPECT_TRUE(store.GetData()->Empty());
        // Opening an unreadable file does not count as a change, so the file stays as it is until
        // something is set and saved.
        EXPECT_FALSE(store.dirty);
        store.Set("fresh", 1);
        store.Save();
        EXPECT_EQ(Prefs::Load("odd").Get<int>("fresh"), 1);
    }
    Frames(1);
}

TEST_F(PrefsTest, AnIdNeverLeadsOutOfItsFolder) {
    // The explicit length keeps the zero byte in the id; built from the literal alone, the string
    // would end after "n".
    const std::string ids[] = {"../escape", "a/b", "/etc/passwd", "x/", std::string("n\0ul", 4)};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Prefs::GetPath(id).empty());
        EXPECT_EQ(Prefs::Read(id), std::nullopt);
        // Loading under a refused id still gives a usable empty store. The refusal surfaces only
        // at the save, which throws and leaves the store dirty.
        Prefs::Data store = Prefs::Load(id);
        store.Set("k", 1);
        EXPECT_THROW(store.Save(), fs::filesystem_error);
        EXPECT_TRUE(store.dirty);
        EXPECT_THROW(Prefs::Write(id, {1, 2}), fs::filesystem_error);
        Prefs::Remove(id);
    }
    EXPECT_EQ(Prefs::GetPath("..").filename(), "prefs-...txt") << "dots inside a name are a name";
    EXPECT_FALSE(fs::exists(Data().parent_path() / "escape.txt"));
    EXPECT_TRUE(fs::is_empty(Data()));
}

TEST_F(PrefsTest, AStoreSurvivesAFailureAtEveryStepOfItsSave) {
    const fs::path path = Prefs::GetPath("sturdy");
    const Value before(std::make_shared<Map>(Map{{"user_key", "k-1"}, {"books", 3}}));
    const Step steps[] = {Step::MakeFolder, Step::Open,   Step::Write,     Step::Sync,
                          Step::Close,      Step::Rename, Step::SyncFolder};
    for (const Step failing : steps) {
        SCOPED_TRACE(static_cast<int>(failing));
        // Puts the old content back, because the previous round ended with a successful save of
        // the new one.
        Prefs::Save("sturdy", before);
        Prefs::Data store = Prefs::Load("sturdy");
        store.Set("user_key", "k-2");
        store.Set("padding", std::string(4096, 'p'));
        const Value after(store.GetData());
        {
            // Fails just the chosen step and lets the others pass. The injection ends with this
            // block, so the second save below runs undisturbed.
            const Engine::AtomicFile::FaultInjection fault([failing](Step step) {
                return step == failing ? std::make_error_code(std::errc::no_space_on_device) : std::error_code();
            });
            EXPECT_THROW(store.Save(), fs::filesystem_error);
        }
        EXPECT_TRUE(store.dirty) << "a failed save leaves the store to be saved again";
        const MapPtr onDisk = FileMap(path);
        ASSERT_NE(onDisk, nullptr) << "the file is whole after the failure";
        // Until the rename the old file stands; a failure after it leaves the new one, unconfirmed.
        EXPECT_EQ(Value(onDisk), failing == Step::SyncFolder ? after : before);
        // The temporary file is gone whichever step failed, so a failed save leaves no debris
        // beside the store.
        EXPECT_FALSE(fs::exists(Engine::AtomicFile::TemporaryPath(path)));

        store.Save();
        EXPECT_FALSE(store.dirty);
        EXPECT_EQ(Value(FileMap(path)), after);
    }
}

TEST_F(PrefsTest, AFileHalfWrittenByAKilledSaveIsNeverRead) {
    Prefs::Save("killed", Value(std::make_shared<Map>(Map{{"a", 1}})));
    const fs::path path = Prefs::GetPath("killed");
    const auto whole = BinMsg::Encode(Value(std::make_shared<Map>(Map{{"a", 2}, {"b", "long text"}})));
    // Nine bytes are less than the whole message, since "long text" alone takes nine. They go to
    // the temporary path, as if the process had died before the rename.
    WriteFile(Engine::AtomicFile::TemporaryPath(path), {whole.begin(), whole.begin() + 9});

    Prefs::Data store = Prefs::Load("killed");
    // Loading looks only at the real file, so it finds the old 1 and not the 2 of the unfinished
    // message. The next save replaces the leftover.
    EXPECT_EQ(store.Get<int>("a"), 1);
    store.Set("a", 3);
    store.Save();
    EXPECT_EQ(Prefs::Load("killed").Get<int>("a"), 3);
    EXPECT_FALSE(fs::exists(Engine::AtomicFile::TemporaryPath(path)));
}

TEST_F(PrefsTest, TheDefaultStoreSavesWhenForced) {
    // The fallback is returned but not stored: the store stays clean, and the unforced save below
    // writes no file.
    EXPECT_EQ(Prefs::Get<float>("music_volume", 1.0f), 1.0f);
    Prefs::Save(false);
    EXPECT_FALSE(fs::exists(Data() / "prefs-defaults.txt"));
    Prefs::Save(true);
    EXPECT_TRUE(fs::exists(Data() / "prefs-defaults.txt")) << "forced, a clean store is written";

    Prefs::Set("language", "ru");
    EXPECT_TRUE(Prefs::HasKey("language"));
    EXPECT_EQ(Prefs::Get("language"), Value("ru"));
    EXPECT_EQ(Prefs::Get<std::string>("language"), "ru");
    Prefs::DeleteKey("language");
    EXPECT_FALSE(Prefs::HasKey("language"));
    // Gives DeleteAll something to remove, as the store is empty again once "language" is deleted.
    Prefs::Set("rate_us", true);
    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::defaultPrefs().GetData()->Empty());
    EXPECT_TRUE(Prefs::defaultPrefs().dirty);
}

// Each engine reads the default store afresh from its own folders; nothing of an earlier engine is left over.
TEST(PrefsLifetime, TheDefaultStoreGoesWithTheEngine) {
    // Outlives both runs, so the file saved by the first engine is there for the second.
    const Testing::TempFolder home;
    const auto run = [&](auto&& body) {
        Engine::HeadlessPlatform::Settings settings;
        settings.home = home.Path();
        settings.graphics = false;
        // The engine lives until the lambda returns, so the body runs inside it and the default
        // store is gone before the next run starts.
        const Engine::Runtime runtime(std::make_unique<Engine::HeadlessPlatform>(settings));
        body();
    };
    run([] {
        Prefs::Set("sfx_volume", 0.25f);
        Prefs::Set("unsaved", 1);
        Prefs::Save(false);
        // Leaves the store dirty at shutdown. The second run reads 1, which shows that ending the
        // engine does not save.
        Prefs::defaultPrefs().Set("unsaved", 2);
    });
    run([] {
        EXPECT_EQ(Prefs::Get<float>("sfx_volume", 1.0f), 0.25f);
        EXPECT_EQ(Prefs::Get<int>("unsaved"), 1) << "a change never saved is lost with the engine";
    });
}

} // namespace
