#pragma once

#include "engine/core/Behaviour.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace BookPlayer {

class IRenderOrder;
class Node;

// Every drawn participant of the loaded book in one list. Whenever something changed it sorts them by their logical
// sorting order and hands out renderer sorting orders from 31999 downwards, at most once a frame, after every
// update. Participants register while enabled and unregister before they go; the list holds no ownership.
class RenderOrderManager : public Engine::Behaviour {
public:
    static constexpr int FIRST_RENDERER_ORDER = 31999;

    std::vector<IRenderOrder*> components;
    bool updateRequired = false;

    void Register(IRenderOrder& participant);
    void UnRegister(IRenderOrder* participant);
    // Takes the participant's wanted order as its sorting order when it changed.
    void UpdatePosition(IRenderOrder& participant);
    // UpdatePosition for the node's mesh and every node below it, depth first.
    void UpdateHierarchy(Node& node);
    void UpdateAll() { updateRequired = true; }
    void RemoveAll();

    // The sort and the handing out, when required.
    void Apply();
    void LateUpdate() override;

private:
    // Participants with their registration positions, kept between sorts so that a steady frame allocates nothing.
    std::vector<std::pair<IRenderOrder*, std::size_t>> sorting_;
};

} // namespace BookPlayer
