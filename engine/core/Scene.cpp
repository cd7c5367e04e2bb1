#include "engine/core/Scene.h"

#include "engine/core/Object.h"

namespace Engine {
namespace {

Object* FindIn(const std::vector<std::unique_ptr<Object>>& objects, std::string_view name) {
    for (const auto& object : objects) {
        if (object->Name() == name) return object.get();
        if (Object* found = FindIn(object->Children(), name)) return found;
    }
    return nullptr;
}

} // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {
}

Scene::~Scene() {
    DestroyAllNow();
}

Object* Scene::Find(std::string_view name) const {
    return FindIn(roots_, name);
}

void Scene::DestroyAllNow() {
    // A destroy hook may make new objects here; keep going until the scene is empty.
    while (!roots_.empty())
        roots_.back()->DestroyNow();
}

} // namespace Engine
