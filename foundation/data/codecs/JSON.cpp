#include "foundation/data/codecs/JSON.h"

#include "foundation/data/Decoded.h"
#include "foundation/data/Utf.h"

#include <cmath>
#include <fmt/format.h>

using namespace DataTree;

namespace {

constexpr int MAX_EXPONENT = 1000; // beyond it every float is 0 or infinite anyway

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}
bool IsNumberChar(char c) {
    return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Parser {
public:
    Parser(std::string_view text, size_t position) : text_(text), position_(position) {}

    Value Parse(bool& success) {
        Value value = ParseValue(0);
        success = ok_;
        return ok_ ? std::move(value) : Value();
    }

private:
    bool Fail() {
        ok_ = false;
        return false;
    }

    void SkipBlanks() {
        while (position_ < text_.size() && static_cast<uint8_t>(text_[position_]) <= 0x20)
            ++position_;
    }

    bool Word(std::string_view word) const { return text_.substr(position_, word.size()) == word; }

    int LookAhead() {
        SkipBlanks();
        if (position_ >= text_.size()) return JSON::TOKEN_NONE;
        const char c = text_[position_];
        switch (c) {
        case '{':
            return JSON::TOKEN_CURLY_OPEN;
        case '}':
            return JSON::TOKEN_CURLY_CLOSE;
        case '[':
            return JSON::TOKEN_SQUARED_OPEN;
        case ']':
            return JSON::TOKEN_SQUARED_CLOSE;
        case ':':
            return JSON::TOKEN_COLON;
        case ',':
            return JSON::TOKEN_COMMA;
        case '"':
        case '\'':
            return JSON::TOKEN_STRING;
        default:
            break;
        }
        if (c == '-' || IsDigit(c)) return JSON::TOKEN_NUMBER;
        if (Word("true")) return JSON::TOKEN_TRUE;
        if (Word("false")) return JSON::TOKEN_FALSE;
        if (Word("null")) return JSON::TOKEN_NULL;
        if (IsWordChar(c)) return JSON::TOKEN_KEY_STRING;
        return JSON::TOKEN_NONE;
    }

    Value ParseValue(int depth) {
        switch (LookAhead()) {
        case JSON::TOKEN_CURLY_OPEN:
            return ParseObject(depth);
        case JSON::TOKEN_SQUARED_OPEN:
            return ParseArray(depth);
        case JSON::TOKEN_STRING: {
            std::string text;
            if (!ParseString(text)) return {};
            return Value(std::move(text));
        }
        case JSON::TOKEN_NUMBER:
            return ParseNumber();
        case JSON::TOKEN_TRUE:
            position_ += 4;
            return Value(true);
        case JSON::TOKEN_FALSE:
            position_ += 5;
            return Value(false);
        case JSON::TOKEN_NULL:
            position_ += 4;
            return {};
        case JSON::TOKEN_KEY_STRING: {
            std::string word;
            if (!ParseWord(word)) return {};
            return Value(std::move(word));
        }
        default:
            Fail();
            return {};
        }
    }

    Value ParseObject(int depth) {
        if (depth >= MAX_NESTING) return Fail(), Value();
        ++position_;
        auto map = std::make_shared<Map>();
        while (true) {
            const int token = LookAhead();
            if (token == JSON::TOKEN_NONE) return Fail(), Value();
            if (token == JSON::TOKEN_CURLY_CLOSE) {
                ++position_;
                return Value(std::move(map));
            }
            if (token == JSON::TOKEN_COMMA) {
                ++position_;
                continue;
            }
            std::string key;
            if (!(token == JSON::TOKEN_KEY_STRING ? ParseWord(key) : ParseString(key))) return {};
            SkipBlanks();
            if (position_ >= text_.size() || text_[position_] != ':') return Fail(), Value();
            ++position_;
            Value value = ParseValue(depth + 1);
            if (!ok_) return {};
            map->Set(Key(std::move(key)), std::move(value));
        }
    }

    Value ParseArray(int depth) {
        if (depth >= MAX_NESTING) return Fail(), Value();
        ++position_;
        auto list = std::make_shared<List>();
        while (true) {
            const int token = LookAhead();
            if (token == JSON::TOKEN_COMMA) {
                ++position_;
                continue;
            }
            if (token == JSON::TOKEN_SQUARED_CLOSE) {
                ++position_;
                return Value(std::move(list));
            }
            if (token == JSON::TOKEN_NONE) return Fail(), Value();
            Value value = ParseValue(depth + 1);
            if (!ok_) return {};
            list->push_back(std::move(value));
        }
    }

    // Four hexadecimal digits after a backslash and u, or -1.
    int HexUnit(size_t at) const {
        if (text_.size() - at < 4) return -1;
        int unit = 0;
        for (size_t i = 0; i < 4; ++i) {
            const int digit = HexDigit(text_[at + i]);
            if (digit < 0) return -1;
            unit = unit * 16 + digit;
        }
        return unit;
    }

    // The quote character is whatever stands at the position; the string runs to the next one.
    bool ParseString(std::string& out) {
        const char quote = text_[position_++];
        while (position_ < text_.size()) {
            const char c = text_[position_++];
            if (c == quote) return true;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (position_ >= text_.size()) break;
            const char escaped = text_[position_++];
            switch (escaped) {
            case '"':
            case '\'':
            case '/':
            case '\\':
                out.push_back(escaped);
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u':
                if (!ParseUnicodeEscape(out)) return Fail();
                break;
            default: // dropped with its backslash
                break;
            }
        }
        return Fail();
    }

    bool ParseUnicodeEscape(std::string& out) {
        const int unit = HexUnit(position_);
        if (unit < 0) return false;
        position_ += 4;
        char32_t c = static_cast<char32_t>(unit);
        if (c >= 0xD800 && c <= 0xDBFF && Word("\\u")) {
            const int low = HexUnit(position_ + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
                position_ += 6;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = Utf::REPLACEMENT;
        Utf::AppendUtf8(out, c);
        return true;
    }

    bool ParseWord(std::string& out) {
        const size_t start = position_;
        while (position_ < text_.size() && IsWordChar(text_[position_]))
            ++position_;
        if (position_ >= text_.size()) return Fail();
        out.assign(text_.substr(start, position_ - start));
        return true;
    }

    Value ParseNumber() {
        const size_t start = position_;
        while (position_ < text_.size() && IsNumberChar(text_[position_]))
            ++position_;
        float result = 0;
        if (!JSON::TryParseFloatFastStream(text_.substr(start, position_ - start), result)) return Fail(), Value();
        return Value(result);
    }

    std::string_view text_;
    size_t position_;
    bool ok_ = true;
};

void EncodeString(std::string& out, std::string_view text) {
    out.push_back('"');
    Utf::ForEachUtf16Unit(text, [&](char16_t u) {
        switch (u) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
        }
        if (u >= 0x20 && u <= 0x7E)
            out.push_back(static_cast<char>(u));
        else
            fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned>(u));
    });
    out.push_back('"');
}

// The shortest decimal text that reads back to the same number. JSON has no text for infinities and NaN: an
// infinity is written as a number too large for any float, which reads back as infinity, and NaN as null.
template <typename F>
void Number(std::string& out, F value) {
    if (std::isnan(value))
        out += "null";
    else if (std::isinf(value))
        out += value > 0 ? "1e999" : "-1e999";
    else
        fmt::format_to(std::back_inserter(out), "{}", value);
}

class Encoder {
public:
    bool Encode(std::string& out, const Value& value) {
        return std::visit([&](const auto& v) { return Write(out, v); }, value.Raw());
    }

private:
    template <typename Items>
    bool Sequence(std::string& out, const Items& items) {
        out.push_back('[');
        bool first = true;
        for (const auto& item : items) {
            if (!first) out += ", ";
            first = false;
            if constexpr (std::is_same_v<std::decay_t<decltype(item)>, int32_t>)
                fmt::format_to(std::back_inserter(out), "{}", item);
            else if (!Encode(out, item))
                return false;
        }
        out.push_back(']');
        return true;
    }

    bool Write(std::string& out, const std::monostate&) { return out += "null", true; }
    bool Write(std::string& out, const std::string& text) { return EncodeString(out, text), true; }
    bool Write(std::string& out, const MapPtr& map) {
        if (!map) return out += "null", true;
        out.push_back('{');
        bool first = true;
        for (const auto& [key, value] : *map) {
            if (!first) out += ", ";
            first = false;
            EncodeString(out, key.Text());
            out.push_back(':');
            if (!Encode(out, value)) return false;
        }
        out.push_back('}');
        return true;
    }
    bool Write(std::string& out, const ListPtr& list) { return list ? Sequence(out, *list) : (out += "null", true); }
    bool Write(std::string& out, const std::shared_ptr<ObjectArray>& array) {
        return array ? Sequence(out, array->items) : (out += "null", true);
    }
    bool Write(std::string& out, const ArrayPtr<int32_t>& array) {
        return array ? Sequence(out, *array) : (out += "null", true);
    }
    bool Write(std::string& out, int32_t v) { return fmt::format_to(std::back_inserter(out), "{}", v), true; }
    bool Write(std::string& out, uint8_t v) { return fmt::format_to(std::back_inserter(out), "{}", v), true; }
    bool Write(std::string& out, float v) { return Number(out, v), true; }
    bool Write(std::string& out, bool v) { return out += v ? "true" : "false", true; }
    // Other number kinds are written through double.
    template <typename T>
    bool Write(std::string& out, const T& v) {
        if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, double> || std::is_same_v<T, int16_t> ||
                      std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, uint64_t>) {
            Number(out, static_cast<double>(v));
            return true;
        } else {
            return false;
        }
    }
};

} // namespace

bool JSON::TryParseFloatFastStream(std::string_view run, float& result) {
    result = 0;
    size_t i = 0;
    float sign = 1;
    if (i < run.size() && run[i] == '-') sign = -1, ++i;
    float value = 0;
    double wide = 0;
    for (; i < run.size() && run[i] != '.' && run[i] != 'e' && run[i] != 'E'; ++i) {
        if (!IsDigit(run[i])) return false;
        value = value * 10 + static_cast<float>(run[i] - '0');
        wide = wide * 10 + (run[i] - '0');
    }
    int64_t fraction = 0;
    size_t digits = 0;
    if (i < run.size() && run[i] == '.') {
        for (++i; i < run.size() && run[i] != 'e' && run[i] != 'E'; ++i) {
            if (!IsDigit(run[i])) return false;
            if (digits + 1 < _powLookup.size()) fraction = fraction * 10 + (run[i] - '0'), ++digits;
        }
    }
    const auto divisor = _powLookup[digits];
    if (i == run.size()) {
        result = sign * (value + static_cast<float>(fraction) / static_cast<float>(divisor));
        return true;
    }
    // An exponent: e or E, an optional sign and at least one digit.
    ++i;
    int exponentSign = 1;
    if (i < run.size() && (run[i] == '+' || run[i] == '-')) exponentSign = run[i] == '-' ? -1 : 1, ++i;
    if (i == run.size()) return false;
    int exponent = 0;
    for (; i < run.size(); ++i) {
        if (!IsDigit(run[i])) return false;
        exponent = std::min(exponent * 10 + (run[i] - '0'), MAX_EXPONENT);
    }
    const double mantissa = wide + static_cast<double>(fraction) / static_cast<double>(divisor);
    result =
        mantissa == 0 ? sign * 0.0f : sign * static_cast<float>(mantissa * std::pow(10.0, exponentSign * exponent));
    return true;
}

MapPtr JSON::JsonDecode(std::string_view json) {
    bool success = true;
    Value value = JsonDecode(json, 0, success);
    if (auto* map = value.If<MapPtr>()) return std::move(*map);
    return nullptr;
}

Value JSON::JsonDecode(std::string_view json, size_t startindex, bool& success) {
    success = true;
    if (startindex > json.size()) {
        success = false;
        return {};
    }
    return Parser(json, startindex).Parse(success);
}

Value JSON::Decode(std::string_view json) {
    bool success = true;
    return JsonDecode(json, 0, success);
}

std::optional<std::string> JSON::JsonEncode(const Value& json) {
    std::string out;
    if (!Encoder().Encode(out, json)) return std::nullopt;
    return out;
}
