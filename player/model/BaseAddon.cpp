/*
 * Keeps the player's add-on list in step with which add-ons are enabled, entering each at most
 * once and doing nothing while there is no player instance.
 */
#include "player/model/BaseAddon.h"

#include "player/Player.h"

#include <algorithm>

namespace BookPlayer {

void BaseAddon::OnEnable() {
    Player* owner = Player::instance.Get();
    if (!owner) return;
    if (std::ranges::find(owner->addons, Engine::Handle<BaseAddon>(this)) == owner->addons.end())
        owner->addons.emplace_back(this);
}

void BaseAddon::OnDisable() {
    if (Player* owner = Player::instance.Get()) std::erase(owner->addons, Engine::Handle<BaseAddon>(this));
}

} // namespace BookPlayer
