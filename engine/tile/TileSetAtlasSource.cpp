/*
 * Maps atlas cells to tile data and to the pixels tiles are drawn from. Tiles sit in a map keyed
 * by their origin cell, and the per-tile getters and setters look them up with find(), giving a
 * neutral result or doing nothing when no tile starts there. Accepted edits to the grid, tiles,
 * animation or alternatives end in changed(), which makes the padded copy stale and passes the
 * news on. For drawing, get_runtime_texture() supplies the picture and
 * get_runtime_tile_texture_region() the rectangle within it; both rely on the same padded cell
 * layout, so they must be changed together.
 */
#include "engine/tile/TileSetAtlasSource.h"

#include <algorithm>
#include <cmath>

#include "engine/tile/TileSet.h"

namespace engine {
namespace {

// Row comes first so that the map's ordering runs row by row: cell (3, 1) is stored as {1, 3}.
// Keys must be built and read through this pair of helpers, or x and y get swapped.
std::pair<int, int> key_of(Vector2i coords) { return {coords.y, coords.x}; }
Vector2i coords_of(const std::pair<int, int>& key) { return {key.second, key.first}; }

bool coords_in_range(Vector2i c) {
    return c.x >= 0 && c.y >= 0 && c.x <= TileSetAtlasSource::MAX_ATLAS_COORD &&
           c.y <= TileSetAtlasSource::MAX_ATLAS_COORD;
}

}  // namespace

TileSetAtlasSource::~TileSetAtlasSource() = default;

// For edits that may alter the picture or the grid. A change inside a tile's data goes through
// _tile_changed() instead, which notifies without forcing the padded copy to be rebuilt.
void TileSetAtlasSource::changed() {
    _padded_from = nullptr;  // the padded copy is rebuilt on next use
    emit_changed();
}

void TileSetAtlasSource::set_texture(TextureRef texture) {
    if (texture == _texture) return;
    _texture = std::move(texture);
    changed();
}

void TileSetAtlasSource::set_margins(Vector2i margins) {
    if (margins == _margins) return;
    // Separation is clamped in the same way, and region sizes below 1 are refused, so the stride
    // (region plus separation) stays at least 1 and can be divided by.
    _margins = {std::max(0, margins.x), std::max(0, margins.y)};
    changed();
}

void TileSetAtlasSource::set_separation(Vector2i separation) {
    if (separation == _separation) return;
    _separation = {std::max(0, separation.x), std::max(0, separation.y)};
    changed();
}

void TileSetAtlasSource::set_texture_region_size(Vector2i size) {
    if (size.x <= 0 || size.y <= 0 || size == _region_size) return;
    _region_size = size;
    changed();
}

void TileSetAtlasSource::set_use_texture_padding(bool padding) {
    if (padding == _padding) return;
    _padding = padding;
    changed();
}

Vector2i TileSetAtlasSource::get_atlas_grid_size() const {
    if (!_texture) return {};
    const Vector2i size{_texture->get_width(), _texture->get_height()};
    auto axis = [](int picture, int margin, int region, int separation) {
        const int stride = region + separation;
        // The last cell needs no gap after it, hence the added separation. A picture 100 wide with
        // margin 2, region 16 and separation 1 gives (100 - 2 + 1) / 17 = 5 cells; a sixth would
        // end at pixel 103. A margin larger than the picture gives 0.
        return stride > 0 ? std::max(0, (picture - margin + separation) / stride) : 0;
    };
    return {axis(size.x, _margins.x, _region_size.x, _separation.x),
            axis(size.y, _margins.y, _region_size.y, _separation.y)};
}

// Matches a tile's origin only. For a cell inside a larger tile, get_tile_at_coords() finds the
// origin first.
const TileSetAtlasSource::Tile* TileSetAtlasSource::find(Vector2i atlas_coords) const {
    auto it = _tiles.find(key_of(atlas_coords));
    return it == _tiles.end() ? nullptr : &it->second;
}

TileSetAtlasSource::Tile* TileSetAtlasSource::find(Vector2i atlas_coords) {
    auto it = _tiles.find(key_of(atlas_coords));
    return it == _tiles.end() ? nullptr : &it->second;
}

std::unique_ptr<TileData> TileSetAtlasSource::new_data() {
    auto data = std::make_unique<TileData>();
    // Uses the set the source belongs to at this moment; _set_tile_set() updates existing data
    // when the source is attached or detached later.
    data->_set_tile_set(get_tile_set(), true);
    return data;
}

// Compares the tiles' own areas only; the cells holding further animation frames are not counted
// as taken. The scan visits each tile, so its cost grows with the tile count.
bool TileSetAtlasSource::area_taken(Vector2i coords, Vector2i size, Vector2i ignore) const {
    for (const auto& [key, tile] : _tiles) {
        const Vector2i at = coords_of(key);
        if (at == ignore) continue;
        const Rect2i a{at, tile.size};
        const Rect2i b{coords, size};
        if (a.intersection(b).has_area()) return true;
    }
    return false;
}

bool TileSetAtlasSource::create_tile(Vector2i atlas_coords, Vector2i size) {
    if (!coords_in_range(atlas_coords) || size.x < 1 || size.y < 1) return false;
    // Checks the far corner as well: at column 1022 a tile 2 wide ends on 1023 and fits, while one
    // 3 wide is refused.
    if (!coords_in_range(atlas_coords + size - Vector2i{1, 1})) return false;
    // INVALID_ATLAS_COORDS can never be a tile's origin, so no tile is left out of the overlap
    // test.
    if (area_taken(atlas_coords, size, INVALID_ATLAS_COORDS)) return false;
    Tile tile;
    tile.size = size;
    // Alternative 0 is made together with the tile and cannot be removed alone, so an existing
    // tile has base data at all times.
    tile.alternatives.emplace(0, new_data());
    _tiles.emplace(key_of(atlas_coords), std::move(tile));
    changed();
    return true;
}

void TileSetAtlasSource::remove_tile(Vector2i atlas_coords) {
    // The tile's data dies with it, so pointers obtained from get_tile_data() for any of its
    // alternatives become invalid.
    if (_tiles.erase(key_of(atlas_coords))) changed();
}

bool TileSetAtlasSource::has_tile(Vector2i atlas_coords) const { return find(atlas_coords) != nullptr; }

Vector2i TileSetAtlasSource::get_tile_at_coords(Vector2i atlas_coords) const {
    // An origin is found directly; the scan below is needed only for the other cells of larger
    // tiles.
    if (find(atlas_coords)) return atlas_coords;
    for (const auto& [key, tile] : _tiles)
        if (Rect2i{coords_of(key), tile.size}.has_point(atlas_coords)) return coords_of(key);
    return INVALID_ATLAS_COORDS;
}

Vector2i TileSetAtlasSource::get_tile_id(int index) const {
    if (index < 0 || index >= static_cast<int>(_tiles.size())) return INVALID_ATLAS_COORDS;
    auto it = _tiles.begin();
    // Map iterators move one step at a time, so looping over all indexes costs quadratic time;
    // get_tile_ids() collects them in one pass.
    std::advance(it, index);
    return coords_of(it->first);
}

std::vector<Vector2i> TileSetAtlasSource::get_tile_ids() const {
    std::vector<Vector2i> out;
    out.reserve(_tiles.size());
    for (const auto& [key, tile] : _tiles) out.push_back(coords_of(key));
    return out;
}

Vector2i TileSetAtlasSource::get_tile_size_in_atlas(Vector2i atlas_coords) const {
    const Tile* tile = find(atlas_coords);
    return tile ? tile->size : Vector2i{-1, -1};
}

void TileSetAtlasSource::set_tile_animation_columns(Vector2i atlas_coords, int columns) {
    Tile* tile = find(atlas_coords);
    if (!tile || columns < 0 || tile->animation_columns == columns) return;
    tile->animation_columns = columns;
    changed();
}

int TileSetAtlasSource::get_tile_animation_columns(Vector2i atlas_coords) const {
    const Tile* tile = find(atlas_coords);
    return tile ? tile->animation_columns : 0;
}

void TileSetAtlasSource::set_tile_animation_separation(Vector2i atlas_coords, Vector2i separation) {
    Tile* tile = find(atlas_coords);
    if (!tile || separation.x < 0 || separation.y < 0 || tile->animation_separation == separation) return;
    tile->animation_separation = separation;
    changed();
}

Vector2i TileSetAtlasSource::get_tile_animation_separation(Vector2i atlas_coords) const {
    const Tile* tile = find(atlas_coords);
    return tile ? tile->animation_separation : Vector2i{};
}

void TileSetAtlasSource::set_tile_animation_speed(Vector2i atlas_coords, float speed) {
    Tile* tile = find(atlas_coords);
    // Written as a negated comparison so that NaN is refused along with zero and negative speeds.
    // Frame durations are checked the same way.
    if (!tile || !(speed > 0.0f) || tile->animation_speed == speed) return;
    tile->animation_speed = speed;
    changed();
}

float TileSetAtlasSource::get_tile_animation_speed(Vector2i atlas_coords) const {
    const Tile* tile = find(atlas_coords);
    return tile ? tile->animation_speed : 1.0f;
}

void TileSetAtlasSource::set_tile_animation_frames_count(Vector2i atlas_coords, int count) {
    Tile* tile = find(atlas_coords);
    // At least one frame must remain: the region lookup clamps to the last frame's index and would
    // have no valid range for an empty list.
    if (!tile || count < 1 || count > MAX_ANIMATION_FRAMES) return;
    if (static_cast<int>(tile->frame_durations.size()) == count) return;
    // Existing durations are kept and added frames start at 1. Shrinking discards the tail, so
    // growing again does not bring old durations back.
    tile->frame_durations.resize(static_cast<std::size_t>(count), 1.0f);
    changed();
}

int TileSetAtlasSource::get_tile_animation_frames_count(Vector2i atlas_coords) const {
    const Tile* tile = find(atlas_coords);
    return tile ? static_cast<int>(tile->frame_durations.size()) : 0;
}

void TileSetAtlasSource::set_tile_animation_frame_duration(Vector2i atlas_coords, int frame, float seconds) {
    Tile* tile = find(atlas_coords);
    if (!tile || frame < 0 || frame >= static_cast<int>(tile->frame_durations.size()) || !(seconds > 0.0f)) return;
    if (tile->frame_durations[static_cast<std::size_t>(frame)] == seconds) return;
    tile->frame_durations[static_cast<std::size_t>(frame)] = seconds;
    changed();
}

float TileSetAtlasSource::get_tile_animation_frame_duration(Vector2i atlas_coords, int frame) const {
    const Tile* tile = find(atlas_coords);
    if (!tile || frame < 0 || frame >= static_cast<int>(tile->frame_durations.size())) return 0.0f;
    return tile->frame_durations[static_cast<std::size_t>(frame)];
}

float TileSetAtlasSource::get_tile_animation_total_duration(Vector2i atlas_coords) const {
    const Tile* tile = find(atlas_coords);
    // A single frame does not make an animation, so its duration is ignored and the loop length is
    // 0.
    if (!tile || tile->frame_durations.size() < 2) return 0.0f;
    float total = 0.0f;
    for (float d : tile->frame_durations) total += d;
    return total;
}

int TileSetAtlasSource::get_tile_animation_frame_at(Vector2i atlas_coords, double seconds) const {
    const Tile* tile = find(atlas_coords);
    if (!tile || tile->frame_durations.size() < 2) return 0;
    const double total = get_tile_animation_total_duration(atlas_coords);
    // Speed scales the clock and not the durations. With durations 1 and 0.5, speed 2 and 2
    // seconds elapsed, t is 4 mod 1.5 = 1. The divisor is above zero because each duration is.
    // Negative times count as 0.
    double t = std::fmod(std::max(0.0, seconds) * tile->animation_speed, total);
    for (std::size_t i = 0; i < tile->frame_durations.size(); ++i) {
        t -= tile->frame_durations[i];
        // A frame ends exactly where the next begins: in the example t reaches 0 after frame 0,
        // which is not below zero, so frame 1 is returned.
        if (t < 0.0) return static_cast<int>(i);
    }
    // Reached when rounding in the float total leaves t slightly at or above zero after the last
    // frame.
    return static_cast<int>(tile->frame_durations.size()) - 1;
}

int TileSetAtlasSource::create_alternative_tile(Vector2i atlas_coords, int id) {
    Tile* tile = find(atlas_coords);
    // Ids run from 0 to MAX_ALTERNATIVES inclusive, so a full tile holds one entry more than that
    // constant.
    if (!tile || static_cast<int>(tile->alternatives.size()) > MAX_ALTERNATIVES) return -1;
    if (id < 0) id = tile->next_alternative;
    if (id > MAX_ALTERNATIVES || tile->alternatives.contains(id)) return -1;
    tile->alternatives.emplace(id, new_data());
    // This mark only rises. After id 7 is created the next automatic id is 8, even if 7 is
    // removed, so automatic ids do not reuse a removed one. Once it passes MAX_ALTERNATIVES,
    // automatic creation fails and an explicit free id is needed.
    tile->next_alternative = std::max(tile->next_alternative, id + 1);
    changed();
    return id;
}

int TileSetAtlasSource::duplicate_alternative_tile(Vector2i atlas_coords, int from, int id) {
    // The pointer survives the insertion below, since map entries own their data through
    // unique_ptr and adding one does not move the others.
    const TileData* source = get_tile_data(atlas_coords, from);
    if (!source) return -1;
    const int made = create_alternative_tile(atlas_coords, id);
    if (made >= 0) get_tile_data(atlas_coords, made)->copy_from(*source);
    return made;
}

void TileSetAtlasSource::remove_alternative_tile(Vector2i atlas_coords, int id) {
    Tile* tile = find(atlas_coords);
    if (!tile || id == 0) return;
    if (tile->alternatives.erase(id)) changed();
}

bool TileSetAtlasSource::has_alternative_tile(Vector2i atlas_coords, int id) const {
    const Tile* tile = find(atlas_coords);
    return tile && tile->alternatives.contains(id);
}

int TileSetAtlasSource::get_alternative_tiles_count(Vector2i atlas_coords) const {
    const Tile* tile = find(atlas_coords);
    return tile ? static_cast<int>(tile->alternatives.size()) : 0;
}

int TileSetAtlasSource::get_alternative_tile_id(Vector2i atlas_coords, int index) const {
    const Tile* tile = find(atlas_coords);
    if (!tile || index < 0 || index >= static_cast<int>(tile->alternatives.size())) return -1;
    // Alternatives are ordered by id, so index 0 is the base tile.
    auto it = tile->alternatives.begin();
    std::advance(it, index);
    return it->first;
}

int TileSetAtlasSource::get_next_alternative_tile_id(Vector2i atlas_coords) const {
    const Tile* tile = find(atlas_coords);
    return tile ? tile->next_alternative : -1;
}

// The source keeps ownership. The pointer holds until that alternative, its tile or the source is
// removed, and it can be written through although this method is const.
TileData* TileSetAtlasSource::get_tile_data(Vector2i atlas_coords, int alternative) const {
    const Tile* tile = find(atlas_coords);
    if (!tile) return nullptr;
    auto it = tile->alternatives.find(alternative);
    return it == tile->alternatives.end() ? nullptr : it->second.get();
}

Rect2i TileSetAtlasSource::get_tile_texture_region(Vector2i atlas_coords, int frame) const {
    const Tile* tile = find(atlas_coords);
    if (!tile) return {};
    // Out-of-range frames show the nearest valid one instead of failing.
    frame = std::clamp(frame, 0, static_cast<int>(tile->frame_durations.size()) - 1);
    const int columns = tile->animation_columns;
    // Frames are laid out in steps of whole tiles plus the animation gap, both counted in cells.
    const Vector2i step = tile->size + tile->animation_separation;
    const Vector2i frame_cell = columns > 0 ? Vector2i{frame % columns, frame / columns} : Vector2i{frame, 0};
    // For a one-cell tile at (2, 1) with 2 columns and no animation gap, frame 3 lies at frame
    // cell (1, 1), which is atlas cell (3, 2).
    const Vector2i cell = atlas_coords + Vector2i{frame_cell.x * step.x, frame_cell.y * step.y};
    const Vector2i stride = _region_size + _separation;
    // With margins 2, region 16 and separation 1 the stride is 17, so cell (3, 2) starts at pixel
    // (53, 36).
    const Vector2i origin{_margins.x + cell.x * stride.x, _margins.y + cell.y * stride.y};
    // A tile spanning several cells includes the gaps between them: 2 cells of 16 with separation
    // 1 are 33 pixels wide.
    const Vector2i size{tile->size.x * _region_size.x + (tile->size.x - 1) * _separation.x,
                        tile->size.y * _region_size.y + (tile->size.y - 1) * _separation.y};
    return {origin, size};
}

Rect2i TileSetAtlasSource::get_runtime_tile_texture_region(Vector2i atlas_coords, int frame) const {
    const Rect2i plain = get_tile_texture_region(atlas_coords, frame);
    if (!_padding || !plain.has_area()) return plain;
    // In the padded copy every cell is (region + 2) wide, its pixels 1 in from the cell's corner.
    const Vector2i stride = _region_size + _separation;
    // Recovers the cell from the pixel position; the division is exact because that position was
    // built as margin plus cell times stride. The copy has neither margins nor separation, so with
    // region 16 cell 3 starts at 3 x 18 + 1 = 55.
    const Vector2i cell{(plain.position.x - _margins.x) / stride.x, (plain.position.y - _margins.y) / stride.y};
    const Tile* tile = find(atlas_coords);
    const Vector2i cells = tile ? tile->size : Vector2i{1, 1};
    const Vector2i padded{_region_size.x + 2, _region_size.y + 2};
    return {{cell.x * padded.x + 1, cell.y * padded.y + 1},
            {cells.x * _region_size.x + (cells.x - 1) * 2, cells.y * _region_size.y + (cells.y - 1) * 2}};
}

TextureRef TileSetAtlasSource::get_runtime_texture() const {
    if (!_padding || !_texture) return _texture;
    const Texture* source = _texture->get_source();
    const std::uint64_t version = source ? source->get_version() : 0;
    // The copy is reused only while the texture object and its source's version both match. The
    // version catches pixels changed in place, which do not pass through changed().
    if (_padded && _padded_from == _texture.get() && _padded_version == version) return _padded;

    const Image picture = _texture->get_image();
    const Vector2i grid = get_atlas_grid_size();
    const Vector2i padded_cell{_region_size.x + 2, _region_size.y + 2};
    // Space is reserved for each grid cell, but only cells used by tiles and their frames are
    // filled below. The minimum of 1 avoids an empty image when no cell fits the picture.
    Image out(std::max(1, grid.x * padded_cell.x), std::max(1, grid.y * padded_cell.y), Image::Format::RGBA8);
    for (const auto& [key, tile] : _tiles) {
        const Vector2i at = coords_of(key);
        for (int frame = 0; frame < static_cast<int>(tile.frame_durations.size()); ++frame) {
            const Rect2i from = get_tile_texture_region(at, frame);
            const Rect2i to = get_runtime_tile_texture_region(at, frame);
            if (!from.has_area()) continue;
            const Vector2i p = to.position;
            const Vector2i s = from.size;
            out.blit_rect(picture, from, p);
            // Repeat the tile's edges (and corners) into its 1-pixel border.
            out.blit_rect(picture, {from.position.x, from.position.y, 1, s.y}, {p.x - 1, p.y});
            // The last column of the tile is one pixel before its end: a tile at x 32 and 16 wide
            // repeats column 47.
            out.blit_rect(picture, {from.position.x + s.x - 1, from.position.y, 1, s.y}, {p.x + s.x, p.y});
            out.blit_rect(picture, {from.position.x, from.position.y, s.x, 1}, {p.x, p.y - 1});
            out.blit_rect(picture, {from.position.x, from.position.y + s.y - 1, s.x, 1}, {p.x, p.y + s.y});
            // The four strips stop at the tile's own width and height, so the corner pixels need
            // copies of their own for samples that blend diagonally.
            out.blit_rect(picture, {from.position.x, from.position.y, 1, 1}, {p.x - 1, p.y - 1});
            out.blit_rect(picture, {from.end().x - 1, from.position.y, 1, 1}, {p.x + s.x, p.y - 1});
            out.blit_rect(picture, {from.position.x, from.end().y - 1, 1, 1}, {p.x - 1, p.y + s.y});
            out.blit_rect(picture, {from.end().x - 1, from.end().y - 1, 1, 1}, {p.x + s.x, p.y + s.y});
        }
    }
    // An existing copy is refilled in place, so references handed out earlier keep pointing to the
    // current picture.
    if (_padded) _padded->update(std::move(out));
    else _padded = Texture::create(std::move(out));
    // Stamped after the rebuild; changed() clears this pointer to force the next one.
    _padded_from = _texture.get();
    _padded_version = version;
    return _padded;
}

void TileSetAtlasSource::_set_tile_set(TileSet* tile_set) {
    // The source's own pointer is updated first, then that of each alternative, including when
    // null is passed to detach them.
    TileSetSource::_set_tile_set(tile_set);
    for (auto& [key, tile] : _tiles)
        for (auto& [id, data] : tile.alternatives) data->_set_tile_set(tile_set, true);
}

// Slots are matched to layers by index, so each alternative must drop the same one. No signal is
// sent from here: the set emits once after all its sources are done.
void TileSetAtlasSource::_custom_layer_removed(int index) {
    for (auto& [key, tile] : _tiles)
        for (auto& [id, data] : tile.alternatives) data->_remove_custom_slot(index);
}

// Mirrors the removal: later slots have to move along with the layers they belong to, so no
// alternative may be skipped.
void TileSetAtlasSource::_custom_layer_inserted(int index) {
    for (auto& [key, tile] : _tiles)
        for (auto& [id, data] : tile.alternatives) data->_insert_custom_slot(index);
}

}  // namespace engine
