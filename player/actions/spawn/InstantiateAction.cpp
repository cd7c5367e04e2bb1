/*
 * Spawns copies of a template node and gives each one its own animating actions. Prepare picks the
 * parent and Start opens the gate that Instantiate checks. Instantiate builds the node through
 * NodeCopy, attaches an InstantiatedObject, fills its action list and records a handle in
 * `objects`. The copy then runs its own life: its Start starts its actions, Remove sets timers
 * that end in RemovalDue, and OnDestroy stops the actions and takes them off the scene's list. The
 * action holds handles to its copies and a copy holds a weak pointer back, so neither keeps the
 * other alive.
 */
#include "player/actions/spawn/InstantiateAction.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "foundation/tween/Tweens.h"
#include "player/actions/ActionData.h"
#include "player/actions/media/ParticlesAction.h"
#include "player/actions/spawn/NodeCopy.h"
#include "player/actions/transform/HideShowAction.h"
#include "player/actions/transform/TransformAction.h"
#include "player/components/MeshComponent.h"
#include "player/components/ParticlesComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <algorithm>

namespace BookPlayer::Actions {
namespace {

// Whether the action animates the node of this id.
bool Targets(const BaseAction& action, std::int32_t nodeId) {
    // Compares ids, not resolved nodes: with template id 7, an action whose id list is {4, 7}
    // matches, and so does one whose single id is 7.
    if (action.targetObjectId == nodeId) return true;
    return action.targetObjectIds &&
           std::ranges::find(*action.targetObjectIds, nodeId) != action.targetObjectIds->end();
}

bool TargetsNode(const BaseAction& action, const Node& node) {
    // Compares resolved nodes, so the handles must have been filled in before this is asked.
    if (action.targetNode.Get() == &node) return true;
    return std::ranges::any_of(action.targetNodes, [&node](const Engine::Handle<Node>& n) { return n.Get() == &node; });
}

// A fresh action of the kinds a copy animates with, or none for any other kind.
std::shared_ptr<BaseAction> SameKind(const BaseAction& source) {
    // The casts also accept derived kinds, which are then copied as the plain kind named here.
    if (dynamic_cast<const ParticlesAction*>(&source)) return std::make_shared<ParticlesAction>();
    if (dynamic_cast<const TransformAction*>(&source)) return std::make_shared<TransformAction>();
    if (dynamic_cast<const HideShowAction*>(&source)) return std::make_shared<HideShowAction>();
    return nullptr;
}

} // namespace

void InstantiateAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    parentObjectId = HashtableExtensions::Get<std::int32_t>(data, "parent", -1);
    isUnique = HashtableExtensions::Get<bool>(data, "unique", false);
}

void InstantiateAction::Prepare() {
    BaseAction::Prepare();
    // The scene is the fallback: it stays the parent when the id is negative, is not in the
    // project's references, or names something that is neither a node nor a scene.
    parentObject = scene.Get();
    const Project* book = project.Get();
    if (parentObjectId < 0 || !book) return;
    const auto found = book->references.find(parentObjectId);
    BaseBehaviour* named = found == book->references.end() ? nullptr : found->second.object.Get();
    if (named && (named->AsNode() || named->AsScene())) parentObject = named;
}

void InstantiateAction::Awake() {
    BaseAction::Awake();
    Node* templateNode = targetNode.Get();
    // Without "unique" the template stays visible and keeps its own actions until the first
    // Instantiate hides it.
    if (!isUnique || !templateNode) return;
    templateNode->SetVisible(false);
    if (const Scene* owning = scene.Get()) {
        for (const auto& action : owning->allSceneActions) {
            // Not this action itself: it would never make a copy.
            if (action && action.get() != this && action->autoStart && TargetsNode(*action, *templateNode))
                action->autoStart = false;
        }
    }
}

void InstantiateAction::Start() {
    BaseAction::Start();
    isActive = true;
}

void InstantiateAction::StopPlaying() {
    BaseAction::StopPlaying();
    isActive = false;
}

void InstantiateAction::ResetAction() {
    BaseAction::ResetAction();
    if (!objects) objects.emplace();
    // The list is emptied before the copies go, and InstantRemove does not call Forget, so nothing
    // edits the list while it is walked. It ends up empty but present.
    for (const auto& copy : std::exchange(*objects, {})) {
        if (InstantiatedObject* live = copy.Get()) live->InstantRemove();
    }
}

InstantiateAction::InstantiatedObject* InstantiateAction::Instantiate(glm::vec3 position) {
    BaseBehaviour* where = parentObject.Get();
    Node* templateNode = targetNode.Get();
    if (!where || !templateNode || !isActive) return nullptr;
    // Done on each spawn, so a template shown again in the meantime is hidden once more.
    templateNode->SetVisible(false);
    Node& node = NodeCopy::Make(*where, *templateNode, NodeCopy::Kept::TemplateCopy);
    auto& copy = node.GetObject().AddBehaviour<InstantiatedObject>();
    copy.action = std::static_pointer_cast<InstantiateAction>(shared_from_this());
    copy.node = &node;
    node.SetVisible(true);
    node.UpdateVisibility();
    node.GetTransform().SetPosition(position);
    const Components::MeshComponent* shape = templateNode->meshComponent.Get();
    // The draw order is read from the live template, so a change made to it since loading reaches
    // the copy.
    if (Components::MeshComponent* mesh = node.meshComponent.Get(); mesh && shape)
        mesh->SetRendererSortingOrder(shape->RendererSortingOrder());
    CopyActions(copy, node);
    if (!objects) objects.emplace();
    // Handles whose copy has gone are dropped before the count, so they don't push a live copy
    // over the limit.
    std::erase_if(*objects, [](const Engine::Handle<InstantiatedObject>& entry) { return !entry; });
    objects->emplace_back(&copy);
    // With ten live copies the new one makes eleven, and the front entry, the oldest, starts to
    // leave. It stays listed until RemovalDue forgets it, so the list can exceed ten while `delay`
    // runs.
    if (objects->size() > MAX_COPIES) {
        if (InstantiatedObject* oldest = objects->front().Get()) {
            oldest->Remove();
        } else {
            objects->erase(objects->begin());
        }
    }
    return &copy;
}

// Builds the copy's actions in the order of the scene's list and leaves them unstarted;
// InstantiatedObject::Start starts them later.
void InstantiateAction::CopyActions(InstantiatedObject& copy, Node& node) {
    const Scene* owning = scene.Get();
    if (!owning) return;
    // A copy: the actions made here join the list.
    const auto all = owning->allSceneActions;
    for (const auto& source : all) {
        if (!source || !Targets(*source, targetObjectId)) continue;
        auto made = SameKind(*source);
        if (!made) continue;
        made->scene = scene;
        made->player = player;
        made->project = project;
        made->Initialize(*source);
        // The source's links are dropped, so an event of the copied action doesn't set off what
        // the template's action is wired to.
        made->relations.reset();
        // The ids must go before Prepare, which would otherwise resolve them to the template.
        // Clearing them also keeps this action, once it is in the scene's list, from matching the
        // template's id and being copied again for the next spawn.
        made->targetObjectId = -1;
        made->targetObjectIds.reset();
        made->Prepare();
        made->Awake();
        // Set after Prepare and Awake, so that neither can replace the new node. A source that
        // animates several nodes is narrowed here to this one copy.
        made->targetNode = &node;
        made->targetNodes = {Engine::Handle<Node>(&node)};
        copy.actions.push_back(std::move(made));
    }
    if (Scene* owner = scene.Get()) owner->AddSpawnedActions(copy.actions);
}

void InstantiateAction::Forget(const InstantiatedObject& copy) {
    if (!objects) return;
    // Also sweeps out handles whose copies have already gone.
    std::erase_if(*objects,
                  [&copy](const Engine::Handle<InstantiatedObject>& entry) { return !entry || entry.Get() == &copy; });
}

void InstantiateAction::InstantiatedObject::SetPosition(glm::vec3 position) {
    GetTransform().SetPosition(position);
}

void InstantiateAction::InstantiatedObject::Start() {
    // A copy: an action's start may remove this copy, and with it the list.
    const auto starting = actions;
    for (const auto& started : starting)
        started->Start();
}

void InstantiateAction::InstantiatedObject::Remove() {
    const auto owner = action.lock();
    // If the action itself has gone, the copy waits zero seconds.
    const float wait = owner ? owner->delay : 0.0f;
    for (const auto& candidate : actions) {
        const auto* emitter = dynamic_cast<const ParticlesAction*>(candidate.get());
        const Node* target = emitter ? emitter->targetNode.Get() : nullptr;
        const Components::ParticlesComponent* particles = target ? target->particlesComponent.Get() : nullptr;
        if (!particles) continue;
        const std::weak_ptr<BaseAction> weak = candidate;
        const auto stop = Engine::Bind(this, &InstantiatedObject::StopParticles);
        // The emitter stops one longest particle life before the end. With a delay of 3 and a life
        // of 1.2 it stops at 1.8 seconds, and the last particle dies as the copy goes; with a life
        // of 5 the difference is negative and it stops at 0.
        Tween::Delay(std::max(wait - particles->MaxLifeTime(), 0.0f), [stop, weak] { stop(weak); })
            ->Target(TweenTarget(this))
            ->Start();
    }
    // Every timer here carries this object as its target, which is how InstantRemove and OnDestroy
    // can cancel them together.
    Tween::Delay(wait, Engine::Bind(this, &InstantiatedObject::RemovalDue))->Target(TweenTarget(this))->Start();
}

void InstantiateAction::InstantiatedObject::StopParticles(const std::weak_ptr<BaseAction>& emitter) {
    if (const auto particles = emitter.lock()) particles->Stop();
}

void InstantiateAction::InstantiatedObject::RemovalDue() {
    // The object lasts until the end of the frame, so it is still valid for the Forget call that
    // follows.
    InstantRemove();
    if (const auto owner = action.lock()) owner->Forget(*this);
}

void InstantiateAction::InstantiatedObject::InstantRemove() {
    Tween::Stop(TweenTarget(this));
    if (Node* copy = node.Get()) {
        // Takes the node off its parent's lists as well; the other branch serves a copy whose node
        // has already gone and destroys just the object.
        NodeCopy::Remove(*copy);
    } else {
        GetObject().Destroy();
    }
}

void InstantiateAction::InstantiatedObject::OnDestroy() {
    // Repeated here because the object can also be destroyed without InstantRemove, for example
    // along with its parent.
    Tween::Stop(TweenTarget(this));
    // The copy's own actions halt with it: a looping tween on a node that has gone would run for ever.
    const auto made = std::exchange(actions, {});
    for (const auto& halted : made)
        halted->StopPlaying();
    if (!made.empty()) {
        // The copied actions were all given the same scene, so the first one's scene serves for
        // the whole list.
        if (Scene* owner = made.front()->scene.Get()) owner->DropSpawnedActions(made);
    }
}

} // namespace BookPlayer::Actions
