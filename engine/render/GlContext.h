#pragma once

#include "engine/render/Image.h"

#include <memory>
#include <string>

namespace Engine {

// How the faults of the GL driver (a failed upload, a bad enum, an incomplete framebuffer drawn to) are seen. Each
// is written to the engine's log as an error line that names the call, so that tests, which fail on any error line
// they did not announce, catch them.
enum class GlFaultCheck {
    // Not looked for: the release build that users get.
    Off,
    // The driver's own debug messages (KHR_debug) in a debug context, delivered inside the faulty call; a driver
    // that has none gets EachCall.
    DebugMessages,
    // The GL's errors asked for after each call the engine makes: slower, and sure on any driver.
    EachCall,
};

struct GlContextOptions {
    int width = 64;
    int height = 64;
    // A shown, resizable window for the app; hidden for tests and the headless platform.
    bool visible = false;
    bool resizable = false;
    bool vsync = false;
    // Samples per pixel of the screen, for smooth edges; 1 for none. A driver that offers none gives a context
    // without them.
    int samples = 1;
    std::string title = "Storyshelf";
};

// An OpenGL ES 3.0 context on an SDL window, current on the thread that made it. One at a time: it dies with the
// engine, and a new one may be made after it in the same process. Destroying it empties the shader cache, the
// global material properties and the shader suffix table (back to the engine's own entries); textures, meshes and
// materials that outlive it drop their GL objects without GL calls and make them again in the next context.
class GlContext {
public:
    // Nothing, and one error line, when SDL, the GL driver or the context cannot be had, or a context is alive.
    static std::unique_ptr<GlContext> Create(const GlContextOptions& options);
    static GlContext* Current();
    // The check that contexts made from now on ask for. The build chooses the first value: DebugMessages where it
    // was configured with STORYSHELF_GL_CHECKS (debug and sanitize builds), Off otherwise; the test programs set
    // DebugMessages whatever the build.
    static void SetFaultCheck(GlFaultCheck check);
    [[nodiscard]] static GlFaultCheck AskedFaultCheck();

    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext();

    // The drawable size in pixels.
    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;
    // Samples per pixel of the screen as the driver made it: 1 without multisampling.
    [[nodiscard]] int Samples() const { return samples_; }
    // Changes the window's size (a forced orientation turns its shape), and the drawable's with it. False, with an
    // error line, when the drawable cannot be had at that size; the old one stays.
    bool SetSize(int width, int height);
    // Shows the finished frame.
    void Present();
    // Hands the frame's draws to the driver without showing them, for a screen that nobody looks at. Without a
    // swap or this, a software rasteriser keeps queueing frame after frame, with copies of all that they read.
    void Flush();
    // The default framebuffer as it stands, RGBA: read it after the frame is drawn and before Present.
    [[nodiscard]] Image ReadScreen() const;
    // The largest side of a texture that the driver takes (GL_MAX_TEXTURE_SIZE).
    [[nodiscard]] int MaxTextureSize() const { return maxTextureSize_; }
    // The GL_RENDERER string, e.g. for logs; "unknown" when the driver gives none.
    [[nodiscard]] const std::string& RendererName() const { return rendererName_; }
    // The driver's GL_VENDOR and GL_VERSION strings; empty when it gives none.
    [[nodiscard]] const std::string& VendorName() const { return vendorName_; }
    [[nodiscard]] const std::string& VersionText() const { return versionText_; }
    // The check this context got: DebugMessages only where the driver delivers them.
    [[nodiscard]] GlFaultCheck FaultCheck() const { return faultCheck_; }
    // The SDL_Window, for the platform that reads its events.
    [[nodiscard]] void* NativeWindow() const { return window_; }

private:
    GlContext() = default;

    void* window_ = nullptr;
    void* context_ = nullptr;
    int samples_ = 1;
    GlFaultCheck faultCheck_ = GlFaultCheck::Off;
    std::string rendererName_;
    std::string vendorName_;
    std::string versionText_;
    int maxTextureSize_ = 0;
};

} // namespace Engine
