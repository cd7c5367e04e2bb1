#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "foundation/tween/Tween.h"

#include <memory>
#include <vector>

// The behaviour that owns the tween registry and drives it from the engine's update phase, after every behaviour's
// Update and before routines resume. The first start of a tween takes the TweenHost of an active object named
// "Tween", or makes that object in the persistent scene, so that tweens run across scene loads and the registry
// goes when the engine does. When the host is destroyed its tweens are dropped without callbacks and read as
// stopped; the next start makes a new host.
class TweenHost final : public Engine::Behaviour {
public:
    static constexpr const char* ObjectName = "Tween";

    TweenHost() = default;
    TweenHost(const TweenHost&) = delete;
    TweenHost& operator=(const TweenHost&) = delete;
    ~TweenHost() override;

    // The host, found or made; none when no engine runs.
    static TweenHost* Ensure();
    // The host if there is one.
    static TweenHost* Current();

    void OnDestroy() override;

private:
    friend class Tween;

    void Adopt();
    void Shutdown();

    std::vector<std::shared_ptr<Tween::Base>> tweens_;
    int count_ = 0;
    float deltaTime_ = 0.0f;
    float realDeltaTime_ = 0.0f;
    bool updating_ = false;
    Engine::Connection frame_;
};
