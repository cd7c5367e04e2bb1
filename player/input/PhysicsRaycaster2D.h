#pragma once

#include "engine/input/Raycaster.h"
#include "engine/physics/Collider.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace BookPlayer {
class Scene;
}

namespace BookPlayer::Misc {

// The book player's pointer raycaster, one on the camera of every scene. It answers only with touchable book
// objects of its own scene, topmost sorting order first, and only while that scene may take touches: the current
// scene, the HUD and the HUD popup frame, or, while a popup is open, the popup and its frame.
class PhysicsRaycaster2D : public Engine::Raycaster {
public:
    static constexpr std::uint32_t kNoEventMaskSet = 0xFFFFFFFFU;
    static constexpr std::size_t MAX_HITS = 8;

    // Off while the host's rating or social flow runs: no raycaster of this kind answers.
    static inline bool touchesEnabled = true;

    Engine::Handle<Scene> scene;

    [[nodiscard]] std::uint32_t EventMask() const { return eventMask_; }
    void SetEventMask(std::uint32_t mask) { eventMask_ = mask; }
    // The camera's culling mask and the event mask; every layer without a camera.
    [[nodiscard]] std::uint32_t FinalEventMask() const;

    void Raycast(const Engine::PointerEventData& data, std::vector<Engine::RaycastResult>& results) override;
    [[nodiscard]] Engine::Camera* EventCamera() const override;

private:
    [[nodiscard]] bool MayAnswer() const;
    void TrackTouch(const std::vector<Engine::RaycastResult>& results) const;

    std::uint32_t eventMask_ = kNoEventMaskSet;
    std::array<Engine::RaycastHit, MAX_HITS> hitsArray_{};
    std::vector<std::pair<Engine::RaycastHit, int>> hits_;
};

} // namespace BookPlayer::Misc
