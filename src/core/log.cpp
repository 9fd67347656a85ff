#include "src/core/log.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/Messages.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/Viewport.h"
#include "src/core/config_service.h"
#include "src/core/global.h"

namespace game {

using engine::Value;

namespace {

// Plain text form of a value: texts as they are, dictionaries and arrays with
// a space after each comma (so they always end up quoted when non-trivial).
void append_text(std::string& out, const Value& value, bool nested) {
    switch (value.type()) {
        case Value::value_t::string:
            if (nested) {
                out += '"';
                out += value.get_ref<const std::string&>();
                out += '"';
            } else {
                out += value.get_ref<const std::string&>();
            }
            return;
        case Value::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& element : value) {
                if (!first) out += ", ";
                first = false;
                append_text(out, element, true);
            }
            out += ']';
            return;
        }
        case Value::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, element] : value.items()) {
                if (!first) out += ", ";
                first = false;
                out += '"';
                out += key;
                out += "\": ";
                append_text(out, element, true);
            }
            out += '}';
            return;
        }
        case Value::value_t::discarded:
        case Value::value_t::null:
            out += "null";
            return;
        default:
            out += value.dump();
            return;
    }
}

// Bytes of the UTF-8 sequence starting at `at` when it is whole, else 1.
std::size_t sequence_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    if (at + length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return 1;
    return length;
}

// Written form of text: every control (C0, DEL, C1 and the Unicode line and
// paragraph separators) becomes a visible escape, so outside text cannot start a
// new line; past `cap` bytes the text ends in "…" at a whole character or escape.
std::string escape_controls(std::string_view text, std::size_t cap = Log::FIELD_TEXT_CAP) {
    static constexpr std::string_view ELLIPSIS = "\u2026";
    std::string out;
    out.reserve(std::min(text.size(), cap));
    std::size_t keep = 0;  // the longest written prefix that leaves room for the ellipsis
    char buffer[8];
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = sequence_length(text, at);
        std::string_view piece = text.substr(at, length);
        if (byte == '\r') {
            piece = "\\r";
        } else if (byte == '\n') {
            piece = "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
            piece = buffer;
        } else if (length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[at + 1]) <= 0x9f) {
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(text[at + 1]));
            piece = buffer;
        } else if (length == 3 && piece == "\u2028") {
            piece = "\\u2028";
        } else if (length == 3 && piece == "\u2029") {
            piece = "\\u2029";
        }
        at += length;
        if (out.size() + piece.size() > cap) {
            out.resize(keep);
            out += ELLIPSIS;
            return out;
        }
        out += piece;
        if (out.size() + ELLIPSIS.size() <= cap) keep = out.size();
    }
    return out;
}

// The first `bytes` of a text, never ending inside a UTF-8 sequence.
std::string_view cut_utf8(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    return text.substr(0, end);
}

std::string_view level_word(Log::Level level) {
    switch (level) {
        case Log::Level::DEBUG: return "DEBUG";
        case Log::Level::INFO: return "INFO";
        case Log::Level::WARN: return "WARN";
        case Log::Level::ERROR: return "ERROR";
    }
    return "";
}

std::string trim_lower(std::string_view text) {
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_space(text[begin])) ++begin;
    while (end > begin && is_space(text[end - 1])) --end;
    std::string out(text.substr(begin, end - begin));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string os_locale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string locale(value);
            if (auto dot = locale.find_first_of(".@"); dot != std::string::npos) locale.resize(dot);
            return locale;
        }
    }
    return "C";
}

std::string os_name() {
    utsname info{};
    if (uname(&info) == 0) return info.sysname;
    return "unknown";
}

// What the start line reports of the display; a run without a window reports its view.
struct DisplayInfo {
    std::string renderer = "none";
    std::string gpu = "none";
    int width = 0;
    int height = 0;
    double scale = 1.0;
};

DisplayInfo display_info(engine::SceneTree* tree) {
    DisplayInfo info;
    const auto* view = tree ? dynamic_cast<const engine::Viewport*>(tree->get_root_view()) : nullptr;
    if (view) {
        const engine::RenderInfo& render = view->get_render_info();
        info.renderer = render.renderer_name;
        if (!render.adapter_name.empty()) info.gpu = render.adapter_name;
        info.width = view->get_size().x;
        info.height = view->get_size().y;
    }
    const Global* global = Global::get();
    if (const engine::WindowControl* window = global ? global->window() : nullptr) {
        info.width = window->get_size().x;
        info.height = window->get_size().y;
        info.scale = window->get_content_scale();
    }
    return info;
}

std::string utc_date(double unix_time) {
    const auto seconds = static_cast<std::time_t>(std::floor(unix_time));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return buffer;
}

}  // namespace

Log::Log() : engine::Node("Log") {}

Log* Log::get() {
    engine::SceneTree* tree = engine::SceneTree::current();
    if (!tree) return nullptr;
    return dynamic_cast<Log*>(tree->get_autoload("Log"));
}

std::string Log::format_time(double unix_time) {
    // Whole microseconds first: the wall clock's double is only that precise,
    // and 999.9 ms must still read .999, never .1000.
    const long long usec = std::llround(unix_time * 1e6);
    long long seconds = usec / 1000000;
    long long fraction = usec % 1000000;
    if (fraction < 0) {
        fraction += 1000000;
        --seconds;
    }
    const long long of_day = ((seconds % 86400) + 86400) % 86400;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld.%03lldZ", of_day / 3600, (of_day / 60) % 60, of_day % 60,
                  fraction / 1000);
    return buffer;
}

std::string Log::format_value(const Value& value) {
    std::string text;
    append_text(text, value, false);
    text = escape_controls(text);
    if (text.empty() || text.find_first_of(" =") != std::string::npos) {
        for (char& c : text)
            if (c == '"') c = '\'';
        return "\"" + text + "\"";
    }
    return text;
}

std::string Log::format_line(Level level, std::string_view category, std::string_view event, const Value& fields,
                             bool with_level) {
    std::string line = format_time(engine::Clock::unix_time());
    if (with_level) {
        line += ' ';
        line += level_word(level);
    }
    if (!category.empty()) {
        line += " [";
        line += escape_controls(category);
        line += ']';
    }
    line += ' ';
    line += escape_controls(event);
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            line += ' ';
            line += escape_controls(key);
            line += '=';
            line += format_value(value);
        }
    }
    return line;
}

int Log::category_index(std::string_view category) {
    for (std::size_t i = 0; i < CATEGORIES.size(); ++i)
        if (CATEGORIES[i] == category) return static_cast<int>(i);
    return -1;
}

void Log::info(std::string_view event, const Value& fields) {
    engine::Messages::print(format_line(Level::INFO, {}, event, fields));
}

void Log::warn(std::string_view event, const Value& fields) {
    engine::Messages::warning(format_line(Level::WARN, {}, event, fields, false));
}

void Log::warn_once(std::string_view whole_key, std::string_view event, const Value& fields) {
    const std::string_view key = cut_utf8(whole_key, WARN_ONCE_KEY_BYTES);
    if (_warned_keys.find(key) != _warned_keys.end()) return;
    if (_warned_keys.size() >= WARN_ONCE_KEY_CAP) {
        if (!_warned_keys_full) {
            _warned_keys_full = true;
            warn("log_warn_once_full", {{"cap", WARN_ONCE_KEY_CAP}});
        }
        return;
    }
    _warned_keys.emplace(key);
    warn(event, fields);
}

void Log::error(std::string_view event, const Value& fields) {
    engine::Messages::error(format_line(Level::ERROR, {}, event, fields, false));
}

void Log::debug(std::string_view category, std::string_view event, const Value& fields) {
    if (!on(category)) return;
    engine::Messages::print(format_line(Level::DEBUG, category, event, fields));
}

bool Log::on(std::string_view category) const {
    const int index = category_index(category);
    return index >= 0 && _enabled[static_cast<std::size_t>(index)];
}

void Log::configure(std::string_view categories) {
    _enabled.fill(false);
    std::size_t start = 0;
    while (start <= categories.size()) {
        std::size_t comma = categories.find(',', start);
        if (comma == std::string_view::npos) comma = categories.size();
        const std::string piece = trim_lower(categories.substr(start, comma - start));
        start = comma + 1;
        if (piece.empty()) continue;
        if (piece == "all") {
            _enabled.fill(true);
        } else if (const int index = category_index(piece); index >= 0) {
            _enabled[static_cast<std::size_t>(index)] = true;
        } else {
            warn("log_debug_category_unknown", {{"category", piece}});
        }
    }
}

Value Log::client_start_fields() const {
    Value fields = Value::object();
    const ConfigService* config = ConfigService::get();
    fields["version"] = config ? config->game_version : std::string("0.0.0");
    fields[std::string(ENGINE_VERSION_KEY)] = ENGINE_VERSION;
    fields["os"] = os_name();
    const DisplayInfo display = display_info(get_tree());
    fields["renderer"] = display.renderer;
    fields["gpu"] = display.gpu;
    char window[32];
    std::snprintf(window, sizeof window, "%dx%d", display.width, display.height);
    fields["window"] = window;
    fields["scale"] = display.scale;
    fields["locale"] = os_locale();
    fields["date"] = utc_date(engine::Clock::unix_time());
    return fields;
}

void Log::_ready() {
    // Written at the end of the start frame, once every service has started.
    if (engine::SceneTree* tree = get_tree()) {
        engine::ObjectRef<Log> self(this);
        tree->call_deferred([self]() {
            if (Log* log = self.get()) log->info("client_start", log->client_start_fields());
        });
    }
}

}  // namespace game
