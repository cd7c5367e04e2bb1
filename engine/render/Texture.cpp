/*
 * Holds a picture's texels on the CPU until a GL texture is needed, then makes, fills and
 * configures that texture in a single call. The setters make no GL calls: they record pending
 * pixels, a changed rectangle or pending sampling, and GlTexture settles whatever is recorded.
 * Each texture remembers the context generation it was made in, so a name from a context that has
 * gone is neither used nor deleted. Reading back, capturing and copying between textures go
 * through GlTexture first, so they see earlier CPU changes.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/GlContext.h"
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <glm/common.hpp>

namespace Engine {
namespace {

// Counts Texture objects, including those with no GL texture yet. Atomic, so that the count stays
// right when objects come and go on different threads.
std::atomic<int> liveTextures{0};

std::size_t BytesPerTexel(TextureFormat format) {
    return format == TextureFormat::Alpha8 ? 1 : 4;
}

// A framebuffer of its own round one texture, bound while it lives; the framebuffer bound before comes back after.
class TextureFramebuffer {
public:
    // The previous binding must be read before the new framebuffer is bound. A texture whose
    // format cannot be a colour attachment, such as depth, leaves the framebuffer incomplete, so
    // users check Complete before they read.
    explicit TextureFramebuffer(unsigned texture) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // A copy would delete the same framebuffer name a second time.
    TextureFramebuffer(const TextureFramebuffer&) = delete;
    TextureFramebuffer& operator=(const TextureFramebuffer&) = delete;
    ~TextureFramebuffer() {
        // Rebinding comes first: deleting the framebuffer that is bound would make GL fall back to
        // framebuffer 0.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
        glDeleteFramebuffers(1, &framebuffer_);
    }
    [[nodiscard]] bool Complete() const { return complete_; }

private:
    GLint previous_ = 0;
    GLuint framebuffer_ = 0;
    bool complete_ = false;
};

} // namespace

// Needs no context, since the GL texture is made later. Sizes are clamped silently, so SetPixels
// compares against the clamped size and refuses pixels laid out for a larger one.
Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::clamp(width, 0, MaxSide())), height_(std::clamp(height, 0, MaxSide())), format_(format) {
    ++liveTextures;
}

int Texture::MaxSide() {
    const GlContext* context = GlContext::Current();
    const int driver = context ? context->MaxTextureSize() : 0;
    return std::min(driver > 0 ? driver : NO_CONTEXT_SIDE, Image::MAX_SIDE);
}

Texture::~Texture() {
    // In a newer context the same number may name somebody else's texture, so it is deleted only
    // while its own generation is alive.
    if (texture_ != 0 && Gl::Alive(generation_)) glDeleteTextures(1, &texture_);
    --liveTextures;
}

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureFormat format) {
    return std::make_shared<Texture>(width, height, format);
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image) {
    if (image.Empty()) return nullptr;
    // Without the reduction, Create would clamp the size and SetPixels would refuse the picture.
    // With a limit of 4096, an 8192 x 2048 image would get a 4096 x 2048 texture and no pixels.
    if (std::max(image.Width(), image.Height()) > MaxSide()) return FromImage(image.Reduced(MaxSide()));
    auto texture =
        Create(image.Width(), image.Height(), image.Channels() == 1 ? TextureFormat::Alpha8 : TextureFormat::Rgba8);
    texture->SetPixels(image);
    return texture;
}

std::shared_ptr<Texture> Texture::FromImage(Image&& image) {
    if (image.Empty()) return nullptr;
    if (std::max(image.Width(), image.Height()) > MaxSide()) return FromImage(image.Reduced(MaxSide()));
    // Other channel counts have to be converted to RGBA first, so their bytes cannot be moved; the
    // cast picks the overload that copies.
    if (image.Channels() != 4 && image.Channels() != 1) return FromImage(static_cast<const Image&>(image));
    auto texture =
        Create(image.Width(), image.Height(), image.Channels() == 1 ? TextureFormat::Alpha8 : TextureFormat::Rgba8);
    texture->SetPixels(std::move(image).TakePixels());
    return texture;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
    std::string why;
    const auto image = Image::Load(file, &why);
    auto texture = image ? FromImage(*image) : nullptr;
    // An image that decoded but gave no texture was empty; otherwise the reason is the one
    // Image::Load reported.
    if (!texture) Log::Error("texture not loaded from {}: {}", file.string(), image ? "empty picture" : why);
    return texture;
}

std::shared_ptr<Texture> Texture::Capture(RenderTexture* source) {
    const GlContext* context = GlContext::Current();
    if (context == nullptr) return nullptr;
    // The source is bound as the framebuffer here because glCopyTexSubImage2D below reads from
    // whichever one is bound.
    if (source != nullptr && !source->Bind()) return nullptr;
    // A multisampled screen cannot be copied from; reading its pixels resolves them.
    if (source == nullptr && context->Samples() > 1) return FromImage(context->ReadScreen());
    if (source == nullptr) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const int width = source != nullptr ? source->Width() : context->Width();
    const int height = source != nullptr ? source->Height() : context->Height();
    auto texture = Create(width, height);
    const unsigned handle = texture->GlTexture();
    // GlTexture binds the texture only when it has something to upload or set, so the copy does
    // not rely on that binding.
    glBindTexture(GL_TEXTURE_2D, handle);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    // Framebuffer 0 is left bound, whatever was bound before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return texture;
}

int Texture::LiveCount() {
    return liveTextures.load();
}

void Texture::SetFilter(FilterMode filter) {
    if (filter == filter_) return;
    filter_ = filter;
    // Only noted here: the GL parameters change at the next GlTexture, so this may be called
    // without a context.
    samplingPending_ = true;
}

void Texture::SetWrap(WrapMode wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    samplingPending_ = true;
}

bool Texture::SetPixels(std::span<const std::uint8_t> pixels) {
    if (format_ == TextureFormat::Depth) return false;
    // The cast comes first so that the whole product is computed as std::size_t and not as int. A
    // refused call leaves the earlier pixels and their pending upload as they were.
    if (pixels.size() != static_cast<std::size_t>(width_) * height_ * BytesPerTexel(format_)) return false;
    pixels_.assign(pixels.begin(), pixels.end());
    pixelsPending_ = true;
    return true;
}

bool Texture::SetPixels(std::vector<std::uint8_t>&& pixels) {
    if (pixels.size() != static_cast<std::size_t>(width_) * height_ * BytesPerTexel(format_)) return false;
    pixels_ = std::move(pixels);
    pixelsPending_ = true;
    return true;
}

bool Texture::SetPixels(const Image& image) {
    if (format_ == TextureFormat::Depth) return false;
    if (image.Width() != width_ || image.Height() != height_) return false;
    if (format_ == TextureFormat::Rgba8) {
        if (image.Channels() == 4) return SetPixels(image.Pixels());
        return SetPixels(image.ToRgba().Pixels());
    }
    // An Alpha8 texture takes only each pixel's alpha; the colours are ignored.
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x)
            alpha[(static_cast<std::size_t>(y) * width_) + x] = image.Pixel(x, y).a;
    }
    return SetPixels(alpha);
}

// Leaves a newly made texture bound to GL_TEXTURE_2D, which GlTexture binds again before its
// uploads. With a live texture it returns at once and binds nothing.
void Texture::EnsureAllocated() {
    if (texture_ != 0 && Gl::Alive(generation_)) return;
    texture_ = 0;
    generation_ = Gl::Generation();
    // Generation 0 means no context: texture_ stays 0, and pending pixels wait for a later call.
    if (generation_ == 0) return;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (format_ == TextureFormat::Depth) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width_, height_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
    } else if (format_ == TextureFormat::Alpha8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        // Sampled as (1, 1, 1, a), so that a mask or a glyph tints like any other texture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    // A new GL texture starts with GL's own defaults, whose minifying filter expects mipmaps. Only
    // level 0 exists here, so the texture would be incomplete until ApplySampling runs.
    samplingPending_ = true;
    // Pixels kept on the CPU fill the texture again in a new context.
    pixelsPending_ = !pixels_.empty();
}

// Acts on the bound texture, so the caller binds it first.
void Texture::ApplySampling() {
    // Depth is sampled exactly: filtering it is not allowed without a comparison.
    const GLint filter = filter_ == FilterMode::Point || format_ == TextureFormat::Depth ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = wrap_ == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    samplingPending_ = false;
}

// Clamps both corners separately, so a rectangle that starts outside keeps only its inner part: x
// = -4 with width 10 becomes 0 to 6. Without a CPU copy there is nothing to send, and the mark is
// ignored.
void Texture::MarkChanged(int x, int y, int width, int height) {
    const glm::ivec2 low = glm::max(glm::ivec2(x, y), glm::ivec2(0));
    const glm::ivec2 high =
        glm::min(glm::ivec2(x, y) + glm::max(glm::ivec2(width, height), glm::ivec2(0)), glm::ivec2(width_, height_));
    if (low.x >= high.x || low.y >= high.y || pixels_.empty()) return;
    // An empty rectangle is replaced, not merged, or its (0, 0) corner would stretch each new one
    // to the origin. Otherwise the result is the bounding box: (10, 10) to (12, 12) and (20, 12)
    // to (24, 16) give (10, 10) to (24, 16), unmarked texels between them included.
    const bool none = changedMin_.x >= changedMax_.x || changedMin_.y >= changedMax_.y;
    changedMin_ = none ? low : glm::min(changedMin_, low);
    changedMax_ = none ? high : glm::max(changedMax_, high);
}

// Expects the texture to be bound. The rectangle is cleared before the checks, so a mark is used
// up even when no pixels are left to send.
void Texture::UploadChanged() {
    const glm::ivec2 at = changedMin_;
    const glm::ivec2 size = changedMax_ - changedMin_;
    changedMin_ = changedMax_ = glm::ivec2(0);
    if (size.x <= 0 || size.y <= 0 || pixels_.empty()) return;
    // Rows of the rectangle are read out of the whole picture's rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width_);
    // In a picture 64 wide, a rectangle at (10, 5) starts at texel 5 * 64 + 10 = 330 of pixels_.
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, at.x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, at.y);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, size.x, size.y, format_ == TextureFormat::Alpha8 ? GL_RED : GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels_.data());
    // Unpack settings are global GL state: the other uploads here pass tightly packed rows and
    // would read the wrong texels if these stayed set.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

// The one place where pending work reaches GL. It may change the GL_TEXTURE_2D binding, so callers
// bind what they need afterwards.
unsigned Texture::GlTexture() {
    EnsureAllocated();
    if (texture_ == 0) return 0;
    const bool changed = changedMin_.x < changedMax_.x && changedMin_.y < changedMax_.y;
    if (pixelsPending_ || samplingPending_ || changed) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        if (pixelsPending_) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_,
                            format_ == TextureFormat::Alpha8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
            pixelsPending_ = false;
            // The full upload already contained the changed texels, so the rectangle is dropped,
            // not sent again.
            changedMin_ = changedMax_ = glm::ivec2(0);
        } else if (changed) {
            UploadChanged();
        }
        if (samplingPending_) ApplySampling();
    }
    // Reached only with a live texture and after the uploads, so pixels never uploaded are not
    // lost here.
    if (!readable_ && !pixels_.empty()) DropPixels();
    return texture_;
}

void Texture::DropPixels() {
    pixels_.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    pixels_.shrink_to_fit();
}

void Texture::SetReadable(bool readable) {
    readable_ = readable;
    // Pixels still waiting for their upload stay until it.
    if (!readable_ && !pixelsPending_ && texture_ != 0) DropPixels();
}

void Texture::Apply(bool keepReadable) {
    // Set before GlTexture, which decides by it whether to drop the CPU copy after the upload.
    readable_ = keepReadable;
    GlTexture();
}

std::optional<Image> Texture::ReadPixels() {
    const unsigned texture = GlTexture();
    if (texture == 0) return std::nullopt;
    const TextureFramebuffer framebuffer(texture);
    std::optional<Image> image;
    // A depth texture ends here with nothing, as it cannot be a colour attachment.
    if (framebuffer.Complete()) {
        image.emplace(width_, height_, 4);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image->Pixels().data());
        if (format_ == TextureFormat::Alpha8) {
            // The framebuffer holds the red channel; swizzles apply to sampling only.
            auto pixels = image->Pixels();
            for (std::size_t i = 0; i < pixels.size(); i += 4) {
                // Alpha must be taken from red before red is overwritten: a texel read as (128, 0,
                // 0, 255) becomes (255, 255, 255, 128).
                pixels[i + 3] = pixels[i];
                pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
            }
        }
    }
    return image;
}

bool Texture::CopyFrom(Texture& source, glm::ivec2 at, int rim) {
    if (format_ != TextureFormat::Rgba8 || source.format_ != TextureFormat::Rgba8 || &source == this ||
        source.width_ < 1 || source.height_ < 1)
        return false;
    // Tried before source.GlTexture(), which would upload the pending pixels and so rule this way
    // out.
    if (CopyPending(source, at, rim)) return true;
    const unsigned from = source.GlTexture();
    // This texture's own pending pixels go up before the copy; uploaded later, they would
    // overwrite it.
    const unsigned to = GlTexture();
    if (from == 0 || to == 0) return false;
    const TextureFramebuffer framebuffer(from);
    if (!framebuffer.Complete()) return false;
    glBindTexture(GL_TEXTURE_2D, to);
    // A rectangle of the source, from `low` to `high` (exclusive), written with its bottom left at `place`, clipped
    // to this texture.
    const auto copy = [this](glm::ivec2 low, glm::ivec2 high, glm::ivec2 place) {
        // Texels left of or below this texture are cut from both ends of the copy: place.x = -2
        // moves low.x up by 2 and place.x to 0. The limit on high then keeps place plus size
        // within the width and height, and a rectangle wholly outside comes out empty.
        const glm::ivec2 cut = glm::max(-place, glm::ivec2(0));
        low += cut;
        place += cut;
        high = glm::min(high, low + glm::ivec2(width_, height_) - place);
        if (high.x <= low.x || high.y <= low.y) return;
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, place.x, place.y, low.x, low.y, high.x - low.x, high.y - low.y);
    };
    const glm::ivec2 size(source.width_, source.height_);
    const glm::ivec2 last = size - 1;
    copy({0, 0}, size, at);
    // Each step lays the four edges one texel further out, and the inner loop fills the corners. A
    // source 4 wide at x = 10 covers 10 to 13; with rim 2 its left column is repeated at 9 and 8,
    // its right one at 14 and 15.
    for (int out = 1; out <= rim; ++out) {
        copy({0, 0}, {1, size.y}, at + glm::ivec2(-out, 0));
        copy({last.x, 0}, size, at + glm::ivec2(last.x + out, 0));
        copy({0, 0}, {size.x, 1}, at + glm::ivec2(0, -out));
        copy({0, last.y}, size, at + glm::ivec2(0, last.y + out));
        for (int side = 1; side <= rim; ++side) {
            copy({0, 0}, {1, 1}, at + glm::ivec2(-out, -side));
            copy({last.x, 0}, {size.x, 1}, at + glm::ivec2(last.x + out, -side));
            copy({0, last.y}, {1, size.y}, at + glm::ivec2(-out, last.y + side));
            copy(last, size, at + last + glm::ivec2(out, side));
        }
    }
    return true;
}

// Builds the padded picture in memory and sends it whole. It does no clipping, so a target that
// reaches past this texture returns false and CopyFrom goes on to the GPU copy. The source keeps
// its pixels and its pending flag.
bool Texture::CopyPending(const Texture& source, glm::ivec2 at, int rim) {
    if (!source.pixelsPending_ || source.pixels_.empty() || rim < 0) return false;
    const glm::ivec2 size(source.width_, source.height_);
    const glm::ivec2 low = at - rim;
    const glm::ivec2 padded = size + (2 * rim);
    if (low.x < 0 || low.y < 0 || low.x + padded.x > width_ || low.y + padded.y > height_) return false;
    // Uploads what this texture has pending first, so that it cannot later cover the copied
    // texels.
    const unsigned texture = GlTexture();
    if (texture == 0) return false;
    // The source's rows with their rims, each rim a copy of the edge texel beside it.
    constexpr std::size_t TEXEL = 4;
    // Every byte is written below: the buffer is not cleared first.
    const auto texels = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(padded.x) *
                                                                       static_cast<std::size_t>(padded.y) * TEXEL);
    for (int y = 0; y < padded.y; ++y) {
        // Clamping repeats the first and last rows into the rim. With 4 rows and rim 2, y runs
        // from 0 to 7 and reads rows 0, 0, 0, 1, 2, 3, 3, 3. CopyFrom has already refused sources
        // without texels, so size.y - 1 is at least 0.
        const auto row = static_cast<std::size_t>(std::clamp(y - rim, 0, size.y - 1));
        const std::uint8_t* from = &source.pixels_[row * static_cast<std::size_t>(size.x) * TEXEL];
        std::uint8_t* to = texels.get() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(padded.x) * TEXEL);
        for (int x = 0; x < rim; ++x)
            std::copy_n(from, TEXEL, to + (static_cast<std::size_t>(x) * TEXEL));
        std::copy_n(from, static_cast<std::size_t>(size.x) * TEXEL, to + (static_cast<std::size_t>(rim) * TEXEL));
        for (int x = 0; x < rim; ++x)
            std::copy_n(from + (static_cast<std::size_t>(size.x - 1) * TEXEL), TEXEL,
                        to + (static_cast<std::size_t>(rim + size.x + x) * TEXEL));
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, low.x, low.y, padded.x, padded.y, GL_RGBA, GL_UNSIGNED_BYTE, texels.get());
    return true;
}

} // namespace Engine
