#include "engine/io/ConfigFile.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Messages.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"

namespace engine {

namespace {
std::string_view trim(std::string_view s) {
    auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Outside text goes into warnings shortened and with its line breaks flattened.
std::string excerpt(std::string_view s) {
    constexpr std::size_t keep = 60;
    std::string out(s.substr(0, keep));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (s.size() > keep) out += "...";
    return out;
}

// The reader answers positive integers as unsigned; integers are written from
// signed values, so read them back signed (those that fit).
void normalize_integers(Value& v) {
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)) v = v.get<std::int64_t>();
    } else if (v.is_structured()) {
        for (auto& child : v) normalize_integers(child);
    }
}

std::string line_key(std::string_view section, std::string_view key) {
    std::string out(section);
    out += '\n';  // never part of a section name or key
    out += key;
    return out;
}

bool has_control(std::string_view s) {
    for (char c : s)
        if (c == '\n' || c == '\r' || c == '\0') return true;
    return false;
}
}  // namespace

bool ConfigFile::is_valid_key(std::string_view key) {
    if (key.empty() || trim(key) != key || has_control(key)) return false;
    if (key.find('=') != std::string_view::npos) return false;
    return key.front() != '[' && key.front() != ';' && key.front() != '#';
}

bool ConfigFile::is_valid_section(std::string_view section) {
    return trim(section) == section && !has_control(section) && section.find(']') == std::string_view::npos;
}

std::optional<Value> ConfigFile::parse_literal(std::string_view text, std::string* error) {
    text = trim(text);
    if (text.empty()) {
        if (error) *error = "no value";
        return std::nullopt;
    }
    auto value = Json::parse(text, error);
    if (value) normalize_integers(*value);
    return value;
}

std::string ConfigFile::format_literal(const Value& value) {
    // JSON has no literal for non-finite reals; they would read back as null anyway.
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return "null";
    return Json::stringify(value);
}

int ConfigFile::parse(std::string_view text, std::string_view source) {
    clear();
    int broken = 0;
    int line_number = 0;
    std::string section;
    auto report = [&](const std::string& what) {
        ++broken;
        Messages::warning(std::string(source) + ":" + std::to_string(line_number) + ": " + what + "; line skipped");
    };
    while (!text.empty()) {
        ++line_number;
        std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (raw.size() > MAX_LINE_BYTES) {
            report("line longer than " + std::to_string(MAX_LINE_BYTES) + " bytes");
            continue;
        }
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                report("section header without a closing ']'");
                continue;
            }
            std::string_view name = trim(line.substr(1, line.size() - 2));
            if (!is_valid_section(name)) {
                report("bad section name \"" + excerpt(name) + "\"");
                continue;
            }
            section = std::string(name);
            if (!_sections.contains(section)) _sections[section] = Value::object();
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            report("expected key=value");
            continue;
        }
        std::string_view key = trim(line.substr(0, eq));
        if (!is_valid_key(key)) {
            report("bad key \"" + excerpt(key) + "\"");
            continue;
        }
        std::string why;
        auto value = parse_literal(line.substr(eq + 1), &why);
        if (!value) {
            report("value of \"" + excerpt(key) + "\" is not a literal (" + excerpt(why) + ")");
            continue;
        }
        _sections[section][std::string(key)] = std::move(*value);
        _lines[line_key(section, key)] = line_number;
    }
    return broken;
}

std::error_code ConfigFile::load(const std::filesystem::path& path) {
    std::error_code ec;
    auto text = Files::read_text(path, &ec, MAX_FILE_BYTES);
    if (!text) {
        clear();
        return ec;
    }
    parse(*text, path.filename().string());
    return {};
}

std::string ConfigFile::to_text() const {
    std::string out;
    auto write_section = [&](const std::string& name, const Value& keys) {
        if (!out.empty()) out += '\n';
        if (!name.empty()) out += "[" + name + "]\n";
        for (const auto& [key, value] : keys.items()) out += key + "=" + format_literal(value) + "\n";
    };
    // Keys outside any section must come before the first header to read back.
    if (auto it = _sections.find(""); it != _sections.end() && !it->empty()) write_section("", *it);
    for (const auto& [name, keys] : _sections.items())
        if (!name.empty()) write_section(name, keys);
    return out;
}

std::error_code ConfigFile::save(const std::filesystem::path& path) const { return Files::write_atomic(path, to_text()); }

bool ConfigFile::set_value(std::string_view section, std::string_view key, Value value) {
    if (!is_valid_section(section) || !is_valid_key(key)) {
        Messages::warning("settings: cannot store key \"" + excerpt(key) + "\" in section \"" + excerpt(section) +
                          "\"");
        return false;
    }
    _sections[std::string(section)][std::string(key)] = std::move(value);
    _lines.erase(line_key(section, key));
    return true;
}

int ConfigFile::line_of(std::string_view section, std::string_view key) const {
    auto found = _lines.find(line_key(section, key));
    return found == _lines.end() ? 0 : found->second;
}

Value ConfigFile::get_value(std::string_view section, std::string_view key, const Value& fallback) const {
    auto s = _sections.find(section);
    if (s == _sections.end()) return fallback;
    auto k = s->find(key);
    return k == s->end() ? fallback : *k;
}

bool ConfigFile::has_section(std::string_view section) const { return _sections.contains(section); }

bool ConfigFile::has_section_key(std::string_view section, std::string_view key) const {
    auto s = _sections.find(section);
    return s != _sections.end() && s->contains(key);
}

std::vector<std::string> ConfigFile::get_sections() const {
    std::vector<std::string> names;
    for (const auto& [name, keys] : _sections.items()) names.push_back(name);
    return names;
}

std::vector<std::string> ConfigFile::get_section_keys(std::string_view section) const {
    std::vector<std::string> names;
    auto s = _sections.find(section);
    if (s == _sections.end()) return names;
    for (const auto& [key, value] : s->items()) names.push_back(key);
    return names;
}

void ConfigFile::erase_section(std::string_view section) {
    _sections.erase(std::string(section));
    const std::string prefix = line_key(section, "");
    std::erase_if(_lines, [&](const auto& entry) { return entry.first.starts_with(prefix); });
}

void ConfigFile::erase_section_key(std::string_view section, std::string_view key) {
    auto s = _sections.find(section);
    if (s != _sections.end()) s->erase(std::string(key));
    _lines.erase(line_key(section, key));
}

void ConfigFile::clear() {
    _sections = Value::object();
    _lines.clear();
}

}  // namespace engine
