#pragma once

#include "player/components/MeshComponent.h"

#include <string>

namespace BookPlayer::Components {

// A mesh drawn with a glow shader, at rest invisible, that the glow action brings up by writing "_Opacity",
// "_Center", "_Size" and "_Pow" into its own copies of the materials.
class GlowMeshComponent : public MeshComponent {
public:
    static constexpr float HIDDEN_SIZE = 100.0f;
    static constexpr float HIDDEN_CENTER = 2.0f;
    static constexpr float HIDDEN_POW = 0.0001f;

    // The shader name chosen from the data, without the prefix and without the alpha-only ending.
    std::string shaderName;

    void Initialize(const DataTree::MapPtr& data) override;
    using MeshComponent::Initialize;
    // Puts the glow out on the copies, or on the shared materials when there are no copies.
    void Hide();

    void OnEnable() override;
    // A picture of coverage only (alpha-only) takes the shader's alpha variant, on the copy of that slot too.
    void TextureLoaded(const std::shared_ptr<Engine::Material>& material, int index) override;

protected:
    [[nodiscard]] std::string GetShaderName(const DataTree::Map& data) const override;
};

} // namespace BookPlayer::Components
