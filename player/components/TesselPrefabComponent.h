#pragma once

#include "engine/core/Handle.h"
#include "player/components/MeshComponent.h"
#include "player/components/TesselPrefab.h"

#include <memory>
#include <string>

namespace BookPlayer::Components {

// Shows an object template of the app (named by data "path") under the node: made at every enable, destroyed at
// every disable. The node itself draws nothing.
class TesselPrefabComponent : public MeshComponent {
public:
    std::string path;

    void Initialize(const DataTree::MapPtr& data) override;
    using MeshComponent::Initialize;
    [[nodiscard]] Engine::Object* Instance() const { return instance_.Get(); }
    // After the node's own order: the template's marker may take more orders by lowering the counter.
    void SetRenderOrder(int& order) override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    void CreateMesh(const DataTree::MapPtr& /*data*/) override {}
    void CreateRenderer(const DataTree::MapPtr& /*data*/) override {}

private:
    std::shared_ptr<const TesselPrefabLibrary::Template> template_;
    Engine::Handle<Engine::Object> instance_;
    Engine::Handle<TesselPrefab> tesselPrefab_;
};

} // namespace BookPlayer::Components
