/*
 * Asks the picture loader for files and for decoders of the test's own, then runs engine frames
 * until the callbacks have come. Decoding happens on the runtime's pool, while uploads and
 * deliveries happen in frames, so nothing arrives until frames run. The caller holds each request
 * handle for as long as it wants the picture, since letting go of it cancels the delivery. A
 * picture that fails is delivered as a null texture along with one log line.
 */
#include "engine/render/PictureLoader.h"

#include "engine/render/RenderFixture.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using Engine::PictureLoader;
using Testing::PixelNear;

namespace {

// A bound on the wait, so a delivery that never comes fails the test and does not hang it.
constexpr int FRAME_LIMIT = 1200;

// Gives each test a folder for its pictures and a frame number that callbacks read to note when
// they ran.
class PictureLoads : public Testing::EngineFixture {
protected:
    // A cover-sized picture of three channels: its bottom row `bottom`, every other row `rest`.
    std::filesystem::path Picture(const std::string& name, Engine::Color32 bottom, Engine::Color32 rest,
                                  int width = 1024, int height = 768) const {
        Engine::Image image(width, height, 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.SetPixel(x, y, y == 0 ? bottom : rest);
        }
        const auto path = folder.Path() / name;
        // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and
        // cannot stand in a function that returns a path.
        EXPECT_TRUE(image.SavePng(path));
        return path;
    }

    // Runs frames until `done`, noting which frame each delivery came in.
    template <typename Done>
    bool FramesUntil(Done&& done) {
        // The condition is tested before each frame, so one that already holds runs no frame.
        for (int i = 0; i < FRAME_LIMIT; ++i) {
            if (done()) return true;
            // Raised before the frame runs, so a callback inside the first frame reads 1.
            ++frame;
            Frames(1);
        }
        // The last frame allowed may have been the one that met the condition.
        return done();
    }

    Testing::TempFolder folder;
    int frame = 0;
};

TEST_F(PictureLoads, PicturesArriveDecodedAndUploadedInTheOrderAsked) {
    const std::vector<Engine::Color32> colours = {Testing::RED, Testing::GREEN, Testing::BLUE, Testing::WHITE,
                                                  Testing::RED};
    auto& loader = PictureLoader::Current();
    // Keeps the handles alive until the end of the test; a dropped one would cancel its picture.
    std::vector<std::shared_ptr<Engine::PictureRequest>> requests;
    std::vector<std::pair<int, std::shared_ptr<Engine::Texture>>> arrived;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const auto file = Picture("cover" + std::to_string(i) + ".png", colours[i], Testing::BLACK);
        // Delivery i must find exactly i pictures arrived before it, whichever decode finished
        // first.
        requests.push_back(loader.Load(file, [this, &arrived, i](std::shared_ptr<Engine::Texture> texture) {
            EXPECT_EQ(arrived.size(), i) << "in the order asked";
            arrived.emplace_back(frame, std::move(texture));
        }));
    }
    EXPECT_TRUE(arrived.empty()) << "nothing is delivered inside the call";
    ASSERT_TRUE(FramesUntil([&] { return arrived.size() == colours.size(); }));
    EXPECT_EQ(loader.Pending(), 0U);

    for (std::size_t i = 0; i < arrived.size(); ++i) {
        const auto& texture = arrived[i].second;
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Width(), 1024);
        EXPECT_EQ(texture->Height(), 768);
        // The files hold three channels, and the texture has four.
        EXPECT_EQ(texture->Format(), Engine::TextureFormat::Rgba8);
        EXPECT_TRUE(texture->EditablePixels().empty()) << "uploaded, with no CPU copy left";
        const Engine::Image back = texture->ReadPixels().value_or(Engine::Image{});
        ASSERT_GT(back.Width(), 0) << i;
        // Row 0 is the bottom row and carries the picture's own colour, so this catches both a
        // flipped picture and one given to the wrong request.
        EXPECT_TRUE(PixelNear(back, 10, 0, colours[i], 0)) << i;
        EXPECT_TRUE(PixelNear(back, 10, 767, Testing::BLACK, 0)) << i;
    }
}

// Asked at a size, a larger picture comes reduced on the pool, each side on its own and never beyond its own size,
// its pixels the averages of those they cover.
TEST_F(PictureLoads, APictureAskedAtASizeComesReducedToIt) {
    // Two rows of 1024, red below and blue above: reduced to one row, purple. The shape is kept: the side that needs
    // more of the picture decides.
    const auto file = Picture("cover.png", Testing::RED, Testing::BLUE, 1024, 2);
    // The picture shrinks by the smaller of the two sides' ratios, and a side of zero asks for
    // nothing. For 256 x 1 the ratios are 1024 / 256 = 4 and 2 / 1 = 2, so it shrinks by 2 to 512
    // x 1. For 2000 x 1 the width would have to grow, so it stays whole. For 100 x 0 the width
    // alone decides, and the height of 0.2 is held at one row.
    const struct {
        glm::ivec2 asked;
        glm::ivec2 arrives;
    } cases[] = {{{512, 1}, {512, 1}}, {{256, 1}, {512, 1}}, {{256, 2}, {1024, 2}}, {{2000, 1}, {1024, 2}},
                 {{0, 1}, {512, 1}},   {{100, 0}, {100, 1}}, {{}, {1024, 2}}};
    auto& loader = PictureLoader::Current();
    std::vector<std::shared_ptr<Engine::PictureRequest>> requests;
    requests.reserve(std::size(cases));
    // Full size from the start, since each callback writes to its own slot. A null slot means not
    // arrived, so a failed load would also run the wait out.
    std::vector<std::shared_ptr<Engine::Texture>> arrived(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        requests.push_back(loader.Load(
            file, [&arrived, i](std::shared_ptr<Engine::Texture> texture) { arrived[i] = std::move(texture); },
            cases[i].asked));
    ASSERT_TRUE(FramesUntil(
        [&] { return std::ranges::all_of(arrived, [](const auto& texture) { return texture != nullptr; }); }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(glm::ivec2(arrived[i]->Width(), arrived[i]->Height()), cases[i].arrives);
        const Engine::Image back = arrived[i]->ReadPixels().value_or(Engine::Image{});
        ASSERT_GT(back.Width(), 0);
        // Red and blue average to 127.5 in each of their channels, hence 128 with a tolerance of
        // 1. Where both rows are kept, the bottom one is still plain red.
        const Engine::Color32 bottom = cases[i].arrives.y == 1 ? Engine::Color32{128, 0, 128, 255} : Testing::RED;
        EXPECT_TRUE(PixelNear(back, back.Width() / 2, 0, bottom, 1));
    }
}

TEST_F(PictureLoads, UploadsOfPicturesDecodedTogetherSpreadOverFrames) {
    // Five pictures of three megabytes, all decoded before the next frame: two, two and one go up.
    auto& loader = PictureLoader::Current();
    std::vector<std::shared_ptr<Engine::PictureRequest>> requests;
    std::vector<int> arrivals;
    for (int i = 0; i < 5; ++i) {
        // Four channels of 1024 x 768 make 3,145,728 bytes for each picture. The decoder makes a
        // blank image, so no file is read.
        const auto decode = [](std::string&) { return std::optional<Engine::Image>(Engine::Image(1024, 768, 4)); };
        requests.push_back(loader.Decode("cover", decode, [&](const auto&) { arrivals.push_back(frame); }));
    }
    // Waits without running a frame, so that all five are decoded before the first one. Otherwise
    // the spread would depend on the pool's timing.
    while (Runtime().Pool().InFlight() > 0)
        std::this_thread::yield();
    // Counts with the fixture's own member, which the callbacks record, so the first frame here is
    // 0. The fourth frame shows that nothing more comes after the fifth picture.
    for (frame = 0; frame < 4; ++frame)
        Frames(1);
    EXPECT_EQ(arrivals, (std::vector<int>{0, 0, 1, 1, 2}));
    EXPECT_EQ(loader.Uploads(), 5U);
}

TEST_F(PictureLoads, ADroppedRequestIsNeverDelivered) {
    auto& loader = PictureLoader::Current();
    const auto file = Picture("small.png", Testing::GREEN, Testing::GREEN, 8, 8);
    int delivered = 0;
    std::shared_ptr<Engine::PictureRequest> kept;
    std::shared_ptr<Engine::PictureRequest> other;
    auto dropped = loader.Load(file, [&](const auto&) { ADD_FAILURE() << "dropped before it came"; });
    // Lets go of the one handle before any frame has run, so the callback must not be called even
    // if the decode is already under way.
    dropped.reset();
    // The first delivery lets go of itself and of the one after it, inside the call.
    kept = loader.Load(file, [&](const std::shared_ptr<Engine::Texture>& texture) {
        EXPECT_NE(texture, nullptr);
        ++delivered;
        // The callback goes on to use its captures after this line, so it has to outlive the
        // handle that it drops here.
        kept.reset();
        other.reset();
    });
    other = loader.Load(file, [&](const auto&) { ADD_FAILURE() << "dropped by the delivery before it"; });
    // Waits for the pool as well, so the decodes of the dropped requests have ended too.
    ASSERT_TRUE(FramesUntil([&] { return delivered == 1 && Runtime().Pool().InFlight() == 0; }));
    // Two more frames give a wrong late delivery the chance to show itself.
    Frames(2);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(loader.Pending(), 0U);
}

TEST_F(PictureLoads, APictureThatDoesNotLoadComesAsNothingWithOneLine) {
    auto& loader = PictureLoader::Current();
    struct Case {
        std::string name;
        std::shared_ptr<Engine::PictureRequest> request;
        // Needed because a failed picture comes as null, which cannot be told from one that has
        // not come yet.
        bool delivered = false;
    };
    // Never resized after this, as the callbacks refer to its elements by index.
    std::vector<Case> cases(3);
    const auto deliver = [&](std::size_t i) {
        return [&cases, i](const std::shared_ptr<Engine::Texture>& texture) {
            EXPECT_EQ(texture, nullptr) << cases[i].name;
            cases[i].delivered = true;
        };
    };
    cases[0].name = "missing.png";
    log.Expect("picture not loaded from " + (folder.Path() / "missing.png").string());
    cases[0].request = loader.Load(folder.Path() / "missing.png", deliver(0));
    cases[1].name = "damaged.png";
    // Write also creates the file, so this line has to come before the load below.
    log.Expect("picture not loaded from " + folder.Write("damaged.png", "\x89PNG not really").string());
    cases[1].request = loader.Load(folder.Path() / "damaged.png", deliver(1));
    // A decoder of the caller's that gives up, with its reason.
    cases[2].name = "own";
    log.Expect("picture not loaded from own: no such format");
    cases[2].request = loader.Decode(
        "own",
        [](std::string& why) -> std::optional<Engine::Image> {
            // The reason given here ends up in the log line, after the name passed to Decode.
            why = "no such format";
            return std::nullopt;
        },
        deliver(2));
    ASSERT_TRUE(FramesUntil([&] { return std::ranges::all_of(cases, &Case::delivered); }));
}

} // namespace
