#pragma once

#include "engine/core/Behaviour.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {
class Object;
class Runtime;
} // namespace Engine

namespace BookPlayer {

// The marker on the root of an object template that a tessel-prefab node shows. The render-order manager hands it
// its running counter right after the node's own renderer took an order; a template with renderers of its own takes
// further orders by lowering the counter.
class TesselPrefab : public Engine::Behaviour {
public:
    virtual void SetRenderOrder(int& /*renderOrder*/) {}
};

// Object templates by path, one table per engine. A template makes a fresh object tree under the given parent; the
// caller owns what it made through the parent. Paths are those of "BookPlayer/TesselPrefabs/" + a node's "path".
class TesselPrefabLibrary {
public:
    using Template = std::function<Engine::Object&(Engine::Object& parent)>;
    static constexpr std::string_view FOLDER = "BookPlayer/TesselPrefabs/";

    explicit TesselPrefabLibrary(Engine::Runtime& /*runtime*/) {}

    // Replaces a template of the same path.
    static void Register(std::string path, Template make);
    // The template, shared while anybody holds it; none for a path that names none.
    [[nodiscard]] static std::shared_ptr<const Template> Load(std::string_view path);

private:
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
};

} // namespace BookPlayer
