#pragma once

#include "player/components/MeshComponent.h"

namespace BookPlayer::Components {

// The picture a video action plays over: a plain mesh with no behaviour of its own.
class VideoComponent : public MeshComponent {};

} // namespace BookPlayer::Components
