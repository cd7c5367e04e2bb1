#pragma once

#include "player/components/MeshComponent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace BookPlayer::Components {

// A mesh with several frames, one shown at a time (flip-book pictures that the animate action steps through). The
// frames are read once and kept; a switch refills the one mesh in place, and the collider with it.
class FrameAnimationComponent : public MeshComponent {
public:
    struct Frame {
        std::vector<glm::vec3> vertices;
        std::vector<glm::vec2> uv;
        std::optional<std::vector<glm::vec2>> uv2;
        std::vector<std::vector<std::uint32_t>> indices;
        // One per sub-mesh, from the pool; empty when the frame names no materials.
        std::vector<std::shared_ptr<Engine::Material>> materials;
    };

    [[nodiscard]] const std::vector<Frame>& Frames() const { return frames_; }
    [[nodiscard]] int DefaultFrame() const { return defaultFrame_; }
    [[nodiscard]] int TotalFrames() const { return static_cast<int>(frames_.size()); }
    // The frame shown, -1 before the first reset. A value out of range shows the nearest frame.
    [[nodiscard]] int CurrentFrame() const { return currentFrame_; }
    void SetCurrentFrame(int frame);

    // A copy of another frame animation takes its frames too, so that it can be stepped like the original.
    void Initialize(const MeshComponent& original) override;
    using MeshComponent::Initialize;
    void Reset() override;
    void OnDestroy() override;

protected:
    void CreateMesh(const DataTree::MapPtr& data) override;

private:
    // Reads one frame map; false, with a warning, for a frame that would draw past its vertices.
    bool ReadFrame(DataTree::Map& frameData, const std::string& shader, Frame& frame);
    void FillMesh(const Frame& frame);

    std::vector<Frame> frames_;
    int defaultFrame_ = 0;
    int currentFrame_ = -1;
};

} // namespace BookPlayer::Components
