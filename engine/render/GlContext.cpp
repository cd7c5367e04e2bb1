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

#ifdef STORYSHELF_GL_CHECKS
GlFaultCheck askedFaultCheck = GlFaultCheck::DebugMessages;
#else
GlFaultCheck askedFaultCheck = GlFaultCheck::Off;
#endif

constexpr int COLOR_BITS = 8;
constexpr int DEPTH_BITS = 24;
constexpr int STENCIL_BITS = 8;
// The GL keeps one error flag of each kind, but a lost context may report one error for ever.
constexpr int MAX_ERRORS_A_CALL = 8;

constexpr std::pair<GLenum, std::string_view> ERROR_NAMES[] = {
    {GL_INVALID_ENUM, "GL_INVALID_ENUM"},
    {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
    {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"},
    {GL_INVALID_FRAMEBUFFER_OPERATION, "GL_INVALID_FRAMEBUFFER_OPERATION"},
    {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY"},
    {GL_CONTEXT_LOST_KHR, "GL_CONTEXT_LOST"},
};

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

void SetAttributes(int samples, bool debug) {
    SDL_GL_ResetAttributes();
    if (debug) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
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

// The attributes a context is asked for with, best first: smooth edges are a nicety and a debug context a help to
// find faults, the screen is neither.
struct ContextAttempt {
    int samples;
    bool debug;
};

std::vector<ContextAttempt> ContextAttempts(int samples, bool debug) {
    std::vector<ContextAttempt> attempts{{samples, debug}};
    if (samples > 1) attempts.push_back({1, debug});
    if (debug) {
        attempts.push_back({samples, false});
        if (samples > 1) attempts.push_back({1, false});
    }
    return attempts;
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

bool HasExtension(std::string_view name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* text = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (text != nullptr && name == text) return true;
    }
    return false;
}

void GL_APIENTRY OnDebugMessage(GLenum source, GLenum type, GLuint /*id*/, GLenum /*severity*/, GLsizei length,
                                const GLchar* message, const void* /*user*/) {
    // Only faults are let through (see ListenToDebugMessages); this keeps out what a driver sends regardless.
    if (source == GL_DEBUG_SOURCE_SHADER_COMPILER_KHR) return;
    const bool error = type == GL_DEBUG_TYPE_ERROR_KHR;
    if (!error && type != GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_KHR) return;
    std::string_view text;
    if (message != nullptr) text = length >= 0 ? std::string_view(message, length) : std::string_view(message);
    Log::Error("GL {}: {}", error ? "error" : "undefined behaviour", text);
}

// Whether the driver takes a debug-message callback: then its errors and undefined behaviour, and nothing else,
// are written to the log from inside the call that made them.
bool ListenToDebugMessages() {
    if (!HasExtension("GL_KHR_debug")) return false;
    auto* setCallback =
        reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKKHRPROC>(SDL_GL_GetProcAddress("glDebugMessageCallbackKHR"));
    auto* control =
        reinterpret_cast<PFNGLDEBUGMESSAGECONTROLKHRPROC>(SDL_GL_GetProcAddress("glDebugMessageControlKHR"));
    if (setCallback == nullptr || control == nullptr) return false;
    // Notifications, performance hints and portability notes are chatter, not faults.
    control(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    for (const GLenum type : {GL_DEBUG_TYPE_ERROR_KHR, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_KHR})
        control(GL_DONT_CARE, type, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    // A shader that does not compile is reported by Shader, with its name and stage, once.
    control(GL_DEBUG_SOURCE_SHADER_COMPILER_KHR, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    setCallback(OnDebugMessage, nullptr);
    glEnable(GL_DEBUG_OUTPUT_KHR);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_KHR);
    return true;
}

// The check that a new, current context gets for the one asked.
GlFaultCheck StartFaultCheck(GlFaultCheck asked) {
    if (asked == GlFaultCheck::Off) return asked;
    if (asked == GlFaultCheck::DebugMessages && ListenToDebugMessages()) return asked;
    Gl::checkEachCall = true;
    return GlFaultCheck::EachCall;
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
bool checkEachCall = false;

std::uint64_t Generation() {
    return generation;
}

void ReportErrors(const CallSite& site) {
    for (int i = 0; i < MAX_ERRORS_A_CALL; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) return;
        const auto* named = std::ranges::find(ERROR_NAMES, error, &std::pair<GLenum, std::string_view>::first);
        const std::string name =
            named != std::end(ERROR_NAMES) ? std::string(named->second) : fmt::format("0x{:x}", error);
        const std::string_view file = site.file;
        Log::Error("GL error: {} in {} ({}:{})", name, site.function, file.substr(file.rfind('/') + 1), site.line);
    }
}
} // namespace Gl

void GlContext::SetFaultCheck(GlFaultCheck check) {
    askedFaultCheck = check;
}

GlFaultCheck GlContext::AskedFaultCheck() {
    return askedFaultCheck;
}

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
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    for (const auto& attempt : ContextAttempts(options.samples, askedFaultCheck == GlFaultCheck::DebugMessages)) {
        SetAttributes(attempt.samples, attempt.debug);
        std::tie(window, context) = MakeWindow(options, flags);
        if (window != nullptr) break;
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
    made->faultCheck_ = StartFaultCheck(askedFaultCheck);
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
    Gl::checkEachCall = false;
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
