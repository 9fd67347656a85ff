/*
 * Turns the game hour into ambient colour, shadow values and lamp strength, and pushes the colour
 * and the strength to the scene on each process step. sample_at_hour depends on the hour alone;
 * _sample_current_uncached adds weather and moonlight, and sample_current keeps that result for
 * the current frame. update_lighting stores the sample in _current and update_lights reads its
 * multiplier from there, so they run in that order. Tile lights sit in _tile_lights, filled on
 * entering the tree and maintained by the tree's added and removed signals until exit.
 */
#include "src/effects/daynight_cycle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasModulate.h"
#include "src/effects/world_lighting.h"
#include "src/map/light_carrier.h"
#include "src/map/tile_light.h"
#include "src/map/world_weather.h"
#include "src/stores/world_clock.h"

namespace game {

namespace {

double smoothstep(double a, double b, double x) {
    // b must differ from a, since their difference is the divisor.
    const double s = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

double lerp(double a, double b, double w) { return a + (b - a) * w; }

engine::Color lerp(const engine::Color& a, const engine::Color& b, double w) {
    return {static_cast<float>(lerp(a.r, b.r, w)), static_cast<float>(lerp(a.g, b.g, w)),
            static_cast<float>(lerp(a.b, b.b, w)), static_cast<float>(lerp(a.a, b.a, w))};
}

}  // namespace

DayNightCycle::DayNightCycle() : engine::Node(std::string(NODE_NAME)) {}

DayNightCycle::~DayNightCycle() = default;

DayNightSample DayNightCycle::sample_at_hour(double hour) {
    // Wraps a finite hour into one day, negatives included: -1 becomes 23 and 25 becomes 1. A
    // non-finite hour counts as midnight.
    double t = std::isfinite(hour) ? hour - 24.0 * std::floor(hour / 24.0) : 0.0;
    if (t >= 24.0 || t < 0.0) t = 0.0;  // rounding just below a whole day

    DayNightSample out;
    // i stops at HOURS.size() - 2 at the latest, so i + 1 is still a valid index into HOURS below.
    std::size_t i = 0;
    while (i + 2 < HOURS.size() && t >= HOURS[i + 1]) ++i;
    out.ambient = lerp(AMBIENT[i], AMBIENT[i + 1], smoothstep(HOURS[i], HOURS[i + 1], t));
    // The product is 0 before 5, 1 from 8 to 17 and 0 again from 20.5; at 6.5 the first factor is
    // 0.5.
    out.daylight = smoothstep(5.0, 8.0, t) * (1.0 - smoothstep(17.0, 20.5, t));
    // The sun rises at six in the east (shadows lean right) and sets at eighteen.
    const double arc = std::clamp((t - 6.0) / 12.0, 0.0, 1.0) * std::numbers::pi;
    const double altitude = std::max(std::sin(arc), 0.0);
    const double length = lerp(1.15, 0.38, altitude);
    // At noon cos is 0 and altitude 1, giving (0, 0.22), the shortest shadow; at six it is (1.15,
    // 0.5).
    out.shadow_vector = {static_cast<float>(std::cos(arc) * length), static_cast<float>(0.22 + (1.0 - altitude) * 0.28)};
    out.shadow_opacity = out.daylight * lerp(0.12, 0.29, altitude);
    out.shadow_softness = lerp(2.2, 1.15, altitude);
    out.light_multiplier = 1.5 - out.daylight * 0.5;
    return out;
}

void DayNightCycle::set_clock(WorldClock* clock) {
    _clock = clock;
    // Remembered apart from the pointer: after set_clock(nullptr), clock() returns null and
    // samples use noon instead of falling back to WorldClock::get().
    _clock_given = true;
    _sample_frame = -1;
}

WorldClock* DayNightCycle::clock() const { return _clock_given ? _clock.get() : WorldClock::get(); }

engine::CanvasModulate* DayNightCycle::canvas_modulate() const { return _canvas_modulate.get(); }

DayNightSample DayNightCycle::_sample_current_uncached() {
    const WorldClock* world_clock = clock();
    DayNightSample sample = sample_at_hour(world_clock ? world_clock->get_game_hour() : 12.0);
    const WeatherSample weather =
        world_clock ? WorldWeather::sample(world_clock->get_server_unix(),
                                           static_cast<double>(world_clock->real_day_duration_seconds()))
                    : WorldWeather::sample(0.0, static_cast<double>(WorldClock::DEFAULT_DAY_SECONDS));
    // Assigns only the WeatherSample base part, so the hour's daylight and shadow values survive.
    static_cast<WeatherSample&>(sample) = weather;
    // In full night the moon's colour replaces the flat night; in full day nothing changes.
    const double night = (1.0 - sample.daylight) * (1.0 - sample.daylight);
    sample.ambient.r += static_cast<float>((weather.night_color.r - FLAT_NIGHT.r) * night);
    sample.ambient.g += static_cast<float>((weather.night_color.g - FLAT_NIGHT.g) * night);
    sample.ambient.b += static_cast<float>((weather.night_color.b - FLAT_NIGHT.b) * night);
    return sample;
}

void DayNightCycle::_connect_clock() {
    WorldClock* world_clock = clock();
    // Checked on each sample_current call, so a clock that appears later is still found; the
    // comparison keeps the same clock from being connected twice in a row.
    if (!world_clock || _clock_connected.get() == world_clock) return;
    _clock_connected = world_clock;
    world_clock->clock_synced.connect(this, [this] {
        // A sync can move the hour within a frame, so the cached sample may no longer hold.
        _sample_frame = -1;
        _current.reset();
    });
}

DayNightSample DayNightCycle::sample_current() {
    _connect_clock();
    const engine::SceneTree* tree = get_tree();
    // Outside a tree there is no frame number; -2 forces a fresh sample on every call.
    const std::int64_t frame = tree ? static_cast<std::int64_t>(tree->get_frame()) : -2;
    if (frame < 0 || frame != _sample_frame) {
        _sample_cache = _sample_current_uncached();
        _sample_frame = frame < 0 ? -1 : frame;
    }
    return _sample_cache;
}

void DayNightCycle::update_lighting() {
    _current = sample_current();
    if (engine::CanvasModulate* modulate = _canvas_modulate.get()) modulate->set_color(_current->ambient);
}

void DayNightCycle::update_lights() {
    const double multiplier = _current ? _current->light_multiplier : get_light_multiplier();
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    for (const std::string_view group : LIGHT_GROUPS) {
        if (group == TileLight::GROUP) {
            // The many tile lights come from the cycle's own list: ordering the group by the tree
            // every frame would cost far more than the push.
            for (TileLight* light : _tile_lights) light->update_light_energy(multiplier);
            continue;
        }
        for (engine::Node* node : tree->get_nodes_in_group(group))
            if (auto* carrier = dynamic_cast<LightCarrier*>(node)) carrier->update_light_energy(multiplier);
    }
}

void DayNightCycle::_track_tile_lights(engine::SceneTree& tree) {
    _tile_lights.clear();
    for (engine::Node* node : tree.get_nodes_in_group(TileLight::GROUP))
        if (auto* light = dynamic_cast<TileLight*>(node)) _tile_lights.insert(light);
    // A node is announced before it enters, so a light is known by its kind, not yet by its group.
    _added = tree.node_added.connect(this, [this](engine::Node* node) {
        if (auto* light = dynamic_cast<TileLight*>(node)) _tile_lights.insert(light);
    });
    // update_lights calls through these pointers without a check, so a light must leave the set as
    // it leaves the tree.
    _removed = tree.node_removed.connect(this, [this](engine::Node* node) {
        if (auto* light = dynamic_cast<TileLight*>(node)) _tile_lights.erase(light);
    });
}

void DayNightCycle::_exit_tree() {
    if (engine::SceneTree* tree = get_tree()) {
        tree->node_added.disconnect(_added);
        tree->node_removed.disconnect(_removed);
    }
    _tile_lights.clear();
}

void DayNightCycle::_enter_tree() {
    engine::Node* parent = get_parent();
    _canvas_modulate = parent ? dynamic_cast<engine::CanvasModulate*>(parent->find_child(MODULATE_NAME, false)) : nullptr;
    engine::Node* world = parent ? parent->find_child("World", false) : nullptr;
    if (world && !world->find_child(WorldLighting::NODE_NAME, false)) {
        engine::ObjectRef<engine::Node> world_ref(world);
        engine::ObjectRef<DayNightCycle> self(this);
        if (engine::SceneTree* tree = get_tree())
            tree->call_deferred([world_ref, self] {
                engine::Node* into = world_ref.get();
                // Time has passed since the call was queued: the world may be gone or may have
                // gained its lighting by now.
                if (!into || into->find_child(WorldLighting::NODE_NAME, false)) return;
                auto lighting = std::make_unique<WorldLighting>();
                lighting->cycle = self.get();
                into->add_child(std::move(lighting));
            });
    }
    // Comes before update_lights so that the first push already reaches the tile lights in the
    // tree.
    if (engine::SceneTree* tree = get_tree()) _track_tile_lights(*tree);
    set_process(true);
    update_lighting();
    update_lights();
}

void DayNightCycle::_process(double /*delta*/) {
    update_lighting();
    update_lights();
}

}  // namespace game
