// The skill bar's slots: building, redrawing, the catalog refreshes, loading with
// the migration, saving, assigning, clearing and the watched bar.

#include "src/ui/hud/hud_hotbar.h"

#include <algorithm>
#include <cctype>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/render/Texture.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Label.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/stores/items_db.h"
#include "src/core/log.h"
#include "src/core/packaged_asset.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/core/store_text.h"
#include "src/ui/handlers/profession_skill_button.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud.h"
#include "src/core/ui_texture.h"

namespace game {

namespace val = engine::val;
using engine::Value;

namespace {

// Old id and new id, applied when a stored bar is loaded.
constexpr std::pair<const char*, const char*> RENAMED_SKILL_IDS[] = {{"heavy_bolt", "double_strafe"}};
// Stored entries with these ids are emptied on loading.
constexpr const char* HAND_MASTERY_IDS[] = {"right_hand", "left_hand"};
// Pictures for job skills, which take precedence over the skill catalog's icon when they can be
// loaded.
constexpr std::pair<const char*, const char*> JOB_SKILL_ICONS[] = {
    {"job_trading_stall", "assets/straganskillicon.png"},
    {"job_transmutation_combine", "assets/laczenieprzedmiotow.png"}};

engine::TextureRef fallback_icon() {
    // Fetched on the first call and shared by the later ones.
    static const engine::TextureRef icon = UiTexture::get(HudHotbar::FALLBACK_ICON);
    return icon;
}

// "job_trading_stall" -> "Trading Stall".
std::string words_capitalised(std::string_view id) {
    std::string out(id);
    bool start = true;
    for (char& c : out) {
        if (c == '_') c = ' ';
        if (c == ' ') {
            start = true;
            continue;
        }
        if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = false;
    }
    return out;
}

// A stored entry as text; longer than the cap or holding control bytes it names nothing.
std::string entry_text(const Value& v) {
    std::string text = store_text::text_of(v);
    // The cap counts bytes, not letters. A longer entry is dropped whole, since a cut one could
    // name something else.
    if (text.size() > HudHotbar::MAX_ENTRY_BYTES) return "";
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return "";
    return text;
}

// Copied field by field: a field added to HotbarEntryInfo keeps its default for profession skills
// until it is set here too. An empty target type becomes "none".
HotbarEntryInfo from_profession(const ProfessionHotbarEntry& e) {
    HotbarEntryInfo info;
    info.name = e.name;
    info.description = e.description;
    info.icon = e.icon;
    info.type = e.type;
    info.target_type = e.target_type.empty() ? "none" : e.target_type;
    info.ally_policy = e.ally_policy;
    info.cooldown = e.cooldown;
    info.cast_time_ms = e.cast_time_ms;
    info.mana_cost = e.mana_cost;
    info.range = e.range;
    info.effect_scope = e.effect_scope;
    info.effect_kind = e.effect_kind;
    info.effect_radius = e.effect_radius;
    info.effect_max_targets = e.effect_max_targets;
    info.effect_hit_count = e.effect_hit_count;
    info.field_tile_offsets = e.field_tile_offsets;
    info.max_rank = e.max_rank;
    return info;
}

// These ids need a level above zero in the player's skills before they can be assigned, even when
// the profession catalog does not have them; until then the tooltip shows level 0.
bool is_novice_learned(std::string_view id) {
    for (const char* skill : {"first_aid", "holy_light", "playdead", "lunge", "roll"})
        if (id == skill) return true;
    return false;
}

}  // namespace

HudHotbar::HudHotbar(HUD& hud) : _hud(hud) {
    // The empty entry has a record of its own, so a cleared slot is found in available_skills and
    // drawn like the others, with the fallback icon and the name "Empty Slot".
    skill_slots.fill(EMPTY);
    HotbarEntryInfo empty;
    empty.name = "Empty Slot";
    empty.icon = fallback_icon();
    available_skills.emplace(EMPTY, std::move(empty));
}

HudHotbar::~HudHotbar() = default;

void HudHotbar::build() {
    auto* bar = _hud.get_node("Control/SkillBar");
    // Without the bar node no button is made; the drawing code passes over slots that have none.
    if (!bar) return;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        auto* button = bar->add_new<SkillButton>(SLOTS[i].button, i);
        button->setup(i, this);
        _buttons[i] = button;
        engine::Label* label = button->hotkey_label();
        label->set_tooltip_text(LABEL_TIP);
        const std::string action = SLOTS[i].action;
        // The action is captured by value because the handler outlives this turn of the loop, and
        // the local string with it.
        label->gui_input.connect(label, [this, action, label](engine::InputEvent* event) {
            if (event) _on_hotkey_label_input(*event, action, label);
        });
        _refresh_hotkey_label(action, label);
        button->pressed.connect(button, [this, i] { _on_skill_button_pressed(i); });
        _update_skill_button(i);
    }
    auto* profession = bar->add_new<ProfessionSkillButton>();
    // The index -1 lies outside the slots, so slot_button never takes this button for one of them.
    profession->setup(-1, this);
    _profession_button = profession;
    profession->pressed.connect(profession, [this] { _on_profession_skill_pressed(); });
    engine::Label* label = profession->hotkey_label();
    label->set_tooltip_text(LABEL_TIP);
    label->gui_input.connect(label, [this, label](engine::InputEvent* event) {
        if (event) _on_hotkey_label_input(*event, PROFESSION_SKILL_ACTION, label);
    });
    _refresh_hotkey_label(PROFESSION_SKILL_ACTION, label);
    _refresh_profession_skill_button();
}

void HudHotbar::start() {
    // Each source is connected first and then read at once if it already holds data, since an
    // update sent before the connection would be missed. The catalogs come before the player's
    // data so that the records exist when the stored slots are drawn.
    if (SkillCatalog* skills = SkillCatalog::get()) {
        skills->catalog_updated.connect(&_hud, [this] { _on_skill_catalog_updated(); });
        if (!skills->skills().empty()) _on_skill_catalog_updated();
    }
    if (ProfessionCatalog* professions = ProfessionCatalog::get()) {
        professions->catalog_updated.connect(&_hud, [this] { _on_profession_catalog_updated(); });
        if (!professions->all_skills().empty()) _on_profession_catalog_updated();
    }
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->player_spawned.connect(&_hud, [this](const Value& spawn) {
            const Value& player = val::get(spawn, "player");
            if (player.is_object()) _load_hotbar_from_data(player);
        });
        ws->skill_used.connect(&_hud, [this](std::int64_t source, const std::string& skill, std::int64_t ms,
                                             std::int64_t target) { _on_skill_used(source, skill, ms, target); });
        ws->skill_cast_failed.connect(&_hud, [this](std::int64_t source, const std::string& skill,
                                                    const std::string& reason) { _on_skill_cast_failed(source, skill, reason); });
        ws->player_stats_updated.connect(&_hud, [this](std::int64_t id, const Value& stats) {
            _on_wire_player_stats_updated(id, stats);
        });
    }
    if (GameSessionServiceNew* session = GameSessionServiceNew::get()) {
        session->player_stats_changed.connect(&_hud, [this](const Value& data) { _sync_profession_skill_from_stats(data); });
        // Covers a player whose data arrived before the HUD was started; later spawns come through
        // the handler above.
        if (!session->get_player_data().empty()) _load_hotbar_from_data(session->get_player_data());
    }
    if (Global* global = Global::get()) global->hotkeys_changed.connect(&_hud, [this] { _on_hotkeys_changed(); });
}

SkillButton* HudHotbar::slot_button(int slot_index) const {
    // An index out of range gives null, so callers test the pointer instead of the index.
    return slot_index >= 0 && slot_index < SLOT_COUNT ? _buttons[slot_index].get() : nullptr;
}

SkillButton* HudHotbar::profession_button() const { return _profession_button.get(); }

const Value& HudHotbar::_player_data() const {
    // Lives as long as the program, so a reference to it can be returned when there is no session.
    static const Value empty = Value::object();
    GameSessionServiceNew* session = GameSessionServiceNew::get();
    return session ? session->get_player_data() : empty;
}

std::int64_t HudHotbar::_learned_level(const std::string& id, const Value& source) const {
    const Value& skills = val::get(source, "skills");
    // Without a table of skills each skill counts as level 0, which the assignment checks read as
    // not learned.
    if (!skills.is_object()) return 0;
    return val::get_int(skills, id);
}

void HudHotbar::_log(const std::string& text, std::string_view kind) { _hud.add_game_log_kind(text, kind); }

// --- redrawing ---

void HudHotbar::_update_skill_button(int slot_index) {
    // Redraws one slot from its id and the record under that id. It changes neither the slot nor
    // the records, so it can be called again after either has changed.
    SkillButton* button = slot_button(slot_index);
    if (!button) return;
    const std::string& entry = skill_slots[slot_index];
    auto it = available_skills.find(entry);
    // An id without a record is drawn blank. Icon, text and tooltip data are all reset, or those
    // of the former entry would stay on the button.
    if (it == available_skills.end()) {
        button->set_button_icon(nullptr);
        button->set_tooltip_text(EMPTY_SLOT_TIP);
        button->set_meta("retro_tooltip", nullptr);
        return;
    }
    const HotbarEntryInfo& info = it->second;
    const SkillCatalog* catalog = SkillCatalog::get();
    ProfessionCatalog* professions = ProfessionCatalog::get();
    // The key bound now is shown in the detailed tooltip; the slot's fixed key stands in when the
    // action has none.
    std::string key = first_key_text(SLOTS[slot_index].action);
    if (key.empty()) key = SLOTS[slot_index].fallback_key;
    button->set_button_icon(info.icon);
    button->set_tooltip_text(
        engine::TextFormat::format("%s (%s)\n%s", Value::array({info.name, SLOTS[slot_index].fallback_key, CLICK_TO_USE})));
    const bool is_job = entry.starts_with("job_");
    // The description comes from the record, then from the skill catalog, and last from the target
    // type: "enemy" looks up "SKILL_TARGET_ENEMY" and puts it into the translated target sentence.
    std::string description = info.description;
    if (description.empty() && catalog) description = catalog->description(entry);
    if (description.empty()) {
        const std::string target = info.target_type.empty() ? "none" : info.target_type;
        description = engine::TextFormat::format(engine::tr("TOOLTIP_SKILL_TARGET"),
                                                 Value::array({engine::tr("SKILL_TARGET_" + store_text::upper(target))}));
    }
    const bool profession_skill = professions && professions->has_skill(entry);
    const Value& learned = val::get(_player_data(), "skills");
    // A level in the player's data wins. Without one, a profession or novice skill shows 0 and
    // other entries, such as items, show 1.
    std::int64_t current = 1;
    if (learned.is_object() && learned.contains(entry)) current = val::get_int(learned, entry);
    else if (profession_skill || is_novice_learned(entry)) current = 0;
    // A missing rank limit counts as 1. The fixed limits below apply just to ids that the
    // profession catalog does not have.
    std::int64_t max_level = info.max_rank > 0 ? info.max_rank : 1;
    if (!profession_skill) {
        if (entry == "holy_light") max_level = 5;
        else if (entry == "basic_skill" || is_job) max_level = 10;
    }
    // Keeps the tooltip from showing a level above its maximum: "holy_light" at level 6 gives 6 of
    // 6, not 6 of 5.
    max_level = std::max(max_level, current);
    button->set_meta("retro_tooltip", Value{{"name", info.name},
                                            {"type", is_job ? "Job" : "Active"},
                                            {"description", description},
                                            {"mana_cost", info.mana_cost},
                                            {"cooldown", info.cooldown},
                                            {"cast_time_ms", std::max<std::int64_t>(0, info.cast_time_ms)},
                                            {"range", info.range},
                                            {"current_level", current},
                                            {"max_level", max_level},
                                            {"hotkey", key}});
}

// --- catalogs ---

void HudHotbar::_on_skill_catalog_updated() {
    // Builds the record of each catalog skill anew and then redraws the slots. Slots hold ids, not
    // pointers to records, so replacing a record needs no change to them.
    SkillCatalog* catalog = SkillCatalog::get();
    if (!catalog) return;
    for (const SkillDef& s : catalog->skills()) {
        HotbarEntryInfo info;
        info.name = catalog->display_name(s.id);
        info.icon = s.icon;
        info.type = "skill";
        info.is_passive = s.is_passive;
        info.target_type = s.target_type.empty() ? "none" : s.target_type;
        info.ally_policy = s.ally_policy;
        // The catalog counts in milliseconds and the record in seconds: 1500 becomes 1.5. The cast
        // time stays in milliseconds.
        info.cooldown = static_cast<double>(s.cooldown_ms) / 1000.0;
        info.cast_time_ms = std::max<std::int64_t>(0, s.cast_time_ms);
        info.mana_cost = s.mana_cost;
        info.range = s.range;
        info.effect_scope = s.effect_scope;
        info.effect_radius = std::max<std::int64_t>(0, s.effect_radius);
        info.effect_max_targets = std::max<std::int64_t>(0, s.effect_max_targets);
        info.effect_kind = s.effect_kind;
        // At least one hit, so a skill without a hit count is treated as hitting once.
        info.effect_hit_count = std::max<std::int64_t>(1, s.effect_hit_count);
        info.field_tile_offsets = s.field_tile_offsets;
        info.max_rank = s.max_level;
        available_skills[s.id] = std::move(info);
    }
    for (int i = 0; i < SLOT_COUNT; ++i) _update_skill_button(i);
    _refresh_profession_skill_button();
}

void HudHotbar::_on_profession_catalog_updated() {
    ProfessionCatalog* catalog = ProfessionCatalog::get();
    if (!catalog) return;
    // Records are replaced here even when they exist, unlike in _register_entry, so changed
    // catalog data reaches the slots drawn below.
    for (const auto& [id, node] : catalog->all_skills().items()) _register_profession_skill(id);
    for (int i = 0; i < SLOT_COUNT; ++i) _update_skill_button(i);
}

void HudHotbar::_on_language_changed() {
    // The records hold names copied when they were built, so they have to be built again.
    // Professions come second: for an id in both catalogs their record replaces the skill's.
    if (SkillCatalog* skills = SkillCatalog::get(); skills && !skills->skills().empty()) _on_skill_catalog_updated();
    if (ProfessionCatalog* p = ProfessionCatalog::get(); p && !p->all_skills().empty()) _on_profession_catalog_updated();
}

void HudHotbar::_register_profession_skill(const std::string& id) {
    ProfessionCatalog* catalog = ProfessionCatalog::get();
    if (!catalog) return;
    // When the catalog gives no entry, the record already there, if any, is left alone.
    if (auto entry = catalog->hotbar_entry(id)) available_skills[id] = from_profession(*entry);
}

void HudHotbar::_register_job_skill(const std::string& id) {
    HotbarEntryInfo info;
    // The id must begin with "job_", as both callers check first; substr throws when the id is
    // shorter than the four characters cut off.
    info.name = words_capitalised(std::string_view(id).substr(4));
    info.type = "job_skill";
    info.cooldown = 1.0;
    if (const SkillCatalog* catalog = SkillCatalog::get(); catalog && catalog->has(id)) {
        info.name = catalog->display_name(id);
        info.icon = catalog->get_icon(id);
    }
    // The listed picture replaces the catalog's icon just when it resolves and loads; otherwise
    // the catalog's stays, and the fallback fills in when there is none.
    for (const auto& [job, path] : JOB_SKILL_ICONS)
        if (id == job && PackagedAsset::resolve(path))
            if (auto icon = UiTexture::get(path)) info.icon = icon;
    if (!info.icon) info.icon = fallback_icon();
    available_skills[id] = std::move(info);
}

void HudHotbar::_register_entry(const std::string& entry) {
    // A known entry keeps its record; fresh values come through the catalog handlers instead. The
    // rest is sorted by prefix, with ids that have none tried as profession skills.
    if (entry.empty() || available_skills.contains(entry)) return;
    if (entry.starts_with("job_")) return _register_job_skill(entry);
    if (entry.starts_with("item_")) {
        // Cuts off the prefix: "item_potion" gives the item id "potion", while the record stays
        // under the full entry.
        const std::string def = entry.substr(5);
        HotbarEntryInfo info;
        info.type = "item";
        info.item_id = def;
        info.cooldown = ITEM_COOLDOWN_S;
        ItemsDB* items = ItemsDB::get();
        info.name = items ? items->get_display_name(def) : def;
        if (items) info.icon = items->get_icon(def);
        if (!info.icon) info.icon = fallback_icon();
        available_skills[entry] = std::move(info);
        return;
    }
    // An id nobody knows yet gets no record. The slot still keeps it, and the redraw after a
    // catalog update shows it once a record is there.
    if (ProfessionCatalog* p = ProfessionCatalog::get(); p && p->has_skill(entry)) _register_profession_skill(entry);
}

// --- loading and saving ---

void HudHotbar::_load_hotbar_from_data(const Value& data) {
    // Done before the bar is looked at, so the profession skill follows the data even when no bar
    // is stored.
    _sync_profession_skill_from_stats(data);
    const Value& stored = val::get(data, "hotbar");
    // A missing or empty bar leaves the slots as they are; it does not clear them.
    if (!stored.is_array() || stored.empty()) return;
    // A stored bar shorter than the slots changes just the first ones: with three entries, the
    // slots from index 3 on keep their content.
    const std::size_t count = std::min<std::size_t>(stored.size(), SLOT_COUNT);
    std::vector<std::string> entries;
    bool migrated = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::string entry = entry_text(stored[i]);
        // A stored "heavy_bolt" is put into the slot as "double_strafe", and the flag makes the
        // changed bar be saved at the end.
        for (const auto& [from, to] : RENAMED_SKILL_IDS)
            if (entry == from) entry = to, migrated = true;
        for (const char* hand : HAND_MASTERY_IDS)
            if (entry == hand) entry = EMPTY, migrated = true;
        entries.push_back(std::move(entry));
    }
    // The entry behind the slots is the profession skill, in the order hotbar_slots writes. It is
    // checked against the data being loaded, and one this player cannot assign is passed over.
    if (stored.size() > SLOT_COUNT) {
        const std::string profession = store_text::trimmed(entry_text(stored[PROFESSION_SKILL_HOTBAR_INDEX]));
        if (can_assign_profession_skill(profession, data)) {
            _profession_skill_selection_explicit = true;
            set_profession_skill(profession);
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Registered before the redraw, which needs the record for icon and tooltip.
        _register_entry(entries[i]);
        skill_slots[i] = entries[i];
        _update_skill_button(static_cast<int>(i));
    }
    if (!migrated) return;
    // The key joins the player's id and the bar as it was stored. The same old bar can arrive
    // again, from the session and from a spawn, and is then not sent a second time in a row;
    // another player with an equal bar still gets a save.
    const std::string key = engine::TextFormat::format("%s\n%s", Value::array({val::get_int(data, "id"), stored.dump()}));
    if (key == _last_migrated_hotbar_key) return;
    _last_migrated_hotbar_key = key;
    _save_hotbar();
}

// The slots in order and then the profession skill; _load_hotbar_from_data reads the same layout,
// so the two must change together.
Value HudHotbar::hotbar_slots() const {
    Value list = Value::array();
    for (const std::string& entry : skill_slots) list.push_back(entry);
    list.push_back(profession_skill_id);
    return list;
}

void HudHotbar::_save_hotbar() {
    // While a watched bar is shown skill_slots holds the watched player's entries, and saving
    // would send them as the player's own.
    if (is_showing_watched_hotbar()) return;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_update_hotbar(hotbar_slots());
}

// --- assigning and clearing ---

void HudHotbar::assign_item_to_slot(int slot_index, const Value& item_data) {
    if (slot_index < 0 || slot_index >= SLOT_COUNT) return;
    std::string def = val::get_string(item_data, "item_id");
    // "item_id" is taken first, and "def" when that is missing or empty.
    if (def.empty()) def = store_text::text_of(val::get(item_data, "def"));
    Log* log = Log::get();
    // Refused before anything is changed, so the slot keeps its entry and nothing is sent.
    if (def.empty() || def.size() > MAX_ENTRY_BYTES) {
        if (log) log->warn("hotbar_item_without_id");
        return;
    }
    const std::string entry = "item_" + def;
    // Dropping the same item on its slot again causes no save and no quest event.
    if (skill_slots[slot_index] == entry) return;
    if (!available_skills.contains(entry)) {
        HotbarEntryInfo info;
        info.type = "item";
        info.item_id = def;
        info.cooldown = ITEM_COOLDOWN_S;
        info.name = val::get_string(item_data, "name", "Unknown Item");
        ItemsDB* items = ItemsDB::get();
        // The picture is looked up from the item's data when that names an icon path; otherwise
        // the fallback is drawn.
        if (items && val::has(item_data, "icon_path")) info.icon = items->icon_for(def, item_data);
        if (!info.icon) info.icon = fallback_icon();
        available_skills[entry] = std::move(info);
    }
    // The record is in place by now, so the redraw finds it. The save follows the change because
    // it sends the slots as they stand.
    skill_slots[slot_index] = entry;
    _update_skill_button(slot_index);
    if (log) log->debug("ui", "hotbar_assigned", {{"slot", slot_index}, {"item", def}});
    _save_hotbar();
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_quest_event("hotbar.assigned", "item");
}

void HudHotbar::assign_skill_to_slot(int slot_index, const std::string& raw_id, const Value& skill_info) {
    Log* log = Log::get();
    if (slot_index < 0 || slot_index >= SLOT_COUNT) {
        if (log) log->warn("hotbar_slot_invalid", {{"slot", slot_index}});
        return;
    }
    // A longer id is refused, not cut short, since the cut id could belong to another skill.
    const std::string id = raw_id.size() > MAX_ENTRY_BYTES ? std::string() : raw_id;
    if (id.empty()) return;
    // Tested apart from the check below, which refuses passive skills too, so that the log gives
    // the right reason.
    if (_is_passive_skill(id)) {
        if (log) log->debug("ui", "hotbar_refused", {{"skill", id}, {"reason", "passive"}});
        return;
    }
    ProfessionCatalog* professions = ProfessionCatalog::get();
    const SkillCatalog* skills = SkillCatalog::get();
    const bool profession_skill = professions && professions->has_skill(id);
    const bool known = profession_skill || (skills && skills->has(id)) || available_skills.contains(id);
    const bool no_info = !skill_info.is_object() || skill_info.empty();
    // A known skill that fails the check is refused as not learned. An id found nowhere passes if
    // the caller brought details, from which a record is built below; without details it is
    // refused as well.
    if (!can_assign_skill_to_hotbar(id) && (known || no_info)) {
        if (log) log->debug("ui", "hotbar_refused", {{"skill", id}, {"reason", "not_learned"}});
        return;
    }
    // Built again even when a record exists, so the slot shows the catalog's present values.
    if (profession_skill) _register_profession_skill(id);
    if (!available_skills.contains(id) && !no_info) {
        if (id.starts_with("job_")) _register_job_skill(id);
        // Made from the caller's details because no catalog has supplied a record. The name comes
        // from them, while the one second cooldown is a fixed default.
        if (!available_skills.contains(id)) {
            HotbarEntryInfo info;
            info.name = val::get_string(skill_info, "name", "Unknown Skill");
            // Drawn by its id's picture when there is one, else the shared "?".
            if (SkillCatalog* catalog = SkillCatalog::get()) info.icon = catalog->icon_for(id);
            if (!info.icon) info.icon = fallback_icon();
            info.cooldown = 1.0;
            info.type = id.starts_with("job_") ? "job_skill" : "skill";
            available_skills[id] = std::move(info);
        }
    }
    if (!available_skills.contains(id) && !id.starts_with("item_")) {
        if (log) log->warn("hotbar_skill_unknown", {{"skill", id}});
        return;
    }
    // The record may have been refreshed above, but an unchanged slot is neither redrawn nor
    // saved.
    if (skill_slots[slot_index] == id) return;
    skill_slots[slot_index] = id;
    _update_skill_button(slot_index);
    if (log) log->debug("ui", "hotbar_assigned", {{"slot", slot_index}, {"skill", id}});
    _save_hotbar();
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_quest_event("hotbar.assigned", "skill");
}

bool HudHotbar::can_assign_skill_to_hotbar(const std::string& skill_id, const Value& stats) const {
    const std::string id = store_text::trimmed(skill_id);
    if (id.empty() || id == EMPTY || id.starts_with("item_")) return false;
    if (_is_passive_skill(id)) return false;
    // Given stats win over the session's data, which lets the loader judge a skill by the data it
    // is loading. An empty object counts as not given.
    const Value& source = stats.is_object() && !stats.empty() ? stats : _player_data();
    ProfessionCatalog* professions = ProfessionCatalog::get();
    if (professions && professions->has_skill(id)) {
        if (!val::get(source, "skills").is_object()) return false;
        // The skill must belong to the player's own profession or to "novice", and be learned: a
        // knight is refused a mage's skill even if a level is recorded for it.
        const std::string owner = val::get_string(professions->get_skill(id), "profession_id");
        if (owner != val::get_string(source, "profession") && owner != "novice") return false;
        return _learned_level(id, source) > 0;
    }
    if (is_novice_learned(id)) return val::get(source, "skills").is_object() && _learned_level(id, source) > 0;
    const SkillCatalog* skills = SkillCatalog::get();
    // Other skills, jobs among them, need just be known; their level is not looked at.
    return available_skills.contains(id) || (skills && skills->has(id));
}

void HudHotbar::clear_skill_slot(int slot_index) {
    if (slot_index < 0 || slot_index >= SLOT_COUNT) return;
    // A cleared slot holds EMPTY, which has its own record, and the change is saved like an
    // assignment.
    skill_slots[slot_index] = EMPTY;
    _update_skill_button(slot_index);
    if (Log* log = Log::get()) log->debug("ui", "hotbar_cleared", {{"slot", slot_index}});
    _save_hotbar();
}

// --- the watched bar ---

void HudHotbar::show_watched_hotbar(const Value& slots) {
    // The player's own bar is put aside on the first call alone. Doing so again while watching
    // would store the watched entries in its place.
    if (!_watched_stash) {
        WatchedStash stash;
        stash.slots = skill_slots;
        if (SkillButton* p = profession_button()) stash.profession_visible = p->is_visible();
        if (auto* status = _hud.get_node_as<engine::Control>("Control/PlayerStatusPanel")) {
            // Read before hiding, or the panel would be remembered as hidden and stay so after
            // restoring.
            stash.status_visible = status->is_visible();
            status->hide();
        }
        _watched_stash = std::move(stash);
        if (SkillButton* p = profession_button()) p->hide();
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        // Slots beyond the end of the list, or all of them when it is no array, are emptied, so
        // nothing of the bar shown before remains. Entries behind the last slot are not read.
        const std::string entry =
            slots.is_array() && static_cast<std::size_t>(i) < slots.size() ? entry_text(slots[i]) : std::string(EMPTY);
        _register_entry(entry);
        skill_slots[i] = entry;
        _update_skill_button(i);
    }
}

void HudHotbar::restore_own_hotbar() {
    // Without a stash no bar is being watched, so a second call changes nothing.
    if (!_watched_stash) return;
    // The stash is taken out and reset before the slots are put back, which ends the watched
    // state. The records made for the watched entries stay in available_skills.
    const WatchedStash stash = std::move(*_watched_stash);
    _watched_stash.reset();
    skill_slots = stash.slots;
    for (int i = 0; i < SLOT_COUNT; ++i) _update_skill_button(i);
    // Sets back what was visible before: a button or panel that was hidden then stays hidden.
    if (SkillButton* p = profession_button()) p->set_visible(stash.profession_visible);
    if (auto* status = _hud.get_node_as<engine::Control>("Control/PlayerStatusPanel")) status->set_visible(stash.status_visible);
}

}  // namespace game
