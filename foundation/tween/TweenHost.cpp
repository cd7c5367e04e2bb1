#include "foundation/tween/TweenHost.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "foundation/tween/TweenBase.h"

namespace {

// Set while a host is adopted; cleared when it goes, at the latest with the engine's persistent scene.
TweenHost* current = nullptr;

} // namespace

TweenHost::~TweenHost() {
    Shutdown();
}

TweenHost* TweenHost::Current() {
    return current;
}

TweenHost* TweenHost::Ensure() {
    if (current) return current;
    if (!Engine::Runtime::Exists()) return nullptr;
    TweenHost* host = nullptr;
    if (Engine::Object* found = Engine::Object::Find(ObjectName)) {
        host = found->GetBehaviour<TweenHost>();
        if (!host) host = &found->AddBehaviour<TweenHost>();
    } else {
        // Made in the persistent scene, so that no scene unload takes the running tweens with it.
        Engine::SceneManager& scenes = Engine::Runtime::Current().Scenes();
        Engine::Scene& active = scenes.Active();
        scenes.SetActive(scenes.Persistent());
        Engine::Object& made = Engine::Object::Create(ObjectName);
        scenes.SetActive(active);
        host = &made.AddBehaviour<TweenHost>();
    }
    host->Adopt();
    return host;
}

void TweenHost::OnDestroy() {
    Shutdown();
}

void TweenHost::Adopt() {
    current = this;
    tweens_.resize(Tween::InitialCapacity);
    count_ = 0;
    frame_ = Engine::Connection(Engine::Runtime::Current().Phase(Engine::FramePhase::Update), [] { Tween::Update(); });
}

void TweenHost::Shutdown() {
    if (current != this) return;
    current = nullptr;
    frame_.Disconnect();
    // The tweens are released after the host lets go of them, so that whatever their callbacks held, and may do
    // when it goes, finds no registry.
    std::vector<std::shared_ptr<Tween::Base>> dropped = std::move(tweens_);
    tweens_.clear();
    count_ = 0;
    for (const auto& tween : dropped) {
        if (!tween) continue;
        tween->stop = true;
        tween->registered_ = false;
    }
}
