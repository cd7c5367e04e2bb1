#pragma once

#include <string_view>

// Helpers on texts.
class TextExtensions {
public:
    TextExtensions() = delete;

    // The text without the white space (in the C locale's sense) at either end; a view into the same characters.
    [[nodiscard]] static std::string_view Trim(std::string_view text);
    // The UTF-8 text without Unicode's white space (its White_Space characters: the no-break space, the ideographic
    // space and the like besides the C locale's) at either end; a view into the same characters.
    [[nodiscard]] static std::string_view TrimUnicode(std::string_view text);
};
