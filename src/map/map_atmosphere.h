#pragma once
// Fog, drifting cloud shadows and rain, snow and storms over the streamed world,
// floor by floor. Each overlay of a floor is one rectangle over its cells drawn by
// a shader that reads a one-byte-per-cell coverage picture; where comes from the
// map's cells (AtmosphereCells), when and how strong from the clock every frame.
// Rebuilds are coalesced, held while chunks stream and bounded in play to one
// floor per frame; a region whose inputs did not change survives a rebuild.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Node2D.h"
#include "src/map/atmosphere_cells.h"
#include "src/map/atmosphere_region.h"
#include "src/map/cloud_shadow_steps.h"

namespace engine {
class Shader;
class Texture;
}

namespace game {

class MapAtmosphere : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "MapAtmosphere";
    static constexpr std::string_view FOG_SHADER = "shaders/fog.glsl";
    static constexpr std::string_view CLOUD_SHADER = "shaders/cloud_shadows.glsl";
    // How fast the cloud shadows drift with the wind (world pixels a second of the tree's time).
    static constexpr engine::Vector2 CLOUD_DRIFT{11.0f, 5.0f};
    // Where fog shows, the shadows step on its beat at most about this many times a second: each
    // step redraws the whole view, and a shadow this faint and soft (a sixth dark at most, its
    // edge some hundred pixels wide) shows no jump of a few screen pixels. Alone, they move on
    // when what they show would change (CloudShadowSteps), no more often.
    static constexpr double CLOUD_STEPS_A_SECOND = 5.0;
    // The screen pixels of one step at `zoom`: whole, and no fewer than the drift needs to keep its speed.
    [[nodiscard]] static double cloud_step_pixels(double zoom);
    // The fog's fastest drift (shaders/fog.glsl: x of its banks' drift, world pixels a second).
    static constexpr double FOG_DRIFT_X = 16.0;
    static constexpr std::string_view WEATHER_SHADER = "shaders/area_weather.glsl";
    // Weather kinds of the map's cells, the sample key of each and the region's name.
    struct WeatherKind {
        int kind;
        std::string_view key;
        std::string_view region;
    };
    static constexpr std::array<WeatherKind, 3> WEATHER_KINDS{
        WeatherKind{1, "rain", "Rain"}, WeatherKind{2, "snow", "Snow"}, WeatherKind{3, "storm", "Storm"}};
    // Falling precipitation: down and to the right on screen.
    static constexpr double PRECIPITATION_DIRECTION_X = 0.7071067811865475;
    static constexpr double PRECIPITATION_DIRECTION_Y = 0.7071067811865475;
    static constexpr int TILE_SIZE = 32;
    static constexpr int FLOOR_BAND = 100;
    static constexpr int MASK_PADDING = AtmosphereCells::MASK_PADDING;
    static constexpr int ALL_FLOORS_VISIBLE = 2147483647;

    using Cell = engine::Vector2i;
    using Mask = AtmosphereCells::Mask;
    using Area = AtmosphereCells::CellMap<float>;  // weather cell -> fade

    struct FloorEntry {
        engine::ObjectRef<engine::Node2D> node;
        engine::ObjectRef<AtmosphereRegion> cloud;
        engine::ObjectRef<AtmosphereRegion> fog;
        std::map<int, engine::ObjectRef<AtmosphereRegion>> weather;  // by kind
    };
    struct FloorInputs {
        Mask cloud, fog;
        std::map<int, Area> weather;
        std::map<int, engine::Image> shelter;
    };

    MapAtmosphere();
    ~MapAtmosphere() override;

    // Tool overrides: an hour of 0 or above replaces the world clock's; keys of the
    // weather sample ("rain", "snow", "storm", "lightning", "animation_time", ...) replace the clock's.
    double preview_hour = -1.0;
    std::map<std::string, double, std::less<>> preview_weather;

    // A node that implements DayNightLinks; any other node (or none) gives no sample.
    void set_clock_node(engine::Node* cycle);
    void set_chunk(const std::string& key, int floor_z, Cell origin, const std::vector<int>& fog,
                   const std::vector<Cell>& ground, const std::vector<Cell>& covering,
                   const std::vector<int>& weather = {});
    void remove_chunk(const std::string& key);
    // Forgets every cell, floor and pending rebuild; a paused atmosphere stays paused.
    void clear();
    void set_top_visible_floor(int floor_z);
    void set_rebuild_paused(bool paused);
    [[nodiscard]] bool is_outdoor_cell(Cell cell, int floor_z) const { return _cells.is_outdoor_cell(cell, floor_z); }
    [[nodiscard]] bool is_outdoor_at(engine::Vector2 position, int floor_z) const;

    // One rebuild of the dirty floors, lowest first; at most `max_floors` when above 0.
    void _rebuild(int max_floors = -1);
    // The per-frame step; tools call it with 0 to apply overrides at once.
    void _process(double delta) override;
    void _enter_tree() override;

    [[nodiscard]] const std::map<int, FloorEntry>& floors() const { return _floors; }
    [[nodiscard]] const std::map<int, FloorInputs>& floor_inputs() const { return _floor_inputs; }
    [[nodiscard]] const AtmosphereCells& cells() const { return _cells; }
    [[nodiscard]] const std::unordered_map<std::string, AtmosphereCells::Record>& chunks() const {
        return _cells.chunks();
    }
    [[nodiscard]] bool is_rebuild_paused() const { return _rebuild_paused; }
    [[nodiscard]] bool is_rebuild_pending() const { return _rebuild_pending; }
    [[nodiscard]] int top_visible_floor() const { return _top_visible_floor; }
    [[nodiscard]] int rebuilds() const { return _rebuilds; }
    [[nodiscard]] engine::Node* clock_node() const { return _cycle.get(); }
    [[nodiscard]] double hour() const { return _hour; }
    [[nodiscard]] double daylight() const { return _daylight; }

private:
    void _queue_rebuild();
    void _ask_bounded_rebuild();
    void _rebuild_floor(int z, const AtmosphereCells::FloorSets* sets);
    void _remove_floor(int z);
    void _update_materials();
    // The drift at `seconds`, stepped to whole screen pixels at the region's zoom.
    [[nodiscard]] engine::Vector2 cloud_drift(const engine::CanvasItem& cloud, double seconds) const;
    // The drift shown where no fog shows: the true one in whole screen pixels, as CloudShadowSteps lets it on.
    [[nodiscard]] engine::Vector2 cloud_drift_alone(const AtmosphereRegion& cloud, float strength);
    // The cloud shadows are drawn only over the cells in view they can darken at `drift`.
    void _show_clouds_where_they_fall(AtmosphereRegion& cloud, engine::Vector2 drift) const;
    // The fog's time, stepped so its banks move in whole screen pixels at the region's zoom.
    [[nodiscard]] float fog_drift_time(const engine::CanvasItem& fog) const;
    [[nodiscard]] AtmosphereRegion* _make_region(engine::Node2D& parent, std::string_view name,
                                                 const std::shared_ptr<engine::Shader>& shader, const Mask& mask,
                                                 int z_index, const engine::Image* shelter, int kind);
    void _retire(engine::ObjectRef<AtmosphereRegion>& region);
    void _make_noise();

    AtmosphereCells _cells;
    std::map<int, FloorEntry> _floors;
    std::map<int, FloorInputs> _floor_inputs;
    bool _rebuild_pending = false;
    bool _rebuild_paused = false;
    bool _rebuild_asked = false;
    long long _last_visual_build_frame = -1;
    int _rebuilds = 0;
    std::int64_t _outside_us = 0, _weather_us = 0, _masks_us = 0;  // of the running rebuild

    engine::ObjectRef<engine::Node> _cycle;
    double _hour = 12.0;
    double _daylight = 1.0;
    std::map<std::string, double, std::less<>> _weather_sample;
    int _top_visible_floor = ALL_FLOORS_VISIBLE;

    CloudShadowSteps _cloud_steps;
    std::shared_ptr<const engine::Image> _cloud_noise;
    std::shared_ptr<engine::Texture> _noise;
    std::shared_ptr<engine::Texture> _fog_variation;
    std::shared_ptr<engine::Shader> _fog_shader, _cloud_shader, _weather_shader;
};

}  // namespace game
