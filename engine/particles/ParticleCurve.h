#pragma once

#include <span>
#include <vector>

namespace Engine {

// A value over a particle's life, t from 0 (born) to 1 (dying): straight lines between keys, held flat before the
// first key and after the last. A curve without keys is 1 everywhere.
class ParticleCurve {
public:
    struct Key {
        float time = 0.0F;
        float value = 0.0F;
    };

    ParticleCurve() = default;
    static ParticleCurve Constant(float value);
    static ParticleCurve Linear(float start, float end);

    // Sorted by time on the way in.
    void SetKeys(std::span<const Key> keys);
    [[nodiscard]] const std::vector<Key>& Keys() const { return keys_; }

    [[nodiscard]] float Evaluate(float t) const;

private:
    std::vector<Key> keys_;
};

} // namespace Engine
