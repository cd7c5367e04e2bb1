/*
 * Keeps trees of named objects, in which each object is owned by its parent's child list or, at
 * the top, by its scene's root list. Whether an object is active is cached and worked out from its
 * parent, its own flag and its destroying mark; UpdateActivation carries a change down the tree
 * and wakes or quiets the behaviours on the way. Hooks of behaviours may change the tree while it
 * is being walked, so the walks go by index and several hold a Handle to notice that their object
 * has died. Destruction has two steps: Destroy marks and queues, DestroyNow tears down and frees.
 */
#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace Engine {
namespace {

// Counts constructed objects less destructed ones, so an object that is marked for destruction
// still counts until it is freed.
std::atomic<int> liveObjects{0};

// Depth first through active objects only: an inactive one hides its subtree, whose objects cannot be active.
Object* FindActive(const std::vector<std::unique_ptr<Object>>& objects, std::string_view name) {
    for (const auto& object : objects) {
        if (!object->ActiveInHierarchy()) continue;
        if (object->Name() == name) return object.get();
        if (Object* found = FindActive(object->Children(), name)) return found;
    }
    return nullptr;
}

} // namespace

Object::Object(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene), transform_(*this) {
    ++liveObjects;
}

Object::~Object() {
    --liveObjects;
    // Comes before the members are freed, so that handles to this object already test false in
    // whatever their destructors run.
    Untrack();
    // Children and behaviours go with the object; DestroyNow has already told them.
    children_.clear();
    behaviours_.clear();
}

Object& Object::Create(std::string name, Object* parent) {
    Scene& scene = parent ? parent->GetScene() : Runtime::Current().Scenes().Active();
    auto object = std::unique_ptr<Object>(new Object(std::move(name), scene));
    Object& created = *object;
    created.parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(object));
    } else {
        scene.roots_.push_back(std::move(object));
    }
    // Set directly instead of through UpdateActivation: a new object has no behaviours or children
    // that would need to be woken.
    created.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    // What lies above learns that something came below it.
    created.transform_.MarkChanged();
    if (parent) parent->TellChildrenChanged();
    return created;
}

Object* Object::Find(std::string_view name) {
    for (const auto& scene : Runtime::Current().Scenes().Loaded()) {
        if (Object* found = FindActive(scene->RootObjects(), name)) return found;
    }
    return nullptr;
}

int Object::LiveCount() {
    return liveObjects.load();
}

void Object::SetLayer(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) {
        Log::Error("layer {} is outside 0..{}", layer, LAYER_COUNT - 1);
        return;
    }
    layer_ = layer;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having an active parent. Under an inactive parent only the object's own
    // flag changes here, and it takes effect once the parent becomes active.
    UpdateActivation(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::UpdateActivation(bool parentActive) {
    const bool active = parentActive && activeSelf_ && !destroying_;
    // An unchanged object ends the walk, since the state of everything below it derives from its
    // own.
    if (active == activeInHierarchy_) return;
    // Stored before any hook runs, so that a hook sees the new state and a nested call can be told
    // apart by the check at the end of the loop.
    activeInHierarchy_ = active;
    // Walk by index and count: a hook may add behaviours or children, which then wake on their own.
    const std::size_t behaviourCount = behaviours_.size();
    for (std::size_t i = 0; i < behaviourCount && i < behaviours_.size(); ++i) {
        Behaviour& behaviour = *behaviours_[i];
        if (behaviour.destroyed_) continue;
        if (active) {
            behaviour.Wake();
            // Checked again because Wake may have switched the object off, or disabled or
            // destroyed the behaviour. A disabled behaviour is woken but does not go live.
            if (activeInHierarchy_ && behaviour.enabled_ && !behaviour.destroying_) behaviour.GoLive();
        } else {
            behaviour.GoDormant();
        }
        if (activeInHierarchy_ != active) return; // a hook switched us back; that call finished the walk
    }
    const std::size_t childCount = children_.size();
    for (std::size_t i = 0; i < childCount && i < children_.size(); ++i)
        children_[i]->UpdateActivation(active);
}

void Object::Attach(std::unique_ptr<Behaviour> behaviour, BehaviourHooks hooks) {
    Behaviour& attached = *behaviour;
    // Listed before its own Attach runs, so that code called from there already finds it on the
    // object.
    behaviours_.push_back(std::move(behaviour));
    attached.Attach(*this, hooks);
}

// The list that owns this object. It follows from parent_ and scene_, so it must be asked for
// again once either has changed.
std::vector<std::unique_ptr<Object>>& Object::Siblings() {
    return parent_ ? parent_->children_ : scene_->roots_;
}

void Object::SetParent(Object* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsDescendantOf(*this))) {
        Log::Error("cannot move '{}' under its own descendant", name_);
        return;
    }
    // The world pose is read while the object still hangs under its old parent, and written back
    // only after the relink.
    const glm::vec3 position = transform_.Position();
    const glm::quat rotation = transform_.Rotation();
    const glm::vec3 scale = transform_.LossyScale();

    Handle<Object> oldParent(parent_);
    auto& from = Siblings();
    auto it = std::ranges::find_if(from, [this](const auto& sibling) { return sibling.get() == this; });
    assert(it != from.end());
    // Holds the object while it is in neither list; erasing the entry without this would delete
    // it.
    std::unique_ptr<Object> moved = std::move(*it);
    from.erase(it);

    parent_ = parent;
    Scene& scene = parent ? parent->GetScene() : *scene_;
    if (&scene != scene_) MoveToScene(scene);
    // The object becomes the last of its new siblings. One that is moved to the top stays in its
    // current scene.
    Siblings().push_back(std::move(moved));

    if (keepWorldPose) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
        const glm::vec3 parentScale = parent ? parent->GetTransform().LossyScale() : glm::vec3(1.0f);
        // Worked out per axis: a world scale of 6 becomes 3 under a parent scale of 2, and -3
        // under -2. Under a parent scale of 0 the floor prevents a division by zero and the sign,
        // being 0, makes the local scale 0.
        transform_.SetLocalScale(scale / glm::max(glm::abs(parentScale), glm::vec3(1e-12f)) * glm::sign(parentScale));
    }
    transform_.MarkChanged();
    Handle<Object> self(this);
    Handle<Object> newParent(parent);
    UpdateActivation(parent ? parent->activeInHierarchy_ : true);
    // Any of these calls may destroy or move what the next one would tell.
    if (self) TellParentChanged();
    if (oldParent) oldParent->TellChildrenChanged();
    if (newParent) newParent->TellChildrenChanged();
}

// Tells this object's behaviours first, then the whole subtree, because a move changes the
// ancestors of everything below. `self` is tested ahead of each access to the members, as a hook
// may have destroyed the object.
void Object::TellParentChanged() {
    Handle<Object> self(this);
    const std::size_t behaviourCount = behaviours_.size();
    for (std::size_t i = 0; self && i < behaviourCount && i < behaviours_.size(); ++i) {
        if (!behaviours_[i]->destroyed_) behaviours_[i]->OnTransformParentChanged();
    }
    for (std::size_t i = 0; self && i < children_.size(); ++i)
        children_[i]->TellParentChanged();
}

// Tells this object's behaviours only; neither its ancestors nor its children hear of it.
void Object::TellChildrenChanged() {
    Handle<Object> self(this);
    const std::size_t behaviourCount = behaviours_.size();
    for (std::size_t i = 0; self && i < behaviourCount && i < behaviours_.size(); ++i) {
        if (!behaviours_[i]->destroyed_) behaviours_[i]->OnTransformChildrenChanged();
    }
}

// Recurses so that an object and all its descendants name the same scene.
void Object::MoveToScene(Scene& scene) {
    scene_ = &scene;
    for (const auto& child : children_)
        child->MoveToScene(scene);
}

std::size_t Object::SiblingIndex() const {
    const auto& siblings = const_cast<Object*>(this)->Siblings();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

void Object::SetSiblingIndex(std::size_t index) {
    auto& siblings = Siblings();
    const std::size_t current = SiblingIndex();
    // The index is the place after the move: in A, B, C, D, moving A to 2 first leaves B, C, D and
    // then gives B, C, A, D. Too large an index means the last place; the subtraction cannot wrap,
    // as the list holds at least this object.
    index = std::min(index, siblings.size() - 1);
    if (index == current) return;
    std::unique_ptr<Object> self = std::move(siblings[current]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(current));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    if (parent_) parent_->TellChildrenChanged();
}

// Resolves one path segment per call and, unlike Find, also sees inactive children. Siblings may
// share a name: for "a/b", if the first "a" has no "b", the next "a" is tried.
Object* Object::FindChild(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& child : children_) {
        if (child->name_ != head) continue;
        if (slash == std::string_view::npos) return child.get();
        if (Object* found = child->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Object::IsDescendantOf(const Object& ancestor) const {
    // Starts at the parent, so an object is not its own descendant; SetParent tests that case
    // separately.
    for (const Object* object = parent_; object; object = object->parent_) {
        if (object == &ancestor) return true;
    }
    return false;
}

// The object stays in its tree for now, but any UpdateActivation that reaches it from here on
// treats it as inactive.
void Object::Destroy() {
    if (destroying_) return;
    MarkDestroying();
    Runtime::Current().QueueDestroy(*this);
}

// Marks the subtree too, so that a later Destroy on a descendant returns early and does not queue
// what goes with its ancestor anyway.
void Object::MarkDestroying() {
    destroying_ = true;
    for (const auto& child : children_)
        child->MarkDestroying();
}

void Object::DestroyNow() {
    // Disable the whole tree first, then tell every behaviour that it is destroyed, then free it.
    destroying_ = true;
    UpdateActivation(false);
    struct Teardown {
        static void Run(Object& object) {
            // Children come before their parent. The sizes are read afresh on each pass, so that
            // children or behaviours added by a hook during the teardown are reached as well.
            for (std::size_t i = 0; i < object.children_.size(); ++i)
                Run(*object.children_[i]);
            for (std::size_t i = 0; i < object.behaviours_.size(); ++i)
                object.behaviours_[i]->DestroyNow();
            // Runs for the whole tree before anything is freed, so no destructor can reach a dying
            // object through a handle.
            object.Untrack();
        }
    };
    Teardown::Run(*this);
    auto& siblings = Siblings();
    auto it = std::ranges::find_if(siblings, [this](const auto& sibling) { return sibling.get() == this; });
    if (it != siblings.end()) {
        // Copied to a local because parent_ is freed with the object; after the reset no member
        // may be touched.
        Object* parent = parent_;
        std::unique_ptr<Object> self = std::move(*it);
        // The list drops its entry before the object is freed, so that destructors do not find a
        // half-destroyed sibling in it.
        siblings.erase(it);
        self.reset();
        // This object is gone; a parent that stays is told that it lost a child.
        if (parent && !parent->destroying_) parent->TellChildrenChanged();
    }
}

void Object::SendMessage(std::string_view method, std::string_view argument) {
    if (!activeInHierarchy_) return;
    // Taken up front, so that a behaviour added at the end by a receiver does not get the message
    // that caused it.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count && i < behaviours_.size(); ++i) {
        if (!behaviours_[i]->destroyed_) behaviours_[i]->DeliverMessage(method, argument);
    }
}

// Delivers to this object, then goes down child by child. An inactive child ends its branch, and
// `self` stops the walk if a receiver destroyed this object.
void Object::BroadcastMessage(std::string_view method, std::string_view argument) {
    if (!activeInHierarchy_) return;
    Handle<Object> self(this);
    SendMessage(method, argument);
    for (std::size_t i = 0; self && i < children_.size(); ++i)
        children_[i]->BroadcastMessage(method, argument);
}

// Without a parent the copy becomes a root of the active scene, even when the original lives in
// another one.
Object& Object::Instantiate(const Object& original, Object* parent) {
    Scene& scene = parent ? parent->GetScene() : Runtime::Current().Scenes().Active();
    Object& copy = CloneTree(original, parent, scene);
    // The copy was built asleep so that every behaviour exists before any of them wakes.
    copy.UpdateActivation(parent ? parent->activeInHierarchy_ : true);
    return copy;
}

Object& Object::CloneTree(const Object& original, Object* parent, Scene& scene) {
    auto object = std::unique_ptr<Object>(new Object(original.name_, scene));
    Object& copy = *object;
    copy.parent_ = parent;
    copy.layer_ = original.layer_;
    copy.activeSelf_ = original.activeSelf_;
    // Asleep whatever the parent's state, so that the UpdateActivation in Instantiate sees a
    // change and wakes the finished tree from the top down.
    copy.activeInHierarchy_ = false;
    copy.transform_.SetLocalPosition(original.transform_.LocalPosition());
    copy.transform_.SetLocalRotation(original.transform_.LocalRotation());
    copy.transform_.SetLocalScale(original.transform_.LocalScale());
    (parent ? parent->children_ : scene.roots_).push_back(std::move(object));
    for (const auto& behaviour : original.behaviours_) {
        if (behaviour->destroyed_) continue;
        // A behaviour whose Clone gives nothing is left out of the copy; the others keep their
        // order.
        if (auto cloned = behaviour->Clone()) copy.Attach(std::move(cloned), behaviour->hooks_);
    }
    for (const auto& child : original.children_)
        CloneTree(*child, &copy, scene);
    return copy;
}

} // namespace Engine
