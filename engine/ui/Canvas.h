#pragma once

#include "engine/core/Handle.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasBatcher.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace Engine {
class Camera;
}

namespace Engine::UI {

class Graphic;
class StillGroup;

enum class CanvasMode {
    // Drawn after every camera, in screen pixels, over the whole screen.
    ScreenSpaceOverlay,
    // Fills its camera's view at the plane distance, and draws with that camera only; an overlay without one.
    ScreenSpaceCamera,
    // A rectangle placed in the world like any object, drawn by every camera that sees its layer.
    WorldSpace,
};

// The root of a UI: draws the graphics below it in hierarchy order, later ones over earlier ones (those that do not
// overlap are grouped by how they draw, so that they batch: see CanvasBatcher), as one item of
// its camera's sorting among meshes (by sorting order, then distance). A canvas under another canvas joins its
// drawing unless it overrides sorting; then it draws apart with a sorting order of its own. A root canvas in a
// screen-space mode drives its own rect transform: the size of its screen rectangle divided by the scale factor,
// which its CanvasScaler sets when it has one. Changes to the hierarchy reach it through its graphics and rect
// transforms; it rebuilds its draw order only after such a change.
class Canvas : public Renderer {
public:
    static constexpr float DEFAULT_PLANE_DISTANCE = 100.0F;
    static constexpr float DEFAULT_REFERENCE_PIXELS_PER_UNIT = 100.0F;

    Canvas() = default;
    Canvas(const Canvas& other);
    Canvas& operator=(const Canvas&) = delete;

    // A nested canvas takes its root's mode.
    [[nodiscard]] CanvasMode Mode() const;
    void SetMode(CanvasMode mode);
    // The camera of the screen-space camera and world-space modes; world-space canvases need it for pointer events.
    [[nodiscard]] Camera* WorldCamera() const;
    void SetWorldCamera(Camera* camera);
    // How far in front of its camera a screen-space camera canvas lies, in world units.
    [[nodiscard]] float PlaneDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance) { planeDistance_ = distance; }
    [[nodiscard]] bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool overrideSorting);
    // Screen pixels per canvas unit of a root canvas in a screen-space mode. Set by its CanvasScaler when it has
    // one; at least a small positive value.
    [[nodiscard]] float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor);
    // Sprite pixels that make one canvas unit at a sprite's own pixels-per-unit; the scaler may set it.
    [[nodiscard]] float ReferencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float pixels) { referencePixelsPerUnit_ = pixels; }

    // The nearest live canvas above this one, or null for a root.
    [[nodiscard]] Canvas* ParentCanvas() const;
    [[nodiscard]] bool IsRootCanvas() const { return ParentCanvas() == nullptr; }
    [[nodiscard]] Canvas& RootCanvas();
    // The canvas whose drawing this one is part of: itself when it is a root or overrides sorting.
    [[nodiscard]] Canvas& DrawOwner();
    [[nodiscard]] bool IsDrawOwner() const { return overrideSorting_ || IsRootCanvas(); }
    // The mode drawn with: a screen-space camera canvas without a live camera draws as an overlay.
    [[nodiscard]] CanvasMode EffectiveMode();
    // What a root canvas covers, in screen pixels from the bottom left: the screen or its camera's part of it.
    [[nodiscard]] glm::vec4 PixelRect();

    // Of a draw owner: its graphics in drawing order, and the canvases inside it that draw apart. A graphic's index
    // here is its depth. Rebuilt when marked dirty: a change within a still group walks that group again and leaves
    // the rest of the order as it was, so that a book that changes costs its own graphics, not the shelf's.
    [[nodiscard]] const std::vector<Graphic*>& DrawOrder();
    [[nodiscard]] const std::vector<Canvas*>& NestedOwners();
    void MarkDrawOrderDirty() { orderDirty_ = true; }
    // Of a draw owner: what changed lies among the graphics of `object`'s children (and below). Within a still
    // group only that group's members are walked again.
    void MarkChildrenChanged(const Object& object);
    // Of a draw owner: the graphic came or went. A still group's members are walked again without the rest.
    void MarkGraphicChanged(const Graphic& graphic);
    // Times the order was walked whole, from the start.
    [[nodiscard]] int WholeWalks() const { return wholeWalks_; }

    void Collect(const CameraView& view, std::vector<DrawItem>& items) override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }
    void OnTransformParentChanged() override;

protected:
    void RendererEnabled() override;
    void RendererDisabled() override;

private:
    friend class CanvasUpdater;

    // Per frame from the updater: the overlay switch, and a root's screen rectangle, scale and pose.
    void Refresh();
    void DriveRoot();
    void BuildDrawOrder();
    // Only the members of the groups marked are walked again; false when the order must be walked whole.
    bool RewalkGroups();
    void Walk(Object& object, StillGroup* group, std::vector<Graphic*>& order);
    // The objects below whose canvases draw apart, from the updater's list of live canvases: a walk then asks each
    // object it passes only whether it is one of these few.
    void FindDrawnApart();
    // The still group whose members include what lies below `object`, if any: the outermost one that opens on
    // `object` or an object above it, up to this canvas's own.
    [[nodiscard]] StillGroup* GroupOver(const Object& object) const;
    void MarkGroupDirty(StillGroup* group);
    // Graphics below re-find their canvas; the drawing this canvas joins or leaves is marked dirty.
    void TellHierarchy();

    CanvasMode mode_ = CanvasMode::ScreenSpaceOverlay;
    Handle<Camera> camera_;
    float planeDistance_ = DEFAULT_PLANE_DISTANCE;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0F;
    float referencePixelsPerUnit_ = DEFAULT_REFERENCE_PIXELS_PER_UNIT;
    bool orderDirty_ = true;
    int wholeWalks_ = 0;
    std::vector<Graphic*> drawOrder_;
    // Groups whose members changed since the order was built; valid while the order is not dirty as a whole, since a
    // group that goes marks it so.
    std::vector<StillGroup*> dirtyGroups_;
    std::vector<Graphic*> rebuilt_;
    std::vector<Canvas*> nestedOwners_;
    std::vector<const Object*> drawnApart_;
    std::vector<Graphic*> scratch_;
    CanvasBatcher batcher_;
};

} // namespace Engine::UI
