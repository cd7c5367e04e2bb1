/*
 * Gives the window tests a running engine with a skin, a fixed language and helpers that find, tap
 * and wait. Tap finds an object by name, injects a press and a release at its centre and runs a
 * frame after both. Seconds turns time into frames at 60 per second and adds one, so 0.8 seconds
 * make 49 frames and rounding down cannot end a wait early.
 */
#pragma once

#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/build/Skin.h"
#include "store/app/orv/WindowBase.h"

#include <gtest/gtest.h>
#include <string>

namespace Testing {

// A headless engine in Russian with the store's skin; taps go through the pointer path at an object's centre.
class WindowsFixture : public UiFixture {
protected:
    // The base comes first because the skin is loaded from the current runtime's assets.
    explicit WindowsFixture(glm::ivec2 screen = {512, 384})
        : UiFixture(screen), skin(Engine::UI::Skin::Load(Engine::Runtime::Current().Assets())) {
        Engine::Localization::Current().SetLanguageAndCode("Russian", "ru", false);
    }

    static glm::vec2 CentreOf(const std::string& name) {
        Engine::Object* object = Engine::Object::Find(name);
        EXPECT_NE(object, nullptr) << name;
        // A missing object has failed the test already; the point returned lies outside the
        // screen.
        if (!object) return {-1, -1};
        const auto corners = Engine::UI::RectTransform::Of(*object).WorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5F;
    }
    void TapAt(glm::vec2 point) {
        // Press and release go into separate frames, so the press is handled before the release
        // arrives.
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, point});
        Frames(1);
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, point});
        Frames(1);
    }
    void Tap(const std::string& name) { TapAt(CentreOf(name)); }
    // Runs the stepped clock for whole seconds of frames.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60) + 1); }
    static bool InputOn() { return !Engine::EventSystem::Current().Locked(); }
    static std::vector<std::string> Open() { return BookStore::Orv::WindowBase::OpenWindows(); }

    Engine::UI::Skin skin;
};

} // namespace Testing
