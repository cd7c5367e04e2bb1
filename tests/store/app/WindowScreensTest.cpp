/*
 * Opens store and startup windows at two screen shapes and checks them both by layout and by
 * colour. A test builds a window set from the fixture's skin, drives it through taps and direct
 * calls, and lets 0.8 seconds of frames pass after a change before it looks. CheckWhole then reads
 * the geometry of texts and controls, while Shot renders a frame whose pixels Near compares at
 * points worked out by Inside. The steps inside a test build on one another: one window is closed
 * before the next is opened, so their order matters.
 */
#include "store/app/scenes/WindowScreens.h"

#include "engine/render/Graphics.h"
#include "engine/ui/Text.h"
#include "store/app/WindowsFixture.h"
#include "store/app/loading/LoadingScreen.h"
#include "store/app/orv/ParentGate.h"
#include "store/app/orv/WindowAlert.h"
#include "store/app/orv/WindowsController.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Screen {
    glm::ivec2 pixels;
    const char* name;
};

class WindowScreens : public Testing::WindowsFixture, public testing::WithParamInterface<Screen> {
protected:
    // The parameter is already set when the fixture is constructed, so the screen shape can go to
    // the base, which needs it before any window is built.
    WindowScreens() : WindowsFixture(GetParam().pixels) {}

    // Every text of the open window is laid out whole, and every control lies on the screen within reach.
    void CheckWhole(const std::string& window, const std::vector<std::string>& controls) {
        const Engine::Object* object = Engine::Object::Find(window);
        // A failed ASSERT leaves this helper only; the calling test goes on with its next step.
        ASSERT_NE(object, nullptr) << window;
        std::vector<Engine::UI::Text*> texts;
        object->GetBehavioursInChildren(texts);
        for (const auto* text : texts) {
            const auto& characters = text->CachedGenerator().Characters();
            // A character with a negative line found no place in the laid-out text, so one such
            // character is enough to fail the window.
            const auto lost = std::ranges::count_if(characters, [](const auto& info) { return info.line < 0; });
            EXPECT_EQ(lost, 0) << "'" << text->GetText() << "' in " << window << " on " << GetParam().name;
        }
        const glm::vec2 screen = GetParam().pixels;
        // The smallest touch target: 112 pixels on a 1536-pixel-high screen.
        const float reach = 112.0F * screen.y / 1536.0F;
        // The reach follows the screen's height alone: 56 pixels at a height of 768 and 52.5 at
        // 720. Corners 0 and 2 are opposite ends of the rectangle, so their difference is its
        // width and height.
        for (const auto& name : controls) {
            const auto corners = Engine::UI::RectTransform::Of(*Engine::Object::Find(name)).WorldCorners();
            EXPECT_GE(corners[0].x, 0) << name;
            EXPECT_GE(corners[0].y, 0) << name;
            EXPECT_LE(corners[2].x, screen.x) << name;
            EXPECT_LE(corners[2].y, screen.y) << name;
            EXPECT_GE(corners[2].x - corners[0].x, reach) << name;
            EXPECT_GE(corners[2].y - corners[0].y, reach) << name;
        }
    }
    Engine::Image Shot(const std::string& name) {
        auto frame = Frame();
        // The frame is returned whether or not it is saved. The shape's name is part of the file
        // name, as in "gate-4x3.png", so the two runs of a test do not overwrite each other's
        // pictures.
        if (const char* shots = std::getenv("STORYSHELF_SHOTS")) {
            const auto file = std::filesystem::path(shots) / (name + "-" + GetParam().name + ".png");
            EXPECT_TRUE(frame.SavePng(file)) << file;
        }
        return frame;
    }
    static void Near(const Engine::Image& frame, glm::vec2 at, Engine::Color32 want, const char* what) {
        const auto pixel = frame.Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        // The tolerance of 24 per channel leaves room for shading and blending: a wanted red of
        // 0xFF accepts 231 to 255. Alpha is not compared.
        EXPECT_NEAR(pixel.r, want.r, 24) << what;
        EXPECT_NEAR(pixel.g, want.g, 24) << what;
        EXPECT_NEAR(pixel.b, want.b, 24) << what;
    }
    // A point of an object's rectangle; "window/child" names a child of an open window.
    static glm::vec2 Inside(const std::string& path, glm::vec2 fraction) {
        const auto slash = path.find('/');
        // Without a slash, substr gets npos as its length and yields the whole name;
        // "parent-gate/content" is split into the window and its child.
        Engine::Object* object = Engine::Object::Find(path.substr(0, slash));
        if (object && slash != std::string::npos) object = object->FindChild(path.substr(slash + 1));
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the origin returned below.
        EXPECT_NE(object, nullptr) << path;
        if (!object) return {0, 0};
        const auto corners = Engine::UI::RectTransform::Of(*object).WorldCorners();
        // The fraction runs from corner 0 to corner 2, so {0.5, 0.5} would be the centre of the
        // rectangle.
        return glm::vec2(corners[0]) + (glm::vec2(corners[2] - corners[0]) * fraction);
    }
};

TEST_P(WindowScreens, GateAlertAndPrivacyShowWhole) {
    // Consent that reads as not accepted brings the privacy window up without a call from the
    // test.
    auto store = BookStore::Scenes::MakeStoreWindows(skin, {.consent = {.accepted = [] { return false; }}});
    Seconds(0.8F);
    CheckWhole("privacy-alert", {"privacy-accept", "privacy-terms", "privacy-policy"});
    Near(Shot("privacy"), Inside("privacy-alert/content", {0.1F, 0.62F}), {0xFF, 0xF6, 0xE5, 255}, "privacy sheet");
    Tap("privacy-accept");
    Seconds(0.8F);

    BookStore::Orv::WindowsController::ShowParenGate(nullptr);
    Seconds(0.8F);
    // The numbers are set before the tap, so the digit tapped, 3, is the first of them whatever
    // the gate drew when it opened.
    store.controller->parentGate->rnd = {3, 3, 7};
    Tap("digit-3");
    std::vector<std::string> keys{"gate-close"};
    for (int digit = 0; digit < 10; ++digit)
        keys.push_back("digit-" + std::to_string(digit));
    CheckWhole("parent-gate", keys);
    const auto gate = Shot("gate");
    // The question strip is wood-deep, the keys honey, the frame's sheet cream, the world behind dimmed.
    Near(gate, Inside("question-strip", {0.02F, 0.5F}), {0x5C, 0x34, 0x17, 255}, "question strip");
    Near(gate, Inside("digit-5", {0.5F, 0.2F}), {0xFF, 0xD3, 0x6B, 255}, "key");
    Near(gate, Inside("parent-gate/content", {0.5F, 0.1F}), {0xFF, 0xF6, 0xE5, 255}, "sheet");
    Tap("gate-close");
    Seconds(0.8F);

    BookStore::Orv::WindowsController::ShowConnectionError(nullptr, nullptr);
    Seconds(0.8F);
    CheckWhole("connection-error", {"alert-ok"});
    Shot("connection-error");
}

TEST_P(WindowScreens, OverlaysShowWhole) {
    auto startup = BookStore::Scenes::MakeStartupWindows(skin);
    startup.loadingScreen->Play(true);
    Seconds(0.8F);
    // With no controls listed, this checks the texts alone.
    CheckWhole("loading-screen", {});
    const auto overlay = Shot("loading-screen");
    // A point four pixels from the corner must already have the ground's colour, so the overlay
    // has to reach the screen's edges.
    Near(overlay, {4, 4}, {0xFF, 0xF6, 0xE5, 255}, "overlay ground");
    startup.loadingScreen->Stop();
    Seconds(0.8F);
    startup.alertQuestion->Show("Да", "Отмена", Engine::Localization::Current().GetTranslation("are_you_sure_to_exit"),
                                nullptr, nullptr, nullptr);
    Seconds(0.8F);
    CheckWhole("alert-question", {"alert-ok", "alert-cancel"});
    Shot("alert-question");
}

// The name generator ends the test names with the shape, as in "OverlaysShowWhole/4x3". GoogleTest
// accepts letters, digits and underscores there, so a shape cannot be called "4:3".
INSTANTIATE_TEST_SUITE_P(Shapes, WindowScreens,
                         testing::Values(Screen{{1024, 768}, "4x3"}, Screen{{1600, 720}, "20x9"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
