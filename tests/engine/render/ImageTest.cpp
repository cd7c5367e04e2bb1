#include "engine/render/Image.h"

#include "RenderFixture.h"

#include <array>
#include <thread>
#include <vector>

using Engine::Color32;
using Engine::Image;
using Testing::PixelNear;

namespace {

// A 2 x 2 RGB file as another encoder wrote it: top row red, green; bottom row blue, white.
constexpr std::array<std::uint8_t, 75> TWO_BY_TWO_PNG = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x12, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0x00, 0xc2, 0x0c, 0xff, 0x81, 0x00, 0x00, 0x1f, 0xee,
    0x05, 0xfb, 0x0b, 0xd9, 0x68, 0x8b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xffffffffU;
    for (const auto byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - (8 * i)));
}

// Quadrants of flat colour, 8-pixel aligned so that JPEG blocks stay flat.
Image Quadrants(int channels) {
    Image image(16, 16, channels);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Color32 color =
                y < 8 ? (x < 8 ? Testing::RED : Testing::GREEN) : (x < 8 ? Testing::BLUE : Color32{255, 255, 255, 128});
            image.SetPixel(x, y, color);
        }
    }
    return image;
}

} // namespace

TEST(Image, DecodedFilesHaveTheirBottomRowFirst) {
    Testing::LogWatch watch;
    const Engine::Image image = Image::Decode(TWO_BY_TWO_PNG).value_or(Engine::Image{});
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.Channels(), 3);
    EXPECT_TRUE(PixelNear(image, 0, 0, Testing::BLUE, 0));
    EXPECT_TRUE(PixelNear(image, 1, 0, Testing::WHITE, 0));
    EXPECT_TRUE(PixelNear(image, 0, 1, Testing::RED, 0));
    EXPECT_TRUE(PixelNear(image, 1, 1, Testing::GREEN, 0));
}

TEST(Image, PngAndJpegRoundTrips) {
    Testing::LogWatch watch;
    struct Case {
        int channels;
        bool jpeg;
        int tolerance;
    };
    for (const auto& [channels, jpeg, tolerance] :
         {Case{4, false, 0}, Case{3, false, 0}, Case{1, false, 0}, Case{3, true, 5}, Case{4, true, 5}}) {
        SCOPED_TRACE(testing::Message() << channels << " channels, " << (jpeg ? "JPEG" : "PNG"));
        const Image original = Quadrants(channels);
        const auto bytes = jpeg ? original.EncodeJpeg(95) : original.EncodePng();
        ASSERT_FALSE(bytes.empty());
        const Engine::Image decoded = Image::Decode(bytes).value_or(Engine::Image{});
        ASSERT_FALSE(decoded.Empty());
        ASSERT_EQ(decoded.Width(), 16);
        ASSERT_EQ(decoded.Height(), 16);
        // JPEG has no alpha; a one-channel PNG comes back as grey RGB.
        for (const auto [x, y] : {std::pair{2, 2}, std::pair{13, 2}, std::pair{2, 13}, std::pair{13, 13}}) {
            Color32 expected = original.Pixel(x, y);
            if (channels == 1) expected = {expected.a, expected.a, expected.a, 255};
            if (jpeg || decoded.Channels() == 3) expected.a = 255;
            EXPECT_TRUE(PixelNear(decoded, x, y, expected, tolerance));
        }
    }
}

// A JPEG that is to be reduced decodes at the smallest of the decoder's scales that still covers what is asked,
// never above its own size, with the same picture.
TEST(Image, AJpegDecodesNoLargerThanTheSizeAsked) {
    Testing::LogWatch watch;
    Image original(1024, 768, 3);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            original.SetPixel(
                x, y, y < 384 ? (x < 512 ? Testing::RED : Testing::GREEN) : (x < 512 ? Testing::BLUE : Testing::WHITE));
    const auto bytes = original.EncodeJpeg(90);
    ASSERT_FALSE(bytes.empty());
    struct Case {
        glm::ivec2 asked;
        glm::ivec2 decoded;
    };
    for (const auto& [asked, decoded] :
         {Case{{0, 0}, {1024, 768}}, Case{{157, 118}, {256, 192}}, Case{{100, 0}, {128, 96}},
          Case{{0, 100}, {256, 192}}, Case{{2000, 2000}, {1024, 768}}, Case{{1024, 1}, {1024, 768}}}) {
        SCOPED_TRACE(testing::Message() << "asked " << asked.x << " x " << asked.y);
        const Image image = Image::Decode(bytes, nullptr, asked).value_or(Image{});
        ASSERT_EQ(image.Width(), decoded.x);
        ASSERT_EQ(image.Height(), decoded.y);
        const int left = decoded.x / 4;
        const int right = decoded.x * 3 / 4;
        const int low = decoded.y / 4;
        const int high = decoded.y * 3 / 4;
        EXPECT_TRUE(PixelNear(image, left, low, Testing::RED, 6));
        EXPECT_TRUE(PixelNear(image, right, low, Testing::GREEN, 6));
        EXPECT_TRUE(PixelNear(image, left, high, Testing::BLUE, 6));
        EXPECT_TRUE(PixelNear(image, right, high, Testing::WHITE, 6));
    }
}

// Pictures of more than LARGE_DECODE_BYTES, asked of four threads at once, decode one after another, and whole.
TEST(Image, LargePicturesDecodeOneAtATime) {
    constexpr int SIDE = 3400;
    static_assert(std::size_t{SIDE} * SIDE * 3 > Image::LARGE_DECODE_BYTES);
    Image original(SIDE, SIDE, 3);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            original.SetPixel(x, y, y < SIDE / 2 ? Testing::RED : Testing::BLUE);
    const std::vector<std::uint8_t> png = original.EncodePng();
    const std::vector<std::uint8_t> jpeg = original.EncodeJpeg(80);
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());

    std::array<Image, 4> decoded;
    {
        std::vector<std::jthread> threads;
        threads.reserve(decoded.size());
        for (std::size_t i = 0; i < decoded.size(); ++i)
            threads.emplace_back([&, i] { decoded[i] = Image::Decode(i % 2 == 0 ? png : jpeg).value_or(Image{}); });
    }
    EXPECT_EQ(Image::MostLargeDecodesAtOnce(), 1);
    for (const Image& image : decoded) {
        ASSERT_EQ(image.Width(), SIDE);
        EXPECT_TRUE(PixelNear(image, SIDE / 2, SIDE / 4, Testing::RED, 6));
        EXPECT_TRUE(PixelNear(image, SIDE / 2, SIDE * 3 / 4, Testing::BLUE, 6));
    }
    // A large PNG to be reduced comes reduced by the largest of the JPEG decoder's steps that leaves it the size
    // asked; a small one comes whole.
    for (const auto& [asked, side] : {std::pair{glm::ivec2{400, 400}, 425}, std::pair{glm::ivec2{1000, 0}, 1700},
                                      std::pair{glm::ivec2{0, 3000}, SIDE}}) {
        const Image image = Image::Decode(png, nullptr, asked).value_or(Image{});
        ASSERT_EQ(image.Width(), side);
        ASSERT_EQ(image.Height(), side);
        EXPECT_TRUE(PixelNear(image, side / 2, side / 4, Testing::RED, 6));
        EXPECT_TRUE(PixelNear(image, side / 2, side * 3 / 4, Testing::BLUE, 6));
    }
    const Image small = Image::Decode(Quadrants(3).EncodePng(), nullptr, {1, 1}).value_or(Image{});
    EXPECT_EQ(small.Width(), Quadrants(3).Width());
}

TEST(Image, BadInputGivesNothingAndAReason) {
    Testing::LogWatch watch;
    const auto good = Quadrants(4).EncodePng();
    std::string why;

    const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5};
    EXPECT_FALSE(Image::Decode(garbage, &why));
    EXPECT_FALSE(why.empty());

    const std::vector<std::uint8_t> truncated(good.begin(),
                                              good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    why.clear();
    EXPECT_FALSE(Image::DecodePng(truncated, &why));
    EXPECT_FALSE(why.empty());

    // A valid header that claims 100000 x 100000 pixels is refused before any pixel memory is taken.
    auto huge = good;
    constexpr std::size_t widthAt = 16;
    PutBigEndian(huge, widthAt, 100000);
    PutBigEndian(huge, widthAt + 4, 100000);
    PutBigEndian(huge, 29, Crc32(std::span(huge).subspan(12, 17)));
    why.clear();
    EXPECT_FALSE(Image::DecodePng(huge, &why));
    EXPECT_NE(why.find("refused"), std::string::npos) << why;
    // One that claims millions of pixels over a few bytes is refused before its pixels are set aside, where a picture
    // of that size that is all one colour, about as small as a PNG of it can be, still decodes.
    constexpr int WIDE = 8192;
    constexpr int HIGH = 1024;
    const Image plain(WIDE, HIGH, 3);
    const auto packed = plain.EncodePng();
    ASSERT_FALSE(packed.empty());
    EXPECT_TRUE(Image::DecodePng(packed, &why)) << why;
    auto claims = good;
    PutBigEndian(claims, widthAt, WIDE);
    PutBigEndian(claims, widthAt + 4, HIGH);
    PutBigEndian(claims, 29, Crc32(std::span(claims).subspan(12, 17)));
    why.clear();
    EXPECT_FALSE(Image::DecodePng(claims, &why));
    EXPECT_NE(why.find("cannot hold"), std::string::npos) << why;

    const std::vector<std::uint8_t> jpegStart = {0xff, 0xd8, 0xff, 0xe0, 0, 0x10};
    EXPECT_FALSE(Image::Decode(jpegStart, &why));
}

TEST(Image, AReducedPictureAveragesThePixelsEachOneCovers) {
    const Image quadrants = Quadrants(4);
    const Image quarter = quadrants.Reduced(2);
    ASSERT_EQ(quarter.Width(), 2);
    ASSERT_EQ(quarter.Height(), 2);
    EXPECT_EQ(quarter.Pixel(0, 0), Testing::RED);
    EXPECT_EQ(quarter.Pixel(1, 0), Testing::GREEN);
    EXPECT_EQ(quarter.Pixel(0, 1), Testing::BLUE);
    EXPECT_EQ(quarter.Pixel(1, 1), (Color32{255, 255, 255, 128}));
    EXPECT_EQ(quadrants.Reduced(16).Width(), 16) << "a picture that fits stays as it is";

    // Columns of nothing and of full coverage in turn: every pixel of the reduced picture covers one of each.
    Image stripes(600, 4, 1);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 600; ++x)
            stripes.SetPixel(x, y, Color32{255, 255, 255, static_cast<std::uint8_t>(x % 2 == 0 ? 0 : 255)});
    }
    const Image narrow = stripes.Reduced(300);
    ASSERT_EQ(narrow.Width(), 300);
    ASSERT_EQ(narrow.Height(), 2);
    EXPECT_EQ(narrow.Channels(), 1);
    for (int x = 0; x < 300; x += 37)
        EXPECT_EQ(narrow.Pixel(x, 1).a, 128) << x;
    EXPECT_EQ(Image(1000, 2, 4).Reduced(10).Height(), 1) << "no side falls below a pixel";
}

TEST(Image, SavePngWritesAFileThatLoads) {
    Testing::LogWatch watch;
    const auto path = std::filesystem::path(testing::TempDir()) / "image-save-test.png";
    ASSERT_TRUE(Quadrants(4).SavePng(path));
    const Engine::Image loaded = Image::Load(path).value_or(Engine::Image{});
    ASSERT_FALSE(loaded.Empty());
    EXPECT_TRUE(PixelNear(loaded, 12, 12, {255, 255, 255, 128}, 0));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".partial"));
    std::filesystem::remove(path);
}
