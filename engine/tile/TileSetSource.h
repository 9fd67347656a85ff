#pragma once
// A source of tiles in a tileset, under an id. The atlas source
// (TileSetAtlasSource.h) is the one kind the world uses; the base keeps the
// owner link and the named metadata every source carries.

#include <string_view>

#include "engine/core/Value.h"

namespace engine {

class TileSet;

class TileSetSource {
public:
    TileSetSource() = default;
    virtual ~TileSetSource() = default;
    TileSetSource(const TileSetSource&) = delete;
    TileSetSource& operator=(const TileSetSource&) = delete;

    [[nodiscard]] TileSet* get_tile_set() const { return _tile_set; }

    void set_meta(std::string_view key, Value value);
    [[nodiscard]] const Value& get_meta(std::string_view key) const;  // null when absent
    [[nodiscard]] bool has_meta(std::string_view key) const;
    void remove_meta(std::string_view key);
    // Every entry (an object, or null when none was set).
    [[nodiscard]] const Value& get_meta_all() const { return _meta; }

    // --- for the tileset ---
    virtual void _set_tile_set(TileSet* tile_set) { _tile_set = tile_set; }
    // The tileset's custom-data layers moved: every tile drops or opens that slot.
    virtual void _custom_layer_removed(int /*index*/) {}
    virtual void _custom_layer_inserted(int /*index*/) {}

protected:
    // Tells the owning tileset (when there is one) that something changed.
    void emit_changed();

private:
    TileSet* _tile_set = nullptr;
    Value _meta;
};

}  // namespace engine
