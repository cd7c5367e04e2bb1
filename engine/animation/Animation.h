#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;

// An animation player: named clips that move the objects below its own, one clip at a time, from its start, on the
// game clock. A clip is sampled when it starts and in every update until its end, where it leaves its last pose and
// stops. Stopping (and adding a clip) leaves the pose where it is. Objects a track names are looked up when the clip
// starts; one that is missing, or goes while the clip plays, is skipped.
class Animation final : public Behaviour {
public:
    // A clip of a name already held replaces it.
    void AddClip(AnimationClip clip);
    // Starts the clip from its beginning in place of the one playing; false, and nothing changes, for a name that
    // is not held.
    bool Play(std::string_view name);
    void Stop();
    [[nodiscard]] bool IsPlaying() const { return playing_ != nullptr; }
    [[nodiscard]] bool IsPlaying(std::string_view name) const;

    void Update() override;
    void OnDisable() override;

private:
    void Sample();

    std::vector<AnimationClip> clips_;
    const AnimationClip* playing_ = nullptr;
    // One target a track of the clip playing, in track order.
    std::vector<Handle<Object>> targets_;
    float time_ = 0.0F;
};

} // namespace Engine
