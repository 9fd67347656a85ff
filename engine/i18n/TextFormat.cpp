/*
 * Fills text templates from JSON-like values, in a brace style and a printf style. The brace style
 * looks values up by name or index, while the printf style parses each directive into a Directive
 * and lets render() turn the next argument into text. Both fall back on to_text() for a value's
 * plain form. Output is appended to a separate string and the scan moves only through the
 * template, so inserted text is never read as a placeholder.
 */
#include "engine/i18n/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {
struct Directive {
    bool left = false, zero = false, plus = false, space = false;
    int width = 0;
    // -1 means no precision was written, which differs from an explicit 0: %f then uses 6 digits
    // and %s does not cut.
    int precision = -1;
    char conversion = 0;
};

std::string double_text(double d, int precision) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    // The longest fixed output here has 309 integer digits, a point and MAX_PRECISION (17)
    // decimals, plus a possible sign, which fits in 512.
    char buf[512];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so 0.1 stays "0.1".
    auto result = precision < 0 ? std::to_chars(buf, buf + sizeof buf, d)
                                : std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, precision);
    if (result.ec != std::errc()) return "0";
    return std::string(buf, result.ptr);
}

// Reals are truncated towards zero (-2.7 becomes -2) and booleans become 1 or 0. False means the
// value has no integer form here, and callers then insert its plain text.
bool as_integer(const Value& v, std::int64_t& out) {
    if (v.is_number_integer()) {
        out = v.is_number_unsigned() ? static_cast<std::int64_t>(v.get<std::uint64_t>()) : v.get<std::int64_t>();
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The limits lie just inside the int64 range of about ±9.22e18, because casting a real
        // outside that range is undefined behaviour.
        if (!std::isfinite(d) || d <= -9.2e18 || d >= 9.2e18) return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    if (v.is_boolean()) {
        out = v.get<bool>() ? 1 : 0;
        return true;
    }
    return false;
}

// Zero padding goes between sign and digits: -42 with width 6 has a pad of 3 and becomes "-00042".
// Under the '-' flag zeros are not added, and padded() fills the right side with spaces instead.
std::string with_sign(std::string digits, bool negative, const Directive& directive) {
    std::string sign = negative ? "-" : directive.plus ? "+" : directive.space ? " " : "";
    int pad = directive.width - static_cast<int>(sign.size() + digits.size());
    if (pad > 0 && directive.zero && !directive.left) digits.insert(0, static_cast<std::size_t>(pad), '0');
    return sign + digits;
}

// Width is a minimum, so longer text passes through uncut. After with_sign() has zero-filled a
// number, nothing is left to pad here.
std::string padded(std::string text, const Directive& directive) {
    int pad = directive.width - static_cast<int>(text.size());
    if (pad <= 0) return text;
    if (directive.left) return text + std::string(static_cast<std::size_t>(pad), ' ');
    return std::string(static_cast<std::size_t>(pad), ' ') + text;
}

std::string hex_text(std::uint64_t v, bool upper) {
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, v, 16);
    std::string s(buf, result.ptr);
    if (upper) std::transform(s.begin(), s.end(), s.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Empty optional-like: returns false when the directive cannot be filled.
bool render(const Directive& directive, const Value& arg, std::string& out) {
    switch (directive.conversion) {
        case 's': {
            std::string text = TextFormat::to_text(arg);
            if (directive.precision >= 0 && static_cast<std::size_t>(directive.precision) < text.size())
                text.resize(static_cast<std::size_t>(directive.precision));
            out = padded(std::move(text), directive);
            return true;
        }
        case 'd':
        case 'i': {
            std::int64_t n = 0;
            if (!as_integer(arg, n)) {
                out = padded(TextFormat::to_text(arg), directive);
                return true;
            }
            // Negating in unsigned arithmetic also works for the smallest int64, whose magnitude
            // 2^63 does not fit in a signed value.
            std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
            out = padded(with_sign(std::to_string(magnitude), n < 0, directive), directive);
            return true;
        }
        case 'x':
        case 'X': {
            std::int64_t n = 0;
            if (!as_integer(arg, n)) {
                out = padded(TextFormat::to_text(arg), directive);
                return true;
            }
            // Negative numbers show their 64-bit two's complement pattern and no minus: -1 gives
            // sixteen f digits.
            out = padded(with_sign(hex_text(static_cast<std::uint64_t>(n), directive.conversion == 'X'), false, directive), directive);
            return true;
        }
        case 'f':
        case 'F': {
            if (!arg.is_number() && !arg.is_boolean()) {
                out = padded(TextFormat::to_text(arg), directive);
                return true;
            }
            double d = arg.is_boolean() ? (arg.get<bool>() ? 1.0 : 0.0) : arg.get<double>();
            // The digits come from the absolute value and the sign is passed separately, so that
            // zero padding can go between them. The sign bit, unlike a test for d < 0, also keeps
            // the minus of -0.0.
            std::string digits = double_text(std::fabs(d), directive.precision < 0 ? 6 : directive.precision);
            out = padded(with_sign(std::move(digits), std::signbit(d) && !std::isnan(d), directive), directive);
            return true;
        }
        case 'c': {
            std::int64_t n = 0;
            if (arg.is_string()) {
                std::string s = arg.get<std::string>();
                out = padded(s.empty() ? std::string() : s.substr(0, 1), directive);
            } else if (as_integer(arg, n) && n > 0 && n < 128) {
                out = padded(std::string(1, static_cast<char>(n)), directive);
            } else {
                out = padded(TextFormat::to_text(arg), directive);
            }
            return true;
        }
        default:
            // Tells format() to leave the directive as written and keep the argument for the next
            // one.
            return false;
    }
}
}  // namespace

std::string TextFormat::to_text(const Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) return double_text(value.get<double>(), -1);
    if (value.is_null()) return "null";
    // Compact JSON on one line; the replace handler substitutes invalid UTF-8, where the default
    // handler would throw.
    return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

std::string TextFormat::fill(std::string_view text, const Value& params) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t open = text.find('{', i);
        if (open == std::string_view::npos) break;
        std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        // A '{' inside the name starts a new candidate (as in "{{name}").
        std::size_t inner_open = text.find('{', open + 1);
        // For "{{name}", open is 0, inner_open 1 and close 6: the first brace is copied as text
        // and the search resumes at the second, which then encloses "name".
        if (inner_open != std::string_view::npos && inner_open < close) {
            out.append(text.substr(i, inner_open - i));
            i = inner_open;
            continue;
        }
        out.append(text.substr(i, open - i));
        std::string_view name = text.substr(open + 1, close - open - 1);
        const Value* found = nullptr;
        if (params.is_object()) {
            auto it = params.find(name);
            // Points into params, which avoids copying a possibly large nested value.
            if (it != params.end()) found = &*it;
        } else if (params.is_array() && !name.empty() && name.size() < 10 &&
                   std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            std::size_t index = 0;
            std::from_chars(name.data(), name.data() + name.size(), index);
            if (index < params.size()) found = &params[index];
        }
        if (found)
            out += to_text(*found);
        else
            out.append(text.substr(open, close - open + 1));
        i = close + 1;
    }
    // Copies whatever follows the last placeholder, including a brace that is never closed.
    out.append(text.substr(std::min(i, text.size())));
    return out;
}

std::string TextFormat::format(std::string_view text, const Value& args) {
    // A lone value is wrapped, so null also counts as an argument and "%s" prints "null"; an empty
    // list supplies none.
    Value list = args.is_array() ? args : Value::array({args});
    std::size_t next_arg = 0;
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        // Parse the directive: flags, width, precision, conversion.
        std::size_t at = i + 1;
        Directive directive;
        for (; at < text.size(); ++at) {
            char f = text[at];
            if (f == '-') directive.left = true;
            else if (f == '0') directive.zero = true;
            else if (f == '+') directive.plus = true;
            else if (f == ' ') directive.space = true;
            else break;
        }
        auto read_number = [&](int limit) {
            int n = 0;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                // Clamping at each digit keeps n from overflowing while all the digits are still
                // consumed: 999 with limit 64 goes 9, 64, 64. With no digits the result is 0, so
                // "%.f" means precision 0.
                n = std::min(limit, n * 10 + (text[at] - '0'));
                ++at;
            }
            return n;
        };
        directive.width = read_number(MAX_WIDTH);
        if (at < text.size() && text[at] == '.') {
            ++at;
            directive.precision = read_number(MAX_PRECISION);
        }
        std::string rendered;
        if (at < text.size()) directive.conversion = text[at];
        // The argument is consumed only when render() succeeds: "%q %d" with [7] gives "%q 7".
        if (at < text.size() && next_arg < list.size() && render(directive, list[next_arg], rendered)) {
            ++next_arg;
            out += rendered;
            i = at + 1;
        } else {
            // Only the percent sign is copied here; the rest of the failed directive then passes
            // through the loop as ordinary text.
            out.push_back('%');  // left as written
            ++i;
        }
    }
    return out;
}

}  // namespace engine
