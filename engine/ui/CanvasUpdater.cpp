/*
 * Gathers UI work as it is asked for and carries it out in batches. Layouts, graphics and fades
 * wait in lists until RunPhase works through them, so that what one step queues a later step of
 * the same phase picks up; flags on the queued objects keep each from being listed twice. Pictures
 * take a separate path: ReservePicture hands out a cell on a shared sheet, QueuePicture records
 * the items for it, and DrawPictures, which RunPhase does not call, renders them sheet by sheet.
 * Materials, the white texture and the picture renderer are made on first use and then shared.
 */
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
constexpr std::string_view PICTURE_SHADER = "UI/DefaultPremultiplied";
constexpr std::string_view CLEAR_SHADER = "UI/Clear";
// Depth either way of a picture's plane that it takes in, in its units.
constexpr float PICTURE_DEPTH = 1e4F;
constexpr std::uint8_t WHITE_TEXELS[4] = {255, 255, 255, 255};

// Appends at the end, so the list keeps the order in which items came; the search is linear.
template <typename T>
void AddOnce(std::vector<Handle<T>>& list, T& item) {
    if (std::ranges::find(list, Handle<T>(&item)) == list.end()) list.emplace_back(&item);
}

// Also sweeps out entries whose object has died, so dead handles do not pile up in a list that
// sees removals.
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

// The raw layout pointer is usable just as long as the owner lives, which is why the two are
// stored together and RunLayouts tests the owner before it touches the layout.
void CanvasUpdater::QueueLayout(Behaviour& owner, LayoutRebuilder& layout) {
    if (layout.layoutQueued_) return;
    layout.layoutQueued_ = true;
    layouts_.push_back({Handle<Behaviour>(&owner), &layout});
}

// The flag stands in for a search of the list. RunGraphics clears it before it rebuilds the
// graphic, so a request made during the rebuild is queued anew.
void CanvasUpdater::QueueGraphic(Graphic& graphic) {
    if (graphic.queued_) return;
    graphic.queued_ = true;
    graphics_.emplace_back(&graphic);
}

// A graphic has one fade at a time, whose state it keeps itself, so restarting a running fade
// needs no second entry.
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
    return MaterialOf(UI_SHADER, defaultMaterial_, "graphics are not drawn");
}

// Returns a reference to the caller's own slot `made`, which stays null while there is no
// material. A name found missing is remembered and not looked up again by this updater, which also
// keeps the error from being logged on each call.
const std::shared_ptr<Material>& CanvasUpdater::MaterialOf(std::string_view shaderName, std::shared_ptr<Material>& made,
                                                           std::string_view without) {
    if (!made && std::ranges::find(missingShaders_, shaderName) == missingShaders_.end()) {
        if (auto shader = Shader::Find(shaderName)) {
            made = Material::Create(std::move(shader));
        } else {
            missingShaders_.emplace_back(shaderName);
            Log::Error("the UI shader '{}' is missing: {}", shaderName, without);
        }
    }
    return made;
}

const std::shared_ptr<Texture>& CanvasUpdater::WhiteTexture() {
    if (!white_) {
        white_ = Texture::Create(1, 1);
        white_->SetPixels(WHITE_TEXELS);
    }
    return white_;
}

const std::shared_ptr<Material>& CanvasUpdater::PictureMaterial() {
    return MaterialOf(PICTURE_SHADER, pictureMaterial_, "still groups draw their parts");
}

CameraRenderer& CanvasUpdater::PictureRenderer() {
    if (!pictureRenderer_) pictureRenderer_ = std::make_unique<CameraRenderer>();
    return *pictureRenderer_;
}

std::shared_ptr<const TextureSheets::Cell> CanvasUpdater::ReservePicture(glm::ivec2 size, FilterMode filter) {
    // Cells a little larger than the picture, so that pictures that differ by a few pixels share sheets.
    constexpr int STEP = 32;
    // Rounds each side up to a multiple of STEP: a picture of 100 by 40 gets a cell of 128 by 64,
    // and one of 64 by 64 keeps exactly that.
    const glm::ivec2 cell = ((size + (STEP - 1)) / STEP) * STEP;
    // The filter is part of the key because it is set on a whole sheet: pictures sampled
    // differently cannot share one.
    auto found = std::ranges::find_if(
        pictureSheets_, [&](const PictureSheets& sheets) { return sheets.cell == cell && sheets.filter == filter; });
    if (found == pictureSheets_.end()) {
        // Sheets no larger than the first side that holds one picture: a few large pictures are not worth a texture
        // of many cells.
        auto sheets = std::make_unique<TextureSheets>(cell, 1, TextureSheets::Kind::Drawn);
        // The spare sheet saves making a texture again when the last picture of this size goes and
        // another soon comes; RunPhase drops it after SPARE_FRAMES.
        sheets->KeepOneEmpty(true);
        pictureSheets_.push_back({cell, filter, std::move(sheets)});
        // push_back may have moved the storage, so the iterator is taken again.
        found = pictureSheets_.end() - 1;
    }
    found->reservedAt = Time::FrameCount();
    auto reserved = found->sheets->Reserve(size);
    if (reserved) reserved->sheet->SetFilter(filter);
    return reserved;
}

bool CanvasUpdater::QueuePicture(std::shared_ptr<const TextureSheets::Cell> cell, const glm::mat4& toPicture,
                                 std::span<const DrawItem> items) {
    // DrawPictures casts the sheet back without a check, relying on this test.
    auto* sheet = cell ? dynamic_cast<RenderTexture*>(cell->sheet.get()) : nullptr;
    // The clear material is obtained here rather than when drawing, so that the caller learns at
    // once that the picture cannot be made, and DrawPictures can use the material unchecked.
    if (sheet == nullptr || !sheet->Drawable() ||
        !MaterialOf(CLEAR_SHADER, clearMaterial_, "still groups draw their parts")) {
        return false;
    }
    // The items of all pictures lie in one vector, and a picture keeps an index range, which
    // survives the vector's growth. Pictures of 3 and 5 items get first 0, count 3 and first 3,
    // count 5. The range must be taken before the insertion below.
    queuedPictures_.push_back({std::move(cell), toPicture, queuedItems_.size(), items.size()});
    queuedItems_.insert(queuedItems_.end(), items.begin(), items.end());
    ++counts_.pictures;
    return true;
}

void CanvasUpdater::DrawPictures() {
    if (queuedPictures_.empty()) return;
    constexpr int RIM = TextureSheets::RIM;
    if (!clearMesh_) clearMesh_ = Mesh::Create();
    // A sheet at a time, in the order the sheets first came; a picture whose sheet was drawn has no cell left.
    for (std::size_t start = 0; start < queuedPictures_.size(); ++start) {
        if (!queuedPictures_[start].cell) continue;
        auto& sheet = static_cast<RenderTexture&>(*queuedPictures_[start].cell->sheet);
        const glm::vec2 half = glm::vec2(sheet.Width(), sheet.Height()) * 0.5F;
        // The pass sees the sheet's texels about its centre; each picture is carried from its own centre to its cell's.
        clearCorners_.clear();
        clearIndices_.clear();
        passItems_.clear();
        std::size_t longest = 0;
        for (std::size_t i = start; i < queuedPictures_.size(); ++i) {
            QueuedPicture& picture = queuedPictures_[i];
            if (!picture.cell || picture.cell->sheet.get() != &sheet) continue;
            // The cell's corner lies inside its rim, so the rectangle starts RIM texels before it
            // and is two rims larger than the picture. On a sheet of 256 by 256, with a rim of 2
            // for example, a picture of 100 by 40 at corner (34, 2) spans (-96, -128) to (8, -84).
            const glm::vec2 low = glm::vec2(picture.cell->corner - RIM) - half;
            const glm::vec2 high = low + glm::vec2(picture.cell->pixels + (2 * RIM));
            const auto base = static_cast<std::uint32_t>(clearCorners_.size());
            clearCorners_.insert(
                clearCorners_.end(),
                {{low.x, low.y, 0.0F}, {high.x, low.y, 0.0F}, {high.x, high.y, 0.0F}, {low.x, high.y, 0.0F}});
            // Two triangles for each rectangle; the second picture's corners start at base 4 and
            // give 4, 5, 6 and 4, 6, 7.
            clearIndices_.insert(clearIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            // From here on toPicture maps the items' world straight to the sheet. This must happen
            // once per picture, which holds because its cell is reset after this pass.
            picture.toPicture =
                glm::translate(glm::mat4(1.0F), glm::vec3((low + high) * 0.5F, 0.0F)) * picture.toPicture;
            longest = std::max(longest, picture.count);
        }
        clearMesh_->Clear();
        clearMesh_->SetVertices(clearCorners_);
        clearMesh_->SetIndices(clearIndices_);
        clearMesh_->RecalculateBounds();
        // The clearing rectangles go first, under the items, and need no transform as their
        // corners are already in the sheet's space.
        passItems_.push_back(DrawItem{clearMesh_.get(), 0, clearMaterial_.get(), glm::mat4(1.0F), 0, 0.0F});
        // The n-th items of the pictures side by side: a picture's own order holds, and no two cells overlap.
        for (std::size_t n = 0; n < longest; ++n) {
            for (std::size_t i = start; i < queuedPictures_.size(); ++i) {
                const QueuedPicture& picture = queuedPictures_[i];
                if (!picture.cell || picture.cell->sheet.get() != &sheet || n >= picture.count) continue;
                DrawItem item = queuedItems_[picture.first + n];
                item.model = picture.toPicture * item.model;
                passItems_.push_back(item);
            }
        }
        CameraView view;
        view.orthographic = true;
        // Half the sheet's height, so one unit of the view covers one texel.
        view.orthographicSize = half.y;
        view.nearClip = -PICTURE_DEPTH;
        view.farClip = PICTURE_DEPTH;
        // The sheet may hold finished pictures in other cells; clearing the whole target would
        // wipe them.
        view.clearMode = ClearMode::Nothing;
        view.target = &sheet;
        static_cast<void>(PictureRenderer().Render(view, passItems_));
        // Marks these pictures as done for the outer loop and lets go of the queue's hold on their
        // cells.
        for (std::size_t i = start; i < queuedPictures_.size(); ++i) {
            if (queuedPictures_[i].cell && queuedPictures_[i].cell->sheet.get() == &sheet)
                queuedPictures_[i].cell.reset();
        }
    }
    // The items hold raw pointers to meshes and materials, so none are kept past the drawing.
    queuedPictures_.clear();
    queuedItems_.clear();
    passItems_.clear();
}

int CanvasUpdater::HeldPictures() const {
    std::size_t held = 0;
    for (const PictureSheets& sheets : pictureSheets_)
        held += sheets.sheets->HeldCells();
    return static_cast<int>(held);
}

int CanvasUpdater::PictureTextures() const {
    std::size_t count = 0;
    for (const PictureSheets& sheets : pictureSheets_)
        count += sheets.sheets->SheetCount();
    return static_cast<int>(count);
}

// The guard matters when a layout or rebuild calls this: a nested run would swap the very lists
// that the outer one is walking.
void CanvasUpdater::ForceUpdate() {
    if (!updating_) RunPhase();
}

void CanvasUpdater::RunPhase() {
    updating_ = true;
    ++pass_;
    // A size of pictures none asked for lately gives back the sheet it kept empty.
    std::erase_if(pictureSheets_, [now = Time::FrameCount()](PictureSheets& sheets) {
        // A sheet set last asked for in frame 100 keeps its spare through frame 130 and drops it
        // in frame 131; a set left with no sheets is then removed altogether.
        if (now - sheets.reservedAt > SPARE_FRAMES) sheets.sheets->DropEmpty();
        return sheets.sheets->SheetCount() == 0;
    });
    // Fades come before RunGraphics because a changed tint queues its graphic, which then shows
    // the new colour in this same phase.
    StepFades();
    // Walk by index: a canvas may enable or disable others while it follows the screen.
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        if (Canvas* canvas = canvases_[i].Get()) canvas->Refresh();
    }
    // Layouts precede masks and graphics, since a resized rectangle queues its graphic's mesh to
    // be rebuilt below.
    RunLayouts();
    for (std::size_t i = 0; i < masks_.size(); ++i) {
        if (RectMask* mask = masks_[i].Get()) mask->Refresh(pass_);
    }
    RunGraphics();
    updating_ = false;
}

void CanvasUpdater::RunLayouts() {
    for (int pass = 0; pass < LAYOUT_PASSES && !layouts_.empty(); ++pass) {
        // The swap leaves layouts_ free to take what a running layout queues, which the next pass
        // runs; pushing onto the list being walked would invalidate the loop.
        runningLayouts_.swap(layouts_);
        for (const auto& queued : runningLayouts_) {
            if (!queued.owner) continue;
            // Cleared before the call, so that a layout may queue itself again from within
            // RebuildLayout.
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
        // The step that reaches the end sets the final tint before it returns false, so dropping
        // the entry here loses nothing.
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
            // Its dirty flags are left set; OnEnable marks everything dirty again and queues it.
            if (!graphic->IsActiveAndEnabled()) continue;
            // The flags are read before Rebuild, which clears them. A full mesh rebuild writes the
            // colours too, so it is not counted as a recolouring as well.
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
