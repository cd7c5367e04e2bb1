// How the moving maze entities choose their way: the hero after the child's finger, grabbed or by joystick strokes;
// an enemy at random through the corridors; a trail one cell behind the hero along the path finder's route.
#include "engine/core/Object.h"
#include "player/popups/Shuffle.h"
#include "player/popups/maze/Maze.h"
#include "player/popups/maze/MazeComponent.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace BookPlayer::Components {
namespace {

using Direction = MazeComponent::Direction;

constexpr float GRAB_SCALE = 1.5f;
constexpr float HELD_SCALE = 1.25f;
constexpr float GRAB_SECONDS = 0.25f;
constexpr float SETTLE_SECONDS = 0.1f;
constexpr float RESET_SECONDS = 0.25f;
// A stroke's weaker axis counts only when it is at least this part of the stronger.
constexpr float AXIS_SHARE = 0.75f;
// The joystick's units: cells per 32 columns and per 24 rows. Strokes within two units keep the last direction;
// the hero is steered toward a point three units along it.
constexpr float COLUMN_UNIT = 0.03125f;
constexpr float ROW_UNIT = 1.0f / 24.0f;
constexpr float DEAD_ZONE = 2.0f;
constexpr float REACH = 3.0f;
constexpr int DIRECTIONS = 4;

float Frac(float x) {
    return x - std::floor(x);
}
float Half(float x) {
    return std::fmod(x, 0.5f);
}
bool OnCentre(float column, float row) {
    return Frac(column) == 0.0f && Frac(row) == 0.0f;
}

// The enemy's pruning at a cell centre: going `ahead`, it turns back only at a dead end, and while it can go on it
// leaves out a side opening whose cell behind the opening is open too (the edge of a room, not a side corridor).
struct Pruning {
    Direction ahead;
    Direction back;
    // Cells (dx, dy) from the centre: the ahead cell, the two sides, and the cells behind each side's opening.
    std::array<int, 2> front;
    Direction firstSide;
    std::array<int, 2> firstOpening;
    std::array<int, 2> firstBehind;
    Direction secondSide;
    std::array<int, 2> secondOpening;
    std::array<int, 2> secondBehind;
};

constexpr std::array<Pruning, 4> PRUNING{{
    {Direction::Up, Direction::Down, {0, 1}, Direction::Left, {-1, 0}, {-1, -1}, Direction::Right, {1, 0}, {1, -1}},
    {Direction::Down, Direction::Up, {0, -1}, Direction::Left, {-1, 0}, {-1, 1}, Direction::Right, {1, 0}, {1, 1}},
    {Direction::Left, Direction::Right, {-1, 0}, Direction::Down, {0, -1}, {1, -1}, Direction::Up, {0, 1}, {1, 1}},
    {Direction::Right, Direction::Left, {1, 0}, Direction::Down, {0, -1}, {-1, -1}, Direction::Up, {0, 1}, {-1, 1}},
}};

} // namespace

void MazeComponent::MoveHeroTo(std::int32_t targetColumn, std::int32_t targetRow, bool mouseDown) {
    if (targetColumn < 0 && targetRow < 0) {
        fingerDown = false;
        joystickDeltaX = joystickDeltaY = 0.0f;
        targetHeroColumn = targetHeroRow = -1.0f;
        joystickPressColumn = joystickPressRow = -1.0f;
        if (defaultScale != glm::vec3(0.0f)) ScaleTo(defaultScale, RESET_SECONDS);
        return;
    }
    const Popups::Maze::Maze* board = maze.Get();
    if (!board) return;
    const bool near = std::abs(static_cast<float>(targetColumn) - column) <= 1.0f &&
                      std::abs(static_cast<float>(targetRow) - row) <= 1.0f;
    if (mouseDown) useJoystick = !near && joystickControl;
    targetHeroColumn = static_cast<float>(std::clamp(targetColumn, 0, std::max(board->columns - 1, 0)));
    targetHeroRow = static_cast<float>(std::clamp(targetRow, 0, std::max(board->rows - 1, 0)));
    fingerDown = true;
    if (!near || !mouseDown) return;
    // Grabbed: it swells, then settles a little bigger while held.
    if (defaultScale == glm::vec3(0.0f)) defaultScale = GetTransform().LocalScale();
    ScaleTo(defaultScale * GRAB_SCALE, GRAB_SECONDS, [self = Engine::Handle<MazeComponent>(this)] {
        if (MazeComponent* entity = self.Get()) entity->ScaleTo(entity->defaultScale * HELD_SCALE, SETTLE_SECONDS);
    });
}

void MazeComponent::MoveHeroFingerUp() {
    if (!fingerDown) return;
    fingerDown = false;
    joystickDeltaX = joystickDeltaY = 0.0f;
    if (defaultScale != glm::vec3(0.0f)) ScaleTo(defaultScale, SETTLE_SECONDS);
}

void MazeComponent::HeroMovementUpdate() {
    // A movement that has begun runs on to the next half-cell line and from there to the next centre: decisions
    // are taken on cell centres only.
    if (!OnCentre(column, row)) {
        if (Half(column) != 0.0f || Half(row) != 0.0f) {
            MoveAlignPosition(moveDirection);
        } else {
            Move(moveDirection);
        }
        return;
    }
    if (targetHeroColumn < 0.0f) return;
    if (joystickControl && useJoystick) {
        JoystickMove();
    } else {
        GrabMove();
    }
}

void MazeComponent::JoystickMove() {
    if (!fingerDown) {
        joystickPressColumn = joystickPressRow = -1.0f;
        joystickDeltaX = joystickDeltaY = 0.0f;
        return;
    }
    if (joystickPressColumn < 0.0f) {
        joystickPressColumn = targetHeroColumn;
        joystickPressRow = targetHeroRow;
        return;
    }
    const Popups::Maze::Maze* board = maze.Get();
    if (!board) return;
    float dx = targetHeroColumn - joystickPressColumn;
    float dy = targetHeroRow - joystickPressRow;
    if (std::abs(dx) < AXIS_SHARE * std::abs(dy)) dx = 0.0f;
    if (std::abs(dy) < AXIS_SHARE * std::abs(dx)) dy = 0.0f;
    const float u = static_cast<float>(board->columns) * COLUMN_UNIT;
    const float v = static_cast<float>(board->rows) * ROW_UNIT;
    if (std::abs(dx) >= DEAD_ZONE * u || std::abs(dy) >= DEAD_ZONE * v) {
        joystickDeltaX = dx;
        joystickDeltaY = dy;
        joystickPressColumn = targetHeroColumn;
        joystickPressRow = targetHeroRow;
    }
    DirectMove(column + (joystickDeltaX * REACH / u), row + (joystickDeltaY * REACH / v));
}

void MazeComponent::GrabMove() {
    Popups::Maze::Maze* board = maze.Get();
    const auto route = board && board->astar
                           ? board->astar->Search(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row),
                                                  static_cast<std::int32_t>(targetHeroColumn),
                                                  static_cast<std::int32_t>(targetHeroRow), this)
                           : std::nullopt;
    const float straight = std::abs(column - targetHeroColumn) + 1.0f + std::abs(row - targetHeroRow);
    // Only a route without detours is followed; behind a wall the hero pushes straight toward the finger instead.
    if (!route || route->empty() || static_cast<float>(route->size()) > straight) {
        DirectMove(targetHeroColumn, targetHeroRow);
        return;
    }
    const Popups::Maze::Maze::AStarNode* next = route->front();
    const bool here = next->column == static_cast<std::int32_t>(column) && next->row == static_cast<std::int32_t>(row);
    if (here && route->size() >= 2) next = (*route)[1];
    const auto nextColumn = static_cast<float>(next->column);
    const auto nextRow = static_cast<float>(next->row);
    if (nextColumn != column) {
        moveDirection = column < nextColumn ? Direction::Right : Direction::Left;
    } else if (nextRow == row) {
        return;
    } else {
        moveDirection = row < nextRow ? Direction::Up : Direction::Down;
    }
    Move(moveDirection);
}

bool MazeComponent::TryHorizontal(float toColumn) {
    moveDirection = column < toColumn ? Direction::Right : Direction::Left;
    return Move(moveDirection);
}

bool MazeComponent::TryVertical(float toRow) {
    moveDirection = row < toRow ? Direction::Up : Direction::Down;
    return Move(moveDirection);
}

// Straight tries along the longer axis first, then corner assists; targets within one cell get no move.
void MazeComponent::DirectMove(float toColumn, float toRow) {
    if (!fingerDown) return;
    const float f = std::trunc(std::abs(toColumn - column));
    const float h = std::trunc(std::abs(toRow - row));
    if (f >= 2.0f && f > h) {
        if (TryHorizontal(toColumn)) return;
    } else if (h >= 2.0f) {
        if (TryVertical(toRow)) return;
    }
    if (f >= 2.0f && f <= h) {
        if (TryHorizontal(toColumn)) return;
    } else if (h >= 2.0f) {
        if (TryVertical(toRow)) return;
    }
    const auto cellColumn = static_cast<std::int32_t>(column);
    const auto cellRow = static_cast<std::int32_t>(row);
    if (f >= 3.0f && f > h) {
        const std::int32_t s = column < toColumn ? 1 : -1;
        bool moved = false;
        if (toRow >= row && IsCellEmpty(cellColumn + s, cellRow + 1)) {
            moveDirection = Direction::Up;
            moved = Move(Direction::Up);
        }
        if (!moved && toRow <= row && IsCellEmpty(cellColumn + s, cellRow - 1)) {
            moveDirection = Direction::Down;
            moved = Move(Direction::Down);
        }
        if (moved) return;
    }
    if (h > f && h >= 3.0f) {
        const std::int32_t t = row < toRow ? 1 : -1;
        bool moved = false;
        if (toColumn >= column && IsCellEmpty(cellColumn + 1, cellRow + t)) {
            moveDirection = Direction::Right;
            moved = Move(Direction::Right);
        }
        if (!moved && toColumn <= column && IsCellEmpty(cellColumn - 1, cellRow + t)) {
            moveDirection = Direction::Left;
            Move(Direction::Left);
        }
    }
}

void MazeComponent::EnemyMovementUpdate() {
    if (moveDirection == Direction::None) {
        const auto tried = static_cast<Direction>(Popups::RandomIndex(DIRECTIONS) + 1);
        if (Move(tried)) moveDirection = tried;
        return;
    }
    if (MoveAlignPosition(moveDirection)) return;
    if (!OnCentre(column, row)) {
        if (!Move(moveDirection)) moveDirection = Direction::None;
        return;
    }
    ChooseEnemyDirection();
}

void MazeComponent::ChooseEnemyDirection() {
    const auto centreColumn = static_cast<std::int32_t>(column);
    const auto centreRow = static_cast<std::int32_t>(row);
    const auto open = [&](const std::array<int, 2>& offset) {
        return IsCellEmpty(centreColumn + offset[0], centreRow + offset[1]);
    };
    enemyMoveDirections.clear();
    const std::array<std::pair<Direction, std::array<int, 2>>, 4> ways{
        {{Direction::Up, {0, 1}}, {Direction::Down, {0, -1}}, {Direction::Left, {-1, 0}}, {Direction::Right, {1, 0}}}};
    for (const auto& [way, offset] : ways) {
        if (open(offset)) enemyMoveDirections.push_back(way);
    }
    const auto found = std::ranges::find(PRUNING, moveDirection, &Pruning::ahead);
    if (found != PRUNING.end()) {
        const Pruning& rule = *found;
        if (open(rule.front) || open(rule.firstOpening) || open(rule.secondOpening))
            std::erase(enemyMoveDirections, rule.back);
        if (open(rule.front)) {
            if (open(rule.firstOpening) && open(rule.firstBehind)) std::erase(enemyMoveDirections, rule.firstSide);
            if (open(rule.secondOpening) && open(rule.secondBehind)) std::erase(enemyMoveDirections, rule.secondSide);
        }
    }
    if (enemyMoveDirections.empty()) {
        moveDirection = Direction::None;
        return;
    }
    moveDirection = enemyMoveDirections[static_cast<std::size_t>(
        Popups::RandomIndex(static_cast<int>(enemyMoveDirections.size())))];
    if (!Move(moveDirection)) moveDirection = Direction::None;
}

void MazeComponent::TrailMovementUpdate() {
    Popups::Maze::Maze* board = maze.Get();
    const MazeComponent* hero = board ? board->heroComponent.Get() : nullptr;
    if (!hero) return;
    if (!OnCentre(column, row)) {
        if (Half(column) != 0.0f || Half(row) != 0.0f) {
            MoveAlignPosition(moveDirection);
        } else {
            Move(moveDirection);
        }
        return;
    }
    if (!board->astar) return;
    const auto cellColumn = static_cast<std::int32_t>(column);
    const auto cellRow = static_cast<std::int32_t>(row);
    const auto route = board->astar->Search(cellColumn, cellRow, static_cast<std::int32_t>(hero->column),
                                            static_cast<std::int32_t>(hero->row), this);
    // It keeps one cell between itself and the hero.
    if (!route || route->size() < 3) return;
    const Popups::Maze::Maze::AStarNode* next = route->front();
    if (next->column == cellColumn && next->row == cellRow) next = (*route)[1];
    if (next->column != cellColumn) {
        moveDirection = cellColumn < next->column ? Direction::Right : Direction::Left;
    } else if (next->row == cellRow) {
        return;
    } else {
        moveDirection = cellRow < next->row ? Direction::Up : Direction::Down;
    }
    Move(moveDirection);
}

} // namespace BookPlayer::Components
