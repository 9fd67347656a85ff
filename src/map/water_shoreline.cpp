/*
 * Finds partly transparent water tiles that have an opaque tile beneath them and records their
 * cells on a shore layer. For each plain or shore layer, apply looks up the matching ground layer,
 * tests the used cells and sorts them into those backed by water and those backed by ground. The
 * tests rest on alpha_range, which reads pixels once per texture and rectangle and remembers the
 * result between calls. That cache is shared static state without a lock, so calls belong on one
 * thread. Tile materials must already be set when apply runs, since the tests look at them.
 */
#include "src/map/water_shoreline.h"

#include <algorithm>
#include <typeinfo>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/map/shore_tile_layer.h"
#include "src/map/water_effects.h"
#include "src/world/texture_atlas.h"

namespace game {

std::uint64_t WaterShoreline::_scan_revision = 0;
// Keyed by texture address; an entry is valid only while its weak pointer and version still match
// the texture.
std::unordered_map<const void*, WaterShoreline::CachedPicture> WaterShoreline::_texture_cache;

namespace {

using engine::TileData;
using engine::TileMapLayer;
using engine::Vector2i;

// Counts rectangles whose pixels were really read; cache hits leave it alone.
std::uint64_t scans = 0;

enum class Side { LEFT, RIGHT, UP, DOWN };

std::uint64_t version_of(const engine::Texture2D* texture) {
    const engine::Texture* source = texture ? texture->get_source() : nullptr;
    return source ? source->get_version() : 0;
}

// A tile of a cell, asked only when the layer's tileset still holds its source: asking
// for a vanished one is what costs.
struct CellTile {
    const TileData* data = nullptr;
    const engine::TileSetAtlasSource* source = nullptr;
    Vector2i atlas;
};

// Returns either a complete tile or an empty one, so callers need to test only `data` before using
// `source`.
CellTile tile_of(const TileMapLayer* layer, Vector2i cell) {
    const auto& tile_set = layer->get_tile_set();
    const int id = layer->get_cell_source_id(cell);
    if (!tile_set || id < 0 || !tile_set->has_source(id)) return {};
    CellTile tile;
    tile.source = tile_set->get_atlas_source(id);
    tile.atlas = layer->get_cell_atlas_coords(cell);
    if (!tile.source || !tile.source->has_tile(tile.atlas)) return {};
    tile.data = layer->get_cell_tile_data(cell);
    return tile.data ? tile : CellTile{};
}

// No material, or a plain one with normal mixing. A shader is refused because its output alpha
// can't be known from the picture.
bool opaque_material(const engine::Material* material) {
    return !material || (!dynamic_cast<const engine::ShaderMaterial*>(material) &&
                         material->get_blend_mode() == engine::BlendMode::MIX);
}

// Drawn without tint, offset or blending by its layer.
bool drawn_plainly(const TileMapLayer* layer, const TileData* data) {
    // Of the three modulates only the alpha is tested, so a coloured but opaque tint passes.
    return layer->is_visible() && layer->get_modulate().a >= 1.0f && layer->get_self_modulate().a >= 1.0f &&
           data->get_modulate().a >= 1.0f && data->get_texture_origin() == Vector2i{} &&
           !layer->get_use_parent_material() && opaque_material(layer->get_material().get());
}

// Both the tile's kind and its present material must be those of surface water.
bool is_water_surface(const TileMapLayer* layer, const TileData* data) {
    return WaterEffects::kind(layer->get_tile_set().get(), data) == WaterEffects::SURFACE_WATER &&
           WaterEffects::is_surface(data->get_material().get());
}

engine::Rect2i first_frame(const CellTile& tile) { return tile.source->get_tile_texture_region(tile.atlas, 0); }

bool tile_sized(const TileMapLayer* layer, const CellTile& tile) {
    return first_frame(tile).size == layer->get_tile_set()->get_tile_size();
}

// Only the first frame is ever scanned, so the opacity of an animated tile's other frames would go
// unchecked.
bool still(const CellTile& tile) { return tile.source->get_tile_animation_frames_count(tile.atlas) <= 1; }

// A shore tile has both nearly clear and nearly solid pixels in its first frame. An unreadable
// picture reports (0, 0) and so fails the upper test.
bool shore_tile(const TileMapLayer* layer, Vector2i cell) {
    const CellTile tile = tile_of(layer, cell);
    if (!tile.data || !is_water_surface(layer, tile.data) || tile.data->get_texture_origin() != Vector2i{}) return false;
    if (!tile_sized(layer, tile)) return false;
    const auto [lo, hi] = WaterShoreline::alpha_range(tile.source->get_texture(), first_frame(tile));
    return lo < 0.1f && hi > 0.95f;
}

// Asks whether the layer covers the whole cell with full alpha, as surface water when `water` is
// set, otherwise as a tile without any water effect. One pixel below alpha 1 is enough to refuse
// it.
bool full_backdrop(const TileMapLayer* layer, Vector2i cell, bool water) {
    const CellTile tile = tile_of(layer, cell);
    if (!tile.data || !drawn_plainly(layer, tile.data)) return false;
    if (water) {
        if (!is_water_surface(layer, tile.data)) return false;
    } else if (!opaque_material(tile.data->get_material().get()) ||
               WaterEffects::kind(layer->get_tile_set().get(), tile.data) != 0) {
        return false;
    }
    if (!tile_sized(layer, tile) || !still(tile)) return false;
    return WaterShoreline::alpha_range(tile.source->get_texture(), first_frame(tile)).first >= 1.0f;
}

// Whether the water in a cell is solid along one side. A full water tile is; a shore tile
// qualifies when the 3-pixel strip on that side is fully opaque.
bool water_edge(const TileMapLayer* layer, Vector2i cell, Side side) {
    if (full_backdrop(layer, cell, true)) return true;
    if (!shore_tile(layer, cell)) return false;
    const CellTile tile = tile_of(layer, cell);
    // The strip is read from the unturned picture, so with a flip or transposition it would be a
    // different side from the one on screen.
    if (!drawn_plainly(layer, tile.data) || tile.data->get_flip_h() || tile.data->get_flip_v() ||
        tile.data->get_transpose() || !still(tile))
        return false;
    const engine::Rect2i r = first_frame(tile);
    engine::Rect2i strip = r;
    switch (side) {
        case Side::LEFT: strip.size.x = 3; break;
        // For a region 32 wide starting at x 64 the strip starts at 93 and covers 93 to 95.
        case Side::RIGHT: strip.position.x = r.position.x + r.size.x - 3; strip.size.x = 3; break;
        case Side::UP: strip.size.y = 3; break;
        case Side::DOWN: strip.position.y = r.position.y + r.size.y - 3; strip.size.y = 3; break;
    }
    return WaterShoreline::alpha_range(tile.source->get_texture(), strip).first >= 1.0f;
}

// True when all four direct neighbours continue the water up to this cell, which tells a hole
// within water from a real bank. One failing neighbour settles it.
bool interior_water(const TileMapLayer* water, const TileMapLayer* ground, Vector2i cell) {
    // Each neighbour, and the side of it that faces back toward the cell.
    const std::pair<Vector2i, Side> around[] = {{{-1, 0}, Side::RIGHT}, {{1, 0}, Side::LEFT},
                                                {{0, -1}, Side::DOWN}, {{0, 1}, Side::UP}};
    for (const auto& [step, facing] : around) {
        const Vector2i n{cell.x + step.x, cell.y + step.y};
        const CellTile tile = tile_of(water, n);
        // A neighbour holding something other than surface water refuses at once. An empty one
        // gets past here, but then needs full water on the ground layer.
        if (water->has_cell(n) && (!tile.data || !is_water_surface(water, tile.data))) return false;
        if (!water_edge(water, n, facing) && !full_backdrop(ground, n, true)) return false;
    }
    return true;
}

}  // namespace

std::uint64_t WaterShoreline::region_scans() { return scans; }

// Lowest and highest alpha within the rectangle. Failures return (0, 0), which callers read as not
// opaque; they are not stored, so the next call tries again.
std::pair<float, float> WaterShoreline::alpha_range(const engine::TextureRef& texture, const engine::Rect2i& rect) {
    if (!texture) return {0.0f, 0.0f};
    auto it = _texture_cache.find(texture.get());
    // A texture that changed since it was cached is read afresh (its change is its version).
    if (it != _texture_cache.end() &&
        (it->second.texture.expired() || it->second.texture.lock() != texture ||
         it->second.version != version_of(texture.get()))) {
        // Erasing the entry also drops its stored ranges, which describe the old pixels.
        _texture_cache.erase(it);
        it = _texture_cache.end();
    }
    if (it == _texture_cache.end()) {
        std::optional<engine::Image> image = TextureAtlas::image(texture.get());
        if (!image || image->is_empty()) return {0.0f, 0.0f};
        CachedPicture entry;
        entry.texture = texture;
        entry.version = version_of(texture.get());
        entry.image = std::move(image);
        it = _texture_cache.emplace(texture.get(), std::move(entry)).first;
    }
    CachedPicture& entry = it->second;
    entry.revision = _scan_revision;
    const auto key = std::pair{std::pair{rect.position.x, rect.position.y}, std::pair{rect.size.x, rect.size.y}};
    if (const auto hit = entry.regions.find(key); hit != entry.regions.end()) return hit->second;
    const engine::Image& image = *entry.image;
    // The whole rectangle must lie on the picture, as the loops below read pixels without further
    // checks.
    if (rect.size.x <= 0 || rect.size.y <= 0 || rect.position.x < 0 || rect.position.y < 0 ||
        rect.position.x + rect.size.x > image.get_width() || rect.position.y + rect.size.y > image.get_height())
        return {0.0f, 0.0f};
    ++scans;
    // The starting values are the reverse of the possible range, so the first pixel replaces them;
    // the rectangle is known not to be empty here.
    float lo = 1.0f;
    float hi = 0.0f;
    for (int y = rect.position.y; y < rect.position.y + rect.size.y; ++y)
        for (int x = rect.position.x; x < rect.position.x + rect.size.x; ++x) {
            const float a = image.get_pixel(x, y).a;
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
    entry.regions[key] = {lo, hi};
    return {lo, hi};
}

// Finds the sibling that serves as ground by name: Water_Z1 looks for Ground_Z1, while a name with
// no _Z, or more than one, looks for plain Ground. A ground layer finds itself and gets null.
engine::TileMapLayer* WaterShoreline::ground_for(TileMapLayer* layer) {
    engine::Node* parent = layer ? layer->get_parent() : nullptr;
    if (!parent) return nullptr;
    const std::string& name = layer->get_name();
    std::string wanted = "Ground";
    const std::size_t at = name.find("_Z");
    if (at != std::string::npos && name.find("_Z", at + 1) == std::string::npos) wanted = "Ground" + name.substr(at);
    auto* ground = dynamic_cast<TileMapLayer*>(parent->get_node(wanted));
    if (!ground || ground == layer || !ground->get_tile_set() || !layer->get_tile_set()) return nullptr;
    // Backdrops are compared by cell coordinates, so transform and tile size must match for equal
    // cells to cover the same place.
    if (!(ground->get_transform() == layer->get_transform())) return nullptr;
    if (ground->get_tile_set()->get_tile_size() != layer->get_tile_set()->get_tile_size()) return nullptr;
    return ground;
}

// Can be run again on the same instance: shore layers made earlier get their cell lists computed
// afresh.
void WaterShoreline::apply(engine::Node* instance) {
    if (!instance) return;
    ++_scan_revision;
    std::erase_if(_texture_cache, [](const auto& entry) { return entry.second.texture.expired(); });
    // Collected up front because the loop below swaps children, which would disturb a walk over
    // the live list.
    std::vector<TileMapLayer*> layers;
    for (const auto& child : instance->children())
        if (auto* layer = dynamic_cast<TileMapLayer*>(child.get())) layers.push_back(layer);
    for (TileMapLayer* layer : layers) {
        // Layers of another kind with a behaviour of their own are left alone.
        auto* shore = dynamic_cast<ShoreTileLayer*>(layer);
        // The exact type is required, since replacing a derived layer would lose its behaviour.
        if (!shore && typeid(*layer) != typeid(TileMapLayer)) continue;
        std::vector<Vector2i> ground_cells;
        std::vector<Vector2i> water_cells;
        if (TileMapLayer* ground = ground_for(layer)) {
            for (const Vector2i cell : layer->get_used_cells()) {
                if (!shore_tile(layer, cell)) continue;
                // Water is tried first, and a cell goes into one list at most. A cell over full
                // water that isn't interior still has to pass the ground test, which a water tile
                // fails.
                if (full_backdrop(ground, cell, true) && interior_water(layer, ground, cell))
                    water_cells.push_back(cell);
                else if (full_backdrop(ground, cell, false))
                    ground_cells.push_back(cell);
            }
        }
        // An existing shore layer goes on even with empty lists, so that cells from an earlier run
        // are cleared.
        if (!shore && ground_cells.empty() && water_cells.empty()) continue;
        if (!shore) {
            // The plain layer becomes a shore layer in place: same name, cells and settings.
            auto replacement = std::make_unique<ShoreTileLayer>(layer->get_name());
            // Settings are copied one by one; any not listed here, including metadata other than
            // ysort, falls back to the new layer's default.
            replacement->set_tile_set(layer->get_tile_set());
            replacement->set_transform(layer->get_transform());
            replacement->set_z_index(layer->get_z_index());
            replacement->set_z_as_relative(layer->is_z_relative());
            replacement->set_visible(layer->is_visible());
            replacement->set_modulate(layer->get_modulate());
            replacement->set_self_modulate(layer->get_self_modulate());
            replacement->set_light_mask(layer->get_light_mask());
            replacement->set_material(layer->get_material());
            replacement->set_use_parent_material(layer->get_use_parent_material());
            replacement->set_y_sort_enabled(layer->is_y_sort_enabled());
            replacement->set_y_sort_origin(layer->get_y_sort_origin());
            replacement->set_rendering_quadrant_size(layer->get_rendering_quadrant_size());
            replacement->set_texture_filter(layer->get_texture_filter());
            replacement->set_collision_enabled(layer->is_collision_enabled());
            if (layer->has_meta("ysort")) replacement->set_meta("ysort", layer->get_meta("ysort"));
            replacement->set_tile_map_data_from_array(layer->get_tile_map_data_as_array());
            // The index has to be read before removal, because it puts the replacement back at the
            // same place among its siblings.
            const int index = layer->get_index();
            // `old` owns the removed layer until this block ends, after which `layer` dangles.
            // Pointers to it kept elsewhere must be looked up again.
            const std::unique_ptr<engine::Node> old = instance->remove_child(layer);
            shore = static_cast<ShoreTileLayer*>(instance->add_child(std::move(replacement)));
            instance->move_child(shore, index);
        }
        shore->set_shore_ground_cells(ground_cells, water_cells);
    }
}

// Null and plain layers answer false, as the cast yields null for both.
bool WaterShoreline::can_reveal_ground(const TileMapLayer* layer, Vector2i cell) {
    const auto* shore = dynamic_cast<const ShoreTileLayer*>(layer);
    return shore && shore->is_shore_ground_cell(cell);
}

}  // namespace game
