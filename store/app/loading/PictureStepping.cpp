/*
 * Walks picture indices in a routine that hands each one to a callback and then waits, and loads
 * textures by trying the high-resolution name before the plain one.
 */
#include "store/app/loading/PictureStepping.h"

#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "foundation/log/NDebug.h"
#include "store/app/ScenesManager.h"

#include <utility>

namespace BookStore {
namespace {

bool Packed(const std::string& name) {
    const Engine::Resources& assets = Engine::Runtime::Current().Assets();
    if (assets.Resolve(name)) return true;
    for (const std::string& extension : Engine::Texture::FileExtensions())
        if (assets.Resolve(name + extension)) return true;
    return false;
}

} // namespace

Engine::Routine StepPictures(PictureStepping walk, std::function<void(int)> show) {
    if (walk.count <= 0) co_return;
    int index = 0;
    int direction = 1;
    for (;;) {
        show(index);
        co_await Engine::Seconds{walk.seconds};
        int next = index + direction;
        if (next >= walk.count || next < 0) {
            if (!walk.loop) co_return;
            if (walk.pingPong) {
                direction = -direction;
                // Staying on the end index keeps it in range even for a single picture, which is
                // then shown again at each step.
                next = index;
            } else {
                next = next < 0 ? walk.count - 1 : 0;
            }
        }
        index = next;
    }
}

std::shared_ptr<Engine::Texture> LoadRetinaTexture(const std::string& path) {
    const ScenesManager* flow = ScenesManager::Instance();
    // Without a ScenesManager nothing is appended, and the first try is already `path` itself.
    const std::string retina = path + (flow ? flow->retinaSuffix : std::string());
    Engine::Resources& assets = Engine::Runtime::Current().Assets();
    // Checked before loading, so that a variant that is not packed costs an information line and
    // not the resource's error line.
    if (Packed(retina)) return assets.Load<Engine::Texture>(retina);
    NDebug::Log("not found retina image at path:" + path);
    return assets.Load<Engine::Texture>(path);
}

} // namespace BookStore
