/*
 * Records applied settings in one process-wide State, which the setters write and state() exposes
 * for reading. Bus setters first check the name against the current layout, while the window
 * setters store their value unchecked.
 */
#include "src/singletons/settings_apply.h"

#include <set>

namespace game::settings_apply {

namespace {

struct Platform {
    State state;
    std::set<std::string, std::less<>> buses{std::begin(BUSES), std::end(BUSES)};
};

// The instance is created on first use, so callers do not depend on the initialization order of
// globals.
Platform& platform() {
    static Platform instance;
    return instance;
}

}  // namespace

bool set_bus_volume_db(std::string_view bus, double db) {
    Platform& p = platform();
    // Checked before the write, since indexing the map would create an entry for an unknown bus.
    if (!p.buses.contains(bus)) return false;
    p.state.bus_db[std::string(bus)] = db;
    return true;
}

bool set_bus_mute(std::string_view bus, bool muted) {
    Platform& p = platform();
    if (!p.buses.contains(bus)) return false;
    p.state.bus_muted[std::string(bus)] = muted;
    return true;
}

void set_content_scale(double factor, bool stretch_with_window) {
    platform().state.content_scale = factor;
    platform().state.stretch = stretch_with_window;
}

void set_fullscreen(bool fullscreen) { platform().state.fullscreen = fullscreen; }
void set_nearest_filter(bool nearest) { platform().state.nearest_filter = nearest; }
void set_vsync(bool enabled) { platform().state.vsync = enabled; }
void set_fps_limit(int fps) { platform().state.fps_limit = fps; }

bool headless() { return true; }

const State& state() { return platform().state; }

void reset(std::initializer_list<std::string_view> buses) {
    Platform& p = platform();
    // Assigned in place, so references handed out by state() stay valid and show the defaults.
    p.state = State{};
    p.buses.clear();
    for (std::string_view bus : buses) p.buses.emplace(bus);
}

}  // namespace game::settings_apply
