// What stands over the minimap's map: the own arrow, the markers of monsters,
// players, NPCs and floor transitions, the team pings; the ping target under a
// point of the map; and the channel drop-down.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuButton.h"
#include "engine/ui/PopupMenu.h"
#include "src/core/global.h"
#include "src/entities/entity_registries.h"
#include "src/entities/hud_links.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/registry_sweep.h"
#include "src/entities/remote_player.h"
#include "src/map/game_map.h"
#include "src/services/game_session_service_new.h"
#include "src/stores/team_pings.h"
#include "src/ui/components/minimap_ping_overlay.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/ui/hud/minimap_window.h"
#include "src/ui/minimap_scene_links.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

constexpr Color LOCAL_PLAYER_MARKER_COLOR{0.82f, 0.94f, 1.0f};
constexpr Color OTHER_PLAYER_MARKER_COLOR{0.35f, 0.88f, 0.61f};
constexpr Color NPC_MARKER_COLOR{0.95f, 0.77f, 0.2f};
constexpr Color MONSTER_PASSIVE_MARKER_COLOR{0.68f, 0.7f, 0.73f};
constexpr Color MONSTER_AGGRESSIVE_MARKER_COLOR{0.96f, 0.24f, 0.22f};
constexpr Color FLOOR_TRANSITION_MARKER_COLOR{1.0f, 0.82f, 0.18f};
constexpr Color MARKER_OUTLINE_COLOR{0.02f, 0.027f, 0.039f, 0.98f};
constexpr const char* PROFILE_META = "marker_profile";

// The substr is cut to the text's length, so a text shorter than the prefix just compares unequal.
bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// The length is checked first: with a shorter text the subtraction would wrap round and substr
// would throw.
bool ends_with(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }

// Makes words comparable whatever their case and outer blanks: " Boss " gives "boss". The casts to
// unsigned char are needed because isspace and tolower are undefined for negative char values.
std::string trimmed_lower(std::string_view text) {
    std::size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    std::string out(text.substr(a, b - a));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

std::string channel_text(std::int64_t id) { return engine::TextFormat::format(engine::tr("MINIMAP_CHANNEL"), id); }

}  // namespace

// --- marker looks ---

MinimapWindow::MarkerStyle MinimapWindow::marker_style(std::string_view kind) {
    // The look each kind starts from; players and NPCs keep its size, font size and outline. The
    // chains below choose size, colour and icon independently. For "monster_boss_aggressive" that
    // gives size 12 and font 10, the aggressive colour, the circle, outline 1 and z 5.
    MarkerStyle s{"map-pin", 18.0f, 13, Color{1.0f, 1.0f, 1.0f}, 2, 5};
    const bool monster = kind == "monster" || starts_with(kind, "monster_");
    const bool floor = starts_with(kind, "floor_");
    if (kind == "local_player") s.size = 20.0f, s.font_size = 15;
    else if (starts_with(kind, "monster_boss_")) s.size = 12.0f, s.font_size = 10;
    else if (monster) s.size = 8.0f, s.font_size = 6;
    else if (floor) s.size = 14.0f, s.font_size = 11;
    // The suffix settles the colour for normal and boss monsters alike; the bare kind "monster"
    // has no suffix and falls to the passive colour.
    if (ends_with(kind, "_aggressive")) s.color = MONSTER_AGGRESSIVE_MARKER_COLOR;
    else if (monster) s.color = MONSTER_PASSIVE_MARKER_COLOR;
    else if (floor) s.color = FLOOR_TRANSITION_MARKER_COLOR;
    else if (kind == "local_player") s.color = LOCAL_PLAYER_MARKER_COLOR;
    else if (kind == "player") s.color = OTHER_PLAYER_MARKER_COLOR;
    else if (kind == "npc") s.color = NPC_MARKER_COLOR;
    if (monster) s.icon = "circle";
    else if (kind == "local_player") s.icon = "location-arrow";
    else if (kind == "player") s.icon = "user";
    else if (kind == "npc") s.icon = "comment-dots";
    else if (kind == "floor_up") s.icon = "arrow-up";
    else if (kind == "floor_down") s.icon = "arrow-down";
    if (monster || floor) s.outline = 1;
    s.z = kind == "local_player" ? 6 : (floor ? 4 : 5);
    return s;
}

// Builds the kind string that marker_style takes apart again by prefix and suffix, so the spelling
// must agree in both: "Boss" with "Aggressive" gives "monster_boss_aggressive", two empty texts
// give "monster_passive".
std::string MinimapWindow::_monster_marker_profile(std::string_view classification, std::string_view disposition) {
    // Coward and territorial monsters count as passive; event monsters look like normal ones.
    const std::string aggression = trimmed_lower(disposition) == "aggressive" ? "aggressive" : "passive";
    return (trimmed_lower(classification) == "boss" ? "monster_boss_" : "monster_") + aggression;
}

// Turns are clockwise, so the untouched glyph stands 45 degrees past up: "up" takes -45, and
// "left" takes -135, as 45 - 135 = -90. An unknown or empty name is shown as "down".
float MinimapWindow::facing_degrees(std::string_view facing) {
    // The glyph points up and to the right.
    if (facing == "up") return -45.0f;
    if (facing == "right") return 45.0f;
    if (facing == "down") return 135.0f;
    if (facing == "left") return -135.0f;
    return 135.0f;
}

// Sets each property in which the kinds differ, so a label can be restyled in place. It also puts
// the full size back, which is why the compact look of the own arrow is laid on after this call.
void MinimapWindow::_style_marker(engine::Label* marker, std::string_view kind) const {
    const MarkerStyle s = marker_style(kind);
    const auto fonts = SystemNotice::fonts();
    if (fonts && fonts->solid) marker->add_theme_font_override("font", fonts->solid);
    marker->set_text(fonts ? fonts->glyph(s.icon) : std::string());
    marker->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    marker->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    marker->set_mouse_filter(MouseFilter::IGNORE);
    marker->add_theme_font_size_override("font_size", s.font_size);
    marker->add_theme_color_override("font_color", s.color);
    marker->add_theme_color_override("font_outline_color", MARKER_OUTLINE_COLOR);
    marker->add_theme_constant_override("outline_size", s.outline);
    marker->set_custom_minimum_size({s.size, s.size});
    marker->set_size({s.size, s.size});
    marker->set_pivot_offset({s.size / 2.0f, s.size / 2.0f});
    marker->set_meta(PROFILE_META, std::string(kind));
}

// --- the own arrow and the pings ---

void MinimapWindow::_update_local_player_marker() {
    engine::Label* marker = _player_marker;
    if (!marker || !local_player) return;
    if (selected_floor != _character_floor()) {
        marker->hide();
        return;
    }
    const bool compact = _world_bounds.has_area() && zoom_level < DETAIL_MARKER_ZOOM;
    // Styling runs only on a switch between the two looks. The full style comes first and the
    // compact values over it: the other way round _style_marker would overwrite them.
    if (compact != _player_marker_compact) {
        _style_marker(marker, "local_player");
        if (compact) {
            marker->add_theme_font_size_override("font_size", 7);
            marker->add_theme_constant_override("outline_size", 1);
            marker->set_custom_minimum_size({10.0f, 10.0f});
            marker->set_size({10.0f, 10.0f});
            marker->set_pivot_offset({5.0f, 5.0f});
        }
        _player_marker_compact = compact;
        marker->set_meta("overview_compact", compact);
    }
    marker->show();
    // The view is centred on the character plus the pan, so the character lies off the middle by
    // minus the pan times the zoom. With a 180 by 180 map, pan (100, 0) and zoom 0.5 its centre
    // falls on (40, 90), and a 20 unit marker has its corner at (30, 80).
    marker->set_position(map_size * 0.5f - map_pan_offset * zoom_level - marker->get_size() * 0.5f);
    marker->set_rotation(facing_degrees(local_player->facing()) * 3.14159265f / 180.0f);
}

void MinimapWindow::_update_team_ping_markers() {
    TeamPings* pings = TeamPings::get();
    if (!pings || !local_player) return _ping_overlay->clear();
    _ping_overlay->update_markers(pings->get_active_markers(), _character_position() + map_pan_offset, zoom_level,
                                  map_size, pings->get_current_context(), selected_floor,
                                  static_cast<double>(engine::Clock::ticks_usec()) / 1e6);
}

// --- entity and transition markers ---

namespace {

// The group is part of the key, so a monster and an NPC with the same id keep separate markers.
// The prefixes serve entity_marker, which is asked by text.
constexpr std::uint8_t MONSTER_MARKERS = 0, PLAYER_MARKERS = 1, NPC_MARKERS = 2;
constexpr std::pair<std::string_view, std::uint8_t> CHARACTER_MARKER_GROUPS[] = {
    {"monster:", MONSTER_MARKERS}, {"player:", PLAYER_MARKERS}, {"npc:", NPC_MARKERS}};

}  // namespace

void MinimapWindow::_update_entity_marker(const std::string& key, std::string_view kind, Vector2 world) {
    _place_marker(_entity_markers[key], kind, world);
}

void MinimapWindow::_update_character_marker(std::uint8_t group, std::int64_t id, std::string_view kind,
                                             Vector2 world) {
    _place_marker(_character_markers[CharacterKey{group, id}], kind, world);
}

// Stamps the slot with the current pass, makes or restyles its label when needed, and moves it
// when something changed. The stamp must come before the early return below, or a marker that
// stands still would be taken for stale and removed at the end of the pass.
void MinimapWindow::_place_marker(EntityMarker& slot, std::string_view kind, Vector2 world) {
    // A slot counts towards MAX_MARKERS once per pass, even if it is placed twice; a new slot has
    // pass 0, while passes start at 1.
    if (slot.pass != _marker_pass) ++_touched;
    slot.pass = _marker_pass;
    engine::Label* marker = slot.label.get();
    if (!marker || marker->is_queued_for_deletion()) {
        marker = _entities_container->add_new<engine::Label>("Marker");
        _style_marker(marker, kind);
        // Transitions lie under the characters' markers.
        if (starts_with(kind, "floor_")) _entities_container->move_child(marker, 0);
        slot.label = marker;
        slot.kind = kind;
        // Zero matches no placing of the map, as these count from 1, so the position is set below
        // in any case.
        slot.placed_in_view = 0;
    } else if (slot.kind != kind) {
        _style_marker(marker, kind);
        slot.kind = kind;
        slot.placed_in_view = 0;
    }
    // Under the same placing of the map a marker that stands still, its size kept, stays put.
    const Vector2 half = marker->get_size() * 0.5f;
    if (slot.placed_in_view == _marker_view && slot.world == world && slot.half == half) return;
    slot.placed_in_view = _marker_view;
    slot.world = world;
    slot.half = half;
    // World to map: the distance from the centre times the zoom, counted from the middle. With a
    // 180 by 180 map, centre (1000, 1000) and zoom 0.5, a character at (1100, 960) lands on (140,
    // 70); an 8 unit marker gets its corner at (136, 66).
    const Vector2 s = map_size * 0.5f + (world - _marker_centre) * zoom_level;
    marker->set_position(s - half);
    // Hidden only once it lies wholly outside: with half 4 and width 180, x may run from -4 to
    // 184. A position that is not finite hides it as well.
    marker->set_visible(finite(s) && s.x >= -half.x && s.y >= -half.y && s.x <= map_size.x + half.x &&
                        s.y <= map_size.y + half.y);
}

// One pass: raise the pass number, place what belongs on the shown floor, then sweep what was not
// placed. Nothing has to report that an entity died, left or changed floor; it simply misses its
// stamp.
void MinimapWindow::_update_entity_markers() {
    ++_marker_pass;
    _touched = 0;
    if (_world_bounds.has_area() && zoom_level < DETAIL_MARKER_ZOOM) return _free_entity_markers();
    const Vector2 centre = _character_position() + map_pan_offset;
    // The placing gets a new number when the centre, zoom or map size differs at all from the last
    // pass; the slots then hold an old number and are positioned again. While all three hold, only
    // markers that moved, changed size or were restyled are set.
    if (_marker_view == 0 || centre != _marker_centre || zoom_level != _marker_view_zoom ||
        map_size != _marker_view_size) {
        ++_marker_view;
        _marker_centre = centre;
        _marker_view_zoom = zoom_level;
        _marker_view_size = map_size;
    }
    const auto* scene = dynamic_cast<const MinimapSceneLinks*>(game_ref.get());
    if (const EntityRegistries* entities = scene ? scene->minimap_entities() : nullptr) {
        const auto first_read = [](const Entity& entity) { return &entity.current_z; };
        for (const auto& [id, m] : live_entries(entities->monsters, first_read)) {
            // One budget is shared in the order monsters, players, NPCs, transitions: after 1000
            // markers of the first three, 24 are left for transitions.
            if (m->is_dead() || m->current_z != selected_floor || _touched >= MAX_MARKERS) continue;
            _update_character_marker(MONSTER_MARKERS, id,
                                     _monster_marker_profile(m->classification, m->disposition),
                                     m->get_global_position());
        }
        for (const auto& [id, p] : live_entries(entities->other_players, first_read)) {
            if (static_cast<const Entity*>(p) == local_player.get() || p->current_z != selected_floor ||
                _touched >= MAX_MARKERS)
                continue;
            _update_character_marker(PLAYER_MARKERS, id, "player", p->get_global_position());
        }
        for (const auto& [id, n] : live_entries(entities->npcs, first_read)) {
            if (n->current_z != selected_floor || _touched >= MAX_MARKERS) continue;
            _update_character_marker(NPC_MARKERS, id, "npc", n->get_global_position());
        }
    }
    if (GameMap* map = game_map.get()) {
        for (const auto& [key, chunk] : map->loaded_chunk_scenes) {
            const engine::Node2D* node = chunk.node.get();
            if (!node || chunk.chunk.z != selected_floor) continue;
            const engine::Value& list = node->get_meta("floor_transitions");
            if (!list.is_array()) continue;
            // The list is flat, three integers per transition: x, y, direction. An incomplete
            // group at the end is not read, and a group with another type in it is passed over.
            for (std::size_t i = 0; i + 2 < list.size() && _touched < MAX_MARKERS; i += 3) {
                if (!list[i].is_number_integer() || !list[i + 1].is_number_integer() || !list[i + 2].is_number_integer())
                    continue;
                const auto x = list[i].get<std::int32_t>(), y = list[i + 1].get<std::int32_t>();
                const auto direction = list[i + 2].get<std::int32_t>();
                if (direction == 0) continue;
                // The cell counts from the chunk's node, and the half puts the marker in the
                // middle of the tile: cell (3, 4) lies at (112, 144) from the node.
                const Vector2 world = node->get_global_position() + Vector2{(x + 0.5f) * TILE_SIZE, (y + 0.5f) * TILE_SIZE};
                // The key holds the chunk and the cell, so the marker is found again next pass;
                // two entries for one cell share a marker and the later one decides its look.
                _update_entity_marker("floor_transition:" + key + ":" + std::to_string(x) + ":" + std::to_string(y),
                                      direction > 0 ? "floor_up" : "floor_down", world);
            }
        }
    }
    _remove_stale_entity_markers();
}

// Removes the markers without the stamp of the current pass, so it must run after the last
// placing. A slot whose label no longer exists goes too.
void MinimapWindow::_remove_stale_entity_markers() {
    const auto sweep = [this](auto& markers) {
        for (auto it = markers.begin(); it != markers.end();) {
            if (it->second.pass == _marker_pass && it->second.label) {
                ++it;
                continue;
            }
            if (engine::Label* marker = it->second.label.get()) marker->queue_free();
            it = markers.erase(it);
        }
    };
    sweep(_character_markers);
    sweep(_entity_markers);
}
void MinimapWindow::_free_entity_markers() {
    ++_marker_pass;  // none placed in this pass: all go
    _touched = 0;
    _remove_stale_entity_markers();
}

engine::Label* MinimapWindow::entity_marker(const std::string& key) const {
    for (const auto& [prefix, group] : CHARACTER_MARKER_GROUPS) {
        if (!starts_with(key, prefix)) continue;
        const std::string_view digits = std::string_view(key).substr(prefix.size());
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
        // The whole rest must be a number that fits: "monster:" and "monster:42x" find nothing,
        // rather than the marker of 42.
        if (error != std::errc{} || end != digits.data() + digits.size()) return nullptr;
        const auto it = _character_markers.find(CharacterKey{group, id});
        return it == _character_markers.end() ? nullptr : it->second.label.get();
    }
    const auto it = _entity_markers.find(key);
    return it == _entity_markers.end() ? nullptr : it->second.label.get();
}

// --- the ping target ---

std::optional<PingTarget> MinimapWindow::get_ping_target_at_screen(Vector2 screen_pos) const {
    if (!_is_open || !is_visible_in_tree() || is_collapsed() || !local_player || !_map_container || _dragging ||
        _resizing || _map_panning || !finite(screen_pos) || !std::isfinite(zoom_level) || zoom_level <= 0.0f)
        return std::nullopt;
    const Vector2 local = _map_container->get_global_transform_with_canvas().affine_inverse().xform(screen_pos);
    if (!engine::Rect2{{}, _map_container->get_size()}.has_point(local)) return std::nullopt;
    for (const char* name : {"ZoomInButton", "ZoomOutButton", "FitMapButton", "RecenterButton", "FloorUpButton", "FloorDownButton"})
        if (const engine::Button* b = button(name); b && b->is_visible_in_tree() && b->get_global_rect().has_point(screen_pos))
            return std::nullopt;
    const TeamPings* pings = TeamPings::get();
    if (!pings || pings->get_current_context().map_id.empty()) return std::nullopt;
    // The reverse of the step in _place_marker: point (140, 70) on a 180 by 180 map, zoom 0.5,
    // centre (1000, 1000) gives (50, -20) / 0.5 and so the world point (1100, 960).
    const Vector2 world = _character_position() + map_pan_offset + (local - _map_container->get_size() * 0.5f) / zoom_level;
    if (!finite(world) || (_world_bounds.has_area() && !_world_bounds.has_point(world))) return std::nullopt;
    PingTarget target;
    target.context = pings->get_current_context();
    // Rounded down, not towards zero, so cells left of the origin keep their own numbers: x 1100
    // is cell 34, x -10 is cell -1 and not 0.
    target.x = static_cast<std::int64_t>(std::floor(world.x / TILE_SIZE));
    target.y = static_cast<std::int64_t>(std::floor(world.y / TILE_SIZE));
    // The shown floor, not the character's: a ping set during a preview lands on the previewed
    // floor.
    target.z = selected_floor;
    return target;
}

// --- the channel drop-down ---

void MinimapWindow::_setup_channel_selector() {
    if (!_channel_button) return;
    const Global* global = Global::get();
    const engine::Value& channels = global ? engine::val::get_array(global->selected_world, "channels") : engine::Value();
    if (!channels.is_array() || channels.empty()) {
        _channel_bar->hide();
        return;
    }
    _channel_bar->show();
    _channel_button->set_text(channel_text(global->selected_channel_id));
    engine::PopupMenu* menu = _channel_button->get_popup();
    menu->set_theme(RetroGameTheme::get());
    // Emptied first, so a second call does not list the channels twice.
    menu->clear();
    for (const engine::Value& channel : channels) {
        const std::int64_t id = engine::val::get_int(channel, "channel_id");
        // Menu ids are int: an id beyond that range, zero or negative is left out, so the cast
        // below loses nothing.
        if (id <= 0 || id > INT32_MAX) continue;
        const int index = menu->add_radio_check_item(channel_text(id), static_cast<int>(id));
        menu->set_item_checked(index, id == global->selected_channel_id);
    }
    // Disconnected before it is connected, here and for the session, so that a repeated setup does
    // not leave the handler connected twice.
    menu->id_pressed.disconnect_receiver(this);
    menu->id_pressed.connect(this, &MinimapWindow::_on_channel_menu_id_pressed);
    if (GameSessionServiceNew* session = GameSessionServiceNew::get()) {
        session->channel_switch_failed.disconnect_receiver(this);
        session->channel_switch_failed.connect(this, &MinimapWindow::_on_channel_switch_failed);
    }
}

void MinimapWindow::_on_channel_menu_id_pressed(int id) {
    const Global* global = Global::get();
    if (!global || id == global->selected_channel_id) return;
    // Locked and renamed before the switch is asked for, so no second choice can be made
    // meanwhile; _on_channel_switch_failed undoes both.
    _channel_button->set_disabled(true);
    _channel_button->set_text(channel_text(id));
    if (GameSessionServiceNew* session = GameSessionServiceNew::get()) session->switch_channel(id);
}

void MinimapWindow::_on_channel_switch_failed(const std::string& message) {
    _channel_button->set_disabled(false);
    if (const Global* global = Global::get()) _channel_button->set_text(channel_text(global->selected_channel_id));
    if (message.empty()) return;
    engine::SceneTree* tree = get_tree();
    auto* hud = tree ? dynamic_cast<HudLinks*>(tree->get_first_node_in_group(HudLinks::GROUP)) : nullptr;
    if (!hud) hud = HudLinks::of_tree(tree);
    if (hud) hud->add_game_log_line(message, "error");
}

}  // namespace game
