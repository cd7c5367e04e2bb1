#pragma once

#include <cstdint>
#include <random>

namespace Engine {

// The engine's one source of randomness, seeded by the platform so that a seed and a script replay exactly.
class Random {
public:
    explicit Random(std::uint64_t seed) : generator_(seed) {}

    void Reseed(std::uint64_t seed) { generator_.seed(seed); }
    // An integer in [min, max); min when the range is empty.
    int Range(int min, int maxExclusive);
    // A float in [min, max].
    float Range(float min, float max);
    // A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    std::uint64_t Next() { return generator_(); }

private:
    std::mt19937_64 generator_;
};

} // namespace Engine
