/*
 * Holds what all kinds of action share: reading the common settings, resolving target ids to
 * nodes, and carrying exit points along relations. Start, Stop and Complete fire an exit point
 * through InvokeRelations, which finds each target and calls its InvokeMethod; that may fire
 * further exit points before the next relation is looked at. Prepare, Awake and ResetAction also
 * pass down to the children, AutoStart only for kinds that allow it. One delivery counter, shared
 * by all actions, bounds the work a cycle can do in a frame.
 */
#include "player/actions/BaseAction.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Player.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <string>

namespace BookPlayer::Actions {
namespace {

// A number of any kind as a float; other kinds give 0.
float AnyNumber(const DataTree::Value& value) {
    if (const auto* number = value.If<float>()) return *number;
    if (const auto* number = value.If<double>()) return static_cast<float>(*number);
    if (const auto* number = value.If<std::int32_t>()) return static_cast<float>(*number);
    if (const auto* number = value.If<std::int64_t>()) return static_cast<float>(*number);
    return 0.0f;
}

std::vector<std::int32_t> IntegerList(const DataTree::Value& value) {
    std::vector<std::int32_t> ids;
    // A typed array is copied as it is; a null one falls through and ends as an empty list.
    if (const auto* typed = value.If<DataTree::ArrayPtr<std::int32_t>>(); typed && *typed) return **typed;
    if (const auto* list = value.If<DataTree::ListPtr>(); list && *list) {
        ids.reserve((*list)->size());
        // Entries that are not integers are skipped.
        for (const auto& entry : **list) {
            if (const auto* id = entry.If<std::int32_t>()) ids.push_back(*id);
        }
    }
    return ids;
}

} // namespace

void BaseAction::Initialize(const DataTree::Map& data) {
    if (const auto list = HashtableExtensions::Get<DataTree::ListPtr>(data, "relations", nullptr)) {
        // Emplacing replaces earlier relations instead of adding to them, and an empty list in the
        // data still leaves a present, empty vector.
        relations.emplace();
        relations->reserve(list->size());
        for (const auto& entry : *list) {
            const auto* table = entry.If<DataTree::MapPtr>();
            // A relation that is not a table links nothing.
            if (!table || !*table) continue;
            Relation relation;
            relation.actionId = HashtableExtensions::Get<std::int32_t>(**table, "action", 0);
            relation.inPoint = HashtableExtensions::Get<std::string>(**table, "in", std::string());
            relation.exitPoint = HashtableExtensions::Get<std::string>(**table, "out", std::string());
            relations->push_back(std::move(relation));
        }
    }
    // A missing or null entry leaves the current time alone, while a value that is not a number
    // sets it to 0.
    if (const DataTree::Value* seconds = data.Find("time"); seconds && !seconds->IsNull()) time = AnyNumber(*seconds);
    if (const DataTree::Value* objects = data.Find("objects"); objects && !objects->IsNull()) {
        if (objects->Is<DataTree::ListPtr>() || objects->Is<DataTree::ArrayPtr<std::int32_t>>())
            targetObjectIds = IntegerList(*objects);
    }
    // -1 stands for no target; Prepare looks up ids from 0 upward.
    targetObjectId = HashtableExtensions::Get<std::int32_t>(data, "object", -1);
}

void BaseAction::Initialize(const BaseAction& original) {
    // The id, owner handles, children and autoStart are not taken over, so whoever makes the clone
    // has to set them.
    relations = original.relations;
    time = original.time;
    targetObjectId = original.targetObjectId;
    targetObjectIds = original.targetObjectIds;
}

void BaseAction::Prepare() {
    callingAction.reset();
    const Project* book = project.Get();
    if (targetObjectId >= 0) targetNode = book ? book->ReferencedNode(targetObjectId) : nullptr;
    // Cleared first, so that preparing again does not add the same nodes twice.
    targetNodes.clear();
    if (targetObjectIds && book) {
        for (const std::int32_t target : *targetObjectIds) {
            // Unresolved ids are dropped, so positions may differ from targetObjectIds: with ids
            // 4, 9 and 12 and no node for 9, the node of 12 sits at index 1.
            if (Node* node = book->ReferencedNode(target)) targetNodes.emplace_back(node);
        }
    }
    for (const auto& child : actions)
        child->Prepare();
}

void BaseAction::Awake() {
    for (const auto& child : actions)
        child->Awake();
}

void BaseAction::AutoStart() {
    callingAction.reset();
    // The action starts before its children, so its "Start" deliveries have run by the time they
    // auto-start.
    if (autoStart) Start();
    if (!AutoStartsChildren()) return;
    for (const auto& child : actions)
        child->AutoStart();
}

void BaseAction::InvokeMethod(std::string_view name) {
    if (name == "Start" || name == "On") {
        Start();
    } else if (name == "Stop" || name == "Off") {
        Stop();
    } else if (name == "In") {
        In();
    }
}

void BaseAction::Start() {
    InvokeRelations("Start");
}

void BaseAction::Stop() {
    // Halting comes before the exit point: a relation may start this action again, and stopping
    // afterwards would cut off that new run.
    StopPlaying();
    InvokeRelations("Stop");
}

void BaseAction::Complete() {
    StopPlaying();
    InvokeRelations("Complete");
}

void BaseAction::ResetAction() {
    // Unlike Stop, no exit point fires, so a reset sets off no other actions.
    StopPlaying();
    for (const auto& child : actions)
        child->ResetAction();
}

void BaseAction::Pause() {
    // Without a scene the tag list would be empty and name nothing to pause.
    if (scene) Tween::Pause(SceneTags());
}

void BaseAction::Unpause() {
    if (scene) Tween::Unpause(SceneTags());
}

std::vector<std::string> BaseAction::SceneTags(std::initializer_list<std::string_view> purposes) const {
    std::vector<std::string> tags(purposes.begin(), purposes.end());
    if (const Scene* owner = scene.Get()) tags.push_back(owner->tweenSceneTag);
    return tags;
}

bool BaseAction::ScenePaused() const {
    const Scene* owner = scene.Get();
    return owner && owner->IsPaused();
}

Engine::AudioSource* BaseAction::MakeSceneAudioSource() const {
    const Player* owner = player.Get();
    Scene* owning = scene.Get();
    if (!owner || !owning) return nullptr;
    Engine::Object& made = Engine::Object::Create("audio", &owning->GetObject());
    auto& source = made.AddBehaviour<Engine::AudioSource>();
    source.Voice().SetGroup(owning->type == Scene::Type::Popup ? owner->popupAudioGroup : owner->sceneAudioGroup);
    return &source;
}

bool BaseAction::HasRelation(std::string_view exitPoint) const {
    if (!relations) return false;
    for (const auto& relation : *relations) {
        if (relation.exitPoint == exitPoint) return true;
    }
    return false;
}

std::shared_ptr<BaseAction> BaseAction::TargetOf(const Relation& relation) const {
    // The lock fails when no link was set or the linked action is gone; the id then decides.
    if (auto linked = relation.action.lock()) return linked;
    const Project* book = project.Get();
    return book ? book->ReferencedAction(relation.actionId) : nullptr;
}

bool BaseAction::CountDelivery() {
    const std::uint64_t frame = Engine::Time::FrameCount();
    if (frame != renderedFrameCount) {
        renderedFrameCount = frame;
        recursionCount = 0;
    }
    // This counts deliveries in total, not nesting depth: the 1000th in a frame passes and the
    // 1001st is refused, whether they come from a loop or a wide fan-out.
    ++recursionCount;
    if (recursionCount <= MAX_RECURSION_COUNT) return true;
    Engine::Log::Error("Actions cycling detected");
    return false;
}

void BaseAction::InvokeRelations(std::string_view exitPoint) {
    if (!relations) return;
    // Keeps this action alive while its deliveries run, whatever they do to the scene.
    const auto self = weak_from_this().lock();
    // By index, with the list read again each time: a delivery may change this action's relations.
    for (std::size_t i = 0; relations && i < relations->size(); ++i) {
        // Copied, because a delivery that changes the list could leave a reference dangling while
        // inPoint is still in use.
        const Relation relation = (*relations)[i];
        if (relation.exitPoint != exitPoint) continue;
        // The shared pointer keeps the target alive until its callingAction is reset below, even
        // if the delivery removes it from its scene.
        const std::shared_ptr<BaseAction> target = TargetOf(relation);
        if (!target) continue;
        // Returning drops the remaining relations too. Outer deliveries of the same frame are
        // refused in turn as control comes back to them, so a cycle unwinds.
        if (!CountDelivery()) return;
        // Set before the call, so that the target's in point can tell which action reached it.
        target->callingAction = self;
        target->InvokeMethod(relation.inPoint);
        target->callingAction.reset();
    }
}

} // namespace BookPlayer::Actions
