#pragma once

#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BookPlayer::Actions {

// Moves, turns or scales every target node towards one target vector, all with the same time and ease, once, back
// and forth ("ping_pong") or round and round ("loop"). "Complete" fires when a run that does not loop has ended.
// An influence may take its tweens and scrub them itself.
class TransformAction : public BaseAction {
public:
    static constexpr std::string_view TRANSFORM_TAG = "transform";

    // A position, Euler angles in degrees, or a scale.
    glm::vec3 targetVector{0.0f};
    bool loop = false;
    bool pingPong = false;
    // Positions in the parent's space rather than in the world's.
    bool isLocal = true;
    bool isOffset = false;
    bool resetOnStop = false;
    // Each target's value of the animated property when the tweens were set up, in target order.
    std::optional<std::vector<glm::vec3>> initialVector;
    std::optional<std::string> transformType;
    bool playing = false;
    Tween::EaseType easeType = Tween::EaseType::linear;
    // One per target, empty for an unknown property; none while not set up.
    std::optional<std::vector<std::shared_ptr<Tween::Base>>> tweens;

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Start() override;
    void Stop() override;
    void StopPlaying() override;
    void ResetAction() override;

    // The run's tweens, made unstarted when there are none; none when a target has gone.
    std::optional<std::vector<std::shared_ptr<Tween::Base>>> SetupTweens();

private:
    enum class Property { None, Position, Rotation, Scale };

    [[nodiscard]] Property Animated() const;
    [[nodiscard]] std::shared_ptr<Tween::Base> MakeTween(Node& node, Property property, glm::vec3 end);
    // The nodes back at their captured values.
    void ResetState();
    void RunEnded();
    void RunCompleted();
    void Repeated();
    void Reversed();
};

} // namespace BookPlayer::Actions
