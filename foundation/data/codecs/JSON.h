#pragma once

#include "foundation/data/Map.h"
#include "foundation/data/Value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// JSON text to and from data trees. The decoder is lenient (single-quoted strings, bare words, missing or repeated
// commas) and reads every number as a float; it never throws and gives null for malformed text. The encoder writes a
// compact form with ", " between items.
class JSON {
public:
    static constexpr int TOKEN_NONE = 0;
    static constexpr int TOKEN_CURLY_OPEN = 1;
    static constexpr int TOKEN_CURLY_CLOSE = 2;
    static constexpr int TOKEN_SQUARED_OPEN = 3;
    static constexpr int TOKEN_SQUARED_CLOSE = 4;
    static constexpr int TOKEN_COLON = 5;
    static constexpr int TOKEN_COMMA = 6;
    static constexpr int TOKEN_STRING = 7;
    static constexpr int TOKEN_NUMBER = 8;
    static constexpr int TOKEN_TRUE = 9;
    static constexpr int TOKEN_FALSE = 10;
    static constexpr int TOKEN_NULL = 11;
    static constexpr int TOKEN_KEY_STRING = 12;

    // Divisors for fraction digits; digits beyond the seventeenth are ignored.
    static constexpr std::array<int64_t, 18> _powLookup = {1,
                                                           10,
                                                           100,
                                                           1'000,
                                                           10'000,
                                                           100'000,
                                                           1'000'000,
                                                           10'000'000,
                                                           100'000'000,
                                                           1'000'000'000,
                                                           10'000'000'000,
                                                           100'000'000'000,
                                                           1'000'000'000'000,
                                                           10'000'000'000'000,
                                                           100'000'000'000'000,
                                                           1'000'000'000'000'000,
                                                           10'000'000'000'000'000,
                                                           100'000'000'000'000'000};

    // The map the text holds, or null when it holds another kind or is malformed. Text after the first complete
    // value is ignored.
    static DataTree::MapPtr JsonDecode(std::string_view json);
    // One value from byte startindex; success is false afterwards (and the result null) when the text is malformed.
    static DataTree::Value JsonDecode(std::string_view json, size_t startindex, bool& success);
    // One value of any kind from the start of the text; null when malformed.
    static DataTree::Value Decode(std::string_view json);
    // The text, or nothing when some value in the tree has a kind JSON cannot carry (vectors, colours, dates, float
    // arrays, ...).
    static std::optional<std::string> JsonEncode(const DataTree::Value& json);

    // Converts a run of sign, digits, point and exponent characters; false (and 0) when the run is not a number.
    static bool TryParseFloatFastStream(std::string_view run, float& result);
};
