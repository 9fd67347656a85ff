// The own character's planned navigation: paths planned by A* on the eight-neighbour
// grid of the current floor (to a clicked cell, into range of a cell or an entity to
// act there, or behind a followed entity), handed to the dispatch gate one step at
// a time. Each path has an owner ("user", "interact" or "follow") that decides what
// a blocked or refused step does.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "engine/core/Clock.h"
#include "src/entities/local_player.h"
#include "src/stores/collision_service.h"
#include "src/core/log.h"
#include "src/stores/condition_visuals.h"

namespace game {

namespace val = engine::val;
using engine::Vector2i;

namespace {

Log* log() { return Log::get(); }

engine::Value cell_value(Vector2i c) { return engine::Value::array({c.x, c.y}); }

// The number of steps between two cells when diagonals count as one: (0, 0) to (3, 1) is 3.
int chebyshev(Vector2i a, Vector2i b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// An entity queued for deletion still has a valid pointer, but is treated as already gone.
bool live(const Entity* entity) { return entity && !entity->is_queued_for_deletion(); }

// The search's neighbours in the order they are looked at.
constexpr Vector2i NEIGHBOURS[8] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// What the search knows of one cell: `g` is the cost of the best way found so far, `f` adds the
// estimate of the rest. `has_from` stays false for the start, which ends the walk back, and `open`
// tells whether the cell is waiting in the open list.
struct SearchCell {
    double g = 0.0;
    double f = 0.0;
    Vector2i from;
    bool has_from = false;
    bool open = false;
};

}  // namespace

// --- planning ---

double LocalPlayer::_distance_to_reach(Vector2i tile, Vector2i target, int reach) {
    // Straight-line distance to the square of cells within `reach` of the target, and exactly 0
    // inside it. For tile (0, 0), target (5, 2) and reach 1 it gives dx 4, dy 1 and about 4.12.
    const double dx = std::max(std::abs(target.x - tile.x) - reach, 0);
    const double dy = std::max(std::abs(target.y - tile.y) - reach, 0);
    return std::sqrt(dx * dx + dy * dy);
}

// Returns the cells after `start` up to the goal. An empty result means either that the start
// already qualifies or that the search failed; `last_plan_stats.found` tells the two apart.
std::vector<Vector2i> LocalPlayer::_plan_path(Vector2i start, Vector2i dest, int reach) {
    last_plan_stats = {};
    // Nothing moves while a plan is made: the characters' cells are gathered once, not per neighbour.
    const std::unordered_set<std::int64_t> occupied = _occupied_cells();
    const CollisionService* walls = CollisionService::get();
    // Without a collision service, characters alone block a cell.
    const auto blocked = [&](Vector2i c) {
        return occupied.contains(cell_key(c)) || (walls && walls->has_collision(c.x, c.y, current_z));
    };
    std::unordered_map<std::int64_t, SearchCell> cells;
    cells.reserve(1024);
    // Insertion order decides between equal estimates, so the open list is a plain vector.
    std::vector<Vector2i> open{start};
    cells[cell_key(start)] = {0.0, _distance_to_reach(start, dest, reach), start, false, true};
    // The cap on rounds bounds the time spent on an unreachable target. Running into it counts as
    // not found, just like an emptied list.
    while (!open.empty() && last_plan_stats.rounds < PATH_SEARCH_ROUNDS) {
        ++last_plan_stats.rounds;
        std::size_t best = 0;
        double best_f = cells[cell_key(open[0])].f;
        for (std::size_t i = 1; i < open.size(); ++i) {
            const double f = cells[cell_key(open[i])].f;
            // The strict comparison keeps the earliest of equal estimates: among 5, 4, 4 the
            // second entry is taken.
            if (f < best_f) {
                best = i;
                best_f = f;
            }
        }
        const Vector2i current = open[best];
        // Tested when a cell is taken from the list, not when it is first seen, so a cheaper way
        // to the goal can still replace an earlier one.
        if (_distance_to_reach(current, dest, reach) == 0.0) {
            last_plan_stats.found = true;
            std::vector<Vector2i> path;
            for (Vector2i c = current; c != start;) {
                path.push_back(c);
                const SearchCell& sc = cells[cell_key(c)];
                if (!sc.has_from) break;
                c = sc.from;
            }
            std::reverse(path.begin(), path.end());
            return path;
        }
        // An erase that keeps the order; swapping in the last element would change which of two
        // equal cells comes next.
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
        SearchCell& here = cells[cell_key(current)];
        here.open = false;
        const double g_here = here.g;
        for (const Vector2i step : NEIGHBOURS) {
            const Vector2i next = current + step;
            // The destination is exempt from the block test, otherwise a cell with a character on
            // it could never be planned to. `move_to_grid` takes it off the path again where
            // needed.
            if (next != dest) {
                ++last_plan_stats.collision_queries;
                if (blocked(next)) continue;
            }
            const double g = g_here + (step.x != 0 && step.y != 0 ? DIAGONAL_STEP_COST : ORTHOGONAL_STEP_COST);
            auto [it, added] = cells.try_emplace(cell_key(next));
            SearchCell& there = it->second;
            // `added` has to be tested first: a new entry starts with `g` 0, so the cost
            // comparison alone would reject every new cell.
            if (!added && g >= there.g) continue;
            there.g = g;
            there.f = g + _distance_to_reach(next, dest, reach);
            there.from = current;
            there.has_from = true;
            // A cell already expanded goes back on the list when a cheaper way turns up. One still
            // waiting is updated in place, so no cell is listed twice.
            if (!there.open) {
                there.open = true;
                open.push_back(next);
            }
        }
    }
    return {};
}

// Replaces the current route. A negative `stop_range` means walking onto the target itself;
// otherwise the path ends at the first cell within that many cells of it. A call while dead or
// without input leaves the existing route untouched.
void LocalPlayer::move_to_grid(Vector2i target_grid_dest, int stop_range, bool preserve_pending_interact,
                               const std::string& owner, bool any_tile_in_range) {
    if (Entity::is_dead() || is_playing_dead() || !input_enabled()) return;
    buffered_input.clear();
    // Must come before the new owner is set, because cancelling drops the path and clears an
    // "interact" owner.
    if (!preserve_pending_interact) cancel_pending_interact("new_navigation");
    navigation_owner = owner;
    _navigation_stop_range = stop_range;
    final_target_grid = target_grid_dest;
    movement_path.clear();
    path_steps.clear();

    // Planned from the predicted cell, where the steps in flight will end, so the new path joins
    // on without a gap.
    const Vector2i start = predicted_grid;
    std::vector<Vector2i> cells;
    // Already within the stop range: no step is needed (the search would still take one).
    if (stop_range < 0 || chebyshev(start, target_grid_dest) > stop_range) {
        // With `any_tile_in_range` the search may end at any cell in range. Otherwise it heads for
        // the target's own cell and is cut short below.
        cells = _plan_path(start, target_grid_dest, any_tile_in_range ? std::max(stop_range, 0) : 0);
        if (!last_plan_stats.found) {
            if (Log* l = log()) l->debug("move", "path_not_found", {{"to", cell_value(target_grid_dest)}});
        }
    } else {
        last_plan_stats = {0, 0, true};
    }
    // A blocked target is left off: a path along (3, 0), (4, 0), (5, 0) to a blocked (5, 0) ends
    // at (4, 0). A path of a single cell is kept, and its step then goes out as a probe.
    if (cells.size() > 1 && cells.back() == target_grid_dest && has_collision_at_grid(target_grid_dest)) cells.pop_back();
    if (stop_range >= 0) {
        const auto in_range = std::find_if(cells.begin(), cells.end(), [&](Vector2i c) {
            return chebyshev(c, target_grid_dest) <= stop_range;
        });
        // Everything after the first cell in range is cut. With range 1 and target (5, 0), a
        // straight path ends at (4, 0).
        if (in_range != cells.end()) cells.erase(in_range + 1, cells.end());
    }
    Vector2i previous = start;
    for (const Vector2i cell : cells) {
        if (static_cast<int>(path_steps.size()) >= MAX_PATH_STEPS) break;
        const Vector2i step = cell - previous;
        if (step == Vector2i{0, 0} || std::abs(step.x) > 1 || std::abs(step.y) > 1) break;
        path_steps.push_back(_vector_to_direction(step));
        previous = cell;
    }
    // Steps and cells must stay paired one to one, because both lists lose their front together as
    // the path is walked.
    cells.resize(path_steps.size());
    movement_path = std::move(cells);
    update_path_visualization();
    if (!path_steps.empty()) _consume_path_step();
}

// --- dispatching the path ---

void LocalPlayer::_consume_path_step() {
    if (path_steps.empty()) return;
    const Vector2i next = predicted_grid + _direction_to_vector(path_steps.front());
    // Checked again at the time of the step, since a character may have moved into the cell after
    // planning.
    if (has_collision_at_grid(next)) {
        // A probe waits until the character stands still with nothing in flight. The path is kept,
        // so a later call tries it again.
        if (is_mobility_presentation_active() || is_animating || !pending_moves.empty()) return;
        const bool sent = _send_collision_probe(path_steps.front(), predicted_grid, next,
                                                next.x != predicted_grid.x && next.y != predicted_grid.y, true);
        // The path is given up when no probe went out and no latch is set. With a latch set it
        // stays.
        if (!sent && _collision_probe_latch.empty()) _clear_blocked_path(navigation_owner);
        return;
    }
    // A step the gate turns down remains at the front for the next attempt.
    if (!_gate_dispatch(path_steps.front())) return;
    path_steps.erase(path_steps.begin());
    if (!movement_path.empty()) movement_path.erase(movement_path.begin());
    update_path_visualization();
}

void LocalPlayer::_drop_path() {
    movement_path.clear();
    path_steps.clear();
    update_path_visualization();
}

// A follow whose target is still there keeps ownership and tries again after a pause; any other
// owner loses the route and its pending interaction. `owner` may refer to `navigation_owner`
// itself, so it must not be read after the clear below.
void LocalPlayer::_clear_blocked_path(const std::string& owner) {
    _drop_path();
    if (owner == NAVIGATION_OWNER_FOLLOW && _has_follow_target()) {
        navigation_owner = owner;
        _follow_retry_not_before_msec = _follow_now_msec() + FOLLOW_RETRY_BACKOFF_MS;
        return;
    }
    navigation_owner.clear();
    cancel_pending_interact("path_blocked");
}

// --- walk-then-interact ---

Vector2i LocalPlayer::_interact_entity_grid(const Entity* entity) {
    // Every character keeps the server's newest cell: the truth while its step is still being drawn.
    return entity ? entity->get_latest_server_grid() : Vector2i{};
}

int LocalPlayer::_interact_entity_floor(const Entity* entity) { return entity ? entity->current_z : 0; }

void LocalPlayer::navigate_and_interact(Vector2i target_grid, const Value& payload, int act_range) {
    const int range = std::max(1, act_range);
    // Called before the interaction's fields are set, because it cancels whatever interaction is
    // pending and would otherwise cancel this one.
    move_to_grid(target_grid, range, false, std::string(NAVIGATION_OWNER_INTERACT), true);
    _interact_target = target_grid;
    _interact_range = range;
    _interact_payload = payload;
    _interact_entity_ref = {};
    _interact_has_entity = false;
    _interact_last_path_origin = authoritative_grid;
    // If the character is already in range and at rest, the signal goes out here and the payload
    // is empty afterwards, which is why it is tested again below.
    _check_interact_arrival();
    if (_interact_payload && path_steps.empty() && !is_animating && pending_moves.empty())
        cancel_pending_interact("no_path");
}

// Returns whether the interaction is still pending at the end. An arrival on the spot therefore
// gives false, just like a target that cannot be reached.
bool LocalPlayer::navigate_and_interact_entity(Entity* target_entity, const Value& payload, int act_range) {
    if (!live(target_entity) || target_entity->is_dead()) return false;
    if (_interact_entity_floor(target_entity) != current_z) return false;
    const Vector2i cell = _interact_entity_grid(target_entity);
    const int range = std::max(1, act_range);
    move_to_grid(cell, range, false, std::string(NAVIGATION_OWNER_INTERACT), false);
    _interact_target = cell;
    _interact_range = range;
    _interact_payload = payload;
    _interact_entity_ref = target_entity;
    _interact_has_entity = true;
    _interact_entity_z = _interact_entity_floor(target_entity);
    _interact_last_path_origin = authoritative_grid;
    _check_interact_arrival();
    if (_interact_payload && path_steps.empty() && !is_animating && pending_moves.empty()) {
        cancel_pending_interact("no_path");
        return false;
    }
    return _interact_payload.has_value();
}

void LocalPlayer::_update_interact_target() {
    if (!_interact_payload || !_interact_has_entity) return;
    Entity* target = _interact_entity_ref.get();
    if (!live(target)) {
        cancel_pending_interact("target_despawned");
        return;
    }
    if (!target->is_inside_tree() || target->is_dead()) {
        cancel_pending_interact("target_dead");
        return;
    }
    const int floor = _interact_entity_floor(target);
    // The second test catches a change made by both: if each goes from floor 0 to 1 the floors
    // still match, but 1 differs from the remembered 0.
    if (floor != current_z || floor != _interact_entity_z) {
        cancel_pending_interact("floor_changed");
        return;
    }
    const auto replan = [&] {
        // The pending interaction is preserved, since this route serves it.
        move_to_grid(_interact_target, _interact_range, true, std::string(NAVIGATION_OWNER_INTERACT), false);
    };
    if (const Vector2i cell = _interact_entity_grid(target); cell != _interact_target) {
        _interact_target = cell;
        _interact_last_path_origin = authoritative_grid;
        replan();
    }
    _check_interact_arrival();
    if (!_interact_payload || is_animating || !pending_moves.empty() || !path_steps.empty()) return;
    // With the path used up and the target still out of range, one new plan is made per own cell
    // reached. Standing where the last plan was made means that planning again would not help, and
    // the interaction is cancelled.
    if (authoritative_grid != _interact_last_path_origin) {
        _interact_last_path_origin = authoritative_grid;
        replan();
        if (!path_steps.empty() || is_animating) return;
    }
    cancel_pending_interact("no_path");
}

void LocalPlayer::_check_interact_arrival() {
    if (!_interact_payload || is_animating || !pending_moves.empty()) return;
    // Range is measured from the server's confirmed cell, not the predicted one, so the action is
    // not announced from a cell the server may refuse.
    if (chebyshev(_interact_target, authoritative_grid) > _interact_range) return;
    // The payload is taken out and the state cleared before the signal, so a handler can start a
    // new interaction without having it wiped here.
    const Value payload = std::move(*_interact_payload);
    _interact_payload.reset();
    _interact_entity_ref = {};
    _interact_has_entity = false;
    if (navigation_owner == NAVIGATION_OWNER_INTERACT) navigation_owner.clear();
    _drop_path();
    reached_interact_target.emit(payload);
}

// Returns whether an interaction was pending. If not, the path and its owner are left alone; if
// so, the path goes whoever owns it.
bool LocalPlayer::cancel_pending_interact(const std::string& reason) {
    if (!_interact_payload) {
        _interact_entity_ref = {};
        _interact_has_entity = false;
        return false;
    }
    const Value payload = std::move(*_interact_payload);
    _interact_payload.reset();
    _interact_entity_ref = {};
    _interact_has_entity = false;
    buffered_input.clear();
    if (navigation_owner == NAVIGATION_OWNER_INTERACT) navigation_owner.clear();
    _drop_path();
    pending_interact_cancelled.emit(payload, reason);
    return true;
}

// --- following ---

std::int64_t LocalPlayer::_follow_now_msec() const {
    return _follow_clock_msec ? _follow_clock_msec() : static_cast<std::int64_t>(engine::Clock::ticks_msec());
}

bool LocalPlayer::_has_follow_target() const { return live(_follow_target_ref.get()); }

// Forgets the last plan and the waiting time, so the next `_update_follow` may plan at once.
void LocalPlayer::_invalidate_follow_plan() {
    _follow_has_plan_key = false;
    _follow_retry_not_before_msec = 0;
}

bool LocalPlayer::_follow_record_pending(bool probes_only) const {
    return std::any_of(pending_moves.begin(), pending_moves.end(), [&](const PendingMove& m) {
        return m.path_owner == NAVIGATION_OWNER_FOLLOW && (!probes_only || m.collision_probe);
    });
}

bool LocalPlayer::begin_follow_target(Entity* target_entity) {
    if (!live(target_entity) || target_entity->is_dead() || _interact_entity_floor(target_entity) != current_z) {
        // A failed start also ends a follow that was already running.
        cancel_follow_target("target_lost");
        return false;
    }
    // Choosing the same target again keeps the path and the probe latch; the forced update below
    // then plans anew.
    if (target_entity != _follow_target_ref.get()) {
        _manual_navigation_latched = false;
        if (navigation_owner == NAVIGATION_OWNER_FOLLOW) {
            buffered_input.clear();
            _drop_path();
        }
        _follow_target_ref = target_entity;
        // Kept apart from the reference, so that `_update_follow` can tell a target that vanished
        // from none having been chosen.
        _follow_target_set = true;
        _collision_probe_latch.clear();
        _invalidate_follow_plan();
    }
    _follow_target_z = _interact_entity_floor(target_entity);
    _update_follow(true);
    return true;
}

bool LocalPlayer::cancel_follow_target(const std::string& /*reason*/) {
    const bool had = _follow_target_set;
    _follow_target_ref = {};
    _follow_target_set = false;
    _follow_target_z = current_z;
    _collision_probe_latch.clear();
    _invalidate_follow_plan();
    if (navigation_owner == NAVIGATION_OWNER_FOLLOW) {
        buffered_input.clear();
        navigation_owner.clear();
        _drop_path();
    }
    return had;
}

// Keeps the route behind the target up to date. A lost target or a change of floor ends the
// follow, while death, disabled input, a stun or a pending interaction merely pauses it.
void LocalPlayer::_update_follow(bool force_replan) {
    Entity* target = _follow_target_ref.get();
    if (!live(target)) {
        if (_follow_target_set) cancel_follow_target("target_despawned");
        return;
    }
    if (!target->is_inside_tree() || target->is_dead()) {
        cancel_follow_target("target_dead");
        return;
    }
    if (const int floor = _interact_entity_floor(target); floor != current_z || floor != _follow_target_z) {
        cancel_follow_target("floor_changed");
        return;
    }
    if (Entity::is_dead() || is_playing_dead() || !input_enabled() || is_mobility_presentation_active() ||
        _interact_payload)
        return;
    const std::int64_t now = _follow_now_msec();
    if (now < _follow_stunned_until_msec) return;

    const Vector2i target_cell = _interact_entity_grid(target);
    const Vector2i own = authoritative_grid;
    const bool owned = navigation_owner == NAVIGATION_OWNER_FOLLOW;
    if (chebyshev(own, target_cell) <= FOLLOW_STOP_RANGE) {
        if (owned) {
            buffered_input.clear();
            _drop_path();
        }
        _follow_last_plan_origin = own;
        _follow_last_plan_target = target_cell;
        // Being in range counts as a plan for this target cell. When the target steps away its
        // cell differs from the key, and a new route is planned without waiting.
        _follow_has_plan_key = true;
        _follow_retry_not_before_msec = 0;
        return;
    }
    const bool moved = force_replan || !_follow_has_plan_key || target_cell != _follow_last_plan_target;
    // An unanswered probe holds everything up, even when the target has moved, because its answer
    // decides which cell a new route starts from.
    if (_follow_record_pending(true)) return;
    if (!moved && owned) {
        if (_follow_record_pending(false) || is_animating) return;
        // Steps left over here were turned down earlier, so they are retried at intervals rather
        // than on each update.
        if (!path_steps.empty()) {
            if (now < _follow_retry_not_before_msec) return;
            _follow_retry_not_before_msec = now + FOLLOW_RETRY_BACKOFF_MS;
            _consume_path_step();
            return;
        }
        // A new own cell allows the next plan at once; from the same cell it has to wait.
        if (own == _follow_last_plan_origin && now < _follow_retry_not_before_msec) return;
    }
    // A follow does not take over while another owner's path or steps are still under way.
    if (!owned && (!path_steps.empty() || !pending_moves.empty() || is_animating)) return;
    _follow_last_plan_origin = own;
    _follow_last_plan_target = target_cell;
    _follow_has_plan_key = true;
    _follow_retry_not_before_msec = now + FOLLOW_RETRY_BACKOFF_MS;
    move_to_grid(target_cell, FOLLOW_STOP_RANGE, true, std::string(NAVIGATION_OWNER_FOLLOW), false);
    // Once a step is on its way the wait is lifted, so the next plan is not delayed on arrival. If
    // nothing moved, the backoff set above stays.
    if (_follow_record_pending(false) || is_animating) _follow_retry_not_before_msec = 0;
}

void LocalPlayer::_sync_follow_action_locks(const Value& conditions) {
    // Lifted first, so a list without a stun, or a value that is no list, ends the lock.
    _follow_stunned_until_msec = 0;
    if (!conditions.is_array()) return;
    for (const Value& condition : conditions) {
        if (ConditionVisuals::condition_key(condition) != "stunned") continue;
        const std::int64_t remaining = std::clamp<std::int64_t>(val::get_int(condition, "remaining_ms"), 0,
                                                                MAX_STUN_LOCK_MS);
        if (remaining > 0) {
            // With 1,500 ms remaining, within the cap, at clock 10,000, the follow rests until
            // 11,500. Only the follow's own route is dropped; one chosen by the player stays.
            _follow_stunned_until_msec = _follow_now_msec() + remaining;
            if (navigation_owner == NAVIGATION_OWNER_FOLLOW) {
                buffered_input.clear();
                movement_path.clear();
                path_steps.clear();
                _invalidate_follow_plan();
                update_path_visualization();
            }
        }
        return;
    }
}

// Once a follow's step is settled, plans again for the goal that replaced the follow meanwhile, as
// the old route began at a cell that may no longer hold. Returns true if it handed a goal to
// `move_to_grid`.
bool LocalPlayer::_replan_superseding_navigation_after_follow_settlement(const std::string& owner) {
    if (owner != NAVIGATION_OWNER_FOLLOW) return false;
    if (navigation_owner == NAVIGATION_OWNER_USER) {
        move_to_grid(final_target_grid, _navigation_stop_range, true, navigation_owner, false);
        return true;
    }
    if (navigation_owner != NAVIGATION_OWNER_INTERACT) return false;
    if (!_interact_payload) {
        navigation_owner.clear();
        return false;
    }
    // Preserving the interaction matters twice: it keeps the payload, and it keeps
    // `navigation_owner`, passed here by reference, from being cleared before it is read. A plain
    // cell may be approached from any tile in range, an entity by way of its own cell, as when the
    // interaction began.
    move_to_grid(_interact_target, _interact_range, true, navigation_owner, !_interact_has_entity);
    return true;
}

}  // namespace game
