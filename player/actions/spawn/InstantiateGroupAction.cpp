/*
 * Clones a component's action tree and the nodes it animates, and runs each clone as a group.
 * Start resolves the component, finds the nodes to clone once, and calls MakeGroup. MakeGroup
 * copies the nodes into a source-to-copy map, copies the actions against that map, rewires their
 * links with Relink, registers them with the scene and starts the top one. A group ends through
 * "Destroy", its timer or StopPlaying; each takes it out of `groups` first and then calls
 * DestroyGroup, which undoes the steps of MakeGroup.
 */
#include "player/actions/spawn/InstantiateGroupAction.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "foundation/helpers/TypeName.h"
#include "foundation/tween/Tweens.h"
#include "player/actions/ActionData.h"
#include "player/actions/animation/AnimateAction.h"
#include "player/actions/animation/TimelineAction.h"
#include "player/actions/flow/ComponentAction.h"
#include "player/actions/flow/ConditionAction.h"
#include "player/actions/flow/DispatcherAction.h"
#include "player/actions/flow/RandomAction.h"
#include "player/actions/flow/SenderAction.h"
#include "player/actions/flow/TimerAction.h"
#include "player/actions/flow/TunnelAction.h"
#include "player/actions/input/DragAction.h"
#include "player/actions/input/TapAction.h"
#include "player/actions/input/TriggerAction.h"
#include "player/actions/media/AudioAction.h"
#include "player/actions/media/ParticlesAction.h"
#include "player/actions/navigation/HintAction.h"
#include "player/actions/spawn/NodeCopy.h"
#include "player/actions/spawn/SetParentAction.h"
#include "player/actions/transform/HideShowAction.h"
#include "player/actions/transform/TransformAction.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <array>
#include <set>

namespace BookPlayer::Actions {
namespace {

// The kinds a copied component may hold, tested in this order: the first that the source is gives the copy's kind,
// so a drag along a path is copied as a plain drag.
struct CopyKind {
    // A test and a factory kept side by side, so one table entry is enough to make a kind
    // copyable.
    bool (*is)(const BaseAction&);
    std::shared_ptr<BaseAction> (*make)();
};

template <typename T>
bool Is(const BaseAction& action) {
    return dynamic_cast<const T*>(&action) != nullptr;
}

template <typename T>
std::shared_ptr<BaseAction> Make() {
    return std::make_shared<T>();
}

constexpr std::array COPY_KINDS{
    CopyKind{&Is<ComponentAction>, &Make<ComponentAction>},
    CopyKind{&Is<ComponentInAction>, &Make<ComponentInAction>},
    CopyKind{&Is<ComponentOutAction>, &Make<ComponentOutAction>},
    CopyKind{&Is<ParticlesAction>, &Make<ParticlesAction>},
    CopyKind{&Is<TransformAction>, &Make<TransformAction>},
    CopyKind{&Is<HideShowAction>, &Make<HideShowAction>},
    CopyKind{&Is<SenderAction>, &Make<SenderAction>},
    CopyKind{&Is<TriggerAction>, &Make<TriggerAction>},
    CopyKind{&Is<AnimateAction>, &Make<AnimateAction>},
    CopyKind{&Is<HintAction>, &Make<HintAction>},
    CopyKind{&Is<TimelineAction>, &Make<TimelineAction>},
    CopyKind{&Is<TimerAction>, &Make<TimerAction>},
    CopyKind{&Is<RandomAction>, &Make<RandomAction>},
    CopyKind{&Is<TapAction>, &Make<TapAction>},
    CopyKind{&Is<SetParentAction>, &Make<SetParentAction>},
    CopyKind{&Is<ConditionAction>, &Make<ConditionAction>},
    CopyKind{&Is<TunnelAction>, &Make<TunnelAction>},
    CopyKind{&Is<DispatcherAction>, &Make<DispatcherAction>},
    CopyKind{&Is<AudioAction>, &Make<AudioAction>},
    CopyKind{&Is<DragAction>, &Make<DragAction>},
};

const CopyKind* KindOf(const BaseAction& source) {
    // Null when no entry matches; CopyAction then leaves that action out.
    const auto found = std::ranges::find_if(COPY_KINDS, [&source](const CopyKind& kind) { return kind.is(source); });
    return found == COPY_KINDS.end() ? nullptr : &*found;
}

bool HasAncestorIn(const Node& node, const std::set<const Node*>& collected) {
    // Climbs through parents that are not nodes as well, so the search runs on to the top of the
    // tree.
    for (const BaseBehaviour* above = node.parent.Get(); above; above = above->parent.Get()) {
        if (const Node* asNode = above->AsNode(); asNode && collected.contains(asNode)) return true;
    }
    return false;
}

} // namespace

void InstantiateGroupAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    actionId = ActionData::Integer(data, "action", -1);
    spawnAtScane = ActionData::Flag(data, "spawn_at_scane", false);
    delay = ActionData::Number(data, "delay", -1.0f);
}

void InstantiateGroupAction::Start() {
    // Keeps this action alive through the call: the copy's start and the relations below can run
    // code that lets go of it.
    const auto self = shared_from_this();
    if (!groups) groups.emplace();
    const Project* book = project.Get();
    const auto component =
        book ? std::dynamic_pointer_cast<ComponentAction>(book->ReferencedAction(actionId)) : nullptr;
    action = component;
    if (component) {
        // Tested for presence, not for content: a component that animates no nodes leaves an empty
        // list, and the search is not repeated.
        if (!nodesToClone) FindNodesToClone(*component);
        MakeGroup(*component);
    }
    BaseAction::Start();
    // Reached even when the component isn't found, so a chain that waits on this action goes on.
    InvokeRelations("Complete");
}

// Gathers the nodes targeted in the component's tree, then keeps the topmost ones, since copying a
// node copies its children too. If a body and the arm below it are both animated, just the body is
// listed; listing the arm as well would produce a second arm.
void InstantiateGroupAction::FindNodesToClone(const ComponentAction& component) {
    std::vector<const Node*> collected;
    std::set<const Node*> seen;
    const auto collect = [&](const Node* node) {
        // The set drops duplicates while the vector keeps the order of discovery, which decides
        // the order in which the nodes are copied.
        if (node && seen.insert(node).second) collected.push_back(node);
    };
    std::vector<const BaseAction*> walk{&component};
    while (!walk.empty()) {
        const BaseAction* at = walk.back();
        walk.pop_back();
        // A timeline's copy keeps playing the original nodes, so nothing below it is copied for it.
        if (Is<TimelineAction>(*at)) continue;
        // A single target takes precedence; the list is read when there is none.
        if (Node* single = at->targetNode.Get()) {
            collect(single);
        } else {
            for (const auto& target : at->targetNodes)
                collect(target.Get());
        }
        // Pushed in reverse because the stack pops from its end: children a, b, c are pushed as c,
        // b, a and visited as a, b, c.
        for (auto child = at->actions.rbegin(); child != at->actions.rend(); ++child) {
            if (*child) walk.push_back(child->get());
        }
    }
    nodesToClone.emplace();
    subNodesToClone.clear();
    for (const Node* node : collected) {
        if (HasAncestorIn(*node, seen)) continue;
        nodesToClone->emplace_back(const_cast<Node*>(node));
        subNodesToClone.emplace_back(const_cast<Node*>(node));
        for (BaseBehaviour* below : node->ChildrenEnumerator()) {
            if (Node* asNode = below->AsNode()) subNodesToClone.emplace_back(asNode);
        }
    }
}

void InstantiateGroupAction::MakeGroup(ComponentAction& component) {
    if (!nodesToClone || !groups) return;
    Scene* owning = scene.Get();
    auto group = std::make_shared<InstantiateGroup>();
    NodeMap nodes;
    for (const auto& top : *nodesToClone) {
        Node* source = top.Get();
        // Without the spawn flag the copy becomes a sibling of its source. A node that has gone,
        // or has no place to be put, is skipped and the rest of the group is still made.
        BaseBehaviour* where = spawnAtScane ? owning : (source ? source->parent.Get() : nullptr);
        if (!source || !where) continue;
        Node& copy = NodeCopy::Make(*where, *source, NodeCopy::Kept::Unmeshed);
        // Records the whole subtree, not just the top, so an action that targets a nested node
        // finds its counterpart too.
        NodeCopy::Pair(*source, copy, [&nodes](const Node& from, Node& made) { nodes[&from] = &made; });
        Engine::Transform& placed = copy.GetTransform();
        const Engine::Transform& original = source->GetTransform();
        // The position is set in the world because the scene, as the new parent, may stand
        // elsewhere than the source's parent. The values are the source's current ones, so a copy
        // made in mid-animation begins where the source is now.
        placed.SetPosition(original.Position());
        placed.SetRotation(original.Rotation());
        placed.SetLocalScale(original.LocalScale());
        copy.SetOpacity(source->Opacity());
        copy.SetVisible(true);
        copy.UpdateVisibility();
        group->nodes.emplace_back(&copy);
    }
    ActionMap copies;
    // Two passes: a link may lead to an action that is copied later, so links are rewired once
    // every copy exists.
    group->baseAction = CopyAction(component, nullptr, nodes, copies);
    Relink(copies);
    // In the order they were made, each before its children, so that they update in the order of their sources.
    std::vector<std::shared_ptr<BaseAction>> walk;
    if (group->baseAction) walk.push_back(group->baseAction);
    while (!walk.empty()) {
        auto at = std::move(walk.back());
        walk.pop_back();
        for (auto child = at->actions.rbegin(); child != at->actions.rend(); ++child)
            walk.push_back(*child);
        group->actions.push_back(std::move(at));
    }
    if (owning) owning->AddSpawnedActions(group->actions);
    // Listed before it starts, so that a copy that destroys itself at once is found.
    groups->push_back(group);
    if (delay > 0.0f) {
        // The group holds its timer, so a strong pointer in the timer's callback would make a
        // cycle that keeps both alive.
        const std::weak_ptr<InstantiateGroup> timed = group;
        const auto ended = Bind(&InstantiateGroupAction::TimerEnded);
        auto timer = Tween::Delay(delay, [ended, timed] { ended(timed); });
        timer->Tags(SceneTags());
        // Stored before the timer starts, because TimerEnded ignores a group without a timer.
        group->destroyTimer = timer;
        timer->Start();
    }
    // Comes last, since the copy may deliver "Destroy" during its own start. The local pointer
    // keeps the group alive until this returns.
    if (group->baseAction) group->baseAction->Start();
}

// Copies one action and, recursively, its children. An action of a kind outside the table is
// logged and dropped together with everything below it, while its siblings are still copied.
std::shared_ptr<BaseAction> InstantiateGroupAction::CopyAction(const BaseAction& source,
                                                               const std::shared_ptr<BaseAction>& parentCopy,
                                                               const NodeMap& nodes, ActionMap& copies) {
    const CopyKind* kind = KindOf(source);
    if (!kind) {
        Engine::Log::Error("Not Implemented: {}", Helpers::ShortTypeName(typeid(source)));
        return nullptr;
    }
    std::shared_ptr<BaseAction> copy = kind->make();
    // Entered for each copied action, children included; Relink tells links inside the copy from
    // links leaving it by this map.
    copies[&source] = copy;
    copy->parent = parentCopy;
    copy->scene = scene;
    copy->project = project;
    copy->player = player;
    copy->Initialize(source);
    // These would lead to the original actions; Relink fills in the copy's own list.
    copy->relations.reset();
    if (Is<TimelineAction>(source)) {
        // Keeps the source's target ids, which resolve to the original nodes.
        copy->Prepare();
        copy->Awake();
    } else {
        RetargetCopy(source, *copy, nodes);
    }
    for (const auto& child : source.actions) {
        if (!child) continue;
        if (auto made = CopyAction(*child, copy, nodes, copies)) copy->actions.push_back(std::move(made));
    }
    return copy;
}

void InstantiateGroupAction::RetargetCopy(const BaseAction& source, BaseAction& copy, const NodeMap& nodes) {
    // Cleared before Prepare, which would otherwise resolve the ids to the original nodes.
    copy.targetObjectId = -1;
    copy.targetObjectIds.reset();
    copy.Prepare();
    copy.Awake();
    const auto copied = [&nodes](Node* node) {
        const auto found = nodes.find(node);
        // A node outside the clone stays as it is. If an action targets A, which was cloned, and
        // B, which was not, its copy targets the new A and the same B. A null target isn't in the
        // map either and stays null.
        return found == nodes.end() ? node : found->second;
    };
    copy.targetNode = copied(source.targetNode.Get());
    copy.targetNodes.clear();
    for (const auto& target : source.targetNodes)
        copy.targetNodes.emplace_back(copied(target.Get()));
}

// Gives each copy its source's links with the ends remapped. If action 5 links to 8 inside the
// component and to 20 outside it, the copy of 5 reaches the copy of 8 and the original 20.
void InstantiateGroupAction::Relink(const ActionMap& copies) {
    const Project* book = project.Get();
    for (const auto& [source, copy] : copies) {
        if (!source->relations) continue;
        std::vector<Relation> links;
        for (const Relation& link : *source->relations) {
            Relation made{link.actionId, {}, link.inPoint, link.exitPoint};
            const std::shared_ptr<BaseAction> target = book ? book->ReferencedAction(link.actionId) : nullptr;
            // The map is keyed by the source's address, so the id is first turned into the
            // original action. An id that names no action gives a link with an empty target.
            const auto inside = target ? copies.find(target.get()) : copies.end();
            if (inside != copies.end()) {
                made.action = inside->second;
            } else {
                made.action = target;
            }
            links.push_back(std::move(made));
        }
        copy->relations = std::move(links);
    }
}

void InstantiateGroupAction::InvokeMethod(std::string_view name) {
    if (name != "Destroy") {
        BaseAction::InvokeMethod(name);
        return;
    }
    const auto self = shared_from_this();
    const auto caller = callingAction.lock();
    // Ignored when no copy was made or the original component has gone.
    if (!groups || !caller || action.expired()) return;
    // The caller has to be the top action of a group; a "Destroy" delivered by an action deeper in
    // the copy, or by the original component, matches none.
    const auto found = std::ranges::find_if(
        *groups, [&caller](const std::shared_ptr<InstantiateGroup>& group) { return group->baseAction == caller; });
    if (found == groups->end()) return;
    // Taken out of the list first: the group's end may run relations that start this action again.
    const std::shared_ptr<InstantiateGroup> group = std::move(*found);
    groups->erase(found);
    DestroyGroup(*group);
}

void InstantiateGroupAction::TimerEnded(const std::weak_ptr<InstantiateGroup>& timed) {
    const auto group = timed.lock();
    // DestroyGroup clears the timer, so a missing one means that the group has already been ended
    // some other way.
    if (!group || !group->destroyTimer || !groups) return;
    std::erase(*groups, group);
    DestroyGroup(*group);
}

// Each member is emptied as it is taken, so a second call on the same group, even from within the
// first, finds nothing left to do.
void InstantiateGroupAction::DestroyGroup(InstantiateGroup& group) {
    if (const auto timer = std::exchange(group.destroyTimer, nullptr)) timer->Stop();
    // Kept alive to the end: a copied action may be the one delivering the call that ends it.
    const auto stopped = std::exchange(group.actions, {});
    // The actions halt before their nodes are removed, so that none goes on animating a node that
    // has gone.
    for (const auto& copy : stopped)
        copy->StopPlaying();
    if (Scene* owning = scene.Get()) owning->DropSpawnedActions(stopped);
    for (const auto& made : std::exchange(group.nodes, {})) {
        if (Node* node = made.Get()) NodeCopy::Remove(*node);
    }
}

void InstantiateGroupAction::StopPlaying() {
    BaseAction::StopPlaying();
    if (!groups) return;
    // The list is swapped out first, so calls that come back here while the groups are ending find
    // it empty. nodesToClone is kept, and a later start reuses it.
    for (const auto& group : std::exchange(*groups, {}))
        DestroyGroup(*group);
    groups.reset();
}

} // namespace BookPlayer::Actions
