#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A scene load or unload in progress; a routine can await it.
class SceneOperation {
public:
    [[nodiscard]] bool IsDone() const { return done_; }
    [[nodiscard]] bool Succeeded() const { return succeeded_; }

private:
    friend class SceneManager;
    bool done_ = false;
    bool succeeded_ = false;
};

// Scenes by name. A scene is a registered builder that fills an empty scene with objects; loading is additive and
// happens at the start of the next frame, as does unloading. One scene, "Persistent", lives for the whole run and
// holds what must survive every load.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    static constexpr std::string_view PERSISTENT_NAME = "Persistent";

    SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    ~SceneManager();

    void Register(std::string name, Builder builder);
    void Unregister(std::string_view name);
    [[nodiscard]] bool IsRegistered(std::string_view name) const;

    // An unknown name fails the operation with an error line.
    std::shared_ptr<SceneOperation> Load(std::string_view name);
    std::shared_ptr<SceneOperation> Unload(std::string_view name);
    // Unloads the scene when it is loaded; an operation that is done at once otherwise.
    std::shared_ptr<SceneOperation> UnloadIfLoaded(std::string_view name);

    [[nodiscard]] Scene* Find(std::string_view name) const;
    [[nodiscard]] bool IsLoaded(std::string_view name) const { return Find(name) != nullptr; }
    [[nodiscard]] Scene& Active() const { return *active_; }
    void SetActive(Scene& scene) { active_ = &scene; }
    [[nodiscard]] Scene& Persistent() const { return *scenes_.front(); }
    [[nodiscard]] const std::vector<std::unique_ptr<Scene>>& Loaded() const { return scenes_; }

    Event<Scene&>& SceneLoaded() { return loaded_; }
    Event<Scene&>& SceneUnloading() { return unloading_; }

    // Runs the requested unloads, then loads, in request order; the engine calls it at the start of each frame.
    void ProcessRequests();
    // Destroys every scene at once, the persistent one last.
    void UnloadAllNow();

private:
    struct Request {
        bool load;
        std::string name;
        std::shared_ptr<SceneOperation> operation;
    };
    void UnloadNow(Scene& scene);

    std::map<std::string, Builder, std::less<>> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<Request> requests_;
    Scene* active_;
    Event<Scene&> loaded_;
    Event<Scene&> unloading_;
};

} // namespace Engine
