#pragma once
// The project settings: a process-wide registry of named values such as
// "game/general/reduced_motion". One of the engine's named services, reached
// through ProjectSettings::get(); a test calls reset() in its fixture.
//
// A name reads, in order: its value, its registered default, the caller's
// fallback. `changed` fires after a value really changed.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace engine {

class ProjectSettings {
public:
    [[nodiscard]] static ProjectSettings& get();

    void set_setting(std::string_view name, Value value);
    [[nodiscard]] Value get_setting(std::string_view name, const Value& fallback = {}) const;
    [[nodiscard]] bool has_setting(std::string_view name) const;  // a value or a default
    // Drops the value (the default, if any, shows again).
    void clear_setting(std::string_view name);

    void set_default(std::string_view name, Value value);
    [[nodiscard]] Value get_default(std::string_view name) const;  // null when none

    // Typed reads: a value of another type reads as the fallback.
    [[nodiscard]] bool get_bool(std::string_view name, bool fallback = false) const;
    [[nodiscard]] std::int64_t get_int(std::string_view name, std::int64_t fallback = 0) const;
    [[nodiscard]] double get_float(std::string_view name, double fallback = 0.0) const;
    [[nodiscard]] std::string get_string(std::string_view name, std::string_view fallback = "") const;

    // Names with a value or a default, sorted; `prefix` filters ("game/audio/").
    [[nodiscard]] std::vector<std::string> names(std::string_view prefix = "") const;

    // Forgets every value and default (tests). Listeners stay connected.
    void reset();

    Signal<const std::string&> changed;

private:
    ProjectSettings() = default;
    std::map<std::string, Value, std::less<>> _values;
    std::map<std::string, Value, std::less<>> _defaults;
};

}  // namespace engine
