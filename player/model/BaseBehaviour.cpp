/*
 * Builds the tree of a book from its parsed data and puts it back to its starting state.
 * CreateChild makes an engine object with its behaviour, links it to its surroundings and calls
 * Initialize, which creates the components and then the child nodes, again through CreateChild.
 * Reset walks the same tree, restoring transforms and components from the data and destroying what
 * was spawned since.
 */
#include "player/model/BaseBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/helpers/QuaternionExtensions.h"
#include "player/Player.h"
#include "player/components/BaseComponent.h"
#include "player/components/ComponentRegistry.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/render/RenderOrderManager.h"

#include <type_traits>

namespace BookPlayer {

using DataTree::Map;
using DataTree::MapPtr;

// Serials start at 1 and are shared by all behaviours, whatever their type.
std::uint64_t BaseBehaviour::NextSerial() {
    static std::uint64_t made = 0;
    return ++made;
}

std::string BaseBehaviour::ObjectName(const Map* childData, const char* className) {
    std::optional<std::string> name;
    if (childData) name = HashtableExtensions::Get<std::string>(*childData, "name", std::string());
    // A missing name and an empty one both fall back to the class name, so a node without a name
    // is called "Node".
    return name && !name->empty() ? *name : std::string(className);
}

template <typename T>
T& BaseBehaviour::CreateChild(const MapPtr& childData) {
    const char* className = "Node";
    if constexpr (std::is_same_v<T, Scene>) className = "Scene";
    if constexpr (std::is_same_v<T, Project>) className = "Project";

    Engine::Object& object = Engine::Object::Create(ObjectName(childData.get(), className), &GetObject());
    // Scenes stay inactive until a switch shows them.
    if constexpr (std::is_same_v<T, Scene>) object.SetActive(false);
    T& child = object.AddBehaviour<T>();
    child.id = childData ? HashtableExtensions::Get<std::int32_t>(*childData, "id", 0) : 0;
    // The links are set before Initialize, because the components and descendants created there
    // take their player, project and scene from this child.
    child.parent = this;
    child.player = player;
    child.project = project;
    // A scene is its own scene, a direct child of a scene takes that scene, and deeper nodes
    // inherit it from their parent.
    if constexpr (std::is_same_v<T, Scene>) {
        child.scene = &child;
    } else if (Scene* asScene = AsScene()) {
        child.scene = asScene;
    } else {
        child.scene = scene;
    }
    child.data = childData;
    child.Initialize();
    // After Initialize: an object's descendants are registered before it, and the first one registered keeps the id.
    if (Project* book = project.Get()) book->references.try_emplace(child.id, ProjectReference{&child, nullptr});
    return child;
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here. A new child type needs a line of its own.
template Node& BaseBehaviour::CreateChild<Node>(const MapPtr&);
template Scene& BaseBehaviour::CreateChild<Scene>(const MapPtr&);
template Project& BaseBehaviour::CreateChild<Project>(const MapPtr&);

void BaseBehaviour::Initialize() {
    if (!data) return;
    // Components come before child nodes, so a node's own components exist by the time its
    // descendants are built.
    if (auto table = HashtableExtensions::Get<MapPtr>(*data, "components", nullptr)) CreateComponents(*table);
    if (auto nodes = HashtableExtensions::Get<DataTree::ListPtr>(*data, "nodes", nullptr)) CreateChildNodes(*nodes);
}

void BaseBehaviour::CreateComponents(Map& table) {
    components.reserve(table.Size());
    Node* self = AsNode();
    for (auto& [key, value] : table) {
        if (value.IsNull()) continue;
        const std::string name = key.Text();
        // A key that is not a string is handled like an unknown name: logged and skipped, while
        // the rest of the table is still built.
        const Components::ComponentEntry* entry = key.IsString() ? Components::FindComponent(name) : nullptr;
        if (!entry) {
            Engine::Log::Error("Unknown component: {}", name);
            continue;
        }
        Components::BaseComponent& component = entry->add(GetObject());
        // The assignment and the node link come before the component's Initialize, so that it can
        // already use them.
        if (entry->assign) entry->assign(*this, component);
        component.node = self;
        // A value that is not a table still creates the component, which then gets null settings.
        const MapPtr* settings = value.If<MapPtr>();
        component.Initialize(settings ? *settings : nullptr);
        components.emplace_back(&component);
    }
    // Done after the loop, since removing an entry inside it would disturb the iteration. The
    // table belongs to the node's data, so later readers of that data find no "mesh" entry.
    table.Remove("mesh");
}

void BaseBehaviour::CreateChildNodes(const DataTree::List& nodes) {
    children.reserve(nodes.size());
    for (const auto& entry : nodes) {
        const MapPtr* table = entry.If<MapPtr>();
        if (!table || !*table) {
            // A node that is not a table cannot be built; the rest of the book can.
            Engine::Log::Warning("Skipping a node entry of kind {} under '{}'", DataTree::KindName(entry.GetKind()),
                                 GetObject().Name());
            continue;
        }
        children.emplace_back(&CreateChild<Node>(*table));
    }
}

void BaseBehaviour::Reset() {
    Engine::Transform& transform = GetTransform();
    // Stands in for missing data, so the defaults apply: position 0, scale 1, rotation 0. It must
    // live as long as source, which refers to it.
    const Map empty;
    const Map& source = data ? *data : empty;
    transform.SetLocalPosition(HashtableExtensions::Get<glm::vec3>(source, "position", glm::vec3(0.0f)));
    transform.SetLocalScale(HashtableExtensions::Get<glm::vec3>(source, "scale", glm::vec3(1.0f)));
    SetLocalRotation(HashtableExtensions::Get<glm::vec3>(source, "rotation", glm::vec3(0.0f)));
    // The mesh first, whatever the order of "components": the resets of the others build on it (a button or a
    // scroll thumb takes a share of its collider, which the mesh's own reset clears).
    Components::MeshComponent* mesh = meshComponent.Get();
    if (mesh) mesh->Reset();
    for (const auto& component : components) {
        if (component && component.Get() != mesh) component->Reset();
    }
    for (const auto& child : children) {
        if (child) child->Reset();
    }
    // The render order is updated once this node's transform and components and all its children
    // have been reset.
    if (mesh) {
        if (Player* owner = player.Get(); owner && owner->renderOrderManager)
            owner->renderOrderManager->UpdatePosition(*mesh);
    }
    // Spawned objects are not part of the book's data, so they are destroyed instead of reset.
    // Clearing the list afterwards keeps the next Reset from meeting them again.
    for (const auto& spawned : instantiatedChildren) {
        if (spawned) spawned->GetObject().Destroy();
    }
    instantiatedChildren.clear();
}

// Lists all descendants depth first, each parent before its children, without this node itself. An
// explicit stack replaces recursion.
std::vector<BaseBehaviour*> BaseBehaviour::ChildrenEnumerator() const {
    std::vector<BaseBehaviour*> visited;
    std::vector<const BaseBehaviour*> stack{this};
    while (!stack.empty()) {
        const BaseBehaviour* at = stack.back();
        stack.pop_back();
        // Pushed in reverse so that the first child is popped first. With children A (holding A1)
        // and B, the stack gets B then A, and the result is A, A1, B.
        for (auto it = at->children.rbegin(); it != at->children.rend(); ++it) {
            if (*it) stack.push_back(it->Get());
        }
        if (at != this) visited.push_back(const_cast<BaseBehaviour*>(at));
    }
    return visited;
}

void BaseBehaviour::SetLocalRotation(glm::vec3 degrees) {
    // Keeps the degrees as they were given; the transform receives converted angles, from which
    // they cannot simply be read back.
    localRotation_ = degrees;
    GetTransform().SetLocalEulerAngles(
        QuaternionExtensions::ThreeJs2TesselEuler(degrees.x, degrees.y, degrees.z, QuaternionExtensions::RotSeq::xyz));
}

} // namespace BookPlayer
