/*
 * Parses the text in one pass, line by line, cutting each line off the front of the view. Bad
 * lines and repeated keys are recorded as problems and parsing goes on, so one mistake does not
 * cost the other terms.
 */
#include "engine/localization/TranslationFile.h"

namespace Engine {
namespace {

// With "\r" among these, files with Windows line ends read the same as others.
constexpr std::string_view SPACES = " \t\r";
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(SPACES);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(SPACES) - first + 1);
}

// Unknown escapes stay as they are written.
std::string Unescape(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            result.push_back(text[i]);
            continue;
        }
        // The increment consumes the escaped character too, so an escaped backslash followed by
        // "n" gives a backslash and an "n", not a line break.
        switch (text[++i]) {
        case 'n':
            result.push_back('\n');
            break;
        case 't':
            result.push_back('\t');
            break;
        case '\\':
            result.push_back('\\');
            break;
        default:
            result.push_back('\\');
            result.push_back(text[i]);
        }
    }
    return result;
}

} // namespace

TranslationFile TranslationFile::Parse(std::string_view text) {
    TranslationFile file;
    std::size_t number = 0;
    // A byte-order mark is not part of the first key.
    if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // On a last line without a line break, end is npos and substr takes all that remains.
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines and "#" lines are skipped, so problem numbers match the file.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? std::string_view() : Trim(line.substr(0, equals));
        if (key.empty()) {
            file.problems.push_back({number, "not a \"key = text\" line"});
            continue;
        }
        // Trimmed before unescaping, so a "\t" or "\n" written at either end of the text survives.
        // "a = b = c" gives the key "a" and the text "b = c".
        auto [slot, added] = file.terms.insert_or_assign(std::string(key), Unescape(Trim(line.substr(equals + 1))));
        if (!added) file.problems.push_back({number, "\"" + slot->first + "\" is given again"});
    }
    return file;
}

} // namespace Engine
