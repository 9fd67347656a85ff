#pragma once
// A set of tiles shared by tile-map layers: a tile size, sources of tiles keyed
// by id (atlas sources: a picture cut into a grid), custom-data layers declared
// by name and type, and named metadata. Every change to the set or to one of
// its tiles bumps its version and emits `changed`, so the layers drawing from
// it rebuild; shared tile data is therefore written before maps are drawn, not
// in bulk during play.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"

namespace engine {

class TileSetSource;
class TileSetAtlasSource;

enum class CustomDataType { NIL, BOOL, INT, FLOAT, STRING, COLOR, VECTOR2, VECTOR2I, VECTOR3I };

// "bool", "int", "float", "string", "color", "vector2", "vector2i", "vector3i"; NIL for any other text.
[[nodiscard]] CustomDataType custom_data_type_from_name(std::string_view name);
[[nodiscard]] const char* custom_data_type_name(CustomDataType type);
// The value an unset tile reads: false, 0, 0.0, "", "#000000ff", [0, 0], [0, 0, 0].
[[nodiscard]] Value custom_data_default(CustomDataType type);

struct CustomDataLayerInfo {
    std::string name;
    CustomDataType type = CustomDataType::NIL;
};

class TileSet : public Object, public std::enable_shared_from_this<TileSet> {
public:
    static constexpr int INVALID_SOURCE = -1;
    // More sources are refused: ids come from outside files.
    static constexpr int MAX_SOURCES = 4096;

    TileSet();
    ~TileSet() override;
    [[nodiscard]] static std::shared_ptr<TileSet> create() { return std::make_shared<TileSet>(); }

    void set_tile_size(Vector2i size);
    [[nodiscard]] Vector2i get_tile_size() const { return _tile_size; }

    // --- sources (kept in the order they were added) ---
    // Adds a source under `id` (the next free id when negative); returns the id, or
    // INVALID_SOURCE when the id is taken or the limit is reached.
    int add_source(std::unique_ptr<TileSetSource> source, int id = INVALID_SOURCE);
    // Convenience: a new atlas source added under `id`; null when it cannot be added.
    TileSetAtlasSource* add_atlas_source(int id = INVALID_SOURCE);
    void remove_source(int id);
    [[nodiscard]] bool has_source(int id) const;
    [[nodiscard]] TileSetSource* get_source(int id) const;
    [[nodiscard]] TileSetAtlasSource* get_atlas_source(int id) const;  // null for another kind
    [[nodiscard]] int get_source_count() const { return static_cast<int>(_sources.size()); }
    [[nodiscard]] int get_source_id(int index) const;  // INVALID_SOURCE out of range
    [[nodiscard]] int get_next_source_id() const;

    // --- custom-data layers ---
    // Inserts at `index` (appended when negative or past the end); existing tiles get an unset slot.
    void add_custom_data_layer(int index = -1);
    void remove_custom_data_layer(int index);
    [[nodiscard]] int get_custom_data_layers_count() const { return static_cast<int>(_custom_layers.size()); }
    void set_custom_data_layer_name(int index, std::string name);
    [[nodiscard]] std::string get_custom_data_layer_name(int index) const;
    void set_custom_data_layer_type(int index, CustomDataType type);
    [[nodiscard]] CustomDataType get_custom_data_layer_type(int index) const;
    // -1 when no layer has the name.
    [[nodiscard]] int get_custom_data_layer_by_name(std::string_view name) const;
    [[nodiscard]] bool has_custom_data_layer_by_name(std::string_view name) const {
        return get_custom_data_layer_by_name(name) >= 0;
    }

    // --- named metadata ---
    void set_meta(std::string_view key, Value value);
    [[nodiscard]] const Value& get_meta(std::string_view key) const;  // null when absent
    [[nodiscard]] bool has_meta(std::string_view key) const;
    void remove_meta(std::string_view key);
    // Every entry (an object, or null when none was set).
    [[nodiscard]] const Value& get_meta_all() const { return _meta; }

    // The clock animated tiles run on, shared by every layer drawing the set so their
    // frames stay in step: each frame's delta counts once, whichever layer reports it.
    void advance_animation_clock(std::uint64_t frame, double delta);
    [[nodiscard]] double get_animation_time() const { return _animation_time; }

    // Bumped by every change of the set or of a tile in it.
    [[nodiscard]] std::uint64_t get_version() const { return _version; }
    // Called by sources and tiles when they change.
    void emit_changed();

    Signal<> changed;

private:
    struct SourceEntry {
        int id = INVALID_SOURCE;
        std::unique_ptr<TileSetSource> source;
    };
    [[nodiscard]] const SourceEntry* find(int id) const;

    Vector2i _tile_size{32, 32};
    std::vector<SourceEntry> _sources;
    std::vector<CustomDataLayerInfo> _custom_layers;
    Value _meta;
    std::uint64_t _version = 1;
    double _animation_time = 0.0;
    std::uint64_t _animation_frame = ~std::uint64_t{0};
};

}  // namespace engine
