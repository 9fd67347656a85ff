/*
 * Keeps two disjoint cell sets, ground and water, and a cache of duplicated surface materials
 * keyed by source material and ground flag. Setting the cells replaces both sets, remakes outdated
 * variants, drops those no cell uses and asks for a tile data update if anything changed. The two
 * runtime overrides then select the cells in either set and swap in the cached variant, making one
 * on the spot when the cache has none.
 */
#include "src/map/shore_tile_layer.h"

#include <cstdint>

#include "src/map/water_effects.h"

namespace game {
namespace {

std::unordered_map<std::string, engine::ShaderValue> values_of(const engine::ShaderMaterial& material) {
    std::unordered_map<std::string, engine::ShaderValue> values;
    if (const auto& shader = material.get_shader())
        for (const engine::ShaderUniform& uniform : shader->get_uniforms())
            values[uniform.name] = material.get_shader_parameter(uniform.name);
    return values;
}

}  // namespace

std::string ShoreTileLayer::shore_key(const engine::Material* source, bool ground) {
    // The address names a material only while it lives; each cache entry holds its source by
    // shared_ptr, so no other material can take over its key.
    return std::to_string(reinterpret_cast<std::uintptr_t>(source)) + ":" + (ground ? "1" : "0");
}

ShoreTileLayer::ShoreMaterial ShoreTileLayer::make_variant(const std::shared_ptr<engine::ShaderMaterial>& source,
                                                           bool ground) {
    // The snapshot is taken from the source, not the copy, so the two flags set below never make a
    // variant look outdated.
    ShoreMaterial entry{source, source->duplicate(), values_of(*source)};
    entry.material->set_shader_parameter("shore_reveal_ground", ground);
    entry.material->set_shader_parameter("shore_has_bank", ground);
    return entry;
}

void ShoreTileLayer::set_shore_ground_cells(const std::vector<engine::Vector2i>& cells,
                                            const std::vector<engine::Vector2i>& water_cells) {
    std::unordered_set<engine::Vector2i> water(water_cells.begin(), water_cells.end());
    std::unordered_set<engine::Vector2i> ground;
    for (const engine::Vector2i cell : cells)
        if (!water.contains(cell)) ground.insert(cell);
    // Compared before the moves below hand the new sets over.
    bool changed = ground != _shore_ground_cells || water != _shore_water_cells;
    _shore_ground_cells = std::move(ground);
    _shore_water_cells = std::move(water);

    std::map<std::string, std::pair<std::shared_ptr<engine::ShaderMaterial>, bool>> noted;
    auto note = [&](const std::unordered_set<engine::Vector2i>& set, bool is_ground) {
        for (const engine::Vector2i cell : set) {
            const engine::TileData* data = get_cell_tile_data(cell);
            if (!data || !WaterEffects::is_surface(data->get_material().get())) continue;
            auto shared = std::static_pointer_cast<engine::ShaderMaterial>(data->get_material());
            // Cells that share a material collapse into one entry: 50 ground and 20 water cells on
            // the same material leave two, ending in ":1" and ":0".
            noted.emplace(shore_key(shared.get(), is_ground), std::pair{shared, is_ground});
        }
    };
    note(_shore_ground_cells, true);
    note(_shore_water_cells, false);
    for (const auto& [key, pair] : noted) {
        const auto held = _shore_materials.find(key);
        // A variant is kept only while its source still has the values recorded at copying;
        // otherwise it is made anew.
        if (held != _shore_materials.end() && held->second.source == pair.first &&
            held->second.parameters == values_of(*pair.first))
            continue;
        _shore_materials[key] = make_variant(pair.first, pair.second);
        changed = true;
    }
    for (auto it = _shore_materials.begin(); it != _shore_materials.end();) {
        if (noted.contains(it->first)) {
            ++it;
        } else {
            it = _shore_materials.erase(it);
            changed = true;
        }
    }
    if (!changed) return;
    ++_redraws;
    notify_runtime_tile_data_update();
}

bool ShoreTileLayer::_use_tile_data_runtime_update(engine::Vector2i coords) {
    return _shore_ground_cells.contains(coords) || _shore_water_cells.contains(coords);
}

void ShoreTileLayer::_tile_data_runtime_update(engine::Vector2i coords, engine::TileData& tile_data) {
    if (!WaterEffects::is_surface(tile_data.get_material().get())) return;
    // False means a water cell, since only cells of the two sets are selected for this update.
    const bool ground = _shore_ground_cells.contains(coords);
    auto shared = std::static_pointer_cast<engine::ShaderMaterial>(tile_data.get_material());
    const std::string key = shore_key(shared.get(), ground);
    auto held = _shore_materials.find(key);
    if (held == _shore_materials.end() || held->second.source != shared)
        held = _shore_materials.insert_or_assign(key, make_variant(shared, ground)).first;
    tile_data.set_material(held->second.material);
}

}  // namespace game
