/*
 * Names the kinds of values and compares values deeply. Both rest on the variant's index, which
 * doubles as the Kind. Comparing containers leads back to the operator for Value on their items,
 * so nested trees are walked recursively, with a shortcut wherever both sides hold the same
 * object.
 */
#include "foundation/data/Value.h"

#include "foundation/data/Map.h"

#include <array>

namespace DataTree {

namespace {

// Must follow the order of Kind and of Value::Variant. Too many names fail to compile, but too few
// only leave empty names at the end.
constexpr std::array<std::string_view, std::variant_size_v<Value::Variant>> KIND_NAMES = {
    "null",           "bool",       "int",       "long",        "float",         "double",        "string",
    "date-time",      "vector2",    "vector3",   "vector4",     "colour32",      "list",          "map",
    "bool array",     "byte array", "int array", "float array", "vector2 array", "vector3 array", "vector4 array",
    "colour32 array", "byte",       "character", "int16",       "uint16",        "uint32",        "uint64",
    "colour",         "rectangle",  "bounds",    "quaternion",  "colour array",  "object array",  "queue",
    "stack",          "record",
};

// Null equals only null. The pointer test comes first, so an array holding NaN equals itself,
// while two separate arrays with NaN differ.
template <typename T>
bool SamePointee(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return *a == *b;
}

// Order counts: {a: 1, b: 2} differs from {b: 2, a: 1}. Equal sizes keep the second iterator
// within its map.
bool SameMap(const Map& a, const Map& b) {
    if (a.Size() != b.Size()) return false;
    auto other = b.begin();
    for (const auto& [key, value] : a) {
        if (!(other->first == key) || !(other->second == value)) return false;
        ++other;
    }
    return true;
}

} // namespace

std::string_view KindName(Kind kind) {
    return KIND_NAMES[static_cast<size_t>(kind)];
}

bool TypeDescriptor::operator==(const TypeDescriptor& other) const {
    if (code != other.code || rank != other.rank || module != other.module || className != other.className)
        return false;
    // With an element missing on either side, the two are equal only if both are missing.
    if (!element || !other.element) return element == other.element;
    return *element == *other.element;
}

bool operator==(const Value& a, const Value& b) {
    // Makes int 1 differ from long 1, and guarantees that the std::get below finds its type.
    if (a.variant_.index() != b.variant_.index()) return false;
    return std::visit(
        [&](const auto& left) -> bool {
            using T = std::decay_t<decltype(left)>;
            const auto& right = std::get<T>(b.variant_);
            if constexpr (std::is_same_v<T, std::monostate>) {
                return true;
            } else if constexpr (std::is_same_v<T, MapPtr>) {
                // This and the next three pointer cases must stay ahead of the general one, which
                // would accept them too but needs an == that their types don't define.
                if (left == right) return true;
                return left && right && SameMap(*left, *right);
            } else if constexpr (std::is_same_v<T, std::shared_ptr<ObjectArray>>) {
                if (left == right) return true;
                // The lengths matter besides the items: 2 by 3 and 3 by 2 may hold the same six.
                return left && right && left->element == right->element && left->lengths == right->lengths &&
                       left->items == right->items;
            } else if constexpr (std::is_same_v<T, std::shared_ptr<Queue>> ||
                                 std::is_same_v<T, std::shared_ptr<Stack>>) {
                if (left == right) return true;
                return left && right && left->items == right->items;
            } else if constexpr (std::is_same_v<T, std::shared_ptr<Record>>) {
                if (left == right) return true;
                return left && right && left->module == right->module && left->className == right->className &&
                       left->fields == right->fields;
            } else if constexpr (requires { *left; }) {
                return SamePointee(left, right);
            } else {
                // A DateTime compares its kind too, so equal ticks marked Utc and Local differ.
                return left == right;
            }
        },
        a.variant_);
}

ListPtr MakeList(std::initializer_list<Value> items) {
    return std::make_shared<List>(items);
}

} // namespace DataTree
