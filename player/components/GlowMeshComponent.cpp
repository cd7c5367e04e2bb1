/*
 * Chooses the glow shader for a mesh and keeps the glow invisible until something raises it. The
 * shader name is fixed in Initialize and used again in TextureLoaded, which switches to the
 * alpha-only variant once the picture's format is known. OnEnable and Hide both put the glow out
 * by writing the same hidden values.
 */
#include "player/components/GlowMeshComponent.h"

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/model/Scene.h"
#include "player/render/MaterialPool.h"

namespace BookPlayer::Components {
namespace {

constexpr std::string_view DEFAULT_GLOW_SHADER = "Glow";
constexpr std::string_view ALPHA_ONLY_SUFFIX = "A8";

// Empty material slots are skipped. "_Opacity" is not written, so the hidden look rests on these
// three values.
void PutOut(const std::vector<std::shared_ptr<Engine::Material>>& list) {
    for (const auto& material : list) {
        if (!material) continue;
        material->SetFloat("_Size", GlowMeshComponent::HIDDEN_SIZE);
        material->SetFloat("_Center", GlowMeshComponent::HIDDEN_CENTER);
        material->SetFloat("_Pow", GlowMeshComponent::HIDDEN_POW);
    }
}

} // namespace

void GlowMeshComponent::Initialize(const DataTree::MapPtr& data) {
    // Known before the base builds the materials, whose pictures may already be loaded.
    const DataTree::Map empty;
    shaderName = GetShaderName(data ? *data : empty);
    MeshComponent::Initialize(data);
}

// The ending depends on the scene, so a node without one gets the plain name. In a popup the
// default becomes "GlowPopup", and "GlowPopupA8" for an alpha-only picture.
std::string GlowMeshComponent::GetShaderName(const DataTree::Map& data) const {
    std::string name = HashtableExtensions::Get<std::string>(data, "shader", std::string(DEFAULT_GLOW_SHADER));
    const Scene* owner = GetScene();
    if (owner && owner->type == Scene::Type::Popup) name += "Popup";
    return name;
}

void GlowMeshComponent::Hide() {
    if (materialsClone) {
        PutOut(*materialsClone);
    } else if (materials) {
        PutOut(*materials);
    }
}

void GlowMeshComponent::OnEnable() {
    MeshComponent::OnEnable();
    // Writes the shared materials only; copies that already exist keep their values until Hide.
    if (materials) PutOut(*materials);
}

void GlowMeshComponent::TextureLoaded(const std::shared_ptr<Engine::Material>& material, int index) {
    const auto texture = material->MainTexture();
    if (!texture || texture->Format() != Engine::TextureFormat::Alpha8) return;
    auto shader =
        Engine::Shader::Find(std::string(MaterialPool::SHADER_PREFIX) + shaderName + std::string(ALPHA_ONLY_SUFFIX));
    // If the variant is not found, the material keeps its full shader.
    if (!shader) return;
    material->SetShader(shader);
    // The copy has a shader of its own to change, and the index may lie outside the list of
    // copies.
    if (materialsClone && index >= 0 && static_cast<std::size_t>(index) < materialsClone->size()) {
        if (const auto& clone = (*materialsClone)[static_cast<std::size_t>(index)]) clone->SetShader(shader);
    }
}

} // namespace BookPlayer::Components
