#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The data tree: what every codec of this layer decodes into and encodes from. Maps, lists, arrays, queues, stacks
// and records are shared objects held by pointer, so a getter hands out the object held in the tree and a change made
// through it is seen by every holder. Every other kind is a plain value. The kind travels with the value and nothing
// converts between kinds on its own: an int is not a float, a long is not an int.
namespace DataTree {

class Value;
class Map;
struct ObjectArray;
struct Queue;
struct Stack;
struct Record;

using List = std::vector<Value>;
using ListPtr = std::shared_ptr<List>;
using MapPtr = std::shared_ptr<Map>;
template <typename T>
using Array = std::vector<T>;
template <typename T>
using ArrayPtr = std::shared_ptr<Array<T>>;

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
};

// A colour of four floats in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
    bool operator==(const Bounds&) const = default;
};

enum class DateKind : uint8_t { Unspecified, Utc, Local };

// An instant in 100-nanosecond ticks since 1970-01-01 00:00:00 UTC. The kind only records how a decoder marked the
// time; every encoder writes the instant itself, so an unmarked or local time converts exactly like a UTC one.
struct DateTime {
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;

    int64_t ticks = 0;
    DateKind kind = DateKind::Unspecified;

    static DateTime FromUnixSeconds(int64_t seconds, DateKind kind = DateKind::Utc) {
        return {seconds * TICKS_PER_SECOND, kind};
    }
    bool operator==(const DateTime&) const = default;
};

// Kinds in the order of Value::Variant's alternatives.
enum class Kind : uint8_t {
    Null,
    Bool,
    Int,
    Long,
    Float,
    Double,
    String,
    DateTime,
    Vector2,
    Vector3,
    Vector4,
    Color32,
    List,
    Map,
    BoolArray,
    ByteArray,
    IntArray,
    FloatArray,
    Vector2Array,
    Vector3Array,
    Vector4Array,
    Color32Array,
    Byte,
    Char,
    Int16,
    UInt16,
    UInt32,
    UInt64,
    Color,
    Rect,
    Bounds,
    Quaternion,
    ColorArray,
    ObjectArray,
    Queue,
    Stack,
    Record,
};

std::string_view KindName(Kind kind);

class Value {
public:
    using Variant =
        std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, DateTime, glm::vec2, glm::vec3,
                     glm::vec4, Color32, ListPtr, MapPtr, ArrayPtr<bool>, ArrayPtr<uint8_t>, ArrayPtr<int32_t>,
                     ArrayPtr<float>, ArrayPtr<glm::vec2>, ArrayPtr<glm::vec3>, ArrayPtr<glm::vec4>, ArrayPtr<Color32>,
                     uint8_t, char16_t, int16_t, uint16_t, uint32_t, uint64_t, Color, Rect, Bounds, glm::quat,
                     ArrayPtr<Color>, std::shared_ptr<ObjectArray>, std::shared_ptr<Queue>, std::shared_ptr<Stack>,
                     std::shared_ptr<Record>>;

    Value() = default;
    Value(const char* text) : variant_(std::string(text)) {}
    Value(std::string_view text) : variant_(std::string(text)) {}
    template <typename T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, Value> && std::is_constructible_v<Variant, T>)
    Value(T&& value) : variant_(std::forward<T>(value)) {}

    [[nodiscard]] Kind GetKind() const { return static_cast<Kind>(variant_.index()); }
    [[nodiscard]] bool IsNull() const { return variant_.index() == 0; }
    template <typename T>
    [[nodiscard]] bool Is() const {
        return std::holds_alternative<T>(variant_);
    }
    // The held value when it is exactly of kind T, else null.
    template <typename T>
    [[nodiscard]] const T* If() const {
        return std::get_if<T>(&variant_);
    }
    template <typename T>
    [[nodiscard]] T* If() {
        return std::get_if<T>(&variant_);
    }
    [[nodiscard]] const Variant& Raw() const { return variant_; }
    [[nodiscard]] Variant& Raw() { return variant_; }

    // Deep comparison: containers compare by content, floats by value (so NaN differs from itself).
    friend bool operator==(const Value& a, const Value& b);

private:
    Variant variant_;
};

// How the elements of an array that is not one of the typed arrays are described (the element kind of an object
// array, nested arrays and record classes).
enum class TypeCode : uint8_t {
    Any,
    Bool,
    Byte,
    Char,
    Int16,
    UInt16,
    Int,
    UInt32,
    Long,
    UInt64,
    Float,
    Double,
    DateTime,
    Vector2,
    Vector3,
    Vector4,
    Color,
    Color32,
    Rect,
    Bounds,
    Quaternion,
    Record,
    String,
    Map,
    List,
    Array,
    Queue,
    Stack,
};

struct TypeDescriptor {
    TypeCode code = TypeCode::Any;
    int rank = 0;                                  // Array only: 1 to 4
    std::shared_ptr<const TypeDescriptor> element; // Array only
    std::string module, className;                 // Record only

    bool operator==(const TypeDescriptor& other) const;
};

// An array whose elements are values of one described kind: string arrays, arrays of any kind, arrays of kinds that
// have no typed array, and arrays of rank 2 to 4 (elements stored with the last index running fastest).
struct ObjectArray {
    TypeDescriptor element;
    std::vector<int32_t> lengths{0}; // one length per dimension
    List items;
};

struct Queue {
    List items; // front first
};

struct Stack {
    List items; // bottom first
};

// A plain record object: its class by module and full class name, and its public fields in declaration order.
struct Record {
    std::string module, className;
    std::vector<std::pair<std::string, Value>> fields;
};

template <typename T>
ArrayPtr<T> MakeArray(std::initializer_list<T> items) {
    return std::make_shared<Array<T>>(items);
}

ListPtr MakeList(std::initializer_list<Value> items = {});

} // namespace DataTree
