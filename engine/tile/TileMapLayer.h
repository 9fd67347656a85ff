#pragma once
// A grid of cells, each naming a tile of the layer's tileset: (source id, atlas
// coordinates, alternative). The layer draws its cells in square quadrants
// (`rendering_quadrant_size` cells a side) recorded once and replayed until a
// cell in them, or the tileset, changes; cells sharing a texture batch into one
// draw. Per tile it applies texture origin, modulate, flips, material and z
// offset; on a y-sorted layer each quadrant is cut into rows that sort by
// their y among the layer's children.
//
// Cell data loads and saves in the 12-byte entry form of TileMapData.h; saving
// keeps the order in which cells were first painted, so loading and saving
// gives back the same bytes.
//
// A subclass may give chosen cells their own copy of the tile data at draw time
// (`_use_tile_data_runtime_update` / `_tile_data_runtime_update`);
// `notify_runtime_tile_data_update` redoes those copies.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2i.h"
#include "engine/render/Node2D.h"
#include "engine/tile/TileData.h"
#include "engine/tile/TileMapData.h"
#include "engine/tile/TileSet.h"

namespace engine {

class TileQuadrant;
class TileSetAtlasSource;

class TileMapLayer : public Node2D {
public:
    static constexpr int DEFAULT_QUADRANT_SIZE = 16;
    static constexpr int MAX_QUADRANT_SIZE = 256;

    explicit TileMapLayer(std::string name = "");
    ~TileMapLayer() override;

    void set_tile_set(std::shared_ptr<TileSet> tile_set);
    [[nodiscard]] const std::shared_ptr<TileSet>& get_tile_set() const { return _tile_set; }

    // --- cells ---
    // A source of -1 (or atlas coordinates of -1) erases the cell.
    void set_cell(Vector2i coords, int source_id = -1, Vector2i atlas_coords = {-1, -1}, int alternative_tile = 0);
    void erase_cell(Vector2i coords) { set_cell(coords); }
    void clear();
    [[nodiscard]] int get_cell_source_id(Vector2i coords) const;          // -1 when empty
    [[nodiscard]] Vector2i get_cell_atlas_coords(Vector2i coords) const;  // (-1, -1) when empty
    [[nodiscard]] int get_cell_alternative_tile(Vector2i coords) const;   // -1 when empty
    // The tileset's data for the cell's tile (null when empty or unknown).
    [[nodiscard]] TileData* get_cell_tile_data(Vector2i coords) const;
    [[nodiscard]] bool has_cell(Vector2i coords) const { return _cells.contains(coords); }
    [[nodiscard]] std::size_t get_cell_count() const { return _cells.size(); }
    // In the order cells were first painted.
    [[nodiscard]] std::vector<Vector2i> get_used_cells() const;
    // Matching cells; -1 (or (-1, -1)) matches anything.
    [[nodiscard]] std::vector<Vector2i> get_used_cells_by_id(int source_id = -1, Vector2i atlas_coords = {-1, -1},
                                                             int alternative_tile = -1) const;
    // The smallest cell rectangle holding every used cell (empty for an empty layer).
    [[nodiscard]] Rect2i get_used_rect() const;

    // --- coordinates (layer space, tile size of the tileset) ---
    [[nodiscard]] Vector2i local_to_map(Vector2 local_position) const;
    // The centre of the cell.
    [[nodiscard]] Vector2 map_to_local(Vector2i map_position) const;
    [[nodiscard]] Vector2i get_tile_size() const;

    // --- cell data ---
    // Replaces every cell; false (and nothing changed) when the bytes are not format 0.
    bool set_tile_map_data_from_array(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    [[nodiscard]] std::vector<std::uint8_t> get_tile_map_data_as_array() const;
    [[nodiscard]] std::vector<TileMapCell> get_cells() const;  // in painted order

    // --- drawing ---
    void set_rendering_quadrant_size(int size);
    [[nodiscard]] int get_rendering_quadrant_size() const { return _quadrant_size; }
    void set_y_sort_origin(int origin);
    [[nodiscard]] int get_y_sort_origin() const { return _y_sort_origin; }
    void set_enabled(bool enabled);
    [[nodiscard]] bool is_enabled() const { return _enabled; }
    // Off: every tile is drawn with the layer's own material, none with its tile's (a twin
    // drawn by one shader for a whole layer).
    void set_tile_materials_enabled(bool enabled);
    [[nodiscard]] bool are_tile_materials_enabled() const { return _tile_materials_enabled; }
    // Kept for callers that switch them; the world keeps collision itself.
    void set_collision_enabled(bool enabled) { _collision_enabled = enabled; }
    [[nodiscard]] bool is_collision_enabled() const { return _collision_enabled; }
    void set_navigation_enabled(bool enabled) { _navigation_enabled = enabled; }
    [[nodiscard]] bool is_navigation_enabled() const { return _navigation_enabled; }
    void set_occlusion_enabled(bool enabled) { _occlusion_enabled = enabled; }
    [[nodiscard]] bool is_occlusion_enabled() const { return _occlusion_enabled; }

    // Rebuilds every quadrant that is out of date now (the draw pass does it lazily).
    void update_internals();
    // Redoes every per-cell run-time copy at the next rebuild.
    void notify_runtime_tile_data_update();
    // The copy the hook made for a cell at the last rebuild (null when none).
    [[nodiscard]] const TileData* get_runtime_tile_data(Vector2i coords) const;

    // --- cover ---
    // Whether a tile's every texel in every frame is alpha 255 as the layer samples it (its
    // border texels too: a linear filter reads one past the frame's edge).
    using OpaqueTile = std::function<bool(const TileSetAtlasSource& source, int source_id, Vector2i atlas_coords)>;
    // Layers drawn over this one: a cell whose tile lies wholly inside an opaque tile of one of
    // them is left out when its quadrant is built. An opaque texel blended over anything gives
    // that texel, so the picture cannot change. Only a plain cover counts: shown, no material,
    // no run-time copy, full alpha up its branch, a higher z in the same canvas, the same place
    // and every view this layer is drawn in; neither layer y-sorted. A change of theirs (cells,
    // tileset, being shown, entering or leaving the tree) rebuilds this layer.
    void set_covering_layers(const std::vector<TileMapLayer*>& layers, OpaqueTile opaque_tile);
    [[nodiscard]] std::vector<TileMapLayer*> get_covering_layers() const;
    // Cells left out under a cover at the last builds of their quadrants.
    [[nodiscard]] std::size_t get_covered_cell_count() const;

    // --- quadrants ---
    [[nodiscard]] Vector2i get_quadrant_coords(Vector2i cell) const;
    [[nodiscard]] std::size_t get_quadrant_count() const { return _quadrants.size(); }
    // Quadrants whose cells meet a rectangle in layer space.
    [[nodiscard]] std::size_t count_quadrants_in_rect(const Rect2& local_rect) const;
    // The drawn pieces (after update_internals), in child order.
    [[nodiscard]] std::vector<const TileQuadrant*> get_quadrant_items() const;
    // Seconds on the animation clock shared by every layer on the tileset.
    [[nodiscard]] double get_animation_time() const { return _anim_time; }

    // --- the per-cell run-time hook ---
    [[nodiscard]] virtual bool _use_tile_data_runtime_update(Vector2i /*coords*/) { return false; }
    virtual void _tile_data_runtime_update(Vector2i /*coords*/, TileData& /*tile_data*/) {}

    void _draw() override;
    void _process(double delta) override;

    Signal<> changed;  // cells or the tileset changed

protected:
    void _enter_tree() override;

private:
    struct Cell {
        int source_id = -1;
        Vector2i atlas_coords{-1, -1};
        int alternative_tile = 0;
        std::uint64_t order = 0;  // when first painted
    };
    struct Quadrant {
        std::set<std::pair<int, int>> cells;  // (y, x): drawn row by row
        std::vector<ObjectRef<TileQuadrant>> items;
        std::size_t covered = 0;  // cells left out under a cover
    };

    void mark_dirty(Vector2i quadrant);
    void mark_all_dirty();
    void rebuild_quadrant(Vector2i quadrant);
    void drop_items(Quadrant& q);
    void update_processing();
    void on_tile_set_changed();
    // The covering layers that may hide tiles now, and whether one of them hides the tile at
    // `coords` drawn at `dest` (layer space) with the tile's z offset `tile_z`.
    [[nodiscard]] std::vector<TileMapLayer*> plain_covers() const;
    // Marks the quadrants holding a cell of `above` for a rebuild.
    void mark_dirty_under(const TileMapLayer& above);
    [[nodiscard]] bool is_covered(std::span<TileMapLayer* const> covers, Vector2i coords, const Rect2& dest,
                                  int tile_z) const;
    [[nodiscard]] bool covers_plainly(const TileMapLayer& above) const;

    std::shared_ptr<TileSet> _tile_set;
    ConnectionId _tile_set_connection = 0;
    std::unordered_map<Vector2i, Cell> _cells;
    std::uint64_t _next_order = 0;
    std::unordered_map<Vector2i, Quadrant> _quadrants;
    std::set<std::pair<int, int>> _dirty;  // quadrants to rebuild, (y, x)
    std::unordered_map<Vector2i, std::unique_ptr<TileData>> _runtime_data;
    std::vector<ObjectRef<TileQuadrant>> _animated;
    std::vector<ObjectRef<TileMapLayer>> _covering;
    std::vector<ObjectRef<Node>> _cover_watch;  // the covers and their branches up to this one's
    OpaqueTile _opaque_tile;
    int _quadrant_size = DEFAULT_QUADRANT_SIZE;
    int _y_sort_origin = 0;
    double _anim_time = 0.0;
    bool _enabled = true;
    bool _tile_materials_enabled = true;
    bool _collision_enabled = true;
    bool _navigation_enabled = true;
    bool _occlusion_enabled = true;
    bool _built_y_sort = false;  // whether the pieces were cut into sort rows
};

}  // namespace engine
