#pragma once

#include "player/model/BaseBehaviour.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace BookPlayer {

namespace Actions {
class BaseAction;
class PopupAction;
} // namespace Actions

enum class ProjectType { TwoD = 0, ThreeD = 1 };

// What an id of the project stands for: a scene or node, or an action.
struct ProjectReference {
    Engine::Handle<BaseBehaviour> object;
    std::shared_ptr<Actions::BaseAction> action;
};

// The loaded book: its scenes in data order, the scenes shown as pages, the special scenes, and one map from id to
// every scene, node and action, which relations and targets are resolved through.
class Project : public BaseBehaviour {
public:
    std::string uuid;
    std::vector<Engine::Handle<Scene>> scenes;
    // The scenes currently shown as pages, in scene order.
    std::vector<Engine::Handle<Scene>> pages;
    Engine::Handle<Scene> mainMenuScene;
    Engine::Handle<Scene> hudScene;
    Engine::Handle<Scene> hudPopupScene;
    // Nodes and scenes keep the first object registered under an id; actions replace what is there.
    std::unordered_map<std::int32_t, ProjectReference> references;
    ProjectType type = ProjectType::TwoD;
    // The popup action that opened the popup now shown; written only by popup actions.
    std::weak_ptr<Actions::PopupAction> currentPopupAction;

    [[nodiscard]] bool IsAugmentedReality() const { return augmented_; }
    [[nodiscard]] bool Is2D() const { return type == ProjectType::TwoD; }
    [[nodiscard]] bool Is3D() const { return type == ProjectType::ThreeD; }

    // The node, or the action, registered under the id; none when the id names something else or nothing.
    [[nodiscard]] Node* ReferencedNode(std::int32_t referenceId) const;
    [[nodiscard]] std::shared_ptr<Actions::BaseAction> ReferencedAction(std::int32_t referenceId) const;

    // Builds every scene with its nodes and actions, the page list, and then prepares the actions, once every id of
    // the book is known.
    void Initialize() override;
    // The enabled page scenes that the locale, the reading mode and the rating admit, in scene order; the HUD and
    // the reading state ("pages") follow.
    void UpdatePages();
    [[nodiscard]] Project* AsProject() override { return this; }

private:
    void CreateScenes(const DataTree::List& entries);
    void RegisterBookSettings();
    // A setting's asset key: a string, or a map from locale to string with a "default" entry.
    [[nodiscard]] std::optional<std::string> SettingKey(const DataTree::Value* value) const;
    [[nodiscard]] bool PassesFilter(const Scene& candidate) const;

    bool augmented_ = false;
};

} // namespace BookPlayer
