/*
 * Queues scene loads and unloads by name and carries them out together when ProcessRequests runs.
 * Load and Unload only append a request and hand back its operation, which ProcessRequests later
 * marks done and, when it worked, succeeded. The persistent scene made by the constructor stays at
 * the front of scenes_, and the code that picks the active scene relies on that position.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <algorithm>

namespace Engine {

SceneManager::SceneManager() {
    scenes_.push_back(std::make_unique<Scene>(std::string(PERSISTENT_NAME)));
    active_ = scenes_.front().get();
}

SceneManager::~SceneManager() {
    UnloadAllNow();
}

void SceneManager::Register(std::string name, Builder builder) {
    builders_[std::move(name)] = std::move(builder);
}

void SceneManager::Unregister(std::string_view name) {
    if (auto it = builders_.find(name); it != builders_.end()) builders_.erase(it);
}

bool SceneManager::IsRegistered(std::string_view name) const {
    return builders_.contains(name);
}

std::shared_ptr<SceneOperation> SceneManager::Load(std::string_view name) {
    auto operation = std::make_shared<SceneOperation>();
    requests_.push_back(Request{true, std::string(name), operation});
    return operation;
}

std::shared_ptr<SceneOperation> SceneManager::Unload(std::string_view name) {
    auto operation = std::make_shared<SceneOperation>();
    requests_.push_back(Request{false, std::string(name), operation});
    return operation;
}

// Only scenes already built count: a load still waiting in requests_ does not, so the returned
// operation is done at once and that load still goes ahead.
std::shared_ptr<SceneOperation> SceneManager::UnloadIfLoaded(std::string_view name) {
    if (IsLoaded(name)) return Unload(name);
    auto done = std::make_shared<SceneOperation>();
    done->done_ = done->succeeded_ = true;
    return done;
}

Scene* SceneManager::Find(std::string_view name) const {
    for (const auto& scene : scenes_) {
        if (scene->Name() == name) return scene.get();
    }
    return nullptr;
}

void SceneManager::ProcessRequests() {
    // Requests made while these run wait for the next frame.
    std::vector<Request> requests;
    requests.swap(requests_);
    for (auto& request : requests) {
        // Set before the outcome is known, so each early continue leaves an operation that is done
        // but not succeeded.
        request.operation->done_ = true;
        if (!request.load) {
            Scene* scene = Find(request.name);
            if (!scene || scene == &Persistent()) {
                Log::Error("scene '{}' is not loaded", request.name);
                continue;
            }
            UnloadNow(*scene);
            request.operation->succeeded_ = true;
            continue;
        }
        auto builder = builders_.find(request.name);
        if (builder == builders_.end()) {
            Log::Error("no scene named '{}'", request.name);
            continue;
        }
        scenes_.push_back(std::make_unique<Scene>(request.name));
        Scene& scene = *scenes_.back();
        Scene* previous = active_;
        // Objects that the builder makes without a parent land in the new scene.
        active_ = &scene;
        // A copy, so a builder that unregisters or replaces its own name does not destroy the
        // function being run.
        auto build = builder->second;
        build(scene);
        // The first scene loaded becomes the active one; later ones are added beside it.
        if (previous != &Persistent() && Find(previous->Name()) == previous) active_ = previous;
        request.operation->succeeded_ = true;
        loaded_.Invoke(scene);
    }
}

void SceneManager::UnloadNow(Scene& scene) {
    // Listeners run first, while the scene still has its objects.
    unloading_.Invoke(scene);
    scene.DestroyAllNow();
    auto it = std::ranges::find_if(scenes_, [&](const auto& loaded) { return loaded.get() == &scene; });
    if (active_ == &scene) active_ = scenes_.size() > 1 ? nullptr : &Persistent();
    scenes_.erase(it);
    // The oldest remaining loaded scene takes over: with Persistent, A and B loaded and A active,
    // unloading A leaves B at index 1.
    if (!active_) active_ = scenes_.size() > 1 ? scenes_[1].get() : &Persistent();
}

void SceneManager::UnloadAllNow() {
    while (scenes_.size() > 1)
        UnloadNow(*scenes_.back());
    if (!scenes_.empty()) scenes_.front()->DestroyAllNow();
    // Cleared last, so requests queued by destroy hooks go too.
    requests_.clear();
}

} // namespace Engine
