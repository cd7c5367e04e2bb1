/*
 * Turns the participants' sort keys into consecutive renderer orders, at most once per LateUpdate.
 * Registering or a changed key only sets a flag; Apply then sorts everything and numbers it
 * downwards from the top. The list holds plain pointers, so a participant must unregister before
 * it is destroyed.
 */
#include "player/render/RenderOrderManager.h"

#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/render/IRenderOrder.h"

#include <algorithm>

namespace BookPlayer {

void RenderOrderManager::Register(IRenderOrder& participant) {
    components.push_back(&participant);
    updateRequired = true;
}

void RenderOrderManager::UnRegister(IRenderOrder* participant) {
    // No update is requested: the remaining participants keep their order relative to each other.
    if (participant) std::erase(components, participant);
}

void RenderOrderManager::UpdatePosition(IRenderOrder& participant) {
    const int wanted = participant.VirtualRenderOrder();
    // An unchanged key causes no new sort.
    if (wanted == participant.SortingOrder()) return;
    participant.SetSortingOrder(wanted);
    updateRequired = true;
}

void RenderOrderManager::UpdateHierarchy(Node& node) {
    if (Components::MeshComponent* mesh = node.meshComponent.Get()) UpdatePosition(*mesh);
    for (const auto& child : node.children) {
        if (Node* childNode = child ? child->AsNode() : nullptr) UpdateHierarchy(*childNode);
    }
}

void RenderOrderManager::RemoveAll() {
    components.clear();
    updateRequired = false;
}

void RenderOrderManager::Apply() {
    if (!updateRequired) return;
    // Stable: participants of equal order keep their registration order.
    sorting_.clear();
    for (std::size_t i = 0; i < components.size(); ++i)
        sorting_.emplace_back(components[i], i);
    std::ranges::sort(sorting_, [](const auto& a, const auto& b) {
        const int orderA = a.first->SortingOrder();
        const int orderB = b.first->SortingOrder();
        // Largest key first; on a tie the earlier position wins and so gets the larger renderer
        // order.
        return orderA != orderB ? orderA > orderB : a.second < b.second;
    });
    for (std::size_t i = 0; i < sorting_.size(); ++i)
        components[i] = sorting_[i].first;
    // One above the first order, as the loop lowers it before use. Keys 9 and 5 get
    // FIRST_RENDERER_ORDER and one less.
    int counter = FIRST_RENDERER_ORDER + 1;
    // Walked over the sorted copy: a participant told its order may register or unregister others.
    for (const auto& [participant, position] : sorting_) {
        --counter;
        participant->SetRendererSortingOrder(counter);
        // Passed by reference: a participant that lowers it by 2 pushes the next one down by 3 in
        // total.
        participant->SetRenderOrder(counter);
    }
    updateRequired = false;
}

void RenderOrderManager::LateUpdate() {
    Apply();
}

} // namespace BookPlayer
