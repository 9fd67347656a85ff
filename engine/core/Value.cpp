#include "engine/core/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::val {

namespace {
const Value& null_value() {
    static const Value null;
    return null;
}
}  // namespace

const Value& get(const Value& record, std::string_view key) {
    if (!record.is_object()) return null_value();
    auto it = record.find(key);
    if (it == record.end()) return null_value();
    return *it;
}

bool has(const Value& record, std::string_view key) { return !get(record, key).is_null(); }

std::int64_t get_int(const Value& record, std::string_view key, std::int64_t fallback) {
    const Value& v = get(record, key);
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(INT64_MAX) ? static_cast<std::int64_t>(u) : fallback;
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) {
        // Outside input: a real past the 64-bit range has no integer to give.
        const double d = v.get<double>();
        if (std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<std::int64_t>(d);
    }
    return fallback;
}

double get_float(const Value& record, std::string_view key, double fallback) {
    const Value& v = get(record, key);
    if (v.is_number()) return v.get<double>();
    return fallback;
}

bool get_bool(const Value& record, std::string_view key, bool fallback) {
    const Value& v = get(record, key);
    if (v.is_boolean()) return v.get<bool>();
    return fallback;
}

std::string get_string(const Value& record, std::string_view key, std::string_view fallback) {
    const Value& v = get(record, key);
    if (v.is_string()) return v.get<std::string>();
    return std::string(fallback);
}

const Value& get_object(const Value& record, std::string_view key) {
    static const Value empty = Value::object();
    const Value& v = get(record, key);
    return v.is_object() ? v : empty;
}

const Value& get_array(const Value& record, std::string_view key) {
    static const Value empty = Value::array();
    const Value& v = get(record, key);
    return v.is_array() ? v : empty;
}

bool is_whole_number(const Value& v) {
    if (v.is_number_integer()) return true;
    if (v.is_number_float()) {
        double d = v.get<double>();
        return std::isfinite(d) && std::floor(d) == d;
    }
    return false;
}

int nesting_depth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

Value parse(std::string_view text, bool* ok) {
    if (nesting_depth(text) > MAX_PARSE_DEPTH) {
        if (ok) *ok = false;
        return Value();
    }
    Value out = Value::parse(text.begin(), text.end(), nullptr, false);
    bool good = !out.is_discarded();
    if (ok) *ok = good;
    return good ? out : Value();
}

}  // namespace engine::val
