#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec2.hpp>
#include <memory>

namespace Engine::UI {

enum class ScaleMode {
    // A fixed number of screen pixels per canvas unit.
    ConstantPixelSize,
    // Canvas units follow a reference resolution, matched to the screen as the match mode says.
    ScaleWithScreenSize,
};

enum class ScreenMatchMode {
    // Between the width (0) and the height (1), on a logarithmic scale: 0.5 treats a doubled width and a halved
    // height alike.
    MatchWidthOrHeight,
    // The whole reference resolution stays on screen: the canvas grows along one axis.
    Expand,
    // The canvas is never larger than the reference resolution: it is cropped along one axis.
    Shrink,
};

// Sets the scale factor of the root canvas on its object, every layout phase, from the size of what the canvas
// covers. With a reference resolution of 2732 x 2048 matched by height, a 1366 x 1024 screen gets a factor of 0.5
// and a canvas 2732 units wide.
class CanvasScaler : public Behaviour {
public:
    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler& other) = default;
    CanvasScaler& operator=(const CanvasScaler&) = delete;

    [[nodiscard]] ScaleMode Mode() const { return mode_; }
    void SetMode(ScaleMode mode) { mode_ = mode; }
    // Of the constant pixel size mode.
    [[nodiscard]] float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor) { scaleFactor_ = factor; }
    [[nodiscard]] glm::vec2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(glm::vec2 resolution) { referenceResolution_ = resolution; }
    [[nodiscard]] ScreenMatchMode MatchMode() const { return matchMode_; }
    void SetMatchMode(ScreenMatchMode mode) { matchMode_ = mode; }
    // 0 matches the width, 1 the height; clamped to 0..1.
    [[nodiscard]] float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);
    [[nodiscard]] float ReferencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float pixels) { referencePixelsPerUnit_ = pixels; }

    // Screen pixels per canvas unit for a canvas covering that many pixels; 1 for an empty size or reference.
    [[nodiscard]] float ScaleFor(glm::vec2 pixels) const;

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

private:
    ScaleMode mode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1.0F;
    glm::vec2 referenceResolution_{800.0F, 600.0F};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0.0F;
    float referencePixelsPerUnit_ = 100.0F;
};

} // namespace Engine::UI
