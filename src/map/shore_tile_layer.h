#pragma once
// A tile layer whose partly transparent water tiles know what lies under them: at draw
// time the cells over plain ground (a bank) and the cells over more water swap the
// shared water material for a variant with the shore flags set. Every other cell,
// and the whole layer while both sets are empty, draws exactly as a plain layer.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/ShaderMaterial.h"
#include "engine/tile/TileMapLayer.h"

namespace game {

class ShoreTileLayer : public engine::TileMapLayer {
public:
    // One variant of a shared surface material.
    struct ShoreMaterial {
        std::shared_ptr<engine::ShaderMaterial> source;
        std::shared_ptr<engine::ShaderMaterial> material;
        std::unordered_map<std::string, engine::ShaderValue> parameters;  // source's values when made
    };

    explicit ShoreTileLayer(std::string name = "") : engine::TileMapLayer(std::move(name)) {}

    // Replaces both sets (a cell in both is a water cell) and brings the variants up to date;
    // asks for a redraw only when a set or a variant changed.
    void set_shore_ground_cells(const std::vector<engine::Vector2i>& cells,
                                const std::vector<engine::Vector2i>& water_cells = {});
    [[nodiscard]] bool is_shore_ground_cell(engine::Vector2i cell) const { return _shore_ground_cells.contains(cell); }
    [[nodiscard]] bool is_shore_water_cell(engine::Vector2i cell) const { return _shore_water_cells.contains(cell); }
    // Redraws asked for so far.
    [[nodiscard]] int redraw_requests() const { return _redraws; }

    [[nodiscard]] bool _use_tile_data_runtime_update(engine::Vector2i coords) override;
    void _tile_data_runtime_update(engine::Vector2i coords, engine::TileData& tile_data) override;

    // "%d:%d" of (identity of the shared material, 1 ground / 0 water).
    [[nodiscard]] static std::string shore_key(const engine::Material* source, bool ground);

    std::unordered_set<engine::Vector2i> _shore_ground_cells;
    std::unordered_set<engine::Vector2i> _shore_water_cells;
    std::map<std::string, ShoreMaterial> _shore_materials;

private:
    [[nodiscard]] static ShoreMaterial make_variant(const std::shared_ptr<engine::ShaderMaterial>& source, bool ground);
    int _redraws = 0;
};

}  // namespace game
