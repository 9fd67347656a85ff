/*
 * Records what the map hands to its effects and keeps the latest fog, weather and foam inputs for
 * each chunk; nothing is drawn here. Calls go into a log first, then change state: MapAtmosphere
 * and WaterImpactFoam log per node, while WaterEffects and WaterShoreline share one log each for
 * the whole process. MapAtmosphere cleans and compares its inputs, and merges the changes of a
 * frame before it counts a rebuild. WaterEffects scans tile layers into a ChunkWater, which
 * WaterImpactFoam boils down to counts.
 */
#include "src/game/game_map_effects.h"

#include <algorithm>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/world/chunk_coord.h"

namespace game {

void EffectCallLog::add(std::string name, std::string arg) {
    ++_total;
    // Half the log goes at once, so the shift of the vector is paid once in 32768 adds, not on
    // each one. At 65536 kept calls the oldest 32768 are dropped; _total still counts them.
    if (_calls.size() >= LIMIT) _calls.erase(_calls.begin(), _calls.begin() + LIMIT / 2);
    _calls.push_back({std::move(name), std::move(arg)});
}

// Looks only at the calls still kept, so older ones dropped by add or clear are not counted.
std::size_t EffectCallLog::count(std::string_view name) const {
    return static_cast<std::size_t>(
        std::count_if(_calls.begin(), _calls.end(), [&](const EffectCall& call) { return call.name == name; }));
}

// --- MapAtmosphere ---

void MapAtmosphere::set_clock_node(engine::Node* cycle) {
    _log.add("set_clock_node", cycle ? cycle->get_name() : std::string());
    _clock = cycle;
}

void MapAtmosphere::set_top_visible_floor(int floor_z) {
    _log.add("set_top_visible_floor", std::to_string(floor_z));
    if (floor_z == _top_floor) return;
    // Only a raised floor rebuilds, and it does so at once, past the pause and the queue. The
    // starting value is the largest int, so the first ordinary floor is a lowering: going to 7
    // only stores it, and 7 to 8 then rebuilds.
    const bool revealed = floor_z > _top_floor;
    _top_floor = floor_z;
    if (revealed) rebuild();
}

void MapAtmosphere::set_chunk(const std::string& key, int floor_z, engine::Vector2i origin, std::vector<int> fog,
                              std::vector<engine::Vector2i> ground, std::vector<engine::Vector2i> covering,
                              std::vector<int> weather) {
    _log.add("set_chunk", key);
    ChunkInputs inputs{floor_z, origin, {}, std::move(ground), std::move(covering), {}};
    // The bound leaves out an incomplete triple at the end: seven numbers give two triples. A
    // density of 140 is kept as 100, while -3 becomes 0 and the cell is dropped.
    for (std::size_t i = 0; i + 2 < fog.size(); i += 3) {
        const int density = std::clamp(fog[i + 2], 0, 100);
        if (density == 0) continue;
        inputs.fog.insert(inputs.fog.end(), {fog[i], fog[i + 1], density});
    }
    for (std::size_t i = 0; i + 2 < weather.size(); i += 3) {
        if (weather[i + 2] < 1 || weather[i + 2] > 3) continue;
        inputs.weather.insert(inputs.weather.end(), {weather[i], weather[i + 1], weather[i + 2]});
    }
    auto it = _chunks.find(key);
    // The comparison comes after the cleaning, so sending 140 again for a stored 100 counts as no
    // change and costs no rebuild.
    if (it != _chunks.end() && it->second == inputs) return;
    _chunks[key] = std::move(inputs);
    queue_rebuild();
}

void MapAtmosphere::remove_chunk(const std::string& key) {
    _log.add("remove_chunk", key);
    if (_chunks.erase(key) > 0) queue_rebuild();
}

void MapAtmosphere::clear() {
    _log.add("clear");
    _chunks.clear();
    // The rebuild owed from a pause is forgotten with the chunks, but one already deferred to the
    // tree still runs.
    _pending = false;
}

void MapAtmosphere::set_rebuild_paused(bool paused) {
    _log.add("set_rebuild_paused", paused ? "true" : "false");
    if (paused == _paused) return;
    _paused = paused;
    if (!paused && _pending) {
        // However many changes came during the pause, one rebuild is owed for them all.
        _pending = false;
        queue_rebuild();
    }
}

// Merges changes: while paused it only notes that a rebuild is owed, and while one is deferred
// further requests are dropped, so ten set_chunk calls in a frame give one rebuild. Outside a tree
// there is nothing to defer to, so it rebuilds at once.
void MapAtmosphere::queue_rebuild() {
    if (_paused) {
        _pending = true;
        return;
    }
    if (_deferred) return;
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        rebuild();
        return;
    }
    _deferred = true;
    // The node may be gone before the deferred call runs, so the call holds a reference it can
    // test rather than a bare this.
    engine::ObjectRef<MapAtmosphere> self(this);
    tree->call_deferred([self] {
        if (MapAtmosphere* atmosphere = self.get()) {
            atmosphere->_deferred = false;
            atmosphere->rebuild();
        }
    });
}

void MapAtmosphere::rebuild() {
    ++_rebuilds;
    _log.add("rebuild");
}

// --- WaterEffects ---

EffectCallLog& WaterEffects::log() {
    static EffectCallLog calls;
    return calls;
}

// Looks at direct children only. Even a null instance comes back as computed, which tells "no
// water here" from "not gathered yet".
ChunkWater WaterEffects::apply_instance(engine::Node* instance) {
    ChunkWater water;
    water.computed = true;
    if (!instance) return water;
    log().add("apply_instance", instance->get_name());
    for (const auto& child : instance->children())
        if (auto* layer = dynamic_cast<engine::TileMapLayer*>(child.get())) apply_layer(layer, water);
    return water;
}

void WaterEffects::apply_layer(engine::TileMapLayer* layer, ChunkWater& into) {
    into.computed = true;
    if (!layer) return;
    log().add("apply_layer", layer->get_name());
    const auto& tile_set = layer->get_tile_set();
    if (!tile_set || !tile_set->has_custom_data_layer_by_name(CUSTOM_DATA)) return;
    for (const engine::Vector2i cell : layer->get_used_cells()) {
        const engine::TileData* data = layer->get_cell_tile_data(cell);
        if (!data) continue;
        const engine::Value effect = data->get_custom_data(CUSTOM_DATA);
        if (effect.is_number() && effect.get<int>() == SURFACE_WATER) {
            into.layers.emplace_back(layer);
            // One water cell settles the layer, so it is added once and the rest of its cells are
            // not read.
            return;
        }
    }
}

int WaterEffects::prime_source(engine::TileSet& tile_set, int source_id) {
    log().add("prime_source", std::to_string(source_id));
    if (!tile_set.has_custom_data_layer_by_name(CUSTOM_DATA)) return 0;
    const engine::TileSetAtlasSource* source = tile_set.get_atlas_source(source_id);
    if (!source) return 0;
    int count = 0;
    for (int i = 0; i < source->get_tiles_count(); ++i) {
        const engine::TileData* data = source->get_tile_data(source->get_tile_id(i), 0);
        if (!data) continue;
        const engine::Value effect = data->get_custom_data(CUSTOM_DATA);
        // Counts every non-zero effect, whereas apply_layer accepts only SURFACE_WATER.
        if (effect.is_number() && effect.get<int>() != 0) ++count;
    }
    return count;
}

// --- WaterShoreline ---

EffectCallLog& WaterShoreline::log() {
    static EffectCallLog calls;
    return calls;
}

void WaterShoreline::apply(engine::Node* instance) { log().add("apply", instance ? instance->get_name() : ""); }

// --- WaterImpactFoam ---

void WaterImpactFoam::set_chunk(const std::string& key, engine::Node* /*instance*/, engine::Vector2i origin, int floor_z,
                                const ChunkWater& water) {
    _log.add("set_chunk", key);
    std::size_t layers = 0;
    std::size_t falls = 0;
    const bool legacy = key.starts_with("legacy");
    for (const auto& layer : water.layers) {
        if (!layer) continue;
        // Under a legacy key the layers are filtered by floor, read from the draw order: z 95 to
        // 194 belongs to floor 1, the same band TileLight gives for it.
        if (legacy && ChunkCoord::floor_div(layer->get_z_index() + 5, 100) != floor_z) continue;
        ++layers;
    }
    for (const ObjectFall& fall : water.falls)
        if (fall.prop) ++falls;
    // A chunk without live water loses its entry, so an update that took the water away leaves no
    // old counts.
    if (layers == 0 && falls == 0) {
        _entries.erase(key);
        return;
    }
    _entries[key] = Entry{layers, falls, floor_z, origin};
}

void WaterImpactFoam::remove_chunk(const std::string& key) {
    _log.add("remove_chunk", key);
    _entries.erase(key);
}

void WaterImpactFoam::clear() {
    _log.add("clear");
    _entries.clear();
}

void WaterImpactFoam::clear_legacy() {
    _log.add("clear_legacy");
    std::erase_if(_entries, [](const auto& entry) { return entry.first.starts_with("legacy"); });
}

// --- TileLight ---

std::shared_ptr<engine::Material> TileLight::emitter_material() {
    // Pictures of light sources keep their own colours at night.
    static const std::shared_ptr<engine::Material> material = [] {
        // Made on the first call and shared by every caller, so a change to it shows on all of
        // them.
        auto unshaded = std::make_shared<engine::Material>();
        unshaded->set_light_mode(engine::LightMode::UNSHADED);
        return unshaded;
    }();
    return material;
}

void TileLight::set_floor(int floor_z) { _floor = floor_z; }

void TileLight::configure(const engine::Color& color, double energy, double scale, bool flicker) {
    _color = color;
    _energy = std::max(0.0, energy);
    _scale = scale;
    _flicker = flicker;
}

}  // namespace game
