#pragma once

#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace BookPlayer::Actions {

class ComponentAction;

// Copies a whole component of the graph ("action", a Component action with its children) together with every node
// those actions animate, wires the copied actions to each other and to the copied nodes, and starts the copy; each
// start makes one more. A copy lives for "delay" seconds (0 or less: until destroyed), until the copied component
// delivers "Destroy" here, or until this action stops. Links inside a copy reach the copied actions; links leaving
// it reach the originals.
class InstantiateGroupAction : public BaseAction {
public:
    struct InstantiateGroup {
        std::shared_ptr<Tween::Base> destroyTimer;
        std::shared_ptr<BaseAction> baseAction;
        std::vector<Engine::Handle<Node>> nodes;
        std::vector<std::shared_ptr<BaseAction>> actions;
    };

    std::int32_t actionId = -1;
    bool spawnAtScane = false;
    float delay = -1.0f;
    std::weak_ptr<ComponentAction> action;
    // Found on the first start that finds the component; kept after that.
    std::optional<std::vector<Engine::Handle<Node>>> nodesToClone;
    std::vector<Engine::Handle<Node>> subNodesToClone;
    // The live copies, in the order they were made; none until the first start or after a stop.
    std::optional<std::vector<std::shared_ptr<InstantiateGroup>>> groups;

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
    // "Destroy" destroys the copy whose component delivered it.
    void InvokeMethod(std::string_view name) override;
    void StopPlaying() override;

private:
    using NodeMap = std::map<const Node*, Node*>;
    using ActionMap = std::map<const BaseAction*, std::shared_ptr<BaseAction>>;

    void FindNodesToClone(const ComponentAction& component);
    void MakeGroup(ComponentAction& component);
    std::shared_ptr<BaseAction> CopyAction(const BaseAction& source, const std::shared_ptr<BaseAction>& parentCopy,
                                           const NodeMap& nodes, ActionMap& copies);
    static void RetargetCopy(const BaseAction& source, BaseAction& copy, const NodeMap& nodes);
    void Relink(const ActionMap& copies);
    void DestroyGroup(InstantiateGroup& group);
    void TimerEnded(const std::weak_ptr<InstantiateGroup>& group);
};

} // namespace BookPlayer::Actions
