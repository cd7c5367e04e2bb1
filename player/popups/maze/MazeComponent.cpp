/*
 * Moves the entities of a maze board on its cell grid, lets them block one another and reports
 * their contacts. Each frame Update hands over to the steering methods, which call back into Move
 * or MoveAlignPosition; both cut the frame into short steps that end in SetPosition, and the
 * contact checks then work on the new position. column and row hold the position, and the
 * transform is only written from them. Blocking, contacts and respawning all go through the
 * board's entity list, so Update does nothing until both maze and map are set. OnEnable sets the
 * speed and spawns, while OnDisable drops the contacts and destroys copies.
 */
#include "player/popups/maze/MazeComponent.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tweens.h"
#include "player/actions/BaseAction.h"
#include "player/actions/spawn/NodeCopy.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"
#include "player/popups/Shuffle.h"
#include "player/popups/maze/Maze.h"
#include "player/popups/maze/MazeOnCollisionAction.h"
#include "player/popups/maze/MazeOnSolveAction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace BookPlayer::Components {
namespace {

using Direction = MazeComponent::Direction;
using Type = MazeComponent::Type;

constexpr std::array<std::pair<std::string_view, Type>, 5> TYPES{{
    {"collision", Type::Collision},
    {"solve", Type::Solve},
    {"hero", Type::Hero},
    {"enemy", Type::Enemy},
    {"trail", Type::Trail},
}};

// The grid steps of positive numbers: the remainder by 1, by 0.5.
float Frac(float x) {
    return x - std::floor(x);
}
float Half(float x) {
    return std::fmod(x, 0.5f);
}

constexpr float SNAP_HIGH = 0.9f;
constexpr float SNAP_LOW = 0.1f;
// A horizontal mover at most this far above a row is tested in that row alone: at row 2.08 only
// row 2 counts, at row 2.3 both rows 2 and 3 do.
constexpr float STRADDLE = 0.1f;

} // namespace

void MazeComponent::Initialize(const DataTree::MapPtr& data) {
    BaseComponent::Initialize(data);
    if (!data) return;
    const std::string name = HashtableExtensions::Get<std::string>(*data, "type", std::string());
    const auto found = std::ranges::find(TYPES, std::string_view(name), &std::pair<std::string_view, Type>::first);
    // A name that is not in the table gives None, for which Spawn places nothing and Update does
    // nothing.
    type = found == TYPES.end() ? Type::None : found->second;
    trigger = HashtableExtensions::Get<bool>(*data, "is_trigger", false);
}

void MazeComponent::Reset() {
    BaseComponent::Reset();
    mazeCollisionEnabled = true;
    moveDirection = Direction::None;
    // Zero stands for "not recorded", so the next grab records the scale afresh. Clearing it
    // before the MoveHeroTo below also keeps that call from starting a scale tween.
    defaultScale = glm::vec3(0.0f);
    if (map) GetObject().SetActive(true);
    speed = BaseSpeed();
    // Contacts belong to one game; copies of the last one are gone.
    activeCollisions.clear();
    // A target of (-1, -1) is the signal to forget the finger, the target cell and the joystick
    // anchor.
    MoveHeroTo(-1, -1, false);
}

void MazeComponent::OnEnable() {
    moveDirection = Direction::None;
    const Popups::Maze::Maze* board = maze.Get();
    if (!board) return;
    // Scales the speed with the grid, so that crossing the longer side takes the same time on each
    // board. On 64 x 48 cells a hero gets 6 * 64 * 0.03125 = 12 cells per second, an enemy 6.
    speed = BaseSpeed() * static_cast<float>(std::max(board->columns, board->rows)) * 0.03125f;
    Spawn();
}

void MazeComponent::OnDisable() {
    // Stopped before the scale is restored below, since a running tween would go on writing its
    // own values over it.
    Tween::Stop(TweenTarget(this));
    activeCollisions.clear();
    // A copy lasts only while it is enabled; its source makes new ones at its next Spawn.
    if (cloneOf) {
        GetObject().Destroy();
        return;
    }
    if (defaultScale != glm::vec3(0.0f)) GetTransform().SetLocalScale(defaultScale);
}

void MazeComponent::Update() {
    const Popups::Maze::Maze* board = maze.Get();
    // A won board freezes its entities where they stand, and contacts are no longer checked
    // either.
    if (!board || board->won || !map) return;
    switch (type) {
    case Type::Hero:
        // Movement comes first, so that contacts and winning are judged on this frame's position.
        HeroMovementUpdate();
        CheckHeroCollisions();
        break;
    case Type::Enemy:
        EnemyMovementUpdate();
        break;
    case Type::Trail:
        TrailMovementUpdate();
        CheckTrailCollisions();
        break;
    default:
        break;
    }
}

// Placing ------------------------------------------------------------------------------------------------------

void MazeComponent::Spawn() {
    // Without a map or spawn points the entity stays where it is, and its active state is left
    // alone.
    if (!map || !spawnPoints || spawnPoints->empty()) return;
    GetObject().SetActive(true);
    switch (type) {
    case Type::Hero:
    case Type::Enemy:
    case Type::Trail: {
        // Movers take one point at random and make no copies, however many points there are.
        const Cell at =
            (*spawnPoints)[static_cast<std::size_t>(Popups::RandomIndex(static_cast<int>(spawnPoints->size())))];
        SetPosition(static_cast<float>(at.x), static_cast<float>(at.y));
        // The old target must go, or a respawned hero would set off from its new place toward the
        // cell it was steered to before.
        MoveHeroTo(-1, -1, false);
        MoveHeroFingerUp();
        break;
    }
    case Type::Collision:
    case Type::Solve: {
        // The entity itself takes the first point and each further one gets a copy: (2, 3), (5,
        // 1), (7, 7) put it at (2, 3) and make two copies.
        const Cells points = *spawnPoints;
        SetPosition(static_cast<float>(points.front().x), static_cast<float>(points.front().y));
        for (std::size_t i = 1; i < points.size(); ++i)
            MakeClone(points[i]);
        break;
    }
    case Type::None:
        break;
    }
}

// A copy of the node with its children and their components (meshes, frames, particles, sounds), as a node of its own
// under the same parent, removed at the scene's next reset. The copy's own entity is made here rather than from data:
// it shares this entity's map and stands where it is put, spawning nothing of its own.
void MazeComponent::MakeClone(Cell at) {
    Node* source = node.Get();
    BaseBehaviour* parent = source ? source->parent.Get() : nullptr;
    Popups::Maze::Maze* board = maze.Get();
    if (!source || !parent || !board) return;
    Node& copy = Actions::NodeCopy::Make(*parent, *source, Actions::NodeCopy::Kept::All);
    Engine::Object& object = copy.GetObject();
    // Asleep while the entity is put together, so that it wakes knowing its board.
    object.SetActive(false);
    object.SetLayer(source->GetObject().Layer());
    auto& entity = object.AddBehaviour<MazeComponent>();
    entity.node = &copy;
    entity.type = type;
    entity.trigger = trigger;
    entity.maze = board;
    entity.joystickControl = joystickControl;
    copy.mazeComponent = &entity;
    copy.components.emplace_back(&entity);
    // Reset derives the speed from the type, so the type is set before it. As the copy has no map
    // yet, Reset leaves it asleep.
    entity.Reset();
    object.SetActive(true);
    // Handed over after the wake-up, with spawnPoints still unset, so the Spawn that OnEnable
    // calls returns at its first test and makes no further copies.
    entity.map = map;
    // From here on blocking and hook lookups go to the source, and the next OnDisable destroys
    // this copy.
    entity.cloneOf = this;
    entity.SetPosition(static_cast<float>(at.x), static_cast<float>(at.y));
    copy.UpdateVisibility();
    // Joining the board's list is what makes the copy show up in Others, and so in blocking and
    // contacts.
    board->entities.emplace_back(&entity);
}

void MazeComponent::SetPosition(float newColumn, float newRow) {
    column = newColumn;
    row = newRow;
    if (const Popups::Maze::Maze* board = maze.Get())
        GetTransform().SetLocalPosition(board->MazeToWorldPosition(newColumn, newRow));
}

// The grid ------------------------------------------------------------------------------------------------------

bool MazeComponent::IsCellEmpty(std::int32_t cellColumn, std::int32_t cellRow) const {
    const Popups::Maze::Maze* board = maze.Get();
    if (!map || !board) return false;
    if (cellColumn < 0 || cellRow < 0 || cellColumn >= board->columns || cellRow >= board->rows) return false;
    // Row by row: with 10 columns, cell (3, 2) is slot 3 + 2 * 10 = 23. The bounds are tested
    // first because column 10 of row 2 would otherwise read as column 0 of row 3. A slot past the
    // end of a shorter map counts as a wall.
    const auto slot = static_cast<std::size_t>(cellColumn) + (static_cast<std::size_t>(cellRow) * board->columns);
    return slot < map->size() && (*map)[slot];
}

std::vector<MazeComponent*> MazeComponent::Others() const {
    std::vector<MazeComponent*> others;
    if (const Popups::Maze::Maze* board = maze.Get()) {
        others.reserve(board->entities.size());
        for (const auto& entity : board->entities) {
            if (MazeComponent* other = entity.Get(); other && other != this) others.push_back(other);
        }
    }
    return others;
}

// Switching the source's flag opens or closes the way past its copies too. The contact checks do
// not come through here; they read each entity's own flag.
bool MazeComponent::BlockingEnabled() const {
    const MazeComponent* source = cloneOf.Get();
    return source ? source->mazeCollisionEnabled : mazeCollisionEnabled;
}

const Node* MazeComponent::HookNode() const {
    const MazeComponent* source = cloneOf.Get();
    return source ? source->node.Get() : node.Get();
}

bool MazeComponent::IsWalkable(float atColumn, float atRow, Direction direction) const {
    if (!map) return false;
    for (const MazeComponent* other : Others()) {
        // Triggers, switched-off entities and targets can be walked into, which is how a hero gets
        // close enough to touch them.
        if (other->trigger || !other->BlockingEnabled() || other->type == Type::Solve) continue;
        // This holds one way only: a hero walks through a trail, but a trail is stopped by a hero.
        if (other->type == Type::Trail && type == Type::Hero) continue;
        if (other->type == Type::Hero && type == Type::Hero) continue;
        const float dx = other->column - atColumn;
        const float dy = other->row - atRow;
        // Exactly one cell apart is still free, so two entities can stand on neighbouring centres.
        if (std::abs(dx) >= 1.0f || std::abs(dy) >= 1.0f) continue;
        // Only what lies ahead blocks, so entities that overlap can still part. With an obstacle
        // at column 5, a hero proposing column 4.1 in the same row is refused going right (dx =
        // 0.9) but allowed going left.
        const bool ahead = (direction == Direction::Left && dx < 0.0f) ||
                           (direction == Direction::Right && dx > 0.0f) ||
                           (direction == Direction::Down && dy < 0.0f) || (direction == Direction::Up && dy > 0.0f);
        if (ahead) return false;
    }
    return true;
}

template <typename StepFunction>
bool MazeComponent::OverFrame(Direction direction, StepFunction step) {
    // A frame of 0.05 s runs as slices of 0.02, 0.02 and 0.01 s. Slices must stay well below one
    // cell of travel, because Step tests a single line per call; at 12 cells per second a full
    // slice covers 0.24 cells.
    float left = std::clamp(Engine::Time::DeltaTime(), 0.0f, MAX_FRAME_SECONDS);
    while (left > STEP_SECONDS) {
        // The first step that fails ends the frame's movement, and the time left over is dropped.
        if (!(this->*step)(direction, STEP_SECONDS)) return false;
        left -= STEP_SECONDS;
    }
    return left > 0.0f ? (this->*step)(direction, left) : true;
}

bool MazeComponent::Move(Direction direction) {
    return OverFrame(direction, &MazeComponent::Step);
}

bool MazeComponent::MoveAlignPosition(Direction direction) {
    return OverFrame(direction, &MazeComponent::AlignStep);
}

// One step of a move. Within a band between cell centre lines the entity just moves; crossing a line it may slip
// round a corner it nearly cleared (an assist on the other axis), and a wall ahead stops it on the line.
bool MazeComponent::Step(Direction direction, float seconds) {
    if (direction == Direction::None) return false;
    const float travel = speed * seconds;
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    const float c0 = column;
    const float r0 = row;
    float c1 = c0;
    float r1 = r0;
    if (direction == Direction::Up) r1 = r0 + travel;
    if (direction == Direction::Down) r1 = r0 - travel;
    if (direction == Direction::Left) c1 = c0 - travel;
    if (direction == Direction::Right) c1 = c0 + travel;
    // Other entities are tested before the walls. If one is in the way the mover keeps its place,
    // without being set onto a line.
    if (!IsWalkable(c1, r1, direction)) return false;

    // The rounding makes leaving a centre count as a crossing. Going up from row 2.0 to 2.12 the
    // ceiling changes from 2 to 3, so the cell in row 3 is tested before it is entered; from 2.12
    // to 2.24 nothing changes and no test is needed.
    const bool crossing = (direction == Direction::Up && std::ceil(r1) != std::ceil(r0)) ||
                          (direction == Direction::Down && std::floor(r1) != std::floor(r0)) ||
                          (direction == Direction::Left && std::floor(c1) != std::floor(c0)) ||
                          (direction == Direction::Right && std::ceil(c1) != std::ceil(c0));
    if (!crossing) {
        SetPosition(c1, r1);
        return true;
    }
    const auto open = [this](float x, float y) {
        return IsCellEmpty(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    };
    // The line the entity is crossing onto, on the moving axis: the look-ahead and test cells lie on it.
    float ahead = 0.0f;
    float behind = 0.0f;
    if (direction == Direction::Up) {
        ahead = std::ceil(r1);
        behind = std::floor(r1);
    } else if (direction == Direction::Down) {
        ahead = behind = std::floor(r1);
    } else if (direction == Direction::Left) {
        ahead = behind = std::floor(c1);
    } else {
        ahead = behind = std::ceil(c1);
    }
    // A cell given by the moving axis's line and the other axis's value.
    const auto cell = [&](float line, float across) { return vertical ? open(across, line) : open(line, across); };
    float w = vertical ? c0 : r0;
    // Going down at column 2.95, with column 2 walled and column 3 open on the next line, w
    // becomes 3.
    if (Frac(w) > SNAP_HIGH && !cell(ahead, std::floor(w)) && cell(behind, std::floor(w) + 1.0f))
        w = std::floor(w) + 1.0f;
    // The mirror case: at column 3.05, with column 4 walled and column 3 open, w becomes 3.
    if (Frac(w) < SNAP_LOW && !cell(ahead, std::floor(w) + 1.0f) && cell(behind, std::floor(w))) w = std::floor(w);

    bool blocked = false;
    if (vertical) {
        // A mover that started between two columns needs both cells open; one standing on a column
        // line needs only its own.
        blocked = !cell(ahead, std::floor(w)) || (Frac(c0) > 0.0f && !cell(ahead, std::floor(w) + 1.0f));
    } else {
        // Horizontal moves test the rows they started on.
        blocked = !cell(ahead, std::floor(r0)) || (Frac(r0) > STRADDLE && !cell(ahead, std::floor(r0) + 1.0f));
    }
    if (!blocked) {
        if (vertical) {
            SetPosition(w, r1);
        } else {
            SetPosition(c1, w);
        }
        return true;
    }
    // Stops on the line just reached: going up from 2.95 to 3.07 with row 4 walled gives row 3.
    // The slip in w is kept even so, and the next step starts from the corrected line.
    switch (direction) {
    case Direction::Up:
        SetPosition(w, std::floor(r1));
        break;
    case Direction::Down:
        SetPosition(w, std::floor(r0));
        break;
    case Direction::Left:
        SetPosition(std::floor(c0), w);
        break;
    default:
        SetPosition(std::floor(c1), w);
        break;
    }
    return false;
}

// One step towards the next half-cell line, with no cell or entity test. Standing on a line counts as having
// reached it, so that an entity that a step left exactly on one goes on.
bool MazeComponent::AlignStep(Direction direction, float seconds) {
    if (direction == Direction::None) return false;
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    const bool forward = direction == Direction::Up || direction == Direction::Right;
    const float x = vertical ? row : column;
    if (Half(x) == 0.0f) return false;
    // From 2.3 the next line is 2.5 going forward (2.8 * 2 = 5.6, cut to 5, halved) and 2.0 going
    // back (4.6, cut to 4, halved).
    const float boundary = forward ? std::trunc((x + 0.5f) * 2.0f) * 0.5f : std::trunc(x * 2.0f) * 0.5f;
    float moved = forward ? x + (speed * seconds) : x - (speed * seconds);
    const bool reached = forward ? moved >= boundary : moved <= boundary;
    // Landing exactly on the line matters, because Half and the steering's centre test compare
    // with zero; multiples of 0.5 are exact in a float.
    if (reached) moved = boundary;
    if (vertical) {
        SetPosition(column, moved);
    } else {
        SetPosition(moved, row);
    }
    return !reached;
}

// Contacts ------------------------------------------------------------------------------------------------------

void MazeComponent::FireCollisionHooks(const MazeComponent& touched, const char* exitPoint) const {
    const Node* owner = node.Get();
    Scene* popup = owner ? owner->scene.Get() : nullptr;
    // A copy answers with its source's node, so one hook on the source serves its copies as well.
    const Node* named = touched.HookNode();
    if (!popup || !named) return;
    // A copy of the list: a hook's relations may change the scene's actions.
    const auto actions = popup->allSceneActions;
    for (const auto& action : actions) {
        auto* hook = dynamic_cast<Actions::MazeOnCollisionAction*>(action.get());
        if (hook && hook->isActive && hook->targetNode.Get() == named) hook->InvokeRelations(exitPoint);
    }
}

void MazeComponent::FireSolveHooks(const MazeComponent& touched) const {
    const Node* owner = node.Get();
    Scene* popup = owner ? owner->scene.Get() : nullptr;
    const Node* named = touched.HookNode();
    if (!popup || !named) return;
    const auto actions = popup->allSceneActions;
    for (const auto& action : actions) {
        auto* hook = dynamic_cast<Actions::MazeOnSolveAction*>(action.get());
        if (hook && hook->targetNode.Get() == named) hook->InvokeRelations("In");
    }
}

// Every hero and trail of the board, in the board's order, back to a spawn point.
void MazeComponent::RespawnMovers() const {
    const Popups::Maze::Maze* board = maze.Get();
    if (!board) return;
    const auto entities = board->entities;
    for (const auto& held : entities) {
        MazeComponent* entity = held.Get();
        // Obstacles and targets are left out, as another Spawn would add their copies again;
        // enemies keep their places.
        if (entity && (entity->type == Type::Hero || entity->type == Type::Trail)) entity->Spawn();
    }
}

void MazeComponent::CheckHeroCollisions() {
    // Read once, so that a hook that moves the hero does not change the measure halfway through
    // this pass.
    const float c = column;
    const float r = row;
    // Leaving, from the last contact to the first. A contact that is gone is dropped without a word.
    for (std::size_t i = activeCollisions.size(); i-- > 0;) {
        const MazeComponent* touched = activeCollisions[i].Get();
        if (touched && std::abs(touched->column - c) <= TOUCH_REACH && std::abs(touched->row - r) <= TOUCH_REACH)
            continue;
        if (touched) FireCollisionHooks(*touched, "Out");
        activeCollisions.erase(activeCollisions.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Touching, in the board's order.
    for (MazeComponent* other : Others()) {
        if (!other->map || !other->mazeCollisionEnabled) continue;
        // A blocking enemy can stop the hero a full cell away, so its reach has to exceed 1 for a
        // head-on meeting to count.
        const float reach = other->type == Type::Enemy ? ENEMY_REACH : TOUCH_REACH;
        if (std::abs(other->column - c) > reach || std::abs(other->row - r) > reach) continue;
        // A contact that is already listed does not fire again until the hero has left it.
        if (std::ranges::find(activeCollisions, Engine::Handle<MazeComponent>(other)) != activeCollisions.end())
            continue;
        if (other->type == Type::Enemy) {
            // The spawn makes c and r out of date, so the rest of the pass is skipped, winning
            // included. Contacts left behind get their "Out" at the next check.
            RespawnMovers();
            return;
        }
        if (other->type == Type::Solve) FireSolveHooks(*other);
        // Listed before the "In" hooks run, so their relations find the contact already recorded.
        activeCollisions.emplace_back(other);
        FireCollisionHooks(*other, "In");
    }
    // Winning.
    Popups::Maze::Maze* board = maze.Get();
    if (!board || !winPoints) return;
    // Coming near is enough: with a way out at (9, 0), a hero at (8.25, 0) has won.
    const bool home = std::ranges::any_of(*winPoints, [&](const Cell& point) {
        return std::abs(static_cast<float>(point.x) - c) <= TOUCH_REACH &&
               std::abs(static_cast<float>(point.y) - r) <= TOUCH_REACH;
    });
    if (home) board->Win();
}

void MazeComponent::CheckTrailCollisions() {
    for (const MazeComponent* other : Others()) {
        if (!other->map || !other->mazeCollisionEnabled || other->type != Type::Enemy) continue;
        if (std::abs(other->column - column) > ENEMY_REACH || std::abs(other->row - row) > ENEMY_REACH) continue;
        // One enemy is enough to send the heroes back along with the trails. A trail keeps no
        // contact list and fires no hooks.
        RespawnMovers();
        return;
    }
}

void MazeComponent::ScaleTo(glm::vec3 scale, float seconds, std::function<void()> then) {
    auto tween = Tween::Scale(TweenTarget(this), seconds, 0.0f)->To(scale);
    // Calling an empty std::function throws, so the callback is attached only when there is one.
    if (then) tween->OnComplete(std::move(then));
    tween->Start();
}

} // namespace BookPlayer::Components
