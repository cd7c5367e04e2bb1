#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The terms of one language, read from UTF-8 text of "key = text" lines. Surrounding spaces of the key and the text
// are dropped; in the text "\n" is a line break, "\t" a tab and "\\" a backslash. Blank lines and lines starting
// with "#" are skipped. The first "=" ends the key, so texts may hold "=" and keys may not.
struct TranslationFile {
    // A line that is not a term (no "=", or an empty key), or a key given twice: the line's number from 1.
    struct Problem {
        std::size_t line;
        std::string reason;
    };

    // Ordered by key; a key read twice keeps its last text.
    std::map<std::string, std::string, std::less<>> terms;
    std::vector<Problem> problems;

    static TranslationFile Parse(std::string_view text);
};

} // namespace Engine
