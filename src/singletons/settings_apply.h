#pragma once
// Where applied settings land: the audio buses and the window. Global calls
// only these, so the settings logic stays apart from the platform layer.

#include <map>
#include <string>
#include <string_view>

namespace game::settings_apply {

// The buses of the project's audio layout.
inline constexpr std::string_view BUSES[] = {"Master", "Music", "Effects"};

// False when the layout has no such bus (nothing changes).
bool set_bus_volume_db(std::string_view bus, double db);
bool set_bus_mute(std::string_view bus, bool muted);

void set_content_scale(double factor, bool stretch_with_window);
void set_fullscreen(bool fullscreen);
void set_nearest_filter(bool nearest);
void set_vsync(bool enabled);
void set_fps_limit(int fps);  // 0: no cap
// True when the client runs without a display (command-line runs of the tools).
[[nodiscard]] bool headless();

// What was last applied, for the readouts and tests.
struct State {
    std::map<std::string, double, std::less<>> bus_db;
    std::map<std::string, bool, std::less<>> bus_muted;
    double content_scale = 1.0;
    bool stretch = false;
    bool fullscreen = false;
    bool nearest_filter = true;
    bool vsync = true;
    int fps_limit = 0;
};
[[nodiscard]] const State& state();
// Back to a fresh process (tests); `buses` replaces the layout.
void reset(std::initializer_list<std::string_view> buses = {"Master", "Music", "Effects"});

}  // namespace game::settings_apply
