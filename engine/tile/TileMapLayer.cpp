/*
 * Keeps a sparse grid of cells and draws it through TileQuadrant child nodes, built per square
 * block of cells. Edits change the cell and quadrant maps and put block coordinates in a dirty
 * set; the draw pass, or a direct call of update_internals, then rebuilds those blocks from the
 * tileset. A rebuild groups tiles by z, material and sort row, and leaves out tiles hidden by a
 * covering layer. The two maps must agree, because the rebuild fetches each listed cell with at(),
 * which throws on a missing key. While animated pieces exist, the process step hands them the
 * tileset's clock.
 */
#include "engine/tile/TileMapLayer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Viewport.h"
#include "engine/tile/TileQuadrant.h"
#include "engine/tile/TileSetAtlasSource.h"

namespace engine {
namespace {

// Rounds down, where plain C++ division rounds toward zero and would put cells -1 and 1 in the
// same quadrant. With b = 16, a = -16 gives -(31 / 16) = -1 and a = -17 gives -(32 / 16) = -2. b
// must be positive.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

Rect2 to_rect2(const Rect2i& r) {
    return {static_cast<float>(r.position.x), static_cast<float>(r.position.y), static_cast<float>(r.size.x),
            static_cast<float>(r.size.y)};
}

// One drawn piece of a quadrant before it becomes a node.
struct Group {
    int z = 0;
    // Null means the tile has no material of its own; the piece then uses its parent's.
    std::shared_ptr<Material> material;
    float row = 0.0f;  // sort row on a y-sorted layer
    std::vector<TileQuadrant::Tile> tiles;
};

}  // namespace

TileMapLayer::TileMapLayer(std::string name) : Node2D(std::move(name)) {}

TileMapLayer::~TileMapLayer() {
    // The tileset is shared and can outlive the layer, so its signal must not keep a handler
    // pointing here.
    if (_tile_set) _tile_set->changed.disconnect(_tile_set_connection);
}

void TileMapLayer::_enter_tree() {
    Node2D::_enter_tree();
    update_processing();
}

// Cells are kept across a change of tileset, and their ids are looked up again at the rebuild. The
// old connection is cut before the pointer is replaced, since its id belongs to the old tileset's
// signal. Null is accepted and leaves the layer with no pieces.
void TileMapLayer::set_tile_set(std::shared_ptr<TileSet> tile_set) {
    if (tile_set == _tile_set) return;
    if (_tile_set) _tile_set->changed.disconnect(_tile_set_connection);
    _tile_set = std::move(tile_set);
    _tile_set_connection = _tile_set ? _tile_set->changed.connect(this, &TileMapLayer::on_tile_set_changed) : 0;
    mark_all_dirty();
    changed.emit();
}

void TileMapLayer::on_tile_set_changed() {
    mark_all_dirty();
    changed.emit();
}

// The fallback size keeps the coordinate conversions usable while no tileset is set.
Vector2i TileMapLayer::get_tile_size() const { return _tile_set ? _tile_set->get_tile_size() : Vector2i{32, 32}; }

Vector2i TileMapLayer::get_quadrant_coords(Vector2i cell) const {
    return {floor_div(cell.x, _quadrant_size), floor_div(cell.y, _quadrant_size)};
}

void TileMapLayer::set_cell(Vector2i coords, int source_id, Vector2i atlas_coords, int alternative_tile) {
    // Any negative part erases, so a stored cell never holds a negative id.
    const bool erase = source_id < 0 || atlas_coords.x < 0 || atlas_coords.y < 0 || alternative_tile < 0;
    auto it = _cells.find(coords);
    if (erase) {
        if (it == _cells.end()) return;
        _cells.erase(it);
        const Vector2i q = get_quadrant_coords(coords);
        auto qit = _quadrants.find(q);
        // The quadrant entry stays even when its last cell goes: the rebuild needs it to find and
        // remove the old pieces, and erases it afterwards.
        if (qit != _quadrants.end()) qit->second.cells.erase({coords.y, coords.x});
        _runtime_data.erase(coords);
        mark_dirty(q);
        changed.emit();
        return;
    }
    if (it != _cells.end()) {
        Cell& cell = it->second;
        // Painting the same tile again costs no rebuild and emits no signal.
        if (cell.source_id == source_id && cell.atlas_coords == atlas_coords && cell.alternative_tile == alternative_tile)
            return;
        // The order number is left alone, so a repainted cell keeps its place in saved data.
        // Erasing it first and painting again gives it a new number at the end.
        cell.source_id = source_id;
        cell.atlas_coords = atlas_coords;
        cell.alternative_tile = alternative_tile;
    } else {
        _cells.emplace(coords, Cell{source_id, atlas_coords, alternative_tile, _next_order++});
        _quadrants[get_quadrant_coords(coords)].cells.insert({coords.y, coords.x});
    }
    mark_dirty(get_quadrant_coords(coords));
    changed.emit();
}

void TileMapLayer::clear() {
    if (_cells.empty()) return;
    _cells.clear();
    _runtime_data.clear();
    // Quadrants are emptied, not erased, because their pieces are still children until the next
    // rebuild drops them.
    for (auto& [q, quadrant] : _quadrants) {
        quadrant.cells.clear();
        mark_dirty(q);
    }
    changed.emit();
}

int TileMapLayer::get_cell_source_id(Vector2i coords) const {
    auto it = _cells.find(coords);
    return it == _cells.end() ? -1 : it->second.source_id;
}

Vector2i TileMapLayer::get_cell_atlas_coords(Vector2i coords) const {
    auto it = _cells.find(coords);
    return it == _cells.end() ? Vector2i{-1, -1} : it->second.atlas_coords;
}

int TileMapLayer::get_cell_alternative_tile(Vector2i coords) const {
    auto it = _cells.find(coords);
    return it == _cells.end() ? -1 : it->second.alternative_tile;
}

TileData* TileMapLayer::get_cell_tile_data(Vector2i coords) const {
    auto it = _cells.find(coords);
    if (it == _cells.end() || !_tile_set) return nullptr;
    const TileSetAtlasSource* source = _tile_set->get_atlas_source(it->second.source_id);
    return source ? source->get_tile_data(it->second.atlas_coords, it->second.alternative_tile) : nullptr;
}

std::vector<TileMapCell> TileMapLayer::get_cells() const {
    // The hash map has no dependable order, so cells are sorted by their paint number. The numbers
    // come from a counter that only grows, so no two cells tie.
    std::vector<std::pair<std::uint64_t, TileMapCell>> ordered;
    ordered.reserve(_cells.size());
    for (const auto& [coords, cell] : _cells)
        ordered.push_back({cell.order, TileMapCell{coords, cell.source_id, cell.atlas_coords, cell.alternative_tile}});
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TileMapCell> out;
    out.reserve(ordered.size());
    for (auto& [order, cell] : ordered) out.push_back(cell);
    return out;
}

std::vector<Vector2i> TileMapLayer::get_used_cells() const {
    std::vector<Vector2i> out;
    out.reserve(_cells.size());
    for (const TileMapCell& cell : get_cells()) out.push_back(cell.coords);
    return out;
}

std::vector<Vector2i> TileMapLayer::get_used_cells_by_id(int source_id, Vector2i atlas_coords,
                                                         int alternative_tile) const {
    std::vector<Vector2i> out;
    for (const TileMapCell& cell : get_cells()) {
        if (source_id >= 0 && cell.source_id != source_id) continue;
        // Only x decides whether the atlas filter applies; once it does, both coordinates must
        // match.
        if (atlas_coords.x >= 0 && cell.atlas_coords != atlas_coords) continue;
        if (alternative_tile >= 0 && cell.alternative_tile != alternative_tile) continue;
        out.push_back(cell.coords);
    }
    return out;
}

Rect2i TileMapLayer::get_used_rect() const {
    if (_cells.empty()) return {};
    // The limits start inverted so that the first cell sets all four of them.
    Vector2i lo{INT_MAX, INT_MAX}, hi{INT_MIN, INT_MIN};
    for (const auto& [coords, cell] : _cells) {
        lo = {std::min(lo.x, coords.x), std::min(lo.y, coords.y)};
        hi = {std::max(hi.x, coords.x), std::max(hi.y, coords.y)};
    }
    // The high corner is itself a used cell, hence the added one: cells (2, 3) and (5, 3) give
    // position (2, 3) and size (4, 1).
    return {lo, hi - lo + Vector2i{1, 1}};
}

Vector2i TileMapLayer::local_to_map(Vector2 local_position) const {
    const Vector2i ts = get_tile_size();
    // The floor must come before the cast, which truncates toward zero: with 32-pixel tiles, x =
    // -1 gives -0.03 and so cell -1, not cell 0.
    return {static_cast<int>(std::floor(local_position.x / static_cast<float>(ts.x))),
            static_cast<int>(std::floor(local_position.y / static_cast<float>(ts.y)))};
}

Vector2 TileMapLayer::map_to_local(Vector2i map_position) const {
    const Vector2i ts = get_tile_size();
    return {(static_cast<float>(map_position.x) + 0.5f) * static_cast<float>(ts.x),
            (static_cast<float>(map_position.y) + 0.5f) * static_cast<float>(ts.y)};
}

bool TileMapLayer::set_tile_map_data_from_array(std::span<const std::uint8_t> bytes, std::string* error) {
    // Everything is decoded before the layer is touched, so bad bytes leave the present cells as
    // they were.
    auto cells = TileMapData::decode(bytes, error);
    if (!cells) return false;
    clear();
    // Painting in decoded order hands out rising order numbers, which is what lets a later save
    // repeat that order. The changed signal fires for each cell that alters the layer, not once
    // for the whole load.
    for (const TileMapCell& c : *cells) set_cell(c.coords, c.source_id, c.atlas_coords, c.alternative_tile);
    return true;
}

std::vector<std::uint8_t> TileMapLayer::get_tile_map_data_as_array() const {
    const std::vector<TileMapCell> cells = get_cells();
    return TileMapData::encode(cells);
}

void TileMapLayer::set_rendering_quadrant_size(int size) {
    // The lower bound of 1 also keeps floor_div from dividing by zero.
    size = std::clamp(size, 1, MAX_QUADRANT_SIZE);
    if (size == _quadrant_size) return;
    _quadrant_size = size;
    // Regroup every cell under the new quadrants.
    for (auto& [q, quadrant] : _quadrants) drop_items(quadrant);
    _quadrants.clear();
    // The old marks count in blocks of the former size and would now name other cells.
    _dirty.clear();
    for (const auto& [coords, cell] : _cells) _quadrants[get_quadrant_coords(coords)].cells.insert({coords.y, coords.x});
    mark_all_dirty();
}

void TileMapLayer::set_y_sort_origin(int origin) {
    if (origin == _y_sort_origin) return;
    _y_sort_origin = origin;
    mark_all_dirty();
}

void TileMapLayer::set_tile_materials_enabled(bool enabled) {
    if (enabled == _tile_materials_enabled) return;
    _tile_materials_enabled = enabled;
    mark_all_dirty();
}

// A disabled layer keeps its cells, but its rebuild collects no tiles and so removes the pieces.
void TileMapLayer::set_enabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    mark_all_dirty();
}

void TileMapLayer::mark_dirty(Vector2i quadrant) {
    // A set folds many edits of one quadrant into a single rebuild. The redraw request is what
    // brings control to _draw and from there to update_internals.
    _dirty.insert({quadrant.y, quadrant.x});
    queue_redraw();
}

void TileMapLayer::mark_all_dirty() {
    for (const auto& [q, quadrant] : _quadrants) _dirty.insert({q.y, q.x});
    queue_redraw();
}

// The copies go at once, so get_runtime_tile_data returns null for every cell until the next
// rebuild makes them again.
void TileMapLayer::notify_runtime_tile_data_update() {
    _runtime_data.clear();
    mark_all_dirty();
}

const TileData* TileMapLayer::get_runtime_tile_data(Vector2i coords) const {
    auto it = _runtime_data.find(coords);
    return it == _runtime_data.end() ? nullptr : it->second.get();
}

void TileMapLayer::_draw() { update_internals(); }

void TileMapLayer::update_internals() {
    // Switching y-sorting changes how every quadrant is cut, so the current flag is compared with
    // the one the pieces were built under.
    if (_built_y_sort != is_y_sort_enabled()) {
        _built_y_sort = is_y_sort_enabled();
        mark_all_dirty();
    }
    if (_dirty.empty()) return;
    // The marks are moved out before the loop, so a mark made during a rebuild lands in the
    // emptied member and waits for the next pass instead of changing the set being walked.
    const auto dirty = std::move(_dirty);
    _dirty.clear();
    for (const auto& [qy, qx] : dirty) rebuild_quadrant({qx, qy});
    // The list is collected afresh because a rebuild can remove pieces or turn a still one into an
    // animated one, and the other way round.
    _animated.clear();
    for (const auto& [q, quadrant] : _quadrants)
        for (const auto& ref : quadrant.items)
            if (TileQuadrant* item = ref.get(); item && item->is_animated()) _animated.push_back(ref);
    update_processing();
}

void TileMapLayer::drop_items(Quadrant& q) {
    for (auto& ref : q.items)
        if (TileQuadrant* item = ref.get()) remove_child(item);  // the returned owner frees it
    q.items.clear();
}

// Builds the list of wanted groups first, then fits the existing child nodes to it, so pieces are
// reused instead of being recreated on each edit.
void TileMapLayer::rebuild_quadrant(Vector2i qc) {
    auto qit = _quadrants.find(qc);
    if (qit == _quadrants.end()) return;
    Quadrant& quadrant = qit->second;
    std::vector<Group> groups;
    std::size_t covered = 0;
    const bool y_sort = is_y_sort_enabled();
    const std::vector<TileMapLayer*> covers = y_sort ? std::vector<TileMapLayer*>{} : plain_covers();
    const double time = _tile_set ? _tile_set->get_animation_time() : 0.0;
    (void)time;

    for (const auto& [y, x] : quadrant.cells) {
        // Leaving the loop with no groups makes the code below remove every piece.
        if (!_enabled || !_tile_set) break;
        const Vector2i coords{x, y};
        const Cell& cell = _cells.at(coords);
        const TileSetAtlasSource* source = _tile_set->get_atlas_source(cell.source_id);
        // A cell whose source, texture or tile is missing is skipped but stays stored, so it can
        // appear once the tileset provides it.
        if (!source || !source->get_texture()) continue;
        const TileData* data = source->get_tile_data(cell.atlas_coords, cell.alternative_tile);
        if (!data) continue;
        if (_use_tile_data_runtime_update(coords)) {
            // The hook edits a duplicate, leaving the tileset's shared data untouched. Moving the
            // owning pointer into the map does not move the object, so `data` stays valid for the
            // rest of this pass.
            auto copy = data->duplicate();
            _tile_data_runtime_update(coords, *copy);
            data = copy.get();
            _runtime_data[coords] = std::move(copy);
        } else {
            _runtime_data.erase(coords);
        }

        TileQuadrant::Tile tile;
        tile.texture = source->get_runtime_texture();
        const int frames = source->get_tile_animation_frames_count(cell.atlas_coords);
        // At least one region is always added, because the code below and the piece's drawing
        // index region 0 without a check.
        for (int f = 0; f < std::max(1, frames); ++f)
            tile.regions.push_back(to_rect2(source->get_runtime_tile_texture_region(cell.atlas_coords, f)));
        if (frames > 1) {
            tile.source = source;
            tile.atlas_coords = cell.atlas_coords;
        }
        // A transposed tile swaps its sides: a 16 by 32 region is drawn 32 wide and 16 high.
        const Vector2 size = data->get_transpose() ? Vector2{tile.regions[0].size.y, tile.regions[0].size.x}
                                                   : tile.regions[0].size;
        const Vector2 centre = map_to_local(coords);
        const Vector2i origin = data->get_texture_origin();
        // The picture is centred on the cell, then moved against its texture origin. For cell (0,
        // 0) with 32-pixel tiles, a 32 by 64 region and origin (0, 16), the centre is (16, 16) and
        // the top left ends at (0, -32).
        tile.dest = {centre - size / 2.0f - origin.to_float(), size};
        tile.modulate = data->get_modulate() * get_self_modulate();
        tile.flip_h = data->get_flip_h();
        tile.flip_v = data->get_flip_v();
        tile.transpose = data->get_transpose();

        if (!covers.empty() && is_covered(covers, coords, tile.dest, data->get_z_index())) {
            ++covered;
            continue;
        }

        // With 32-pixel tiles, cell row 2 has its centre at y = 80; a tile origin of 4 and a layer
        // origin of 0 make the sort row 84. Without y-sorting the row is 0 for every tile, so only
        // z and material split the groups.
        const float row = y_sort ? centre.y + static_cast<float>(data->get_y_sort_origin() + _y_sort_origin) : 0.0f;
        const auto material = _tile_materials_enabled ? data->get_material() : nullptr;
        auto git = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.z == data->get_z_index() && g.material == material && g.row == row;
        });
        if (git == groups.end()) {
            groups.push_back(Group{data->get_z_index(), material, row, {}});
            git = groups.end() - 1;
        }
        // The piece itself is placed at y = row, so the row is taken off here: a tile at y = 64
        // with row 84 is stored at -20 and still appears at 64.
        if (y_sort) tile.dest.position.y -= row;  // drawn relative to the piece's sort row
        git->tiles.push_back(std::move(tile));
    }

    // Reuse the quadrant's pieces where there are enough, drop the rest.
    std::vector<ObjectRef<TileQuadrant>> kept;
    // References whose node is already gone are left out, so every kept one can be dereferenced
    // below.
    for (auto& ref : quadrant.items)
        if (ref.get()) kept.push_back(ref);
    while (kept.size() > groups.size()) {
        remove_child(kept.back().get());
        kept.pop_back();
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        TileQuadrant* item = i < kept.size() ? kept[i].get() : add_new<TileQuadrant>(qc);
        if (i >= kept.size()) kept.push_back(item);
        Group& g = groups[i];
        // Every property is set again, even on a reused piece, since it may have stood for a
        // different group before.
        item->set_position({0.0f, g.row});
        item->set_z_index(g.z);
        item->set_material(g.material);
        item->set_use_parent_material(!g.material);
        // Pieces are drawn into the same views as their layer.
        item->set_visibility_layer(get_visibility_layer());
        item->set_tiles(std::move(g.tiles));
        // This comes after set_tiles, which picks frames from the time the piece already held; a
        // new piece has not yet been given the shared clock.
        if (_tile_set) item->set_animation_time(_tile_set->get_animation_time());
    }
    quadrant.items = std::move(kept);
    quadrant.covered = covered;
    // A quadrant that has cells but no pieces must stay, or later marks could not bring its tiles
    // back. The erase ends the life of `quadrant`, so nothing may use it afterwards.
    if (quadrant.cells.empty() && quadrant.items.empty()) _quadrants.erase(qit);
}

namespace {

// The canvas an item is drawn in: its nearest canvas layer or viewport (null: none).
const Node* canvas_of(const Node* node) {
    for (const Node* at = node ? node->get_parent() : nullptr; at; at = at->get_parent())
        if (dynamic_cast<const CanvasLayer*>(at) || dynamic_cast<const Viewport*>(at)) return at;
    return nullptr;
}

// A node counts as its own ancestor here, which set_covering_layers relies on to stop at this
// layer itself.
bool is_ancestor(const Node* node, const Node* of) {
    for (const Node* at = of; at; at = at->get_parent())
        if (at == node) return true;
    return false;
}

}  // namespace

void TileMapLayer::set_covering_layers(const std::vector<TileMapLayer*>& layers, OpaqueTile opaque_tile) {
    for (const auto& ref : _cover_watch)
        if (Node* watched = ref.get()) {
            watched->tree_entered.disconnect_receiver(this);
            watched->tree_exiting.disconnect_receiver(this);
            if (auto* item = dynamic_cast<CanvasItem*>(watched)) item->visibility_changed.disconnect_receiver(this);
            if (auto* layer = dynamic_cast<TileMapLayer*>(watched)) layer->changed.disconnect_receiver(this);
        }
    _cover_watch.clear();
    _covering.clear();
    _opaque_tile = std::move(opaque_tile);
    for (TileMapLayer* above : layers) {
        if (!above || above == this) continue;
        _covering.emplace_back(above);
        // What it covers changes only with its cells, its tileset, its being shown and its
        // place in the tree, or those of the nodes between it and this layer's branch. Shown
        // or hidden, it changes only the quadrants under its cells (a roof as the player walks in).
        above->changed.connect(this, [this] { mark_all_dirty(); });
        // The handler holds a checked reference, not a raw pointer, so it does nothing if the
        // cover no longer exists when a signal arrives.
        const auto under = [this, ref = ObjectRef<TileMapLayer>(above)] {
            if (const TileMapLayer* layer = ref.get()) mark_dirty_under(*layer);
        };
        // The walk stops at the first node that is also above this layer, since from there up both
        // share the same branch. For a cover under a node that is a sibling of this layer, the
        // cover and that node are watched, but not the common parent.
        for (Node* at = above; at && !is_ancestor(at, this); at = at->get_parent()) {
            _cover_watch.emplace_back(at);
            at->tree_entered.connect(this, under);
            at->tree_exiting.connect(this, under);
            if (auto* item = dynamic_cast<CanvasItem*>(at)) item->visibility_changed.connect(this, under);
        }
    }
    mark_all_dirty();
}

void TileMapLayer::mark_dirty_under(const TileMapLayer& above) {
    // The cover's cell coordinates are grouped by this layer's own quadrant size, which may differ
    // from the cover's. The contains test avoids marking blocks where this layer has nothing.
    for (const auto& [coords, cell] : above._cells)
        if (const Vector2i q = get_quadrant_coords(coords); _quadrants.contains(q)) _dirty.insert({q.y, q.x});
    queue_redraw();
}

std::vector<TileMapLayer*> TileMapLayer::get_covering_layers() const {
    std::vector<TileMapLayer*> out;
    for (const auto& ref : _covering)
        if (TileMapLayer* layer = ref.get()) out.push_back(layer);
    return out;
}

std::size_t TileMapLayer::get_covered_cell_count() const {
    std::size_t count = 0;
    for (const auto& [q, quadrant] : _quadrants) count += quadrant.covered;
    return count;
}

bool TileMapLayer::covers_plainly(const TileMapLayer& above) const {
    // Drawn over the same pixels in the same canvas, in every view this layer is, as an
    // unshaded opaque draw that blends; the tile's own z is checked per cell.
    if (!above.is_inside_tree() || !above.is_visible_in_tree() || !above._enabled || !above._tile_set ||
        above.is_y_sort_enabled())
        return false;
    // Equal transforms are what allow is_covered to compare rectangles of the two layers directly.
    if (canvas_of(&above) != canvas_of(this) || above.get_global_transform() != get_global_transform()) return false;
    // Any view bit of this layer that the cover lacks rules it out: masks 0b011 here and 0b001
    // above leave 0b010, a view where the hidden tile would be missed.
    if ((get_visibility_layer() & ~above.get_visibility_layer()) != 0) return false;
    if (above.get_material() || above.get_use_parent_material() || above.get_self_modulate().a != 1.0f) return false;
    // Modulate is checked on the cover and up through its parent items, since one alpha below 1
    // anywhere would let the tile underneath show through.
    for (const CanvasItem* item = &above; item; item = item->get_parent_item())
        if (item->get_modulate().a != 1.0f) return false;
    return true;
}

std::vector<TileMapLayer*> TileMapLayer::plain_covers() const {
    std::vector<TileMapLayer*> out;
    if (!_opaque_tile) return out;
    for (const auto& ref : _covering)
        if (TileMapLayer* above = ref.get(); above && covers_plainly(*above)) out.push_back(above);
    return out;
}

// Looks only at the cover's cell with the same coordinates. A larger tile reaching over from a
// neighbouring cell is not considered; that merely draws a tile which could have been left out.
// The covers must come from plain_covers, which has already ruled out a null tileset.
bool TileMapLayer::is_covered(std::span<TileMapLayer* const> covers, Vector2i coords, const Rect2& dest,
                              int tile_z) const {
    for (TileMapLayer* above : covers) {
        const auto it = above->_cells.find(coords);
        if (it == above->_cells.end()) continue;
        const Cell& cell = it->second;
        const TileSetAtlasSource* source = above->_tile_set->get_atlas_source(cell.source_id);
        if (!source || !source->get_texture()) continue;
        const TileData* data = source->get_tile_data(cell.atlas_coords, cell.alternative_tile);
        if (!data || (above->_tile_materials_enabled && data->get_material()) || data->get_modulate().a != 1.0f)
            continue;
        const int over_z = std::clamp(above->get_effective_z_index() + data->get_z_index(), Z_MIN, Z_MAX);
        // Equal z is not enough, as the cover must be strictly higher: layer z 0 with tile z 1
        // against cover z 1 with tile z 0 compares 1 with 1, and the tile is drawn. Both sums are
        // clamped first, so two values beyond the limit also count as equal.
        if (over_z <= std::clamp(get_effective_z_index() + tile_z, Z_MIN, Z_MAX)) continue;
        // The hook could change the tile's colour, place or material, so the tileset's data proves
        // nothing about such a cell.
        if (above->_use_tile_data_runtime_update(coords)) continue;
        if (!_opaque_tile(*source, cell.source_id, cell.atlas_coords)) continue;
        // The rectangle is worked out the same way as in rebuild_quadrant, from frame 0, so it
        // matches what the cover draws.
        const Rect2 region = to_rect2(source->get_runtime_tile_texture_region(cell.atlas_coords, 0));
        const Vector2 size = data->get_transpose() ? Vector2{region.size.y, region.size.x} : region.size;
        const Vector2 centre = above->map_to_local(coords);
        const Rect2 over{centre - size / 2.0f - data->get_texture_origin().to_float(), size};
        if (over.position.x <= dest.position.x && over.position.y <= dest.position.y &&
            over.end().x >= dest.end().x && over.end().y >= dest.end().y)
            return true;
    }
    return false;
}

// Without animated pieces the layer asks for no per-frame call at all.
void TileMapLayer::update_processing() { set_process(!_animated.empty()); }

void TileMapLayer::_process(double delta) {
    if (!_tile_set) return;
    if (SceneTree* tree = get_tree()) _tile_set->advance_animation_clock(tree->get_frame(), delta);
    // Layers that share a tileset share its clock, so the time is read back from there and not
    // summed up here.
    _anim_time = _tile_set->get_animation_time();
    for (const auto& ref : _animated)
        if (TileQuadrant* item = ref.get()) item->set_animation_time(_anim_time);
}

std::size_t TileMapLayer::count_quadrants_in_rect(const Rect2& local_rect) const {
    std::size_t count = 0;
    const Vector2i ts = get_tile_size();
    // Blocks are measured by their cells alone: 16 cells of 32 pixels make 512, so quadrant -1
    // spans -512 to 0. Pictures reaching past their cells do not widen a block.
    const Vector2 qsize{static_cast<float>(ts.x * _quadrant_size), static_cast<float>(ts.y * _quadrant_size)};
    for (const auto& [q, quadrant] : _quadrants) {
        // Emptied quadrants can linger until their rebuild and are not counted.
        if (quadrant.cells.empty()) continue;
        const Rect2 r{{static_cast<float>(q.x) * qsize.x, static_cast<float>(q.y) * qsize.y}, qsize};
        if (r.intersects(local_rect)) ++count;
    }
    return count;
}

std::vector<const TileQuadrant*> TileMapLayer::get_quadrant_items() const {
    std::vector<const TileQuadrant*> out;
    for (const auto& child : children())
        if (auto* item = dynamic_cast<const TileQuadrant*>(child.get())) out.push_back(item);
    return out;
}

}  // namespace engine
