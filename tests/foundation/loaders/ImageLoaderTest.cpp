/*
 * Exercises ImageLoader from a request to a decoded texture, with pictures on disk and behind a
 * loopback server. An entry is fetched by key, told to Load, and given frames until it is ready or
 * has failed; GetTextureFromWebp then turns the bytes into a texture. The fixture's Decode walks
 * that whole path and checks the texels, and the tests vary what surrounds it: repeated loads,
 * unloading, the cached copy of a download, bad sources, and work still under way when its entry
 * is dropped.
 */
#include "foundation/loaders/ImageLoader.h"

#include "engine/core/Object.h"
#include "engine/net/WebRequest.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <webp/encode.h>

using Engine::Color32;
using Testing::Fault;
using Testing::HttpReply;
using Testing::HttpRequest;
using Entry = ImageLoader::Texture;
namespace fs = std::filesystem;

namespace {

constexpr Color32 RED{255, 0, 0, 255};
constexpr Color32 GREEN{0, 255, 0, 255};
constexpr Color32 BLUE{0, 0, 255, 255};
// Half clear and not fully clear, because lossless WebP encoding may change the colour under
// texels whose alpha is 0.
constexpr Color32 CLEAR_WHITE{255, 255, 255, 128};

// A 2 x 2 lossless WebP: red and green on the top row, blue and half-clear white below.
std::string MakeWebp() {
    std::array<std::uint8_t, 16> rgba{};
    const std::array<Color32, 4> texels{RED, GREEN, BLUE, CLEAR_WHITE};
    for (std::size_t i = 0; i < texels.size(); ++i) {
        rgba[i * 4] = texels[i].r;
        rgba[i * 4 + 1] = texels[i].g;
        rgba[i * 4 + 2] = texels[i].b;
        rgba[i * 4 + 3] = texels[i].a;
    }
    std::uint8_t* output = nullptr;
    // The stride is 8 bytes: two texels of four bytes. The encoder allocates the output itself, so
    // it is copied into the string and then given back through WebPFree.
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), 2, 2, 8, &output);
    std::string bytes(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return bytes;
}

void ExpectTexel(const Engine::Image& image, int x, int y, Color32 expected) {
    const Color32 got = image.Pixel(x, y);
    EXPECT_NEAR(got.r, expected.r, 2) << x << "," << y;
    EXPECT_NEAR(got.g, expected.g, 2) << x << "," << y;
    EXPECT_NEAR(got.b, expected.b, 2) << x << "," << y;
    EXPECT_NEAR(got.a, expected.a, 2) << x << "," << y;
}

class ImageLoaderTest : public Testing::EngineFixture {
protected:
    ImageLoaderTest() : loader(Engine::Object::Create("player").AddBehaviour<ImageLoader>()) {
        picture = files.Write("pages/cover.webp", webp);
        files.Write("broken.webp", "RIFF not really a picture");
        server.Route("GET", "/images/(.*)", [this](const HttpRequest& request) {
            if (request.matches[1] != "cover.webp") return HttpReply{404, "none", "text/plain", {}};
            return HttpReply{200, webp, "image/webp", {}};
        });
    }

    // Runs frames until the entry is ready or has failed; false when neither came.
    bool FramesUntilSettled(Entry& entry, int limit = 600) {
        // The state is looked at before a frame is run, so an entry that has already settled costs
        // no frame.
        for (int i = 0; i < limit; ++i) {
            if (entry.IsReady() || entry.Failed()) return true;
            Frames(1);
        }
        return false;
    }

    // Loads and decodes; checks that the texels arrived bottom row first.
    std::shared_ptr<Engine::Texture> Decode(Entry& entry) {
        // A missing texture comes back as null without a failure here, which lets each caller say
        // whether that is an error. Row 0 of the texture is the bottom one, so blue, encoded first
        // on the lower row, is expected at (0, 0) and red at (0, 1).
        entry.Load();
        EXPECT_TRUE(FramesUntilSettled(entry));
        auto texture = entry.GetTextureFromWebp();
        if (!texture) return nullptr;
        EXPECT_EQ(texture->Width(), 2);
        EXPECT_EQ(texture->Height(), 2);
        const auto pixels = texture->ReadPixels();
        EXPECT_TRUE(pixels.has_value());
        if (pixels) {
            ExpectTexel(*pixels, 0, 0, BLUE);
            ExpectTexel(*pixels, 1, 0, CLEAR_WHITE);
            ExpectTexel(*pixels, 0, 1, RED);
            ExpectTexel(*pixels, 1, 1, GREEN);
        }
        return texture;
    }

    std::string webp = MakeWebp();
    Testing::TempFolder files;
    fs::path picture;
    // Its route reads webp through the captured fixture. Members are destroyed in reverse order,
    // so the server, declared later, goes before the bytes it hands out.
    Testing::LoopbackServer server;
    ImageLoader& loader;
};

TEST_F(ImageLoaderTest, ALocalFileDecodesOnceUntilUnloaded) {
    const auto entry = loader.Get("pages/cover", picture.string(), Engine::TextureFormat::Rgba8);
    // The key alone finds the entry: the other path and format given here are ignored, as the next
    // two checks confirm.
    EXPECT_EQ(loader.Get("pages/cover", "elsewhere.webp", Engine::TextureFormat::Alpha8), entry);
    EXPECT_EQ(entry->Path(), picture.string());
    EXPECT_EQ(entry->Format(), ImageLoader::TextureFormat::RGBA);
    // The key's slash becomes an underscore, so the entry is one file in the cache folder and
    // needs no subfolder.
    EXPECT_EQ(entry->PreparedPath(), Platform().CacheFolder() / "ilcache" / "pages_cover");
    EXPECT_TRUE(fs::is_directory(Platform().CacheFolder() / "ilcache")) << "made with the loader";
    EXPECT_EQ(entry->GetTextureFromWebp(), nullptr) << "nothing before it is ready";

    const auto texture = Decode(*entry);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(entry->IsReady()) << "a decoded entry answers through its texture";
    EXPECT_EQ(entry->GetTextureFromWebp(), texture);
    entry->Load();
    ASSERT_TRUE(FramesUntilSettled(*entry));
    EXPECT_EQ(entry->GetTextureFromWebp(), texture) << "asked again, a decoded entry hands out its texture";

    entry->Unload();
    EXPECT_FALSE(entry->IsBusy());
    const auto again = Decode(*entry);
    ASSERT_NE(again, nullptr);
    // The test still holds the first texture, so its address cannot have been used again: a
    // different pointer means a new texture.
    EXPECT_NE(again, texture);

    // Decode compares all four channels, so asking for Alpha8 changes the entry's Format but does
    // not strip the colours from the decoded texture.
    const auto local = loader.Get("local", Engine::WebRequest::FileUrl(picture), Engine::TextureFormat::Alpha8);
    EXPECT_EQ(local->Format(), ImageLoader::TextureFormat::A8);
    EXPECT_NE(Decode(*local), nullptr) << "a location with a scheme is read through a request";
}

TEST_F(ImageLoaderTest, ADownloadIsCachedUnderTheKeyAndFetchedOnce) {
    const auto entry = loader.Get("books/owl/cover", server.Url("/images/cover.webp"), Engine::TextureFormat::Rgba8);
    entry->Load();
    // With the Load inside Decode the entry is asked three times, yet the server may see one
    // request: a load under way is joined, not repeated.
    entry->Load();
    EXPECT_TRUE(entry->IsBusy());
    ASSERT_NE(Decode(*entry), nullptr);
    EXPECT_EQ(server.Requests().size(), 1U);
    // A download's file name is the key with underscores and "web" at the end. Path moves to this
    // file once the download is there, and its size matches the bytes served, so the picture is
    // stored still encoded.
    const fs::path cached = Platform().CacheFolder() / "ilcache" / "books_owl_coverweb";
    EXPECT_EQ(entry->Path(), cached.string());
    EXPECT_EQ(fs::file_size(cached), webp.size());

    entry->Unload();
    ASSERT_NE(Decode(*entry), nullptr) << "the cached copy is read again";
    EXPECT_EQ(server.Requests().size(), 1U);
}

TEST_F(ImageLoaderTest, AFailedDownloadLogsOnceAndReportsFailure) {
    struct Case {
        const char* name;
        std::string url;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"missing", server.Url("/images/gone.webp"), [] {}},
        {"dropped", server.Url("/images/cover.webp"), [this] { server.FailReply(1, Fault::Drop); }},
        {"cut short", server.Url("/images/cover.webp"), [this] { server.FailReply(1, Fault::CutShort); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Armed just before this case's own Load, so that the one spoiled reply goes to it. The
        // first case needs no fault, as the route answers 404 for that name.
        c.arrange();
        const auto entry = loader.Get(c.name, c.url, Engine::TextureFormat::Rgba8);
        log.Expect("ImageLoader: cannot download");
        entry->Load();
        ASSERT_TRUE(FramesUntilSettled(*entry));
        EXPECT_TRUE(entry->Failed());
        for (int i = 0; i < 5; ++i) {
            Frames(1);
            EXPECT_FALSE(entry->IsReady());
        }
        EXPECT_FALSE(entry->IsBusy());
        EXPECT_EQ(entry->GetTextureFromWebp(), nullptr);
    }
    // A failed entry tries again when asked; the server answers properly this time.
    const auto retried = loader.Get("dropped", "", Engine::TextureFormat::Rgba8);
    // Get found the entry made in the loop, which keeps the address it was first given. Its fault
    // was spent on one reply, so this load receives the whole picture.
    EXPECT_NE(Decode(*retried), nullptr);
    EXPECT_FALSE(retried->Failed());
}

TEST_F(ImageLoaderTest, BadSourcesGiveNoTextureAndOneErrorLine) {
    // Larger than any picture; sparse, so that it costs no disk, and refused before it is read.
    const auto huge = files.Write("huge.webp", "");
    std::filesystem::resize_file(huge, (std::uintmax_t{256} << 20) + 1);
    struct Case {
        const char* key;
        std::string path;
        const char* line;
    };
    // "missing" and "packaged" name the same absent file; the scheme in the second sends it
    // through a request, so it fails with a different line.
    const Case cases[] = {
        {"missing", (files.Path() / "none.webp").string(), "\t !File.Exists: "},
        {"broken", (files.Path() / "broken.webp").string(), "GetTextureFromWebp error: InvalidHeader"},
        {"huge", huge.string(), "is too large to be a picture"},
        {"packaged", Engine::WebRequest::FileUrl(files.Path() / "none.webp"),
         "LoadFileWithWebRequestForAndroid error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto entry = loader.Get(c.key, c.path, Engine::TextureFormat::Rgba8);
        entry->Load();
        ASSERT_TRUE(FramesUntilSettled(*entry));
        log.Expect(c.line);
        EXPECT_EQ(entry->GetTextureFromWebp(), nullptr);
        EXPECT_FALSE(entry->IsReady()) << "the entry is idle again";
    }

    auto truncated = webp;
    // The cut takes the end and leaves the header whole, so the failure comes from decoding and
    // not as the InvalidHeader of the broken file above.
    truncated.resize(truncated.size() - 6);
    ImageLoader::Error error = ImageLoader::Error::Success;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(truncated.data()), truncated.size());
    EXPECT_FALSE(ImageLoader::DecodeWebp(bytes, error).has_value());
    EXPECT_EQ(ImageLoader::ErrorName(error), "DecodingError");
}

// Pool jobs and downloads may still be on their way when an entry is unloaded or forgotten.
TEST_F(ImageLoaderTest, EntriesMayGoWhileTheirWorkIsInFlight) {
    const auto downloading = loader.Get("slow", server.Url("/images/cover.webp"), Engine::TextureFormat::Rgba8);
    server.FailReply(1, Fault::Stall);
    downloading->Load();
    Frames(2);
    downloading->Unload();
    EXPECT_FALSE(downloading->IsBusy()) << "an unloaded entry is idle, whatever it was doing";
    server.ReleaseStalls();
    EXPECT_NE(Decode(*downloading), nullptr) << "and loads again when asked";

    const auto queued = loader.Get("queued", picture.string(), Engine::TextureFormat::Rgba8);
    queued->Load();
    // No frame runs between Load and Unload, so the queued job can only report back after its
    // entry has become idle.
    queued->Unload();
    EXPECT_FALSE(queued->IsReady());
    for (int i = 0; i < 10; ++i)
        loader.Get("forgotten-" + std::to_string(i), picture.string(), Engine::TextureFormat::Rgba8)->Load();
    // The test kept none of the ten entries, so the loader lets go of them here while their jobs
    // may still be running. It did keep "queued", which goes on working outside the cache.
    loader.ClearCache();
    EXPECT_TRUE(loader.Textures().empty());
    Frames(10);
    EXPECT_FALSE(queued->IsReady()) << "the job queued before the unload raises nothing";
    EXPECT_NE(Decode(*queued), nullptr);
}

} // namespace
