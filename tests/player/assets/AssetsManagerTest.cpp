/*
 * Opens small books, from a folder or through a loopback server, and checks how assets are found,
 * loaded, shared, counted and let go. A requester registers a callback for a key on a page or on
 * the project; this loads nothing by itself. Load then starts a batch for that scope, delivers the
 * assets to the callbacks and adds to their reference counts, and Unload takes the count back and
 * announces a freed asset with null. Batches finish over several frames, so tests run frames until
 * a flag is set, and a release may need one frame more.
 */
#include "player/assets/AssetsManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/render/Texture.h"
#include "player/PlayerFixture.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "support/LoopbackServer.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using BookPlayer::AssetsManager;
using BookPlayer::Scene;

namespace {

// A book of two empty pages and one asset of every kind; the tests register what they need themselves.
constexpr const char* LIBRARY = R"({
    "pictures": {"shared": {"color": "#ff0000", "width": 2, "height": 2, "format": "png"},
                 "a": {"color": "#00ff00", "width": 2, "height": 2, "format": "png"},
                 "b": {"color": "#0000ff", "width": 2, "height": 2, "format": "png"},
                 "both": {"color": "#ffffff", "width": 2, "height": 2, "format": "png"},
                 "member": {"color": "#ffff00", "width": 2, "height": 2, "format": "png"},
                 "photo": {"color": "#00ffff", "width": 8, "height": 8, "format": "webp"}},
    "sounds": {"both": {"tone": 440, "seconds": 0.1}, "voice": {"tone": 330, "seconds": 0.2, "format": "opus"}},
    "data": {"plain": {"value": {"a": 1}}, "tree": {"format": "borlzf", "value": {"b": 2}}},
    "bundles": {"pack": ["member.png"]},
    "project": {"uuid": "library", "scenes": [
        {"id": 1, "type": "scene2d", "actions": []},
        {"id": 2, "type": "scene2d", "actions": []}]}})";

class AssetsLoader : public Testing::PlayerFixture {
protected:
    void Open(const std::string& where) { ASSERT_TRUE(Load(where).completed); }
    void OpenLibrary() { Open(Book(LIBRARY).string()); }

    AssetsManager& Assets() { return *Player().assetsManager; }
    // Goes by position, not by id: SceneAt(0) is the page with id 1.
    Scene& SceneAt(int index) { return *Player().project->scenes[static_cast<std::size_t>(index)]; }
    // Tells an unknown key, -1, from a known asset that nobody holds, 0.
    int Count(std::string_view key) {
        const auto resource = Assets().FindResource(key);
        return resource ? resource->referenceCount : -1;
    }

    // Registers a texture for the scene, counting deliveries and nulls. Kept in the fixture, whose members live
    // until the assets are freed after the test.
    struct Deliveries {
        int assets = 0;
        int nulls = 0;
    };
    // Tests and callbacks keep references to the entries. A std::map leaves its entries in place
    // when others are added, so these stay valid.
    std::map<std::string, Deliveries, std::less<>> seen;
    struct Received {
        std::shared_ptr<Engine::Texture> member, photo;
        std::shared_ptr<Engine::AudioClip> voice, both;
        DataTree::MapPtr tree;
        std::shared_ptr<AssetsManager::Bytes> plainBytes;
        // Adds 1 for a null and 100 for a map, so a final 1 means exactly one delivery, and that a
        // null.
        int plainAsMap = 0;
    } received;
    std::map<std::string, bool, std::less<>> done;
    // The callback keeps a reference to the counter and is called again when the asset is freed,
    // so the counter must outlive the registration. The handle returned is what UnRegister takes.
    std::shared_ptr<AssetsManager::BaseCallback> Watch(const Scene& scene, std::string_view key, Deliveries& into) {
        return Assets().Register<Engine::Texture>(
            scene, key, [&into](const std::shared_ptr<Engine::Texture>& t) { ++(t ? into.assets : into.nulls); });
    }

    void LoadScene(const Scene& scene) {
        // The flag lives in the fixture, not on the stack, so a batch that ends after a failed
        // wait still writes to a living bool. It is cleared first because a test may load the same
        // page twice.
        bool& loaded = done["scene " + std::to_string(scene.id)];
        loaded = false;
        Assets().Load(&scene, [&loaded] { loaded = true; });
        ASSERT_TRUE(RunUntil([&loaded] { return loaded; }));
    }
};

TEST_F(AssetsLoader, KeysResolveByTheExtensionTableFilesBeforeBundleMembers) {
    OpenLibrary();
    EXPECT_EQ(Assets().FindResource("both")->type, AssetsManager::Type::Audio) << ".wav comes before .png";
    const auto member = Assets().FindResource("member");
    ASSERT_TRUE(member);
    EXPECT_TRUE(member->bundle);
    // The extension decides the type: a picture in .webp and a sound in .opus count as external,
    // and come from files of their own here.
    EXPECT_EQ(Assets().FindResource("photo")->type, AssetsManager::Type::ExternalImage);
    EXPECT_EQ(Assets().FindResource("voice")->type, AssetsManager::Type::ExternalAudio);
    EXPECT_FALSE(Assets().HasResource("nothing"));
    // An unknown or empty key gives back no handle, so a caller must expect null from Register.
    EXPECT_FALSE(Assets().Register<Engine::Texture>(SceneAt(0), "nothing", nullptr));
    EXPECT_FALSE(Assets().Register<Engine::Texture>(SceneAt(0), "", nullptr));
    EXPECT_TRUE(Assets().HasFileName("a.png"));
    EXPECT_FALSE(Assets().HasFileName("member.png")) << "bundle members are no files of the folder";
}

TEST_F(AssetsLoader, EveryKindArrivesAsWhatItsRequesterAsksFor) {
    OpenLibrary();
    const Scene& scene = SceneAt(0);
    Received& r = received;
    Assets().Register<Engine::Texture>(scene, "member", [&r](const auto& texture) { r.member = texture; });
    Assets().Register<Engine::Texture>(scene, "photo", [&r](const auto& texture) { r.photo = texture; });
    Assets().Register<Engine::AudioClip>(scene, "voice", [&r](const auto& clip) { r.voice = clip; });
    Assets().Register<Engine::AudioClip>(scene, "both", [&r](const auto& clip) { r.both = clip; });
    Assets().Register<DataTree::Map>(scene, "tree", [&r](const DataTree::MapPtr& map) { r.tree = map; });
    Assets().Register<AssetsManager::Bytes>(scene, "plain", [&r](const auto& bytes) { r.plainBytes = bytes; });
    // A .bor file is bytes: asked for as a tree it arrives as null.
    Assets().Register<DataTree::Map>(scene, "plain",
                                     [&r](const DataTree::MapPtr& map) { r.plainAsMap += map ? 100 : 1; });
    // One load serves all the requests above, including the two that ask for "plain" as different
    // types.
    LoadScene(scene);
    ASSERT_TRUE(r.member);
    EXPECT_EQ(r.member->Width(), 2);
    ASSERT_TRUE(r.photo);
    EXPECT_EQ(r.photo->Width(), 8);
    // Held once, by the GPU, whether the picture came from a bundle or a file of its own.
    for (const auto& picture : {r.member, r.photo}) {
        EXPECT_FALSE(picture->Readable());
        EXPECT_TRUE(picture->EditablePixels().empty());
    }
    ASSERT_TRUE(r.voice);
    EXPECT_NEAR(r.voice->Length(), 0.2, 0.02);
    ASSERT_TRUE(r.both);
    ASSERT_TRUE(r.tree);
    EXPECT_EQ(HashtableExtensions::Get<std::int32_t>(*r.tree, "b", 0), 2);
    ASSERT_TRUE(r.plainBytes);
    EXPECT_FALSE(r.plainBytes->empty());
    EXPECT_EQ(r.plainAsMap, 1);
    EXPECT_EQ(Count("member"), 1);
    EXPECT_EQ(Count("pack"), 1) << "the bundle is held by its members";
}

TEST_F(AssetsLoader, OneFileIsLoadedOnceAndSharedScopesOnlyCount) {
    OpenLibrary();
    Deliveries& first = seen["first"];
    Deliveries& second = seen["second"];
    Deliveries& project = seen["project"];
    // Two requests from the page and one from the project name the same file. The count goes by
    // scope loaded, not by request: 1 after the project's load and 2 after the page's.
    Watch(SceneAt(0), "shared", first);
    Watch(SceneAt(0), "shared", second);
    Assets().Register<Engine::Texture>(
        *Player().project, "shared", [&project](const auto& texture) { ++(texture ? project.assets : project.nulls); });
    bool projectDone = false;
    Assets().Load(*Player().project, [&] { projectDone = true; });
    ASSERT_TRUE(RunUntil([&] { return projectDone; }));
    EXPECT_EQ(Count("shared"), 1);
    LoadScene(SceneAt(0));
    // Held already: counted once more for the scene, and every requester hears again.
    EXPECT_EQ(Count("shared"), 2);
    // Each load announces the asset to all who registered for the key, whatever their scope, so
    // two loads give 2 for each of the three.
    EXPECT_EQ(first.assets, 2);
    EXPECT_EQ(second.assets, 2);
    EXPECT_EQ(project.assets, 2);
}

TEST_F(AssetsLoader, ASwitchBetweenPagesThatShareATextureNeverFreesIt) {
    OpenLibrary();
    Deliveries& one = seen["one"];
    Deliveries& two = seen["two"];
    Watch(SceneAt(0), "shared", one);
    Watch(SceneAt(0), "a", one);
    Watch(SceneAt(1), "shared", two);
    Watch(SceneAt(1), "b", two);
    LoadScene(SceneAt(0));
    bool& switched = done["switched"];
    Assets().SwitchScene(&SceneAt(0), &SceneAt(1), [&switched] { switched = true; }, {}, {});
    // Read before a frame has run: the new page is already counted while the old one still holds
    // on. In this order the count goes 1, 2, 1 and never reaches 0, which would free the texture.
    const int countDuring = Count("shared");
    ASSERT_TRUE(RunUntil([&switched] { return switched; }));
    EXPECT_EQ(countDuring, 2);
    Frames(1);
    EXPECT_EQ(Count("shared"), 1);
    // The counter covers both of the first page's textures, so a freed "shared" would have made it
    // 2.
    EXPECT_EQ(one.nulls, 1) << "only the page's own texture went";
    EXPECT_EQ(Count("a"), 0);
}

TEST_F(AssetsLoader, AReleaseDuringABatchWaitsForItsEnd) {
    OpenLibrary();
    Deliveries& any = seen["any"];
    Watch(SceneAt(0), "a", any);
    Watch(SceneAt(1), "b", any);
    LoadScene(SceneAt(0));
    bool& loaded = done["second"];
    // The flag is not waited for here, so the batch is still running when the first page is
    // unloaded.
    Assets().Load(&SceneAt(1), [&loaded] { loaded = true; });
    ASSERT_TRUE(Assets().Loading());
    Assets().Unload(&SceneAt(0), nullptr);
    EXPECT_EQ(Count("a"), 1) << "deferred while the batch runs";
    EXPECT_EQ(Assets().DeferredCount(), 1U);
    ASSERT_TRUE(RunUntil([&loaded] { return loaded; }));
    // The batch's end alone is not relied on: the deferred release gets a frame to be carried out.
    Frames(1);
    EXPECT_EQ(Count("a"), 0);
    EXPECT_EQ(any.nulls, 1);
}

TEST_F(AssetsLoader, UnregisteringTheOnlyHandleFreesTheAssetOnceAndTellsEveryone) {
    OpenLibrary();
    Deliveries& kept = seen["kept"];
    Deliveries& dropped = seen["dropped"];
    Watch(SceneAt(0), "a", kept);
    auto handle = Watch(SceneAt(0), "a", dropped);
    LoadScene(SceneAt(0));
    ASSERT_EQ(Count("a"), 1);
    // The page holds "a" once for both requests, so dropping one request takes the count from 1 to
    // 0 although the other stays registered. That other request is also what makes the next
    // LoadScene fetch the asset again.
    Assets().UnRegister(handle);
    EXPECT_EQ(Count("a"), 0);
    EXPECT_EQ(kept.nulls, 1);
    EXPECT_EQ(dropped.nulls, 1) << "the unregistered one hears too";
    // Held again by another load: a second unregistering of the same handle releases nothing.
    LoadScene(SceneAt(0));
    ASSERT_EQ(Count("a"), 1);
    Assets().UnRegister(handle);
    EXPECT_EQ(Count("a"), 1);
}

TEST_F(AssetsLoader, UnloadAllInTheMiddleOfABatchStopsItAndFreesWhatIsHeld) {
    OpenLibrary();
    Deliveries& held = seen["held"];
    Deliveries& pending = seen["pending"];
    Watch(SceneAt(0), "a", held);
    Watch(SceneAt(1), "photo", pending);
    LoadScene(SceneAt(0));
    bool& completed = done["completed"];
    Assets().Load(&SceneAt(1), [&completed] { completed = true; });
    // Put off because a batch is running. UnloadAll then clears the queue along with the batch,
    // and the texture is announced as freed once, not once for each of the two calls.
    Assets().Unload(&SceneAt(0), nullptr);
    Assets().UnloadAll();
    EXPECT_FALSE(Assets().Loading());
    EXPECT_EQ(Assets().DeferredCount(), 0U);
    EXPECT_EQ(held.nulls, 1);
    // Time for a late completion or delivery to show itself; the callback of a stopped batch is
    // not called at all.
    Frames(30);
    EXPECT_FALSE(completed);
    EXPECT_EQ(pending.assets, 0);
}

TEST_F(AssetsLoader, FailingFilesAreRetriedFourTimesThenGivenUpForTheBatch) {
    Testing::LoopbackServer server;
    Book(LIBRARY);
    // Removed after the book was written, so the project still lists both files but the server has
    // none to send.
    std::filesystem::remove(folder.Path() / "book" / "a.png");
    std::filesystem::remove(folder.Path() / "book" / "b.png");
    server.ServeFolder("/books/", folder.Path());
    Open(server.Url("/books/book"));
    Deliveries& any = seen["any"];
    Watch(SceneAt(0), "a", any);
    Watch(SceneAt(0), "b", any);
    Watch(SceneAt(0), "shared", any);
    // One expected line for each of the two missing files. The batch still ends, or LoadScene
    // would not see its flag set.
    log.Expect("Giving up the download");
    log.Expect("Giving up the download");
    LoadScene(SceneAt(0));
    std::size_t aRequests = 0;
    std::size_t bRequests = 0;
    for (const auto& request : server.Requests()) {
        aRequests += request.path.ends_with("/a.png") ? 1 : 0;
        bRequests += request.path.ends_with("/b.png") ? 1 : 0;
    }
    // The first try and four retries make 5 requests per file. The log counts only the retries:
    // two files with 4 each make 8.
    EXPECT_EQ(aRequests, 5U);
    EXPECT_EQ(bRequests, 5U);
    EXPECT_EQ(any.assets, 1) << "only the file that is there";
    EXPECT_EQ(any.nulls, 0) << "a file given up is not announced";
    EXPECT_EQ(Count("a"), 0);
    int retries = 0;
    for (const auto& line : log.Lines())
        retries += line.text.starts_with("Retry downloading: ") ? 1 : 0;
    EXPECT_EQ(retries, 8);
}

TEST_F(AssetsLoader, OverlappingBatchesKeepLoadingUntilTheLastEndsAndCountBoth) {
    Testing::LoopbackServer server;
    Book(LIBRARY);
    server.ServeFolder("/books/", folder.Path());
    Open(server.Url("/books/book"));
    Deliveries& any = seen["any"];
    Watch(SceneAt(0), "a", any);
    Watch(SceneAt(1), "b", any);
    // The first batch's file is held back by the server; two more batches start meanwhile, one asking for it too.
    server.FailReply(1, Testing::Fault::Stall);
    bool& first = done["first"];
    bool& second = done["second"];
    bool& third = done["third"];
    Assets().Load(&SceneAt(0), [&first] { first = true; });
    // Waits until the request for a.png has reached the server, so the first batch is truly held
    // up before the others start.
    ASSERT_TRUE(RunUntil([&server] {
        const auto requests = server.Requests();
        return std::ranges::any_of(requests, [](const auto& request) { return request.path.ends_with("/a.png"); });
    }));
    Assets().Load({"b"}, [&second] { second = true; });
    Assets().Load({"a"}, [&third] { third = true; });
    // The second batch needs only b.png, which is not held back, and ends while the first and
    // third still wait for a.png.
    ASSERT_TRUE(RunUntil([&second] { return second; }));
    EXPECT_FALSE(first);
    EXPECT_TRUE(Assets().Loading()) << "the other batches still run";
    server.ReleaseStalls();
    ASSERT_TRUE(RunUntil([&] { return first && third; }));
    EXPECT_FALSE(Assets().Loading());
    EXPECT_EQ(Count("a"), 2) << "both batches that asked for it hold it";
    EXPECT_EQ(Count("b"), 1);
    // One delivery is for "a" and one for "b". The third batch found "a" under way, so it added to
    // the count without a delivery of its own.
    EXPECT_EQ(any.assets, 2) << "one delivery per file: the waiting batch counted, it did not fetch";
}

TEST_F(AssetsLoader, DamagedFilesAndBundleMembersAreToldAndGivenUpAlikeUntilReleased) {
    // Each kind damaged twice: once as a file of its own, once in the bundle beside a picture that the book holds
    // for itself.
    folder.Write("junk.png", "not a picture");
    folder.Write("junk.webp", "not a picture");
    folder.Write("junk.wav", "not a sound");
    // "files" gives each junk file a key and a place in the book. The two trees hold a list, [1,
    // 2], where a map is wanted, so they fail like the pictures and sounds. The member is the one
    // sound asset in the bundle.
    const auto book = Book(R"({"pictures": {"member": {"color": "#ffff00", "width": 2, "height": 2, "format": "png"}},
        "files": {"loose-pic": "junk.png", "loose-photo": "junk.webp", "loose-sound": "junk.wav",
                  "packed-pic": "junk.png", "packed-photo": "junk.webp", "packed-sound": "junk.wav"},
        "data": {"loose-tree": {"format": "borlzf", "value": [1, 2]},
                 "packed-tree": {"format": "borlzf", "value": [1, 2]}},
        "bundles": {"pack": ["member.png", "packed-pic.png", "packed-photo.webp", "packed-sound.wav",
                             "packed-tree.borlzf"]},
        "project": {"uuid": "damaged", "scenes": [{"id": 1, "type": "scene2d", "actions": []}]}})");
    Open(book.string());
    const std::vector<std::string> files{"loose-pic.png",     "loose-photo.webp",  "loose-sound.wav",
                                         "loose-tree.borlzf", "packed-pic.png",    "packed-photo.webp",
                                         "packed-sound.wav",  "packed-tree.borlzf"};
    std::vector<std::string> damaged;
    damaged.reserve(files.size());
    // The key is the file name up to its dot: loose-pic.png is asked for as "loose-pic".
    for (const std::string& file : files)
        damaged.push_back(file.substr(0, file.find('.')));
    Deliveries& kept = seen["member"];
    // Held by the project for the whole test, so the bundle stays in use while the damaged members
    // beside it fail and are released.
    Assets().Register<Engine::Texture>(*Player().project, "member",
                                       [&kept](const auto& texture) { ++(texture ? kept.assets : kept.nulls); });
    bool& projectDone = done["project"];
    Assets().Load(*Player().project, [&projectDone] { projectDone = true; });
    ASSERT_TRUE(RunUntil([&projectDone] { return projectDone; }));
    for (const std::string& key : damaged) {
        Deliveries& into = seen[key];
        // All kinds are asked for as a tree, as no asset is due to arrive. The counter goes up on
        // every call without a look at the pointer, so it also shows that there is just one call.
        Assets().Register<DataTree::Map>(SceneAt(0), key, [&into](const DataTree::MapPtr&) { ++into.nulls; });
    }
    // Expects the lines of one full attempt: one for each of the 8 files, and a further one for
    // each of the two .webp and two .wav files, 12 in all. It must run before each load that reads
    // the files.
    const auto expectFailures = [this, &files] {
        for (const std::string& file : files)
            log.Expect(file + " does not decode");
        for (int i = 0; i < 2; ++i) {
            log.Expect("GetTextureFromWebp error");
            log.Expect("Audio: cannot read");
        }
    };
    expectFailures();
    LoadScene(SceneAt(0));
    for (const std::string& key : damaged) {
        SCOPED_TRACE(key);
        EXPECT_EQ(seen[key].nulls, 1) << "told once that nothing came";
        EXPECT_EQ(Count(key), 0);
    }
    // Given up: another load of the scene reads none of them again, and logs nothing.
    LoadScene(SceneAt(0));
    for (const std::string& key : damaged)
        EXPECT_EQ(seen[key].nulls, 1) << key;
    // Letting them go takes nothing from the member that the book holds in the same bundle.
    Assets().Unload(&SceneAt(0), nullptr);
    Frames(1);
    EXPECT_EQ(Count("member"), 1);
    EXPECT_EQ(Count("pack"), 1);
    EXPECT_EQ(kept.assets, 1);
    EXPECT_EQ(kept.nulls, 0);
    // Released, they are tried afresh.
    expectFailures();
    // The same 12 lines are due a second time, which shows that the unload cleared the mark of
    // having been given up.
    LoadScene(SceneAt(0));
}

TEST_F(AssetsLoader, OverlappingBatchesReadABundleMemberOnceAndLetTheBundleGoWithIt) {
    Testing::LoopbackServer server;
    Book(LIBRARY);
    server.ServeFolder("/books/", folder.Path());
    Open(server.Url("/books/book"));
    std::vector<std::shared_ptr<Engine::Texture>> delivered;
    Assets().Register<Engine::Texture>(SceneAt(0), "member", [&delivered](const auto& texture) {
        // The null that comes with the release is left out, so the list holds only real
        // deliveries.
        if (texture) delivered.push_back(texture);
    });
    // The bundle is held back while a second batch asks for its member too.
    server.FailReply(1, Testing::Fault::Stall);
    bool& first = done["first"];
    bool& second = done["second"];
    Assets().Load(&SceneAt(0), [&first] { first = true; });
    // The bundle itself is what gets requested, not member.png. Once its request is in, the second
    // batch is sure to find the member under way.
    ASSERT_TRUE(RunUntil([&server] {
        const auto requests = server.Requests();
        return std::ranges::any_of(requests,
                                   [](const auto& request) { return request.path.ends_with("/pack.bundle"); });
    }));
    Assets().Load({"member"}, [&second] { second = true; });
    server.ReleaseStalls();
    ASSERT_TRUE(RunUntil([&] { return first && second; }));
    // Two batches hold the member, but the bundle is counted per member held, so it stays at 1.
    EXPECT_EQ(Count("member"), 2);
    EXPECT_EQ(Count("pack"), 1) << "held by its member, once";
    // Both batches deliver here, unlike the overlap on a file of its own, where the waiting one
    // only counts. They must hand out the same texture.
    ASSERT_EQ(delivered.size(), 2U);
    EXPECT_EQ(delivered[0].get(), delivered[1].get()) << "one picture, read once";
    // Drops the test's own pointers, so the test does not keep the texture alive past its release.
    delivered.clear();
    // The member has two holds, one from the page's load and one from the load by key. Each is
    // given back the way it was taken, and only the second brings the count to 0.
    Assets().Unload(&SceneAt(0), nullptr);
    Assets().Unload({"member"});
    Frames(1);
    EXPECT_EQ(Count("member"), 0);
    EXPECT_EQ(Count("pack"), 0);
    EXPECT_FALSE(Assets().FindResource("pack")->assetBundle) << "the archive goes with its last member";
}

TEST_F(AssetsLoader, NamesThatLeaveTheBookFolderAreIgnored) {
    // Three lists carry names that leave the folder: the files, the group names and the members of
    // a group. Good names stand beside the bad ones to show that a refusal drops the single name,
    // not its list.
    const auto book = Book(R"({"project": {"uuid": "escape", "files": ["../secret.png", "/etc/passwd.png", "ok.png"],
        "groups": {"../pack": ["x.png"], "pack": ["../../y.png", "z.png"]},
        "scenes": [{"id": 1, "type": "scene2d", "actions": []}]}})");
    // A real file in the place that "../secret.png" points to, so the name is refused for where it
    // leads and not because nothing is there.
    folder.Write("secret.png", "not for the book");
    // The condition only picks the wording: "../pack" has a p at index 3 and is a bundle group,
    // while the other two are file names.
    for (const char* name : {"secret.png", "passwd.png", "../pack"})
        log.Expect(std::string("Ignoring the ") +
                   (name[0] == '.' && name[1] == '.' && name[3] == 'p' ? "bundle group '" : "file name '"));
    ASSERT_TRUE(Load(book).completed);
    EXPECT_FALSE(Assets().HasResource("../secret"));
    EXPECT_FALSE(Assets().HasResource("/etc/passwd"));
    EXPECT_FALSE(Assets().HasResource("../../y"));
    // No file exists for "z" or "ok": HasResource goes by what the project lists.
    EXPECT_TRUE(Assets().HasResource("z"));
    EXPECT_TRUE(Assets().HasResource("ok"));
}

TEST_F(AssetsLoader, LinksThatLeadOutOfTheBookFolderAreNotFollowed) {
    namespace fs = std::filesystem;
    const auto outside = Book(LIBRARY, "outside");
    // The links are listed as files of the project by hand, since they are made only after the
    // book has been written.
    const auto book = Book(R"({"pictures": {"ok": {"color": "#ff0000", "width": 2, "height": 2, "format": "png"}},
        "project": {"uuid": "links", "files": ["ok.png", "alias.png", "stolen.png", "photo.webp", "voice.opus"],
        "scenes": [{"id": 1, "type": "scene2d", "actions": []}]}})",
                           "linked");
    // A relative link is read from the folder it lies in, so "ok.png" stays inside the book and
    // "../outside/a.png" leaves it. The next two use full paths. All three that lead out point to
    // real, readable assets, so only the place they lead to can be the reason for a refusal.
    fs::create_symlink("ok.png", book / "alias.png");
    fs::create_symlink("../outside/a.png", book / "stolen.png");
    fs::create_symlink(outside / "photo.webp", book / "photo.webp");
    fs::create_symlink(outside / "voice.opus", book / "voice.opus");
    Open(book.string());
    const Scene& scene = SceneAt(0);
    Received& r = received;
    std::shared_ptr<Engine::Texture> alias;
    // Counts every call, so 0 below means that not even a null was delivered for the refused link.
    int stolen = 0;
    Assets().Register<Engine::Texture>(scene, "alias", [&alias](const auto& texture) { alias = texture; });
    Assets().Register<Engine::Texture>(scene, "stolen", [&stolen](const auto&) { ++stolen; });
    Assets().Register<Engine::Texture>(scene, "photo", [&r](const auto& texture) { r.photo = texture; });
    Assets().Register<Engine::AudioClip>(scene, "voice", [&r](const auto& clip) { r.voice = clip; });
    for (const char* name : {"stolen.png", "photo.webp", "voice.opus"})
        log.Expect(std::string("Ignoring the file '") + name + "'");
    LoadScene(scene);
    ASSERT_TRUE(alias) << "a link that stays inside the folder is followed";
    EXPECT_EQ(alias->Width(), 2);
    EXPECT_EQ(stolen, 0);
    EXPECT_FALSE(r.photo);
    EXPECT_FALSE(r.voice);
    // The next loads need the player free, so the wait is for both the project to be gone and the
    // player to be idle.
    Player().Unload(nullptr);
    ASSERT_TRUE(RunUntil([this] { return !Player().project && !Player().busy; }));

    // A project file that leads out of the folder is not read; the folder itself may be a link.
    const fs::path borrowed = folder.Path() / "borrowed";
    fs::create_directory(borrowed);
    fs::create_symlink(outside / "out.datalzf", borrowed / "out.datalzf");
    log.Expect("Ignoring the file 'out.datalzf'");
    // The link leads to the project file of a complete book, which would load if it were followed.
    EXPECT_EQ(Load(borrowed).error, std::optional(BookPlayer::Player::Error::FailedToLoad));
    fs::create_directory_symlink(outside, folder.Path() / "alias-of-outside");
    // A link in place of the book folder is accepted, since the files then lie inside the folder
    // it leads to.
    EXPECT_TRUE(Load(folder.Path() / "alias-of-outside").completed);

    // A project file that is a pipe would hold the read open for ever: it is no file to read.
    const fs::path piped = folder.Path() / "piped";
    fs::create_directory(piped);
    // Opening a pipe to read blocks until someone opens it to write, and nobody does here. The
    // project file must therefore be known for a pipe before it is opened.
    ASSERT_EQ(::mkfifo((piped / "out.datalzf").c_str(), 0600), 0);
    // Allowed, where the link above was expected: the test rests on the error that Load returns,
    // not on this line.
    log.Allow("Ignoring the file 'out.datalzf'");
    EXPECT_EQ(Load(piped).error, std::optional(BookPlayer::Player::Error::FailedToLoad));
}

} // namespace
