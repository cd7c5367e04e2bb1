#include "engine/render/GlContext.h"

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Engine {
namespace {

GlContext* current = nullptr;
std::uint64_t generation = 0;
std::uint64_t lastGeneration = 0;

constexpr int COLOR_BITS = 8;
constexpr int DEPTH_BITS = 24;
constexpr int STENCIL_BITS = 8;

// LeakSanitizer reports leaks at exit against the stacks of the GL driver; once EGL has unloaded the driver those
// frames cannot be symbolised and no suppression matches them. Loading it once more with RTLD_NODELETE keeps it
// mapped for the life of the process. Whatever driver is in use is pinned: every loaded "*_dri.so".
void PinGlDriver() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.ends_with("_dri.so")) static_cast<std::vector<std::string>*>(data)->emplace_back(name);
            return 0;
        },
        &drivers);
    for (const auto& path : drivers) {
        // The handle is never closed: that is the point.
        (void)dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

void SetAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, COLOR_BITS);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, COLOR_BITS);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, COLOR_BITS);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, COLOR_BITS);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, DEPTH_BITS);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, STENCIL_BITS);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (samples > 1) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    }
}

// A window with a GL context of the attributes set, or nothing with both released.
std::pair<SDL_Window*, SDL_GLContext> MakeWindow(const GlContextOptions& options, Uint32 flags) {
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (window == nullptr) return {nullptr, nullptr};
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        SDL_DestroyWindow(window);
        return {nullptr, nullptr};
    }
    return {window, context};
}

// The offscreen driver draws into a surface of the size its window was made with, and does not follow the window.
bool FixedSurface() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string_view(driver) == "offscreen";
}

// The state every draw expects to start from; the draw path changes it and puts nothing back.
void SetDefaultState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

} // namespace

namespace Gl {
std::uint64_t Generation() {
    return generation;
}
} // namespace Gl

std::unique_ptr<GlContext> GlContext::Create(const GlContextOptions& options) {
    if (current != nullptr) {
        Log::Error("GL context not made: one is alive already");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("GL context not made: no video ({})", SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.visible) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    SetAttributes(options.samples);
    auto [window, context] = MakeWindow(options, flags);
    if (window == nullptr && options.samples > 1) {
        // No multisampled screen on this driver: smooth edges are a nicety, the screen is not.
        SetAttributes(1);
        std::tie(window, context) = MakeWindow(options, flags);
    }
    if (window == nullptr) {
        Log::Error("GL context not made: no OpenGL ES 3.0 window and driver ({})", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    PinGlDriver();
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    std::unique_ptr<GlContext> made(new GlContext());
    made->window_ = window;
    made->context_ = context;
    int buffers = 0;
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    made->samples_ = buffers > 0 ? std::max(samples, 1) : 1;
    const auto driverString = [](GLenum name) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        return std::string(text != nullptr ? text : "");
    };
    made->rendererName_ = driverString(GL_RENDERER);
    if (made->rendererName_.empty()) made->rendererName_ = "unknown";
    made->vendorName_ = driverString(GL_VENDOR);
    made->versionText_ = driverString(GL_VERSION);
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    made->maxTextureSize_ = maxTexture;
    current = made.get();
    generation = ++lastGeneration;
    SetDefaultState();
    return made;
}

GlContext* GlContext::Current() {
    return current;
}

GlContext::~GlContext() {
    // Registries first, while their GL objects can still be deleted.
    Shader::ResetRegistry();
    Material::ClearGlobals();
    glFinish();
    generation = 0;
    current = nullptr;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int GlContext::Width() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
    return width;
}

int GlContext::Height() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
    return height;
}

bool GlContext::SetSize(int width, int height) {
    auto* window = static_cast<SDL_Window*>(window_);
    if (!FixedSurface()) {
        SDL_SetWindowSize(window, width, height);
        return true;
    }
    // A new window of the new size, with a surface of the same attributes, takes the context over.
    SDL_Window* resized = SDL_CreateWindow(SDL_GetWindowTitle(window), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           width, height, SDL_GetWindowFlags(window) & ~SDL_WINDOW_SHOWN);
    if (resized == nullptr || SDL_GL_MakeCurrent(resized, static_cast<SDL_GLContext>(context_)) != 0) {
        Log::Error("screen not resized to {}x{} ({})", width, height, SDL_GetError());
        if (resized != nullptr) SDL_DestroyWindow(resized);
        SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context_));
        return false;
    }
    SDL_DestroyWindow(window);
    window_ = resized;
    return true;
}

void GlContext::Present() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void GlContext::Flush() {
    glFlush();
}

Image GlContext::ReadScreen() const {
    Image image(Width(), Height(), 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
    return image;
}

} // namespace Engine
