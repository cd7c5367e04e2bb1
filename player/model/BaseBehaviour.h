#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "foundation/data/Map.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace BookPlayer {

class Player;
class Project;
class Scene;
class Node;

namespace Components {
class BaseComponent;
class MeshComponent;
class CameraComponent;
class ParticlesComponent;
class AudioComponent;
class KaraokeComponent;
class TapZoneComponent;
class MazeComponent;
class FrameAnimationComponent;
class MaskComponent;
class ButtonComponent;
} // namespace Components

// A book object: the player, the project, a scene or a node, each a behaviour on an engine object of its own, whose
// tree mirrors the book's. It keeps the data map it was built from (shared with the project data, not copied).
// The links upward are weak: the whole tree goes at once when the project's object is destroyed.
class BaseBehaviour : public Engine::Behaviour {
public:
    // The key of the object in the project's references; data "id", 0 when absent or not an integer.
    std::int32_t id = 0;
    // Unique among every book object made in this run, never reused: what tells apart objects whose data gives no
    // id, or the same one.
    const std::uint64_t serial = NextSerial();
    Engine::Handle<Player> player;
    // For the project itself: itself.
    Engine::Handle<Project> project;
    // For a scene: itself; none for the project and the player.
    Engine::Handle<Scene> scene;
    // The book object that created this one.
    Engine::Handle<BaseBehaviour> parent;
    // Built from data "nodes" (or a project's "scenes"), in data order.
    std::vector<Engine::Handle<BaseBehaviour>> children;
    // Nodes that actions spawned under this object; destroyed at every reset.
    std::vector<Engine::Handle<BaseBehaviour>> instantiatedChildren;
    // The node's visual component, when its data asks for one.
    Engine::Handle<Components::MeshComponent> meshComponent;
    Engine::Handle<Components::CameraComponent> cameraComponent;
    Engine::Handle<Components::ParticlesComponent> particlesComponent;
    Engine::Handle<Components::AudioComponent> audioComponent;
    Engine::Handle<Components::KaraokeComponent> karaokeComponent;
    // Set beside the mesh component when that is an invisible touch area.
    Engine::Handle<Components::TapZoneComponent> tapZoneComponent;
    // Set beside the mesh component when that is a mesh of several frames.
    Engine::Handle<Components::FrameAnimationComponent> frameAnimationComponent;
    // Clips the meshes below the node.
    Engine::Handle<Components::MaskComponent> maskComponent;
    // Set beside the mesh component when that is a button.
    Engine::Handle<Components::ButtonComponent> buttonComponent;
    // The node's maze entity, in a maze popup scene.
    Engine::Handle<Components::MazeComponent> mazeComponent;
    // Every component the registry made, in creation order.
    std::vector<Engine::Handle<Components::BaseComponent>> components;
    DataTree::MapPtr data;

    // Builds a child book object (Node, Scene or Project) from the map, under this object's engine object, and
    // registers it in the project's references unless its id is taken. Everything below it is built inside.
    template <typename T>
    T& CreateChild(const DataTree::MapPtr& childData);

    // The components of data "components" and the children of data "nodes". Called once, by CreateChild.
    virtual void Initialize();
    // Back to what the data says: transform, components, children, render order; spawned nodes are destroyed.
    virtual void Reset();

    // Every descendant book object, depth first, each before its children; spawned nodes are not visited.
    [[nodiscard]] std::vector<BaseBehaviour*> ChildrenEnumerator() const;

    // The rotation as the data gives it: the authoring tool's Euler angles in degrees, order xyz.
    [[nodiscard]] glm::vec3 LocalRotation() const { return localRotation_; }
    void SetLocalRotation(glm::vec3 degrees);

    // What the object is, without a cast: the tree is walked often and grows to thousands of nodes.
    [[nodiscard]] virtual Node* AsNode() { return nullptr; }
    [[nodiscard]] virtual Scene* AsScene() { return nullptr; }
    [[nodiscard]] virtual Project* AsProject() { return nullptr; }
    [[nodiscard]] const Node* AsNode() const { return const_cast<BaseBehaviour*>(this)->AsNode(); }
    [[nodiscard]] const Scene* AsScene() const { return const_cast<BaseBehaviour*>(this)->AsScene(); }
    [[nodiscard]] const Project* AsProject() const { return const_cast<BaseBehaviour*>(this)->AsProject(); }

    // A node's name, or the class name when the data names none.
    [[nodiscard]] static std::string ObjectName(const DataTree::Map* childData, const char* className);

private:
    // Counts on the main thread, where every book object is made.
    [[nodiscard]] static std::uint64_t NextSerial();
    void CreateComponents(DataTree::Map& table);
    void CreateChildNodes(const DataTree::List& nodes);

    glm::vec3 localRotation_{0.0f};
};

} // namespace BookPlayer
