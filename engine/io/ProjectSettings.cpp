/*
 * Keeps named settings in two layers, explicit values over defaults, and signals when the value a
 * reader would see changes. Lookups go through get_setting(), which tries the values, then the
 * defaults, then the caller's fallback. The typed getters build on it and use their own fallback
 * when the stored type does not fit. Setters compare the visible value before and after, and emit
 * once the maps are up to date, so a listener reads the new state.
 */
#include "engine/io/ProjectSettings.h"

#include <cmath>
#include <set>

namespace engine {

ProjectSettings& ProjectSettings::get() {
    static ProjectSettings settings;
    return settings;
}

// A value equal to the current default is stored without a signal, yet from then on it shields the
// name from changes to the default.
void ProjectSettings::set_setting(std::string_view name, Value value) {
    Value before = get_setting(name);
    auto it = _values.find(name);
    if (it == _values.end())
        _values.emplace(std::string(name), std::move(value));
    else
        it->second = std::move(value);
    if (before != get_setting(name)) changed.emit(std::string(name));
}

Value ProjectSettings::get_setting(std::string_view name, const Value& fallback) const {
    if (auto it = _values.find(name); it != _values.end()) return it->second;
    if (auto it = _defaults.find(name); it != _defaults.end()) return it->second;
    return fallback;
}

bool ProjectSettings::has_setting(std::string_view name) const {
    return _values.find(name) != _values.end() || _defaults.find(name) != _defaults.end();
}

// Clearing uncovers the default, so there is no signal when the default equals the removed value.
void ProjectSettings::clear_setting(std::string_view name) {
    auto it = _values.find(name);
    if (it == _values.end()) return;
    Value before = it->second;
    _values.erase(it);
    if (before != get_setting(name)) changed.emit(std::string(name));
}

void ProjectSettings::set_default(std::string_view name, Value value) {
    Value before = get_setting(name);
    _defaults[std::string(name)] = std::move(value);
    // While an explicit value hides the default, both reads give the same result and nothing is
    // emitted.
    if (before != get_setting(name)) changed.emit(std::string(name));
}

Value ProjectSettings::get_default(std::string_view name) const {
    auto it = _defaults.find(name);
    return it == _defaults.end() ? Value() : it->second;
}

bool ProjectSettings::get_bool(std::string_view name, bool fallback) const {
    Value v = get_setting(name);
    return v.is_boolean() ? v.get<bool>() : fallback;
}

std::int64_t ProjectSettings::get_int(std::string_view name, std::int64_t fallback) const {
    Value v = get_setting(name);
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) {
        // The fraction is cut towards zero: 3.9 gives 3 and -3.9 gives -3. The limits lie just
        // inside the 64-bit range of about 9.22e18.
        double d = v.get<double>();
        // Out of range (or NaN) would be undefined to convert.
        if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18) return static_cast<std::int64_t>(d);
    }
    return fallback;
}

double ProjectSettings::get_float(std::string_view name, double fallback) const {
    Value v = get_setting(name);
    return v.is_number() ? v.get<double>() : fallback;
}

std::string ProjectSettings::get_string(std::string_view name, std::string_view fallback) const {
    Value v = get_setting(name);
    return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

// The set sorts the names and merges those present in both layers. An empty prefix matches every
// name.
std::vector<std::string> ProjectSettings::names(std::string_view prefix) const {
    std::set<std::string> all;
    for (const auto* map : {&_values, &_defaults})
        for (const auto& [name, value] : *map)
            if (name.compare(0, prefix.size(), prefix) == 0) all.insert(name);
    return {all.begin(), all.end()};
}

// Empties both layers without emitting `changed`, so listeners are not told.
void ProjectSettings::reset() {
    _values.clear();
    _defaults.clear();
}

}  // namespace engine
