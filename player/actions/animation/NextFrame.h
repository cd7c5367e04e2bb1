#pragma once

namespace BookPlayer::Actions {

// A wait that ends at the next frame: the tween registry first advances a tween in the frame after the one that
// started it, and one step of any frame is longer than this. Laps of a loop that take no time wait this long, so
// that a loop of no time repeats once a frame instead of without end inside one call.
inline constexpr float NEXT_FRAME_WAIT = 1e-3f;

} // namespace BookPlayer::Actions
