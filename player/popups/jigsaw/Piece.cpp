/*
 * Carries one piece from press to rest. OnBeginDrag notes where the drag starts, OnDrag either
 * leaves it to the ancestors as scrolling or moves the piece, and OnEndDrag snaps it, returns it
 * to the panel or slides it to a resting spot. onPanel_ selects the branch in each handler, and
 * `placed` shuts out further drags. Size and scale tweens run on the piece while moves run on its
 * rectangle, so the two can overlap and be stopped separately. Snaps and slides on the board end
 * in Settle, which has the board check for completion.
 */
#include "player/popups/jigsaw/Piece.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectUtility.h"
#include "engine/ui/VertexHelper.h"
#include "foundation/layout/AnimatedHorizontalOrVerticalLayoutGroup.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "foundation/tween/Tweens.h"
#include "player/popups/jigsaw/Jigsaw.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace BookPlayer::Popups::Jigsaw {
namespace {

constexpr float VERTEX_SCALE = 100.0f;
// Bounds for the resting spot of a missed piece, measured from the centre: one dropped at x = 700
// slides back to 630. The vertical bound lies inside PANEL_LINE, so a drop at y = -385 stays on
// the board and rises to -380.
constexpr float PANEL_LIMIT_X = 630.0f;
constexpr float PANEL_LIMIT_Y = 380.0f;

} // namespace

// Mesh ---------------------------------------------------------------------------------------------------------

void Piece::OnPopulateMesh(Engine::UI::VertexHelper& vertexHelper) {
    vertexHelper.Clear();
    const Engine::UI::Rect& rect = Rect().GetRect();
    // Without a natural size there is no ratio to scale by; the mesh stays empty instead of
    // dividing by zero.
    if (width <= 0 || height <= 0) return;
    // The smaller ratio keeps the proportions inside the rectangle. A 200 x 100 piece in a 160 x
    // 160 slot gets k = min(0.8, 1.6) = 0.8, so a vertex at x = 1 lands at 100 * 0.8 * 1 = 80.
    const float k = std::min(rect.width / static_cast<float>(width), rect.height / static_cast<float>(height));
    const Engine::Color32 color = Engine::Color32::From(Color());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3& vertex = vertices[i];
        vertexHelper.AddVert(glm::vec3(VERTEX_SCALE * k * vertex.x, VERTEX_SCALE * k * vertex.y, 0.0f), color,
                             i < uv0.size() ? uv0[i] : glm::vec2(0.0f), i < uv1.size() ? uv1[i] : glm::vec2(0.0f));
    }
    // Both triangles share the diagonal from vertex 0 to vertex 2, so the data has to give four
    // corners in order around the quad.
    vertexHelper.AddTriangle(0, 2, 1);
    vertexHelper.AddTriangle(0, 3, 2);
}

// Helpers ------------------------------------------------------------------------------------------------------

glm::vec2 Piece::Size() const {
    return Rect().SizeDelta();
}

void Piece::SetSize(glm::vec2 size) {
    Rect().SetSizeDelta(size);
}

// Sizes follow a linear value from 0 to 1 over the grow time.
void Piece::GrowTo(glm::vec2 size) {
    // The starting size is captured once, so every update works between fixed ends: from 160 to
    // 240, a value of 0.5 gives 200.
    const glm::vec2 from = Size();
    const Engine::Handle<Piece> self(this);
    Tween::Value(GROW_SECONDS, 0.0f)
        ->OnUpdate([self, from, size](float value) {
            if (Piece* piece = self.Get()) piece->SetSize(from + (value * (size - from)));
        })
        ->Start(TweenTarget(this));
}

glm::vec2 Piece::InParent(glm::vec2 pixel, const Engine::PointerEventData& data) const {
    // The result is in the units of the present parent, which Pick and BackIntoPanel change;
    // without a parent rectangle it is (0, 0).
    const auto* parent = Rect().ParentRect();
    glm::vec2 local{0.0f};
    if (parent)
        static_cast<void>(Engine::UI::RectUtility::ScreenPointToLocalPoint(*parent, pixel, data.PressCamera(), local));
    return local;
}

Engine::AudioSource* Piece::Play(Engine::Handle<Engine::AudioSource>& kept,
                                 const std::shared_ptr<Engine::AudioClip>& clip) {
    // One source per handle: the earlier one goes, with its tweens, before the handle takes the
    // new one, or null when the board is gone.
    if (Engine::AudioSource* previous = kept.Get()) {
        Tween::Stop(TweenTarget(previous));
        previous->Destroy();
    }
    Jigsaw* board = jigsaw.Get();
    kept = board ? board->PlayShot(clip) : nullptr;
    return kept.Get();
}

// Dragging -----------------------------------------------------------------------------------------------------

void Piece::OnBeginDrag(Engine::PointerEventData& data) {
    // A refused drag does not set `dragging`, which makes OnDrag and OnEndDrag ignore the rest of
    // the gesture.
    if (placed || Tween::IsRunning(TweenTarget(&Rect()), MOVE_BACK)) return;
    initialPosition = Rect().AnchoredPosition();
    dragPick = true;
    dragging = true;
    if (onPanel_) {
        DoForParents<Engine::BeginDragHandler>([&](Engine::BeginDragHandler& handler) { handler.OnBeginDrag(data); });
    } else {
        GetObject().SetSiblingIndex(std::numeric_limits<std::size_t>::max());
    }
    Jigsaw* board = jigsaw.Get();
    if (board && board->panelHorizontalLayout) board->panelHorizontalLayout->SetAnimate(true);
    Tween::Stop(TweenTarget(&Rect()), MOVE_BACK);
    Play(pickAudioSource, board ? board->pickAudio : nullptr);
}

void Piece::OnDrag(Engine::PointerEventData& data) {
    if (placed || !dragging) return;
    const glm::vec2 c = InParent(data.position, data);
    const glm::vec2 p = InParent(data.pressPosition, data);
    const Jigsaw* board = jigsaw.Get();
    if (onPanel_) {
        const float dx = c.x - p.x;
        const float dy = c.y - p.y;
        // Sideways 60 and up 20 is scrolling, and clearing dragPick keeps it so until the next
        // drag, even if the pointer then goes up. Sideways 30 and up 12 is still short of
        // scrolling and picks the piece.
        if (std::abs(dx) > SCROLL_DISTANCE && std::abs(dx) > std::abs(dy)) {
            dragPick = false;
        } else if (dy > PICK_DISTANCE && dragPick) {
            // The ancestors must get their end of drag before Pick, because DoForParents walks the
            // current parents and Pick replaces them.
            DoForParents<Engine::EndDragHandler>([&](Engine::EndDragHandler& handler) { handler.OnEndDrag(data); });
            Pick();
        }
    } else if (board && board->placeAround && !picked) {
        // The first move of a drag around the board only records the start and begins growing;
        // later moves shift the piece. OnEndDrag clears `picked`, so each drag passes here once.
        picked = true;
        DoForParents<Engine::EndDragHandler>([&](Engine::EndDragHandler& handler) { handler.OnEndDrag(data); });
        initialPosition = Rect().AnchoredPosition();
        sizeOnPanel = glm::vec3(Size(), 0.0f);
        GrowTo({static_cast<float>(width), static_cast<float>(height)});
    } else {
        // Measured from the press point rather than added up move by move. Both points are
        // converted anew in the current parent, so the offset stays in its units after Pick.
        Rect().SetAnchoredPosition(initialPosition + (c - p));
    }
    if (onPanel_) DoForParents<Engine::DragHandler>([&](Engine::DragHandler& handler) { handler.OnDrag(data); });
}

// Out of the panel onto the board, growing to its own size.
void Piece::Pick() {
    onPanel_ = false;
    Jigsaw* board = jigsaw.Get();
    Engine::UI::RectTransform* onto = board ? board->board.Get() : nullptr;
    if (!onto) return;
    GetObject().SetParent(&onto->GetObject(), true);
    // Read after the change of parent, since an anchored position means something only relative to
    // its parent.
    initialPosition = Rect().AnchoredPosition();
    sizeOnPanel = glm::vec3(Size(), 0.0f);
    const glm::vec3 scale = onto->GetTransform().LocalScale();
    GrowTo({scale.x * static_cast<float>(width), scale.y * static_cast<float>(height)});
}

void Piece::OnEndDrag(Engine::PointerEventData& data) {
    if (placed || !dragging) return;
    picked = false;
    dragging = false;
    Jigsaw* board = jigsaw.Get();
    if (onPanel_) {
        DoForParents<Engine::EndDragHandler>([&](Engine::EndDragHandler& handler) { handler.OnEndDrag(data); });
        // Only y is tweened; x is left to the scrolling panel's row.
        Tween::Move(TweenTarget(&Rect()), BACK_TO_ROW_SECONDS, 0.0f)->ToY(ROW_Y)->Anchored()->Start();
        return;
    }
    if (board) board->ClosePanelGap();
    Engine::UI::RectTransform& rect = Rect();
    // Changing the anchors can shift the rectangle, so the world position is saved and put back.
    // With centred anchors the tweens below aim at positions counted from the parent's centre, as
    // x and y are.
    const glm::vec3 world = GetTransform().Position();
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    GetTransform().SetPosition(world);
    const glm::vec3 local = GetTransform().LocalPosition();
    // Each axis is tested alone, so the zone is a square. For a place at (200, -50), a drop at
    // (280, -100) is off by 80 and 50 and snaps; one at (200, 42) is off by exactly 92 and does
    // not.
    placed = std::abs(local.x - static_cast<float>(x)) < SNAP && std::abs(local.y - static_cast<float>(y)) < SNAP;
    if (placed) {
        Play(matchAudioSource, board ? board->matchAudio : nullptr);
        Tween::Move(TweenTarget(&rect), MOVE_SECONDS, 0.0f)
            ->To(static_cast<float>(x), static_cast<float>(y))
            ->Anchored()
            ->OnComplete(Engine::Bind(this, &Piece::Settle))
            ->Start();
        return;
    }
    Play(rotationAudioSource, board ? board->rotationAudio : nullptr);
    if (board && !board->placeAround && local.y < PANEL_LINE) {
        BackIntoPanel();
        return;
    }
    if (board && board->placeAround) {
        GrowTo({sizeOnPanel.x, sizeOnPanel.y});
        MoveBack(initialPosition);
        return;
    }
    MoveBack({std::clamp(local.x, -PANEL_LIMIT_X, PANEL_LIMIT_X), std::clamp(local.y, -PANEL_LIMIT_Y, PANEL_LIMIT_Y)});
}

void Piece::MoveBack(glm::vec2 to) {
    // The tag is what OnBeginDrag looks for to refuse a drag during this slide. The snap needs
    // none, as `placed` already refuses.
    Tween::Move(TweenTarget(&Rect()), MOVE_SECONDS, 0.0f)
        ->To(to.x, to.y)
        ->Anchored()
        ->Tags({std::string(MOVE_BACK)})
        ->OnComplete(Engine::Bind(this, &Piece::Settle))
        ->Start();
}

// Done moving: under every moving piece, and perhaps the last one in place.
void Piece::Settle() {
    GetObject().SetSiblingIndex(0);
    if (Jigsaw* board = jigsaw.Get()) board->CheckCompletion();
}

// Dropped below the board: back into the panel beside the panel piece nearest to where it was let go, looking the
// same at first and shrinking into its slot.
void Piece::BackIntoPanel() {
    Jigsaw* board = jigsaw.Get();
    Engine::UI::RectTransform* content = board ? board->panelContent.Get() : nullptr;
    if (!content) return;
    GetObject().SetParent(&content->GetObject(), true);
    // The width has to be read before SetSize overwrites it. Shown at 240 with a panel width of
    // 160, the piece starts at scale 1.5 and shrinks to 1, while its rectangle has the slot's size
    // from the start.
    const float shown = Size().x;
    SetSize({sizeOnPanel.x, sizeOnPanel.y});
    const float scale = sizeOnPanel.x != 0.0f ? shown / sizeOnPanel.x : 1.0f;
    GetTransform().SetLocalScale({scale, scale, 1.0f});
    // Compared in the content's space, whatever anchors the layout gave the panel pieces.
    const float here = GetTransform().LocalPosition().x;
    const auto along = [](const Piece& piece) { return piece.GetTransform().LocalPosition().x; };
    const Piece* nearest = nullptr;
    for (const auto& held : board->pieces) {
        const Piece* other = held.Get();
        if (!other || other == this || !other->onPanel_) continue;
        if (!nearest || std::abs(along(*other) - here) < std::abs(along(*nearest) - here)) nearest = other;
    }
    // Slot 0 serves an empty panel. With panel pieces at 80 and 250, a drop at 200 is nearest to
    // 250 and takes its index, ahead of it; a drop at 300 goes one after it.
    std::size_t index = 0;
    if (nearest) {
        index = nearest->GetObject().SiblingIndex();
        if (along(*nearest) < here) ++index;
    }
    onPanel_ = true;
    GetObject().SetSiblingIndex(index);
    Tween::Scale(TweenTarget(this), GROW_SECONDS, 0.0f)->To(glm::vec3(1.0f))->Start();
}

void Piece::OnDisable() {
    // Growth and scaling hang on the piece, moves on its rectangle, so both targets have to be
    // stopped.
    Tween::Stop(TweenTarget(this));
    Tween::Stop(TweenTarget(&Rect()));
    for (Engine::Handle<Engine::AudioSource>* kept : {&matchAudioSource, &pickAudioSource, &rotationAudioSource}) {
        if (Engine::AudioSource* source = kept->Get()) {
            Tween::Stop(TweenTarget(source));
            source->Destroy();
        }
        *kept = nullptr;
    }
    Graphic::OnDisable();
}

} // namespace BookPlayer::Popups::Jigsaw
