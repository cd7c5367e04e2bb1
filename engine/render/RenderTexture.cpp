/*
 * Puts the colour texture it inherits behind a framebuffer, with a depth and stencil renderbuffer
 * when asked, both made on the first bind in each GL context. Drawing, probing and reading back
 * all go through Bind, which leaves the framebuffer bound on success; the probe and the read-back
 * then return to framebuffer 0.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/Gl.h"

namespace Engine {

RenderTexture::RenderTexture(int width, int height, bool depth)
    : Texture(width, height, TextureFormat::Rgba8), depth_(depth) {
}

RenderTexture::~RenderTexture() {
    // Names from a lost context are left alone, since a new context may have given the same
    // numbers to other objects.
    if (Gl::Alive(generation_)) {
        if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
        if (depthBuffer_ != 0) glDeleteRenderbuffers(1, &depthBuffer_);
    }
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, bool depth) {
    return std::make_shared<RenderTexture>(width, height, depth);
}

bool RenderTexture::Bind() {
    const unsigned color = GlTexture();
    if (color == 0) return false;
    if (framebuffer_ == 0 || !Gl::Alive(generation_)) {
        // Dropped without deleting: names of an earlier context went with it.
        framebuffer_ = 0;
        depthBuffer_ = 0;
        generation_ = Gl::Generation();
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        if (depth_) {
            glGenRenderbuffers(1, &depthBuffer_);
            glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Width(), Height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        }
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    complete_ = status == GL_FRAMEBUFFER_COMPLETE;
    if (!complete_) {
        if (!reported_) Log::Error("Render texture {}x{} is not drawable (status 0x{:x})", Width(), Height(), status);
        reported_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    return true;
}

bool RenderTexture::Drawable() {
    if (Gl::Generation() == 0) return false;
    // Once bound in this context, the answer is the status that the last Bind found, and no
    // binding changes.
    if (framebuffer_ != 0 && Gl::Alive(generation_)) return complete_;
    const bool bound = Bind();
    if (bound) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return bound;
}

std::optional<Image> RenderTexture::ReadPixels() {
    if (!Bind()) return std::nullopt;
    Image image(Width(), Height(), 4);
    // Rows arrive bottom first, as GL stores them, and are not flipped here. Four bytes a texel
    // fit GL's default row alignment of 4, so no padding is written.
    glReadPixels(0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

} // namespace Engine
