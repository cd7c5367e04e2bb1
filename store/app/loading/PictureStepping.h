#pragma once

#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {
class Texture;
}

namespace BookStore {

// How a picture animation walks its pictures: from the first, forward, one every `seconds`. At an end it stops
// (without `loop`), turns and shows the end picture once more (with `pingPong`), or starts again from the other end.
// So in ping-pong each end picture stays for two steps: 1, 2, 3, 3, 2, 1, 1, 2, ...
struct PictureStepping {
    int count = 0;
    float seconds = 0;
    bool loop = true;
    bool pingPong = true;
};

// Shows each index in turn; ends at once without pictures.
[[nodiscard]] Engine::Routine StepPictures(PictureStepping walk, std::function<void(int)> show);

// A packed texture, its high-resolution variant first: `path` + the app's retina suffix, else `path` itself after
// an information line. None, with the resource's error line, when neither is packed.
std::shared_ptr<Engine::Texture> LoadRetinaTexture(const std::string& path);

} // namespace BookStore
