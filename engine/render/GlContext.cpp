#include "engine/render/GlContext.h"

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string_view>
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

void SetAttributes() {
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
    SetAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.visible) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (window == nullptr) {
        Log::Error("GL context not made: no OpenGL ES window ({})", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        Log::Error("GL context not made: no OpenGL ES 3.0 driver ({})", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    PinGlDriver();
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    std::unique_ptr<GlContext> made(new GlContext());
    made->window_ = window;
    made->context_ = context;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    made->rendererName_ = renderer != nullptr ? renderer : "unknown";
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

void GlContext::SetSize(int width, int height) {
    auto* window = static_cast<SDL_Window*>(window_);
    // The offscreen driver draws into a buffer of the size that its window was made with, and a resize leaves the
    // buffer as it was: a new size takes a new window, to which the context moves with all that it holds.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string_view(driver) == "offscreen") {
        SDL_Window* resized =
            SDL_CreateWindow(SDL_GetWindowTitle(window), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (resized != nullptr && SDL_GL_MakeCurrent(resized, static_cast<SDL_GLContext>(context_)) == 0) {
            SDL_DestroyWindow(window);
            window_ = resized;
            return;
        }
        Log::Error("GL context not resized: no new offscreen window ({})", SDL_GetError());
        if (resized != nullptr) SDL_DestroyWindow(resized);
        SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context_));
    }
    SDL_SetWindowSize(window, width, height);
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
