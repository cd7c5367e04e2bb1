#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// A reusable piece of graph: its children hold entry markers (ComponentIn), whose "Start" relations run when the
// component starts, and exit markers (ComponentOut), which complete it. Stopping it halts everything inside.
class ComponentAction : public BaseAction {
public:
    bool stopOnComplete = false;

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Start() override;
    void Stop() override;
    void Complete() override;

private:
    // Every descendant halts, depth first, each before its children.
    void StopDescendants() const;
};

// An entry of its parent component; it does nothing itself.
class ComponentInAction : public BaseAction {};

// An exit of its parent component: starting it, or its in point "Complete", completes the parent.
class ComponentOutAction : public BaseAction {
public:
    void InvokeMethod(std::string_view name) override;
    void Start() override;

private:
    void CompleteParent() const;
};

} // namespace BookPlayer::Actions
