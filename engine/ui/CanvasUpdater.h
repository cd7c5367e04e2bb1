#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/render/CameraRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureSheets.h"
#include "engine/ui/VertexHelper.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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
    // Frames for which a size of pictures that none asked for keeps a sheet empty for the next.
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

    // The live canvases, in the order they came.
    [[nodiscard]] const std::vector<Handle<Canvas>>& Canvases() const { return canvases_; }
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddMask(RectMask& mask);
    void RemoveMask(RectMask& mask);

    // The UI shader with no properties of its own; null (logged once) when the shader is missing.
    [[nodiscard]] const std::shared_ptr<Material>& DefaultMaterial();
    // One white texel.
    [[nodiscard]] const std::shared_ptr<Texture>& WhiteTexture();
    // What still groups' pictures are drawn with.
    [[nodiscard]] CameraRenderer& PictureRenderer();
    // A cell to draw a picture of `size` pixels into, on a sheet (a render texture) shared with the others of about
    // its size and sampled alike, so that pictures side by side draw from one texture; nothing when it is too large
    // for a sheet.
    [[nodiscard]] std::shared_ptr<const TextureSheets::Cell> ReservePicture(glm::ivec2 size, FilterMode filter);
    // The UI material for pictures, whose colours carry their alpha (as drawing over nothing leaves them); null when
    // the UI shader is missing.
    [[nodiscard]] const std::shared_ptr<Material>& PictureMaterial();
    // Pictures held on the sheets now, and the sheets that hold them (and those kept empty).
    [[nodiscard]] int HeldPictures() const;
    [[nodiscard]] int PictureTextures() const;

    // Queues a picture to be drawn into `cell`: `items` as the picture shows them, `toPicture` mapping their world
    // into its pixels about its centre, rim included (y up). False, queueing nothing, when the picture cannot be
    // drawn (no context, or a sheet that the driver will not draw into). The items' meshes and materials are read
    // when the pictures are drawn.
    bool QueuePicture(std::shared_ptr<const TextureSheets::Cell> cell, const glm::mat4& toPicture,
                      std::span<const DrawItem> items);
    // Draws the queued pictures, those of a sheet in one pass: the cells cleared by one draw, the pictures' items
    // taken in turn from each (no two cells overlap), so that alike items of several pictures draw together. A
    // canvas calls this once it has collected its items, before any is drawn.
    void DrawPictures();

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
    // The material of the shader, made on first use; null when the shader is missing (logged once, with what goes
    // without it).
    const std::shared_ptr<Material>& MaterialOf(std::string_view shaderName, std::shared_ptr<Material>& made,
                                                std::string_view without);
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
    std::shared_ptr<Material> pictureMaterial_;
    std::shared_ptr<Material> clearMaterial_;
    std::unique_ptr<CameraRenderer> pictureRenderer_;
    struct QueuedPicture {
        std::shared_ptr<const TextureSheets::Cell> cell;
        glm::mat4 toPicture;
        std::size_t first;
        std::size_t count;
    };
    std::vector<QueuedPicture> queuedPictures_;
    std::vector<DrawItem> queuedItems_;
    std::vector<DrawItem> passItems_;
    std::shared_ptr<Mesh> clearMesh_;
    std::vector<glm::vec3> clearCorners_;
    std::vector<std::uint32_t> clearIndices_;
    struct PictureSheets {
        glm::ivec2 cell;
        FilterMode filter;
        std::unique_ptr<TextureSheets> sheets;
        std::uint64_t reservedAt = 0;
    };
    std::vector<PictureSheets> pictureSheets_;
    // Shaders found missing, each logged once.
    std::vector<std::string> missingShaders_;
    std::uint64_t pass_ = 0;
    bool updating_ = false;
};

} // namespace Engine::UI
