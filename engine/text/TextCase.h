#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Case mapping for search and tags: Latin (ASCII, Latin-1 and Latin Extended-A) and Cyrillic, one character to one
// character. Every other character, digits and punctuation included, is left as it is. Invalid UTF-8 comes out as
// U+FFFD.
char32_t ToLower(char32_t code);
char32_t ToUpper(char32_t code);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
// The form two texts are compared in when a user searches: small letters, and ё as е, since Russian readers type е
// for both.
std::string SearchForm(std::string_view text);

} // namespace Engine
