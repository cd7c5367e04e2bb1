#pragma once

#include "HarnessScene.h"
#include "PlayerTest.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "player/Player.h"
#include "player/assets/AssetsManager.h"
#include "support/EngineFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace Testing {

// The harness screen on a headless engine, worked through its buttons as a tester would.
class HarnessFixture : public EngineFixture {
protected:
    using EngineFixture::EngineFixture;

    void TearDown() override {
        if (harness && harness->player && harness->player->assetsManager) harness->player->assetsManager->UnloadAll();
    }

    BookPlayer::Player& Player() { return *harness->player; }
    static bool Shown(const Engine::Handle<Engine::Object>& object) { return object && object->ActiveInHierarchy(); }
    bool Idle() { return !Player().loading && !Player().busy; }

    // Frames until the condition holds, at most a minute of them.
    bool RunUntil(const std::function<bool()>& condition) {
        constexpr int LIMIT = 60 * 60;
        for (int frame = 0; frame < LIMIT; ++frame) {
            if (condition()) return true;
            Frames(1);
        }
        return condition();
    }

    // The active object of that name under the harness's screen, or none.
    static Engine::Object* Find(const Engine::Object& under, const std::string& name) {
        for (const auto& child : under.Children()) {
            if (!child->ActiveInHierarchy()) continue;
            if (child->Name() == name) return child.get();
            if (Engine::Object* found = Find(*child, name)) return found;
        }
        return nullptr;
    }

    // A press and a release in the middle of the harness button of that name.
    void Tap(const std::string& name) {
        Engine::Object* object = Find(harness->GetObject(), name);
        ASSERT_TRUE(object) << name;
        const auto corners = Engine::UI::RectTransform::Of(*object).WorldCorners();
        const glm::vec2 middle = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, middle});
        Frames(1);
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, middle});
        Frames(1);
    }

    PlayerTest::PlayerTest* harness = nullptr;
};

} // namespace Testing
