#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/render/Bounds.h"
#include "engine/render/Color.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace Engine {
class Camera;
class Material;
class Mesh;
class Texture;
struct DrawItem;
struct Ray;
} // namespace Engine

namespace Engine::UI {

class Canvas;
class RectMask;
class StillGroup;
class VertexHelper;

// Something a canvas draws: it fills a mesh of its own in its rectangle's local space through a VertexHelper, and
// draws it with a copy of its material (the default UI material when none is set) that carries its main texture
// and the clipping of the mask above it. The mesh is rebuilt in the layout phase, and only after SetVerticesDirty:
// the rectangle or what it shows changed. A tint or an enclosing canvas group's alpha only rewrites the mesh's
// colours, and so does a new colour for a graphic whose vertex colours are all its colour (see ColorsAreColor). The
// object gets a RectTransform when it has none. A graphic under a RectMask is clipped by it unless it is not maskable;
// one that the clip would hide whole is left out of the drawing.
class Graphic : public Behaviour, public RectTransformListener {
public:
    Graphic() = default;
    Graphic(const Graphic& other);
    Graphic& operator=(const Graphic&) = delete;
    ~Graphic() override;

    [[nodiscard]] Engine::Color Color() const { return color_; }
    void SetColor(Engine::Color color);
    // Whether the pointer can hit it.
    [[nodiscard]] bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }
    [[nodiscard]] bool Maskable() const { return maskable_; }
    void SetMaskable(bool maskable);

    // The material set, or null for the default UI material.
    [[nodiscard]] const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material);
    // What it draws with: a copy of its material made in the layout phase, refreshed when the material changes.
    // Null before the first rebuild and when no shader is found.
    [[nodiscard]] const std::shared_ptr<Material>& MaterialForRendering() const { return renderMaterial_; }
    // The texture drawn as the material's main texture: by default the material's own, else white.
    [[nodiscard]] virtual std::shared_ptr<Texture> MainTexture() const;

    [[nodiscard]] RectTransform& Rect() const;
    // The nearest canvas above it (or on its object); null outside one.
    [[nodiscard]] Canvas* GetCanvas() const;
    // Its rectangle's size in screen pixels as its root canvas draws it, the scales of the objects between them
    // included; nothing outside a canvas. What a picture needs to be drawn one texel to a pixel.
    [[nodiscard]] glm::vec2 PixelSize() const;
    // Screen pixels per unit of its rectangle, along x and y, as PixelSize counts them.
    [[nodiscard]] glm::vec2 ScreenPixelsPerUnit() const;
    // Its place in its canvas's drawing, later is higher; -1 while not drawn.
    [[nodiscard]] int Depth() const { return depth_; }
    [[nodiscard]] const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    // The product of the alphas of the canvas groups above it, as of the last rebuild.
    [[nodiscard]] float InheritedAlpha() const { return inheritedAlpha_; }

    void SetVerticesDirty();
    void SetMaterialDirty();
    void SetAllDirty();
    // Sizes the rectangle to the picture's own size where the graphic has one.
    virtual void SetNativeSize() {}

    // A tint that multiplies the colour in the drawing without changing Color(): what transitions fade. White
    // until a fade sets it.
    [[nodiscard]] Engine::Color Tint() const { return tint_; }
    // Fades the tint to `target` over `duration` seconds of game time, or of real time when `ignoreTimeScale`;
    // a duration of 0 or less sets it at once. Without `useAlpha` the tint's alpha stays, without `useRgb` its
    // colour. A new fade replaces the running one, starting from where that one got to.
    void CrossFadeColor(Engine::Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb = true);
    // Fades only the tint's alpha.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    [[nodiscard]] bool Fading() const { return fadeDuration_ > 0.0F; }

    // Where the ray crosses the graphic's plane inside its rectangle (in the rectangle's plane, so rotation and
    // scale are followed); false when it misses or runs parallel. `distance` is along the ray.
    [[nodiscard]] bool HitTest(const Ray& ray, glm::vec3& worldPoint, float& distance) const;
    // The mask that clips it (whether maskable or not, pointer hits are limited to it); null without.
    [[nodiscard]] RectMask* Mask() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnRectTransformDimensionsChange() override;
    // The root canvas above it changed its scale factor: screen pixels per canvas unit.
    virtual void OnCanvasScaleChanged() {}

protected:
    // Fills the mesh. The default is the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vertices);
    // True when every vertex colour that OnPopulateMesh makes is Color() and nothing else in it depends on the
    // colour: then a new colour recolours the mesh without filling it again.
    [[nodiscard]] virtual bool ColorsAreColor() const { return false; }
    // Whether the alphas of the canvas groups above it fade it; false for what draws graphics that carry them.
    [[nodiscard]] virtual bool TakesGroupAlpha() const { return true; }
    // What it draws with when no material is set: the UI's default.
    [[nodiscard]] virtual const std::shared_ptr<Material>& DefaultMaterial() const;

private:
    friend class Canvas;
    friend class CanvasGroup;
    friend class CanvasUpdater;
    friend class RectMask;
    friend class StillGroup;

    // Re-finds the canvas whose drawing it is part of and the mask above it.
    void RefreshLinks();
    void SetAlphaDirty();
    void Queue();
    // Advances the fade by the frame's time; false once it has ended.
    bool StepFade(float deltaTime, float unscaledDeltaTime);
    void SetTint(Engine::Color tint);
    void Rebuild(VertexHelper& scratch);
    void RebuildMaterial();
    void ApplyClip();
    // Adds its draw item unless there is nothing to draw; brings its material up to date first.
    void AppendDrawItem(std::vector<DrawItem>& items, int sortingOrder, float distance);
    // Adds its draw item as it stands, whatever mask lies above it: for a picture of it.
    void AppendUnclippedItem(std::vector<DrawItem>& items);
    // Brings the render material up to date with its base and its mask; false when there is none.
    bool RefreshMaterial();
    // Nothing of it would reach the screen through its mask.
    [[nodiscard]] bool ClippedAway() const;
    [[nodiscard]] const std::shared_ptr<Material>& BaseMaterial() const;

    Engine::Color color_{1.0F, 1.0F, 1.0F, 1.0F};
    bool raycastTarget_ = true;
    bool maskable_ = true;
    std::shared_ptr<Material> material_;

    // Runtime state; a copy starts afresh.
    mutable Handle<RectTransform> rect_;
    Handle<Canvas> owner_;
    Handle<RectMask> mask_;
    std::shared_ptr<Mesh> mesh_;
    // Of the mesh's last build, kept here so that deciding whether to draw touches only the graphic: a canvas
    // walks hundreds of them a frame, most of them clipped away.
    Bounds meshBounds_;
    bool meshDrawable_ = false;
    std::shared_ptr<Material> renderMaterial_;
    const Material* renderedBase_ = nullptr;
    std::uint64_t renderedBaseVersion_ = 0;
    std::uint64_t clipVersion_ = 0;
    std::vector<Color32> builtColors_;
    std::vector<Color32> alphaColors_;
    float inheritedAlpha_ = 1.0F;
    Engine::Color tint_{1.0F, 1.0F, 1.0F, 1.0F};
    Engine::Color fadeFrom_{1.0F, 1.0F, 1.0F, 1.0F};
    Engine::Color fadeTo_{1.0F, 1.0F, 1.0F, 1.0F};
    float fadeElapsed_ = 0.0F;
    float fadeDuration_ = 0.0F; // 0 while no fade runs
    bool fadeUnscaled_ = false;
    int depth_ = -1;
    // The still group whose picture may draw it, as of the last walk of its canvas; null outside one.
    StillGroup* group_ = nullptr;
    // Rises whenever it rebuilds its mesh, its colours or its material (the last, also when its base material's values
    // are found changed).
    std::uint64_t drawStamp_ = 0;
    // The render material without the mask's clip, made when a picture first asks for it.
    std::shared_ptr<Material> unclippedMaterial_;
    bool verticesDirty_ = true;
    bool colorDirty_ = false;
    // Every vertex of the last build took Color(): with ColorsAreColor, a recolour stands for a rebuild.
    bool uniformColors_ = false;
    bool alphaDirty_ = true;
    bool materialDirty_ = true;
    bool queued_ = false;
    // The render material clips to the mask, so a graphic wholly outside it can be left out of the drawing.
    bool clips_ = false;
};

} // namespace Engine::UI
