/*
 * Turns a marked-up string into one styled character per decoded character. Parse() walks the
 * characters once; at each "<" it asks TagAt() for a candidate and hands that to
 * TagStack::Apply(), which either changes the open styles or refuses. A refusal is not an error:
 * the "<" is kept as plain text and the scan goes on with the next character. Colours and sizes
 * are kept on two separate stacks.
 */
#include "engine/text/RichText.h"

#include "engine/text/Utf8.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>

namespace Engine {

namespace {

// The longest tag looked for, from "<" to ">": "<color=#RRGGBBAA>" with room to spare.
constexpr std::size_t MAX_TAG_LENGTH = 32;

struct NamedColor {
    std::string_view name;
    glm::u8vec4 color;
};

constexpr std::array NAMED_COLORS{
    NamedColor{"aqua", {0, 255, 255, 255}},     NamedColor{"black", {0, 0, 0, 255}},
    NamedColor{"blue", {0, 0, 255, 255}},       NamedColor{"brown", {165, 42, 42, 255}},
    NamedColor{"cyan", {0, 255, 255, 255}},     NamedColor{"darkblue", {0, 0, 160, 255}},
    NamedColor{"fuchsia", {255, 0, 255, 255}},  NamedColor{"green", {0, 128, 0, 255}},
    NamedColor{"grey", {128, 128, 128, 255}},   NamedColor{"lightblue", {173, 216, 230, 255}},
    NamedColor{"lime", {0, 255, 0, 255}},       NamedColor{"magenta", {255, 0, 255, 255}},
    NamedColor{"maroon", {128, 0, 0, 255}},     NamedColor{"navy", {0, 0, 128, 255}},
    NamedColor{"olive", {128, 128, 0, 255}},    NamedColor{"orange", {255, 165, 0, 255}},
    NamedColor{"purple", {128, 0, 128, 255}},   NamedColor{"red", {255, 0, 0, 255}},
    NamedColor{"silver", {192, 192, 192, 255}}, NamedColor{"teal", {0, 128, 128, 255}},
    NamedColor{"white", {255, 255, 255, 255}},  NamedColor{"yellow", {255, 255, 0, 255}},
};

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Reads "#" with 6 or 8 hex digits, or a colour name. Without alpha digits the alpha stays at its
// initial 255, so "#FF8000" gives (255, 128, 0, 255).
std::optional<glm::u8vec4> ParseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        glm::u8vec4 color{255};
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const auto high = HexDigit(hex[i]);
            const auto low = HexDigit(hex[i + 1]);
            if (!high || !low) return std::nullopt;
            color[static_cast<glm::length_t>(i / 2)] = static_cast<std::uint8_t>(*high * 16 + *low);
        }
        return color;
    }
    for (const auto& named : NAMED_COLORS) {
        if (value.size() != named.name.size()) continue;
        bool same = true;
        // Setting bit 0x20 turns an ASCII capital into its small letter, so "Red" matches "red".
        // The table's names must stay in small letters for this to work.
        for (std::size_t i = 0; i < value.size() && same; ++i)
            same = (value[i] | 0x20) == named.name[i];
        if (same) return named.color;
    }
    return std::nullopt;
}

std::optional<int> ParseSize(std::string_view value) {
    int size = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    // The number has to fill the whole value: "12px" stops at "p" and is refused, as are an empty
    // value and one too large for an int.
    if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
    if (size < 1 || size > RichText::MAX_TAG_SIZE) return std::nullopt;
    return size;
}

// The open tags; the innermost is last.
struct TagStack {
    std::vector<glm::u8vec4> colors;
    std::vector<int> sizes;
    glm::u8vec4 baseColor;

    [[nodiscard]] glm::u8vec4 Color() const { return colors.empty() ? baseColor : colors.back(); }
    [[nodiscard]] int Size() const { return sizes.empty() ? 0 : sizes.back(); }
    // Both stacks count towards one shared limit, so 20 open colours leave room for 12 sizes.
    [[nodiscard]] bool Full() const {
        return colors.size() + sizes.size() >= static_cast<std::size_t>(RichText::MAX_TAG_DEPTH);
    }

    // Applies the tag between "<" and ">"; false when it is no tag that this markup knows.
    bool Apply(std::string_view tag) {
        constexpr std::string_view COLOR = "color=";
        constexpr std::string_view SIZE = "size=";
        if (tag == "/color") {
            // A closer pops only its own kind, so tags may overlap: in
            // "<color=red><size=20></color>" the size stays in force after the colour ends.
            if (colors.empty()) return false;
            colors.pop_back();
            return true;
        }
        if (tag == "/size") {
            if (sizes.empty()) return false;
            sizes.pop_back();
            return true;
        }
        // Tested after the closers, so that a full stack can still be emptied.
        if (Full()) return false;
        if (tag.starts_with(COLOR)) {
            const auto color = ParseColor(tag.substr(COLOR.size()));
            if (!color) return false;
            // The product is computed as int and cannot overflow: a tag alpha of 128 in a text of
            // alpha 128 gives 128 * 128 / 255 = 64.
            colors.push_back({color->r, color->g, color->b, static_cast<std::uint8_t>(color->a * baseColor.a / 255)});
            return true;
        }
        if (tag.starts_with(SIZE)) {
            const auto size = ParseSize(tag.substr(SIZE.size()));
            if (!size) return false;
            sizes.push_back(*size);
            return true;
        }
        return false;
    }
};

// The ASCII text of a possible tag that starts at `open`, without its angle brackets, and the index of its ">".
std::optional<std::pair<std::string, std::size_t>> TagAt(const std::vector<Utf8Char>& chars, std::size_t open) {
    std::string tag;
    // The ">" may lie at most 31 characters after the "<"; the limit keeps a text full of stray
    // "<" from being scanned to its end for each one.
    for (std::size_t i = open + 1; i < chars.size() && i - open < MAX_TAG_LENGTH; ++i) {
        const char32_t code = chars[i].code;
        if (code == U'>') return std::pair{tag, i};
        // A second "<" ends the attempt, so in "a < b <size=20>" the first bracket stays plain and
        // the real tag is found on its own.
        if (code == U'<' || code < 0x20 || code >= 0x7F) return std::nullopt;
        tag.push_back(static_cast<char>(code));
    }
    return std::nullopt;
}

} // namespace

std::vector<StyledChar> RichText::Parse(std::string_view text, bool rich, glm::u8vec4 color) {
    const std::vector<Utf8Char> chars = DecodeUtf8(text);
    std::vector<StyledChar> out(chars.size());
    TagStack stack{{}, {}, color};
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (rich && chars[i].code == U'<') {
            if (const auto tag = TagAt(chars, i); tag && stack.Apply(tag->first)) {
                // The tag is already applied here, so its characters carry the style that follows
                // it: an opener has the new colour, a closer the one restored.
                for (std::size_t j = i; j <= tag->second; ++j)
                    out[j] = {chars[j].code, chars[j].byte, true, stack.Color(), stack.Size()};
                i = tag->second;
                continue;
            }
        }
        out[i] = {chars[i].code, chars[i].byte, false, stack.Color(), stack.Size()};
    }
    return out;
}

} // namespace Engine
