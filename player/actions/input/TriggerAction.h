#pragma once

#include "engine/core/Event.h"
#include "player/actions/BaseAction.h"

namespace Engine {
class Collider;
}

namespace BookPlayer::Actions {

// Makes its target node a trigger zone: "Enter" and "Exit" fire when one of the watched nodes ("objects") comes
// into or leaves it, once for each time "objects" names that node.
class TriggerAction : public BaseAction {
public:
    bool isActive = false;

    void Start() override;
    void StopPlaying() override;
    // Zones whose collider appears later (a hidden zone shown) become triggers as soon as it exists.
    void Update() override;

private:
    void Entered(Engine::Collider& other);
    void Left(Engine::Collider& other);
    void Fire(Engine::Collider& other, std::string_view exit);
    void AddUsers(int change);

    Engine::Connection entered_;
    Engine::Connection left_;
};

} // namespace BookPlayer::Actions
