#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureSheets.h"
#include "engine/ui/VertexHelper.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace Engine {
class Behaviour;
class CameraRenderer;
class RenderTexture;
class Material;
class Mesh;
class Texture;
} // namespace Engine

namespace Engine::UI {

class Canvas;
class Graphic;
class RectMask;

// Layout work that runs in the layout phase, before meshes are rebuilt, only when it was queued.
class LayoutRebuilder {
public:
    virtual void RebuildLayout() = 0;

protected:
    LayoutRebuilder() = default;
    LayoutRebuilder(const LayoutRebuilder&) {}
    LayoutRebuilder& operator=(const LayoutRebuilder&) = delete;
    ~LayoutRebuilder() = default;

private:
    friend class CanvasUpdater;
    bool layoutQueued_ = false;
};

// The toolkit's work in the layout phase of each frame, in this order: running cross-fades step; root canvases
// follow the screen and their cameras; queued layouts run (a layout may queue more, which run in the same pass); masks
// take their new clip rectangles; queued graphics rebuild their meshes and materials. Nothing is rebuilt for what did
// not change. One per runtime, made on first use; dies with the runtime.
class CanvasUpdater {
public:
    static constexpr FramePhase SERVICE_PHASE = FramePhase::Layout;
    // Passes over the layout queue in one frame before the rest waits for the next.
    static constexpr int LAYOUT_PASSES = 8;
    // Passes over the graphics queue in one frame before the rest waits for the next.
    static constexpr int GRAPHIC_PASSES = 4;
    // Pictures of still groups kept for reuse, and the frames for which one is kept before it goes.
    static constexpr std::size_t SPARE_PICTURES = 8;
    static constexpr std::uint64_t SPARE_FRAMES = 30;

    struct Counts {
        std::uint64_t layouts = 0;
        std::uint64_t meshes = 0;
        // Meshes whose colours alone were rewritten: a new colour, tint or group alpha.
        std::uint64_t colors = 0;
        std::uint64_t materials = 0;
        // Pictures that still groups drew of their members.
        std::uint64_t pictures = 0;
    };

    explicit CanvasUpdater(Runtime& runtime);
    CanvasUpdater(const CanvasUpdater&) = delete;
    CanvasUpdater& operator=(const CanvasUpdater&) = delete;
    ~CanvasUpdater();

    [[nodiscard]] static CanvasUpdater& Current();
    // Whether the current runtime has one; teardown paths check so as not to make one.
    [[nodiscard]] static bool Exists();

    // Rebuilds since the updater was made: for benchmarks and tests.
    [[nodiscard]] const Counts& Rebuilds() const { return counts_; }

    // Runs element.RebuildLayout() in the next layout phase, once however often it is queued, unless the element
    // is gone by then.
    template <typename T>
        requires std::is_base_of_v<Behaviour, T> && std::is_base_of_v<LayoutRebuilder, T>
    void QueueLayout(T& element) {
        QueueLayout(static_cast<Behaviour&>(element), static_cast<LayoutRebuilder&>(element));
    }
    void QueueGraphic(Graphic& graphic);
    // Steps the graphic's cross-fade at the start of each layout phase until it ends.
    void AddFade(Graphic& graphic);

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddMask(RectMask& mask);
    void RemoveMask(RectMask& mask);

    // The UI shader with no properties of its own; null (logged once) when the shader is missing.
    [[nodiscard]] const std::shared_ptr<Material>& DefaultMaterial();
    // One white texel.
    [[nodiscard]] const std::shared_ptr<Texture>& WhiteTexture();
    // What still groups draw their pictures with.
    [[nodiscard]] CameraRenderer& PictureRenderer();
    // Copies a picture drawn over nothing, whose colours carry their alpha, into `picture` of the same size with
    // its colours divided back, so that it blends as any graphic does. False when the shader for it is missing.
    bool Straighten(const std::shared_ptr<RenderTexture>& drawn, RenderTexture& picture);
    // A texture to draw a picture of this size into: one given back earlier when there is one, else a new one.
    [[nodiscard]] std::shared_ptr<RenderTexture> TakePicture(int width, int height);
    // Keeps a picture no longer drawn for the next that wants its size, up to SPARE_PICTURES of them, each for
    // SPARE_FRAMES frames.
    void GiveBackPicture(std::shared_ptr<RenderTexture> picture);
    // A copy of a finished picture on a sheet shared with the others of about its size and sampled alike, so that
    // pictures side by side draw from one texture; nothing when it cannot be copied.
    [[nodiscard]] std::shared_ptr<const TextureSheets::Cell> PlacePicture(RenderTexture& picture, FilterMode filter);
    // Pictures held on the sheets now, and the textures that hold pictures: the sheets and those kept for reuse.
    [[nodiscard]] int HeldPictures() const;
    [[nodiscard]] int PictureTextures() const;

    // A still group drew its picture.
    void CountPicture() { ++counts_.pictures; }

    void RunPhase();
    // Does the layout phase's work now, for a behaviour that must read finished layouts before the phase comes;
    // nothing while that work is already running.
    void ForceUpdate();
    [[nodiscard]] bool Updating() const { return updating_; }

private:
    struct QueuedLayout {
        Handle<Behaviour> owner;
        LayoutRebuilder* layout;
    };

    void QueueLayout(Behaviour& owner, LayoutRebuilder& layout);
    void RunLayouts();
    void RunGraphics();
    void StepFades();

    Counts counts_;
    std::vector<Handle<Canvas>> canvases_;
    std::vector<Handle<RectMask>> masks_;
    std::vector<QueuedLayout> layouts_;
    std::vector<QueuedLayout> runningLayouts_;
    std::vector<Handle<Graphic>> graphics_;
    std::vector<Handle<Graphic>> runningGraphics_;
    std::vector<Handle<Graphic>> fades_;
    VertexHelper scratch_;
    std::shared_ptr<Material> defaultMaterial_;
    std::shared_ptr<Texture> white_;
    std::shared_ptr<Material> straighten_;
    std::shared_ptr<Mesh> square_;
    std::unique_ptr<CameraRenderer> pictureRenderer_;
    struct SparePicture {
        std::shared_ptr<RenderTexture> picture;
        std::uint64_t since;
    };
    std::vector<SparePicture> sparePictures_;
    struct PictureSheets {
        glm::ivec2 cell;
        FilterMode filter;
        std::unique_ptr<TextureSheets> sheets;
    };
    std::vector<PictureSheets> pictureSheets_;
    bool shaderMissing_ = false;
    bool straightenMissing_ = false;
    std::uint64_t pass_ = 0;
    bool updating_ = false;
};

} // namespace Engine::UI
