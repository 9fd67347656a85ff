// The skill bar's use: the slot press, skill and item use, the refusals the
// server reports, and the cooldowns the slots show. The server decides every
// outcome; the client's refusals only spare a request that would be refused.

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "engine/render/Node2D.h"
#include "src/ui/game_root_links.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/log.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/core/store_text.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/overlays/combine_items_window.h"
#include "src/ui/overlays/crafting_window.h"
#include "src/ui/overlays/shop_name_dialog.h"
#include "src/ui/overlays/shop_window.h"

namespace game {

namespace val = engine::val;
using engine::Value;

namespace {

// The trading stall's job: the own open stall's manage view, else the name dialog that opens one.
void open_stall(HUD& hud) {
    auto* window = hud.get_node_as<ShopWindow>(std::string(ShopWindow::NODE_NAME));
    // Without the window, or with no stall of one's own open, the dialog is tried instead; when
    // the HUD has neither node the press does nothing.
    if (window && window->own_shop_open) window->open_manage();
    else if (auto* dialog = hud.get_node_as<ShopNameDialog>(std::string(ShopNameDialog::NODE_NAME))) dialog->open();
}

// The server's refusal reasons and the translation key each one is shown with. A reason missing
// from this table produces no message, so a new server reason needs a row here before players can
// see it.
constexpr std::pair<std::string_view, const char*> SKILL_FAIL_KEYS[] = {
    {"cooldown", "ERROR_COOLDOWN"},
    {"mana", "ERROR_NOT_ENOUGH_MANA"},
    {"range", "ERROR_SKILL_RANGE"},
    {"blocked", "ERROR_SKILL_BLOCKED"},
    {"no_target", "ERROR_SKILL_NO_TARGET"},
    {"unknown", "ERROR_SKILL_UNKNOWN"},
    {"no_item", "ERROR_SKILL_NO_ITEM"},
    {"no_ammo", "ERROR_SKILL_NO_AMMO"},
    {"wrong_ammo", "ERROR_SKILL_WRONG_AMMO"},
    {"wrong_equipment", "ERROR_SKILL_WRONG_EQUIPMENT"},
    {"two_handed", "ERROR_SKILL_TWO_HANDED"},
    {"stunned", "ERROR_SKILL_STUNNED"},
    {"pvp_self", "ERROR_PVP_SELF"},
    {"pvp_safe_zone", "ERROR_PVP_SAFE_ZONE"},
    {"pvp_target_protected", "ERROR_PVP_TARGET_PROTECTED"},
    {"playing_dead", "ERROR_SKILL_PLAYING_DEAD"},
    {"profession", "ERROR_SKILL_PROFESSION"},
    {"energy", "ERROR_SKILL_ENERGY"},
};

// Looks the character up afresh on each call through the "local_player" group, so no pointer
// outlives a scene change. The result is null while the HUD is outside the tree, while the group
// is empty, or when its first node is another type; callers have to check it.
LocalPlayer* own_character(const HUD& hud) {
    engine::SceneTree* tree = hud.get_tree();
    return tree ? dynamic_cast<LocalPlayer*>(tree->get_first_node_in_group("local_player")) : nullptr;
}

}  // namespace

// Compares the whole reason, case included, row by row. The null for an unknown reason is what
// _on_skill_cast_failed tests before it logs, and a found key is a literal, so the pointer stays
// valid.
const char* HudHotbar::skill_fail_key(std::string_view reason) {
    for (const auto& [name, key] : SKILL_FAIL_KEYS)
        if (name == reason) return key;
    return nullptr;
}

// The bar's one time base: seconds, from the engine's millisecond ticks. Every use stamp is taken
// from it, so durations must be in seconds too.
double HudHotbar::_now() { return static_cast<double>(engine::Clock::ticks_msec()) / 1000.0; }

// No character counts as not dead: a press is then stopped by the later checks, not by this one.
bool HudHotbar::_own_character_dead() const {
    const LocalPlayer* own = own_character(_hud);
    return own && own->character_dead();
}

GameRootLinks* HudHotbar::_game_root() const {
    return GameRootLinks::of_tree(_hud.get_tree());
}

// The id is trimmed before it is compared, so padding cannot hide a passive skill. Either source
// is enough: the registered record or the catalog may mark it passive, and the two hands' entries
// count as passive without any record.
bool HudHotbar::_is_passive_skill(const std::string& skill_id) const {
    const std::string id = store_text::trimmed(skill_id);
    if (id == "right_hand" || id == "left_hand") return true;
    if (auto it = available_skills.find(id); it != available_skills.end() && it->second.is_passive) return true;
    const SkillCatalog* catalog = SkillCatalog::get();
    return catalog && catalog->is_passive(id);
}

// Writes the stamp and its duration together, because update_cooldowns shows a cooldown only when
// it finds both. Once MAX_COOLDOWN_IDS ids are held, a new id is ignored while a known one can
// still restart, which bounds the maps even if ids keep arriving.
void HudHotbar::_note_cooldown(const std::string& id, double duration) {
    if (!last_skill_use_time.contains(id) && last_skill_use_time.size() >= MAX_COOLDOWN_IDS) return;
    last_skill_use_time[id] = _now();
    skill_cooldown_durations[id] = duration;
}

void HudHotbar::trigger_skill_cooldown(const std::string& skill_id, double duration) { _note_cooldown(skill_id, duration); }

// Skills are handed on to _use_skill, while entries starting with "item_" are checked, sent and
// put on cooldown right here. An index out of range, an empty slot, an unregistered entry and a
// passive skill all end the press silently.
void HudHotbar::_on_skill_button_pressed(int slot_index) {
    if (slot_index < 0 || slot_index >= SLOT_COUNT) return;
    const std::string entry = skill_slots[slot_index];
    if (_own_character_dead()) return;
    auto it = available_skills.find(entry);
    if (entry == EMPTY || it == available_skills.end() || _is_passive_skill(entry)) return;
    ProfessionCatalog* professions = ProfessionCatalog::get();
    // Only skills the profession catalog knows are held to this rule: one still sitting in a slot
    // does nothing once can_assign_skill_to_hotbar refuses it.
    if (professions && professions->has_skill(entry) && !can_assign_skill_to_hotbar(entry)) return;
    // Skills leave before the cooldown and action point checks below. Their cooldown starts when
    // the server reports the use, in _on_skill_used.
    if (!entry.starts_with("item_")) return _use_skill(entry);
    const HotbarEntryInfo& info = it->second;
    const double now = _now();
    // With a cooldown of 2.0 s and a use at 10.0, a press at 11.5 is refused (1.5 < 2.0) and one
    // at 12.0 passes. An item with no stamp yet passes at once.
    if (auto last = last_skill_use_time.find(entry); last != last_skill_use_time.end() && now - last->second < info.cooldown) {
        _log(engine::tr("ERROR_COOLDOWN"), "cooldown");
        return;
    }
    if (_hud.action_points < info.ap_cost) {
        _log(engine::tr("ERROR_NOT_ENOUGH_AP"), "error");
        return;
    }
    if (!info.item_id.empty()) {
        if (Log* log = Log::get()) log->debug("ui", "item_used", {{"item", info.item_id}});
        if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_use_item(info.item_id);
    }
    // Points and cooldown are taken straight away, without waiting for an answer, so a quick
    // second press already meets the checks above.
    if (info.ap_cost > 0) _hud.consume_ap(static_cast<int>(info.ap_cost));
    _note_cooldown(entry, info.cooldown);
}

// Also the entry point for the jump key, which skips the slot press; that is why the passive and
// dead checks are repeated here. Depending on the skill, the call ends in an opened window, a
// started pick, an approach by the root or a request sent at once.
void HudHotbar::_use_skill(const std::string& skill_id) {
    if (_is_passive_skill(skill_id)) return;
    // Comes before the refusals below, so even a use that is then refused drops a pending
    // approach. The handler in _wire_entity_skill_approach has no message for "new_skill", so the
    // replacement stays quiet.
    if (GameRootLinks* root = _game_root()) root->cancel_pending_entity_skill("new_skill");
    LocalPlayer* own = own_character(_hud);
    if (own && own->character_dead()) return;
    // While playing dead, only the profession's own skill gets past this point.
    if (own && own->is_playing_dead() && skill_id != profession_skill_id) {
        _log(engine::tr("ERROR_SKILL_PLAYING_DEAD"), "error");
        return;
    }
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    SkillCatalog* catalog = SkillCatalog::get();
    if (catalog && catalog->is_job(skill_id)) {
        // A job opens its window instead of being used: the stall, the combining window, or the
        // crafting window, which a crafting job asks the server for.
        if (skill_id == "job_transmutation_combine") {
            if (auto* window = _hud.get_node_as<CombineItemsWindow>(std::string(CombineItemsWindow::NODE_NAME)))
                window->open();
            return;
        }
        if (skill_id == "job_trading_stall") return open_stall(_hud);
        // A job without recipes has nothing to show, so no window opens and no request goes out.
        if (catalog->recipes(skill_id).empty()) return;
        if (auto* window = _hud.get_node_as<CraftingWindow>(std::string(CraftingWindow::NODE_NAME))) window->open(skill_id);
        else if (ws) ws->send_craft_open(skill_id);
        return;
    }
    // The skill's data: its registered record, else the catalog's, else the profession's.
    HotbarEntryInfo info;
    // A registered record counts only if it names a target type; one without it falls through to
    // the catalog, so that an incomplete record does not turn a targeted skill into an untargeted
    // one.
    if (auto it = available_skills.find(skill_id); it != available_skills.end() && !it->second.target_type.empty()) {
        info = it->second;
    } else if (catalog && catalog->has(skill_id)) {
        info.target_type = catalog->target_type(skill_id);
        const SkillDef& def = catalog->get_skill(skill_id);
        info.ally_policy = def.ally_policy;
        info.range = def.range;
        info.effect_scope = def.effect_scope;
        info.effect_radius = def.effect_radius;
        info.effect_max_targets = def.effect_max_targets;
        info.effect_kind = def.effect_kind;
        info.field_tile_offsets = def.field_tile_offsets;
    } else if (ProfessionCatalog* p = ProfessionCatalog::get()) {
        // This source fills in the target type alone; range, area and ally policy keep their
        // defaults.
        if (auto entry = p->hotbar_entry(skill_id)) info.target_type = entry->target_type;
    }
    // An empty type becomes "none", which matches no branch below, so the skill is sent with
    // target 0. The reference keeps the conditional's temporary string alive to the end of the
    // function.
    const std::string& target_type = info.target_type.empty() ? std::string("none") : info.target_type;
    std::int64_t target = 0;
    if (target_type == "tile") {
        // Nothing is sent from here; the pick receives the skill's range and area and the use ends
        // for now.
        _begin_tile_pick(skill_id, info.range, info.effect_radius, info.effect_scope, info.effect_max_targets, "tile",
                         _field_offsets_for_rank(skill_id, info));
        return;
    }
    if (target_type == "dead_player") {
        _begin_tile_pick(skill_id, info.range, 0, "", 0, "dead_player", {});
        return;
    }
    if (target_type == "entity" && info.ally_policy == "self_or_ally") {
        const GameRootLinks* root = _game_root();
        // A chosen support target is used at once, without a pick or an approach. An id of 0
        // stands for none, as does a missing root, and then the player picks an ally instead.
        if (const std::int64_t support = root ? root->support_target_id() : 0; support != 0) {
            if (Log* log = Log::get())
                log->debug("ui", "skill_used", {{"skill", skill_id}, {"target", support}, {"support", true}});
            if (ws) ws->send_use_skill(skill_id, support, false, 0, 0);
            return;
        }
        _begin_tile_pick(skill_id, info.range, 0, "", 0, "ally_player", {});
        return;
    }
    if (target_type == "entity") {
        const GameRootLinks* root = _game_root();
        const Entity* current = root ? root->current_target() : nullptr;
        // Monsters are addressed by monster_id, other entities by the "id" in their player data.
        // If both ways leave 0 there is no usable target, and the use is refused without a
        // request.
        if (const auto* monster = dynamic_cast<const Monster*>(current); monster && monster->monster_id != 0)
            target = monster->monster_id;
        else if (current)
            target = val::get_int(current->player_data, "id");
        if (target == 0) {
            _log(engine::tr("ERROR_SKILL_NO_TARGET"), "error");
            return;
        }
    }
    if (target != 0) {
        // Some skills close in on their target first; the root sends nothing itself.
        GameRootLinks* root = _game_root();
        // The approach range starts at 1 and is kept within 1 to 5: a registered range of 8 is
        // passed as 5, and 0 as 1.
        std::int64_t range = 1;
        if (auto it = available_skills.find(skill_id); it != available_skills.end()) range = it->second.range;
        // The listeners go on before the request, so a signal raised while the request runs is not
        // missed.
        if (root) _wire_entity_skill_approach(root);
        // True means the root has taken the cast over and entity_skill_cast_ready will send it
        // later; sending here as well would use the skill twice. False, or no root, falls through
        // to the direct send.
        if (root && root->request_entity_skill_cast(skill_id, target, static_cast<int>(std::clamp<std::int64_t>(range, 1, 5))))
            return;
    }
    if (Log* log = Log::get()) log->debug("ui", "skill_used", {{"skill", skill_id}, {"target", target}});
    if (ws) ws->send_use_skill(skill_id, target, false, 0, 0);
}

// Connects once per root. Without the comparison every targeted cast would add another pair of
// listeners, and one ready signal would send the skill several times. A different root node is
// remembered and wired anew.
void HudHotbar::_wire_entity_skill_approach(GameRootLinks* root) {
    if (_approach_root.get() == root->root_node()) return;
    _approach_root = root->root_node();
    root->entity_skill_cast_ready.connect(&_hud, [](const std::string& skill, std::int64_t target) {
        if (Log* log = Log::get()) log->debug("ui", "skill_used", {{"skill", skill}, {"target", target}});
        if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_use_skill(skill, target, false, 0, 0);
    });
    root->entity_skill_approach_cancelled.connect(&_hud, [this](const std::string&, std::int64_t, const std::string& reason) {
        // Losing the target and failing to reach it get different messages; other reasons are
        // passed over in silence.
        if (reason == "target_lost" || reason == "target_dead" || reason == "target_despawned")
            _log(engine::tr("ERROR_SKILL_NO_TARGET"), "error");
        else if (reason == "no_path" || reason == "path_blocked")
            _log(engine::tr("ERROR_SKILL_RANGE"), "error");
    });
}

// Starts the cooldown the server reports, for the own player's uses only. Milliseconds become
// seconds for the shared time base: 1500 gives 1.5. A zero or negative cooldown leaves an earlier
// record untouched.
void HudHotbar::_on_skill_used(std::int64_t source_id, const std::string& skill_id, std::int64_t cooldown_ms,
                               std::int64_t /*target_id*/) {
    const WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!ws || source_id != ws->get_current_player_id() || cooldown_ms <= 0) return;
    // The id becomes a map key, so its length is bounded here as the number of ids is in
    // _note_cooldown.
    if (skill_id.size() > MAX_ENTRY_BYTES) return;
    _note_cooldown(skill_id, static_cast<double>(cooldown_ms) / 1000.0);
}

// Other players' failures are ignored, and a reason without a key in the table is dropped without
// a message.
void HudHotbar::_on_skill_cast_failed(std::int64_t source_id, const std::string& /*skill_id*/, const std::string& reason) {
    const WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!ws || source_id != ws->get_current_player_id()) return;
    if (const char* key = skill_fail_key(reason)) _log(engine::tr(key), "error");
}

// Recomputes what each button shows from the stored stamps; nothing counts down between calls, so
// a late or skipped call causes no drift.
void HudHotbar::update_cooldowns() {
    const double now = _now();
    auto show = [&](SkillButton* button, const std::string& id, bool registered) {
        if (!button) return;
        auto last = last_skill_use_time.find(id);
        auto duration = skill_cooldown_durations.find(id);
        // Shown as ready: nothing left, out of a total of 1.0 rather than zero. An entry no longer
        // registered lands here even if its stamp is still stored.
        if (!registered || last == last_skill_use_time.end() || duration == skill_cooldown_durations.end())
            return button->update_cooldown_display(0.0, 1.0);
        // A 5 s cooldown used 2 s ago passes 3 of 5. Expired records are not removed, so after 7 s
        // the button is given -2.
        button->update_cooldown_display(duration->second - (now - last->second), duration->second);
    };
    for (int i = 0; i < SLOT_COUNT; ++i)
        show(slot_button(i), skill_slots[i], skill_slots[i] != EMPTY && available_skills.contains(skill_slots[i]));
    // The profession button lies outside the numbered slots and needs no registered record for its
    // cooldown to show.
    if (SkillButton* p = profession_button(); p && p->is_visible()) show(p, profession_skill_id, true);
}

}  // namespace game
