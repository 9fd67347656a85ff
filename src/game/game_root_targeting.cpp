// Picking a cell for a skill or an item placement: a marker follows the pointer
// from cell to cell (the skill's area, its field pattern or one cell), coloured
// valid or invalid; a left click on the world chooses, a right press or the cancel
// key aborts. The HUD starts it and sends the request for the chosen cell.

#include <algorithm>
#include <cstdlib>

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/platform/CursorControl.h"
#include "engine/render/Line2D.h"
#include "engine/render/Polygon2D.h"
#include "engine/ui/Gui.h"
#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "src/entities/local_player.h"
#include "src/entities/remote_player.h"
#include "src/game/game_root.h"
#include "src/services/game_session_service_new.h"
#include "src/core/store_text.h"
#include "src/systems/entity_manager.h"

namespace game {

using engine::Color;
using engine::MouseButton;
using engine::Vector2;
using engine::Vector2i;

namespace {

// Runs one cell pick at a time around two shared members: _skill_target holds the request and its
// press flags, _skill_marker the node that shows it. begin_skill_tile_targeting checks the
// request, stores it and builds the marker. Mouse buttons then come in through
// _handle_skill_target_mouse_button, which moves the marker on a left press and chooses on the
// release. A choice is checked again for range and occupant; a bad one is rejected with a reason
// and the pick stays open, while a good one ends it before the signal goes out. Cancelling takes
// the same ending path.
constexpr std::string_view TYPES[] = {"tile", "dead_player", "ally_player"};

// Draws one 32-pixel cell with a margin of 1. The child names matter: colour_marker finds the
// parts by them, so a renamed part would no longer be coloured.
void add_cell_parts(engine::Node2D& cell, bool plus) {
    auto* fill = cell.add_new<engine::Polygon2D>("Fill");
    fill->set_polygon({{1, 1}, {31, 1}, {31, 31}, {1, 31}});
    auto* outline = cell.add_new<engine::Line2D>("Outline");
    // The first corner is repeated at the end to close the square.
    outline->set_points({{1, 1}, {31, 1}, {31, 31}, {1, 31}, {1, 1}});
    outline->set_width(2.0f);
    outline->set_antialiased(false);
    if (plus) {
        // Two bars of 16 by 6 pixels crossing at the middle of the cell, (16, 16).
        cell.add_new<engine::Polygon2D>("PlusHorizontal")->set_polygon({{8, 13}, {24, 13}, {24, 19}, {8, 19}});
        cell.add_new<engine::Polygon2D>("PlusVertical")->set_polygon({{13, 8}, {19, 8}, {19, 24}, {13, 24}});
    }
}

// Walks the whole subtree, because the parts sit directly on the marker for one cell but one level
// deeper for a field pattern. The fill takes a fixed alpha so that the ground shows through, and
// the plus is opaque.
void colour_marker(engine::Node& node, const Color& colour) {
    const std::string_view name = node.get_name();
    if (auto* polygon = dynamic_cast<engine::Polygon2D*>(&node)) {
        if (name == "Fill") polygon->set_color({colour.r, colour.g, colour.b, GameRoot::SKILL_TARGET_MARKER_FILL_ALPHA});
        else if (name.starts_with("Plus")) polygon->set_color({colour.r, colour.g, colour.b, 1.0f});
    } else if (auto* line = dynamic_cast<engine::Line2D*>(&node); line && name == "Outline") {
        line->set_default_color(colour);
    }
    for (const auto& child : node.children()) colour_marker(*child, colour);
}

bool live(const Entity* entity) { return entity && !entity->is_queued_for_deletion(); }

}  // namespace

bool GameRoot::tile_in_chebyshev_range(Vector2i origin, Vector2i tile, int max_range) {
    // The larger of the two axis distances counts, so diagonal steps cost no more than straight
    // ones. From (10, 10) to (13, 8) the distances are 3 and 2, which is within range 3 but not 2.
    // Range 0 leaves only the origin.
    return std::max(std::abs(tile.x - origin.x), std::abs(tile.y - origin.y)) <= max_range;
}

Vector2i GameRoot::world_to_grid_tile(Vector2 world_position) { return Entity::cell_at(world_position); }

// Read anew at each check, so the range moves with the character during the pick. Without a local
// player it is cell (0, 0).
Vector2i GameRoot::_skill_target_origin() const {
    const LocalPlayer* local = local_player();
    return local ? local->get_current_grid() : Vector2i{};
}

int GameRoot::_skill_target_floor() const {
    const LocalPlayer* local = local_player();
    return local ? local->current_z : 0;
}

engine::Node2D* GameRoot::skill_target_marker() const { return _skill_marker.get(); }

// An empty id asks whether any pick is running; otherwise the id must match the stored, trimmed
// one exactly.
bool GameRoot::is_skill_tile_targeting(const std::string& skill_id) const {
    return _skill_target.active && (skill_id.empty() || skill_id == _skill_target.skill_id);
}

// Returns false for a bad request before anything is changed, so a pick already running survives a
// refused one.
bool GameRoot::begin_skill_tile_targeting(const std::string& skill_id, int max_range, int effect_radius,
                                          const std::string& effect_scope, int effect_max_targets,
                                          const std::string& targeting_type,
                                          const std::vector<Vector2i>& tile_offsets) {
    const std::string id = store_text::trimmed(skill_id);
    const std::string scope = store_text::trimmed(effect_scope);
    const std::string type = store_text::trimmed(targeting_type);
    if (id.empty() || max_range < 0 || effect_radius < 0) return false;
    if (std::find(std::begin(TYPES), std::end(TYPES), type) == std::end(TYPES)) return false;
    // The scope matters only to the area marker, so it is not checked when the radius is 0.
    if (effect_radius > 0 && !AoEIndicatorVFX::supports_scope(scope)) return false;

    SkillTargeting state;
    state.active = true;
    state.skill_id = id;
    state.range = max_range;
    // A radius that is too large is cut to the limit and not refused, unlike a negative one.
    state.radius = std::min(effect_radius, MAX_EFFECT_RADIUS);
    state.scope = scope;
    state.max_targets = std::max(0, effect_max_targets);
    state.type = type;
    for (const Vector2i& offset : tile_offsets) {
        // Only accepted offsets count towards the limit; those too far out are skipped without
        // using up a place.
        if (state.offsets.size() >= MAX_TILE_OFFSETS) break;
        if (std::abs(offset.x) <= MAX_TILE_OFFSET && std::abs(offset.y) <= MAX_TILE_OFFSET)
            state.offsets.push_back(offset);
    }
    _skill_target = std::move(state);  // one already running is replaced without a signal

    // This also removes the plain marker that an earlier pick left hidden when it ended.
    if (engine::Node2D* old = _skill_marker.get()) old->free();
    _skill_marker = nullptr;
    _build_skill_target_marker();
    // Shows the marker at the pointer straight away without waiting for a mouse event; outside the
    // tree it starts on the own cell.
    const Vector2 at = is_inside_tree() ? world_point(engine::Input::get().get_mouse_position())
                                        : Entity::cell_centre(_skill_target_origin());
    _update_skill_target_marker(at);
    return true;
}

void GameRoot::_build_skill_target_marker() {
    engine::Node* host = get_node("World/Effects");
    if (!host) host = this;
    // A radius takes precedence over a field pattern: with both given, the offsets are not drawn.
    if (_skill_target.radius > 0) {
        auto area = std::make_unique<AoEIndicatorVFX>();
        const Vector2i cell = _skill_target_origin();
        if (!area->configure_aim_preview(_skill_target.skill_id, Entity::cell_centre(cell), _skill_target_floor(),
                                         _skill_target.scope, _skill_target.radius, _skill_target.max_targets))
            return;  // targeting goes on without a marker
        _skill_marker = static_cast<engine::Node2D*>(host->add_child(std::move(area)));
        return;
    }
    auto marker = std::make_unique<engine::Node2D>(std::string(SKILL_TARGET_MARKER_NODE));
    marker->set_z_index(4095);
    marker->set_z_as_relative(true);
    if (_skill_target.offsets.empty()) add_cell_parts(*marker, false);  // one cell: the parts sit on the marker
    for (std::size_t i = 0; i < _skill_target.offsets.size(); ++i) {
        auto* cell = marker->add_new<engine::Node2D>("FieldTile" + std::to_string(i));
        // Offsets are in cells and positions in pixels: (1, -2) lands at (32, -64) from the
        // marker's corner.
        cell->set_position((_skill_target.offsets[i] * 32).to_float());
        add_cell_parts(*cell, true);
    }
    _skill_marker = static_cast<engine::Node2D*>(host->add_child(std::move(marker)));
}

// Applies the same tests as _select_skill_target_at, so the colour tells whether a click would be
// accepted. Any cell in range will do for the type "tile".
bool GameRoot::_skill_target_cell_valid(Vector2i cell) const {
    if (!tile_in_chebyshev_range(_skill_target_origin(), cell, _skill_target.range)) return false;
    if (_skill_target.type == "dead_player") return _dead_player_id_at(cell) != 0;
    if (_skill_target.type == "ally_player") return _living_player_id_at(cell) != 0;
    return true;
}

void GameRoot::_update_skill_target_marker(Vector2 world_position) {
    if (!_skill_target.active) return;
    // The marker hangs under a node that may be torn down during a pick, so it is rebuilt when
    // gone. It can still be null afterwards if the area preview could not be configured, hence the
    // checks below.
    if (!_skill_marker.get() || _skill_marker->is_queued_for_deletion()) _build_skill_target_marker();
    const Vector2i cell = world_to_grid_tile(world_position);
    engine::Node2D* marker = _skill_marker.get();
    // The area marker is placed by the centre of the cell, the plain one by its top left corner:
    // cell (3, 2) puts the latter at (96, 64).
    if (auto* area = dynamic_cast<AoEIndicatorVFX*>(marker)) area->set_aim_preview_center(Entity::cell_centre(cell), _skill_target_floor());
    else if (marker) marker->set_position((cell * 32).to_float());
    _set_skill_target_marker_valid(_skill_target_cell_valid(cell));
    if (marker) marker->set_visible(true);
    _set_pointer_shape(true);
}

void GameRoot::_set_skill_target_marker_valid(bool valid) {
    // Recorded before the marker is looked up, so the state is right even when nothing is drawn.
    _skill_target.marker_valid = valid;
    engine::Node2D* marker = _skill_marker.get();
    if (!marker) return;
    if (auto* area = dynamic_cast<AoEIndicatorVFX*>(marker)) return area->set_aim_valid(valid);
    colour_marker(*marker, valid ? SKILL_TARGET_MARKER_VALID : SKILL_TARGET_MARKER_INVALID);
}

void GameRoot::_set_pointer_shape(bool cross) const {
    engine::Gui* gui = engine::Gui::find(get_tree());
    engine::CursorControl* cursor = gui ? gui->get_cursor_control() : nullptr;
    if (cursor) cursor->set_cursor_shape(cross ? engine::CursorShape::CROSS : engine::CursorShape::ARROW);
}

// Returns the id of a dead remote player on the cell and the own floor, or 0 for none. The own
// character is not considered.
std::int64_t GameRoot::_dead_player_id_at(Vector2i cell) const {
    const EntityManager* registry = entity_manager();
    if (!registry) return 0;
    const int floor = _skill_target_floor();
    for (const auto& [id, ref] : registry->other_players) {
        const RemotePlayer* other = ref.get();
        if (!live(other) || !other->is_dead() || other->current_z != floor) continue;
        if (other->get_current_grid() == cell) return id;
    }
    return 0;
}

// The own character is tried first and so counts as an ally. Other players need only be alive, on
// the same floor and on the cell; party membership is not looked at.
std::int64_t GameRoot::_living_player_id_at(Vector2i cell) const {
    if (const LocalPlayer* local = local_player(); local && !local->is_dead() && local->get_current_grid() == cell) {
        std::int64_t id = engine::val::get_int(local->player_data, "id");
        // The id may be absent from the character's own data, so the session's copy is asked next.
        // If that is 0 too, the search goes on to the other players, since 0 means nobody.
        if (id == 0)
            if (GameSessionServiceNew* session = GameSessionServiceNew::get())
                id = engine::val::get_int(session->get_player_data(), "id");
        if (id != 0) return id;
    }
    const EntityManager* registry = entity_manager();
    if (!registry) return 0;
    const int floor = _skill_target_floor();
    for (const auto& [id, ref] : registry->other_players) {
        const RemotePlayer* other = ref.get();
        if (!live(other) || other->is_dead() || other->current_z != floor) continue;
        if (other->get_current_grid() == cell) return id;
    }
    return 0;
}

// Returns true when the pick has used the event; the caller then marks it handled and goes no
// further.
bool GameRoot::_handle_skill_target_mouse_button(engine::InputEvent& event, Vector2 world_position) {
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    if (!button) return false;
    // Must come before the active check: the right press has already ended the pick, and its
    // release would otherwise open the context menu.
    if (button->button == MouseButton::RIGHT && !button->pressed && _skill_target.cancel_release_pending) {
        _skill_target.cancel_release_pending = false;
        return true;
    }
    if (!_skill_target.active) return false;
    if (button->button == MouseButton::RIGHT && button->pressed) {
        cancel_skill_tile_targeting(true);
        // Set after the cancel, which resets the whole state and would wipe the flag.
        _skill_target.cancel_release_pending = true;
        return true;
    }
    if (button->button != MouseButton::LEFT) return false;
    if (button->pressed) {
        // Only a press seen during this pick allows the release to choose. The release of the
        // click that started the pick finds the flag false and selects nothing.
        _skill_target.press_on_world = true;
        _update_skill_target_marker(world_position);
        return true;
    }
    if (!_skill_target.press_on_world) return false;  // pressed on the interface, which kept it
    _skill_target.press_on_world = false;
    _select_skill_target_at(world_position);
    return true;
}

void GameRoot::_select_skill_target_at(Vector2 world_position) {
    const Vector2i cell = world_to_grid_tile(world_position);
    std::string reason;
    std::int64_t target = 0;
    // Checked at the release, as the pointer may have moved to another cell since the press. Range
    // comes first, so a distant cell reports "range" whoever stands there.
    if (!tile_in_chebyshev_range(_skill_target_origin(), cell, _skill_target.range)) {
        reason = "range";
    } else if (_skill_target.type == "dead_player") {
        target = _dead_player_id_at(cell);
        if (target == 0) reason = "no_corpse";
    } else if (_skill_target.type == "ally_player") {
        target = _living_player_id_at(cell);
        if (target == 0) reason = "no_ally";
    }
    // Copied because ending the pick clears the stored id before the signal needs it.
    const std::string skill = _skill_target.skill_id;
    if (!reason.empty()) {
        _set_skill_target_marker_valid(false);
        skill_tile_target_rejected.emit(skill, cell, reason);
        // The pick stays active after a rejection, so the player can try another cell.
        return;
    }
    // Ended before the signal, so a listener that begins a new pick does not have it wiped
    // afterwards. For the type "tile" the target sent is 0.
    _end_skill_tile_targeting();
    skill_tile_selected.emit(skill, cell, target);
}

// Returns false and emits nothing when no pick is running, so it can be called at any time.
// Passing false ends the pick silently.
bool GameRoot::cancel_skill_tile_targeting(bool emit_cancelled) {
    if (!_skill_target.active) return false;
    const std::string skill = _skill_target.skill_id;
    _end_skill_tile_targeting();
    if (emit_cancelled) skill_tile_target_cancelled.emit(skill);
    return true;
}

void GameRoot::_end_skill_tile_targeting() {
    // Clears the press and pending-release flags along with the request, so nothing carries over
    // into the next pick.
    _skill_target = SkillTargeting{};
    engine::Node2D* marker = _skill_marker.get();
    // The area preview is freed at once, while the plain marker is only hidden.
    if (dynamic_cast<AoEIndicatorVFX*>(marker)) {
        marker->free();
        _skill_marker = nullptr;
    } else if (marker) {
        marker->set_visible(false);  // freed by the next begin
    }
    _set_pointer_shape(false);
}

}  // namespace game
