#pragma once

#include "engine/render/Color.h"

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// Pixels in memory: 1 (alpha), 3 (RGB) or 4 (RGBA) bytes a pixel, rows from the bottom up, so that (0, 0) is the
// bottom left as on the screen and in textures. Decoding flips the top-down rows of the files.
class Image {
public:
    // Larger pictures are refused before anything is allocated for them. A side may exceed what the GPU takes
    // (see Texture::MaxSide), as long as the pixels are within bounds: such a picture is reduced to fit.
    static constexpr int MAX_SIDE = 65536;
    static constexpr std::int64_t MAX_PIXELS = std::int64_t{8192} * 8192;
    // A picture whose decoded pixels take more bytes than this decodes while no other such picture does, on whatever
    // thread: the pool decodes several pictures at once, and a store's covers of 8192 x 8192 pixels (some 256 MiB
    // each, from files of a few hundred kilobytes) decoded side by side would take a gigabyte and more.
    static constexpr std::size_t LARGE_DECODE_BYTES = std::size_t{32} << 20U;

    Image() = default;
    // All bytes zero. Sizes outside 0..MAX_SIDE, more than MAX_PIXELS or channel counts other than 1, 3 and 4 make
    // an empty image.
    Image(int width, int height, int channels);

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] int Channels() const { return channels_; }
    [[nodiscard]] bool Empty() const { return pixels_.empty(); }
    [[nodiscard]] std::span<std::uint8_t> Pixels() { return pixels_; }
    [[nodiscard]] std::span<const std::uint8_t> Pixels() const { return pixels_; }
    // The pixel buffer itself, leaving the image empty; lets a texture take large pictures without a copy.
    [[nodiscard]] std::vector<std::uint8_t> TakePixels() &&;

    // A single-channel image reads as white with that alpha; RGB reads with alpha 255. Out of range reads zero.
    [[nodiscard]] Color32 Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);
    [[nodiscard]] Image ToRgba() const;
    // The picture scaled down, each pixel the average of those it covers, so that neither side exceeds maxSide;
    // the aspect is kept and no side falls below one pixel. A picture that fits is copied as it is.
    [[nodiscard]] Image Reduced(int maxSide) const;
    // The picture scaled down to width x height the same way, each side on its own; a side is never made larger
    // than the picture's own nor smaller than one pixel.
    [[nodiscard]] Image Reduced(int width, int height) const;
    // The picture stretched to width x height as nine-slicing draws it: borders (left, bottom, right, top, in pixels)
    // kept pixel for pixel, the rest stretched bilinearly; borders wider than the new size shrink together, as a sliced
    // picture's do. An empty picture, or a size that an image may not have, gives an empty image.
    [[nodiscard]] Image Sliced(int width, int height, glm::vec4 border) const;

    // Undecodable, truncated or oversized input gives nothing, and the reason in `why` when given. A JPEG that is to
    // be reduced anyway may be decoded smaller: given `atLeast`, at the smallest of the decoder's scales (an eighth
    // upwards) that still leaves it at least that wide and high (a side of 0 asks nothing), which takes a fraction
    // of the memory and the time. Its size limits hold for the picture's own size all the same.
    // Large pictures decode one at a time (LARGE_DECODE_BYTES); a large PNG that is to be reduced anyway is reduced
    // by a half, a quarter or an eighth in its turn, as a JPEG would decode, so that the whole picture is gone
    // before the next large one is read.
    static std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes, std::string* why = nullptr,
                                          glm::ivec2 atLeast = {});
    static std::optional<Image> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* why = nullptr,
                                           glm::ivec2 atLeast = {});
    // Either format, told apart by the first bytes.
    static std::optional<Image> Decode(std::span<const std::uint8_t> bytes, std::string* why = nullptr,
                                       glm::ivec2 atLeast = {});
    static std::optional<Image> Load(const std::filesystem::path& path, std::string* why = nullptr);
    // The most large pictures that were decoding at once since the program began: one, or none.
    [[nodiscard]] static int MostLargeDecodesAtOnce();

    // Empty on failure. JPEG drops alpha; quality is 1..100.
    [[nodiscard]] std::vector<std::uint8_t> EncodePng() const;
    [[nodiscard]] std::vector<std::uint8_t> EncodeJpeg(int quality = 90) const;
    // Written to a temporary name and renamed, so that a failed write leaves no partial file.
    [[nodiscard]] bool SavePng(const std::filesystem::path& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    int channels_ = 4;
    std::vector<std::uint8_t> pixels_;
};

} // namespace Engine
