/*
 * Turns a UI element's settings into a mesh and a material of its own, and hands them to a canvas
 * as draw items. Setters change a field, raise a dirty flag and queue the graphic with the
 * CanvasUpdater; Rebuild later acts on the flags raised since. The canvas and mask that apply are
 * looked up by RefreshLinks on enabling and reparenting and held as links. When items are
 * collected, RefreshMaterial catches changes that raised no flag, by comparing versions. Disabling
 * drops the mesh, the materials and the canvas link, and enabling starts again with everything
 * dirty.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/VertexHelper.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

namespace Engine::UI {
namespace {

constexpr std::string_view CLIP_KEYWORD = "UI_CLIP";
constexpr std::string_view CLIP_MATRIX = "_ClipMatrix";
constexpr std::string_view CLIP_RECT = "_ClipRect";
// Rays closer than this to the graphic's plane (as the cosine of their angle to it) miss.
constexpr float PARALLEL = 1e-6F;

// BaseMaterial returns a reference, so its null result needs an object that outlives the call.
const std::shared_ptr<Material> NO_MATERIAL;

// Skips disabled canvases, continuing from the parent of each one's object so that the search
// moves upwards; null when no enabled canvas is found.
Canvas* DrawOwnerOf(const Object& object) {
    Canvas* canvas = object.GetBehaviourInParent<Canvas>();
    while (canvas != nullptr && !canvas->IsActiveAndEnabled()) {
        const Object* parent = canvas->GetObject().Parent();
        canvas = parent ? parent->GetBehaviourInParent<Canvas>() : nullptr;
    }
    return canvas ? &canvas->DrawOwner() : nullptr;
}

// The walk starts at the object itself, so a mask also clips a graphic beside it on the same
// object. The nearest enabled mask wins.
RectMask* MaskOf(const Object& object) {
    for (const Object* at = &object; at != nullptr; at = at->Parent()) {
        if (auto* mask = at->GetBehaviour<RectMask>(); mask && mask->IsActiveAndEnabled()) return mask;
    }
    return nullptr;
}

} // namespace

// Takes over the settings alone. Mesh, materials, links, tint and any running fade belong to the
// original; the copy gets its own when it is enabled.
Graphic::Graphic(const Graphic& other)
    : Behaviour(other), RectTransformListener(other), color_(other.color_), raycastTarget_(other.raycastTarget_),
      maskable_(other.maskable_), material_(other.material_) {
}

Graphic::~Graphic() = default;

void Graphic::SetColor(Engine::Color color) {
    if (color == color_) return;
    color_ = color;
    // The cheap path refills the colours of the built mesh, which is right only if every vertex
    // had the graphic's own colour. Otherwise the mesh must be populated again.
    if (!ColorsAreColor() || !uniformColors_) {
        SetVerticesDirty();
        return;
    }
    colorDirty_ = true;
    Queue();
}

void Graphic::SetMaskable(bool maskable) {
    if (maskable == maskable_) return;
    maskable_ = maskable;
    SetMaterialDirty();
}

// Compares pointers, so it notices a different material; changes made inside the same one are
// found by RefreshMaterial through its version.
void Graphic::SetMaterial(std::shared_ptr<Material> material) {
    if (material == material_) return;
    material_ = std::move(material);
    SetMaterialDirty();
}

std::shared_ptr<Texture> Graphic::MainTexture() const {
    if (material_) {
        if (auto texture = material_->MainTexture()) return texture;
    }
    return CanvasUpdater::Current().WhiteTexture();
}

RectTransform& Graphic::Rect() const {
    if (RectTransform* rect = rect_.Get()) return *rect;
    RectTransform& rect = RectTransform::Of(GetObject());
    rect_ = Handle<RectTransform>(&rect);
    return rect;
}

Canvas* Graphic::GetCanvas() const {
    return GetObject().GetBehaviourInParent<Canvas>();
}

glm::vec2 Graphic::PixelSize() const {
    return Rect().GetRect().Size() * ScreenPixelsPerUnit();
}

glm::vec2 Graphic::ScreenPixelsPerUnit() const {
    // While it is drawn, the canvas that draws it shares the root of the nearest one and is known without a walk up
    // the objects: a shelf asks this of every book that comes into view.
    Canvas* canvas = owner_.Get();
    if (canvas == nullptr || !IsActiveAndEnabled()) canvas = GetCanvas();
    if (!canvas) return {};
    Canvas& root = canvas->RootCanvas();
    const glm::vec3 own = GetTransform().LossyScale();
    const glm::vec3 rootScale = root.GetTransform().LossyScale();
    // A root scaled to nothing would divide by zero; the graphic then counts as having no pixels.
    if (rootScale.x == 0.0F || rootScale.y == 0.0F) return {};
    // The absolute value keeps mirrored graphics positive. With an own scale of 2, a root scale of
    // 0.5 and a scale factor of 1.5, a unit covers 4 * 1.5 = 6 pixels.
    const glm::vec2 relative(std::abs(own.x / rootScale.x), std::abs(own.y / rootScale.y));
    return relative * root.ScaleFactor();
}

// A disabled graphic is not queued, but the flag its caller raised stays; OnEnable queues it with
// all its work.
void Graphic::Queue() {
    if (IsActiveAndEnabled()) CanvasUpdater::Current().QueueGraphic(*this);
}

void Graphic::SetVerticesDirty() {
    verticesDirty_ = true;
    Queue();
}

void Graphic::SetMaterialDirty() {
    materialDirty_ = true;
    Queue();
}

// Serves the tint as well as the group alpha, as both are multiplied into the vertex colours in
// one step.
void Graphic::SetAlphaDirty() {
    alphaDirty_ = true;
    Queue();
}

void Graphic::CrossFadeColor(Engine::Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb) {
    // Channels left out take their present tint as the target, so the fade runs from a value to
    // itself and leaves them alone.
    if (!useRgb) {
        target.r = tint_.r;
        target.g = tint_.g;
        target.b = tint_.b;
    }
    if (!useAlpha) target.a = tint_.a;
    if (duration <= 0.0F || !IsActiveAndEnabled()) {
        // Setting the duration to zero is how a fade is ended here; without it a fade still
        // running would overwrite the tint set next.
        fadeDuration_ = 0.0F;
        SetTint(target);
        return;
    }
    // When a fade is running, the tint may equal the new target just in passing, so the fade must
    // be replaced even then.
    if (target == tint_ && !Fading()) return;
    // Starts from the tint as it stands, so a fade that interrupts another does not jump.
    fadeFrom_ = tint_;
    fadeTo_ = target;
    fadeElapsed_ = 0.0F;
    fadeDuration_ = duration;
    fadeUnscaled_ = ignoreTimeScale;
    CanvasUpdater::Current().AddFade(*this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor({tint_.r, tint_.g, tint_.b, alpha}, duration, ignoreTimeScale, true, false);
}

bool Graphic::StepFade(float deltaTime, float unscaledDeltaTime) {
    if (!Fading()) return false;
    fadeElapsed_ += fadeUnscaled_ ? unscaledDeltaTime : deltaTime;
    const float t = std::clamp(fadeElapsed_ / fadeDuration_, 0.0F, 1.0F);
    const auto mix = [t](float from, float to) { return from + ((to - from) * t); };
    SetTint({mix(fadeFrom_.r, fadeTo_.r), mix(fadeFrom_.g, fadeTo_.g), mix(fadeFrom_.b, fadeTo_.b),
             mix(fadeFrom_.a, fadeTo_.a)});
    if (t < 1.0F) return true;
    fadeDuration_ = 0.0F;
    return false;
}

void Graphic::SetTint(Engine::Color tint) {
    if (tint == tint_) return;
    tint_ = tint;
    SetAlphaDirty();
}

// The colour flag is not needed, as populating the mesh reads the current colour. Queueing comes
// once, after the flags.
void Graphic::SetAllDirty() {
    verticesDirty_ = true;
    alphaDirty_ = true;
    materialDirty_ = true;
    Queue();
}

RectMask* Graphic::Mask() const {
    return mask_.Get();
}

void Graphic::Awake() {
    static_cast<void>(Rect());
}

void Graphic::OnEnable() {
    RefreshLinks();
    SetAllDirty();
}

void Graphic::OnDisable() {
    // A fade does not outlive the graphic's time on screen: it ends where it was going.
    if (Fading()) {
        fadeDuration_ = 0.0F;
        // Assigned directly rather than through SetTint, as there is nothing to queue for a
        // graphic that is going away.
        tint_ = fadeTo_;
        alphaDirty_ = true;
    }
    // The canvas must hear of the change before the link to it is cleared.
    if (Canvas* owner = owner_.Get()) owner->MarkGraphicChanged(*this);
    owner_ = nullptr;
    depth_ = -1;
    group_ = nullptr;
    // A hidden graphic holds nothing drawable; enabling it again rebuilds both.
    mesh_.reset();
    meshDrawable_ = false;
    renderMaterial_.reset();
    unclippedMaterial_.reset();
    renderedBase_ = nullptr;
    materialDirty_ = true;
    ++drawStamp_;
}

// New parents may bring another group alpha or another mask, hence both flags. A disabled graphic
// can wait, since OnEnable looks up its links afresh.
void Graphic::OnTransformParentChanged() {
    if (!IsActiveAndEnabled()) return;
    RefreshLinks();
    SetAlphaDirty();
    SetMaterialDirty();
}

void Graphic::OnRectTransformDimensionsChange() {
    SetVerticesDirty();
}

void Graphic::RefreshLinks() {
    Canvas* owner = DrawOwnerOf(GetObject());
    // A canvas that loses the graphic has to put its draw order together again; the new one is
    // told even when it is the same as before.
    if (Canvas* old = owner_.Get(); old != owner && old != nullptr) old->MarkDrawOrderDirty();
    if (owner != nullptr) owner->MarkGraphicChanged(*this);
    owner_ = Handle<Canvas>(owner);
    RectMask* mask = MaskOf(GetObject());
    if (mask != mask_.Get()) {
        mask_ = Handle<RectMask>(mask);
        materialDirty_ = true;
        Queue();
    }
}

// The plain shape is one rectangle with the whole texture across it. It gives every vertex the
// graphic's colour, which is what lets SetColor take its cheap path.
void Graphic::OnPopulateMesh(VertexHelper& vertices) {
    const UI::Rect& rect = Rect().GetRect();
    vertices.AddRect(rect.Min(), rect.Max(), {0, 0}, {1, 1}, Color32::From(color_));
}

void Graphic::Rebuild(VertexHelper& scratch) {
    if (!mesh_) mesh_ = Mesh::Create();
    // Read again only when the alpha flag is up; otherwise the value from the last rebuild stands.
    if (alphaDirty_) inheritedAlpha_ = TakesGroupAlpha() ? CanvasGroup::AlphaOf(GetObject()) : 1.0F;
    if (verticesDirty_) {
        scratch.Clear();
        OnPopulateMesh(scratch);
        scratch.FillMesh(*mesh_);
        meshBounds_ = mesh_->GetBounds();
        meshDrawable_ = !mesh_->Indices(0).empty();
        // Keeps the colours as populated, before tint and alpha. Each later tint is applied to
        // these and not to its own result: a channel of 200 at tint 0.5 becomes 100, and at 0.25
        // then 50, not 25.
        const auto colors = scratch.Colors();
        builtColors_.assign(colors.begin(), colors.end());
        const Color32 own = Color32::From(color_);
        uniformColors_ = std::ranges::all_of(builtColors_, [own](Color32 color) { return color == own; });
    } else if (colorDirty_) {
        // Every vertex took the colour: the geometry stands, only the colours change.
        std::ranges::fill(builtColors_, Color32::From(color_));
    }
    // Group alpha and the tint go into the vertex colours, so that graphics of different alphas still batch.
    const Engine::Color multiplier{tint_.r, tint_.g, tint_.b, tint_.a * inheritedAlpha_};
    // Fresh geometry already carries its plain colours from FillMesh. Without new geometry the
    // mesh may still hold scaled colours, so a multiplier back at white has to write the plain
    // ones again.
    const bool recolored = (alphaDirty_ || colorDirty_) && !verticesDirty_;
    if (multiplier == Engine::Color{1.0F, 1.0F, 1.0F, 1.0F}) {
        if (recolored) mesh_->SetColors(builtColors_);
    } else {
        // Clamping comes before the conversion to a byte: 200 at 1.5 gives 300, which is held at
        // 255 instead of wrapping round.
        const auto scale = [](std::uint8_t channel, float factor) {
            return static_cast<std::uint8_t>(
                std::lround(std::clamp(static_cast<float>(channel) * factor, 0.0F, 255.0F)));
        };
        alphaColors_.assign(builtColors_.begin(), builtColors_.end());
        for (auto& color : alphaColors_) {
            color.r = scale(color.r, multiplier.r);
            color.g = scale(color.g, multiplier.g);
            color.b = scale(color.b, multiplier.b);
            color.a = scale(color.a, multiplier.a);
        }
        mesh_->SetColors(alphaColors_);
    }
    verticesDirty_ = false;
    colorDirty_ = false;
    alphaDirty_ = false;
    ++drawStamp_;
    if (materialDirty_) RebuildMaterial();
}

const std::shared_ptr<Material>& Graphic::BaseMaterial() const {
    if (material_) return material_;
    // Asking for the default material would create an updater, so its existence is checked first.
    if (!CanvasUpdater::Exists()) return NO_MATERIAL;
    return DefaultMaterial();
}

const std::shared_ptr<Material>& Graphic::DefaultMaterial() const {
    return CanvasUpdater::Current().DefaultMaterial();
}

void Graphic::RebuildMaterial() {
    materialDirty_ = false;
    ++drawStamp_;
    // That copy was derived from the render material about to be replaced; AppendUnclippedItem
    // makes it again when needed.
    unclippedMaterial_.reset();
    const std::shared_ptr<Material>& base = BaseMaterial();
    // With no base there is nothing to draw. A null renderedBase_ matches a base that is still
    // null, so RefreshMaterial does not come back here for each draw.
    if (!base) {
        renderMaterial_.reset();
        renderedBase_ = nullptr;
        clips_ = false;
        return;
    }
    // A copy, so that the texture, keyword and clip set below do not reach other users of the base
    // material. The pointer and version noted next tell RefreshMaterial when the copy is out of
    // date.
    renderMaterial_ = std::make_shared<Material>(*base);
    renderedBase_ = base.get();
    renderedBaseVersion_ = base->Version();
    renderMaterial_->SetMainTexture(MainTexture());
    clips_ = false;
    if (maskable_ && mask_) {
        renderMaterial_->EnableKeyword(CLIP_KEYWORD);
        ApplyClip();
        // A shader that ignores the clip draws the graphic whole, wherever it lies.
        const auto& shader = renderMaterial_->GetShader();
        clips_ = shader && shader->HasProperty(CLIP_RECT);
    }
}

// Updates the existing copy in place, so a mask that moves costs two properties and no new
// material. The version noted is the one that RefreshMaterial compares.
void Graphic::ApplyClip() {
    const RectMask* mask = mask_.Get();
    if (mask == nullptr || !renderMaterial_) return;
    renderMaterial_->SetMatrix(CLIP_MATRIX, mask->ClipMatrix());
    renderMaterial_->SetVector(CLIP_RECT, mask->ClipRect());
    clipVersion_ = mask->Version();
}

bool Graphic::RefreshMaterial() {
    // A material changed since the copy was made, or a mask that moved: cheap checks, rare work.
    if (const Material* base = BaseMaterial().get();
        base != renderedBase_ || (base != nullptr && base->Version() != renderedBaseVersion_)) {
        // Tested ahead of the mask, because a rebuild applies the current clip as well.
        RebuildMaterial();
    } else if (maskable_ && mask_ && mask_->Version() != clipVersion_) {
        ApplyClip();
    }
    return renderMaterial_ != nullptr;
}

void Graphic::AppendDrawItem(std::vector<DrawItem>& items, int sortingOrder, float distance) {
    // The material is refreshed before ClippedAway is asked, since a rebuild may change clips_.
    // The item holds raw pointers that this graphic owns: they hold until it is disabled or its
    // material is rebuilt.
    if (!meshDrawable_ || inheritedAlpha_ * tint_.a <= 0.0F || !RefreshMaterial()) return;
    if (ClippedAway()) return;
    items.push_back(
        DrawItem{mesh_.get(), 0, renderMaterial_.get(), GetTransform().LocalToWorld(), sortingOrder, distance});
}

bool Graphic::ClippedAway() const {
    const RectMask* mask = mask_.Get();
    // Relies on clips_ rather than on the mask alone: leaving out a graphic whose shader ignores
    // the clip would hide something that ought to show.
    return clips_ && mask &&
           RectMask::Excludes(mask->ClipMatrix(), GetTransform().LocalToWorld(), meshBounds_, mask->ClipRect());
}

// Draws the graphic as if no mask lay over it, so ClippedAway is not asked. The copy without the
// keyword is made once and kept; a material that does not clip is used as it is.
void Graphic::AppendUnclippedItem(std::vector<DrawItem>& items) {
    if (!meshDrawable_ || inheritedAlpha_ * tint_.a <= 0.0F || !RefreshMaterial()) return;
    if (!unclippedMaterial_) {
        if (renderMaterial_->IsKeywordEnabled(CLIP_KEYWORD)) {
            unclippedMaterial_ = std::make_shared<Material>(*renderMaterial_);
            unclippedMaterial_->DisableKeyword(CLIP_KEYWORD);
        } else {
            unclippedMaterial_ = renderMaterial_;
        }
    }
    items.push_back(DrawItem{mesh_.get(), 0, unclippedMaterial_.get(), GetTransform().LocalToWorld(), 0, 0.0F});
}

bool Graphic::HitTest(const Ray& ray, glm::vec3& worldPoint, float& distance) const {
    const glm::mat4 toLocal = GetTransform().WorldToLocal();
    const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0F));
    // A w of 0 keeps the translation out of the direction.
    const glm::vec3 direction = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0F));
    // Measured against the direction's length, so the graphic's scale and the ray's length do not
    // shift the limit.
    if (std::abs(direction.z) < PARALLEL * glm::length(direction)) return false;
    // The ray's parameter is the same in both spaces, since the map between them is affine.
    const float along = -origin.z / direction.z;
    // The graphic's plane is z = 0 in its own space. From z = -5 with a direction of z = 2, the
    // ray meets it at 2.5; a negative value lies behind the origin and is a miss.
    if (along < 0.0F) return false;
    const glm::vec3 local = origin + (along * direction);
    if (!Rect().GetRect().Contains(glm::vec2(local))) return false;
    worldPoint = ray.origin + (along * ray.direction);
    // Counted in lengths of the ray's direction, so it is a world distance when that direction has
    // length 1. Both outputs are left untouched on a miss.
    distance = along;
    return true;
}

} // namespace Engine::UI
