#include "engine/ui/CanvasUpdater.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeService.h"
#include "engine/core/Time.h"
#include "engine/render/CameraRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine::UI {
namespace {

constexpr std::string_view UI_SHADER = "UI/Default";
constexpr std::string_view STRAIGHTEN_SHADER = "UI/Straighten";
constexpr std::uint8_t WHITE_TEXELS[4] = {255, 255, 255, 255};

template <typename T>
void AddOnce(std::vector<Handle<T>>& list, T& item) {
    if (std::ranges::find(list, Handle<T>(&item)) == list.end()) list.emplace_back(&item);
}

template <typename T>
void RemoveFrom(std::vector<Handle<T>>& list, T& item) {
    std::erase_if(list, [&](const Handle<T>& entry) { return !entry || entry.Get() == &item; });
}

} // namespace

CanvasUpdater::CanvasUpdater(Runtime& /*runtime*/) {
}

CanvasUpdater::~CanvasUpdater() = default;

CanvasUpdater& CanvasUpdater::Current() {
    return RuntimeService<CanvasUpdater>::Get();
}

bool CanvasUpdater::Exists() {
    return RuntimeService<CanvasUpdater>::Exists();
}

void CanvasUpdater::QueueLayout(Behaviour& owner, LayoutRebuilder& layout) {
    if (layout.layoutQueued_) return;
    layout.layoutQueued_ = true;
    layouts_.push_back({Handle<Behaviour>(&owner), &layout});
}

void CanvasUpdater::QueueGraphic(Graphic& graphic) {
    if (graphic.queued_) return;
    graphic.queued_ = true;
    graphics_.emplace_back(&graphic);
}

void CanvasUpdater::AddFade(Graphic& graphic) {
    AddOnce(fades_, graphic);
}

void CanvasUpdater::AddCanvas(Canvas& canvas) {
    AddOnce(canvases_, canvas);
}

void CanvasUpdater::RemoveCanvas(Canvas& canvas) {
    RemoveFrom(canvases_, canvas);
}

void CanvasUpdater::AddMask(RectMask& mask) {
    AddOnce(masks_, mask);
}

void CanvasUpdater::RemoveMask(RectMask& mask) {
    RemoveFrom(masks_, mask);
}

const std::shared_ptr<Material>& CanvasUpdater::DefaultMaterial() {
    if (!defaultMaterial_ && !shaderMissing_) {
        if (auto shader = Shader::Find(UI_SHADER)) {
            defaultMaterial_ = Material::Create(std::move(shader));
        } else {
            shaderMissing_ = true;
            Log::Error("the UI shader '{}' is missing: graphics are not drawn", UI_SHADER);
        }
    }
    return defaultMaterial_;
}

const std::shared_ptr<Texture>& CanvasUpdater::WhiteTexture() {
    if (!white_) {
        white_ = Texture::Create(1, 1);
        white_->SetPixels(WHITE_TEXELS);
    }
    return white_;
}

bool CanvasUpdater::Straighten(const std::shared_ptr<RenderTexture>& drawn, RenderTexture& picture) {
    if (!straighten_) {
        auto shader = Shader::Find(STRAIGHTEN_SHADER);
        if (!shader) {
            if (!straightenMissing_)
                Log::Error("the UI shader '{}' is missing: still groups draw their parts", STRAIGHTEN_SHADER);
            straightenMissing_ = true;
            return false;
        }
        straighten_ = Material::Create(std::move(shader));
        // A square of one unit about the origin, stretched over the target.
        square_ = Mesh::Create();
        constexpr glm::vec3 CORNERS[] = {
            {-0.5F, -0.5F, 0.0F}, {-0.5F, 0.5F, 0.0F}, {0.5F, 0.5F, 0.0F}, {0.5F, -0.5F, 0.0F}};
        constexpr glm::vec2 UVS[] = {{0.0F, 0.0F}, {0.0F, 1.0F}, {1.0F, 1.0F}, {1.0F, 0.0F}};
        constexpr std::uint32_t INDICES[] = {0, 1, 2, 2, 3, 0};
        square_->SetVertices(CORNERS);
        square_->SetUV(0, UVS);
        square_->SetIndices(INDICES);
    }
    drawn->SetFilter(FilterMode::Point);
    straighten_->SetMainTexture(drawn);
    CameraView view;
    view.orthographic = true;
    view.orthographicSize = static_cast<float>(picture.Height()) * 0.5F;
    view.nearClip = -1.0F;
    view.farClip = 1.0F;
    view.clearMode = ClearMode::Nothing;
    view.target = &picture;
    const glm::mat4 stretch = glm::scale(
        glm::mat4(1.0F), glm::vec3(static_cast<float>(picture.Width()), static_cast<float>(picture.Height()), 1.0F));
    const DrawItem item{square_.get(), 0, straighten_.get(), stretch, 0, 0.0F};
    PictureRenderer().Render(view, std::span(&item, 1));
    straighten_->SetMainTexture(nullptr);
    return true;
}

CameraRenderer& CanvasUpdater::PictureRenderer() {
    if (!pictureRenderer_) pictureRenderer_ = std::make_unique<CameraRenderer>();
    return *pictureRenderer_;
}

std::shared_ptr<RenderTexture> CanvasUpdater::TakePicture(int width, int height) {
    const auto spare = std::ranges::find_if(sparePictures_, [&](const SparePicture& kept) {
        return kept.picture->Width() == width && kept.picture->Height() == height;
    });
    if (spare == sparePictures_.end()) return RenderTexture::Create(width, height, false);
    std::shared_ptr<RenderTexture> picture = std::move(spare->picture);
    sparePictures_.erase(spare);
    return picture;
}

void CanvasUpdater::GiveBackPicture(std::shared_ptr<RenderTexture> picture) {
    if (!picture) return;
    // The oldest goes first.
    if (sparePictures_.size() >= SPARE_PICTURES) sparePictures_.erase(sparePictures_.begin());
    sparePictures_.push_back({std::move(picture), Time::FrameCount()});
}

std::shared_ptr<const TextureSheets::Cell> CanvasUpdater::PlacePicture(RenderTexture& picture, FilterMode filter) {
    // Cells a little larger than the picture, so that pictures that differ by a few pixels share sheets.
    constexpr int STEP = 32;
    const glm::ivec2 cell = ((glm::ivec2(picture.Width(), picture.Height()) + (STEP - 1)) / STEP) * STEP;
    auto found = std::ranges::find_if(
        pictureSheets_, [&](const PictureSheets& sheets) { return sheets.cell == cell && sheets.filter == filter; });
    if (found == pictureSheets_.end()) {
        // Sheets no larger than the first side that holds one picture: a few large pictures are not worth a texture
        // of many cells.
        pictureSheets_.push_back({cell, filter, std::make_unique<TextureSheets>(cell, 1)});
        found = pictureSheets_.end() - 1;
    }
    auto placed = found->sheets->Place(picture);
    if (placed) placed->sheet->SetFilter(filter);
    return placed;
}

int CanvasUpdater::HeldPictures() const {
    std::size_t held = 0;
    for (const PictureSheets& sheets : pictureSheets_)
        held += sheets.sheets->HeldCells();
    return static_cast<int>(held);
}

int CanvasUpdater::PictureTextures() const {
    std::size_t count = sparePictures_.size();
    for (const PictureSheets& sheets : pictureSheets_)
        count += sheets.sheets->SheetCount();
    return static_cast<int>(count);
}

void CanvasUpdater::ForceUpdate() {
    if (!updating_) RunPhase();
}

void CanvasUpdater::RunPhase() {
    updating_ = true;
    ++pass_;
    std::erase_if(sparePictures_,
                  [now = Time::FrameCount()](const SparePicture& kept) { return now - kept.since > SPARE_FRAMES; });
    StepFades();
    // Walk by index: a canvas may enable or disable others while it follows the screen.
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        if (Canvas* canvas = canvases_[i].Get()) canvas->Refresh();
    }
    RunLayouts();
    for (std::size_t i = 0; i < masks_.size(); ++i) {
        if (RectMask* mask = masks_[i].Get()) mask->Refresh(pass_);
    }
    RunGraphics();
    updating_ = false;
}

void CanvasUpdater::RunLayouts() {
    for (int pass = 0; pass < LAYOUT_PASSES && !layouts_.empty(); ++pass) {
        runningLayouts_.swap(layouts_);
        for (const auto& queued : runningLayouts_) {
            if (!queued.owner) continue;
            queued.layout->layoutQueued_ = false;
            ++counts_.layouts;
            queued.layout->RebuildLayout();
        }
        runningLayouts_.clear();
    }
}

void CanvasUpdater::StepFades() {
    const float delta = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    std::erase_if(fades_, [&](const Handle<Graphic>& held) {
        Graphic* graphic = held.Get();
        return graphic == nullptr || !graphic->StepFade(delta, unscaled);
    });
}

void CanvasUpdater::RunGraphics() {
    // A rebuild may queue other graphics: a text whose glyphs grew the font's atlas moves every glyph of that
    // font. They rebuild in this frame too, so that none is drawn with stale texture coordinates; a bounded
    // number of passes keeps a graphic that keeps queueing others from stalling the frame.
    for (int pass = 0; pass < GRAPHIC_PASSES && !graphics_.empty(); ++pass) {
        runningGraphics_.swap(graphics_);
        for (const auto& queued : runningGraphics_) {
            Graphic* graphic = queued.Get();
            if (graphic == nullptr) continue;
            graphic->queued_ = false;
            if (!graphic->IsActiveAndEnabled()) continue;
            const bool vertices = graphic->verticesDirty_;
            const bool colors = (graphic->colorDirty_ || graphic->alphaDirty_) && !vertices;
            const bool material = graphic->materialDirty_;
            if (!vertices && !colors && !material) continue;
            if (vertices) ++counts_.meshes;
            if (colors) ++counts_.colors;
            if (material) ++counts_.materials;
            graphic->Rebuild(scratch_);
        }
        runningGraphics_.clear();
    }
}

} // namespace Engine::UI
