#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "foundation/data/Map.h"
#include "player/popups/pathfinding/SpatialAStar.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace Engine {
class Object;
class Texture;
namespace UI {
class RawImage;
}
} // namespace Engine

namespace BookPlayer {
class Player;
class PopupCanvas;
class Scene;
namespace Components {
class MazeComponent;
}
} // namespace BookPlayer

namespace BookPlayer::Popups::Maze {

// The maze board of the player's popup canvas: a grid of cells over a background picture, 38.912 x 29.184 world units
// centred on the world origin (the 1024 x 768 board at SCALE). The things in it are the popup scene's own nodes with a
// maze entity; the board collects them, hands each its cells from the scene's "map", feeds the pointer to the first
// hero, and ends the game when a hero reaches a win point.
class Maze : public Engine::Behaviour {
public:
    // World units per board unit.
    static constexpr float SCALE = 0.038f;
    static constexpr float BOARD_WIDTH = 1024.0f;
    static constexpr float BOARD_HEIGHT = 768.0f;

    // The path finder's cell; walkable for an entity when its map has the cell.
    class AStarNode : public Pathfinding::IPathNode<Components::MazeComponent*> {
    public:
        AStarNode(std::int32_t inColumn, std::int32_t inRow) : column(inColumn), row(inRow) {}
        std::int32_t column;
        std::int32_t row;
        float IsWalkable(Components::MazeComponent* mazeComponent) override;
        bool CanPassDiagonally(Components::MazeComponent* /*mazeComponent*/) override { return false; }
    };
    using Finder = Pathfinding::SpatialAStar<AStarNode, Components::MazeComponent*>;

    Engine::Handle<Player> player;
    Engine::Handle<Engine::UI::RawImage> image;
    Engine::Handle<Scene> scene;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    // Column-major, as the finder reads them; made again for every game.
    std::vector<std::unique_ptr<AStarNode>> nodes;
    std::unique_ptr<Finder> astar;
    // Every entity of the game in the scene's depth-first order, then the copies as they are made.
    std::vector<Engine::Handle<Components::MazeComponent>> entities;
    bool won = false;
    Engine::Handle<Components::MazeComponent> heroComponent;
    // Called on the win when the scene has no maze-complete hook.
    std::function<void()> onComplete;

    Maze();
    Maze(const Maze&) = delete;
    Maze& operator=(const Maze&) = delete;
    ~Maze() override;

    // Makes the board object under the popup canvas, inactive.
    static Maze& Build(Engine::Object& canvasObject, Player& player, const BookPlayer::PopupCanvas& canvas);

    // Sets up a game: the grid and its finder, the scene's entities and their cells from `objects` (the "map").
    void Create(Scene& popupScene, const std::shared_ptr<Engine::Texture>& picture, std::int32_t gridColumns,
                std::int32_t gridRows, const DataTree::MapPtr& objects, bool joystickControl,
                std::function<void()> onWin);
    // Empties the board, for a scene that cannot be played.
    void Clear();

    // The centre of a cell at whole coordinates; fractions lie between centres.
    [[nodiscard]] glm::vec3 MazeToWorldPosition(float column, float row) const;
    // Fractional cells: truncation gives the cell under the point.
    [[nodiscard]] glm::vec2 WorldToMazePosition(glm::vec3 position) const;

    // Once: every entity stops, and the scene's maze-complete hooks or the popup hear of it.
    void Win();

    // Lets go of the book's picture: when the board is disabled, and when its scene stops playing, for a board that
    // its scene prepared but never showed is never disabled.
    void Release();

    void Update() override;
    void OnDisable() override;

private:
    void MakeGrid();
    void CollectEntities(bool joystickControl, std::vector<Components::MazeComponent*>& heroes,
                         std::vector<Components::MazeComponent*>& trails);
    void HandOutCells(const DataTree::Map& objects, const std::vector<Components::MazeComponent*>& heroes,
                      const std::vector<Components::MazeComponent*>& trails);
    // Where the pointer is, as a cell the hero can take when one is near.
    [[nodiscard]] glm::ivec2 PointerCell(const Components::MazeComponent& hero) const;
};

} // namespace BookPlayer::Popups::Maze
