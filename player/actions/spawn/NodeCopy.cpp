#include "player/actions/spawn/NodeCopy.h"

#include "engine/core/Object.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/ParticlesComponent.h"
#include "player/components/TapZoneComponent.h"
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
    copy.meshComponent = made;
    copy.components.emplace_back(made);
}

} // namespace

// The copy was built from the same data in the same order, so its children stand where the source's do.
void Pair(const Node& source, Node& copy, const std::function<void(const Node&, Node&)>& visit) {
    visit(source, copy);
    const std::size_t count = std::min(copy.children.size(), source.children.size());
    for (std::size_t i = 0; i < count; ++i) {
        Node* made = copy.children[i] ? copy.children[i]->AsNode() : nullptr;
        const Node* from = source.children[i] ? source.children[i]->AsNode() : nullptr;
        if (made && from) Pair(*from, *made, visit);
    }
}

DataTree::MapPtr DataOf(const Node& source) {
    auto copied = source.data ? std::make_shared<DataTree::Map>(*source.data) : std::make_shared<DataTree::Map>();
    copied->Set("components", std::make_shared<DataTree::Map>());
    auto nodes = std::make_shared<DataTree::List>();
    for (const auto& child : source.children) {
        const Node* below = child ? child->AsNode() : nullptr;
        if (below) nodes->push_back(DataTree::Value(DataOf(*below)));
    }
    copied->Set("nodes", nodes);
    return copied;
}

Node& Make(BaseBehaviour& parent, const Node& source) {
    Node& copy = parent.CreateChild<Node>(DataOf(source));
    Pair(source, copy, [](const Node& from, Node& made) { CopyMesh(made, from); });
    copy.Reset();
    parent.instantiatedChildren.emplace_back(&copy);
    return copy;
}

void Remove(Node& copy) {
    if (BaseBehaviour* owner = copy.parent.Get()) {
        for (auto* list : {&owner->instantiatedChildren, &owner->children})
            std::erase_if(*list, [&copy](const Engine::Handle<BaseBehaviour>& entry) { return entry.Get() == &copy; });
    }
    copy.GetObject().Destroy();
}

} // namespace BookPlayer::Actions::NodeCopy
