#pragma once

#include "engine/core/Behaviour.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Engine {
class Material;
class Shader;
} // namespace Engine

namespace BookPlayer {

class Node;
class Scene;

// Materials shared between nodes: one per shader and texture keys. The textures come from the asset manager,
// registered once per node and material, so a texture's lifetime follows the scenes that use it while the material
// stays pooled until the book is unloaded. Shaders are found by name under "BookPlayer/".
class MaterialPool : public Engine::Behaviour {
public:
    using Material = std::shared_ptr<Engine::Material>;
    using Action = std::function<void(const Material&)>;
    static constexpr std::string_view SHADER_PREFIX = "BookPlayer/";
    static constexpr std::string_view DEFAULT_SHADER = "Default";
    static constexpr std::string_view SECOND_TEXTURE = "_SecondTex";

    // Hashed: a book registers one string per node and material, and must build in time linear in its nodes.
    std::unordered_map<std::string, Material> materials;
    std::unordered_set<std::string> registeredNodeMaterials;

    // The pooled material for the shader (none: "Default") and the keys. A node asking again for the same one
    // gets it without a new registration, and its action is not called for that request. None, with one error
    // line, when the shader does not exist.
    Material Register(const Node& node, std::optional<std::string_view> shaderName, std::string_view mainKey,
                      std::optional<std::string_view> secondaryKey, const Action& action);
    template <typename T>
    Material Register(const Node& node, std::optional<std::string_view> shaderName, std::string_view mainKey,
                      std::optional<std::string_view> secondaryKey, std::function<void(const Material&, T)> action,
                      T value) {
        return Register(node, shaderName, mainKey, secondaryKey,
                        [action = std::move(action), value](const Material& m) {
                            if (action) action(m, value);
                        });
    }
    // The scene form: the main texture only, registered for the scene.
    template <typename T>
    Material Register(const Scene& scene, std::optional<std::string_view> shaderName, std::string_view mainKey,
                      std::function<void(const Material&, T)> action, T value) {
        return RegisterForScene(scene, shaderName, mainKey, [action = std::move(action), value](const Material& m) {
            if (action) action(m, value);
        });
    }
    // Destroys every pooled material.
    void RemoveAll();

private:
    [[nodiscard]] static std::shared_ptr<Engine::Shader> FindShader(std::optional<std::string_view> shaderName,
                                                                    std::string& name);
    Material Pooled(const std::shared_ptr<Engine::Shader>& shader, const std::string& poolKey);
    Material RegisterForScene(const Scene& scene, std::optional<std::string_view> shaderName, std::string_view mainKey,
                              const Action& action);
};

} // namespace BookPlayer
