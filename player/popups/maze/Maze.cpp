/*
 * Runs a maze game on a grid laid over a fixed world rectangle. Create stores the grid size,
 * builds the nodes and the path finder, collects the scene's entities and then hands them their
 * cells, in that order, because each step uses what the one before it left. From then on Update
 * turns the pointer into a cell for the hero, and Win reports the end through the scene's hooks or
 * the stored callback. Cell numbers in the data run row by row, while the nodes are stored column
 * by column.
 */
#include "player/popups/maze/Maze.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "player/actions/BaseAction.h"
#include "player/components/CameraComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/popups/maze/MazeComponent.h"
#include "player/popups/maze/MazeOnCompleteAction.h"

#include <cmath>
#include <optional>
#include <utility>

namespace BookPlayer::Popups::Maze {
namespace {

using Components::MazeComponent;

constexpr float WORLD_WIDTH = Maze::BOARD_WIDTH * Maze::SCALE;
constexpr float WORLD_HEIGHT = Maze::BOARD_HEIGHT * Maze::SCALE;

// The cell numbers of a "map" entry: an integer array, or a list that holds integers only.
std::optional<std::vector<std::int32_t>> CellNumbers(const DataTree::Value& value) {
    if (const auto* typed = value.If<DataTree::ArrayPtr<std::int32_t>>(); typed && *typed) return **typed;
    const auto* list = value.If<DataTree::ListPtr>();
    if (!list || !*list) return std::nullopt;
    std::vector<std::int32_t> numbers;
    numbers.reserve((*list)->size());
    for (const DataTree::Value& entry : **list) {
        const auto* number = entry.If<std::int32_t>();
        // One entry of another type rejects the whole list: 3, 4, "x" gives nullopt, and
        // HandOutCells then skips that key instead of using half a map.
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

} // namespace

// Whether a cell is open depends on the asking entity's own map, so one grid of nodes serves
// entities with different maps. Without an entity every cell is closed.
float Maze::AStarNode::IsWalkable(MazeComponent* mazeComponent) {
    return mazeComponent && mazeComponent->IsCellEmpty(column, row) ? 1.0f : 0.0f;
}

Maze::Maze() = default;
Maze::~Maze() = default;

void Maze::Create(Scene& popupScene, const std::shared_ptr<Engine::Texture>& picture, std::int32_t gridColumns,
                  std::int32_t gridRows, const DataTree::MapPtr& objects, bool joystickControl,
                  std::function<void()> onWin) {
    scene = &popupScene;
    won = false;
    if (Engine::UI::RawImage* background = image.Get()) {
        background->SetTexture(picture);
        background->GetObject().SetActive(picture != nullptr);
    }
    onComplete = std::move(onWin);
    // CollectEntities takes the first hero only while this handle is empty, so a hero left from
    // the last game would keep the pointer.
    heroComponent = nullptr;
    columns = gridColumns;
    rows = gridRows;
    MakeGrid();
    std::vector<MazeComponent*> heroes;
    std::vector<MazeComponent*> trails;
    CollectEntities(joystickControl, heroes, trails);
    if (objects) HandOutCells(*objects, heroes, trails);
}

void Maze::Clear() {
    scene = nullptr;
    won = false;
    onComplete = nullptr;
    heroComponent = nullptr;
    columns = rows = 0;
    entities.clear();
    astar.reset();
    nodes.clear();
}

void Maze::OnDisable() {
    Release();
}

void Maze::Release() {
    // The board outlives the books that show it: the book's picture goes with the game.
    if (Engine::UI::RawImage* background = image.Get()) background->SetTexture(nullptr);
}

void Maze::MakeGrid() {
    // The finder's grid holds raw pointers to the nodes, so the finder goes first; Clear keeps the
    // same order.
    astar.reset();
    nodes.clear();
    nodes.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    Finder::Grid grid(static_cast<std::size_t>(columns));
    // The outer index is the column, so the node of (column, row) is nodes[column * rows + row]:
    // with 4 rows, column 2, row 1 is node 9. Each node has its own allocation, so the raw
    // pointers in the grid stay valid when the vector moves.
    for (std::int32_t column = 0; column < columns; ++column) {
        auto& cells = grid[static_cast<std::size_t>(column)];
        cells.reserve(static_cast<std::size_t>(rows));
        for (std::int32_t row = 0; row < rows; ++row)
            cells.push_back(nodes.emplace_back(std::make_unique<AStarNode>(column, row)).get());
    }
    astar = std::make_unique<Finder>(std::move(grid));
}

void Maze::CollectEntities(bool joystickControl, std::vector<MazeComponent*>& heroes,
                           std::vector<MazeComponent*>& trails) {
    entities.clear();
    for (BaseBehaviour* object : scene->ChildrenEnumerator()) {
        MazeComponent* entity = object->mazeComponent.Get();
        if (!entity) continue;
        entity->maze = this;
        entity->joystickControl = joystickControl;
        entities.emplace_back(entity);
        // Every hero gets the named cells of the map, but only the first one found follows the
        // pointer.
        if (entity->type == MazeComponent::Type::Hero) {
            heroes.push_back(entity);
            if (!heroComponent) heroComponent = entity;
        }
        if (entity->type == MazeComponent::Type::Trail) trails.push_back(entity);
    }
}

// An integer key names a node and gives cells to that node's entity; the names "way", "in" and
// "out" serve the heroes, and "way" the trails too. These entries write different fields or
// different entities, so the order of the named and numbered keys does not matter.
void Maze::HandOutCells(const DataTree::Map& objects, const std::vector<MazeComponent*>& heroes,
                        const std::vector<MazeComponent*>& trails) {
    const Project* book = scene->project.Get();
    for (const auto& [key, value] : objects) {
        const auto numbers = CellNumbers(value);
        if (!numbers) continue;
        // One mask per entry, shared by the entities that take it as their map and indexed by cell
        // number.
        auto walkable = std::make_shared<std::vector<bool>>(static_cast<std::size_t>(columns * rows), false);
        MazeComponent::Cells points;
        points.reserve(numbers->size());
        for (const std::int32_t number : *numbers) {
            if (number < 0 || number >= columns * rows) {
                Engine::Log::Warning("maze: cell {} of \"{}\" lies outside the grid of {} x {}; skipped", number,
                                     key.Text(), columns, rows);
                continue;
            }
            (*walkable)[static_cast<std::size_t>(number)] = true;
            // Numbers run along the rows: with 5 columns, cell 13 is column 3, row 2. A number
            // listed twice sets one mask bit but adds two points.
            points.emplace_back(number % columns, number / columns);
        }
        if (key.IsInt()) {
            Node* target = book ? book->ReferencedNode(key.Int()) : nullptr;
            MazeComponent* entity = target ? target->mazeComponent.Get() : nullptr;
            if (!entity || entity->type == MazeComponent::Type::Hero) continue;
            entity->maze = this;
            // A trail walks on the heroes' "way" map, so its own entry sets only its spawn points.
            if (entity->type != MazeComponent::Type::Trail) entity->map = walkable;
            entity->spawnPoints = points;
            continue;
        }
        const std::string* name = key.String();
        if (*name == "way") {
            for (MazeComponent* entity : heroes)
                entity->map = walkable;
            for (MazeComponent* entity : trails)
                entity->map = walkable;
        } else if (*name == "in") {
            for (MazeComponent* entity : heroes)
                entity->spawnPoints = points;
        } else if (*name == "out") {
            for (MazeComponent* entity : heroes)
                entity->winPoints = points;
        }
    }
}

// The half moves from a cell's corner to its centre: with 10 columns a cell is 3.8912 wide, and
// column 0 gives 1.9456 - 19.456 = -17.5104.
glm::vec3 Maze::MazeToWorldPosition(float column, float row) const {
    return {((column + 0.5f) * WORLD_WIDTH / static_cast<float>(columns)) - (WORLD_WIDTH / 2.0f),
            ((row + 0.5f) * WORLD_HEIGHT / static_cast<float>(rows)) - (WORLD_HEIGHT / 2.0f), 0.0f};
}

// Undoes the scaling but keeps the half: with 10 columns, x = -17.5104, the centre of column 0,
// comes back as 0.5, not 0. Pass whole cells, not this result, to MazeToWorldPosition to get a
// centre.
glm::vec2 Maze::WorldToMazePosition(glm::vec3 position) const {
    return {(position.x + (WORLD_WIDTH / 2.0f)) / (WORLD_WIDTH / static_cast<float>(columns)),
            (position.y + (WORLD_HEIGHT / 2.0f)) / (WORLD_HEIGHT / static_cast<float>(rows))};
}

void Maze::Win() {
    if (won) return;
    // Set before anything is called, so a hook or callback that leads back here finds the game
    // already won.
    won = true;
    bool hooked = false;
    if (Scene* popup = scene.Get()) {
        // A copy: completing a hook may change the scene's actions.
        const auto actions = popup->allSceneActions;
        for (const auto& action : actions) {
            if (auto* hook = dynamic_cast<Actions::MazeOnCompleteAction*>(action.get())) {
                hooked = true;
                hook->Complete();
            }
        }
    }
    if (hooked) return;
    // Moved out of the member first: the callback runs at most once, and it may call Clear or
    // Create without destroying the function that is running.
    if (std::function<void()> complete = std::exchange(onComplete, nullptr)) complete();
}

glm::ivec2 Maze::PointerCell(const MazeComponent& hero) const {
    const Scene* popup = scene.Get();
    const Components::CameraComponent* camera = popup ? popup->sceneCamera.Get() : nullptr;
    const Engine::Camera* view = camera ? camera->renderCamera.Get() : nullptr;
    if (!view) return {-1, -1};
    // Where the pointer's ray meets the board's plane.
    const Engine::Ray ray = view->ScreenPointToRay(Engine::Input::PointerPosition());
    // The board lies at z = 0: from origin z -10 with direction z 0.5 the ray meets it at 20. A
    // ray parallel to the board would divide by zero, so its origin is used instead.
    const float along = ray.direction.z != 0.0f ? -ray.origin.z / ray.direction.z : 0.0f;
    const glm::vec2 at = WorldToMazePosition(ray.origin + (ray.direction * along));
    const auto column = static_cast<std::int32_t>(std::trunc(at.x));
    const auto row = static_cast<std::int32_t>(std::trunc(at.y));
    if (hero.IsCellEmpty(column, row)) return {column, row};
    // Over a wall, the open neighbour on the side of the cell the pointer is nearer to.
    const std::array<glm::ivec2, 4> near{{{static_cast<std::int32_t>(std::trunc(at.x + 0.5f)), row},
                                          {static_cast<std::int32_t>(std::trunc(at.x - 0.5f)), row},
                                          {column, static_cast<std::int32_t>(std::trunc(at.y + 0.5f))},
                                          {column, static_cast<std::int32_t>(std::trunc(at.y - 0.5f))}}};
    // Half a cell is added or taken per axis, so only the nearer side leaves the wall: at (3.8,
    // 2.3) the candidates are (4, 2), (3, 2), (3, 2) and (3, 1). Sideways neighbours are tried
    // before those above and below.
    for (const glm::ivec2 cell : near) {
        if (hero.IsCellEmpty(cell.x, cell.y)) return cell;
    }
    // With no open neighbour the closed cell itself is returned, so the caller cannot assume that
    // the hero can enter it.
    return {column, row};
}

void Maze::Update() {
    MazeComponent* hero = heroComponent.Get();
    if (!hero) return;
    // The hero is told that the finger is up on every idle update, not just on the release.
    if (!Engine::Input::PointerHeld() && !Engine::Input::PointerPressed()) {
        hero->MoveHeroFingerUp();
        return;
    }
    const glm::ivec2 cell = PointerCell(*hero);
    hero->MoveHeroTo(cell.x, cell.y, Engine::Input::PointerPressed());
}

} // namespace BookPlayer::Popups::Maze
