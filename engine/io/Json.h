#pragma once
// JSON text and files for records (engine::Value). Never throws: malformed or
// too deeply nested text is refused with a reason; invalid UTF-8 in strings is
// replaced on output.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Value.h"

namespace engine {

class Json {
public:
    static constexpr int MAX_DEPTH = val::MAX_PARSE_DEPTH;

    [[nodiscard]] static std::optional<Value> parse(std::string_view text, std::string* error = nullptr);
    // indent < 0: one line; otherwise pretty-printed with that many spaces.
    [[nodiscard]] static std::string stringify(const Value& value, int indent = -1);

    [[nodiscard]] static std::optional<Value> read_file(const std::filesystem::path& path, std::string* error = nullptr);
    [[nodiscard]] static std::error_code write_file(const std::filesystem::path& path, const Value& value,
                                                    int indent = 2);
};

}  // namespace engine
