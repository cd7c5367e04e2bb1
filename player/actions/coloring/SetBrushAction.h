#pragma once

#include "player/actions/BaseAction.h"

namespace BookPlayer::Actions {

// Sets the brush of colouring pictures: its radius in screen pixels and its hardness from 0 to 10, shared by every
// book for the whole run. A page with a brush action starts with a brush of 50 pixels and hardness 5 each time it
// is shown; a start takes the action's own values, a value below 0 keeping the current one. Fires "Start" only.
class SetBrushAction : public BaseAction {
public:
    static constexpr float DEFAULT_RADIUS = 50.0f;
    static constexpr float DEFAULT_HARDNESS = 5.0f;

    float radius = -1.0f;
    float hardness = -1.0f;

    [[nodiscard]] static float Radius() { return radius_; }
    static void SetRadius(float value) { radius_ = value; }
    [[nodiscard]] static float Hardness() { return hardness_; }
    static void SetHardness(float value) { hardness_ = value; }

    void Initialize(const DataTree::Map& data) override;
    void Awake() override;
    void Start() override;

private:
    // 0 when the app starts: nothing paints until a page with a brush action is shown.
    static inline float radius_ = 0.0f;
    static inline float hardness_ = 0.0f;
};

} // namespace BookPlayer::Actions
