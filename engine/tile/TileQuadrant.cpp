/*
 * Holds the tiles of one drawn piece and turns them into textured triangle lists. set_tiles
 * replaces the tiles and picks a frame for each, and set_animation_time asks for a redraw only
 * when some frame differs. The frame list runs parallel to the tiles and picks the region to draw,
 * so both must be refilled together.
 */
#include "engine/tile/TileQuadrant.h"

#include "engine/tile/TileSetAtlasSource.h"

namespace engine {

std::uint32_t TileQuadrant::get_light_mask() const {
    const CanvasItem* layer = get_parent_item();
    return layer ? layer->get_light_mask() : CanvasItem::get_light_mask();
}

void TileQuadrant::set_tiles(std::vector<Tile> tiles) {
    _tiles = std::move(tiles);
    _animated = false;
    _bounds = {};
    bool first = true;
    for (const Tile& t : _tiles) {
        if (t.regions.size() > 1) _animated = true;
        Rect2 r = t.dest;
        // The first rectangle replaces the empty bounds, which would otherwise take part in the
        // union.
        _bounds = first ? r : _bounds.merge(r);
        first = false;
    }
    _frames.assign(_tiles.size(), 0);
    for (std::size_t i = 0; i < _tiles.size(); ++i) _frames[i] = frame_of(_tiles[i]);
    queue_redraw();
}

int TileQuadrant::frame_of(const Tile& tile) const {
    if (tile.regions.size() < 2 || !tile.source) return 0;
    const int frame = tile.source->get_tile_animation_frame_at(tile.atlas_coords, _time);
    // An out-of-range frame becomes 0, keeping the region index in _draw valid.
    return frame >= 0 && static_cast<std::size_t>(frame) < tile.regions.size() ? frame : 0;
}

void TileQuadrant::set_animation_time(double seconds) {
    // Stored even for a still piece, so a later set_tiles picks frames from it.
    _time = seconds;
    if (!_animated) return;
    bool changed = false;
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
        const int frame = frame_of(_tiles[i]);
        if (frame != _frames[i]) {
            _frames[i] = frame;
            changed = true;
        }
    }
    if (changed) queue_redraw();
}

void TileQuadrant::_draw() {
    // One triangle list per run of tiles on the same texture, in cell order.
    std::size_t i = 0;
    while (i < _tiles.size()) {
        const TextureRef& texture = _tiles[i].texture;
        CmdTriangles cmd;
        cmd.texture = texture;
        const Vector2 size = texture ? texture->get_size() : Vector2{1, 1};
        // A run ends where the texture changes: A, A, B, A makes three commands, which keeps the
        // tiles' order.
        for (; i < _tiles.size() && _tiles[i].texture == texture; ++i) {
            const Tile& t = _tiles[i];
            const Rect2& region = t.regions[static_cast<std::size_t>(_frames[i])];
            const Rect2& d = t.dest;
            // Corners of the picture: top-left, top-right, bottom-right, bottom-left.
            Vector2 uv[4] = {{region.position.x, region.position.y},
                             {region.end().x, region.position.y},
                             {region.end().x, region.end().y},
                             {region.position.x, region.end().y}};
            if (t.flip_h) {
                std::swap(uv[0], uv[1]);
                std::swap(uv[2], uv[3]);
            }
            if (t.flip_v) {
                std::swap(uv[0], uv[3]);
                std::swap(uv[1], uv[2]);
            }
            // Applied after the flips; swapping these two corners mirrors the picture across its
            // main diagonal.
            if (t.transpose) std::swap(uv[1], uv[3]);
            const Vector2 corners[4] = {d.position, {d.end().x, d.position.y}, d.end(), {d.position.x, d.end().y}};
            const int base = static_cast<int>(cmd.points.size());
            for (int k = 0; k < 4; ++k) {
                cmd.points.push_back(corners[k]);
                // Texel positions become fractions of the texture: 32 in a width of 128 gives
                // 0.25.
                cmd.uvs.push_back({uv[k].x / size.x, uv[k].y / size.y});
                cmd.colors.push_back(t.modulate);
            }
            // Two triangles share the corner at base; the second tile has base 4 and adds 4, 5, 6
            // and 4, 6, 7.
            cmd.indices.insert(cmd.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        add_command(std::move(cmd));
    }
}

}  // namespace engine
