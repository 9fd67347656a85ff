/*
 * Holds the own character's entry points, its frame and its queries about which cells are blocked.
 * Managers call in to set up, freeze, move or reset it, and each of these puts the shared step
 * state (unanswered steps, planned path, buffered key, the several grid cells) back into agreement
 * before the path is redrawn. The per-frame code then advances interaction, following, the timeout
 * and the shown step from that state. Collision queries read the characters from entity_registry,
 * which has to be set for them to block, and the walls from CollisionService.
 */
#include "src/entities/local_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <unordered_set>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/io/ProjectSettings.h"
#include "engine/physics/CollisionShape2D.h"
#include "src/entities/entity_registries.h"
#include "src/entities/input_manager.h"
#include "src/entities/monster.h"
#include "src/entities/movement_speed.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/map/game_map.h"
#include "src/entities/hud_links.h"
#include "src/map/tile_light.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/collision_service.h"
#include "src/core/global.h"
#include "src/world/path_overlay.h"

namespace game {

namespace val = engine::val;
using engine::Vector2i;

// The input child is made here so that _enter_tree already finds it and can connect its intents.
LocalPlayer::LocalPlayer(std::string name) : Entity(std::move(name)) { add_new<InputManager>(); }

LocalPlayer::~LocalPlayer() = default;

InputManager* LocalPlayer::input_manager() const {
    return dynamic_cast<InputManager*>(find_child(InputManager::NODE_NAME, false));
}

PathOverlay* LocalPlayer::path_overlay() const { return _path_overlay.get(); }

// --- control ---

void LocalPlayer::set_input_block(const std::string& reason, bool blocked) {
    // Reasons form a set, not a counter: setting "chat" twice and lifting it once leaves no "chat"
    // block. Control returns only when the last reason is gone.
    if (blocked) _input_blocks.insert(reason);
    else _input_blocks.erase(reason);
}

// --- entering the scene ---

void LocalPlayer::_enter_tree() {
    Entity::_enter_tree();
    add_to_group("player");
    set_z_index(current_z * GameMap::FLOOR_Z_BAND);
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->player_stats_updated.connect(this, &LocalPlayer::_on_player_stats_updated);
        ws->gm_ghost_changed.connect(this, &LocalPlayer::_on_gm_ghost_changed);
        // The signal tells of later changes only, so the state that already holds is applied by
        // hand.
        _on_gm_ghost_changed(ws->gm_ghost_enabled);
    }
    // The centre of the cell it is in: a character enters standing, never between cells.
    // (Rounding a centre to a multiple of 32 would move it half a cell on, into the next one.)
    if (!is_animating) set_position(cell_centre(_drawn_cell()));
    if (engine::AnimatedSprite2D* sprite = anim();
        sprite && sprite->get_sprite_frames() && sprite->get_sprite_frames()->has_animation("idle_down"))
        sprite->play("idle_down");
    // Leaving the tree does not drop the overlay, so a second entry reuses it instead of adding
    // another.
    if (!_path_overlay.get()) _path_overlay = add_new<PathOverlay>();
    if (Global* global = Global::get())
        global->general_settings_changed.connect(this, [this](const std::string&, const Value&) {
            update_path_visualization();
        });
    bool has_shape = false;
    for (const auto& child : children()) has_shape = has_shape || dynamic_cast<engine::CollisionShape2D*>(child.get());
    if (!has_shape) add_pick_shape();
    if (InputManager* input = input_manager()) {
        input->move_intent.connect(this, &LocalPlayer::_on_move_intent);
        input->turn_intent.connect(this, &LocalPlayer::_on_turn_intent);
        input->gait_intent.connect(this, &LocalPlayer::_on_gait_intent);
    }
}

// Undoes the connections made in _enter_tree, before the base class leaves. A signal connected
// there needs its disconnect here, because the services and the input child can outlive this stay
// in the tree.
void LocalPlayer::_exit_tree() {
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->player_stats_updated.disconnect_receiver(this);
        ws->gm_ghost_changed.disconnect_receiver(this);
    }
    if (Global* global = Global::get()) global->general_settings_changed.disconnect_receiver(this);
    if (InputManager* input = input_manager()) {
        input->move_intent.disconnect_receiver(this);
        input->turn_intent.disconnect_receiver(this);
        input->gait_intent.disconnect_receiver(this);
    }
    Entity::_exit_tree();
}

// --- set-up ---

void LocalPlayer::setup_player(const Value& data) {
    player_data = data;
    // Clamped while still 64 bits wide, so a huge number cannot wrap when narrowed to int. A
    // missing level counts as 1.
    level = static_cast<int>(std::clamp<std::int64_t>(val::get_int(data, "level", 1), 0, 100000));
    if (const std::string facing = val::get_string(data, "facing"); !facing.empty()) set_facing(facing);
    // Speed points go first: once they are positive, apply_move_duration_ms ignores the duration.
    // The level must be known by then too, since a missing or zero duration is computed from it.
    apply_move_speed_points(val::get_float(data, "movement_speed"));
    const std::int64_t duration = val::get_int(data, "move_duration_ms");
    apply_move_duration_ms(duration > 0 ? duration : MovementSpeed::compute_step_duration_ms(level, false));
    const Vector2i cell = _drawn_cell();
    // Every cell starts as the one the character is drawn in, so no prediction is open. The
    // numbering restarts at 1 here, unlike in reset_for_map_change.
    target_grid = authoritative_grid = latest_server_grid = predicted_grid = cell;
    final_target_grid = cell;
    pending_moves.clear();
    movement_path.clear();
    path_steps.clear();
    navigation_owner.clear();
    next_seq = 1;
    is_animating = is_reconciling = false;
    animation_progress = 0.0;
    buffered_input.clear();
    if (const Value& outfit = val::get(data, "outfit"); outfit.is_object()) apply_outfit_from_data(outfit);
    _sync_follow_action_locks(val::get(data, "active_conditions"));
}

void LocalPlayer::set_combat_flags(bool combat, bool locked) {
    in_combat = combat;
    pvp_locked = locked;
}

void LocalPlayer::_on_player_stats_updated(std::int64_t id, const Value& stats) {
    // Id 0 is turned away before the comparison, so stats without a real id cannot match a
    // character that has none yet. Stats without a level change nothing.
    if (id == 0 || id != player_id() || !val::has(stats, "level")) return;
    level = static_cast<int>(std::clamp<std::int64_t>(val::get_int(stats, "level", level), 0, 100000));
}

void LocalPlayer::_on_gm_ghost_changed(bool enabled) {
    engine::Color tint = get_modulate();
    // Only the opacity changes; the colour part of the tint stays as it was.
    tint.a = enabled ? GHOST_OPACITY : 1.0f;
    set_modulate(tint);
}

// --- freezes, relocations, map changes, play-dead ---

void LocalPlayer::set_busy_frozen(bool frozen) {
    set_input_block("busy", frozen);
    // Lifting the freeze only removes the block; the dropped path, interaction and buffered key do
    // not come back. Steps already sent stay in pending_moves, and the cells are left alone, so
    // their answers can still be matched.
    if (!frozen) return;
    cancel_pending_interact("busy");
    movement_path.clear();
    path_steps.clear();
    buffered_input.clear();
    current_direction.clear();
    _collision_probe_latch.clear();
    _invalidate_follow_plan();
    update_path_visualization();
}

void LocalPlayer::prepare_authoritative_mobility(Vector2i to) {
    const engine::Vector2 centre = cell_centre(to);
    const engine::Vector2 d = get_position() - centre;
    // Measured before the position is overwritten below, and decides whether position_changed is
    // sent. An offset of (3, 4) is 5 px and is announced; one of (0.2, 0.1) is about 0.22 px and
    // stays silent.
    const bool moves = std::hypot(d.x, d.y) > 0.5f;
    pending_moves.clear();
    _collision_probe_latch.clear();
    movement_path.clear();
    path_steps.clear();
    navigation_owner.clear();
    _invalidate_follow_plan();
    buffered_input.clear();
    _pending_turn_dir.clear();
    cancel_pending_interact("authoritative_move");
    // All four cells move together once the old records are gone. Leaving one behind would make
    // later range checks or predictions start from the cell before the relocation.
    // current_direction is not touched here.
    authoritative_grid = latest_server_grid = predicted_grid = target_grid = to;
    is_animating = is_reconciling = false;
    animation_progress = 0.0;
    animation_from = animation_to = centre;
    _walk_was_idle = true;
    _walk_lead_in = false;
    set_position(centre);
    time_since_last_confirm = 0.0;
    update_path_visualization();
    if (moves) position_changed.emit(to, current_z);
}

void LocalPlayer::reset_for_map_change(Vector2i cell, int z) {
    // Announced first, while cells and floor are still those of the old map.
    mobility_presentation_cancelled.emit(0);
    pending_moves.clear();
    movement_path.clear();
    path_steps.clear();
    navigation_owner.clear();
    buffered_input.clear();
    current_direction.clear();
    _pending_turn_dir.clear();
    _movement_feedback_latch.clear();
    _collision_probe_latch.clear();
    _gm_teleport_active = false;
    _gm_teleport_cursor = cell;
    _gm_teleport_cursor_z = z;
    // Here final_target_grid is moved as well, since a destination on the old map means nothing on
    // the new one. The floor changes with the cells, before following and interaction are
    // cancelled, so whatever runs from those cancellations already sees the new place. No
    // position_changed is sent from here.
    authoritative_grid = latest_server_grid = predicted_grid = target_grid = final_target_grid = cell;
    current_z = z;
    set_z_index(z * GameMap::FLOOR_Z_BAND);
    is_animating = is_reconciling = false;
    animation_progress = 0.0;
    animation_from = animation_to = cell_centre(cell);
    current_move_duration_ms = 0;
    _walk_was_idle = true;
    _walk_lead_in = false;
    time_since_last_confirm = 0.0;
    set_position(cell_centre(cell));
    cancel_follow_target("map_changed");
    _follow_stunned_until_msec = 0;
    cancel_pending_interact("map_changed");
    _interact_target = cell;
    _interact_range = 1;
    update_path_visualization();
    refresh_idle_facing_frame();
    // next_seq runs on: the server's numbering does not restart with the map.
}

void LocalPlayer::_on_playing_dead_changed() {
    // Only the start of playing dead clears anything; getting up starts from the state left here.
    if (!is_playing_dead()) return;
    pending_moves.clear();
    movement_path.clear();
    path_steps.clear();
    navigation_owner.clear();
    buffered_input.clear();
    current_direction.clear();
    _pending_turn_dir.clear();
    _collision_probe_latch.clear();
    cancel_pending_interact("playing_dead");
    _invalidate_follow_plan();
    _gm_teleport_active = false;
    // Predicted steps are given up: the character goes back to the last cell the server reported.
    // If it stood at (5, 5) and had predicted (7, 5), it is drawn at (5, 5) again, and
    // position_changed is sent even when the cell is the same.
    predicted_grid = target_grid = authoritative_grid;
    is_animating = is_reconciling = false;
    animation_progress = 0.0;
    set_position(cell_centre(authoritative_grid));
    time_since_last_confirm = 0.0;
    update_path_visualization();
    position_changed.emit(authoritative_grid, current_z);
}

void LocalPlayer::update_light_energy(double multiplier) {
    auto* light = dynamic_cast<TileLight*>(find_child("PointLight", false));
    if (!light) return;
    // The floor is passed on at the first call and after each change of floor, not on every call.
    if (!_light_floor_known || _light_floor_configured != current_z) {
        light->set_floor(current_z);
        _light_floor_configured = current_z;
        _light_floor_known = true;
    }
    const double energy = BASE_LIGHT_ENERGY * multiplier;
    // Configured only when the energy differs; colour, scale and flicker are handed back
    // unchanged. A multiplier of 0.5 gives an energy of 0.15.
    if (light->energy() != energy) light->configure(light->color(), energy, light->light_scale(), light->flicker());
}

// --- collision query ---

namespace {

// The cells characters are drawn in, for one query over the whole registry: characters
// share a few parents, so each parent's global transform is worked out once per query
// rather than up the whole chain for every character.
class DrawnCells {
public:
    // The kept transforms hold only while no parent moves, so an instance must not outlive its
    // query. A parent that is no CanvasItem, or no parent at all, counts as the identity
    // transform.
    [[nodiscard]] Vector2i of(const Entity* entity) {
        const engine::Node* parent = entity->get_parent();
        for (const auto& [node, transform] : _parents)
            if (node == parent) return Entity::cell_at(transform.xform(entity->get_position()));
        const auto* item = dynamic_cast<const engine::CanvasItem*>(parent);
        const engine::Transform2D transform = item ? item->get_global_transform() : engine::Transform2D{};
        _parents.emplace_back(parent, transform);
        return Entity::cell_at(transform.xform(entity->get_position()));
    }

private:
    std::vector<std::pair<const engine::Node*, engine::Transform2D>> _parents;
};

// Returns the first living character on that floor whose drawn cell matches, in registry order.
// The cheap tests come before the cell, which needs a transform.
template <class Registry>
Entity* blocker_in(const Registry& registry, Vector2i cell, int floor, const Entity* self, DrawnCells& cells) {
    for (const auto& [id, ref] : registry) {
        Entity* e = ref.get();
        if (!e || e == self || e->current_z != floor || e->is_queued_for_deletion() || e->is_dead()) continue;
        if (cells.of(e) == cell) return e;
    }
    return nullptr;
}

}  // namespace

std::unordered_set<std::int64_t> LocalPlayer::_occupied_cells() const {
    std::unordered_set<std::int64_t> cells;
    if (!entity_registry) return cells;
    DrawnCells drawn;
    const auto add = [&](const auto& registry) {
        for (const auto& [id, ref] : registry) {
            const Entity* e = ref.get();
            // The same conditions as in blocker_in. The two have to change together, or a bulk
            // query and a single-cell query would disagree about who blocks. Walls are not part of
            // this set.
            if (!e || e == this || e->current_z != current_z || e->is_queued_for_deletion() || e->is_dead()) continue;
            cells.insert(cell_key(drawn.of(e)));
        }
    };
    add(entity_registry->monsters);
    add(entity_registry->npcs);
    add(entity_registry->other_players);
    return cells;
}

bool LocalPlayer::has_collision_at_grid(Vector2i cell) const {
    // Monsters, NPCs and other players are asked before the walls. Without a CollisionService only
    // characters block.
    if (get_monster_at_grid(cell) || get_player_at_grid(cell)) return true;
    const CollisionService* walls = CollisionService::get();
    return walls && walls->has_collision(cell.x, cell.y, current_z);
}

Entity* LocalPlayer::get_monster_at_grid(Vector2i cell, int z) const {
    if (!entity_registry) return nullptr;
    // -999 stands for the current floor and so cannot be asked for as a floor of its own. When a
    // monster and an NPC share the cell, the monster is returned.
    const int floor = z == -999 ? current_z : z;
    DrawnCells cells;
    if (Entity* monster = blocker_in(entity_registry->monsters, cell, floor, this, cells)) return monster;
    return blocker_in(entity_registry->npcs, cell, floor, this, cells);
}

Entity* LocalPlayer::get_player_at_grid(Vector2i cell, int z) const {
    if (!entity_registry) return nullptr;
    DrawnCells cells;
    return blocker_in(entity_registry->other_players, cell, z == -999 ? current_z : z, this, cells);
}

// --- step timing ---

int LocalPlayer::get_step_duration_ms(bool is_diagonal, Vector2i dest_grid) {
    // Speed points win over any stored duration, and only they feel the terrain of the destination
    // cell. Without them the server's cardinal duration is used, or one computed from the level if
    // there is none; a stored 400 gives 400 ms for a straight step, and a diagonal one is derived
    // from it.
    if (speed_points > 0.0) {
        const auto [flat, percent] = ground_speed_at(dest_grid);
        return MovementSpeed::step_duration_ms_for_points(MovementSpeed::apply_terrain(speed_points, flat, percent),
                                                          is_diagonal);
    }
    const int cardinal =
        step_duration_cardinal_ms > 0 ? step_duration_cardinal_ms : MovementSpeed::compute_step_duration_ms(level, false);
    return is_diagonal ? MovementSpeed::diagonal_from_cardinal_ms(cardinal) : cardinal;
}

std::pair<int, int> LocalPlayer::ground_speed_at(Vector2i grid) {
    // Looked up on first need and kept, then tried again whenever the reference is empty. With no
    // map the ground changes nothing: flat 0 and percent 0.
    if (!_game_map.get() && entity_registry) _game_map = entity_registry->game_map.get();
    const GameMap* map = _game_map.get();
    return map ? map->terrain_speed_at(grid.x, grid.y, current_z) : std::pair<int, int>{0, 0};
}

void LocalPlayer::apply_move_speed_points(double points) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives. The
    // old value then stays, so points once positive are not reset here; 250000 is stored as
    // 100000.
    if (!(points > 0.0)) return;
    speed_points = std::min(points, MAX_SPEED_POINTS);
}

void LocalPlayer::apply_move_duration_ms(std::int64_t duration_ms) {
    if (duration_ms <= 0) return;
    // The limit is applied before narrowing to int, so 25000 becomes 10000. Once speed points are
    // known the duration is dropped.
    if (speed_points <= 0.0) step_duration_cardinal_ms = static_cast<int>(std::min(duration_ms, MAX_SERVER_STEP_MS));
}

// --- the planned path ---

void LocalPlayer::update_path_visualization() {
    PathOverlay* overlay = _path_overlay.get();
    if (!overlay) return;
    const engine::Value shown = engine::ProjectSettings::get().get_setting("game/general/show_path_preview", true);
    // Only an explicit false hides the preview; a value of another type leaves it shown. Hiding
    // passes an empty path to clear the drawing, while movement_path itself stays and is still
    // walked.
    overlay->update_path(shown.is_boolean() && !shown.get<bool>() ? std::vector<Vector2i>{} : movement_path);
}

// --- services ---

HudLinks* LocalPlayer::_hud() const { return HudLinks::of_tree(get_tree()); }

bool LocalPlayer::_socket_connected() const {
    const WebSocketServiceNew* ws = WebSocketServiceNew::get();
    return ws && ws->is_connected_to_server();
}

// --- the frame ---

void LocalPlayer::_update_sprite_animation() {
    // An action's own animation keeps the sprite until it has finished.
    if (!anim() || _action_playing()) return;
    if (is_animating) {
        // The step ends the walk when no key is buffered or held and no planned step follows;
        // otherwise the walk runs on into the next step.
        const bool lead_out = buffered_input.empty() && current_direction.empty() && path_steps.empty();
        _set_walk_frame("walk_" + sprite_facing(), animation_progress, _walk_lead_in, lead_out);
        return;
    }
    if (!Entity::is_dead()) _play_standing();
}

void LocalPlayer::_process(double delta) {
    const auto started = std::chrono::steady_clock::now();
    _clock_s += delta;
    Entity::_process(delta);  // elevation over piles
    if (!Entity::is_dead() && !is_playing_dead()) {
        // Interaction and following come before the step is advanced, so a path they change is
        // already in place when _animation_stage runs.
        _update_interact_target();
        _update_follow();
        if (!pending_moves.empty()) _confirmation_timeout(delta);
        _animation_stage(delta);
    } else {
        // Runs on every frame spent dead or playing dead, so an interaction requested meanwhile
        // does not survive. Timeouts and the shown step stand still during that time, while
        // _clock_s goes on.
        cancel_pending_interact(Entity::is_dead() ? "death" : "playing_dead");
    }
    GameMap::note_frame_cost("local player", std::chrono::duration_cast<std::chrono::microseconds>(
                                                 std::chrono::steady_clock::now() - started)
                                                 .count());
}

}  // namespace game
