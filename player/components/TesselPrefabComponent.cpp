/*
 * Reads a template path from the node's data, builds the template's object tree under the node on
 * enable and destroys it on disable. The path must be read before the enable that should show it,
 * since an empty path ends OnEnable early. The marker found on the built root receives the
 * render-order counter until the next disable.
 */
#include "player/components/TesselPrefabComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace BookPlayer::Components {

void TesselPrefabComponent::Initialize(const DataTree::MapPtr& data) {
    MeshComponent::Initialize(data);
    const DataTree::Value* value = data ? data->Find("path") : nullptr;
    const auto* text = value ? value->If<std::string>() : nullptr;
    if (!text) {
        Engine::Log::Warning("The prefab of '{}' names no path", GetObject().Name());
        return;
    }
    path = *text;
}

void TesselPrefabComponent::SetRenderOrder(int& order) {
    if (TesselPrefab* marker = tesselPrefab_.Get()) marker->SetRenderOrder(order);
}

void TesselPrefabComponent::OnEnable() {
    MeshComponent::OnEnable();
    if (path.empty()) return;
    if (!template_) template_ = TesselPrefabLibrary::Load(std::string(TesselPrefabLibrary::FOLDER) + path);
    if (!template_ || !*template_) return;
    if (!instance_) instance_ = &(*template_)(GetObject());
    Engine::Object* made = instance_.Get();
    if (!made) return;
    // Matters only for a template that attached its root elsewhere.
    if (made->Parent() != &GetObject()) made->SetParent(&GetObject(), false);
    Engine::Transform& placed = made->GetTransform();
    placed.SetLocalPosition(glm::vec3(0.0f));
    placed.SetLocalScale(glm::vec3(1.0f));
    placed.SetLocalEulerAngles(glm::vec3(0.0f));
    tesselPrefab_ = made->GetBehaviour<TesselPrefab>();
}

void TesselPrefabComponent::OnDisable() {
    MeshComponent::OnDisable();
    if (Engine::Object* made = instance_.Get()) made->Destroy();
    // With the handle cleared, the next enable builds a fresh tree.
    instance_ = nullptr;
    tesselPrefab_ = nullptr;
    // Resources are shared weakly: the template goes once the last holder lets go.
    template_ = nullptr;
}

} // namespace BookPlayer::Components
