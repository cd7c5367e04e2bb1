#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class RenderTexture;

enum class TextureFormat {
    Rgba8,
    // One byte a texel, sampled as white with that alpha.
    Alpha8,
    // A depth buffer that shaders sample (see DepthTexture); no pixels on the CPU.
    Depth,
};

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// A two-dimensional texture, shared by whoever draws it; its GL texture goes with the last owner. Rows run from
// the bottom up: texel (0, 0) is sampled at uv (0, 0), the bottom left. Pixels set on the CPU are uploaded by
// Apply, or by the first draw that needs them; after that upload the CPU copy is dropped unless the texture is
// readable, so that a picture is held once, by the GPU.
class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::Rgba8);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    // The largest side a texture may have: what the current context's driver takes, else NO_CONTEXT_SIDE. Larger
    // sizes are clamped to it.
    [[nodiscard]] static int MaxSide();
    static constexpr int NO_CONTEXT_SIDE = 16384;

    static std::shared_ptr<Texture> Create(int width, int height, TextureFormat format = TextureFormat::Rgba8);
    // One channel becomes Alpha8, three or four RGBA8; a picture larger than MaxSide is reduced to fit. Nothing for
    // an empty image.
    static std::shared_ptr<Texture> FromImage(const Image& image);
    // The same, taking the image's pixels without a copy when they are already in the texture's layout.
    static std::shared_ptr<Texture> FromImage(Image&& image);
    // A PNG or JPEG file; nothing, with one error line, when it does not decode. The engine loads textures from
    // its resources through this.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
    // The file extensions that Load reads, in the order a name without one is tried.
    static std::vector<std::string> FileExtensions() { return {".png", ".jpg", ".jpeg"}; }
    // A copy made on the GPU of what the screen (or the render texture) holds now: call it after the frame is
    // drawn and before it is presented. RGBA8, with no CPU pixels: it is lost with the context. Nothing without
    // a context.
    static std::shared_ptr<Texture> Capture(RenderTexture* source = nullptr);

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] TextureFormat Format() const { return format_; }
    [[nodiscard]] FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode filter);
    [[nodiscard]] WrapMode Wrap() const { return wrap_; }
    void SetWrap(WrapMode wrap);

    // Width x height texels of 4 (RGBA8) or 1 (Alpha8) bytes, bottom row first. Wrong sizes are refused (false).
    bool SetPixels(std::span<const std::uint8_t> pixels);
    bool SetPixels(std::vector<std::uint8_t>&& pixels);
    // Any image of the texture's size; converted to the texture's format.
    bool SetPixels(const Image& image);
    // Whether the CPU copy outlives uploads: for a texture whose texels are changed in place or read back on the
    // CPU. Off by default. A texture that is not readable has no pixels to give a new context, and is blank there.
    [[nodiscard]] bool Readable() const { return readable_; }
    void SetReadable(bool readable);
    // Uploads pending pixels, and sets Readable to keepReadable.
    void Apply(bool keepReadable = true);
    // The CPU copy, bottom row first, to change in place; empty once an upload has dropped it. Changes reach the
    // GPU only for the texels that MarkChanged names.
    [[nodiscard]] std::span<std::uint8_t> EditablePixels() { return pixels_; }
    // The rectangle of texels changed through EditablePixels, clamped to the texture; the next upload sends only
    // it, merged with the rectangles marked before, so that a small change costs a small upload.
    void MarkChanged(int x, int y, int width, int height);
    // What the GPU holds, as RGBA (Alpha8 reads as white with alpha). Nothing without a live context.
    [[nodiscard]] virtual std::optional<Image> ReadPixels();
    // Copies what the GPU holds of `source`, RGBA8 like this texture, into it with the source's bottom left texel at
    // `at`, and repeats the source's outermost texels `rim` texels further out on every side, clipped to this
    // texture: a picture placed beside others then samples only itself at its border. On the GPU, without touching
    // any CPU copy; a source whose pixels wait for their upload is copied from them instead, in one upload, and is
    // not uploaded itself, when it lands within this texture rim and all. False, copying nothing, without a live
    // context or when either is not RGBA8.
    bool CopyFrom(Texture& source, glm::ivec2 at, int rim = 0);

    // The GL texture, made and filled on first use in the current context; 0 without a context.
    unsigned GlTexture();

    // Textures alive in the process, for leak checks and the state's "live" counts.
    static int LiveCount();

protected:
    // Makes the GL texture with no pixels when none is alive.
    void EnsureAllocated();
    void ApplySampling();
    // CopyFrom's way for a source whose pixels are not yet uploaded; false when it does not serve.
    bool CopyPending(const Texture& source, glm::ivec2 at, int rim);
    void UploadChanged();
    void DropPixels();

private:
    int width_;
    int height_;
    TextureFormat format_;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Clamp;
    std::vector<std::uint8_t> pixels_;
    bool readable_ = false;
    bool pixelsPending_ = false;
    bool samplingPending_ = true;
    // Texels to upload, from min (inclusive) to max (exclusive); empty when min is not below max.
    glm::ivec2 changedMin_{0};
    glm::ivec2 changedMax_{0};
    unsigned texture_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace Engine
