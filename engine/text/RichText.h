#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace Engine {

// A character of a text with the style that its tags give it. Tag characters stay in the list, marked, so that
// character indices always count every character of the source text.
struct StyledChar {
    char32_t code = 0;
    std::uint32_t byte = 0; // where its encoding starts in the source
    bool tag = false;
    glm::u8vec4 color{255};
    int size = 0; // from a size tag, in units; 0 for the text's own size
};

// Reads the markup `<color=#RRGGBB>`, `<color=#RRGGBBAA>`, `<color=NAME>` and `<size=N>` with their closers `</color>`
// and `</size>`. A tag that is not closed applies to the end; a closer with nothing open, an unknown or malformed
// tag, and tags nested deeper than MAX_TAG_DEPTH are plain text. A tag's colour keeps the text's alpha as a factor,
// so that fading the text fades coloured words alike. Without `rich`, every character is plain text.
class RichText {
public:
    static constexpr int MAX_TAG_DEPTH = 32;
    static constexpr int MAX_TAG_SIZE = 1000;

    static std::vector<StyledChar> Parse(std::string_view text, bool rich, glm::u8vec4 color);
};

} // namespace Engine
