/*
 * Holds 8-bit pictures of one, three or four channels, with the bottom row first, and converts
 * them to and from PNG and JPEG. Load reads a file and hands its bytes to Decode, which picks a
 * decoder by the leading bytes; both decoders check the claimed size before setting pixel memory
 * aside, and write their rows bottom up. Decodes above a size limit take turns through one
 * process-wide mutex. Failures come back as an empty optional, an empty vector or false, with the
 * decoders' reason put in a string if the caller gave one.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <png.h>
#include <turbojpeg.h>
#include <utility>
#include <vector>

namespace Engine {
namespace {

constexpr std::uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t JPEG_SIGNATURE[] = {0xff, 0xd8, 0xff};
// 256 MiB; Load refuses a larger file before it sets memory aside for its bytes.
constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t{256} << 20;
// The most bytes that deflate gives back for each byte it takes: a match of 258 bytes in two bits.
constexpr std::uint64_t DEFLATE_MOST_RATIO = 1032;

// The mutex lets one large decode run at a time. The two counters only observe this: how many run
// now, and the most that ever ran together.
std::mutex largeDecode;
std::atomic<int> largeDecoding{0};
std::atomic<int> mostLargeDecoding{0};

// Held while a picture decodes: for one of more than LARGE_DECODE_BYTES, the turn of the large pictures.
class DecodeTurn {
public:
    // The lock is deferred, so a small picture leaves the mutex alone and never waits for a large
    // one.
    explicit DecodeTurn(std::uint64_t bytes) : turn_(largeDecode, std::defer_lock) {
        if (bytes <= Image::LARGE_DECODE_BYTES) return;
        turn_.lock();
        const int decoding = ++largeDecoding;
        int most = mostLargeDecoding.load();
        // Raises the recorded maximum to this count unless it is already as high. A failed
        // exchange loads the current value into `most`, so the condition is tested afresh.
        while (decoding > most && !mostLargeDecoding.compare_exchange_weak(most, decoding)) {
        }
    }
    DecodeTurn(const DecodeTurn&) = delete;
    DecodeTurn& operator=(const DecodeTurn&) = delete;
    ~DecodeTurn() {
        // This body runs before the member lock is destroyed, so the count drops while the mutex
        // is still held; the next large decode cannot see it too high.
        if (turn_.owns_lock()) --largeDecoding;
    }

private:
    std::unique_lock<std::mutex> turn_;
};

// The refusal names the header that claimed the size, as the decoders' own refusals do.
bool SizeAllowed(const char* header, int width, int height, std::string* why) {
    // The sides are checked first and the product is taken in 64 bits, so that the pixel count
    // cannot overflow.
    if (width > 0 && height > 0 && width <= Image::MAX_SIDE && height <= Image::MAX_SIDE &&
        std::int64_t{width} * height <= Image::MAX_PIXELS) {
        return true;
    }
    if (why != nullptr)
        *why =
            std::string(header) + ": picture size " + std::to_string(width) + "x" + std::to_string(height) + " refused";
    return false;
}

void Fail(std::string* why, std::string text) {
    if (why != nullptr) *why = std::move(text);
}

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::uint8_t (&signature)[N]) {
    // The length is compared first, so input shorter than the signature is never read past its
    // end.
    return bytes.size() >= N && std::memcmp(bytes.data(), signature, N) == 0;
}

// Frees the turbojpeg handle on every path out.
struct JpegHandle {
    tjhandle handle;
    explicit JpegHandle(tjhandle value) : handle(value) {}
    JpegHandle(const JpegHandle&) = delete;
    JpegHandle& operator=(const JpegHandle&) = delete;
    ~JpegHandle() {
        if (handle != nullptr) tjDestroy(handle);
    }
};

// Where, along one side, each pixel of a stretched picture reads from: its centre mapped into the picture, the
// borders one to one (or shrunk together when they do not fit) and the part between them stretched.
std::vector<float> SliceMap(int from, int to, float low, float high) {
    // The low border is limited to the side and the high one to what is left of it, so the two
    // never overlap in the source.
    low = std::clamp(low, 0.0F, static_cast<float>(from));
    high = std::clamp(high, 0.0F, static_cast<float>(from) - low);
    // With borders of 10 and 10 on a target of 10, fit is 0.5: each border gets 5 pixels, and the
    // centre at 0.5 reads from 1.0.
    const float fit = low + high > static_cast<float>(to) ? static_cast<float>(to) / (low + high) : 1.0F;
    const float toLow = low * fit;
    const float toHigh = high * fit;
    const float middle = static_cast<float>(to) - toLow - toHigh;
    std::vector<float> map(static_cast<std::size_t>(to));
    // From 6 to 10 with borders of 1, the middle 4 source pixels spread over 8. Centre 0.5 reads
    // 0.5, centre 1.5 reads 1 + 0.5 * 4 / 8 = 1.25, and centre 9.5 reads 6 - 0.5 = 5.5.
    for (int d = 0; d < to; ++d) {
        const float at = static_cast<float>(d) + 0.5F;
        float source = 0.0F;
        if (at < toLow) {
            source = at / fit;
        } else if (at > static_cast<float>(to) - toHigh) {
            source = static_cast<float>(from) - ((static_cast<float>(to) - at) / fit);
        } else {
            // When the borders fill the whole target, middle is 0, yet a centre lying exactly
            // where they meet still comes here; the floor on the divisor keeps that from being 0 /
            // 0.
            source = low + ((at - toLow) * (static_cast<float>(from) - low - high) / std::max(middle, 1e-6F));
        }
        map[static_cast<std::size_t>(d)] = source;
    }
    return map;
}

} // namespace

// A size or channel count that is refused leaves the picture at its member defaults instead of
// throwing, so callers with unchecked sizes have to test the result, as Sliced does. Accepted
// pictures start with all bytes zero.
Image::Image(int width, int height, int channels) {
    if (width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE || std::int64_t{width} * height > MAX_PIXELS ||
        (channels != 1 && channels != 3 && channels != 4)) {
        return;
    }
    width_ = width;
    height_ = height;
    channels_ = channels;
    pixels_.assign(static_cast<std::size_t>(width) * height * channels, 0);
}

// Keeps the proportions: 4000x1000 with maxSide 1000 gives 1000x250. The clamp keeps a thin
// picture from losing a side: 1000x1 with maxSide 100 would round to a height of 0, and gets 1. A
// limit below 1 returns an unchanged copy.
Image Image::Reduced(int maxSide) const {
    const int longer = std::max(width_, height_);
    if (maxSide < 1 || longer <= maxSide) return *this;
    const double scale = static_cast<double>(maxSide) / longer;
    return Reduced(std::clamp(static_cast<int>(std::lround(width_ * scale)), 1, maxSide),
                   std::clamp(static_cast<int>(std::lround(height_ * scale)), 1, maxSide));
}

// Averages the block of source pixels under each new pixel. Sides are clamped to the picture's
// own, so this never enlarges.
Image Image::Reduced(int width, int height) const {
    // The inner max keeps the clamp's upper bound from falling below its lower one when the
    // picture is empty.
    width = std::clamp(width, 1, std::max(width_, 1));
    height = std::clamp(height, 1, std::max(height_, 1));
    if (Empty() || (width == width_ && height == height_)) return *this;
    Image reduced(width, height, channels_);
    const auto channels = static_cast<std::size_t>(channels_);
    for (int y = 0; y < height; ++y) {
        // The source rows and columns that the pixel covers, at least one of each.
        const int top = static_cast<int>(std::int64_t{y} * height_ / height);
        const int bottom = std::max(top + 1, static_cast<int>(std::int64_t{y + 1} * height_ / height));
        for (int x = 0; x < width; ++x) {
            // Neighbouring blocks share their bounds, so each source column counts once: going
            // from 5 columns to 2, the first pixel covers 0 and 1, the second 2 to 4. The products
            // are taken in 64 bits.
            const int left = static_cast<int>(std::int64_t{x} * width_ / width);
            const int right = std::max(left + 1, static_cast<int>(std::int64_t{x + 1} * width_ / width));
            std::array<std::uint64_t, 4> sums{};
            for (int sy = top; sy < bottom; ++sy) {
                const std::uint8_t* row = &pixels_[(static_cast<std::size_t>(sy) * width_ + left) * channels];
                for (int sx = 0; sx < right - left; ++sx) {
                    for (std::size_t c = 0; c < channels; ++c)
                        sums[c] += row[static_cast<std::size_t>(sx) * channels + c];
                }
            }
            // Half the count is added before dividing, to round to nearest: a sum of 7 over 2
            // pixels gives (7 + 1) / 2 = 4.
            const auto count = static_cast<std::uint64_t>(bottom - top) * static_cast<std::uint64_t>(right - left);
            std::uint8_t* out = &reduced.pixels_[(static_cast<std::size_t>(y) * width + x) * channels];
            for (std::size_t c = 0; c < channels; ++c)
                out[c] = static_cast<std::uint8_t>((sums[c] + count / 2) / count);
        }
    }
    return reduced;
}

// Stretches the part between the borders and keeps the borders at their own size where they fit.
// The result is empty when this picture is, or when the constructor refuses the new size.
Image Image::Sliced(int width, int height, glm::vec4 border) const {
    if (Empty()) return {};
    Image sliced(width, height, channels_);
    if (sliced.Empty()) return sliced;
    const std::vector<float> xs = SliceMap(width_, width, border.x, border.z);
    // Borders are in source pixels: x left, y bottom, z right, w top. Bottom comes as the low side
    // because row 0 is the bottom row.
    const std::vector<float> ys = SliceMap(height_, height, border.y, border.w);
    const auto channels = static_cast<std::size_t>(channels_);
    // Bilinear between the texel centres around a point, the edge texels repeated beyond the picture.
    const auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
        return &pixels_[((static_cast<std::size_t>(y) * width_) + x) * channels];
    };
    for (int y = 0; y < height; ++y) {
        // SliceMap puts texel centres at halves, so half is taken off to get an index: 1.25
        // becomes 0.75, which blends texel 0 by a quarter and texel 1 by three quarters.
        const float sy = ys[static_cast<std::size_t>(y)] - 0.5F;
        const int y0 = static_cast<int>(std::floor(sy));
        const float fy = sy - static_cast<float>(y0);
        for (int x = 0; x < width; ++x) {
            const float sx = xs[static_cast<std::size_t>(x)] - 0.5F;
            // Floor and not a plain cast: near the edge sx can be -0.25, which must give index -1
            // and weight 0.75. A cast would give 0 and a negative weight.
            const int x0 = static_cast<int>(std::floor(sx));
            const float fx = sx - static_cast<float>(x0);
            const std::uint8_t* a = texel(x0, y0);
            const std::uint8_t* b = texel(x0 + 1, y0);
            const std::uint8_t* c = texel(x0, y0 + 1);
            const std::uint8_t* d = texel(x0 + 1, y0 + 1);
            std::uint8_t* out = &sliced.pixels_[((static_cast<std::size_t>(y) * width) + x) * channels];
            for (std::size_t k = 0; k < channels; ++k) {
                const float below = (static_cast<float>(a[k]) * (1.0F - fx)) + (static_cast<float>(b[k]) * fx);
                const float above = (static_cast<float>(c[k]) * (1.0F - fx)) + (static_cast<float>(d[k]) * fx);
                out[k] = static_cast<std::uint8_t>(std::lround((below * (1.0F - fy)) + (above * fy)));
            }
        }
    }
    return sliced;
}

// A single channel is taken as alpha and reads as white with that alpha; three channels read as
// opaque. Outside the picture the answer is transparent black.
Color32 Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::uint8_t* p = pixels_.data() + ((static_cast<std::size_t>(y) * width_ + x) * channels_);
    switch (channels_) {
    case 1:
        return {255, 255, 255, p[0]};
    case 3:
        return {p[0], p[1], p[2], 255};
    default:
        return {p[0], p[1], p[2], p[3]};
    }
}

// The counterpart of Pixel: one channel keeps only the colour's alpha, three channels drop it, and
// a point outside the picture is ignored.
void Image::SetPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + ((static_cast<std::size_t>(y) * width_ + x) * channels_);
    if (channels_ == 1) {
        p[0] = color.a;
        return;
    }
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    if (channels_ == 4) p[3] = color.a;
}

Image Image::ToRgba() const {
    if (channels_ == 4) return *this;
    Image out(width_, height_, 4);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x)
            out.SetPixel(x, y, Pixel(x, y));
    }
    return out;
}

// Zeroing the sides along with the pixels makes later Pixel and SetPixel calls on the emptied
// picture fail their range checks instead of reaching into a vector that holds nothing.
std::vector<std::uint8_t> Image::TakePixels() && {
    width_ = 0;
    height_ = 0;
    return std::exchange(pixels_, {});
}

// `atLeast` gives the sides the caller needs, zero or less for no demand. It can only make a large
// picture come out smaller; the PNG is still decoded in full first.
std::optional<Image> Image::DecodePng(std::span<const std::uint8_t> bytes, std::string* why, glm::ivec2 atLeast) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        Fail(why, std::string("PNG header: ") + png.message);
        return std::nullopt;
    }
    // The header's sides are unsigned 32-bit values. Cutting them to one above the limit keeps the
    // cast to int from turning negative, while an oversized picture is still refused.
    if (!SizeAllowed("PNG header", static_cast<int>(std::min<png_uint_32>(png.width, MAX_SIDE + 1)),
                     static_cast<int>(std::min<png_uint_32>(png.height, MAX_SIDE + 1)), why)) {
        // A read that was begun but will not be finished still holds libpng's memory, so each
        // early return from here on has to free it.
        png_image_free(&png);
        return std::nullopt;
    }
    // Each row holds a byte for its filter and at least a bit a pixel, packed by deflate: bytes too few for the size
    // that the header claims are refused before the picture's memory is set aside.
    const std::uint64_t leastRows = std::uint64_t{png.height} * (1 + ((std::uint64_t{png.width} + 7) / 8));
    // For 1000x1000 a row takes at least 1 + 125 bytes, all rows 126000, and 126000 / 1032 is 122:
    // a file of fewer than 122 bytes is refused.
    if (bytes.size() < leastRows / DEFLATE_MOST_RATIO) {
        Fail(why, "PNG data: " + std::to_string(bytes.size()) + " bytes cannot hold " + std::to_string(png.width) +
                      "x" + std::to_string(png.height) + " pixels");
        png_image_free(&png);
        return std::nullopt;
    }
    // Pictures come out as RGB or, when they carry alpha (or a transparent colour), RGBA.
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // The format set before the finishing read is the one libpng converts to, so grey and palette
    // pictures come out as RGB or RGBA too.
    int channels = 4;
    png.format = PNG_FORMAT_RGBA;
    if (!alpha) {
        channels = 3;
        png.format = PNG_FORMAT_RGB;
    }
    // Taken before the pixel memory is set aside and held until the return, so the buffers of two
    // large pictures do not pile up while they decode and shrink.
    const DecodeTurn turn(std::uint64_t{png.width} * png.height * static_cast<std::uint64_t>(channels));
    Image image(static_cast<int>(png.width), static_cast<int>(png.height), channels);
    const auto stride = static_cast<png_int_32>(png.width * channels);
    // A negative stride makes libpng write the last row first: bottom-up order without a copy.
    if (png_image_finish_read(&png, nullptr, image.pixels_.data(), -stride, nullptr) == 0) {
        Fail(why, std::string("PNG data: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    if (image.pixels_.size() > LARGE_DECODE_BYTES && (atLeast.x > 0 || atLeast.y > 0)) {
        const auto fits = [&](int factor) {
            const auto side = [factor](int own, int asked) {
                return asked <= 0 || (own + factor - 1) / factor >= asked;
            };
            return side(image.width_, atLeast.x) && side(image.height_, atLeast.y);
        };
        // Tries the strongest reduction first. For 4000x3000 and atLeast (900, 0), 8 gives a width
        // of 500, too small; 4 gives 1000, so the result is 1000x750. If even 2 is too much, the
        // full size stays.
        for (const int factor : {8, 4, 2})
            if (fits(factor)) {
                image = image.Reduced((image.width_ + factor - 1) / factor, (image.height_ + factor - 1) / factor);
                break;
            }
    }
    return image;
}

namespace {

// The decoder's smallest scale, no larger than the picture's own, that leaves the picture at least `atLeast` on the
// sides that ask for something.
tjscalingfactor JpegScale(int width, int height, glm::ivec2 atLeast) {
    // Full size is the starting choice and the answer when no smaller scale is large enough.
    tjscalingfactor chosen{1, 1};
    if (atLeast.x <= 0 && atLeast.y <= 0) return chosen;
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors != nullptr && i < count; ++i) {
        const tjscalingfactor factor = factors[i];
        // Fractions are compared by cross-multiplying, without rounding: 3/8 against a chosen 1/2
        // gives 3 * 2 = 6 below 1 * 8 = 8, so it is smaller and gets tested. The library's list
        // may thus be in any order.
        if (factor.num > factor.denom || factor.num * chosen.denom >= chosen.num * factor.denom) continue;
        if ((atLeast.x <= 0 || TJSCALED(width, factor) >= atLeast.x) &&
            (atLeast.y <= 0 || TJSCALED(height, factor) >= atLeast.y))
            chosen = factor;
    }
    return chosen;
}

} // namespace

// Unlike the PNG path, this shrinks inside the decoder, so the full-size picture never takes up
// pixel memory. The result has three channels whatever the file holds.
std::optional<Image> Image::DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* why, glm::ivec2 atLeast) {
    const JpegHandle jpeg(tjInitDecompress());
    if (jpeg.handle == nullptr) {
        Fail(why, "JPEG decoder unavailable");
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(jpeg.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colorspace) != 0) {
        Fail(why, std::string("JPEG header: ") + tjGetErrorStr2(jpeg.handle));
        return std::nullopt;
    }
    if (!SizeAllowed("JPEG header", width, height, why)) return std::nullopt;
    const tjscalingfactor scale = JpegScale(width, height, atLeast);
    const int scaledWidth = TJSCALED(width, scale);
    const int scaledHeight = TJSCALED(height, scale);
    // Counted from the scaled size, so a huge picture decoded small need not wait for a turn.
    const DecodeTurn turn(std::uint64_t(scaledWidth) * static_cast<std::uint64_t>(scaledHeight) * 3);
    Image image(scaledWidth, scaledHeight, 3);
    // Damaged or cut-off data often raises only a warning in turbojpeg; the stop flag turns that
    // into a failure, so no half-filled picture is returned.
    if (tjDecompress2(jpeg.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), image.pixels_.data(),
                      scaledWidth, scaledWidth * 3, scaledHeight, TJPF_RGB,
                      TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING) != 0) {
        Fail(why, std::string("JPEG data: ") + tjGetErrorStr2(jpeg.handle));
        return std::nullopt;
    }
    return image;
}

// The choice rests on the content, not on a file name.
std::optional<Image> Image::Decode(std::span<const std::uint8_t> bytes, std::string* why, glm::ivec2 atLeast) {
    if (StartsWith(bytes, PNG_SIGNATURE)) return DecodePng(bytes, why, atLeast);
    if (StartsWith(bytes, JPEG_SIGNATURE)) return DecodeJpeg(bytes, why, atLeast);
    Fail(why, "neither PNG nor JPEG");
    return std::nullopt;
}

// Stays 0 until the first large decode; as the count rises only under the mutex, it does not go
// above 1.
int Image::MostLargeDecodesAtOnce() {
    return mostLargeDecoding.load();
}

std::optional<Image> Image::Load(const std::filesystem::path& path, std::string* why) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > MAX_FILE_BYTES) {
        Fail(why, "cannot read " + path.string());
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    // Also catches a file that could not be opened or has shrunk since its size was taken. An
    // empty file passes here and is refused by Decode.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        Fail(why, "cannot read " + path.string());
        return std::nullopt;
    }
    return Decode(bytes, why);
}

std::vector<std::uint8_t> Image::EncodePng() const {
    if (Empty()) return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width_);
    png.height = static_cast<png_uint_32>(height_);
    // One channel is written as grey, so such a picture comes back from DecodePng with three
    // channels.
    png.format = channels_ == 4 ? PNG_FORMAT_RGBA : channels_ == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    const auto stride = static_cast<png_int_32>(width_ * channels_);
    png_alloc_size_t size = 0;
    // This is a libpng macro, which takes the struct and the size by name, not by address. It runs
    // the encoder without storing anything, only to learn the size for the buffer below.
    if (png_image_write_get_memory_size(png, size, 0, pixels_.data(), -stride, nullptr) == 0) return {};
    std::vector<std::uint8_t> bytes(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels_.data(), -stride, nullptr) == 0) return {};
    bytes.resize(size);
    return bytes;
}

// Alpha is not kept, as JPEG has none, and colour is stored at full resolution (4:4:4). Quality
// outside 1 to 100 is clamped.
std::vector<std::uint8_t> Image::EncodeJpeg(int quality) const {
    if (Empty()) return {};
    const JpegHandle jpeg(tjInitCompress());
    if (jpeg.handle == nullptr) return {};
    const int format = channels_ == 4 ? TJPF_RGBA : channels_ == 3 ? TJPF_RGB : TJPF_GRAY;
    const int subsampling = channels_ == 1 ? TJSAMP_GRAY : TJSAMP_444;
    // A null buffer makes turbojpeg allocate one itself, which must go back through tjFree on both
    // paths; the bytes are copied out first.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(jpeg.handle, pixels_.data(), width_, width_ * channels_, height_, format, &out, &size, subsampling,
                    std::clamp(quality, 1, 100), TJFLAG_BOTTOMUP) != 0) {
        tjFree(out);
        return {};
    }
    std::vector<std::uint8_t> bytes(out, out + size);
    tjFree(out);
    return bytes;
}

bool Image::SavePng(const std::filesystem::path& path) const {
    const auto bytes = EncodePng();
    if (bytes.empty()) return false;
    // The picture is written beside its target and then renamed over it, so a reader of `path`
    // does not meet a half-written file. The inner block closes the stream before the rename.
    auto temporary = path;
    temporary += ".partial";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

} // namespace Engine
