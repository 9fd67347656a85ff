#pragma once
// Structured log: one line per call, an event name and key=value fields.
// INFO and DEBUG lines go to standard output, warnings and errors to the
// engine's warning and error channels. Debug categories are off by default.

#include <array>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Value.h"

namespace game {

class Log : public engine::Node {
public:
    enum class Level { DEBUG = 0, INFO = 1, WARN = 2, ERROR = 3 };

    static constexpr std::array<std::string_view, 10> CATEGORIES = {
        "net", "move", "latency", "entity", "action", "chat", "map", "frames", "draw", "ui"};
    // Outside input can name warn_once keys; past this many, new keys are dropped.
    static constexpr std::size_t WARN_ONCE_KEY_CAP = 4096;
    // A key is kept by its first bytes only, so outside text cannot grow the set's memory.
    static constexpr std::size_t WARN_ONCE_KEY_BYTES = 64;
    // Longest written text of one field value, key or name (bytes, the closing "…" included).
    static constexpr std::size_t FIELD_TEXT_CAP = 256;
    // The key of the start line that carries the engine's version text.
    static constexpr std::string_view ENGINE_VERSION_KEY = "engine";
    static constexpr std::string_view ENGINE_VERSION = "0.1";

    Log();

    // The service under the running tree's root, or nullptr (tests without one).
    [[nodiscard]] static Log* get();

    void info(std::string_view event, const engine::Value& fields = engine::Value::object());
    void warn(std::string_view event, const engine::Value& fields = engine::Value::object());
    void warn_once(std::string_view key, std::string_view event, const engine::Value& fields = engine::Value::object());
    void error(std::string_view event, const engine::Value& fields = engine::Value::object());
    void debug(std::string_view category, std::string_view event, const engine::Value& fields = engine::Value::object());

    [[nodiscard]] bool on(std::string_view category) const;
    void configure(std::string_view categories);

    [[nodiscard]] static std::string format_line(Level level, std::string_view category, std::string_view event,
                                                 const engine::Value& fields, bool with_level = true);
    // The written form of one field value (quoting and escaping applied).
    [[nodiscard]] static std::string format_value(const engine::Value& value);
    // The UTC time of day of a Unix time, "HH:MM:SS.mmmZ".
    [[nodiscard]] static std::string format_time(double unix_time);

    // The start line's fields, in their order; computed when it is written.
    [[nodiscard]] engine::Value client_start_fields() const;

    void _ready() override;

private:
    static int category_index(std::string_view category);

    std::array<bool, CATEGORIES.size()> _enabled{};
    std::set<std::string, std::less<>> _warned_keys;
    bool _warned_keys_full = false;
};

}  // namespace game
