#pragma once
// The settings-file format: "[section]" lines, then "key=value" lines whose
// values are typed literals (true/false, 12, 1.5, "text with \"escapes\"", and
// arrays or dictionaries as JSON), read back with the type they were written
// with. Comments start with ';' or '#'. A line that does not parse is reported
// on the warning channel with its line number and skipped; everything read
// (also keys nobody asks for) is written back on save.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class ConfigFile {
public:
    static constexpr std::size_t MAX_LINE_BYTES = std::size_t{1} << 20;
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{16} << 20;

    // Replaces the content with the file's. A missing file leaves it empty and
    // answers the error (no_such_file_or_directory).
    std::error_code load(const std::filesystem::path& path);
    // Replaces the content with the text's; `source` names it in warnings.
    // Returns the number of lines that were skipped as broken.
    int parse(std::string_view text, std::string_view source = "settings");
    [[nodiscard]] std::string to_text() const;
    // Atomic rewrite of the whole file.
    [[nodiscard]] std::error_code save(const std::filesystem::path& path) const;

    // False (with a warning) when the section or key could not be written back
    // as it stands (line breaks, '=', a key starting with '[', ';' or '#').
    bool set_value(std::string_view section, std::string_view key, Value value);
    [[nodiscard]] Value get_value(std::string_view section, std::string_view key, const Value& fallback = {}) const;
    // The line the value was read from (the last one, for a key given twice); 0 for a value set in code.
    [[nodiscard]] int line_of(std::string_view section, std::string_view key) const;
    [[nodiscard]] bool has_section(std::string_view section) const;
    [[nodiscard]] bool has_section_key(std::string_view section, std::string_view key) const;
    [[nodiscard]] std::vector<std::string> get_sections() const;
    [[nodiscard]] std::vector<std::string> get_section_keys(std::string_view section) const;
    void erase_section(std::string_view section);
    void erase_section_key(std::string_view section, std::string_view key);
    void clear();

    // One value literal, as it appears after '='.
    [[nodiscard]] static std::optional<Value> parse_literal(std::string_view text, std::string* error = nullptr);
    [[nodiscard]] static std::string format_literal(const Value& value);
    [[nodiscard]] static bool is_valid_key(std::string_view key);
    [[nodiscard]] static bool is_valid_section(std::string_view section);

private:
    Value _sections = Value::object();  // section -> {key -> value}, in first-seen order
    std::map<std::string, int, std::less<>> _lines;  // section + '\n' + key -> line read from
};

}  // namespace engine
