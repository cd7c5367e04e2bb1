#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Scene;

// A node of a scene: a name, a layer, an active switch, a transform, children and behaviours. A scene owns its root
// objects, an object its children and behaviours; every other link to them is a Handle.
class Object final : public Trackable {
public:
    static constexpr int LAYER_COUNT = 32;

    // A new active object: under the parent, else at the root of the active scene.
    static Object& Create(std::string name, Object* parent = nullptr);
    // A copy of the original with its children and the behaviours that can be cloned, woken together once whole.
    static Object& Instantiate(const Object& original, Object* parent = nullptr);
    // The first active object of that name in any loaded scene, searched depth first.
    static Object* Find(std::string_view name);
    // Objects alive in the process, for leak checks and the state's "live" counts.
    static int LiveCount();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override;

    [[nodiscard]] const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] int Layer() const { return layer_; }
    void SetLayer(int layer);

    [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
    [[nodiscard]] bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    [[nodiscard]] Transform& GetTransform() { return transform_; }
    [[nodiscard]] const Transform& GetTransform() const { return transform_; }
    [[nodiscard]] Scene& GetScene() const { return *scene_; }

    [[nodiscard]] Object* Parent() const { return parent_; }
    [[nodiscard]] const std::vector<std::unique_ptr<Object>>& Children() const { return children_; }
    // Moves the object under another parent (none: the root of its scene), keeping its world pose when asked.
    void SetParent(Object* parent, bool keepWorldPose = true);
    void SetSiblingIndex(std::size_t index);
    [[nodiscard]] std::size_t SiblingIndex() const;
    // A direct child by name, or a path of names separated by '/'.
    [[nodiscard]] Object* FindChild(std::string_view path) const;
    [[nodiscard]] bool IsDescendantOf(const Object& ancestor) const;

    template <typename T, typename... Args>
    T& AddBehaviour(Args&&... args) {
        auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *behaviour;
        Attach(std::move(behaviour), HooksOf<T>());
        return added;
    }
    template <typename T>
    [[nodiscard]] T* GetBehaviour() const {
        for (const auto& behaviour : behaviours_) {
            if (auto* found = BehaviourCast<T>(behaviour.get()); found && !behaviour->destroyed_) return found;
        }
        return nullptr;
    }
    template <typename T>
    void GetBehaviours(std::vector<T*>& out) const {
        for (const auto& behaviour : behaviours_) {
            if (auto* found = BehaviourCast<T>(behaviour.get()); found && !behaviour->destroyed_) out.push_back(found);
        }
    }
    template <typename T>
    [[nodiscard]] T* GetBehaviourInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* found = GetBehaviour<T>()) return found;
        for (const auto& child : children_) {
            if (T* found = child->GetBehaviourInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <typename T>
    void GetBehavioursInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetBehaviours(out);
        for (const auto& child : children_)
            child->GetBehavioursInChildren(out, includeInactive);
    }
    template <typename T>
    [[nodiscard]] T* GetBehaviourInParent() const {
        for (const Object* object = this; object; object = object->parent_) {
            if (T* found = object->GetBehaviour<T>()) return found;
        }
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }

    // Takes effect at the end of the frame: the object is disabled, then destroyed with its children.
    void Destroy();
    [[nodiscard]] bool IsDestroying() const { return destroying_; }

    // Calls the handlers that this object's behaviours registered for the method, in behaviour order.
    void SendMessage(std::string_view method, std::string_view argument = {});
    // The same for this object and every active descendant.
    void BroadcastMessage(std::string_view method, std::string_view argument = {});

private:
    friend class Scene;
    friend class SceneManager;
    friend class Behaviour;
    friend class Runtime;

    Object(std::string name, Scene& scene);
    void Attach(std::unique_ptr<Behaviour> behaviour, BehaviourHooks hooks);
    void UpdateActivation(bool parentActive);
    void DestroyNow();
    void MarkDestroying();
    void MoveToScene(Scene& scene);
    static Object& CloneTree(const Object& original, Object* parent, Scene& scene);
    std::vector<std::unique_ptr<Object>>& Siblings();
    void TellParentChanged();
    void TellChildrenChanged();

    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Scene* scene_;
    Object* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

} // namespace Engine
