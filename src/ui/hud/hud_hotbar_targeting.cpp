// The skill bar's cell picks: a tile skill, a corpse skill, an ally skill without a
// support target and an item placement each ask the game root to run its tile
// targeting, and the request goes out once a cell is chosen. Pressing the same skill
// again cancels; another skill replaces the pick silently. While a pick runs the
// profession slot is tinted.

#include <algorithm>

#include "engine/core/Signal.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Node2D.h"
#include "src/ui/game_root_links.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/log.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_game_log.h"
#include "src/ui/hud/hud_hotbar.h"

namespace game {

using engine::Value;
using engine::Vector2i;

namespace {

// Carries a cell pick from its start to the request sent for the chosen cell. _begin_tile_pick
// connects the game root's signals, starts its targeting and stores the pick's id in
// _tile_targeting_skill_id; the signal handlers ignore an id that differs from it. A selection or
// a cancel clears the pick, while a rejected cell only logs the reason chosen here, with range as
// the answer for unlisted reasons. Item placements share this path under a prefixed id, with their
// definition and instance ids stored beside it.
const char* rejection_key(const std::string& reason) {
    if (reason == "no_corpse") return "ERROR_SKILL_NO_CORPSE";
    if (reason == "no_ally") return "ERROR_SKILL_NO_ALLY";
    return "ERROR_SKILL_RANGE";
}

// Types other than the two player kinds get the general tile prompt.
const char* prompt_key(std::string_view type) {
    if (type == "dead_player") return "SKILL_TARGETING_SELECT_CORPSE";
    if (type == "ally_player") return "SKILL_TARGETING_SELECT_ALLY";
    return "SKILL_TARGETING_SELECT_TILE";
}

// Limits the value to 0 through 1048576 before narrowing, so a negative range becomes 0 and
// 5000000000 becomes 1048576 instead of wrapping.
int clamp_int(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, 1 << 20)); }

}  // namespace

Value HudHotbar::targeting_prompt_runs(std::string_view type) {
    Value runs = Value::array();
    HudGameLog::_append_system_run(runs, "text", engine::tr(prompt_key(type)) + " ");
    HudGameLog::_append_system_run(runs, "secondary", "(");
    const Value keys = {{"right_click", Value::array({{{"kind", "keycap"}, {"text", engine::tr("INPUT_RIGHT_CLICK")}}})},
                        {"escape", Value::array({{{"kind", "keycap"}, {"text", engine::tr("INPUT_KEY_ESCAPE")}}})}};
    // The composed hint is copied run by run, keeping only kind and text, so that it lies in the
    // same flat array as the prompt and the brackets.
    for (const Value& run : HudGameLog::compose_game_log_runs(engine::tr("SKILL_TARGETING_CANCEL_HINT"), keys, "secondary"))
        HudGameLog::_append_system_run(runs, engine::val::get_string(run, "kind"), engine::val::get_string(run, "text"));
    HudGameLog::_append_system_run(runs, "secondary", ").");
    return runs;
}

void HudHotbar::_connect_targeting(GameRootLinks& root) {
    // Connects once for each new root. Connecting again to the same one would run the handlers
    // twice and log each rejection twice.
    if (_targeting_root.get() == static_cast<engine::Node*>(root.root_node())) return;
    _targeting_root = static_cast<engine::Node*>(root.root_node());
    root.skill_tile_selected.connect(&_hud, [this](const std::string& id, Vector2i tile, std::int64_t target) {
        _on_skill_tile_selected(id, tile, target);
    });
    root.skill_tile_target_cancelled.connect(&_hud, [this](const std::string& id) { _on_skill_tile_target_cancelled(id); });
    root.skill_tile_target_rejected.connect(&_hud, [this](const std::string& id, Vector2i tile, const std::string& reason) {
        _on_skill_tile_target_rejected(id, tile, reason);
    });
}

bool HudHotbar::_begin_tile_pick(const std::string& id, std::int64_t range, std::int64_t radius, const std::string& scope,
                                 std::int64_t max_targets, const std::string& type, const std::vector<Vector2i>& offsets) {
    GameRootLinks* root = _game_root();
    if (!root) return false;
    _connect_targeting(*root);
    // The root is asked as well as the stored id: if its targeting has already ended, the press
    // starts a new pick instead of cancelling.
    if (_tile_targeting_skill_id == id && root->is_skill_tile_targeting(id)) {
        root->cancel_skill_tile_targeting(true);  // the cancel signal clears the pick
        return false;
    }
    if (!root->begin_skill_tile_targeting(id, clamp_int(range), clamp_int(radius), scope, clamp_int(max_targets), type,
                                          offsets))
        return false;
    // Stored only after the root has accepted, so a refusal brings no tint and no prompt. The
    // handlers depend on this id to recognise their signals.
    _tile_targeting_skill_id = id;
    _set_targeting_tint(true);
    const Value runs = targeting_prompt_runs(type);
    _hud.add_game_log_runs(runs, "info");
    return true;
}

void HudHotbar::begin_use_item_targeting(const std::string& def_id, std::int64_t iid, std::int64_t max_range) {
    // The id joins prefix, definition and instance: "trap" with instance 42 gives
    // "use_item:trap:42". Using the same item again therefore makes the same id and cancels, while
    // another instance counts as a new pick.
    _begin_tile_pick(std::string(USE_ITEM_TARGET_PREFIX) + def_id + ":" + std::to_string(iid), max_range, 0, "", 0, "tile",
                     {});
    if (_tile_targeting_skill_id.starts_with(USE_ITEM_TARGET_PREFIX)) {
        _tile_targeting_item_def = def_id;
        _tile_targeting_item_iid = iid;
    }
}

// Only a "healing_field" skill has offsets; other kinds pass an empty list to the targeting.
std::vector<Vector2i> HudHotbar::_field_offsets_for_rank(const std::string& skill_id, const HotbarEntryInfo& info) const {
    if (info.effect_kind != "healing_field") return {};
    const std::int64_t rank = std::max<std::int64_t>(1, _learned_level(skill_id, _player_data()));
    // The rank says how many offsets are taken from the front of the list, within its length. With
    // nine offsets, rank 3 takes the first three, rank 12 takes all nine, and an unlearned skill
    // counts as rank 1.
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(rank, static_cast<std::int64_t>(info.field_tile_offsets.size())));
    return {info.field_tile_offsets.begin(), info.field_tile_offsets.begin() + static_cast<std::ptrdiff_t>(count)};
}

void HudHotbar::_set_targeting_tint(bool on) {
    if (SkillButton* button = profession_button())
        button->set_modulate(on ? PICK_TINT : engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
}

// Clears only the bar's own state and tint. The root is not told, so a caller that ends a pick
// early must stop the root's targeting itself.
void HudHotbar::_clear_tile_pick() {
    _tile_targeting_skill_id.clear();
    _tile_targeting_item_def.clear();
    _tile_targeting_item_iid = 0;
    _set_targeting_tint(false);
}

void HudHotbar::_cancel_tile_targeting(bool notify) {
    if (_tile_targeting_skill_id.empty()) return;
    GameRootLinks* root = _game_root();
    // When the root reports a cancel, _on_skill_tile_target_cancelled clears the pick and logs the
    // message. Clearing here first would empty the stored id, and that handler would then ignore
    // the signal.
    if (notify && root && root->cancel_skill_tile_targeting(true)) return;  // its signal does the rest
    // The quiet way, taken when no notice is wanted or the root had nothing to cancel: the state
    // is cleared directly and no message is logged.
    if (root) root->cancel_skill_tile_targeting(false);
    _clear_tile_pick();
}

void HudHotbar::_on_skill_tile_selected(const std::string& id, Vector2i tile, std::int64_t target_id) {
    // Drops signals for a pick that has been replaced or already cleared, so a late selection
    // sends no request.
    if (id.empty() || id != _tile_targeting_skill_id) return;
    // The item's ids are copied out before _clear_tile_pick, which empties both members.
    const std::string def = _tile_targeting_item_def;
    const std::int64_t iid = _tile_targeting_item_iid;
    const bool item = id.starts_with(USE_ITEM_TARGET_PREFIX);
    // The pick ends before the socket is looked up, so the tint goes away even when there is no
    // connection service to send through.
    _clear_tile_pick();
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (item) {
        // The definition and instance ids were kept apart: the text id is never split.
        if (ws && !def.empty()) ws->send_use_item(def, iid, 0, Value::array({tile.x, tile.y}));
        return;
    }
    if (Log* log = Log::get()) log->debug("ui", "skill_used", {{"skill", id}, {"tile_x", tile.x}, {"tile_y", tile.y}});
    if (ws) ws->send_use_skill(id, target_id, true, tile.x, tile.y);
}

void HudHotbar::_on_skill_tile_target_cancelled(const std::string& id) {
    // A cancel reported for an earlier skill does not match the stored id, so it neither clears
    // the newer pick nor logs a message.
    if (id.empty() || id != _tile_targeting_skill_id) return;
    _clear_tile_pick();
    _log(engine::tr("SKILL_TARGETING_CANCELLED"), "info");
}

void HudHotbar::_on_skill_tile_target_rejected(const std::string& id, Vector2i /*tile*/, const std::string& reason) {
    if (id.empty() || id != _tile_targeting_skill_id) return;
    // The stored pick and its tint stay as they are, so a later selection under the same id is
    // still accepted.
    _log(engine::tr(rejection_key(reason)), "error");
}

}  // namespace game
