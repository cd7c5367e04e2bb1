/*
 * Copies a node tree by writing data for it and letting the parent build a new child from that
 * data. DataOf describes the source as it stands, with the components that the Kept mode allows.
 * Make then walks source and copy side by side with Pair to add what the data leaves out, the
 * meshes and the loaded assets, and resets the result. Remove takes a copy off its parent's lists
 * and destroys its object.
 */
#include "player/actions/spawn/NodeCopy.h"

#include "engine/core/Object.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/components/AudioComponent.h"
#include "player/components/ComponentRegistry.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/ParticlesComponent.h"
#include "player/components/TapZoneComponent.h"
#include "player/components/TimelineComponent.h"
#include "player/model/Node.h"

#include <algorithm>
#include <cstddef>

namespace BookPlayer::Actions::NodeCopy {
namespace {

// The mesh-like component of the source, copied onto the copy's object.
void CopyMesh(Node& copy, const Node& source) {
    const Components::MeshComponent* original = source.meshComponent.Get();
    if (!original) return;
    Engine::Object& object = copy.GetObject();
    Components::MeshComponent* made = nullptr;
    // The special kinds are tested before the plain mesh because the source's meshComponent is set
    // for them as well; testing it first would turn an emitter or a tap zone into a simple mesh.
    if (const Components::ParticlesComponent* particles = source.particlesComponent.Get()) {
        auto& emitter = object.AddBehaviour<Components::ParticlesComponent>();
        emitter.node = &copy;
        emitter.Initialize(*particles);
        copy.particlesComponent = &emitter;
        made = &emitter;
    } else if (source.frameAnimationComponent) {
        auto& animation = object.AddBehaviour<Components::FrameAnimationComponent>();
        animation.node = &copy;
        animation.Initialize(*original);
        copy.frameAnimationComponent = &animation;
        made = &animation;
    } else if (source.tapZoneComponent) {
        auto& zone = object.AddBehaviour<Components::TapZoneComponent>();
        zone.node = &copy;
        zone.Initialize(*original);
        copy.tapZoneComponent = &zone;
        made = &zone;
    } else {
        auto& drawn = object.AddBehaviour<Components::MeshComponent>();
        drawn.node = &copy;
        drawn.Initialize(*original);
        made = &drawn;
    }
    // Whatever kind was made, it is also entered as the node's mesh, so code that asks for
    // meshComponent, such as the sorting order set by InstantiateAction, finds it.
    copy.meshComponent = made;
    copy.components.emplace_back(made);
}

// What the copy's own components take from their source once built: the assets that arrived for the source.
void ShareAssets(Node& copy, const Node& source) {
    // Both sides need the component: a copy whose mode left out the sound has nothing to share
    // into.
    if (Components::AudioComponent* sound = copy.audioComponent.Get()) {
        if (const Components::AudioComponent* original = source.audioComponent.Get()) sound->ShareClip(*original);
    }
    auto* timeline = copy.GetObject().GetBehaviour<Components::TimelineComponent>();
    const auto* played = source.GetObject().GetBehaviour<Components::TimelineComponent>();
    if (timeline && played) timeline->ShareFrames(*played);
}

// Whether the copy of this node builds the components of its data.
bool Keeps(const Node& source, Kept kept, bool top) {
    switch (kept) {
    case Kept::TemplateCopy:
        // A top node with a mesh loses its other components unless it emits particles; nodes below
        // it keep theirs. For a drawn top with a sound and a drawn child with a sound, this mode
        // keeps the child's sound alone, Unmeshed keeps neither and All keeps both.
        return !top || !source.meshComponent || source.particlesComponent;
    case Kept::Unmeshed:
        return !source.meshComponent;
    case Kept::All:
        return true;
    }
    return false;
}

DataTree::MapPtr DataOf(const Node& source, Kept kept, bool top) {
    // A new map, so that replacing "components" and "nodes" below leaves the source's own data as
    // it was.
    auto copied = source.data ? std::make_shared<DataTree::Map>(*source.data) : std::make_shared<DataTree::Map>();
    auto components = std::make_shared<DataTree::Map>();
    const auto own =
        source.data ? HashtableExtensions::Get<DataTree::MapPtr>(*source.data, "components", nullptr) : nullptr;
    if (own && Keeps(source, kept, top)) {
        for (const auto& [key, value] : *own) {
            const Components::ComponentEntry* entry = key.IsString() ? Components::FindComponent(key.Text()) : nullptr;
            // The mesh is copied, not built; a maze entity is made by the maze for its own copies, never from data.
            if (!entry || entry->mesh || entry->key == "maze_component") continue;
            components->Set(key, value);
        }
    }
    copied->Set("components", components);
    auto nodes = std::make_shared<DataTree::List>();
    // Taken from the live children rather than the data, so nodes added or removed since loading
    // are reflected. Children that are not nodes are left out.
    for (const auto& child : source.children) {
        const Node* below = child ? child->AsNode() : nullptr;
        if (below) nodes->push_back(DataTree::Value(DataOf(*below, kept, false)));
    }
    copied->Set("nodes", nodes);
    return copied;
}

} // namespace

// The copy was built from the same data in the same order, so its children stand where the source's do.
void Pair(const Node& source, Node& copy, const std::function<void(const Node&, Node&)>& visit) {
    // A parent is visited before its children.
    visit(source, copy);
    // Bounded by the shorter list, so children without a counterpart are passed over.
    const std::size_t count = std::min(copy.children.size(), source.children.size());
    for (std::size_t i = 0; i < count; ++i) {
        Node* made = copy.children[i] ? copy.children[i]->AsNode() : nullptr;
        const Node* from = source.children[i] ? source.children[i]->AsNode() : nullptr;
        if (made && from) Pair(*from, *made, visit);
    }
}

DataTree::MapPtr DataOf(const Node& source, Kept kept) {
    return DataOf(source, kept, true);
}

Node& Make(BaseBehaviour& parent, const Node& source, Kept kept) {
    Node& copy = parent.CreateChild<Node>(DataOf(source, kept));
    // Runs after CreateChild, because the mesh and the assets are put on objects that must already
    // exist.
    Pair(source, copy, [](const Node& from, Node& made) {
        CopyMesh(made, from);
        ShareAssets(made, from);
    });
    // Comes after the meshes are in place, so the reset covers them too.
    copy.Reset();
    parent.instantiatedChildren.emplace_back(&copy);
    return copy;
}

void Remove(Node& copy) {
    if (BaseBehaviour* owner = copy.parent.Get()) {
        // Both lists are cleared at once because the object itself lasts until the end of the
        // frame; until then the parent would still count the copy among its children. A copy
        // without a parent is just destroyed.
        for (auto* list : {&owner->instantiatedChildren, &owner->children})
            std::erase_if(*list, [&copy](const Engine::Handle<BaseBehaviour>& entry) { return entry.Get() == &copy; });
    }
    copy.GetObject().Destroy();
}

} // namespace BookPlayer::Actions::NodeCopy
