#pragma once

#include <glm/glm.hpp>
#include <memory>

namespace Engine {

class Font;

// Where the text sits in its box: vertical position first, then horizontal.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// How a text is laid out. Lengths (font sizes, extents) are in the box's local units; `scaleFactor` pixels make one
// unit on screen, and glyphs are drawn at that many pixels so that text is sharp at any screen size.
struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    int fontSize = 14;
    glm::u8vec4 color{255};
    // Distance between baselines as a multiple of the font's line height.
    float lineSpacing = 1;
    bool richText = true;
    TextAnchor anchor = TextAnchor::UpperLeft;
    // Align each line by the pixels it draws rather than by its advances, so that side bearings do not shift it.
    bool alignByGeometry = false;
    // Wrap breaks lines at the box's width: between words where it may, inside a word that is wider than the box.
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // Truncate drops the lines that do not fit the box's height entirely.
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Best fit takes the largest size in the range at which the text fits the box, words unbroken.
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;
    // The box. A side of 0 or less does not bound the text along it.
    glm::vec2 extents{0};
    // The point of the box at the local origin: (0, 0) its lower-left corner, (0.5, 0.5) its centre.
    glm::vec2 pivot{0.5F};
    float scaleFactor = 1;
    // Compute Bounds() of the generated vertices.
    bool updateBounds = false;

    friend bool operator==(const TextGenerationSettings&, const TextGenerationSettings&) = default;
};

} // namespace Engine
