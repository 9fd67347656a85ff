#pragma once
// The light of the moment from the world clock: the ambient tint of the world,
// how strongly point lights shine, where sun shadows fall, and the moon and
// weather of the same moment. A child of the game scene root named
// "DayNightCycle", beside "CanvasModulate" and "World". Every frame it tints the
// world and pushes the light multiplier to the groups "player", "npc" and
// "tile_light"; the clock and weather are evaluated at most once a frame however
// many readers ask.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "src/map/daynight_links.h"
#include "src/map/daynight_sample.h"

namespace engine {
class CanvasModulate;
class SceneTree;
}

namespace game {

class TileLight;
class WorldClock;

class DayNightCycle : public engine::Node, public DayNightLinks {
public:
    static constexpr std::string_view NODE_NAME = "DayNightCycle";
    static constexpr std::string_view MODULATE_NAME = "CanvasModulate";
    static constexpr std::array<double, 12> HOURS{0.0, 4.5, 5.5, 6.5, 8.0, 10.0, 16.0, 17.5, 18.5, 19.5, 21.0, 24.0};
    static constexpr std::array<engine::Color, 12> AMBIENT{
        engine::Color{0.12f, 0.16f, 0.25f}, engine::Color{0.12f, 0.16f, 0.25f}, engine::Color{0.22f, 0.28f, 0.4f},
        engine::Color{0.59f, 0.49f, 0.47f}, engine::Color{0.94f, 0.87f, 0.76f}, engine::Color{1.0f, 1.0f, 1.0f},
        engine::Color{1.0f, 1.0f, 1.0f},    engine::Color{0.96f, 0.84f, 0.7f},  engine::Color{0.7f, 0.5f, 0.44f},
        engine::Color{0.29f, 0.29f, 0.42f}, engine::Color{0.12f, 0.16f, 0.25f}, engine::Color{0.12f, 0.16f, 0.25f}};
    // The flat night against which the moonlit night is measured.
    static constexpr engine::Color FLAT_NIGHT{0.12f, 0.16f, 0.25f};
    static constexpr std::array<std::string_view, 3> LIGHT_GROUPS{"player", "npc", "tile_light"};

    DayNightCycle();
    ~DayNightCycle() override;

    // The hour's tint, daylight, multiplier and sun shadow, without moon or weather.
    [[nodiscard]] static DayNightSample sample_at_hour(double hour);
    // The full sample for the clock now, computed at most once a process frame; a copy.
    [[nodiscard]] DayNightSample sample_current() override;
    void update_lighting();
    void update_lights();
    [[nodiscard]] double get_light_multiplier() { return sample_current().light_multiplier; }
    [[nodiscard]] double get_daylight() { return sample_current().daylight; }

    // The clock read; the WorldClock service unless one is handed in.
    void set_clock(WorldClock* clock);
    [[nodiscard]] engine::CanvasModulate* canvas_modulate() const;
    [[nodiscard]] const std::optional<DayNightSample>& current() const { return _current; }

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

protected:
    // What the cache holds; a derived cycle may pin the time it samples.
    [[nodiscard]] virtual DayNightSample _sample_current_uncached();
    [[nodiscard]] WorldClock* clock() const;

private:
    void _connect_clock();
    void _track_tile_lights(engine::SceneTree& tree);

    engine::ObjectRef<engine::CanvasModulate> _canvas_modulate;
    engine::ObjectRef<WorldClock> _clock;
    bool _clock_given = false;
    std::optional<DayNightSample> _current;
    std::int64_t _sample_frame = -1;
    DayNightSample _sample_cache;
    engine::ObjectRef<WorldClock> _clock_connected;
    std::unordered_set<TileLight*> _tile_lights;  // the tile lights in the tree, kept as they enter and leave
    engine::ConnectionId _added = 0;
    engine::ConnectionId _removed = 0;
};

}  // namespace game
