#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "foundation/tween/Tween.h"
#include "foundation/tween/TweenBase.h"

#include <algorithm>
#include <ostream>

namespace Testing {

// What the engine holds alive: a book that is left must give back all that it took. Header-only, as the tween
// count comes from the foundation, which the engine's own tests do not link.
struct LiveCounts {
    int objects = 0;
    int textures = 0;
    int meshes = 0;
    int materials = 0;
    int clips = 0;
    int tweens = 0;

    static LiveCounts Now() {
        int slots = 0;
        const auto& tweens = Tween::GetTweens(slots);
        const auto running = std::count_if(tweens.begin(), tweens.begin() + slots,
                                           [](const auto& tween) { return tween && !tween->stop; });
        return {Engine::Object::LiveCount(),   Engine::Texture::LiveCount(),   Engine::Mesh::LiveCount(),
                Engine::Material::LiveCount(), Engine::AudioClip::LiveCount(), static_cast<int>(running)};
    }
    bool operator==(const LiveCounts&) const = default;
};

inline void PrintTo(const LiveCounts& counts, std::ostream* out) {
    *out << "objects " << counts.objects << ", textures " << counts.textures << ", meshes " << counts.meshes
         << ", materials " << counts.materials << ", clips " << counts.clips << ", tweens " << counts.tweens;
}

inline std::ostream& operator<<(std::ostream& out, const LiveCounts& counts) {
    PrintTo(counts, &out);
    return out;
}

} // namespace Testing
