/*
 * Gives UI tests an engine with a black background, helpers that build canvases, images and
 * textures, and a way to read the screen back. The base fixture is constructed before any object
 * is created here. The helpers return references to behaviours that stay attached to engine
 * objects, so a test can change them and then call Frame() to see the result.
 */
#pragma once

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Testing {

// A headless engine with a camera that clears the screen to black and draws nothing else, so that overlay
// canvases draw on a known background.
class UiFixture : public EngineFixture {
protected:
    explicit UiFixture(glm::ivec2 screen = {64, 64}) : EngineFixture(screen) {
        auto& eye = Engine::Object::Create("background");
        background = &eye.AddBehaviour<Engine::Camera>();
        background->SetCullingMask(0);
        background->SetBackground({0, 0, 0, 1});
    }

    // Static and independent of the members, so a derived fixture can call it from its initialiser
    // list once this base is constructed.
    static Engine::UI::Canvas& MakeCanvas(Engine::UI::CanvasMode mode = Engine::UI::CanvasMode::ScreenSpaceOverlay,
                                          Engine::Object* parent = nullptr) {
        auto& object = Engine::Object::Create("canvas", parent);
        auto& canvas = object.AddBehaviour<Engine::UI::Canvas>();
        canvas.SetMode(mode);
        return canvas;
    }

    // The defaults put a 10 x 10 box at the parent's centre, so a test names only the fields it
    // cares about.
    struct Placement {
        glm::vec2 anchorMin{0.5F};
        glm::vec2 anchorMax{0.5F};
        glm::vec2 pivot{0.5F};
        glm::vec2 position{0.0F};
        glm::vec2 size{10.0F};
    };

    static Engine::UI::Image& MakeImage(Engine::Object& parent, const Placement& at, Engine::Color color,
                                        const std::string& name = "image") {
        auto& object = Engine::Object::Create(name, &parent);
        auto& rect = Engine::UI::RectTransform::Of(object);
        rect.SetAnchors(at.anchorMin, at.anchorMax);
        rect.SetPivot(at.pivot);
        rect.SetSizeDelta(at.size);
        rect.SetAnchoredPosition(at.position);
        auto& image = object.AddBehaviour<Engine::UI::Image>();
        image.SetColor(color);
        return image;
    }

    // A texture of `side` x `side` texels whose colour each texel takes from `paint(x, y)`; point-filtered.
    template <typename Paint>
    static std::shared_ptr<Engine::Texture> MakeTexture(int side, Paint&& paint) {
        auto texture = Engine::Texture::Create(side, side);
        texture->SetFilter(Engine::FilterMode::Point);
        std::vector<std::uint8_t> texels;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const Engine::Color32 color = paint(x, y);
                // Four bytes a texel, row by row: with a side of 2, texel (1, 1) starts at byte
                // 12.
                texels.insert(texels.end(), {color.r, color.g, color.b, color.a});
            }
        }
        texture->SetPixels(texels);
        return texture;
    }

    // Each call advances the engine by one frame before reading, so two calls in a row can show
    // different stages of an animation. A failed read marks the test as failed and returns an
    // empty image, because a fatal assertion cannot be used in a function that returns a value.
    Engine::Image Frame() {
        Frames(1);
        auto frame = Runtime().GetGraphics()->ReadFrame();
        EXPECT_TRUE(frame);
        return frame ? *frame : Engine::Image();
    }

    Engine::Camera* background = nullptr;
};

constexpr Engine::Color WHITE_COLOR{1, 1, 1, 1};
constexpr Engine::Color RED_COLOR{1, 0, 0, 1};
constexpr Engine::Color GREEN_COLOR{0, 1, 0, 1};
constexpr Engine::Color BLUE_COLOR{0, 0, 1, 1};

} // namespace Testing
