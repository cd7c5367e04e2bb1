#pragma once

#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

#include <glm/vec3.hpp>
#include <memory>
#include <string_view>

namespace BookPlayer::Actions {

// Glides the scene camera node of "object" to a position and zoom over `time` seconds of real time, and, for a
// perspective camera that steers the 3D book's camera, turns it too. "Complete" fires when the move has ended.
// While such a move runs the 3D book's camera ignores the device's tilt and the reader's hand.
class CameraAction : public BaseAction {
public:
    static constexpr std::string_view CAMERA_TAG = "camera-action";

    float targetZoom = 1.0f;
    // The camera node's end position in its parent's space.
    glm::vec3 targetVector{0.0f};
    // Degrees as the data gives them; the turn ends at their negation.
    glm::vec3 targetRotate{0.0f};
    Tween::EaseType easeType = Tween::EaseType::linear;
    std::shared_ptr<Tween::Base> moveTween;
    std::shared_ptr<Tween::Base> zoomTween;
    std::shared_ptr<Tween::Base> rotateTween;

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
    void StopPlaying() override;

private:
    [[nodiscard]] std::shared_ptr<Tween::Base> MakeZoom(Node& node);
    [[nodiscard]] std::shared_ptr<Tween::Base> MakeMove(Node& node, bool steersBook);
    [[nodiscard]] std::shared_ptr<Tween::Base> MakeRotation(Node& node);
    [[nodiscard]] std::shared_ptr<Tween::Base> Tagged(const std::shared_ptr<Tween::Base>& tween) const;
};

} // namespace BookPlayer::Actions
