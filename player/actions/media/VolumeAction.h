#pragma once

#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

#include <cstdint>
#include <memory>

namespace BookPlayer::Actions {

// Fades the volume of one Audio action ("action") to "volume" over "time" seconds, then completes. An id that
// names no Audio action leaves it started and never complete.
class VolumeAction : public BaseAction {
public:
    std::shared_ptr<Tween::Base> tween;
    std::int32_t soundActionId = -1;
    float volume = 1.0f;

    void Initialize(const DataTree::Map& data) override;
    void StopPlaying() override;
    void Start() override;

private:
    void Faded();
};

} // namespace BookPlayer::Actions
