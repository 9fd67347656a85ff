#pragma once
// The own character. The server is authoritative for where it stands; to hide the
// network's delay the client predicts each step: the predicted cell moves at once,
// the step is shown, `move` {direction, seq} goes out and a PendingMove is kept
// until the own entry of a world update reports `last_processed_seq`. An answer
// that agrees plays a footstep; one that disagrees glides (under 80 px) or snaps
// the character to the server's cell; steps unanswered for 2 s roll back. A step
// into a cell believed blocked is sent as a collision probe and shown only once
// accepted. Held keys reach it through the child InputManager's intents; the
// scene's managers set it up, freeze it, relocate it and reset it on a map change.
//
// Control is allowed only while no block reason is set ("chat", "hotkey",
// "pause", "watch", "busy", ...): each blocker sets and lifts its own.
//
// Implemented in local_player.cpp (entry points, frame, collision query),
// local_player_steps.cpp (dispatch, sending, probes, timeout, the shown step),
// local_player_answers.cpp (answers, corrections, pushes, snaps),
// local_player_intents.cpp (keys, turns, gaits, game-master flying) and
// local_player_navigation.cpp (planned paths, walk-then-interact, following).

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "src/entities/entity.h"
#include "src/entities/pending_move.h"
#include "src/services/local_player_flags.h"

namespace game {

struct EntityRegistries;
class GameMap;
class HudLinks;
class InputManager;
class PathOverlay;

class LocalPlayer : public Entity, public LocalPlayerFlags {
public:
    static constexpr std::string_view SCENE = "scenes/entities/LocalPlayer";

    static constexpr float RECONCILIATION_SNAP_THRESHOLD = 80.0f;  // px: shorter glides, longer snaps
    static constexpr double BUFFER_SEND_THRESHOLD = 0.8;           // step progress from which one step buffers
    static constexpr double SERVER_TIMEOUT_S = 2.0;                // unanswered steps roll back after this
    static constexpr double RECONCILE_SUMMARY_S = 60.0;
    static constexpr int GLIDE_MS = 150;
    static constexpr double FALLBACK_STEP_S = 0.4;
    static constexpr std::int64_t FOLLOW_REJECT_BACKOFF_MS = 1000;
    // Navigation.
    static constexpr int MAX_PATH_STEPS = 64;
    static constexpr int FOLLOW_STOP_RANGE = 1;
    static constexpr std::int64_t FOLLOW_RETRY_BACKOFF_MS = 350;
    static constexpr std::string_view NAVIGATION_OWNER_NONE = "";
    static constexpr std::string_view NAVIGATION_OWNER_USER = "user";
    static constexpr std::string_view NAVIGATION_OWNER_INTERACT = "interact";
    static constexpr std::string_view NAVIGATION_OWNER_FOLLOW = "follow";
    static constexpr int PATH_SEARCH_ROUNDS = 1000;
    static constexpr double ORTHOGONAL_STEP_COST = 1.0;
    static constexpr double DIAGONAL_STEP_COST = 1.414;
    // A stun held longer than this is taken as this long: the server's number cannot freeze following for good.
    static constexpr std::int64_t MAX_STUN_LOCK_MS = 60000;
    // Bounds of the server's numbers before they time a step.
    static constexpr double MAX_SPEED_POINTS = 100000.0;
    static constexpr std::int64_t MAX_SERVER_STEP_MS = 10000;
    // Gaits and flying.
    static constexpr std::int64_t GAIT_RETRY_MS = 400;
    static constexpr int GAIT_MAX_TRIES = 5;
    static constexpr int SPRINT_START_ENERGY = 2;
    static constexpr double GM_TELEPORT_INTERVAL_S = 0.05;
    static constexpr double GM_FLY_TURN_DELAY_S = 0.3;
    static constexpr double BASE_LIGHT_ENERGY = 0.3;
    static constexpr float GHOST_OPACITY = 0.5f;

    explicit LocalPlayer(std::string name = "LocalPlayer");
    ~LocalPlayer() override;

    [[nodiscard]] std::int64_t player_id() const { return engine::val::get_int(player_data, "id"); }
    [[nodiscard]] InputManager* input_manager() const;
    [[nodiscard]] PathOverlay* path_overlay() const;

    // --- what the session reads ---
    [[nodiscard]] bool character_dead() const override { return Entity::is_dead(); }
    [[nodiscard]] bool character_in_combat() const override { return in_combat; }
    [[nodiscard]] bool character_pvp_locked() const override { return pvp_locked; }
    using Entity::is_dead;

    // --- control ---
    [[nodiscard]] bool input_enabled() const { return _input_blocks.empty(); }
    void set_input_block(const std::string& reason, bool blocked);
    [[nodiscard]] bool has_input_block(const std::string& reason) const { return _input_blocks.contains(reason); }
    [[nodiscard]] const std::set<std::string>& input_blocks() const { return _input_blocks; }
    // For callers that switch control as a whole: under the reason "direct".
    void set_input_enabled(bool enabled) { set_input_block("direct", !enabled); }

    // --- entry points of the scene's managers ---
    void setup_player(const Value& data) override;
    void set_busy_frozen(bool frozen);
    void prepare_authoritative_mobility(engine::Vector2i to) override;
    void reset_for_map_change(engine::Vector2i cell, int z);
    void update_light_energy(double multiplier) override;
    void set_combat_flags(bool combat, bool locked);
    void _on_world_update_for_player(const Value& delta);
    void _on_playing_dead_changed() override;
    void _on_dead_changed() override {}
    void _on_player_stats_updated(std::int64_t player_id, const Value& stats);
    void _on_gm_ghost_changed(bool enabled);

    // --- steps ---
    bool _gate_dispatch(const std::string& direction);
    bool _send_move(const std::string& direction);
    bool _send_collision_probe(const std::string& direction, engine::Vector2i from, engine::Vector2i to, bool diagonal,
                               bool path_owned = false);
    [[nodiscard]] bool is_regular_locomotion_active() const override;
    [[nodiscard]] ServerCells server_cells() const override {
        return {authoritative_grid, latest_server_grid, target_grid};
    }
    [[nodiscard]] bool _walking() const override { return is_animating; }
    [[nodiscard]] bool is_mobility_presentation_active() const { return false; }

    // --- collision query (z -999: the current floor) ---
    [[nodiscard]] bool has_collision_at_grid(engine::Vector2i cell) const;
    // The cells characters block now (keys of cell_key), for many queries while nothing moves.
    [[nodiscard]] std::unordered_set<std::int64_t> _occupied_cells() const;
    [[nodiscard]] static std::int64_t cell_key(engine::Vector2i c) {
        return (static_cast<std::int64_t>(c.x) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(c.y));
    }
    [[nodiscard]] Entity* get_player_at_grid(engine::Vector2i cell, int z = -999) const;
    [[nodiscard]] Entity* get_monster_at_grid(engine::Vector2i cell, int z = -999) const;

    // --- step timing ---
    [[nodiscard]] int get_step_duration_ms(bool is_diagonal, engine::Vector2i dest_grid);
    [[nodiscard]] std::pair<int, int> ground_speed_at(engine::Vector2i grid);
    void apply_move_speed_points(double points);
    void apply_move_duration_ms(std::int64_t duration_ms);

    // --- intents ---
    void _on_move_intent(const std::string& direction);
    void _on_turn_intent(const std::string& direction);
    void _take_manual_control(const char* reason);
    void _on_gait_intent(const std::string& wanted);
    void _apply_turn(const std::string& direction);
    [[nodiscard]] static std::string gait_skill(const std::string& wanted, const std::string& current);
    void gm_change_floor(int delta_z);

    // --- navigation (local_player_navigation.cpp) ---
    void update_path_visualization();
    void move_to_grid(engine::Vector2i target_grid_dest, int stop_range = -1, bool preserve_pending_interact = false,
                      const std::string& owner = "user", bool any_tile_in_range = false);
    void navigate_and_interact(engine::Vector2i target_grid, const Value& payload, int act_range = 1);
    bool navigate_and_interact_entity(Entity* target_entity, const Value& payload, int act_range);
    bool cancel_pending_interact(const std::string& reason = "superseded");
    bool begin_follow_target(Entity* target_entity);
    bool cancel_follow_target(const std::string& reason = "cancelled");
    [[nodiscard]] Entity* follow_target() const { return _follow_target_ref.get(); }
    [[nodiscard]] bool has_pending_interact() const { return _interact_payload.has_value(); }
    [[nodiscard]] engine::Vector2i interact_target() const { return _interact_target; }
    [[nodiscard]] std::int64_t follow_retry_not_before_msec() const { return _follow_retry_not_before_msec; }
    [[nodiscard]] std::int64_t follow_stunned_until_msec() const { return _follow_stunned_until_msec; }
    [[nodiscard]] static double _distance_to_reach(engine::Vector2i tile, engine::Vector2i target, int reach);
    [[nodiscard]] static engine::Vector2i _interact_entity_grid(const Entity* entity);
    [[nodiscard]] static int _interact_entity_floor(const Entity* entity);
    void _consume_path_step();
    void _clear_blocked_path(const std::string& owner);
    void _clear_blocked_path() { _clear_blocked_path(navigation_owner); }
    void _sync_follow_action_locks(const Value& conditions);
    void _update_interact_target();
    void _update_follow(bool force_replan = false);
    // What the last plan cost: rounds of the search and collision queries it ran.
    struct PathPlanStats {
        int rounds = 0;
        int collision_queries = 0;
        bool found = false;
    };
    PathPlanStats last_plan_stats;

    void _update_sprite_animation() override;
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

    // --- prediction state ---
    std::int64_t next_seq = 1;
    std::deque<PendingMove> pending_moves;
    engine::Vector2i predicted_grid;
    engine::Vector2i authoritative_grid;  // the last cell the server reported: the true cell for range checks
    bool is_animating = false;
    double animation_progress = 0.0;
    engine::Vector2 animation_from;
    engine::Vector2 animation_to;
    int current_move_duration_ms = 0;
    bool is_reconciling = false;
    bool _walk_was_idle = true;
    bool _walk_lead_in = false;
    std::string buffered_input;
    std::string current_direction;
    std::string _pending_turn_dir;
    std::string _movement_feedback_latch;
    std::string _collision_probe_latch;
    double time_since_last_confirm = 0.0;
    int level = 1;
    double speed_points = 0.0;
    int step_duration_cardinal_ms = 0;
    EntityRegistries* entity_registry = nullptr;
    int footsteps_played = 0;  // confirmed and accepted steps that sounded

    // --- navigation state the steps share (owner "", "user", "interact" or "follow") ---
    std::string navigation_owner;
    std::vector<engine::Vector2i> movement_path;
    std::vector<std::string> path_steps;
    engine::Vector2i final_target_grid;
    int _navigation_stop_range = -1;

    // --- set-up, freezes, gaits, flying ---
    bool in_combat = false;
    bool pvp_locked = false;
    int energy = 100;
    std::string _gait_wanted = "walk";
    int _gait_tries = 0;
    std::int64_t _gait_sent_ms = 0;
    bool _gait_settled = true;
    bool _manual_navigation_latched = false;
    bool _gm_teleport_active = false;
    engine::Vector2i _gm_teleport_cursor;
    int _gm_teleport_cursor_z = 0;
    double _gm_teleport_next_s = 0.0;
    int _light_floor_configured = -1000;
    bool _light_floor_known = false;

    // Hooks that replace one outward call each when set (tests, tools).
    std::function<bool(const std::string& direction, std::int64_t seq)> _movement_packet_sender;
    std::function<bool(int cost)> _movement_ap_checker;
    std::function<void(int cost)> _movement_ap_consumer;
    std::function<void(const std::string& message_key)> _movement_feedback_sender;
    std::function<std::int64_t()> _follow_clock_msec;  // milliseconds; the engine's monotonic clock without it

    engine::Signal<engine::Vector2i, int> move_started;
    engine::Signal<const Value&> reached_interact_target;
    engine::Signal<const Value&, const std::string&> pending_interact_cancelled;
    engine::Signal<> manual_navigation_requested;

private:
    // steps
    void _start_step_animation(engine::Vector2i from, engine::Vector2i to, bool lead_in);
    void _animation_stage(double delta);
    void _end_of_step();
    void _confirmation_timeout(double delta);
    [[nodiscard]] bool _can_afford(int cost) const;
    void _consume(int cost);
    void _report_movement_failure_once(const std::string& reason, const std::string& direction,
                                       engine::Vector2i cell, const std::string& message_key);
    [[nodiscard]] static std::string _failure_key(const std::string& reason, const std::string& direction,
                                                  engine::Vector2i cell);
    void _show_first_pending();
    // answers
    void _reconcile(engine::Vector2i server_cell, const std::string& rejected_owner);
    void _settle_collision_probe(const PendingMove& probe, engine::Vector2i server_cell, std::int64_t duration_ms);
    void _animate_server_push(engine::Vector2i from, engine::Vector2i to, engine::Vector2i offset,
                              std::int64_t duration_ms, bool had_facing);
    void _snap_to(engine::Vector2i cell, std::int64_t duration_ms);
    void _count_mismatch();
    void _play_footstep();
    bool _replan_superseding_navigation_after_follow_settlement(const std::string& owner);
    // shared resets
    void _drop_prediction();  // records, path (owner none), buffer
    void _stand_on(engine::Vector2i cell);
    // navigation
    void _check_interact_arrival();
    void _invalidate_follow_plan();
    [[nodiscard]] bool _has_follow_target() const;
    [[nodiscard]] std::int64_t _follow_now_msec() const;
    [[nodiscard]] bool _follow_record_pending(bool probes_only) const;
    [[nodiscard]] std::vector<engine::Vector2i> _plan_path(engine::Vector2i start, engine::Vector2i dest, int reach);
    void _drop_path();
    [[nodiscard]] engine::Vector2i _drawn_cell() const { return cell_at(get_position()); }
    [[nodiscard]] HudLinks* _hud() const;
    void _gm_fly(const std::string& direction);
    void _gm_teleport_to(engine::Vector2i cell, int z);
    [[nodiscard]] bool _socket_connected() const;

    std::set<std::string> _input_blocks;
    engine::ObjectRef<PathOverlay> _path_overlay;
    engine::ObjectRef<GameMap> _game_map;
    int _mismatch_count = 0;
    double _mismatch_window_started_s = -1.0;
    double _clock_s = 0.0;  // seconds of this character's frames, for the summary window
    // walk-then-interact
    std::optional<Value> _interact_payload;
    engine::Vector2i _interact_target;
    int _interact_range = 1;
    engine::ObjectRef<Entity> _interact_entity_ref;
    bool _interact_has_entity = false;
    int _interact_entity_z = 0;
    engine::Vector2i _interact_last_path_origin;
    // following
    engine::ObjectRef<Entity> _follow_target_ref;
    bool _follow_target_set = false;
    int _follow_target_z = 0;
    engine::Vector2i _follow_last_plan_origin;
    engine::Vector2i _follow_last_plan_target;
    bool _follow_has_plan_key = false;
    std::int64_t _follow_retry_not_before_msec = 0;
    std::int64_t _follow_stunned_until_msec = 0;
};

}  // namespace game
