#pragma once
// Tiles cut from one picture laid out as a grid: cell (c, r) is the rectangle at
// margins + (c, r) x (region size + separation), region size wide. A tile may
// span several cells, may be animated (frames laid out to its right, wrapping
// after `columns` frames), and has alternatives: variants of its data under
// their own ids, 0 being the base tile. Atlas coordinates stay below 1,024 on
// both axes (tile keys pack them in 10 bits).
//
// With texture padding on (the default) tiles are drawn from a copy of the
// picture in which every cell has a 1-pixel border repeating its own edge, so
// sampling at a tile edge never picks up a neighbouring tile.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/tile/TileData.h"
#include "engine/tile/TileSetSource.h"

namespace engine {

class TileSetAtlasSource : public TileSetSource {
public:
    static constexpr int MAX_ATLAS_COORD = 1023;
    static constexpr int MAX_ANIMATION_FRAMES = 256;
    static constexpr int MAX_ALTERNATIVES = 65535;  // ids fit the cell data's 16 bits
    static constexpr Vector2i INVALID_ATLAS_COORDS{-1, -1};

    TileSetAtlasSource() = default;
    ~TileSetAtlasSource() override;

    // --- the picture and its grid ---
    void set_texture(TextureRef texture);
    [[nodiscard]] const TextureRef& get_texture() const { return _texture; }
    void set_margins(Vector2i margins);
    [[nodiscard]] Vector2i get_margins() const { return _margins; }
    void set_separation(Vector2i separation);
    [[nodiscard]] Vector2i get_separation() const { return _separation; }
    void set_texture_region_size(Vector2i size);
    [[nodiscard]] Vector2i get_texture_region_size() const { return _region_size; }
    void set_use_texture_padding(bool padding);
    [[nodiscard]] bool get_use_texture_padding() const { return _padding; }
    // Where the picture was loaded from (packaged path), kept for saving the tileset back.
    void set_texture_path(std::string path) { _texture_path = std::move(path); }
    [[nodiscard]] const std::string& get_texture_path() const { return _texture_path; }
    // Cells that fit the picture: (size - margins + separation) / (region + separation).
    [[nodiscard]] Vector2i get_atlas_grid_size() const;

    // --- tiles ---
    // False when the coordinates are out of range, or the area is taken or off the grid's range.
    bool create_tile(Vector2i atlas_coords, Vector2i size = {1, 1});
    void remove_tile(Vector2i atlas_coords);
    [[nodiscard]] bool has_tile(Vector2i atlas_coords) const;
    // The tile whose area covers the cell (its origin), or INVALID_ATLAS_COORDS.
    [[nodiscard]] Vector2i get_tile_at_coords(Vector2i atlas_coords) const;
    [[nodiscard]] int get_tiles_count() const { return static_cast<int>(_tiles.size()); }
    // Tiles in ascending (row, column) order.
    [[nodiscard]] Vector2i get_tile_id(int index) const;
    [[nodiscard]] std::vector<Vector2i> get_tile_ids() const;
    [[nodiscard]] Vector2i get_tile_size_in_atlas(Vector2i atlas_coords) const;

    // --- animation ---
    void set_tile_animation_columns(Vector2i atlas_coords, int columns);  // 0: all in one row
    [[nodiscard]] int get_tile_animation_columns(Vector2i atlas_coords) const;
    void set_tile_animation_separation(Vector2i atlas_coords, Vector2i separation);  // in cells
    [[nodiscard]] Vector2i get_tile_animation_separation(Vector2i atlas_coords) const;
    void set_tile_animation_speed(Vector2i atlas_coords, float speed);
    [[nodiscard]] float get_tile_animation_speed(Vector2i atlas_coords) const;
    void set_tile_animation_frames_count(Vector2i atlas_coords, int count);
    [[nodiscard]] int get_tile_animation_frames_count(Vector2i atlas_coords) const;
    void set_tile_animation_frame_duration(Vector2i atlas_coords, int frame, float seconds);
    [[nodiscard]] float get_tile_animation_frame_duration(Vector2i atlas_coords, int frame) const;
    // Seconds of one loop at speed 1 (0 for a still tile).
    [[nodiscard]] float get_tile_animation_total_duration(Vector2i atlas_coords) const;
    // The frame shown `seconds` after the start of the animation clock.
    [[nodiscard]] int get_tile_animation_frame_at(Vector2i atlas_coords, double seconds) const;

    // --- alternatives ---
    // A new alternative under `id` (the next free id when negative); -1 when it cannot be made.
    // It starts with default data (not a copy of the base tile).
    int create_alternative_tile(Vector2i atlas_coords, int id = -1);
    // A new alternative holding a copy of alternative `from`'s data (metadata included); -1 when
    // either cannot be had.
    int duplicate_alternative_tile(Vector2i atlas_coords, int from = 0, int id = -1);
    void remove_alternative_tile(Vector2i atlas_coords, int id);  // the base tile (0) stays
    [[nodiscard]] bool has_alternative_tile(Vector2i atlas_coords, int id) const;
    [[nodiscard]] int get_alternative_tiles_count(Vector2i atlas_coords) const;
    [[nodiscard]] int get_alternative_tile_id(Vector2i atlas_coords, int index) const;
    [[nodiscard]] int get_next_alternative_tile_id(Vector2i atlas_coords) const;
    [[nodiscard]] TileData* get_tile_data(Vector2i atlas_coords, int alternative) const;

    // --- where tiles are read ---
    // Pixels of a frame of the tile in the source picture.
    [[nodiscard]] Rect2i get_tile_texture_region(Vector2i atlas_coords, int frame = 0) const;
    // The picture tiles are drawn from: the padded copy when padding is on, else the texture.
    [[nodiscard]] TextureRef get_runtime_texture() const;
    // A frame's pixels in the runtime texture.
    [[nodiscard]] Rect2i get_runtime_tile_texture_region(Vector2i atlas_coords, int frame = 0) const;

    // --- for the tileset ---
    void _set_tile_set(TileSet* tile_set) override;
    void _custom_layer_removed(int index) override;
    void _custom_layer_inserted(int index) override;
    // A tile's data changed: tells the tileset.
    void _tile_changed() { emit_changed(); }

private:
    struct Tile {
        Vector2i size{1, 1};
        int animation_columns = 0;
        Vector2i animation_separation;
        float animation_speed = 1.0f;
        std::vector<float> frame_durations{1.0f};  // one per frame
        std::map<int, std::unique_ptr<TileData>> alternatives;
        int next_alternative = 1;
    };
    [[nodiscard]] const Tile* find(Vector2i atlas_coords) const;
    [[nodiscard]] Tile* find(Vector2i atlas_coords);
    [[nodiscard]] std::unique_ptr<TileData> new_data();
    // Whether a tile of `size` at `coords` overlaps another tile (other than `ignore`).
    [[nodiscard]] bool area_taken(Vector2i coords, Vector2i size, Vector2i ignore) const;
    void changed();

    TextureRef _texture;
    std::string _texture_path;
    Vector2i _margins;
    Vector2i _separation;
    Vector2i _region_size{16, 16};
    bool _padding = true;
    // Keyed by (row, column) so iteration goes row by row.
    std::map<std::pair<int, int>, Tile> _tiles;
    mutable std::shared_ptr<Texture> _padded;  // built on first use after a change
    mutable const Texture2D* _padded_from = nullptr;
    mutable std::uint64_t _padded_version = 0;
};

}  // namespace engine
