#include "engine/ui/StillGroup.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/CameraRenderer.h"
#include "engine/render/Gl.h"
#include "engine/render/Mesh.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/RectMask.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace Engine::UI {
namespace {

// A change of the group's scale by more than this share draws the picture again, at the new size.
constexpr float SCALE_TOLERANCE = 1e-3F;

// World units per unit of the group's space, across and up.
glm::vec2 ScaleOf(const glm::mat4& toWorld) {
    return {glm::length(glm::vec3(toWorld[0])), glm::length(glm::vec3(toWorld[1]))};
}

} // namespace

StillGroup::StillGroup() {
    SetRaycastTarget(false);
}

StillGroup::StillGroup(const StillGroup& other) : Graphic(other) {
}

StillGroup::~StillGroup() = default;

const std::shared_ptr<Material>& StillGroup::DefaultMaterial() const {
    return CanvasUpdater::Current().PictureMaterial();
}

std::shared_ptr<Texture> StillGroup::MainTexture() const {
    if (picture_) return picture_->sheet;
    return Graphic::MainTexture();
}

void StillGroup::OnDisable() {
    DropPicture();
    seen_.clear();
    Graphic::OnDisable();
}

void StillGroup::OnPopulateMesh(VertexHelper& vertices) {
    if (!picture_ || pictureRect_.width <= 0 || pictureRect_.height <= 0) return;
    vertices.AddRect(pictureRect_.Min(), pictureRect_.Max(), picture_->uvMin, picture_->uvMin + picture_->uvSize,
                     Color32::From(Color()));
}

bool StillGroup::ClippedAlike(const Graphic& member) const {
    return member.mask_.Get() == mask_.Get() && member.maskable_ == maskable_;
}

void StillGroup::Look(std::span<Graphic* const> members, std::uint64_t frame) {
    if (seen_.size() != members.size()) seen_.assign(members.size(), Seen{});
    const Transform& own = GetTransform();
    // Nothing below the group moved since the last look: the members stand where they were seen.
    const bool moved = own.SubtreeStamp() != lookedBelow_;
    lookedBelow_ = own.SubtreeStamp();
    for (std::size_t i = 0; i < members.size(); ++i) {
        Graphic& member = *members[i];
        // A change of its material's own values shows in its stamp once the copy it draws with is brought up to date.
        member.RefreshMaterial();
        Seen& seen = seen_[i];
        const std::uint64_t placed =
            moved || seen.member != &member ? member.GetTransform().StampBelow(own) : seen.placed;
        // Clipped by a mask of its own (or by none), it never holds still for the picture.
        if (seen.member != &member || seen.drawn != member.drawStamp_ || seen.placed != placed || !ClippedAlike(member))
            seen = Seen{&member, member.drawStamp_, placed, frame};
    }
    // While the group's scale moves (a press that shrinks it), its parts are drawn as they are.
    if (const glm::vec2 scale = ScaleOf(own.LocalToWorld()); scale != scale_) {
        scale_ = scale;
        scaledAt_ = frame;
    }
}

StillGroup::Run StillGroup::StillRun(std::uint64_t frame) const {
    Run best;
    Run current;
    for (std::size_t i = 0; i < seen_.size(); ++i) {
        if (frame - seen_[i].changedAt < STILL_FRAMES) {
            current = {i + 1, 0};
            continue;
        }
        ++current.count;
        if (current.count > best.count) best = current;
    }
    return best;
}

void StillGroup::AppendGroup(std::span<Graphic* const> members, std::vector<DrawItem>& items, int sortingOrder,
                             float distance, bool pixelSpace) {
    const std::uint64_t frame = Time::FrameCount();
    Look(members, frame);
    const Run run = StillRun(frame);
    bool pictured = run.count >= SHORTEST_RUN && frame - scaledAt_ >= STILL_FRAMES;
    bool away = false;
    if (pictured) {
        const auto first = seen_.begin() + static_cast<std::ptrdiff_t>(run.first);
        const bool changed = std::any_of(first, first + static_cast<std::ptrdiff_t>(run.count),
                                         [this](const Seen& seen) { return seen.changedAt > picturedAt_; });
        const bool rescaled =
            glm::any(glm::greaterThan(glm::abs(scale_ - pictureScale_), pictureScale_ * SCALE_TOLERANCE));
        if (!drawn_ || run != run_ || changed || rescaled || (picture_ && !Gl::Alive(generation_))) {
            // A run that its mask hides whole is not worth a picture.
            away = !InView(members, run, frame);
            pictured = !away && DrawPicture(members, run, pixelSpace);
            if (pictured) picturedAt_ = frame;
        }
    }
    if (!pictured) {
        if (drawn_) DropPicture();
        pictured_ = false;
        for (std::size_t i = 0; i < members.size(); ++i) {
            // A run that the mask hides whole draws nothing, part by part either.
            if (away && i >= run.first && i < run.first + run.count) continue;
            members[i]->AppendDrawItem(items, sortingOrder, distance);
        }
        return;
    }
    pictured_ = true;
    for (std::size_t i = 0; i < run.first; ++i)
        members[i]->AppendDrawItem(items, sortingOrder, distance);
    const std::size_t before = items.size();
    AppendDrawItem(items, sortingOrder, distance);
    if (items.size() > before && pixelSpace) {
        // On whole pixels, so that the picture's texels land on the screen's.
        DrawItem& item = items.back();
        const glm::vec2 corner(item.model * glm::vec4(pictureRect_.Min(), 0.0F, 1.0F));
        item.model = glm::translate(glm::mat4(1.0F), glm::vec3(glm::round(corner) - corner, 0.0F)) * item.model;
    } else if (items.size() == before && picture_) {
        // Clipped away whole: the picture is given back, and drawn again when the group comes into view.
        DropPicture();
    }
    for (std::size_t i = run.first + run.count; i < members.size(); ++i)
        members[i]->AppendDrawItem(items, sortingOrder, distance);
}

bool StillGroup::InView(std::span<Graphic* const> members, Run run, std::uint64_t frame) {
    const auto first = seen_.begin() + static_cast<std::ptrdiff_t>(run.first);
    const bool changed = std::any_of(first, first + static_cast<std::ptrdiff_t>(run.count),
                                     [this](const Seen& seen) { return seen.changedAt > boundsAt_; });
    if (!boundsKnown_ || run != boundsRun_ || changed) {
        const glm::mat4 toLocal = GetTransform().WorldToLocal();
        runBounds_.reset();
        runUnclipped_ = false;
        glm::vec3 low(0.0F);
        glm::vec3 high(0.0F);
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            const Graphic& member = *members[i];
            if (!member.meshDrawable_) continue;
            runUnclipped_ = runUnclipped_ || !member.clips_;
            // The member's box in the group's space: its centre carried over, its reach along each axis summed.
            const glm::mat4 map = toLocal * member.GetTransform().LocalToWorld();
            const glm::vec3 centre(map * glm::vec4(member.meshBounds_.center, 1.0F));
            glm::vec3 reach(0.0F);
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    reach[row] += std::abs(map[column][row]) * member.meshBounds_.extents[column];
            low = runBounds_ ? glm::min(low, centre - reach) : centre - reach;
            high = runBounds_ ? glm::max(high, centre + reach) : centre + reach;
            runBounds_ = Bounds{(low + high) * 0.5F, (high - low) * 0.5F};
        }
        boundsRun_ = run;
        boundsAt_ = frame;
        boundsKnown_ = true;
    }
    if (!runBounds_) return false;
    // Every member of a run is clipped by the group's own mask.
    const RectMask* mask = mask_.Get();
    if (runUnclipped_ || mask == nullptr) return true;
    return !RectMask::Excludes(mask->ClipMatrix(), GetTransform().LocalToWorld(), *runBounds_, mask->ClipRect());
}

bool StillGroup::DrawPicture(std::span<Graphic* const> members, Run run, bool pixelSpace) {
    const glm::mat4 toLocal = GetTransform().WorldToLocal();
    constexpr float FAR = std::numeric_limits<float>::max();
    glm::vec2 low(FAR);
    glm::vec2 high(-FAR);
    for (std::size_t i = run.first; i < run.first + run.count; ++i) {
        const Graphic& member = *members[i];
        if (!member.meshDrawable_) continue;
        const glm::mat4 map = toLocal * member.GetTransform().LocalToWorld();
        const Bounds& bounds = member.meshBounds_;
        for (const glm::vec2 side : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
            const glm::vec2 corner(map * glm::vec4(bounds.center + (glm::vec3(side, 0.0F) * bounds.extents), 1.0F));
            low = glm::min(low, corner);
            high = glm::max(high, corner);
        }
    }
    const glm::vec2 perUnit = ScreenPixelsPerUnit();
    if (perUnit.x <= 0.0F || perUnit.y <= 0.0F) return false;
    if (low.x > high.x || low.y > high.y) {
        // Nothing in the run draws: neither does the picture.
        DropPicture();
        drawn_ = true;
        run_ = run;
        pictureScale_ = ScaleOf(GetTransform().LocalToWorld());
        return true;
    }
    // Out to whole pixels, and one more all round for the members' smoothed edges.
    low = (glm::floor(low * perUnit) - 1.0F) / perUnit;
    high = (glm::ceil(high * perUnit) + 1.0F) / perUnit;
    const glm::ivec2 size(glm::round((high - low) * perUnit));
    if (size.x <= 0 || size.y <= 0 || size.x > LARGEST_PICTURE || size.y > LARGEST_PICTURE) return false;

    // Drawn in place on its sheet, over nothing, with its rim: what lies just past its edge shows there, so that a
    // picture sampled smoothly blends into nothing of its neighbour's. Drawn with the other pictures of the frame
    // once the canvas has collected its items.
    CanvasUpdater& updater = CanvasUpdater::Current();
    if (!updater.PictureMaterial()) return false;
    std::shared_ptr<const TextureSheets::Cell> placed =
        updater.ReservePicture(size, pixelSpace ? FilterMode::Point : FilterMode::Bilinear);
    const glm::vec2 centre = (low + high) * 0.5F;
    const glm::mat4 toPicture = glm::scale(glm::mat4(1.0F), glm::vec3(perUnit, 1.0F)) *
                                glm::translate(glm::mat4(1.0F), glm::vec3(-centre, 0.0F)) * toLocal;
    scratch_.clear();
    for (std::size_t i = run.first; i < run.first + run.count; ++i)
        members[i]->AppendUnclippedItem(scratch_);
    if (!placed || !updater.QueuePicture(placed, toPicture, scratch_)) {
        // No context, or a sheet the driver will not draw into: the members are drawn as they are.
        DropPicture();
        return false;
    }
    picture_ = std::move(placed);
    generation_ = Gl::Generation();
    ++picturesDrawn_;
    drawn_ = true;
    run_ = run;
    pictureRect_ = UI::Rect::FromMinMax(low, high);
    pictureScale_ = ScaleOf(GetTransform().LocalToWorld());
    RebuildQuad();
    return true;
}

// The quad and its material are wanted in this frame's drawing, not the next layout's.
void StillGroup::RebuildQuad() {
    verticesDirty_ = true;
    materialDirty_ = true;
    Rebuild(vertices_);
}

void StillGroup::DropPicture() {
    const bool had = picture_ != nullptr;
    picture_ = nullptr;
    drawn_ = false;
    pictured_ = false;
    run_ = {};
    pictureRect_ = {};
    if (had && IsActiveAndEnabled()) RebuildQuad();
}

} // namespace Engine::UI
