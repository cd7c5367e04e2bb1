/*
 * Builds the object tree of the match board: an inactive root carrying the game, a child canvas
 * that will hold the cards, and a background picture on that canvas. The game keeps handles to the
 * canvas and the picture, so a later deal can fill them without searching the tree.
 */
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "player/Player.h"
#include "player/popups/PopupCanvas.h"
#include "player/popups/matchgame/MatchGame.h"

namespace BookPlayer::Popups::MatchGame {

MatchGame& MatchGame::Build(Engine::Object& canvasObject, Player& host, const PopupCanvas& canvas) {
    Engine::Object& object = Engine::Object::Create("MatchGame", &canvasObject);
    // Switched off before the game is added, so the game does not start running while its handles
    // are still unset.
    object.SetActive(false);
    object.SetLayer(canvasObject.Layer());
    Engine::UI::RectTransform::Of(object).SetSizeDelta({AREA_WIDTH, AREA_HEIGHT});
    auto& game = object.AddBehaviour<MatchGame>();
    game.player = &host;

    Engine::Object& cards = Engine::Object::Create("Cards", &object);
    cards.SetLayer(object.Layer());
    Engine::UI::RectTransform::Of(cards).SetSizeDelta({AREA_WIDTH, AREA_HEIGHT});
    auto& cardCanvas = cards.AddBehaviour<Engine::UI::Canvas>();
    cardCanvas.SetOverrideSorting(true);
    game.board = &cardCanvas;

    // Behind the cards, which are dealt after it.
    Engine::Object& picture = Engine::Object::Create("Background", &cards);
    picture.SetLayer(object.Layer());
    auto& pictureRect = Engine::UI::RectTransform::Of(picture);
    // Anchors in opposite corners with a zero size delta stretch the picture over the whole cards
    // canvas.
    pictureRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    pictureRect.SetSizeDelta({0.0f, 0.0f});
    auto& image = picture.AddBehaviour<Engine::UI::RawImage>();
    image.SetMaterial(canvas.boardMaterial);
    image.SetRaycastTarget(false);
    game.background = &image;
    return game;
}

} // namespace BookPlayer::Popups::MatchGame
