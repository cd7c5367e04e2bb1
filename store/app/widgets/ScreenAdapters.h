#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <glm/glm.hpp>

namespace BookStore::UI {

// Keeps its object at a point between two others (world positions): (obj1 + obj2) x ratio, so the midpoint with the
// default ratio. Once at start, or every frame.
class AnchoredBetweenTwoObjects final : public Engine::Behaviour {
public:
    enum class Type { PosOnStart = 0, PosOnUpdate = 1 };

    Type type = Type::PosOnStart;
    Engine::Handle<Engine::Object> obj1;
    Engine::Handle<Engine::Object> obj2;
    float ratio = 0.5F;

    void Start() override;
    void Update() override;

private:
    void Place();
};

} // namespace BookStore::UI

namespace BookStore {

// Halves the canvas scale of its object on the one phone screen whose notch needs it, 2436 x 1125 pixels held
// sideways.
class IphoneX final : public Engine::Behaviour {
public:
    static constexpr int WIDTH = 2436;
    static constexpr int HEIGHT = 1125;
    static constexpr float SCALE_FACTOR = 0.5F;

    void Start() override;
};

// Scales its object with the screen's shape: `startScale` at the start ratio, `endScale` at the end ratio, in
// between by how far the screen's ratio is from the start one, either way, and no further than the end scale.
class ScaleByScreenRatio final : public Engine::Behaviour {
public:
    float startWidth = 16;
    float startHeight = 9;
    float startScale = 1;
    float endWidth = 4;
    float endHeight = 3;
    float endScale = 1.2F;

    [[nodiscard]] float ScaleFor(glm::vec2 screen) const;
    void Update() override;
};

} // namespace BookStore
