// The HUD's dispatch of the character's merged statistics to its bars, the
// overweight warning, the own statistics deltas and the loss of the connection.

#include <algorithm>
#include <cmath>

#include "engine/ui/Label.h"
#include "src/services/game_session_service_new.h"
#include "src/core/global.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"

namespace game {

namespace val = engine::val;

// Fields missing from the record fall back to the defaults given here, so a record without
// "current_hp" shows 100. Only the identity and the overweight check are skipped when their field
// is absent.
void HUD::_on_player_stats_updated(const Value& stats) {
    if (!stats.is_object()) return;
    // 1: the profession slot syncs here with the hotbar.
    // 2: the identity, when the statistics name the profession.
    if (val::has(stats, "profession"))
        _show_identity(val::get_string(stats, "name"), val::get_string(stats, "profession", "novice"));
    update_level(val::get_int(stats, "level", 1), val::get_float(stats, "experience", 0.0),
                 val::get_float(stats, "max_exp", 100.0), val::get_bool(stats, "base_max", false));
    update_job_level(val::get_int(stats, "job_level", 1), val::get_float(stats, "job_experience", 0.0),
                     val::get_float(stats, "max_job_exp", 100.0), val::get_bool(stats, "job_max", false));
    update_hp(val::get_float(stats, "current_hp", 100.0), val::get_float(stats, "max_hp", 100.0));
    update_mana(val::get_float(stats, "current_mana", 100.0), val::get_float(stats, "max_mana", 100.0));
    // The clamp keeps the narrowing to int in range: at most 1,000,000 / 2 = 500,000 points are
    // added. The division drops the remainder, so agility 7 adds 3.
    const std::int64_t agility = std::clamp<std::int64_t>(val::get_int(stats, "agility", 0), 0, 1'000'000);
    max_action_points = BASE_MAX_ACTION_POINTS + static_cast<int>(agility / 2);
    // A lower maximum cuts the current points down to it; a higher one does not refill them. Both
    // values must be settled before update_action_points() below.
    action_points = std::min(action_points, max_action_points);
    update_level_up_buttons(val::get_int(stats, "stat_points", 0), val::get_int(stats, "skill_points", 0));
    update_action_points(action_points);
    _check_overweight_notice(stats);
}

// Fills the bars from the record the session already holds, without waiting for a statistics
// update. Health, mana and action points are left as they are.
void HUD::_show_session_record() {
    GameSessionServiceNew* session = GameSessionServiceNew::get();
    if (!session) return;
    const Value& record = session->get_player_data();
    if (!record.is_object() || record.empty()) return;
    update_level(val::get_int(record, "level", 1), val::get_float(record, "experience", 0.0),
                 val::get_float(record, "max_exp", 100.0), val::get_bool(record, "base_max", false));
    update_job_level(val::get_int(record, "job_level", 1), val::get_float(record, "job_experience", 0.0),
                     val::get_float(record, "max_job_exp", 100.0), val::get_bool(record, "job_max", false));
    update_level_up_buttons(val::get_int(record, "stat_points", 0), val::get_int(record, "skill_points", 0));
    // The conditions the character entered with (with the hotbar, its record's other half loads here).
    if (val::has(record, "active_conditions")) _apply_active_conditions(val::get(record, "active_conditions"));
}

// Two thresholds keep the warning from repeating while the weight hovers around one of them. With
// a capacity of 2000, a weight of 1910 leaves 90 and warns once; 1880 leaves 120 and changes
// nothing; 1840 leaves 160 and re-arms.
void HUD::_check_overweight_notice(const Value& stats) {
    if (!val::has(stats, "carry_capacity")) return;
    const double free_capacity = val::get_float(stats, "carry_capacity", 0.0) - val::get_float(stats, "current_weight", 0.0);
    if (free_capacity >= CARRY_REARM_FREE) {
        _overweight_announced = false;
        return;
    }
    if (free_capacity >= CARRY_WARN_FREE || _overweight_announced) return;
    _overweight_announced = true;
    // Cut to whole units, so 99.9 is told as 99, and an overloaded character with negative free
    // capacity gets 0.
    const auto whole = static_cast<std::int64_t>(std::max(0.0, std::trunc(free_capacity)));
    _notify("overweight", Value::array({std::to_string(whole)}));
}

void HUD::_on_own_stats_delta(std::int64_t player_id, const Value& delta) {
    const GameSessionServiceNew* session = GameSessionServiceNew::get();
    if (!session || player_id != session->get_player_id() || !delta.is_object()) return;
    // Death wins over a condition list in the same delta: the list is ignored and the icons are
    // cleared. Without either field the icons stay unchanged.
    if (val::get_bool(delta, "is_dead")) {
        _clear_active_conditions();
        _hotbar->_cancel_tile_targeting(true);
    } else if (val::has(delta, "active_conditions")) _apply_active_conditions(val::get(delta, "active_conditions"));
}

void HUD::_on_game_connection_lost() {
    // Sustained conditions have no deadline, so the local countdown would never remove their
    // icons.
    _clear_active_conditions();
    _hotbar->_cancel_tile_targeting(false);
}

}  // namespace game
