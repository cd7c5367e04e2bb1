#pragma once

#include "engine/core/Behaviour.h"

#include <memory>

namespace Engine {
class Material;
}

// A blurred reflection overlay that fades in and out. It drives two values of its material together (the UI/Mirror
// shader's "_Blur" and "_Mirror"), and hides by deactivating its object. Show on a hidden mirror starts from nothing;
// Show during a hide takes over, so the object stays active.
class Mirror : public Engine::Behaviour {
public:
    static constexpr float SHOW_TIME = 0.1F;
    static constexpr float HIDE_TIME = 0.2F;
    // The material values at full strength.
    static constexpr float FULL_BLUR = 0.004F;
    static constexpr float FULL_MIRROR = 0.01F;

    Mirror() = default;
    Mirror(const Mirror& other) : Behaviour(other), material_(other.material_) {}
    Mirror& operator=(const Mirror&) = delete;

    [[nodiscard]] const std::shared_ptr<Engine::Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Engine::Material> material) { material_ = std::move(material); }
    // The strength last reached while showing, 0 to 1.
    [[nodiscard]] float Value() const { return value_; }

    void Show();
    void Hide();

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

private:
    void Apply(float strength);
    void Rise(float strength);

    std::shared_ptr<Engine::Material> material_;
    float value_ = 0.0F;
};
