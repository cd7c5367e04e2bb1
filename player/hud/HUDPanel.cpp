#include "player/hud/HUDPanel.h"

#include "engine/core/Object.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <algorithm>

namespace BookPlayer {

Scene* HUDPanel::OwnScene() {
    // Added to a node's object, a panel is enabled before its node is set.
    if (!node) node = GetObject().GetBehaviour<Node>();
    const Node* owner = node.Get();
    return owner ? owner->scene.Get() : nullptr;
}

void HUDPanel::OnEnable() {
    Scene* scene = OwnScene();
    if (!scene) return;
    if (!scene->hudPanels) scene->hudPanels.emplace();
    if (std::ranges::find(*scene->hudPanels, Engine::Handle<HUDPanel>(this)) == scene->hudPanels->end())
        scene->hudPanels->emplace_back(this);
}

void HUDPanel::OnDisable() {
    Scene* scene = OwnScene();
    if (scene && scene->hudPanels) std::erase(*scene->hudPanels, Engine::Handle<HUDPanel>(this));
}

} // namespace BookPlayer
