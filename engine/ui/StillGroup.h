#pragma once

#include "engine/render/TextureSheets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/VertexHelper.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Engine::UI {

// Draws the graphics below its object that hold still from one picture of them, drawn again when one of them
// changes: a book on a shelf, with its frame, cover, title and badges, costs its canvas one item a frame in place of
// one for each part. A member that changed within the last STILL_FRAMES frames (its mesh, colours, its material or
// that material's values, or its place within the group) is drawn as it is, and so is one clipped otherwise than the
// group (by a mask of its own, or not maskable); the picture stands for the longest unbroken run of still members
// in the drawing order, in its place there, so whatever overlaps keeps its order. The transforms above the group may
// move it freely, and the picture goes with them, on whole pixels in a screen overlay; while the group's scale moves
// (a button's press), its members are drawn as they are. Members keep their places in their canvas's order for
// pointer hits. Pixels that a member's texture changes in place (a render texture it shows) are not seen: such a
// graphic belongs outside a group. A group within a group, or a second on one object, is a member like any other
// and draws nothing of its own. Pictures of a size and sampling share sheets (see CanvasUpdater::ReservePicture), so
// that groups side by side draw together. A picture lives only on the GPU, is drawn again after the context is lost,
// and is given back while the group draws none.
class StillGroup final : public Graphic {
public:
    // Frames a member must go unchanged before the picture takes it in.
    static constexpr int STILL_FRAMES = 4;
    // A run of fewer still members than this is drawn as it is.
    static constexpr int SHORTEST_RUN = 3;
    // Pictures are at most this many pixels across either way, so that the cell of one fits a sheet of the least
    // side; a larger run is drawn as it is.
    static constexpr int LARGEST_PICTURE = 960;

    StillGroup();
    StillGroup(const StillGroup& other);
    StillGroup& operator=(const StillGroup&) = delete;
    ~StillGroup() override;

    // Whether the last drawing came from the picture, and how many members it stood for.
    [[nodiscard]] bool Pictured() const { return pictured_; }
    [[nodiscard]] int PicturedMembers() const { return static_cast<int>(run_.count); }
    // Times the picture was drawn, since the group was made.
    [[nodiscard]] std::uint64_t PicturesDrawn() const { return picturesDrawn_; }

    [[nodiscard]] std::shared_ptr<Texture> MainTexture() const override;
    void OnDisable() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    void OnPopulateMesh(VertexHelper& vertices) override;
    [[nodiscard]] bool TakesGroupAlpha() const override { return false; }
    [[nodiscard]] const std::shared_ptr<Material>& DefaultMaterial() const override;

private:
    friend class Canvas;

    // What a member drew as of the last look: its own stamp and that of its place in the group.
    struct Seen {
        const Graphic* member = nullptr;
        std::uint64_t drawn = 0;
        std::uint64_t placed = 0;
        std::uint64_t changedAt = 0;
    };
    struct Run {
        std::size_t first = 0;
        std::size_t count = 0;
        friend bool operator==(const Run&, const Run&) = default;
    };

    // Adds the draw items of the group and its members, which follow it in the canvas's order.
    void AppendGroup(std::span<Graphic* const> members, std::vector<DrawItem>& items, int sortingOrder, float distance,
                     bool pixelSpace);
    // Notes which members changed this frame, and whether the group's own scale did.
    void Look(std::span<Graphic* const> members, std::uint64_t frame);
    [[nodiscard]] Run StillRun(std::uint64_t frame) const;
    // Whether anything of the run gets through the mask above it. Tested on the run's bounds in the group's space,
    // which are measured again only when the run or one of its members changed: a group scrolled out of view costs
    // one test a frame, not one for each of its parts.
    [[nodiscard]] bool InView(std::span<Graphic* const> members, Run run, std::uint64_t frame);
    // Draws the run's members into the picture; false when they cannot be drawn so.
    bool DrawPicture(std::span<Graphic* const> members, Run run, bool pixelSpace);
    void DropPicture();
    // Builds the quad that shows the picture, and its material, at once.
    void RebuildQuad();
    // Whether a member can be drawn into the picture at all: clipped as the picture will be.
    [[nodiscard]] bool ClippedAlike(const Graphic& member) const;

    // Runtime state; a copy starts afresh.
    // The group's subtree stamp at the last look.
    std::uint64_t lookedBelow_ = 0;
    std::size_t firstMember_ = 0;
    std::size_t memberCount_ = 0;
    std::vector<Seen> seen_;
    Run run_;
    // The run whose bounds were last measured, on which frame, and what they were: empty when nothing in it draws,
    // none at all when a member is never clipped.
    Run boundsRun_;
    std::uint64_t boundsAt_ = 0;
    bool boundsKnown_ = false;
    std::optional<Bounds> runBounds_;
    bool runUnclipped_ = false;
    // The frame on which the picture was last drawn, and the context it lives in.
    std::uint64_t picturedAt_ = 0;
    std::uint64_t generation_ = 0;
    // The picture shows the run as it stands (it may show nothing, when nothing in the run draws).
    bool drawn_ = false;
    bool pictured_ = false;
    std::uint64_t picturesDrawn_ = 0;
    // Where the picture lies in the group's space.
    UI::Rect pictureRect_;
    // World units per unit of the group's space when the picture was drawn, as last seen, and when that last changed.
    glm::vec2 pictureScale_{0.0F};
    glm::vec2 scale_{0.0F};
    std::uint64_t scaledAt_ = 0;
    // Its place on the sheets of pictures.
    std::shared_ptr<const TextureSheets::Cell> picture_;
    std::vector<DrawItem> scratch_;
    VertexHelper vertices_;
};

} // namespace Engine::UI
