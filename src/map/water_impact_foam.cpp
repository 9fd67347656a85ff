/*
 * Draws foam and droplets where waterfalls land on water, and keeps them in step as chunks come,
 * change and go. set_chunk and remove_chunk only update records and mark dirty keys; schedule then
 * defers one rebuild that works off the changes together. A landing segment can reach into a
 * neighbour's bounds, so a change also dirties the chunks on the same floor that its segments
 * touch. build hangs patches and droplet emitters under the chunk's water layers, which own them,
 * while _patches and _splashes hold references by which forget_drawings drops them before the next
 * build.
 */
#include "src/map/water_impact_foam.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/map/water_effects.h"
#include "src/map/water_impact_droplets.h"
#include "src/map/water_impact_patch.h"
#include "src/map/water_palette.h"
#include "src/map/water_shoreline.h"
#include "src/world/texture_atlas.h"

namespace game {
namespace {

using engine::Rect2;
using engine::TileMapLayer;
using engine::Vector2;
using engine::Vector2i;

// The water material's values the foam shader reads (a tile's own region it does not).
constexpr const char* COPIED[] = {"flow_noise", "foam_color", "animation_time"};

// Kept once loaded; while it is null each call looks for the file again.
std::shared_ptr<const engine::Shader> foam_shader() {
    static std::shared_ptr<const engine::Shader> shader;
    if (!shader)
        if (const auto path = engine::Paths::data_path(WaterImpactFoam::FOAM_PATH)) shader = engine::Shader::load(path->string());
    return shader;
}

// The floor of a static layer by its name's "_Z" suffix; 0 without one.
int floor_of_name(const std::string& name) {
    // The last "_Z" counts, and stoi stops at the first character that isn't part of the number:
    // "Ground_Z2" gives 2 and "Ground_Z3b" gives 3.
    const std::size_t at = name.rfind("_Z");
    if (at == std::string::npos) return 0;
    try {
        return std::stoi(name.substr(at + 2));
    } catch (...) {
        // Reached when no number follows the suffix or it is too large for an int.
        return 0;
    }
}

// Two opposite corners suffice for a layer that is moved, scaled or mirrored. The minimum and the
// absolute size keep the rectangle positive when mirroring swaps the corners.
Rect2 world_rect_of(const TileMapLayer& layer, const Rect2& local) {
    const Vector2 a = layer.to_global(local.position);
    const Vector2 b = layer.to_global(local.end());
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

// Water tiles whose foam is drawn alike: the same picture, z index and copied values (each
// cell keeps its own tile's region of the picture).
struct FoamGroup {
    // Used for comparing only; a group lives no longer than the pass over one layer.
    const engine::Texture2D* picture = nullptr;
    int z = 0;
    std::vector<engine::ShaderValue> values;  // COPIED's, in order
    // Owned by the layer it was added to, not by the group.
    WaterImpactPatch* patch = nullptr;
};

// A null data means there is no water to foam. data is the tile the cell draws with, base is
// alternative 0 at the same atlas place; comparing their flips shows what the variant turned.
struct WaterCell {
    const engine::TileSetAtlasSource* source = nullptr;
    engine::TileData* data = nullptr;
    engine::TileData* base = nullptr;
    Vector2i atlas;
};

WaterCell water_cell(const TileMapLayer& layer, Vector2i cell) {
    const auto& tiles = layer.get_tile_set();
    const int id = layer.get_cell_source_id(cell);
    if (!tiles || id < 0 || !tiles->has_source(id)) return {};
    WaterCell out;
    out.source = tiles->get_atlas_source(id);
    out.atlas = layer.get_cell_atlas_coords(cell);
    if (!out.source || !out.source->has_tile(out.atlas)) return {};
    out.data = layer.get_cell_tile_data(cell);
    out.base = out.source->get_tile_data(out.atlas, 0);
    if (!out.data || !out.base) return {};
    // Both tests are needed: a marked tile that emits light keeps its emitter material, and code
    // further down casts the material to ShaderMaterial on the strength of is_surface.
    if (WaterEffects::kind(tiles.get(), out.data) != WaterEffects::SURFACE_WATER ||
        !WaterEffects::is_surface(out.data->get_material().get()))
        return {};
    return out;
}

}  // namespace

// Replaces the chunk's record and marks whatever its falls reached before or reach now. A key
// starting with "legacy" takes just the layers and falls of floor_z; other keys take what the
// water lists.
void WaterImpactFoam::set_chunk(const std::string& key, engine::Node* instance, Vector2i origin, int floor_z,
                                const ChunkWater& water) {
    const auto previous = _chunks.find(key);
    std::optional<ChunkRecord> before;
    // A copy, because the record is overwritten below while its old segments are still needed:
    // neighbours they reached must lose that foam.
    if (previous != _chunks.end()) before = previous->second;
    const bool legacy = key.starts_with("legacy");
    ChunkRecord record;
    record.instance = instance;
    record.floor = floor_z;
    for (const auto& layer : water.layers) {
        if (!layer || (legacy && floor_of_name(layer->get_name()) != floor_z)) continue;
        record.layers.push_back(layer);
    }
    for (const ObjectFall& fall : water.falls) {
        engine::Node* prop = fall.prop.get();
        if (!prop) continue;
        // A prop without a numeric floor counts as floor 0.
        const engine::Value& floor = prop->get_meta("sprite_object_floor");
        if (legacy && (floor.is_number() ? floor.get<int>() : 0) != floor_z) continue;
        for (const LandingSegment& s : prop_landing_segments(prop, fall.effect)) record.segments.push_back(s);
    }
    // A chunk with falls but no water layer is kept, since its segments can foam a neighbour's
    // water.
    if (record.layers.empty() && record.segments.empty()) {
        remove_chunk(key);
        return;
    }
    // The origin is in cells and is scaled to world pixels by TILE.
    record.bounds = {Vector2{static_cast<float>(origin.x * TILE), static_cast<float>(origin.y * TILE)},
                     Vector2{static_cast<float>(CHUNK_PIXELS), static_cast<float>(CHUNK_PIXELS)}};
    // Legacy layers may extend past one chunk's square, so the bounds grow to cover their used
    // cells. Layers without used cells are skipped, as their empty rectangle would still stretch
    // the bounds.
    if (legacy)
        for (const auto& layer : record.layers) {
            const engine::Rect2i used = layer->get_used_rect();
            if (used.size.x <= 0 || used.size.y <= 0) continue;
            record.bounds = record.bounds.merge(world_rect_of(
                *layer.get(), {used.position.to_float() * static_cast<float>(TILE), used.size.to_float() * static_cast<float>(TILE)}));
        }
    // Stored before the marking, which walks _chunks and should test the new bounds of this chunk
    // as well.
    _chunks[key] = record;
    _dirty.insert(key);
    if (before) mark_receivers(*before);
    mark_receivers(record);
    schedule();
}

// Drawings are dropped even for a key without a record. Otherwise the record is copied, then
// erased, then its receivers are marked: marking needs the old segments, and with the entry gone
// it can't make the removed key dirty again.
void WaterImpactFoam::remove_chunk(const std::string& key) {
    const auto it = _chunks.find(key);
    if (it == _chunks.end()) {
        forget_drawings(key);
        return;
    }
    const ChunkRecord old = it->second;
    _chunks.erase(it);
    _dirty.erase(key);
    forget_drawings(key);
    mark_receivers(old);
    schedule();
}

// A key may be gathered twice, and the second forget finds nothing to do. A rebuild already
// deferred will find no dirty keys and build nothing.
void WaterImpactFoam::clear() {
    std::vector<std::string> keys;
    for (const auto& [key, patches] : _patches) keys.push_back(key);
    for (const auto& [key, splashes] : _splashes) keys.push_back(key);
    for (const std::string& key : keys) forget_drawings(key);
    _chunks.clear();
    _dirty.clear();
    _source_images.clear();
}

// Keys are copied first because remove_chunk erases from the map being walked.
void WaterImpactFoam::clear_legacy() {
    std::vector<std::string> keys;
    for (const auto& [key, record] : _chunks)
        if (key.starts_with("legacy")) keys.push_back(key);
    for (const std::string& key : keys) remove_chunk(key);
}

// Lets schedule defer again after the node comes back to a tree. The dirty keys are kept for that.
void WaterImpactFoam::_exit_tree() { _pending = false; }

// Hides each node at once, since queue_free leaves it in place until the frame ends and old foam
// would show together with new. A reference may already be null if the node went with its layer.
void WaterImpactFoam::forget_drawings(const std::string& key) {
    auto drop = [](engine::Node* node) {
        if (!node) return;
        if (auto* canvas = dynamic_cast<engine::CanvasItem*>(node)) canvas->set_visible(false);
        node->queue_free();  // detached from its layer at the end of the frame
    };
    if (const auto it = _patches.find(key); it != _patches.end()) {
        for (const auto& patch : it->second) drop(patch.get());
        _patches.erase(it);
    }
    if (const auto it = _splashes.find(key); it != _splashes.end()) {
        for (const auto& splash : it->second) drop(splash.get());
        _splashes.erase(it);
    }
}

// Looks through the stored chunks, the record's own included when it is there, and compares floors
// first, so falls don't foam water on another floor.
void WaterImpactFoam::mark_receivers(const ChunkRecord& record) {
    for (const LandingSegment& s : record.segments) {
        const Rect2 reach = segment_bounds(s);
        for (const auto& [key, other] : _chunks)
            if (other.floor == record.floor && other.bounds.intersects(reach)) _dirty.insert(key);
    }
}

// While a rebuild is pending, further changes just add to the dirty set. The callback holds an
// ObjectRef, so a foam node freed before the call is noticed and skipped.
void WaterImpactFoam::schedule() {
    if (_pending || _dirty.empty()) return;
    engine::SceneTree* tree = get_tree();
    if (!tree) return;  // built when the node enters a tree and something changes again
    _pending = true;
    engine::ObjectRef<WaterImpactFoam> self(this);
    tree->call_deferred([self] {
        if (WaterImpactFoam* foam = self.get()) foam->rebuild();
    });
}

// Doesn't wait for the deferred call or need a tree; a call still queued then finds nothing dirty.
void WaterImpactFoam::rebuild_now() { rebuild(); }

// The dirty set is moved out before any building, so a key marked meanwhile waits for the next
// rebuild instead of changing the set being walked. The clear is needed because a moved-from set
// has no promised content.
void WaterImpactFoam::rebuild() {
    _pending = false;
    const std::set<std::string> dirty = std::move(_dirty);
    _dirty.clear();
    for (const std::string& key : dirty) {
        forget_drawings(key);
        const auto it = _chunks.find(key);
        // The old drawings are gone by now, so a removed chunk or one with a null instance simply
        // ends without foam and isn't counted.
        if (it == _chunks.end() || !it->second.instance) continue;
        ++_rebuilds;
        build(key, it->second);
    }
}

void WaterImpactFoam::build(const std::string& key, const ChunkRecord& record) {
    if (record.layers.empty()) return;  // its falls still foam the neighbours' water
    std::vector<LandingSegment> gathered;
    Rect2 area;
    bool any = false;
    // Segments come from each chunk on this floor, this one included, as a neighbour's fall may
    // land here. The area grows by the overlaps only, so the mask doesn't cover the parts of a
    // segment outside the bounds.
    for (const auto& [other_key, other] : _chunks) {
        if (other.floor != record.floor) continue;
        for (const LandingSegment& s : other.segments) {
            const Rect2 overlap = segment_bounds(s).intersection(record.bounds);
            if (!overlap.has_area()) continue;
            gathered.push_back(s);
            area = any ? area.merge(overlap) : overlap;
            any = true;
        }
    }
    if (!any) return;
    // The corner is rounded down to a whole pixel and the size up, plus 2 pixels. An area from x
    // 100.4 to 163.2 starts at 100 and is 64 + 2 = 66 wide.
    const Vector2 start{std::floor(area.position.x), std::floor(area.position.y)};
    const Rect2 rect{start, Vector2{std::ceil(area.end().x - start.x) + 2.0f, std::ceil(area.end().y - start.y) + 2.0f}};
    // One mask serves the patches of all the chunk's layers; "impact_rect" tells the shader where
    // it lies in the world.
    const engine::TextureRef mask(engine::Texture::create(strength_mask(rect, gathered)));
    const engine::Vector4f impact{rect.position.x, rect.position.y, rect.size.x, rect.size.y};

    std::vector<engine::ObjectRef<WaterImpactPatch>> made;
    for (const auto& held : record.layers) {
        TileMapLayer* layer = held.get();
        if (!layer) continue;
        std::vector<FoamGroup> groups;
        // Four extra cells on each side catch tiles whose picture is larger than its cell or
        // shifted from it. Those that don't reach the rectangle are dropped by the bounds test
        // below.
        const Vector2i lo = layer->local_to_map(layer->to_local(rect.position)) - Vector2i{4, 4};
        const Vector2i hi = layer->local_to_map(layer->to_local(rect.end())) + Vector2i{4, 4};
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) {
                const Vector2i cell{x, y};
                const WaterCell water = water_cell(*layer, cell);
                if (!water.data) continue;
                const engine::Rect2i region = water.source->get_runtime_tile_texture_region(water.atlas, 0);
                TileDraw draw = tile_draw(layer->map_to_local(cell), region.size.to_float(), *water.base, *water.data);
                const engine::Color tint = layer->get_self_modulate();
                draw.color = {draw.color.r * tint.r, draw.color.g * tint.g, draw.color.b * tint.b, draw.color.a * tint.a};
                if (!world_rect_of(*layer, draw.bounds).intersects(rect)) continue;
                // The cast holds because water_cell has passed this material through is_surface,
                // which checks its type.
                const auto* surface = static_cast<const engine::ShaderMaterial*>(water.data->get_material().get());
                const int z = water.data->get_z_index();
                // Foam over a shore that shows the ground through is fainter: that rides on the
                // tile's own alpha, so water materials that differ only there share one foam
                // material, and one draw.
                if (WaterShoreline::can_reveal_ground(layer, cell)) draw.color.a *= SHORE_FOAM_ALPHA;
                // Cells that agree on these three share a patch. The shore fade and layer tint
                // aren't compared, because they travel in each draw's colour.
                FoamGroup group{water.source->get_runtime_texture().get(), z, {}, nullptr};
                for (const char* name : COPIED) group.values.push_back(surface->get_shader_parameter(name));
                auto found = std::find_if(groups.begin(), groups.end(), [&](const FoamGroup& g) {
                    return g.picture == group.picture && g.z == group.z && g.values == group.values;
                });
                // Inserting may move the groups, so found is renewed here and the patch reference
                // is taken only afterwards.
                if (found == groups.end()) found = groups.insert(groups.end(), std::move(group));
                WaterImpactPatch*& patch = found->patch;
                if (!patch) {
                    auto foam = engine::ShaderMaterial::create(foam_shader());
                    // A value the water material never set is left out, so the foam shader keeps
                    // its own default.
                    for (std::size_t k = 0; k < std::size(COPIED); ++k)
                        if (!std::holds_alternative<std::monostate>(found->values[k]))
                            foam->set_shader_parameter(COPIED[k], found->values[k]);
                    foam->set_shader_parameter("impact_texture", mask);
                    foam->set_shader_parameter("impact_rect", impact);
                    auto node = std::make_unique<WaterImpactPatch>(water.source->get_runtime_texture(), foam, rect);
                    // One above the tile's z index, so the foam lies over the water it belongs to.
                    node->set_z_index(z + 1);
                    node->set_light_mask(layer->get_light_mask());
                    // The layer takes ownership; the pointer it returns is used for adding draws
                    // during this pass.
                    patch = static_cast<WaterImpactPatch*>(layer->add_child(std::move(node)));
                    made.emplace_back(patch);
                }
                patch->add_draw(draw, Rect2{region.position.to_float(), region.size.to_float()});
            }
        for (const FoamGroup& group : groups) group.patch->queue_redraw();
        build_droplets(key, record, *layer, gathered);
    }
    // rebuild has already forgotten this key's old patches, so the assignment replaces none still
    // on show.
    if (!made.empty()) _patches[key] = std::move(made);
}

// Whether a nearly opaque water pixel of this layer lies under the point. *foam is written only
// when the material holds a colour; otherwise the caller's value stands.
bool WaterImpactFoam::over_water(TileMapLayer& layer, Vector2 world, engine::Color* foam) {
    const Vector2 local = layer.to_local(world);
    const Vector2i cell = layer.local_to_map(local);
    const WaterCell water = water_cell(layer, cell);
    if (!water.data) return false;
    const engine::TextureRef texture = water.source->get_runtime_texture();
    if (!texture) return false;
    auto& cached = _source_images[texture.get()];
    // A different texture at a reused address fails this comparison and is read again. An image
    // that couldn't be read is remembered as missing.
    if (cached.first.lock() != texture) cached = {texture, TextureAtlas::image(texture.get())};
    if (!cached.second) return false;
    const engine::Rect2i region = water.source->get_runtime_tile_texture_region(water.atlas, 0);
    // Goes back from the drawn point to the pixel in the picture: relative to the cell, shifted by
    // the texture origin, flips undone, then measured from the region's corner. In an unflipped 32
    // by 32 tile with no texture origin, a point 5 right of and 3 above the centre gives (21, 13).
    Vector2 p = local - layer.map_to_local(cell) + water.data->get_texture_origin().to_float();
    if (water.base->get_flip_h() != water.data->get_flip_h()) p.x = -p.x;
    if (water.base->get_flip_v() != water.data->get_flip_v()) p.y = -p.y;
    if (water.base->get_transpose() != water.data->get_transpose()) std::swap(p.x, p.y);
    p += region.size.to_float() / 2.0f;
    // floor before the cast sends -0.5 to -1, which the range test rejects; a bare cast would make
    // it 0 and accept it.
    const int x = static_cast<int>(std::floor(p.x));
    const int y = static_cast<int>(std::floor(p.y));
    if (x < 0 || y < 0 || x >= region.size.x || y >= region.size.y) return false;
    const int px = region.position.x + x;
    const int py = region.position.y + y;
    if (px >= cached.second->get_width() || py >= cached.second->get_height()) return false;
    if (cached.second->get_pixel(px, py).a <= 0.85f) return false;
    const engine::ShaderValue colour =
        static_cast<const engine::ShaderMaterial*>(water.data->get_material().get())->get_shader_parameter("foam_color");
    if (const auto* c = std::get_if<engine::Color>(&colour)) *foam = *c;
    return true;
}

// Samples each merged segment and makes one emitter per segment from the points that lie over
// water. A segment without such points gets no emitter.
void WaterImpactFoam::build_droplets(const std::string& key, const ChunkRecord& record, TileMapLayer& layer,
                                     const std::vector<LandingSegment>& segments) {
    for (const LandingSegment& s : merged_segments(segments)) {
        const Vector2 d = s.b - s.a;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // The zero direction avoids dividing by zero; count is then 0 as well, so the segment is
        // skipped.
        const Vector2 t = length > 0 ? d / length : Vector2{};
        // One sample for each 4 pixels begun: a length of 10 gives 3, at 2, 6 and 10 pixels along,
        // each moved 4 pixels along the normal.
        const int count = static_cast<int>(std::ceil(length / 4.0f));
        std::vector<Vector2> points;
        engine::Color colour = WaterPalette::foam();
        for (int i = 0; i < count; ++i) {
            const Vector2 p = s.a + t * (2.0f + 4.0f * static_cast<float>(i)) + s.normal * 4.0f;
            // Neighbouring chunks can gather the same segment, so this one answers just for points
            // within its own bounds.
            if (!record.bounds.has_point(p)) continue;
            if (over_water(layer, p, &colour)) points.push_back(p);
        }
        if (points.empty()) continue;
        // The emitter becomes a child of the layer, so its points must be in the layer's space.
        std::vector<Vector2> local;
        for (const Vector2 p : points) local.push_back(layer.to_local(p));
        auto emitter = std::make_unique<WaterImpactDroplets>(local, s.normal, colour);
        // Subtracting the layer's z makes up for the child's being added to it. On floor 1 with
        // the layer at 95 this sets 7, which comes to 102.
        emitter->set_z_index(record.floor * 100 + 2 - layer.get_z_index());
        emitter->set_light_mask(layer.get_light_mask());
        emitter->set_modulate(layer.get_self_modulate());
        _splashes[key].emplace_back(static_cast<WaterImpactDroplets*>(layer.add_child(std::move(emitter))));
    }
}

}  // namespace game
