/*
 * Runs the jigsaw board from one book's data to the next. Create dresses the picture, makes a
 * Piece for each data entry, shuffles them and leaves them in the scrolling panel or in lines
 * around the board, as placeAround says. Activating the board afterwards runs OnEnable, which
 * resets the panel's width, and LateUpdate may narrow it for a short while. Once the pieces are
 * all placed, CheckCompletion hands the win to the stored callback. Release, also run on
 * disabling, destroys the pieces and drops the book's assets, so the board is ready for another
 * Create.
 */
#include "player/popups/jigsaw/Jigsaw.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutElement.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/layout/AnimatedHorizontalOrVerticalLayoutGroup.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/audio/AudioManager.h"
#include "player/model/BookData.h"
#include "player/model/Scene.h"
#include "player/popups/Shuffle.h"
#include "player/popups/jigsaw/Piece.h"

#include <algorithm>
#include <string>
#include <utility>

namespace BookPlayer::Popups::Jigsaw {
namespace {

using DataTree::Map;

constexpr float DEFAULT_OPACITY = 0.25f;
// Distances along the board's edge at which the sides end, counted from the bottom left corner:
// 1024 for the bottom, 1024 + 768 = 1792 for the right, 1792 + 1024 = 2816 for the top; the left
// takes the rest up to PERIMETER, 3584.
constexpr float BOTTOM_END = 1024.0f;
constexpr float RIGHT_END = 1792.0f;
constexpr float TOP_END = 2816.0f;

template <typename T>
std::vector<T> ArrayOf(const Map& data, const char* key) {
    const auto array = HashtableExtensions::Get<DataTree::ArrayPtr<T>>(data, key, nullptr);
    return array ? *array : std::vector<T>{};
}

Engine::UI::Canvas* CanvasOf(const Engine::Behaviour* behaviour) {
    return behaviour ? behaviour->GetObject().GetBehaviour<Engine::UI::Canvas>() : nullptr;
}

} // namespace

Engine::UI::Canvas* Jigsaw::ImageCanvas() const {
    return CanvasOf(image.Get());
}

Engine::UI::Canvas* Jigsaw::PanelCanvas() const {
    return CanvasOf(panelScrollRect.Get());
}

Engine::UI::Canvas* Jigsaw::BoardCanvas() const {
    return CanvasOf(board.Get());
}

void Jigsaw::Create(Scene& popupScene, const std::shared_ptr<Engine::Texture>& picture, const Map& data,
                    const std::vector<std::shared_ptr<Engine::Material>>& atlasMaterials, std::function<void()> onWin) {
    if (AnimatedHorizontalLayoutGroup* layout = panelHorizontalLayout.Get()) layout->SetAnimate(false);
    Engine::UI::RawImage* background = image.Get();
    Engine::UI::RectTransform* area = board.Get();
    if (!background || !area || !panelContent || !panelScrollRect) return;
    background->SetTexture(picture);
    onComplete = std::move(onWin);

    const Map empty;
    const Map& scene = popupScene.data ? *popupScene.data : empty;
    const bool white = HashtableExtensions::Get<std::string>(scene, "background_mode", std::string()) == "white";
    background->SetMaterial(Engine::Material::Create(white ? whiteImageShader : defaultImageShader));
    background->SetColor(
        {1.0f, 1.0f, 1.0f, HashtableExtensions::GetFloat(scene, "background_opacity", DEFAULT_OPACITY)});
    // Set before any piece is made, because MakePiece chooses the parent by it.
    placeAround = HashtableExtensions::Get<bool>(scene, "place_around", false);
    const glm::vec3 at = placeAround ? glm::vec3(0.0f) : glm::vec3(0.0f, RAISED, 0.0f);
    background->GetTransform().SetLocalPosition(at);
    area->GetTransform().SetLocalPosition(at);
    panelScrollRect->GetObject().SetActive(!placeAround);

    pieces.clear();
    const auto list = HashtableExtensions::Get<DataTree::ListPtr>(data, "pieces", nullptr);
    if (list) {
        pieces.reserve(list->size());
        for (const DataTree::Value& value : *list) {
            // Entries are dereferenced unchecked here: the popup has already refused lists with an
            // entry that is no table, or with an index or atlas out of range.
            const Map& entry = **value.If<DataTree::MapPtr>();
            const std::int32_t duplicate = BookData::Integer(entry, "duplicate_index", 0);
            // A negative index means the entry has its own shape; otherwise the shape comes from
            // the named entry, one step only. With duplicate_index 3 the place, atlas and uv0 are
            // the entry's own, while size, vertices, uv1 and opaque data are entry 3's. A missing
            // index reads as 0.
            const Map& shape =
                duplicate < 0 ? entry : **(*list)[static_cast<std::size_t>(duplicate)].If<DataTree::MapPtr>();
            const auto atlas = static_cast<std::size_t>(BookData::Integer(entry, "atlas", 0));
            pieces.emplace_back(&MakePiece(entry, shape, atlasMaterials[atlas]));
        }
    }
    ShuffleSiblings();
    if (placeAround) PlaceAround(HashtableExtensions::GetFloat(scene, "padding", 0.0f));
}

Piece& Jigsaw::MakePiece(const Map& entry, const Map& shape, const std::shared_ptr<Engine::Material>& material) {
    Engine::UI::RectTransform& parent = placeAround ? *board : *panelContent;
    Engine::Object& object = Engine::Object::Create("Piece", &parent.GetObject());
    object.SetLayer(board->GetObject().Layer());
    object.GetTransform().SetLocalScale(glm::vec3(1.0f));
    object.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    auto& piece = object.AddBehaviour<Piece>();
    piece.SetMaterial(material);
    piece.jigsaw = this;
    piece.x = BookData::Integer(entry, "x", 0);
    piece.y = BookData::Integer(entry, "y", 0);
    piece.uv0 = ArrayOf<glm::vec2>(entry, "uv0");
    piece.width = BookData::Integer(shape, "w", 0);
    piece.height = BookData::Integer(shape, "h", 0);
    piece.vertices = ArrayOf<glm::vec3>(shape, "vertices");
    piece.uv1 = ArrayOf<glm::vec2>(shape, "uv1");
    piece.opaqueData = ArrayOf<std::uint8_t>(shape, "opaque_data");
    auto& slot = object.AddBehaviour<Engine::UI::LayoutElement>();
    slot.SetMinWidth(Piece::SLOT);
    slot.SetMinHeight(Piece::SLOT);
    Engine::UI::RectTransform::Of(object).SetSizeDelta({Piece::SLOT, Piece::SLOT});
    if (placeAround) piece.SetOnPanel(false);
    return piece;
}

// Shuffles a separate list of objects, so that pieces keeps the order of the data. Indices are
// given in rising order, so placing one object does not move those placed before it.
void Jigsaw::ShuffleSiblings() {
    std::vector<Engine::Object*> order;
    order.reserve(pieces.size());
    for (const auto& piece : pieces) {
        if (piece) order.push_back(&piece->GetObject());
    }
    Shuffle(std::span(order));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i]->SetSiblingIndex(i);
}

// Even spacing along the board's perimeter, bottom, right, top and left, each side's line centred.
void Jigsaw::PlaceAround(float padding) {
    Shuffle(std::span(pieces));
    const auto count = static_cast<float>(pieces.size());
    if (pieces.empty()) return;
    // Few pieces do not spread over the whole edge: 2 pieces would be 1792 apart and are held to
    // 1000, while 40 pieces get 3584 / 40 = 89.6, which is also their size, so that neighbours
    // touch without overlapping.
    const float spacing = std::min(PERIMETER / count, MAX_SPACING);
    const float size = std::min(spacing, MAX_AROUND_SIZE);
    const float distance = (padding * PADDING_SCALE) + (size / 2.0f);
    std::vector<Piece*> line;
    int side = -1;
    const auto horizontalSide = [](int which) { return which == 0 || which == 2; };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece* piece = pieces[i].Get();
        if (!piece) continue;
        // Half a spacing in from the corner. With 40 pieces, i = 11 lies at 44.8 + 985.6 = 1030.4,
        // past the bottom's 1024, so it opens the right side at a height of 1030.4 - 1408 =
        // -377.6.
        const float t = (spacing / 2.0f) + (static_cast<float>(i) * spacing);
        glm::vec2 at;
        int now = 0;
        if (t < BOTTOM_END) {
            at = {t - 512.0f, -384.0f - distance};
        } else if (t < RIGHT_END) {
            now = 1;
            at = {512.0f + distance, t - 1408.0f};
        } else if (t < TOP_END) {
            now = 2;
            at = {t - 2304.0f, 384.0f + distance};
        } else {
            now = 3;
            at = {-512.0f - distance, t - 3200.0f};
        }
        // A change of side ends a line, which is centred before the next piece joins; the last
        // side has no such change and is centred after the loop.
        if (now != side && !line.empty()) AlignLine(line, horizontalSide(side));
        side = now;
        Engine::UI::RectTransform& rect = piece->Rect();
        rect.SetSizeDelta({size, size});
        piece->GetObject().SetName(std::to_string(i));
        rect.SetAnchoredPosition(at);
        line.push_back(piece);
    }
    AlignLine(line, horizontalSide(side));
}

void Jigsaw::AlignLine(std::vector<Piece*>& line, bool horizontal) {
    if (line.empty()) return;
    const glm::vec2 first = line.front()->Rect().AnchoredPosition();
    const glm::vec2 last = line.back()->Rect().AnchoredPosition();
    // Moves the midpoint between the first and last piece to 0 and leaves the spacing alone: a
    // line from -467.2 to 428.8 is shifted by 19.2 and then runs from -448 to 448.
    const float shift = horizontal ? -(first.x + last.x) / 2.0f : -(first.y + last.y) / 2.0f;
    for (Piece* piece : line) {
        glm::vec2 at = piece->Rect().AnchoredPosition();
        (horizontal ? at.x : at.y) += shift;
        piece->Rect().SetAnchoredPosition(at);
    }
    line.clear();
}

void Jigsaw::CheckCompletion() {
    // A piece whose object is gone counts as not placed; with no pieces at all the test passes.
    if (!std::ranges::all_of(pieces, [](const Engine::Handle<Piece>& piece) { return piece && piece->placed; })) return;
    // Once, though two pieces may settle in the same frame.
    if (std::function<void()> complete = std::exchange(onComplete, nullptr)) complete();
}

void Jigsaw::SetSortingOrder(int sortingOrder) {
    if (Engine::UI::Canvas* canvas = jigsawCanvas.Get()) canvas->SetSortingOrder(sortingOrder);
}

void Jigsaw::ClosePanelGap() {
    CustomScrollRect* view = panelScrollRect.Get();
    const Engine::UI::RectTransform* content = panelContent.Get();
    if (!view || !content || placeAround) return;
    // The content hangs from its left edge, so its x is minus the distance scrolled. In a view of
    // 1694, content 2000 wide scrolled by 400 ends at 1600 and leaves a gap of 94; the min below
    // keeps short content from being pulled past its start.
    const float scrolled = -content->AnchoredPosition().x;
    const float gap = view->ViewRect().GetRect().width - (content->GetRect().width - scrolled);
    if (gap > 0.0f && scrolled > 0.0f) view->AddScroll(std::min(gap, scrolled), 0.0f);
}

Engine::AudioSource* Jigsaw::PlayShot(const std::shared_ptr<Engine::AudioClip>& clip) {
    Player* host = player.Get();
    AudioManager* audio = host ? host->audioManager.Get() : nullptr;
    return audio ? audio->PlaySoundShot(clip, 1.0f, nullptr) : nullptr;
}

void Jigsaw::OnEnable() {
    CustomScrollRect* view = panelScrollRect.Get();
    Engine::UI::RectTransform* content = panelContent.Get();
    if (!view || !content) return;
    // An earlier game may have narrowed the panel, so it starts again at full width.
    Engine::UI::RectTransform::Of(view->GetObject())
        .SetSizeWithCurrentAnchors(Engine::UI::RectTransform::Axis::Horizontal, PANEL_WIDTH);
    content->SetSizeDelta({0.0f, PANEL_HEIGHT});
    view->SetHorizontalNormalizedPosition(0.0f);
    sizeUpdated = false;
    // After this delay the panel keeps its width even if the row grows shorter; the tween is tied
    // to this board so that Release can stop it.
    Tween::Delay(SIZE_SETTLE_SECONDS,
                 [self = Engine::Handle<Jigsaw>(this)] {
                     if (Jigsaw* game = self.Get()) game->sizeUpdated = true;
                 })
        ->Target(TweenTarget(this))
        ->Start();
}

// In its first moments a panel with few pieces narrows to them, once.
void Jigsaw::LateUpdate() {
    if (sizeUpdated) return;
    const CustomScrollRect* view = panelScrollRect.Get();
    const Engine::UI::RectTransform* content = panelContent.Get();
    if (!view || !content || !view->GetObject().ActiveInHierarchy()) return;
    // The content's anchors span the panel, so this is content width minus panel width: a row of
    // 1000 in 1694 gives -694, and the panel becomes 1000 wide. OnEnable sets it to 0, which
    // narrows nothing until the row has been fitted.
    const float slack = content->SizeDelta().x;
    if (slack >= -SLACK) return;
    Engine::UI::RectTransform& rect = Engine::UI::RectTransform::Of(view->GetObject());
    rect.SetSizeWithCurrentAnchors(Engine::UI::RectTransform::Axis::Horizontal, rect.GetRect().width + slack);
    sizeUpdated = true;
}

void Jigsaw::OnDisable() {
    Release();
}

void Jigsaw::Release() {
    // Stops the pending delay, so that it cannot end the narrowing of a later game early.
    Tween::Stop(TweenTarget(this));
    for (Engine::UI::RectTransform* holder : {board.Get(), panelContent.Get()}) {
        if (!holder) continue;
        for (const auto& child : holder->GetObject().Children())
            child->Destroy();
    }
    pieces.clear();
    // The board outlives the books that show it: the book's picture, its material and sounds go with the game.
    if (Engine::UI::RawImage* background = image.Get()) {
        background->SetTexture(nullptr);
        background->SetMaterial(nullptr);
    }
    pickAudio = nullptr;
    matchAudio = nullptr;
    rotationAudio = nullptr;
}

} // namespace BookPlayer::Popups::Jigsaw
