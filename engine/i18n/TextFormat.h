#pragma once
// Filling translated templates with values. Values are inserted literally:
// nothing inserted is scanned again, and the template's own directives are
// interpreted here (never handed to a C formatting function), so outside text
// can neither inject placeholders nor crash the formatter.

#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace engine {

class TextFormat {
public:
    // Widths and precisions above these are clamped.
    static constexpr int MAX_WIDTH = 64;
    static constexpr int MAX_PRECISION = 17;

    // "{name}" from a dictionary, "{0}", "{1}" ... from a list. A placeholder
    // without a value stays as written.
    [[nodiscard]] static std::string fill(std::string_view text, const Value& params);

    // printf-like directives filled in order from a list (a single non-list
    // value counts as a list of one): %s, %d / %i, %f with precision (%.1f),
    // %x / %X, %c, %%, with the flags '-', '0', '+', ' ' and a width. A
    // directive without a value, or that this does not know, stays as written.
    // A value of the wrong kind is inserted as its text.
    [[nodiscard]] static std::string format(std::string_view text, const Value& args);

    // The plain text of a value: strings as they are, integers in decimal, reals
    // in the shortest exact form (1.5, 2 for 2.0), true / false, null as "null",
    // lists and dictionaries as JSON.
    [[nodiscard]] static std::string to_text(const Value& value);
};

}  // namespace engine
