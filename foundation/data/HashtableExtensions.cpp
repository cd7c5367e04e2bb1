/*
 * Reads typed values out of a map and adds pairs to one. The numeric getters first go through
 * Present, which turns a null into a missing key, then try the kinds they accept one by one, with
 * Truncate bringing floating values into integer range. The adding functions all end in AddValue,
 * so a duplicate key is refused in the same way whether it comes from a single pair, a list or a
 * converted map.
 */
#include "foundation/data/HashtableExtensions.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

using namespace DataTree;

namespace {

// Truncation toward zero into an integer of type I: beyond the range saturates, NaN gives 0 and positive infinity
// the most negative value.
template <typename I>
I Truncate(double value) {
    // NaN compares false with everything, so without this test it would fall through to the final
    // cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // Must come before the upper bound test, which would otherwise turn infinity into the largest
    // value.
    if (value == std::numeric_limits<double>::infinity()) return std::numeric_limits<I>::min();
    // Both bounds are exact powers of two, so the comparisons are exact.
    constexpr double upper = -static_cast<double>(std::numeric_limits<I>::min());
    // For int32_t, upper is 2147483648.0: that value saturates, while 2147483647.5 is still below
    // it and truncates to 2147483647.
    if (value >= upper) return std::numeric_limits<I>::max();
    if (value < -upper) return std::numeric_limits<I>::min();
    return static_cast<I>(value);
}

Key KeyOf(const Value& value) {
    if (const auto* text = value.If<std::string>()) return Key(*text);
    if (const auto* number = value.If<int32_t>()) return Key(*number);
    throw std::invalid_argument(fmt::format("a map key cannot be {}", KindName(value.GetKind())));
}

} // namespace

std::string HashtableExtensions::CastMessage(const Key& key, const Value& value, const char* wanted) {
    return fmt::format("\"{}\" holds {}, not {}", key.Text(), KindName(value.GetKind()), wanted);
}

float HashtableExtensions::GetFloat(const Map& data, const Key& key, float defaultValue) {
    const Value* value = Present(data, key);
    if (!value) return defaultValue;
    if (const auto* f = value->If<float>()) return *f;
    if (const auto* i = value->If<int32_t>()) return static_cast<float>(*i);
    // No test for int64_t follows, so a long gives the default here, and in GetInt it throws.
    if (const auto* d = value->If<double>()) return static_cast<float>(*d);
    return defaultValue;
}

int32_t HashtableExtensions::GetInt(const Map& data, const Key& key, int32_t defaultValue) {
    const Value* value = Present(data, key);
    if (!value) return defaultValue;
    if (const auto* i = value->If<int32_t>()) return *i;
    if (const auto* f = value->If<float>()) return Truncate<int32_t>(*f);
    if (const auto* d = value->If<double>()) return Truncate<int32_t>(*d);
    throw InvalidCast(CastMessage(key, *value, "a number"));
}

int64_t HashtableExtensions::GetLong(const Map& data, const Key& key, int64_t defaultValue) {
    const Value* value = Present(data, key);
    if (!value) return defaultValue;
    if (const auto* l = value->If<int64_t>()) return *l;
    if (const auto* i = value->If<int32_t>()) return *i;
    if (const auto* f = value->If<float>()) return Truncate<int64_t>(*f);
    if (const auto* d = value->If<double>()) return Truncate<int64_t>(*d);
    throw InvalidCast(CastMessage(key, *value, "a number"));
}

Color32 HashtableExtensions::GetColor32(const Map& data, const Key& key, Color32 defaultColor, float opacity) {
    Color32 colour = Get<Color32>(data, key, defaultColor);
    // Opacity is not clamped; the mask wraps it. 0.5 gives 127.5 and so 127, while 2.0 gives 510,
    // whose low 8 bits are 254.
    colour.a = static_cast<uint8_t>(static_cast<uint32_t>(Truncate<int32_t>(opacity * 255.0f)) & 0xFF);
    return colour;
}

Map& HashtableExtensions::AddValue(Map& data, const Key& key, Value value) {
    if (!data.Add(key, std::move(value)))
        throw std::invalid_argument(fmt::format("the map already holds \"{}\"", key.Text()));
    return data;
}

Map& HashtableExtensions::AddValues(Map& data, std::initializer_list<Value> keysAndValues) {
    const auto* item = keysAndValues.begin();
    // Comparing i + 1 leaves an odd last item alone and also holds for an empty list, where size()
    // - 1 would wrap. Five items add the pairs at 0 and 2.
    for (size_t i = 0; i + 1 < keysAndValues.size(); i += 2)
        AddValue(data, KeyOf(item[i]), item[i + 1]);
    return data;
}

MapPtr HashtableExtensions::ToDictionary(const Map& data) {
    auto result = std::make_shared<Map>();
    result->Reserve(data.Size());
    // An int key 7 and a text key "7" both become "7", so the second one makes AddValue throw and
    // the partly built result is dropped.
    for (const auto& [key, value] : data)
        AddValue(*result, Key(key.Text()), value);
    return result;
}
