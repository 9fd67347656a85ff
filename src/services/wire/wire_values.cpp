/*
 * Converts loosely typed values for the codec: to truth, text, whole numbers and valid UTF-8. Both
 * whole-number entry points end in integer_part, where reals pass through from_real for the range
 * check; to_whole only adds the refusal of fractions before it. The functions keep no state, and
 * number failures come back as a WholeResult instead of an exception.
 */
#include "src/services/wire/wire_values.h"

#include <cmath>
#include <cstring>

namespace game::wire {

bool truthy(const Value& v) {
    switch (v.type()) {
        case Value::value_t::boolean: return v.get<bool>();
        case Value::value_t::number_integer: return v.get<std::int64_t>() != 0;
        case Value::value_t::number_unsigned: return v.get<std::uint64_t>() != 0;
        case Value::value_t::number_float: return v.get<double>() != 0.0;
        case Value::value_t::string: return !v.get_ref<const std::string&>().empty();
        case Value::value_t::array:
        case Value::value_t::object: return !v.empty();
        default: return false;
    }
}

std::string dump_safe(const Value& v) { return v.dump(-1, ' ', false, Value::error_handler_t::replace); }

// Strings skip the JSON dump, which would put quotes around them, and null becomes empty text
// instead of the word null.
std::string as_text(const Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    return dump_safe(v);
}

const char* type_name(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::boolean: return "bool";
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned: return "int";
        case Value::value_t::number_float: return "float";
        case Value::value_t::string: return "string";
        case Value::value_t::array: return "array";
        case Value::value_t::object: return "dictionary";
        default: return "unknown";
    }
}

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is malformed.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t len = 0;
    // Bounds for the second byte only; later bytes use the full 80 to BF range. The lead bytes E0
    // and F0 raise the lower bound to refuse overlong forms, and F4 lowers the upper one to stay
    // within U+10FFFF.
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; this must come before the reads of
    // the following bytes.
    if (i + len > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return len;
}

}  // namespace

// Scans for the first malformed byte and returns a plain copy if there is none. Otherwise it keeps
// the valid prefix and repairs from there on.
std::string utf8_repaired(std::string_view bytes) {
    std::size_t i = 0;
    // Plain ASCII eight bytes at a time; the checks below take over at the first other byte.
    constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;
    for (std::uint64_t word = 0; i + sizeof word <= bytes.size(); i += sizeof word) {
        // Copying into a word avoids an unaligned read. A set high bit in one of the eight bytes
        // means non-ASCII.
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & HIGH_BITS) != 0) break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    while (i < bytes.size()) {
        const std::size_t len = utf8_sequence(bytes, i);
        if (len == 0) break;
        i += len;
    }
    if (i == bytes.size()) return std::string(bytes);
    std::string out(bytes.substr(0, i));
    while (i < bytes.size()) {
        const std::size_t len = utf8_sequence(bytes, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            // Skips one byte only, so a valid character right after the bad byte is kept. The
            // bytes 41 E2 82 42 become A, two U+FFFD and B.
            ++i;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out;
}

namespace {

constexpr double TWO_POW_63 = 9223372036854775808.0;
constexpr double TWO_POW_64 = 18446744073709551616.0;

WholeResult from_real(double d, bool unsigned_ok, std::int64_t& out) {
    if (!std::isfinite(d)) return WholeResult::OUT_OF_RANGE;
    // The upper bound is exclusive because a double cannot hold 2^63 - 1 and would round it up to
    // 2^63. The lower bound, -2^63, is exact and allowed.
    if (d < -TWO_POW_63 || d >= (unsigned_ok ? TWO_POW_64 : TWO_POW_63)) return WholeResult::OUT_OF_RANGE;
    if (d >= TWO_POW_63) {
        // Casting a double of 2^63 or more straight to a signed integer is undefined, so it goes
        // through the unsigned type and keeps its bits: 2^63 comes out as INT64_MIN.
        out = static_cast<std::int64_t>(static_cast<std::uint64_t>(d));
    } else {
        out = static_cast<std::int64_t>(d);
    }
    return WholeResult::OK;
}

}  // namespace

// Sets out only when the result is OK. unsigned_ok raises just the upper limit; negative integers
// are accepted either way.
WholeResult integer_part(const Value& v, bool unsigned_ok, std::int64_t& out) {
    switch (v.type()) {
        case Value::value_t::number_integer: out = v.get<std::int64_t>(); return WholeResult::OK;
        case Value::value_t::number_unsigned: {
            const std::uint64_t u = v.get<std::uint64_t>();
            if (!unsigned_ok && u > static_cast<std::uint64_t>(INT64_MAX)) return WholeResult::OUT_OF_RANGE;
            out = static_cast<std::int64_t>(u);
            return WholeResult::OK;
        }
        // Truncation goes toward zero: 3.9 gives 3 and -3.9 gives -3.
        case Value::value_t::number_float: return from_real(std::trunc(v.get<double>()), unsigned_ok, out);
        default: return WholeResult::NOT_WHOLE;
    }
}

WholeResult to_whole(const Value& v, bool unsigned_ok, std::int64_t& out) {
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Infinity is let through so that integer_part reports it as OUT_OF_RANGE, while NaN and
        // 2.5 are NOT_WHOLE. 2.0 passes and gives 2.
        if (std::isnan(d) || (std::isfinite(d) && std::trunc(d) != d)) return WholeResult::NOT_WHOLE;
    }
    return integer_part(v, unsigned_ok, out);
}

}  // namespace game::wire
