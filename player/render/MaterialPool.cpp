/*
 * Hands out shared materials and arranges for their textures to arrive later. Both registration
 * forms find the shader, build a pool key from shader and texture keys, and fetch or create the
 * material under it. A second key, with the serial of the node or scene in front, records who has
 * already registered, so a repeated request returns early. The material is returned at once, and
 * the asset manager's callbacks set its textures and then run the caller's action.
 */
#include "player/render/MaterialPool.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "player/Player.h"
#include "player/assets/AssetsManager.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

namespace BookPlayer {

std::shared_ptr<Engine::Shader> MaterialPool::FindShader(std::optional<std::string_view> shaderName,
                                                         std::string& name) {
    // Hands back the name without the prefix. A missing and an empty name both select the default
    // shader.
    name = std::string(shaderName && !shaderName->empty() ? *shaderName : DEFAULT_SHADER);
    auto shader = Engine::Shader::Find(std::string(SHADER_PREFIX) + name);
    if (!shader) Engine::Log::Error("Shader not found: {}", name);
    return shader;
}

// The shader is used only when the key is new, so the key has to identify the shader as well; both
// callers put its instance id first.
MaterialPool::Material MaterialPool::Pooled(const std::shared_ptr<Engine::Shader>& shader, const std::string& poolKey) {
    if (const auto found = materials.find(poolKey); found != materials.end()) return found->second;
    Material made = Engine::Material::Create(shader);
    materials.emplace(poolKey, made);
    return made;
}

MaterialPool::Material MaterialPool::Register(const Node& node, std::optional<std::string_view> shaderName,
                                              std::string_view mainKey, std::optional<std::string_view> secondaryKey,
                                              const Action& action) {
    std::string name;
    const auto shader = FindShader(shaderName, name);
    if (!shader) return nullptr;
    // For instance id 12 with the keys "a" and "b" this gives "12.a.b"; for the node with serial 7
    // the node key is then "7|12.a.b".
    std::string poolKey = std::to_string(shader->InstanceId()) + "." + std::string(mainKey);
    if (secondaryKey) poolKey += "." + std::string(*secondaryKey);
    // By the node itself: nodes without an id, or sharing one, each hold the texture for their own scene.
    const std::string nodeKey = std::to_string(node.serial) + "|" + poolKey;
    // Read before Pooled, which adds the key and would make this true every time.
    const bool pooled = materials.contains(poolKey);
    Material material = Pooled(shader, poolKey);
    // Another node asking for a pooled material still goes on to register: it shares the material
    // but needs its own hold on the texture.
    if (pooled && registeredNodeMaterials.contains(nodeKey)) return material;
    registeredNodeMaterials.insert(nodeKey);

    const Player* owner = node.player.Get();
    AssetsManager* assets = owner ? owner->assetsManager.Get() : nullptr;
    if (!assets) return material;
    // With no second key, a shader that has a second texture slot gets the main texture in both.
    const bool copiesToSecond = !secondaryKey && shader->HasProperty(SECOND_TEXTURE);
    // Weak, so that a waiting callback does not keep the material alive after the pool has dropped
    // it; a texture arriving later is then ignored.
    const std::weak_ptr<Engine::Material> weak = material;
    assets->Register<Engine::Texture>(node, mainKey,
                                      [weak, copiesToSecond, action](const std::shared_ptr<Engine::Texture>& texture) {
                                          const Material held = weak.lock();
                                          if (!held) return;
                                          held->SetMainTexture(texture);
                                          if (copiesToSecond) held->SetTexture(SECOND_TEXTURE, texture);
                                          // Runs after each texture that arrives, so with two keys
                                          // an action can be called while the other texture is
                                          // still not set.
                                          if (action) action(held);
                                      });
    if (secondaryKey) {
        assets->Register<Engine::Texture>(node, *secondaryKey,
                                          [weak, action](const std::shared_ptr<Engine::Texture>& texture) {
                                              const Material held = weak.lock();
                                              if (!held) return;
                                              held->SetTexture(SECOND_TEXTURE, texture);
                                              if (action) action(held);
                                          });
    }
    return material;
}

// Works like the node form, but with one texture, and without copying it to a second slot.
MaterialPool::Material MaterialPool::RegisterForScene(const Scene& scene, std::optional<std::string_view> shaderName,
                                                      std::string_view mainKey, const Action& action) {
    std::string name;
    const auto shader = FindShader(shaderName, name);
    if (!shader) return nullptr;
    const std::string poolKey = std::to_string(shader->InstanceId()) + "." + std::string(mainKey);
    const std::string sceneKey = std::to_string(scene.serial) + "|" + poolKey;
    const bool pooled = materials.contains(poolKey);
    Material material = Pooled(shader, poolKey);
    if (pooled && registeredNodeMaterials.contains(sceneKey)) return material;
    registeredNodeMaterials.insert(sceneKey);
    const Player* owner = scene.player.Get();
    if (AssetsManager* assets = owner ? owner->assetsManager.Get() : nullptr) {
        const std::weak_ptr<Engine::Material> weak = material;
        assets->Register<Engine::Texture>(scene, mainKey,
                                          [weak, action](const std::shared_ptr<Engine::Texture>& texture) {
                                              const Material held = weak.lock();
                                              if (!held) return;
                                              held->SetMainTexture(texture);
                                              if (action) action(held);
                                          });
    }
    return material;
}

void MaterialPool::RemoveAll() {
    // Both go together. If old registrations stayed, the first user would recreate a material, and
    // a second one with a stale key would be taken for registered and never ask for its texture.
    materials.clear();
    registeredNodeMaterials.clear();
}

} // namespace BookPlayer
