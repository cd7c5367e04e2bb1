/*
 * Builds the object tree of the jigsaw board under the popup canvas: a root with the faint
 * picture, the scrolling panel and the board as children. Each of the four has a canvas with its
 * own sorting order, which the popup sets later. Build stores handles to the parts in the Jigsaw
 * behaviour and leaves the root inactive; no pieces exist until Jigsaw::Create makes them.
 */
#include "engine/core/Object.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "foundation/layout/AnimatedHorizontalOrVerticalLayoutGroup.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "player/Player.h"
#include "player/popups/PopupCanvas.h"
#include "player/popups/jigsaw/Jigsaw.h"

namespace BookPlayer::Popups::Jigsaw {
namespace {

constexpr float SLOT_SPACING = 24.0f;
constexpr float PANEL_MARGIN = 30.0f;
constexpr Engine::Color PANEL_COLOR{1.0f, 1.0f, 1.0f, 0.35f};

Engine::Object& Part(const char* name, Engine::Object& parent, glm::vec2 size) {
    Engine::Object& object = Engine::Object::Create(name, &parent);
    object.SetLayer(parent.Layer());
    Engine::UI::RectTransform::Of(object).SetSizeDelta(size);
    return object;
}

// Overriding the sorting lets a part take an order of its own instead of drawing at its parent
// canvas's, so the scene's objects can come between picture and board.
Engine::UI::Canvas& OwnCanvas(Engine::Object& object) {
    auto& canvas = object.AddBehaviour<Engine::UI::Canvas>();
    canvas.SetOverrideSorting(true);
    return canvas;
}

} // namespace

Jigsaw& Jigsaw::Build(Engine::Object& canvasObject, Player& host, const PopupCanvas& canvas) {
    Engine::Object& object = Part("Jigsaw", canvasObject, {BOARD_WIDTH, BOARD_HEIGHT});
    // Stays off until the popup has filled the board, because activation runs OnEnable, which
    // sizes the panel through handles set further down.
    object.SetActive(false);
    auto& game = object.AddBehaviour<Jigsaw>();
    game.player = &host;
    game.jigsawCanvas = &OwnCanvas(object);
    game.shader = Engine::Shader::Find("BookPlayer/Games/JigsawPiece");
    game.defaultImageShader = Engine::Shader::Find("BookPlayer/Games/Board");
    game.whiteImageShader = Engine::Shader::Find("BookPlayer/Games/BoardWhite");

    // The picture, faintly, behind the popup scene's objects.
    Engine::Object& picture = Part("Picture", object, {BOARD_WIDTH, BOARD_HEIGHT});
    // Canvases of equal order draw farther ones first: the picture behind, the board in front of the panel.
    picture.GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    OwnCanvas(picture);
    auto& image = picture.AddBehaviour<Engine::UI::RawImage>();
    image.SetRaycastTarget(false);
    game.image = &image;

    // The panel along the window's bottom: a masked, horizontally scrolling row of slots.
    Engine::Object& panel = Part("Panel", object, {PANEL_WIDTH, PANEL_HEIGHT});
    // PANEL_Y is 93 - 384 - 110 = -401, so the panel reaches up to -291, the raised board's lower
    // edge.
    panel.GetTransform().SetLocalPosition({0.0f, PANEL_Y, 0.0f});
    OwnCanvas(panel);
    auto& backdrop = panel.AddBehaviour<Engine::UI::RawImage>();
    backdrop.SetMaterial(canvas.boardMaterial);
    backdrop.SetColor(PANEL_COLOR);
    panel.AddBehaviour<Engine::UI::RectMask>();
    auto& view = panel.AddBehaviour<CustomScrollRect>();
    view.SetHorizontal(true);
    view.SetVertical(false);
    view.SetMovement(CustomScrollRect::MovementType::Elastic);
    Engine::Object& content = Part("Content", panel, {0.0f, PANEL_HEIGHT});
    auto& contentRect = Engine::UI::RectTransform::Of(content);
    // Stretched across the panel with its pivot on the left: SizeDelta().x is then the content's
    // width minus the panel's, and the anchored x is minus the distance scrolled. Jigsaw's
    // LateUpdate and ClosePanelGap reckon with both, so other anchors or another pivot would break
    // them.
    contentRect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    contentRect.SetPivot({0.0f, 0.5f});
    contentRect.SetAnchoredPosition({0.0f, 0.0f});
    auto& row = content.AddBehaviour<AnimatedHorizontalLayoutGroup>();
    row.SetSpacing(SLOT_SPACING);
    row.SetPadding({PANEL_MARGIN, PANEL_MARGIN, 0.0f, 0.0f});
    row.SetChildAlignment(Engine::TextAnchor::MiddleLeft);
    row.SetChildForceExpandWidth(false);
    row.SetChildForceExpandHeight(false);
    auto& fit = content.AddBehaviour<Engine::UI::ContentSizeFitter>();
    // Grows the content to the row's slots, gaps and margins, which is what gives the view
    // something to scroll.
    fit.SetHorizontalFit(Engine::UI::ContentSizeFitter::FitMode::PreferredSize);
    view.SetContent(&contentRect);
    game.panelScrollRect = &view;
    game.panelContent = &contentRect;
    game.panelHorizontalLayout = &row;

    // The board, where pieces lie loose or in their places, in front of the popup scene's objects.
    Engine::Object& area = Part("Board", object, {BOARD_WIDTH, BOARD_HEIGHT});
    area.GetTransform().SetLocalPosition({0.0f, 0.0f, -1.0f});
    OwnCanvas(area);
    game.board = &Engine::UI::RectTransform::Of(area);
    return game;
}

} // namespace BookPlayer::Popups::Jigsaw
