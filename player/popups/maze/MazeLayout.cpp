#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "player/Player.h"
#include "player/popups/PopupCanvas.h"
#include "player/popups/maze/Maze.h"

namespace BookPlayer::Popups::Maze {

Maze& Maze::Build(Engine::Object& canvasObject, Player& host, const PopupCanvas& canvas) {
    Engine::Object& object = Engine::Object::Create("Maze", &canvasObject);
    object.SetActive(false);
    object.SetLayer(canvasObject.Layer());
    auto& rect = Engine::UI::RectTransform::Of(object);
    rect.SetSizeDelta({BOARD_WIDTH, BOARD_HEIGHT});
    // One board unit is SCALE world units, whatever the canvas's own scale.
    object.GetTransform().SetLocalScale(glm::vec3(SCALE / PopupCanvas::WORLD_SCALE));
    // Behind every object of the popup scene: the render order hands out orders from 31999 downwards.
    auto& drawing = object.AddBehaviour<Engine::UI::Canvas>();
    drawing.SetOverrideSorting(true);
    drawing.SetSortingOrder(0);
    auto& game = object.AddBehaviour<Maze>();
    game.player = &host;

    Engine::Object& picture = Engine::Object::Create("Background", &object);
    picture.SetLayer(object.Layer());
    auto& pictureRect = Engine::UI::RectTransform::Of(picture);
    pictureRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    pictureRect.SetSizeDelta({0.0f, 0.0f});
    auto& image = picture.AddBehaviour<Engine::UI::RawImage>();
    image.SetMaterial(canvas.boardMaterial);
    image.SetRaycastTarget(false);
    game.image = &image;
    return game;
}

} // namespace BookPlayer::Popups::Maze
