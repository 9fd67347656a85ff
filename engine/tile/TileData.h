#pragma once
// What one tile (one alternative of one atlas cell) draws with and carries:
// texture origin, y-sort origin, modulate, material, z offset, flips and one
// custom-data value per layer the tileset declares. Owned by its atlas source;
// a change to it tells the tileset, so every layer drawing from the tileset
// rebuilds. Layers may also hold free-standing copies (the per-cell run-time
// hook) that belong to no tileset.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Material.h"

namespace engine {

class TileSet;

class TileData {
public:
    TileData() = default;
    // A free-standing copy (no tileset, no change notices): the per-cell hook's form.
    [[nodiscard]] std::unique_ptr<TileData> duplicate() const;
    // Copies every drawn attribute and custom value of `other` (not the owner).
    void copy_from(const TileData& other);

    // Offset of the tile's picture from the cell centre, in pixels (positive moves it up-left).
    void set_texture_origin(Vector2i origin);
    [[nodiscard]] Vector2i get_texture_origin() const { return _texture_origin; }
    // The vertical position the tile sorts by, relative to its cell centre.
    void set_y_sort_origin(int origin);
    [[nodiscard]] int get_y_sort_origin() const { return _y_sort_origin; }
    void set_modulate(const Color& modulate);
    [[nodiscard]] const Color& get_modulate() const { return _modulate; }
    void set_material(std::shared_ptr<Material> material);
    [[nodiscard]] const std::shared_ptr<Material>& get_material() const { return _material; }
    // Added to the layer's z index.
    void set_z_index(int z);
    [[nodiscard]] int get_z_index() const { return _z_index; }
    void set_flip_h(bool flip);
    [[nodiscard]] bool get_flip_h() const { return _flip_h; }
    void set_flip_v(bool flip);
    [[nodiscard]] bool get_flip_v() const { return _flip_v; }
    void set_transpose(bool transpose);
    [[nodiscard]] bool get_transpose() const { return _transpose; }
    void set_probability(float probability);
    [[nodiscard]] float get_probability() const { return _probability; }

    // --- custom data, addressed by layer name or index ---
    // Unset values read as the layer's default; an undeclared layer reads as null.
    void set_custom_data(std::string_view layer_name, Value value);
    [[nodiscard]] Value get_custom_data(std::string_view layer_name) const;
    void set_custom_data_by_layer_id(int layer, Value value);
    [[nodiscard]] Value get_custom_data_by_layer_id(int layer) const;
    // Whether a value was set for the layer (false: it reads as the default).
    [[nodiscard]] bool has_custom_data(std::string_view layer_name) const;

    // --- named metadata ---
    void set_meta(std::string_view key, Value value);
    [[nodiscard]] const Value& get_meta(std::string_view key) const;  // null when absent
    [[nodiscard]] bool has_meta(std::string_view key) const;
    void remove_meta(std::string_view key);

    // --- for the owner ---
    // The tileset whose layers name the custom data; `notify`: changes are reported to it.
    void _set_tile_set(TileSet* tile_set, bool notify) {
        _tile_set = tile_set;
        _notify = notify;
    }
    [[nodiscard]] TileSet* get_tile_set() const { return _tile_set; }
    // The tileset's layers moved: drops the value at `index` or opens a slot there.
    void _remove_custom_slot(int index);
    void _insert_custom_slot(int index);

private:
    void changed();
    [[nodiscard]] int layer_index(std::string_view name) const;

    TileSet* _tile_set = nullptr;
    bool _notify = false;
    Vector2i _texture_origin;
    int _y_sort_origin = 0;
    Color _modulate{1, 1, 1, 1};
    std::shared_ptr<Material> _material;
    int _z_index = 0;
    bool _flip_h = false;
    bool _flip_v = false;
    bool _transpose = false;
    float _probability = 1.0f;
    std::vector<Value> _custom;  // by layer index; null: unset (reads the default)
    Value _meta;                 // object once a key is set
};

}  // namespace engine
