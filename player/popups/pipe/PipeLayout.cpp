/*
 * Builds the board's objects once, inactive: an outer object with the canvas and the game, and a
 * scaled child that will hold the tiles.
 */
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "player/Player.h"
#include "player/popups/PopupCanvas.h"
#include "player/popups/pipe/Pipe.h"

namespace BookPlayer::Popups::Pipe {

Pipe& Pipe::Build(Engine::Object& canvasObject, Player& host, const PopupCanvas& canvas) {
    Engine::Object& object = Engine::Object::Create("Pipe", &canvasObject);
    // Inactive before the game is attached, because its OnEnable starts the scramble's wait and no
    // tiles exist yet.
    object.SetActive(false);
    object.SetLayer(canvasObject.Layer());
    Engine::UI::RectTransform::Of(object).SetSizeDelta({MAX_WIDTH * BOARD_SCALE, MAX_HEIGHT * BOARD_SCALE});
    auto& drawing = object.AddBehaviour<Engine::UI::Canvas>();
    drawing.SetOverrideSorting(true);
    auto& game = object.AddBehaviour<Pipe>();
    game.player = &host;
    game.pipeCanvas = &drawing;
    game.tileMaterial = canvas.boardMaterial;

    Engine::Object& tiles = Engine::Object::Create("Board", &object);
    tiles.SetLayer(object.Layer());
    auto& rect = Engine::UI::RectTransform::Of(tiles);
    rect.SetSizeDelta({MAX_WIDTH, MAX_HEIGHT});
    // Tiles are placed in board units and enlarged here: 1024 x 768 fills 1433.6 x 1075.2, the
    // size of the outer object.
    tiles.GetTransform().SetLocalScale(glm::vec3(BOARD_SCALE, BOARD_SCALE, 1.0f));
    game.board = &rect;
    return game;
}

} // namespace BookPlayer::Popups::Pipe
