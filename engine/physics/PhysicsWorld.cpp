#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Object.h"
#include "engine/core/RuntimeService.h"
#include "engine/physics/Collider.h"

#include <algorithm>

namespace Engine {
namespace {

// Behaviours of the object that have not been destroyed yet, as handles: a trigger call may destroy any of them.
std::vector<Handle<Behaviour>> Receivers(const Object& object) {
    std::vector<Handle<Behaviour>> receivers;
    for (const auto& behaviour : object.Behaviours())
        receivers.emplace_back(behaviour.get());
    return receivers;
}

} // namespace

PhysicsWorld::PhysicsWorld(Runtime& /*runtime*/) {
}

PhysicsWorld& PhysicsWorld::Current() {
    return RuntimeService<PhysicsWorld>::Get();
}

void PhysicsWorld::Add(Collider& collider) {
    collider.serial_ = nextSerial_++;
    colliders_.push_back(&collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    std::erase(colliders_, &collider);
    std::vector<Overlap> ended;
    std::erase_if(overlaps_, [&](const Overlap& overlap) {
        const bool involved = overlap.a.Get() == &collider || overlap.b.Get() == &collider;
        if (involved) ended.push_back(overlap);
        return involved;
    });
    for (const auto& overlap : ended)
        TellExit(overlap.a, overlap.b);
}

void PhysicsWorld::RunPhase() {
    const bool anyTrigger = std::ranges::any_of(colliders_, [](const Collider* c) { return c->IsTrigger(); });
    if (!anyTrigger && overlaps_.empty()) return;

    // The lists are kept between steps, so that a steady scene allocates nothing here.
    std::vector<Shape>& shapes = shapes_;
    shapes.clear();
    for (Collider* collider : colliders_)
        shapes.push_back({collider, collider->WorldBounds()});

    // Pairs with a trigger on at least one side whose bounds meet now; two shapes of one object never pair.
    std::vector<Overlap>& now = now_;
    now.clear();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            Collider& a = *shapes[i].collider;
            Collider& b = *shapes[j].collider;
            if (!a.IsTrigger() && !b.IsTrigger()) continue;
            if (&a.GetObject() == &b.GetObject() || !shapes[i].bounds.Overlaps(shapes[j].bounds)) continue;
            const bool ordered = a.Serial() < b.Serial();
            now.push_back({ordered ? a.Serial() : b.Serial(), ordered ? b.Serial() : a.Serial(), &a, &b});
        }
    }
    const auto same = [](const Overlap& x, const Overlap& y) { return x.first == y.first && x.second == y.second; };
    const auto contains = [&](const std::vector<Overlap>& list, const Overlap& overlap) {
        return std::ranges::any_of(list, [&](const Overlap& other) { return same(other, overlap); });
    };

    std::vector<Overlap>& ended = ended_;
    std::vector<Overlap>& began = began_;
    ended.clear();
    began.clear();
    for (const auto& overlap : overlaps_) {
        if (!contains(now, overlap)) ended.push_back(overlap);
    }
    for (const auto& overlap : now) {
        if (!contains(overlaps_, overlap)) began.push_back(overlap);
    }
    // The list is settled before anyone is told, so that a call that disables a collider finds it consistent.
    std::erase_if(overlaps_, [&](const Overlap& overlap) { return !contains(now, overlap); });
    overlaps_.insert(overlaps_.end(), began.begin(), began.end());

    // Calls may add or remove colliders, which changes the live lists but not these.
    for (const auto& overlap : ended)
        TellExit(overlap.a, overlap.b);
    for (const auto& overlap : began) {
        // An earlier call may have ended this overlap already by disabling one side.
        if (overlap.a && overlap.b && contains(overlaps_, overlap)) TellEnter(*overlap.a, *overlap.b);
    }
}

void PhysicsWorld::TellEnter(Collider& a, Collider& b) {
    const Handle<Collider> first(&a);
    const Handle<Collider> second(&b);
    // Entry goes to live behaviours only.
    for (const auto& [self, other] : {std::pair{first, second}, std::pair{second, first}}) {
        if (!self || !other) return;
        for (const auto& receiver : Receivers(self->GetObject())) {
            if (receiver && receiver->IsActiveAndEnabled() && other) receiver->OnTriggerEnter(*other);
        }
    }
}

void PhysicsWorld::TellExit(const Handle<Collider>& a, const Handle<Collider>& b) {
    // Exit goes to every behaviour not yet destroyed, disabled ones included, so that whoever heard of an overlap
    // hears of its end even when the end is its own object going away.
    for (const auto& [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
        if (!self || !other) continue;
        for (const auto& receiver : Receivers(self->GetObject())) {
            if (receiver && other) receiver->OnTriggerExit(*other);
        }
    }
}

} // namespace Engine
