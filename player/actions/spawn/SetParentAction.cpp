/*
 * Hangs a node under a new parent while the book runs, keeping the parent's node list, the node's
 * own parent handle and the engine's object tree in step. Start does the whole move in one call
 * and then completes, whether or not anything moved. Move picks the destination and turns down one
 * that would close a loop before it changes anything.
 */
#include "player/actions/spawn/SetParentAction.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/render/RenderOrderManager.h"

#include <algorithm>

namespace BookPlayer::Actions {
namespace {

bool Removed(std::vector<Engine::Handle<BaseBehaviour>>& list, const Node& node) {
    return std::erase_if(list, [&node](const Engine::Handle<BaseBehaviour>& entry) { return entry.Get() == &node; }) >
           0;
}

} // namespace

void SetParentAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    object2id = ActionData::Integer(data, "object2", -1);
}

void SetParentAction::Initialize(const BaseAction& original) {
    BaseAction::Initialize(original);
    if (const auto* source = dynamic_cast<const SetParentAction*>(&original)) object2id = source->object2id;
}

void SetParentAction::Start() {
    // Holds the action until the call ends, should anything called here drop the last other
    // reference to it.
    const auto self = shared_from_this();
    BaseAction::Start();
    if (Node* node = targetNode.Get()) Move(*node);
    Complete();
}

void SetParentAction::Move(Node& node) {
    BaseBehaviour* destination = scene.Get();
    // A negative id names nothing; an id that is unknown, or whose object is gone or is neither a
    // node nor a scene, leaves the action's own scene as the destination.
    if (const Project* book = project.Get(); book && object2id >= 0) {
        const auto found = book->references.find(object2id);
        BaseBehaviour* named = found == book->references.end() ? nullptr : found->second.object.Get();
        if (named && (named->AsNode() || named->AsScene())) destination = named;
    }
    BaseBehaviour* from = node.parent.Get();
    if (!destination || destination == from) return;
    // With A above B above C, moving A under C climbs C, B, A and is refused there. Otherwise the
    // parent chain would become a ring, and a climb like this one would not end.
    for (const BaseBehaviour* above = destination; above; above = above->parent.Get()) {
        if (above == &node) {
            Engine::Log::Warning("SetParent {} refused: '{}' cannot go under itself", id, node.GetObject().Name());
            return;
        }
    }
    // A spawned node is listed among its parent's spawned nodes, not its children, and stays so.
    bool spawned = false;
    if (from) {
        // The spawned list is searched when the built one did not hold the node; a node found in
        // neither joins the destination's built children.
        if (!Removed(from->children, node)) spawned = Removed(from->instantiatedChildren, node);
    }
    (spawned ? destination->instantiatedChildren : destination->children).emplace_back(&node);
    node.parent = destination;
    node.GetObject().SetParent(&destination->GetObject(), true);
    node.UpdateVisibility();
    Scene* owning = node.scene.Get();
    if (owning) owning->UpdateHierarchyOrder();
    Player* host = player.Get();
    RenderOrderManager* order = host ? host->renderOrderManager.Get() : nullptr;
    if (!order || !owning) return;
    for (const auto& top : owning->children) {
        if (Node* topNode = top ? top->AsNode() : nullptr) order->UpdateHierarchy(*topNode);
    }
}

} // namespace BookPlayer::Actions
