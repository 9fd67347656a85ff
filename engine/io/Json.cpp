/*
 * Turns JSON text into values and back, with file versions that pass the text through Files and
 * report failures as a reason or an error code.
 */
#include "engine/io/Json.h"

#include "engine/io/Files.h"

namespace engine {

std::optional<Value> Json::parse(std::string_view text, std::string* error) {
    // Depth is measured on the raw text first, so that overly nested input never reaches the
    // parser.
    if (val::nesting_depth(text) > MAX_DEPTH) {
        if (error) *error = "nested deeper than " + std::to_string(MAX_DEPTH);
        return std::nullopt;
    }
    try {
        return Value::parse(text.begin(), text.end());
    } catch (const Value::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string Json::stringify(const Value& value, int indent) {
    // The replace handler matters: by default dump() throws on invalid UTF-8. Non-ASCII characters
    // are written as they are, not escaped.
    return value.dump(indent, ' ', false, Value::error_handler_t::replace);
}

std::optional<Value> Json::read_file(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    auto text = Files::read_text(path, &ec);
    if (!text) {
        if (error) *error = ec.message();
        return std::nullopt;
    }
    return parse(*text, error);
}

std::error_code Json::write_file(const std::filesystem::path& path, const Value& value, int indent) {
    std::string text = stringify(value, indent);
    text.push_back('\n');
    return Files::write_atomic(path, text);
}

}  // namespace engine
