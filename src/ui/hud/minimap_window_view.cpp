// The map inside the minimap window: the per-frame update, the off-screen view,
// the mirror of the streamed chunks' tile layers, floors, zoom, pan, the
// overview, the footer and the clock.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/i18n/TextFormat.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SubViewport.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "src/entities/entity.h"
#include "src/entities/entity_registries.h"
#include "src/map/game_map.h"
#include "src/stores/world_clock.h"
#include "src/ui/components/minimap_overview_layer.h"
#include "src/ui/components/minimap_ping_overlay.h"
#include "src/ui/hud/minimap_window.h"
#include "src/ui/minimap_scene_links.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

using engine::Vector2;

namespace {

// One above the highest selectable floor, so the test against selected_floor fails for a malformed
// key whichever floor is shown.
constexpr int NO_FLOOR = MinimapWindow::MAX_PREVIEW_FLOOR + 1;
constexpr engine::Color SUN_COLOR{1.0f, 0.65f, 0.2f};
constexpr engine::Color MOON_COLOR{0.6f, 0.8f, 1.0f};

// The third field of "cx,cy,cz"; a key of another shape is above every selectable floor.
int chunk_floor(const std::string& key) {
    const std::size_t a = key.find(',');
    const std::size_t b = a == std::string::npos ? a : key.find(',', a + 1);
    if (b == std::string::npos || key.find(',', b + 1) != std::string::npos) return NO_FLOOR;
    try {
        std::size_t used = 0;
        const int z = std::stoi(key.substr(b + 1), &used);
        // stoi stops at the first foreign character, so the count of characters read has to cover
        // the whole field: "1,2,3x" is refused. Empty, non-numeric and overflowing fields throw
        // and end the same way.
        return used == key.size() - b - 1 ? z : NO_FLOOR;
    } catch (...) {
        return NO_FLOOR;
    }
}

// "Ground_Z2" is floor 2; a name that does not split in two at "_Z" is floor 0.
int root_layer_floor(const std::string& name) {
    const std::size_t at = name.find("_Z");
    if (at == std::string::npos || name.find("_Z", at + 2) != std::string::npos) return 0;
    try {
        std::size_t used = 0;
        const int z = std::stoi(name.substr(at + 2), &used);
        return used == name.size() - at - 2 ? z : 0;
    } catch (...) {
        return 0;
    }
}

bool has_cells(const engine::TileMapLayer& layer) { return layer.get_cell_count() > 0; }

// Makes a picture of a layer that has no parent yet; the caller adds it to one. Collision,
// navigation and occlusion are off, as the copy is only to be looked at. The transform is the
// local one, because a chunk's copy already carries the chunk's place in the world.
std::unique_ptr<engine::TileMapLayer> copy_tilemap_layer(const engine::TileMapLayer& source) {
    auto copy = std::make_unique<engine::TileMapLayer>(source.get_name());
    copy->set_collision_enabled(false);
    copy->set_navigation_enabled(false);
    copy->set_occlusion_enabled(false);
    copy->set_tile_set(source.get_tile_set());
    copy->set_enabled(source.is_enabled());
    copy->set_transform(source.get_transform());
    copy->set_visible(source.is_visible());
    copy->set_modulate(source.get_modulate());
    copy->set_self_modulate(source.get_self_modulate());
    copy->set_z_index(source.get_z_index());  // carries the floor band, so floors stack as in the world
    copy->set_z_as_relative(source.is_z_relative());
    copy->set_y_sort_enabled(source.is_y_sort_enabled());
    copy->set_y_sort_origin(source.get_y_sort_origin());
    copy->set_rendering_quadrant_size(source.get_rendering_quadrant_size());
    copy->set_texture_filter(source.get_texture_filter());
    for (const engine::TileMapCell& cell : source.get_cells())
        copy->set_cell(cell.coords, cell.source_id, cell.atlas_coords, cell.alternative_tile);
    // The material in effect on the source: up through the parents it borrows from.
    const engine::CanvasItem* from = &source;
    while (from->get_use_parent_material())
        if (const auto* parent = dynamic_cast<const engine::CanvasItem*>(from->get_parent())) from = parent;
        else break;
    // Set directly, since the copy hangs under other parents than its source and could not borrow
    // the same material from them.
    copy->set_material(from->get_material());
    return copy;
}

}  // namespace

// --- the map follower ---

void MinimapWindow::update_floor(int floor_z) {
    // A floor chosen with the buttons wins over the follower until _reset_preview_floor drops the
    // choice.
    if (!_manual_floor) _set_selected_floor(floor_z);
}

// Gives up pan, preview and mirror. The cleared signature makes the next update_frame that needs
// detail queue the layers again; the new detail root must come after the clearing, which destroys
// the old one.
void MinimapWindow::refresh_map() {
    ++_refreshes;
    _reset_map_pan();
    _reset_preview_floor();
    _clear_mirror();
    _detail_root_node();
}

void MinimapWindow::set_map_name(const std::string& text) {
    if (_map_name_label) _map_name_label->set_text(text);
}

// --- references ---

void MinimapWindow::_find_references() {
    if (!game_ref) game_ref = MinimapSceneLinks::root_of_tree(get_tree());
    const auto* scene = dynamic_cast<const MinimapSceneLinks*>(game_ref.get());
    if (!scene) return;
    if (!local_player) local_player = scene->minimap_local_player();
    if (!game_map) game_map = scene->minimap_game_map();
}

int MinimapWindow::_character_floor() const { return local_player ? local_player->current_z : 0; }

Vector2 MinimapWindow::_character_position() const { return local_player ? local_player->get_global_position() : Vector2{}; }

// --- the frame ---

void MinimapWindow::update_frame() {
    _find_references();
    // Done before the visibility check, so the floor keeps following the character while the
    // window is hidden or collapsed.
    if (!_manual_floor) _set_selected_floor(_character_floor());
    if (!_is_open || !is_visible_in_tree() || is_collapsed()) {
        // Forgotten while hidden, so that the first frame shown again compares the mirror with the
        // chunks loaded by then.
        _last_chunk_signature.reset();
        if (_ping_overlay) _ping_overlay->clear();
        if (_detail_root) _detail_root->set_visible(false);
        return;
    }
    if (!_map_initialized && game_map) setup_minimap_viewport();
    map_size = _map_container->get_size();
    _sync_overview();
    if (_map_initialized && game_map) {
        const auto start = std::chrono::steady_clock::now();
        if (_detail_is_needed()) {
            _compute_chunk_signature(_chunk_signature_now);
            // The full comparison of copies with loaded chunks runs only when the floor, the
            // chunks or the root layers changed; the copying itself goes on by one layer per
            // frame, changed or not.
            if (!_last_chunk_signature || *_last_chunk_signature != _chunk_signature_now) {
                _last_chunk_signature = _chunk_signature_now;
                _sync_chunk_copies();
            }
            _advance_detail_copy();
        } else {
            // Far out the overview suffices and the mirror is left to go stale; without a
            // signature it is synced as soon as zooming in calls for detail.
            _last_chunk_signature.reset();
        }
        GameMap::note_frame_cost(FRAME_COST_KIND, std::chrono::duration_cast<std::chrono::microseconds>(
                                                      std::chrono::steady_clock::now() - start)
                                                      .count());
    }
    // _camera and _viewport are created together, so this check covers the viewport used below as
    // well. Without scene, view or character nothing can be placed, and what was shown is taken
    // away.
    if (!game_ref || !_camera || !local_player) {
        _free_entity_markers();
        if (_ping_overlay) _ping_overlay->clear();
        if (_player_marker) _player_marker->hide();
        return;
    }
    _update_footer_and_clock();
    map_size = _map_container->get_size();
    _viewport->set_size({static_cast<int>(map_size.x), static_cast<int>(map_size.y)});
    // Clamped before anything is placed: camera, own arrow, pings and markers all read this
    // offset, and a change between them would shift the markers against the tiles.
    _clamp_pan();
    _camera->set_position(_character_position() + map_pan_offset);
    _camera->set_zoom({zoom_level, zoom_level});
    _update_local_player_marker();
    _update_team_ping_markers();
    _update_entity_markers();
}

void MinimapWindow::_update_footer_and_clock() {
    const Vector2 at = _character_position();
    const engine::Value cell = engine::Value::array({static_cast<std::int64_t>(std::floor(at.x / TILE_SIZE)),
                                                     static_cast<std::int64_t>(std::floor(at.y / TILE_SIZE)), _character_floor()});
    _coord_label->set_text(engine::TextFormat::format("X: %d Y: %d Z: %d", cell));
    const WorldClock* clock = WorldClock::get();
    if (!clock) return;
    const double hour = clock->get_game_hour();
    // Casting NaN or an infinity to int is undefined; the label keeps its last time instead.
    if (!std::isfinite(hour)) return;
    const int hours = static_cast<int>(hour);
    // The fraction of the hour, cut to whole minutes: 13.75 gives 13:45. Day runs from 06:00 to
    // 19:59.
    const int minutes = static_cast<int>((hour - hours) * 60.0);
    _time_label->set_text(engine::TextFormat::format("%02d:%02d", engine::Value::array({hours, minutes})));
    const bool day = hours >= 6 && hours < 20;
    const auto fonts = SystemNotice::fonts();
    _time_icon->set_text(fonts ? fonts->glyph(day ? "sun" : "moon") : std::string());
    _time_icon->add_theme_color_override("font_color", day ? SUN_COLOR : MOON_COLOR);
}

// --- the off-screen view ---

void MinimapWindow::setup_minimap_viewport() {
    // The view is built once; a later call only renews the mirror. With no map yet the method ends
    // before _map_initialized is set, and update_frame calls it again once there is one.
    if (!_viewport) {
        auto view = std::make_unique<engine::SubViewport>("MinimapViewport");
        view->set_size({200, 200});
        view->set_transparent_background(true);
        view->set_update_mode(engine::SubViewport::UpdateMode::WHEN_VISIBLE);
        _viewport = static_cast<engine::SubViewport*>(add_child(std::move(view)));
        _camera = _viewport->add_new<engine::Camera2D>("Camera");
        _camera->set_enabled(true);
        _camera->make_current();
        _map_view->set_texture(_viewport->get_texture());
    }
    if (!game_map) return;
    _clear_mirror();
    _detail_root_node();
    _map_initialized = true;
}

// With known bounds, tiles are needed from zoom 0.1 up and the baked overview stands alone below
// that. Without bounds there is no overview area to fall back on, so tiles are needed at any zoom.
bool MinimapWindow::_detail_is_needed() const {
    return _is_open && is_visible_in_tree() && !is_collapsed() && (!_world_bounds.has_area() || zoom_level >= DETAIL_ZOOM);
}

engine::Node2D* MinimapWindow::_detail_root_node() {
    if (!_viewport) return nullptr;
    if (!_detail_root) {
        auto* root = _viewport->add_new<engine::Node2D>("GameMap");
        root->set_y_sort_enabled(true);
        root->set_texture_filter(engine::TextureFilter::NEAREST);
        _detail_root = root;
    }
    _detail_root->set_visible(_detail_is_needed());
    return _detail_root.get();
}

// Taking the root out and resetting it destroys the copies below it at once, so the tables and the
// pending jobs that refer to them are emptied in the same step. The dropped signature makes the
// next sync start from nothing.
void MinimapWindow::_clear_mirror() {
    if (engine::Node2D* root = _detail_root.get()) {
        if (engine::Node* parent = root->get_parent()) parent->remove_child(root).reset();
    }
    _detail_root = nullptr;
    _chunk_copies.clear();
    _chunk_source_ids.clear();
    _root_layer_sources.clear();
    _root_layer_copies.clear();
    _pending.clear();
    _last_chunk_signature.reset();
}

engine::Node2D* MinimapWindow::chunk_copy(const std::string& key) const {
    const auto it = _chunk_copies.find(key);
    return it == _chunk_copies.end() ? nullptr : it->second.get();
}

// --- the mirror ---

bool MinimapWindow::_chunk_is_eligible(const std::string& key, const engine::Node* node) const {
    // A chunk joins the tree after its last build stage: one under construction is not mirrored.
    return node && dynamic_cast<const engine::Node2D*>(node) && node->is_inside_tree() && chunk_floor(key) <= selected_floor;
}

// Fills the caller's object in place, so the vectors keep their room. Instance ids stand beside
// the keys: a chunk unloaded and loaded again under the same key is a new node, and its old copy
// must go.
void MinimapWindow::_compute_chunk_signature(ChunkSignature& out) const {
    out.floor = selected_floor;
    out.chunks.clear();
    out.root_layers.clear();
    if (GameMap* map = game_map.get()) {
        for (const auto& [key, chunk] : map->loaded_chunk_scenes)
            if (const engine::Node* node = chunk.node.get(); _chunk_is_eligible(key, node))
                out.chunks.emplace_back(key, node->get_instance_id());
        for (const auto& child : map->children())
            if (dynamic_cast<const engine::TileMapLayer*>(child.get())) out.root_layers.push_back(child->get_instance_id());
    }
    // Sorted so that the order in which the map lists its chunks and children cannot make equal
    // sets look different.
    std::sort(out.chunks.begin(), out.chunks.end());
    std::sort(out.root_layers.begin(), out.root_layers.end());
}

void MinimapWindow::_sync_chunk_copies() {
    GameMap* map = game_map.get();
    engine::Node2D* root = _detail_root_node();
    if (!map || !root || !_detail_is_needed()) return;
    ++_syncs;
    // Old copies go first: a chunk that was reloaded loses its copy here, is no longer found in
    // _chunk_copies and is mirrored anew by the loop below.
    for (auto it = _chunk_copies.begin(); it != _chunk_copies.end();) {
        const auto loaded = map->loaded_chunk_scenes.find(it->first);
        const engine::Node* node = loaded == map->loaded_chunk_scenes.end() ? nullptr : loaded->second.node.get();
        if (node && _chunk_is_eligible(it->first, node) && node->get_instance_id() == _chunk_source_ids[it->first]) {
            ++it;
            continue;
        }
        if (engine::Node2D* copy = it->second.get()) copy->queue_free();
        _chunk_source_ids.erase(it->first);
        it = _chunk_copies.erase(it);
    }
    for (const auto& [key, chunk] : map->loaded_chunk_scenes) {
        engine::Node2D* node = chunk.node.get();
        if (!_chunk_is_eligible(key, node) || _chunk_copies.contains(key)) continue;
        // Names built from outside keys never hold path characters.
        std::string name = "Chunk_" + key;
        std::replace_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '.' || c == ':' || c == '@'; }, '_');
        auto* copy = root->add_new<engine::Node2D>(name);
        copy->set_global_transform(node->get_global_transform());
        copy->set_modulate(node->get_modulate());
        copy->set_self_modulate(node->get_self_modulate());
        copy->set_y_sort_enabled(true);
        copy->set_meta("cz", chunk_floor(key));
        for (const auto& child : node->children()) {
            auto* layer = dynamic_cast<engine::TileMapLayer*>(child.get());
            if (!layer || !layer->is_enabled() || !has_cells(*layer) || _pending.size() >= MAX_PENDING_COPIES) continue;
            // Only the job is queued here; the copy stays an empty node until _advance_detail_copy
            // reaches it. Layers that are disabled or have no cells would use up a frame and show
            // nothing.
            _pending.push_back({key, engine::ObjectRef<engine::Node>(node), engine::ObjectRef<engine::TileMapLayer>(layer),
                                engine::ObjectRef<engine::Node>(copy)});
        }
        // Entered at once, before any layer is copied: _advance_detail_copy takes a job only if
        // its parent is still the copy listed here.
        _chunk_copies[key] = copy;
        _chunk_source_ids[key] = node->get_instance_id();
    }
    _sync_root_layer_copies();
}

// Mirrors the tile layers that hang on the map itself and not on a chunk. The wanted set is
// compared with that of the last sync, so it replaces _root_layer_sources only at the end;
// replaced earlier, no layer would count as new.
void MinimapWindow::_sync_root_layer_copies() {
    GameMap* map = game_map.get();
    engine::Node2D* root = _detail_root.get();
    if (!map || !root) return;
    std::unordered_map<std::uint64_t, engine::ObjectRef<engine::TileMapLayer>> wanted;
    for (const auto& child : map->children()) {
        auto* layer = dynamic_cast<engine::TileMapLayer*>(child.get());
        if (layer && layer->is_enabled() && root_layer_floor(layer->get_name()) <= selected_floor && has_cells(*layer))
            wanted.emplace(layer->get_instance_id(), layer);
    }
    for (const auto& [id, layer] : wanted)
        if (!_root_layer_sources.contains(id) && _pending.size() < MAX_PENDING_COPIES)
            _pending.push_back({"", {}, layer, engine::ObjectRef<engine::Node>(root)});
    for (auto it = _root_layer_copies.begin(); it != _root_layer_copies.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        if (engine::TileMapLayer* copy = it->second.get()) copy->queue_free();
        it = _root_layer_copies.erase(it);
    }
    _root_layer_sources = std::move(wanted);
}

void MinimapWindow::_advance_detail_copy() {
    GameMap* map = game_map.get();
    if (!map || !_detail_is_needed()) return;
    // Jobs that have lapsed are skipped within the same frame; the loop ends with the first layer
    // really copied, or with an empty queue.
    while (!_pending.empty()) {
        CopyJob job = std::move(_pending.front());
        _pending.pop_front();
        engine::TileMapLayer* source = job.source.get();
        engine::Node* parent = job.parent.get();
        if (!source || !parent || !source->is_inside_tree() || !parent->is_inside_tree() || parent->is_queued_for_deletion())
            continue;
        if (!job.key.empty()) {
            const auto loaded = map->loaded_chunk_scenes.find(job.key);
            // Much can happen while a job waits: the chunk may be unloaded, replaced by a new node
            // under its key, or lie above the floor now shown. A copy dropped and made again
            // meanwhile has jobs of its own, so a job for the old parent is refused.
            if (loaded == map->loaded_chunk_scenes.end() || loaded->second.node.get() != job.instance.get() ||
                !_chunk_is_eligible(job.key, job.instance.get()) || chunk_copy(job.key) != parent)
                continue;
        } else if (!_root_layer_sources.contains(source->get_instance_id()) ||
                   root_layer_floor(source->get_name()) > selected_floor) {
            continue;
        }
        auto* copy = static_cast<engine::TileMapLayer*>(parent->add_child(copy_tilemap_layer(*source)));
        if (job.key.empty()) _root_layer_copies[source->get_instance_id()] = copy;
        ++_layer_copies_made;
        return;  // one layer a frame
    }
}

// --- floors ---

void MinimapWindow::_set_selected_floor(int floor_z) {
    const int z = std::clamp(floor_z, MIN_PREVIEW_FLOOR, MAX_PREVIEW_FLOOR);
    if (z != selected_floor) {
        selected_floor = z;
        _last_chunk_signature.reset();
        for (const auto& [key, copy] : _chunk_copies)
            if (engine::Node2D* node = copy.get()) node->set_visible(chunk_floor(key) <= z);
        for (const auto& [id, copy] : _root_layer_copies)
            if (engine::TileMapLayer* layer = copy.get()) layer->set_visible(root_layer_floor(layer->get_name()) <= z);
    }
    // Written even when the floor is unchanged, so the label and buttons are right after the first
    // call too. The sign is always shown: "Z +2", "Z +0", "Z -1".
    if (_floor_label) _floor_label->set_text(engine::TextFormat::format("Z %+d", selected_floor));
    if (engine::Button* up = button("FloorUpButton")) up->set_disabled(selected_floor >= MAX_PREVIEW_FLOOR);
    if (engine::Button* down = button("FloorDownButton")) down->set_disabled(selected_floor <= MIN_PREVIEW_FLOOR);
}

void MinimapWindow::_reset_preview_floor() {
    _manual_floor = false;
    _set_selected_floor(_character_floor());
}

void MinimapWindow::_on_floor_up() {
    // Has to be set before _sync_overview, which would otherwise put the floor back to the
    // character's.
    _manual_floor = true;
    _set_selected_floor(selected_floor + 1);
    _sync_overview();
}

void MinimapWindow::_on_floor_down() {
    _manual_floor = true;
    _set_selected_floor(selected_floor - 1);
    _sync_overview();
}

// --- the overview ---

void MinimapWindow::_sync_overview() {
    if (!_viewport || !game_map) return;
    if (!_overview) {
        _overview = _viewport->add_new<MinimapOverviewLayer>("Overview");
        _overview->set_z_index(-1024);
        _viewport->move_child(_overview, 1);
    }
    const std::string name = game_map->current_map_dir;
    // Preview, pan and mirror belong to the map shown before, so all three are dropped before the
    // overview is set to the new one.
    if (name != _preview_map_name) {
        _preview_map_name = name;
        _reset_preview_floor();
        _reset_map_pan();
        _clear_mirror();
        _detail_root_node();
    } else if (!_manual_floor) {
        _set_selected_floor(_character_floor());
    }
    _overview->configure(name, selected_floor);
    _world_bounds = _overview->bounds();
    // A map too large for zoom 0.1 lowers the limit until it fits: a fit zoom of 0.03 gives 0.03,
    // one of 0.4 leaves 0.1.
    min_zoom = _world_bounds.has_area() ? std::min(MIN_ZOOM, MinimapOverviewLayer::fit_zoom(_world_bounds, map_size)) : MIN_ZOOM;
    // While fitted, zoom and pan are derived again in each call, so the view stays on the whole
    // map when the window is resized or the character walks. With the bounds' centre at (2000,
    // 2000) and the character at (1500, 1800) the pan becomes (500, 200).
    zoom_level = _fit_to_map ? min_zoom : std::clamp(zoom_level, min_zoom, max_zoom);
    if (_fit_to_map && _world_bounds.has_area() && local_player)
        map_pan_offset = (_world_bounds.position + _world_bounds.size * 0.5f) - _character_position();
    if (_detail_root) _detail_root->set_visible(_detail_is_needed());
    _refresh_buttons();
}

// --- zoom ---

void MinimapWindow::_refresh_buttons() {
    if (engine::Button* b = button("ZoomInButton")) b->set_disabled(zoom_level >= max_zoom - 0.0001f);
    if (engine::Button* b = button("ZoomOutButton")) b->set_disabled(zoom_level <= min_zoom + 0.0000001f);
    if (engine::Button* b = button("FitMapButton")) b->set_disabled(!_world_bounds.has_area());
}

// Leaves the fitted state, or the next _sync_overview would set the zoom back to the minimum. One
// step takes 0.5 to 0.625, and the pan is clamped again as its range depends on the zoom.
void MinimapWindow::_on_zoom_in() {
    _fit_to_map = false;
    zoom_level = std::min(zoom_level * ZOOM_FACTOR, max_zoom);
    _clamp_pan();
    _refresh_buttons();
}

void MinimapWindow::_on_zoom_out() {
    zoom_level = std::max(zoom_level / ZOOM_FACTOR, min_zoom);
    // Zooming out to the limit shows the whole map, outlying parts included.
    _fit_to_map = _world_bounds.has_area() && std::abs(zoom_level - min_zoom) <= 1e-6f;
    if (_fit_to_map && local_player) map_pan_offset = (_world_bounds.position + _world_bounds.size * 0.5f) - _character_position();
    _clamp_pan();
    _refresh_buttons();
}

void MinimapWindow::_on_fit_map() {
    if (!_world_bounds.has_area()) return;
    _fit_to_map = true;
    zoom_level = min_zoom;
    map_pan_offset = (_world_bounds.position + _world_bounds.size * 0.5f) - _character_position();
    _refresh_buttons();
}

void MinimapWindow::_on_recenter() {
    _fit_to_map = false;
    zoom_level = INITIAL_ZOOM;
    _reset_map_pan();
    _reset_preview_floor();
    _sync_overview();
    _refresh_buttons();
}

// --- pan ---

void MinimapWindow::_reset_map_pan() {
    map_pan_offset = {};
    _map_panning = false;
}

// The limit applies to the view's centre, the character plus the pan, and is turned back into an
// offset afterwards. With bounds known MinimapOverviewLayer::clamp_center decides; without them
// the pan is held to 1024 units each way and then inside the mirrored chunks of the shown floor.
void MinimapWindow::_clamp_pan() {
    const Vector2 character = _character_position();
    if (_world_bounds.has_area()) {
        map_pan_offset = MinimapOverviewLayer::clamp_center(character + map_pan_offset, _world_bounds, map_size, zoom_level) - character;
        return;
    }
    map_pan_offset.x = std::clamp(map_pan_offset.x, -MAX_PAN_DISTANCE, MAX_PAN_DISTANCE);
    map_pan_offset.y = std::clamp(map_pan_offset.y, -MAX_PAN_DISTANCE, MAX_PAN_DISTANCE);
    if (!local_player) return;
    engine::Rect2 extent;
    bool any = false;
    for (const auto& [key, copy] : _chunk_copies) {
        const engine::Node2D* node = copy.get();
        if (!node || chunk_floor(key) != selected_floor) continue;
        const engine::Rect2 one{node->get_position(), {STREAMED_CHUNK_WORLD_SIZE, STREAMED_CHUNK_WORLD_SIZE}};
        extent = any ? extent.merge(one) : one;
        any = true;
    }
    if (!any) return;
    const float z = std::max(zoom_level, 0.001f);
    // Keeps the view's edges inside the extent on one axis. Extent 0 to 3072, view 180, zoom 0.5:
    // half is 180, so the centre may run from 180 to 2892; a character at 200 with offset -100
    // would look at 100, is held at 180 and gets offset -20. A view wider than the extent, such as
    // 180 at zoom 0.1 over 1024, has low 900 above high 124 and falls back to the character.
    const auto axis = [z](float offset, float at, float start, float length, float view) {
        const float half = view / (2.0f * z);
        const float low = start + half, high = start + length - half;
        return low > high ? 0.0f : std::clamp(at + offset, low, high) - at;
    };
    map_pan_offset = {axis(map_pan_offset.x, character.x, extent.position.x, extent.size.x, map_size.x),
                      axis(map_pan_offset.y, character.y, extent.position.y, extent.size.y, map_size.y)};
}

}  // namespace game
