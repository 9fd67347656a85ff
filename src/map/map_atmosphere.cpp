/*
 * Draws fog, cloud shadows and weather over the map's floors, each as a region with its own shader
 * material. Chunk data goes into _cells, which keeps the set of dirty floors; a deferred call and
 * _process then rebuild them one floor a frame, replacing only regions whose masks changed. Each
 * frame _process also works out the hour, the daylight and the weather, and _update_materials
 * hands them to the regions of the visible floors.
 */
#include "src/map/map_atmosphere.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "src/core/log.h"
#include "src/map/atmosphere_noise.h"
#include "src/map/daynight_links.h"
#include "src/map/game_map.h"
#include "src/stores/world_clock.h"

namespace game {

namespace {

using Clock = std::chrono::steady_clock;
using engine::ShaderMaterial;

std::int64_t micros_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// Eases from 0 at edge0 to 1 at edge1 and stays flat outside. The edges must differ, as their
// distance is the divisor. With edges 5 and 8, x = 6.5 gives 0.5 and x = 6 gives about 0.26.
double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Gives null when the file has no data path; _make_region then leaves the region without a
// material.
std::shared_ptr<engine::Shader> load_shader(std::string_view relative) {
    const auto path = engine::Paths::data_path(relative);
    return path ? engine::Shader::load(path->string()) : nullptr;
}

ShaderMaterial* material_of(AtmosphereRegion* region) {
    return region ? dynamic_cast<ShaderMaterial*>(region->get_material().get()) : nullptr;
}

// The keys are a contract: _process and _update_materials look values up by these names, and
// preview_weather replaces them by the same names.
std::map<std::string, double, std::less<>> sample_values(const DayNightSample& s) {
    return {{"daylight", s.daylight},   {"moon_phase", s.moon_phase}, {"moon_light", s.moon_light},
            {"rain", s.rain},           {"snow", s.snow},             {"storm", s.storm},
            {"lightning", s.lightning}, {"animation_time", s.animation_time}};
}

double value_or(const std::map<std::string, double, std::less<>>& values, std::string_view key, double fallback) {
    const auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

// Taken out at once, so that a new region or floor may take its name in the same frame.
void free_now(engine::Node* node) {
    if (node && node->get_parent()) node->get_parent()->remove_child(node);
}

}  // namespace

MapAtmosphere::MapAtmosphere() : engine::Node2D(std::string(NODE_NAME)) {
    // One texel per cell: linear filtering softens the coverage edges.
    set_texture_filter(engine::TextureFilter::LINEAR);
    set_process(true);
}

MapAtmosphere::~MapAtmosphere() = default;

void MapAtmosphere::_enter_tree() {
    set_name(NODE_NAME);
    set_texture_filter(engine::TextureFilter::LINEAR);
    _make_noise();
    if (_cells.has_chunks()) {
        // A rebuild queued outside the tree is marked pending, yet nothing was scheduled for want
        // of a tree. _queue_rebuild returns at once while the mark stands, so it is cleared first.
        _rebuild_pending = false;
        _queue_rebuild();
    }
}

void MapAtmosphere::_make_noise() {
    // The pictures are taken when the first region is made; until then they are made aside.
    AtmosphereNoise::prepare();
    // Loaded once and kept when the node leaves and enters the tree again; a shader that failed to
    // load is tried again on the next entry.
    if (!_fog_shader) _fog_shader = load_shader(FOG_SHADER);
    if (!_cloud_shader) _cloud_shader = load_shader(CLOUD_SHADER);
    if (!_weather_shader) _weather_shader = load_shader(WEATHER_SHADER);
}

void MapAtmosphere::set_clock_node(engine::Node* cycle) { _cycle = cycle; }

void MapAtmosphere::set_chunk(const std::string& key, int floor_z, Cell origin, const std::vector<int>& fog,
                              const std::vector<Cell>& ground, const std::vector<Cell>& covering,
                              const std::vector<int>& weather) {
    // Only a change that _cells reports leads to a rebuild, so registering the same data again
    // need not cost one.
    if (_cells.register_chunk(key, floor_z, origin, fog, ground, covering, weather)) _queue_rebuild();
}

void MapAtmosphere::remove_chunk(const std::string& key) {
    if (_cells.unregister_chunk(key)) _queue_rebuild();
}

void MapAtmosphere::clear() {
    _cells.clear();
    _floor_inputs.clear();
    // A deferred call may still be on its way; it finds nothing pending and returns, unless new
    // chunks have queued a rebuild by then.
    _rebuild_pending = false;
    // Forgets the frame of the last build, so the first floor after a map change need not wait for
    // the next frame.
    _last_visual_build_frame = -1;
    for (auto& [z, entry] : _floors) free_now(entry.node.get());
    _floors.clear();
}

void MapAtmosphere::set_top_visible_floor(int floor_z) {
    if (floor_z == _top_visible_floor) return;
    _top_visible_floor = floor_z;
    bool revealed = false;
    for (auto& [z, entry] : _floors) {
        engine::Node2D* node = entry.node.get();
        if (!node) continue;
        const bool show = z <= floor_z;
        revealed |= show && !node->is_visible();
        node->set_visible(show);
    }
    // Revealed floors kept stale parameters while hidden: bring them up to date this frame.
    if (revealed) _process(0.0);
}

void MapAtmosphere::set_rebuild_paused(bool paused) {
    if (paused == _rebuild_paused) return;
    _rebuild_paused = paused;
    // Changes made during the pause only left the pending mark, so the rebuild is asked for here.
    if (!paused && _rebuild_pending) _ask_bounded_rebuild();
}

bool MapAtmosphere::is_outdoor_at(engine::Vector2 position, int floor_z) const {
    const Cell cell{static_cast<int>(std::floor(position.x / TILE_SIZE)),
                    static_cast<int>(std::floor(position.y / TILE_SIZE))};
    return is_outdoor_cell(cell, floor_z);
}

void MapAtmosphere::_queue_rebuild() {
    if (_rebuild_pending) return;
    _rebuild_pending = true;
    if (!_rebuild_paused) _ask_bounded_rebuild();
}

// Two flags work together: _rebuild_pending says that floors wait to be rebuilt, _rebuild_asked
// that a deferred call is already on its way. The second keeps many chunk changes in one frame
// down to one call.
void MapAtmosphere::_ask_bounded_rebuild() {
    engine::SceneTree* tree = get_tree();
    if (!tree || _rebuild_asked) return;
    _rebuild_asked = true;
    // The node may be gone by the time the deferred call runs; the reference then gives null,
    // where a captured this would dangle.
    engine::ObjectRef<MapAtmosphere> self(this);
    tree->call_deferred([self] {
        if (MapAtmosphere* atmosphere = self.get()) {
            // Cleared before the rebuild, which may return early (paused, or a floor already built
            // this frame); a flag left standing would block later requests.
            atmosphere->_rebuild_asked = false;
            atmosphere->_rebuild(1);
        }
    });
}

// Rebuilds up to max_floors dirty floors, or all of them when it is 0 or less. A limit of 1 also
// means once a frame.
void MapAtmosphere::_rebuild(int max_floors) {
    engine::SceneTree* tree = get_tree();
    if (_rebuild_paused || !tree || !_rebuild_pending) return;
    if (max_floors == 1) {
        const auto frame = static_cast<long long>(tree->get_frame());
        // The deferred call and _process can both arrive in one frame. The second returns here
        // with the pending mark still set, and _process carries on in the next frame.
        if (frame == _last_visual_build_frame) return;
        _last_visual_build_frame = frame;
    }
    const Clock::time_point start = Clock::now();
    _outside_us = _weather_us = _masks_us = 0;
    const std::map<int, AtmosphereCells::FloorSets>& sets = _cells._collect_floor_cells();
    int rebuilt = 0;
    // A reference to the set inside _cells: erasing a floor here is what marks it as done. The set
    // is ordered, so the lowest floor goes first.
    std::set<int>& dirty = _cells.dirty_floors();
    while (!dirty.empty()) {
        const int z = *dirty.begin();
        dirty.erase(dirty.begin());
        const auto it = sets.find(z);
        // A dirty floor without any cells left gets null, which takes its node away.
        _rebuild_floor(z, it == sets.end() ? nullptr : &it->second);
        ++rebuilt;
        if (max_floors > 0 && rebuilt >= max_floors) break;
    }
    _rebuild_pending = !dirty.empty();
    ++_rebuilds;
    // New regions have no density, strength or intensity yet; setting them now keeps them from
    // being drawn a frame with unset values.
    _update_materials();
    const std::int64_t spent = micros_since(start);
    GameMap::note_frame_cost("atmosphere", spent);
    if (Log* log = Log::get(); log && log->on("map")) {
        auto ms = [](std::int64_t us) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", static_cast<double>(us) / 1000.0);
            return std::string(text);
        };
        engine::Value fields = engine::Value::object();
        fields["ms"] = ms(spent);
        fields["outside_ms"] = ms(_outside_us);
        fields["weather_ms"] = ms(_weather_us);
        fields["masks_ms"] = ms(_masks_us);
        fields["rebuilt"] = rebuilt;
        fields["pending_floors"] = static_cast<int>(dirty.size());
        log->debug("map", "atmosphere_cost", fields);
    }
}

void MapAtmosphere::_remove_floor(int z) {
    if (const auto it = _floors.find(z); it != _floors.end()) {
        free_now(it->second.node.get());
        _floors.erase(it);
    }
    _floor_inputs.erase(z);
}

// Empties the reference as well, so that the next rebuild sees the region missing and makes a new
// one if it is needed.
void MapAtmosphere::_retire(engine::ObjectRef<AtmosphereRegion>& region) {
    free_now(region.get());
    region = {};
}

// Paints the floor's masks anew, compares them with those of the last build and replaces only the
// regions that differ. An unchanged region keeps its material and textures, which spares the
// uploads.
void MapAtmosphere::_rebuild_floor(int z, const AtmosphereCells::FloorSets* sets) {
    if (!sets) {
        _remove_floor(z);
        return;
    }
    Clock::time_point t = Clock::now();
    // Floors below 0 get no cloud shadows: their mask stays empty, and an empty mask retires the
    // region further down.
    Mask cloud = z >= 0 ? _cells._paint_mask(z, AtmosphereCells::Part::GROUND, true) : Mask{};
    _outside_us += micros_since(t);
    t = Clock::now();
    Mask fog = _cells._paint_mask(z, AtmosphereCells::Part::FOG, false);
    _masks_us += micros_since(t);

    t = Clock::now();
    std::map<int, Area> areas;
    if (!sets->weather.empty()) {
        const Area fades = _cells._weather_exterior_fade(z, sets->weather);
        for (const auto& [cell, kind] : sets->weather) {
            // Weather falls on outdoor cells only. A cell that the fade map doesn't list takes
            // full strength, 1.0; a kind with no outdoor cell gets no area and so no region.
            if (!_cells.is_outdoor_cell(cell, z)) continue;
            const auto fade = fades.find(cell);
            areas[kind][cell] = fade == fades.end() ? 1.0f : fade->second;
        }
    }
    _weather_us += micros_since(t);

    // With nothing left to draw, the floor's node and its remembered inputs go too.
    if (cloud.empty() && fog.empty() && areas.empty()) {
        _remove_floor(z);
        return;
    }
    t = Clock::now();
    FloorEntry& entry = _floors[z];
    if (!entry.node) {
        char name[32];
        std::snprintf(name, sizeof name, "AtmosphereZ%d", z);
        auto* node = add_new<engine::Node2D>(std::string(name));
        // A floor made after the last set_top_visible_floor call has to take its visibility from
        // the stored value; that method returns early while the floor number stays the same.
        node->set_visible(z <= _top_visible_floor);
        entry.node = node;
    }
    engine::Node2D& node = *entry.node.get();
    FloorInputs& last = _floor_inputs[z];

    // The bands order the overlays within a floor: cloud shadows at 2, fog above them at 3 and
    // weather at 4, each added to z * FLOOR_BAND.
    const struct {
        Mask& mask;
        Mask& last;
        engine::ObjectRef<AtmosphereRegion>& region;
        std::string_view name;
        const std::shared_ptr<engine::Shader>& shader;
        int band;
    } overlays[] = {{cloud, last.cloud, entry.cloud, "CloudShadows", _cloud_shader, 2},
                    {fog, last.fog, entry.fog, "Fog", _fog_shader, 3}};
    for (const auto& o : overlays) {
        if (o.mask.empty()) _retire(o.region);
        else if (!o.region || !AtmosphereCells::_same_mask(o.mask, o.last)) {
            // The old region goes first, because the new one takes its name under the same parent.
            _retire(o.region);
            o.region = _make_region(node, o.name, o.shader, o.mask, z * FLOOR_BAND + o.band, nullptr, 0);
        }
    }

    // Weather kinds that no longer cover a cell lose their region. erase returns the next
    // iterator, so the loop advances by hand only when it keeps an entry.
    for (auto it = entry.weather.begin(); it != entry.weather.end();) {
        if (areas.contains(it->first)) {
            ++it;
            continue;
        }
        _retire(it->second);
        it = entry.weather.erase(it);
    }
    std::map<int, engine::Image> shelters;
    for (const auto& [kind, area] : areas) {
        std::vector<Cell> cells;
        cells.reserve(area.size());
        for (const auto& [cell, fade] : area) cells.push_back(cell);
        // Painted on every rebuild, even for an unchanged area, because the shelter can change
        // while the weather cells stay the same. Both have to match the last build for the region
        // to be kept.
        engine::Image shelter = _cells._paint_shelter(AtmosphereCells::_coverage_bounds(cells), z);
        engine::ObjectRef<AtmosphereRegion>& region = entry.weather[kind];
        const auto old_area = last.weather.find(kind);
        const auto old_shelter = last.shelter.find(kind);
        const bool same = region && old_area != last.weather.end() && old_area->second == area &&
                          old_shelter != last.shelter.end() && old_shelter->second == shelter;
        if (!same) {
            _retire(region);
            const Mask mask = AtmosphereCells::make_coverage_mask(area);
            // Kinds count from 1, so kind 1 reads the first entry of WEATHER_KINDS; a kind of 0 or
            // one past the table's end must not get here.
            region = _make_region(node, WEATHER_KINDS[static_cast<std::size_t>(kind - 1)].region, _weather_shader,
                                  mask, z * FLOOR_BAND + 4, &shelter, kind);
        }
        shelters[kind] = std::move(shelter);
    }
    // Stored only now, since the comparisons above still needed the previous inputs and the
    // regions were made from the new ones.
    last.cloud = std::move(cloud);
    last.fog = std::move(fog);
    last.weather = std::move(areas);
    last.shelter = std::move(shelters);
    _masks_us += micros_since(t);
}

// Makes a region that covers the mask's bounds, with one mask texel to a cell. The shelter picture
// also serves as the switch: given, the region is weather; null, it is fog or cloud shadow. The
// kind matters for weather only.
AtmosphereRegion* MapAtmosphere::_make_region(engine::Node2D& parent, std::string_view name,
                                              const std::shared_ptr<engine::Shader>& shader, const Mask& mask,
                                              int z_index, const engine::Image* shelter, int kind) {
    auto* region = parent.add_new<AtmosphereRegion>(std::string(name));
    region->set_position({static_cast<float>(mask.bounds.position.x * TILE_SIZE),
                          static_cast<float>(mask.bounds.position.y * TILE_SIZE)});
    region->set_size({static_cast<float>(mask.bounds.size.x * TILE_SIZE),
                      static_cast<float>(mask.bounds.size.y * TILE_SIZE)});
    region->set_z_index(z_index);
    // Fog and cloud shadows are nothing where their coverage is 0: they draw over their cells only.
    if (!shelter) region->set_cover(mask.image);
    // Without a shader the region still stands under its parent, so the next rebuild finds it and
    // doesn't make it again; _update_materials skips its parameters.
    if (!shader) return region;
    auto material = ShaderMaterial::create(shader);
    const bool weather = shelter != nullptr;
    if (!_noise || !_fog_variation) {
        const std::shared_ptr<const AtmosphereNoise::Images> noise = AtmosphereNoise::images();
        _noise = engine::Texture::create(noise->coverage);
        // Points at the coverage picture but shares ownership of the whole set of images, so the
        // picture lives as long as this pointer does.
        _cloud_noise = std::shared_ptr<const engine::Image>(noise, &noise->coverage);
        _cloud_steps.set_noise(_cloud_noise);
        _fog_variation = engine::Texture::create(noise->variation);
    }
    if (!weather) {
        material->set_shader_parameter("noise_texture", std::shared_ptr<const engine::Texture2D>(_noise));
        material->set_shader_parameter("coverage_enabled", true);
    }
    // Fog is told apart by its shader: besides the noise that cloud shadows use too, it gets the
    // variation picture.
    if (shader == _fog_shader) {
        material->set_shader_parameter("variation_texture", std::shared_ptr<const engine::Texture2D>(_fog_variation));
        material->set_shader_parameter("variation_enabled", true);
    }
    material->set_shader_parameter("coverage_texture",
                                   std::shared_ptr<const engine::Texture2D>(engine::Texture::create(mask.image)));
    // Where the region lies in the world, so the drawing stays fixed to world positions.
    material->set_shader_parameter("region_origin", region->get_position());
    material->set_shader_parameter("region_size", region->get_size());
    if (weather) {
        // The shader dims itself by `daylight`; left to the night tint a lightning flash could not light the ground.
        material->set_light_mode(engine::LightMode::UNSHADED);
        material->set_shader_parameter("weather_kind", kind);
        material->set_shader_parameter(
            "fall_direction", engine::Vector2{static_cast<float>(PRECIPITATION_DIRECTION_X),
                                              static_cast<float>(PRECIPITATION_DIRECTION_Y)});
        material->set_shader_parameter("shelter_texture",
                                       std::shared_ptr<const engine::Texture2D>(engine::Texture::create(*shelter)));
    }
    region->set_material(std::move(material));
    return region;
}

void MapAtmosphere::_process(double /*delta*/) {
    // Carries on with the floors left over from earlier frames, before the materials are set, so
    // that a floor built now gets its values in the same call.
    if (_rebuild_pending && !_rebuild_paused) _rebuild(1);
    const bool previewed = preview_hour >= 0.0;
    // A preview hour of 0 or more takes the place of the clock. With neither preview nor clock,
    // the last hour stays.
    if (previewed) _hour = preview_hour;
    else if (const WorldClock* clock = WorldClock::get()) _hour = clock->get_game_hour();
    _weather_sample.clear();
    if (auto* cycle = dynamic_cast<DayNightLinks*>(_cycle.get())) _weather_sample = sample_values(cycle->sample_current());
    // Laid over the sample, so a previewed value wins; it also works without a cycle node, where
    // the sample is empty.
    for (const auto& [key, value] : preview_weather) _weather_sample[key] = value;
    const auto sampled = _weather_sample.find("daylight");
    // The sampled daylight belongs to the real hour, so a previewed hour takes the curve below
    // instead. That curve rises from 5 to 8 and falls from 17 to 20.5: 6.5 and 18.75 both give
    // 0.5, noon gives 1.
    if (!previewed && sampled != _weather_sample.end()) _daylight = sampled->second;
    else _daylight = smoothstep(5.0, 8.0, _hour) * (1.0 - smoothstep(17.0, 20.5, _hour));
    _update_materials();
}

engine::Vector2 MapAtmosphere::cloud_drift(const engine::CanvasItem& cloud, double seconds) const {
    // The lower bound keeps a view scaled to almost nothing from dividing by zero further down.
    const double zoom = std::max(1e-3f, std::abs(cloud.get_global_transform_with_canvas().get_scale().x));
    // Steps along x; y follows on the same steps (rounded to its own whole pixels), so the shadows
    // move only on x's steps, not on each axis's in turn.
    const double step = cloud_step_pixels(zoom);
    // Measured in screen pixels and rounded down to a whole step: with a step of 2, a way of 7.9
    // pixels gives 6. The division by zoom at the end turns it back into world pixels.
    const double x = std::floor(CLOUD_DRIFT.x * seconds * zoom / step) * step;
    const double y = std::round(x * CLOUD_DRIFT.y / CLOUD_DRIFT.x);
    return {static_cast<float>(x / zoom), static_cast<float>(y / zoom)};
}

double MapAtmosphere::cloud_step_pixels(double zoom) {
    return std::max(1.0, std::ceil(CLOUD_DRIFT.x * std::abs(zoom) / CLOUD_STEPS_A_SECOND));
}

// The drift for frames in which no fog shows. It is rounded to single screen pixels, not to
// cloud_step_pixels; _cloud_steps gets it along with the view and the strength, and returns the
// drift to show.
engine::Vector2 MapAtmosphere::cloud_drift_alone(const AtmosphereRegion& cloud, float strength) {
    const double seconds = is_inside_tree() ? get_tree()->get_time() : 0.0;
    const engine::Transform2D to_view = cloud.get_global_transform_with_canvas();
    const double zoom = std::max(1e-3f, std::abs(to_view.get_scale().x));
    const double x = std::floor(CLOUD_DRIFT.x * seconds * zoom);
    const double y = std::round(x * CLOUD_DRIFT.y / CLOUD_DRIFT.x);
    const engine::Vector2 drift{static_cast<float>(x / zoom), static_cast<float>(y / zoom)};
    // The shader's world position of a region pixel: the region's origin plus the pixel.
    engine::Transform2D to_world = to_view.affine_inverse();
    // Adding the region's own position gives world coordinates only while its parents are neither
    // moved nor scaled.
    to_world.origin += cloud.get_position();
    return _cloud_steps.step(drift, {to_world, cloud.get_viewport_rect().size}, strength, seconds);
}

void MapAtmosphere::_show_clouds_where_they_fall(AtmosphereRegion& cloud, engine::Vector2 drift) const {
    if (!_cloud_noise || !cloud.is_inside_tree()) return;
    // The view's corners in the region's pixels, and the cells (one texel each) they span, a cell more each way.
    const engine::Transform2D to_region = cloud.get_global_transform_with_canvas().affine_inverse();
    const engine::Rect2 seen = to_region.xform_rect(cloud.get_viewport_rect());
    const auto cell = [](float v) { return static_cast<int>(std::floor(v / static_cast<float>(TILE_SIZE))); };
    // The upper corner lies outside the range, hence 2 where the lower one takes 1. A view from
    // cell 3.2 to 7.6 gives 2 to 9, which is cells 2 to 8: those seen and one more on each side.
    const engine::Vector2i low{cell(seen.position.x) - 1, cell(seen.position.y) - 1};
    const engine::Vector2i high{cell(seen.end().x) + 2, cell(seen.end().y) + 2};
    const engine::Vector2 origin = cloud.get_position();
    const engine::Image& noise = *_cloud_noise;
    cloud.show_only({low, high - low}, {origin, drift, &noise}, [&](engine::Vector2i texel) {
        const engine::Rect2 world{origin + texel.to_float() * static_cast<float>(TILE_SIZE),
                                  {static_cast<float>(TILE_SIZE), static_cast<float>(TILE_SIZE)}};
        // Asks with the same noise picture and drift that the shader uses; with other values,
        // cells whose shadow should show could be left out.
        return CloudShadowSteps::may_shade(noise, world, drift);
    });
}

float MapAtmosphere::fog_drift_time(const engine::CanvasItem& fog) const {
    const double seconds = is_inside_tree() ? get_tree()->get_time() : 0.0;
    const double zoom = std::max(1e-3f, std::abs(fog.get_global_transform_with_canvas().get_scale().x));
    // The time at which the fog's main drift (FOG_DRIFT_X world pixels a second) last stood on a whole screen pixel.
    const double pixels_a_second = FOG_DRIFT_X * zoom;
    // At 4 pixels a second, 2.6 seconds come to 10.4 pixels, rounded down to 10, which gives 2.5
    // seconds. The time stands still until the next whole pixel.
    return static_cast<float>(std::floor(seconds * pixels_a_second) / pixels_a_second);
}

void MapAtmosphere::_update_materials() {
    const double t = _hour, d = _daylight;
    // A narrow peak around 6 o'clock: 1 at 6, 0.125 at 3 and 9, and 0 from noon to midnight. The
    // negative half is cut off first, as the even power would turn it into a second peak at 18.
    const double morning = std::pow(std::max(0.0, std::cos((t - 6.0) * 2.0 * std::numbers::pi / 24.0)), 6.0);
    const double density = 0.38 + 0.25 * morning + 0.08 * (1.0 - d);
    const engine::Color night{0.16f, 0.22f, 0.31f, 0.64f}, day{0.71f, 0.78f, 0.81f, 0.62f};
    const engine::Color fog_color = night.lerp(day, static_cast<float>(d));
    const double lightning = std::clamp(value_or(_weather_sample, "lightning", 0.0), 0.0, 1.0);
    const double animation_time = value_or(_weather_sample, "animation_time", 0.0);
    // Where fog shows, the cloud shadows step on the fog's beat: both move on the same frames, so
    // the view redraws once for the two and not for each in turn.
    double beat = is_inside_tree() ? get_tree()->get_time() : 0.0;
    bool fog_shows = false;
    for (const auto& [z, entry] : _floors) {
        const AtmosphereRegion* fog = entry.fog.get();
        if (fog && fog->is_visible_in_tree()) {
            beat = fog_drift_time(*fog);
            fog_shows = true;
            // The first visible fog, from the lowest floor up, sets the beat for the shadows of
            // all floors.
            break;
        }
    }
    // Every floor's shadows share one drift, found once a frame.
    const float strength = static_cast<float>(0.16 * d);
    // Filled by the first visible cloud region and reused for the others, so _cloud_steps is
    // advanced at most once in this call, and not at all while fog shows.
    std::optional<engine::Vector2> alone;
    for (auto& [z, entry] : _floors) {
        const engine::Node2D* node = entry.node.get();
        // Hidden floors keep their old values; set_top_visible_floor runs _process when it reveals
        // one.
        if (!node || !node->is_visible_in_tree()) continue;
        if (AtmosphereRegion* fog = entry.fog.get(); fog && fog->is_visible_in_tree())
            if (ShaderMaterial* m = material_of(fog)) {
                m->set_shader_parameter("fog_density", static_cast<float>(density));
                m->set_shader_parameter("fog_color", fog_color);
                m->set_shader_parameter("drift_time", fog_drift_time(*fog));
            }
        if (AtmosphereRegion* cloud = entry.cloud.get()) {
            // With no daylight the strength would be 0, so the region is hidden and costs no
            // drawing. It reaches its full 0.16 at daylight 1.
            cloud->set_visible(d > 0.0);
            if (ShaderMaterial* m = material_of(cloud); m && d > 0.0) {
                m->set_shader_parameter("shadow_strength", strength);
                if (!fog_shows && !alone) alone = cloud_drift_alone(*cloud, strength);
                const engine::Vector2 drift = fog_shows ? cloud_drift(*cloud, beat) : *alone;
                m->set_shader_parameter("drift", drift);
                _show_clouds_where_they_fall(*cloud, drift);
            }
        }
        for (auto& [kind, ref] : entry.weather) {
            AtmosphereRegion* region = ref.get();
            if (!region) continue;
            const std::string_view key = WEATHER_KINDS[static_cast<std::size_t>(kind - 1)].key;
            const double intensity = std::clamp(value_or(_weather_sample, key, 0.0), 0.0, 1.0);
            // A value missing from the sample counts as 0, so without a cycle node or previews no
            // weather shows. Visibility is set before the material is checked, so a region without
            // one is hidden as well.
            region->set_visible(intensity > 0.001);
            ShaderMaterial* m = material_of(region);
            if (!m || intensity <= 0.001) continue;
            m->set_shader_parameter("intensity", static_cast<float>(intensity));
            m->set_shader_parameter("daylight", static_cast<float>(d));
            m->set_shader_parameter("animation_time", static_cast<float>(animation_time));
            m->set_shader_parameter("lightning", static_cast<float>(lightning));
        }
    }
}

}  // namespace game
