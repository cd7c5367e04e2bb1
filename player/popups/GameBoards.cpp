/*
 * Fills the popup canvas with its shared board material and the four game boards, all parented to
 * the canvas's window. Without a window it returns early and leaves the canvas's material and
 * board handles as they were.
 */
#include "player/popups/GameBoards.h"

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/RectTransform.h"
#include "player/PopupCanvas.h"
#include "player/popups/jigsaw/Jigsaw.h"
#include "player/popups/matchgame/MatchGame.h"
#include "player/popups/maze/Maze.h"
#include "player/popups/pipe/Pipe.h"

namespace BookPlayer::Popups {

void BuildGameBoards(PopupCanvas& canvas, Player& player) {
    Engine::UI::RectTransform* window = canvas.window.Get();
    if (!window) return;
    // The board shader's white silhouette, for a jigsaw's picture.
    Engine::Shader::RegisterSuffix("White", "WHITE");
    // Set before the boards are built, since each Build receives the canvas and can find the
    // material there.
    canvas.boardMaterial = Engine::Material::Create(Engine::Shader::Find("BookPlayer/Games/Board"));
    Engine::Object& parent = window->GetObject();
    canvas.jigsaw = &Jigsaw::Jigsaw::Build(parent, player, canvas);
    canvas.matchGame = &MatchGame::MatchGame::Build(parent, player, canvas);
    canvas.pipe = &Pipe::Pipe::Build(parent, player, canvas);
    canvas.maze = &Maze::Maze::Build(parent, player, canvas);
}

} // namespace BookPlayer::Popups
