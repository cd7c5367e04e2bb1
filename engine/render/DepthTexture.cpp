/*
 * Draws depth into a texture through a framebuffer with no colour attachment, made by the first
 * successful texture lookup in Bind and reused while its GL context lives.
 */
#include "engine/render/DepthTexture.h"

#include "engine/core/Log.h"
#include "engine/render/Gl.h"

namespace Engine {

DepthTexture::DepthTexture(int width, int height) : Texture(width, height, TextureFormat::Depth) {
    SetFilter(FilterMode::Point);
}

DepthTexture::~DepthTexture() {
    // In a newer context the same number could name another object's framebuffer, so a stale one
    // is dropped, not deleted.
    if (framebuffer_ != 0 && Gl::Alive(generation_)) glDeleteFramebuffers(1, &framebuffer_);
}

std::shared_ptr<DepthTexture> DepthTexture::Create(int width, int height) {
    return std::make_shared<DepthTexture>(width, height);
}

bool DepthTexture::Bind() {
    const unsigned depth = GlTexture();
    if (depth == 0) return false;
    // A framebuffer from an earlier context went with it, so its number is simply overwritten.
    if (framebuffer_ == 0 || !Gl::Alive(generation_)) {
        generation_ = Gl::Generation();
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        // Depth alone: nothing is drawn into colour.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (!reported_) Log::Error("Depth texture {}x{} is not drawable (status 0x{:x})", Width(), Height(), status);
        reported_ = true;
        // Draws into an incomplete framebuffer raise GL errors, so failure here leaves the default
        // one bound.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    return true;
}

} // namespace Engine
