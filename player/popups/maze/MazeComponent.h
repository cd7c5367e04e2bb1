#pragma once

#include "engine/core/Handle.h"
#include "player/components/BaseComponent.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace BookPlayer::Popups::Maze {
class Maze;
}

namespace BookPlayer::Components {

// Makes a node of a maze popup scene a maze entity (component key "maze_component"): the hero that the child steers,
// an enemy that roams, a trail that follows the hero, an obstacle ("collision") or a target ("solve"). The board
// hands each its walkable cells, spawn points and win points before the scene's objects wake; the entity then places
// itself and moves itself on the cell grid every frame. Positions are in cells, whole numbers at cell centres.
// Outside a maze popup (no board) an entity does nothing.
//
// Data: "type" ("collision", "solve", "hero", "enemy", "trail") and "is_trigger" (a trigger never blocks movement,
// and can still be touched).
class MazeComponent : public BaseComponent {
public:
    enum class Type { None = 0, Collision = 1, Solve = 2, Hero = 3, Enemy = 4, Trail = 5 };
    enum class Direction { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };
    using Cell = glm::ivec2;
    using Cells = std::vector<Cell>;

    // Cells per second per 32 cells of the grid's longer side.
    static constexpr float SPEED = 6.0f;
    static constexpr float ENEMY_SPEED = 3.0f;
    // Movement advances in steps of at most this many seconds, each with its own tests; a frame counts 1 s at most.
    static constexpr float STEP_SECONDS = 0.02f;
    static constexpr float MAX_FRAME_SECONDS = 1.0f;
    // Cells on both axes within which another entity is touched: an enemy from farther away.
    static constexpr float TOUCH_REACH = 0.75f;
    static constexpr float ENEMY_REACH = 1.25f;

    // Takes part in blocking and contact; switched by the toggle-collision action, back on at every reset.
    bool mazeCollisionEnabled = true;
    Engine::Handle<Popups::Maze::Maze> maze;
    Type type = Type::None;
    bool trigger = false;
    // For a copy made for a further spawn point of an obstacle or target: the entity it was copied from.
    Engine::Handle<MazeComponent> cloneOf;
    bool joystickControl = true;
    // Walkable cells, column + row x columns; none until the board hands some. Copies share their source's.
    std::shared_ptr<const std::vector<bool>> map;
    std::optional<Cells> spawnPoints;
    std::optional<Cells> winPoints;
    float column = 0.0f;
    float row = 0.0f;
    // Cells per second.
    float speed = SPEED;
    Direction moveDirection = Direction::None;
    // Of a hero: the entities it touches now.
    std::vector<Engine::Handle<MazeComponent>> activeCollisions;
    // The hero's target cell and joystick anchor; -1 for none.
    float targetHeroColumn = -1.0f;
    float targetHeroRow = -1.0f;
    float joystickPressColumn = -1.0f;
    float joystickPressRow = -1.0f;
    bool fingerDown = false;
    bool useJoystick = false;
    // The joystick's direction, in cells.
    float joystickDeltaX = 0.0f;
    float joystickDeltaY = 0.0f;
    // The normal local scale once recorded; zero while none is.
    glm::vec3 defaultScale{0.0f};
    std::vector<Direction> enemyMoveDirections;

    void Initialize(const DataTree::MapPtr& data) override;
    void Reset() override;

    // Places the entity at a spawn point and, for an obstacle or target, copies it to its further spawn points.
    void Spawn();
    // Stores the position in cells and moves the node to the matching place on the board.
    void SetPosition(float newColumn, float newRow);
    // A cell of its map inside the grid.
    [[nodiscard]] bool IsCellEmpty(std::int32_t cellColumn, std::int32_t cellRow) const;
    // Whether no other entity blocks the proposed position for a move in that direction.
    [[nodiscard]] bool IsWalkable(float atColumn, float atRow, Direction direction) const;
    // Moves at its speed for the frame's time; false when a step was blocked.
    bool Move(Direction direction);
    // Moves on to the next half-cell line; false once it stands on one (reached in this frame or before).
    bool MoveAlignPosition(Direction direction);

    // A hero touching enemies, obstacles, targets and win points; a trail touching enemies.
    void CheckHeroCollisions();
    void CheckTrailCollisions();

    // Steering (MazeSteering.cpp). The pointer's cell while it is down, or (-1, -1) to clear the target.
    void MoveHeroTo(std::int32_t targetColumn, std::int32_t targetRow, bool mouseDown);
    void MoveHeroFingerUp();
    void HeroMovementUpdate();
    void EnemyMovementUpdate();
    void TrailMovementUpdate();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    [[nodiscard]] float BaseSpeed() const { return type == Type::Enemy ? ENEMY_SPEED : SPEED; }
    // The board's other entities, live ones only.
    [[nodiscard]] std::vector<MazeComponent*> Others() const;
    // The collision flag that blocking reads: a copy follows its source.
    [[nodiscard]] bool BlockingEnabled() const;
    // The node that hook actions name for this entity: its source's for a copy.
    [[nodiscard]] const Node* HookNode() const;
    bool Step(Direction direction, float seconds);
    bool AlignStep(Direction direction, float seconds);
    // Runs the step over the frame's time in slices of STEP_SECONDS; false as soon as one fails.
    template <typename StepFunction>
    bool OverFrame(Direction direction, StepFunction step);
    void MakeClone(Cell at);
    void RespawnMovers() const;
    void FireCollisionHooks(const MazeComponent& touched, const char* exitPoint) const;
    void FireSolveHooks(const MazeComponent& touched) const;
    void ScaleTo(glm::vec3 scale, float seconds, std::function<void()> then = nullptr);
    // Steering toward a cell by straight tries and corner assists.
    void DirectMove(float toColumn, float toRow);
    void JoystickMove();
    void GrabMove();
    bool TryHorizontal(float toColumn);
    bool TryVertical(float toRow);
    void ChooseEnemyDirection();
};

} // namespace BookPlayer::Components
