// The skill bar's profession slot: which skill it holds (the statistics' main
// skill, or the player's allowed choice), its button, and its press.

#include <cctype>

#include "engine/i18n/TextFormat.h"
#include "engine/render/Texture.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Label.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/packaged_asset.h"
#include "src/stores/skill_catalog.h"
#include "src/core/store_text.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/core/ui_texture.h"

namespace game {

namespace val = engine::val;
using engine::Value;

namespace {

// Chooses the skill in the profession slot and draws its button. Incoming statistics keep the
// player's explicit choice while can_assign_profession_skill allows it, and otherwise put in the
// main skill that resolve_profession_main_skill finds. The player's own choice enters through
// assign_profession_skill, which checks, marks and saves it. These paths meet in
// set_profession_skill, which stores the id, ends a pick that belongs to something else and
// redraws. This table supplies the main skill when a record names only a profession, and its names
// must be lower case to match.
constexpr std::pair<std::string_view, const char*> PROFESSION_MAIN_SKILLS[] = {
    {"novice", "playdead"}, {"knight", "dash"}, {"mage", "blink"}, {"archer", "swift_foot"}, {"cleric", "renewal"}};

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A letter is raised at the start and after each space, so "swift_foot" becomes "Swift Foot".
std::string words_capitalised(std::string_view id) {
    std::string out(id);
    bool start = true;
    for (char& c : out) {
        if (c == '_') c = ' ';
        if (c != ' ' && start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return out;
}

// Presence decides, not content: an empty top-level profession still wins over the nested one, and
// the fallback serves only when both are absent.
std::string profession_of(const Value& stats, std::string_view fallback) {
    if (val::has(stats, "profession")) return store_text::text_of(val::get(stats, "profession"));
    const Value& nested = val::get(stats, "stats");
    if (val::has(nested, "profession")) return store_text::text_of(val::get(nested, "profession"));
    return std::string(fallback);
}

}  // namespace

// A named main skill beats the profession table, and the top level beats the nested "stats". A
// field that is present but empty gives an empty result without trying the table. A record with
// only the profession "Mage" is lowered to "mage" and gives "blink"; an unknown profession gives
// an empty id.
std::string HudHotbar::resolve_profession_main_skill(const Value& stats) {
    for (const char* key : {"main_skill", "profession_main_skill"})
        if (val::has(stats, key)) return store_text::trimmed(store_text::text_of(val::get(stats, key)));
    const Value& nested = val::get(stats, "stats");
    for (const char* key : {"main_skill", "profession_main_skill"})
        if (val::has(nested, key)) return store_text::trimmed(store_text::text_of(val::get(nested, key)));
    const std::string profession = lower(profession_of(stats, ""));
    for (const auto& [name, skill] : PROFESSION_MAIN_SKILLS)
        if (name == profession) return skill;
    return "";
}

// Lets callers ignore partial statistics: without this test, an update that mentions no profession
// or main skill would resolve to an empty id and clear the slot.
bool HudHotbar::has_profession_skill_context(const Value& stats) {
    for (const Value* record : {&stats, &val::get(stats, "stats")})
        for (const char* key : {"main_skill", "profession_main_skill", "profession"})
            if (val::has(*record, key)) return true;
    return false;
}

bool HudHotbar::can_assign_profession_skill(const std::string& skill_id, const Value& stats) const {
    const std::string id = store_text::trimmed(skill_id);
    if (id.empty()) return false;
    // Absent or empty statistics mean the player's stored record is judged instead.
    const Value& source = stats.is_object() && !stats.empty() ? stats : _player_data();
    // The fallback here is "novice", so a record without a profession still allows "playdead".
    const std::string profession = lower(profession_of(source, "novice"));
    for (const auto& [name, skill] : PROFESSION_MAIN_SKILLS)
        if (name == profession && id == skill) return true;
    if (id != "playdead") return false;
    if (profession == "novice") return false;  // the novice's own main skill answered above
    // Other professions may take "playdead" once it is learned. The first record with a "skills"
    // object decides alone, so a level of 0 there refuses even if a later record says 2.
    for (const Value* record : {&source, &val::get(source, "stats"), &_player_data()}) {
        const Value& skills = val::get(*record, "skills");
        if (skills.is_object()) return val::get_int(skills, "playdead") > 0;
    }
    return false;
}

void HudHotbar::_sync_profession_skill_from_stats(const Value& stats) {
    if (!has_profession_skill_context(stats)) return;
    // An explicit choice survives new statistics only while they still permit it; after a change
    // of profession the main skill takes its place.
    if (_profession_skill_selection_explicit && !profession_skill_id.empty() &&
        can_assign_profession_skill(profession_skill_id, stats))
        return;
    set_profession_skill(resolve_profession_main_skill(stats));
}

void HudHotbar::_on_wire_player_stats_updated(std::int64_t player_id, const Value& stats) {
    const WebSocketServiceNew* ws = WebSocketServiceNew::get();
    std::int64_t own = ws ? ws->get_current_player_id() : 0;
    // An id of 0 from the socket service counts as unknown, and the stored record's id is used
    // instead.
    if (own == 0) own = val::get_int(_player_data(), "id");
    if (player_id != own || !has_profession_skill_context(stats)) return;
    const std::string main_skill = resolve_profession_main_skill(stats);
    if (GameSessionServiceNew* session = GameSessionServiceNew::get()) {
        // The resolved skill goes into both session records, so later readers find it as a
        // top-level "main_skill"; a record that is not an object is left alone.
        if (session->player_data.is_object()) session->player_data["main_skill"] = main_skill;
        if (session->current_player_data.is_object()) session->current_player_data["main_skill"] = main_skill;
    }
    if (_profession_skill_selection_explicit && !profession_skill_id.empty() &&
        can_assign_profession_skill(profession_skill_id))
        return;
    set_profession_skill(main_skill);
}

// An unchanged id returns before any redraw or cancel. An empty id is accepted and leaves the
// button disabled. A running item placement is ended too, since its id starts with "use_item:" and
// never equals a skill placed here.
void HudHotbar::set_profession_skill(const std::string& skill_id) {
    const std::string id = store_text::trimmed(skill_id);
    if (id == profession_skill_id) return;
    profession_skill_id = id;
    // Another skill's pick ends with the change; a pick for the new skill itself goes on.
    if (!_tile_targeting_skill_id.empty() && _tile_targeting_skill_id != id) _cancel_tile_targeting(true);
    _refresh_profession_skill_button();
}

// Saves even when the skill was already in the slot: set_profession_skill then returns early, but
// the choice has still become explicit.
bool HudHotbar::assign_profession_skill(const std::string& skill_id) {
    if (!can_assign_profession_skill(skill_id)) return false;
    _profession_skill_selection_explicit = true;
    set_profession_skill(skill_id);
    _save_hotbar();
    return true;
}

void HudHotbar::_on_profession_skill_pressed() {
    if (!profession_skill_id.empty()) _use_skill(profession_skill_id);
}

void HudHotbar::_refresh_profession_skill_button() {
    SkillButton* button = profession_button();
    if (!button) return;
    button->set_visible(!is_showing_watched_hotbar());
    const std::string& id = profession_skill_id;
    button->set_disabled(id.empty());
    SkillCatalog* catalog = SkillCatalog::get();
    const bool listed = catalog && catalog->has(id);
    // The icon is sought in steps: the catalog's entry, then a picture by the skill's own name,
    // then the fallback image.
    engine::TextureRef icon = listed ? catalog->get_icon(id) : nullptr;
    // A skill the catalog does not list is drawn by its own name's picture when there is one.
    if (!icon && catalog && !id.empty()) icon = catalog->icon_for(id);
    if (!icon) icon = UiTexture::get(FALLBACK_ICON);
    button->set_button_icon(icon);
    std::string name;
    if (id.empty()) {
        name = engine::tr("HOTKEY_PROFESSION_SKILL");
    } else if (listed) {
        name = catalog->display_name(id);
    } else {
        const std::string key = "SKILL_" + store_text::upper(id) + "_NAME";
        // A missing translation is recognised by the key coming back unchanged; the name is then
        // built from the id.
        const std::string text = engine::tr(key);
        name = text != key ? text : words_capitalised(id);
    }
    std::string key = first_key_text(PROFESSION_SKILL_ACTION);
    if (key.empty()) key = NO_KEY;
    button->set_tooltip_text(engine::TextFormat::format("%s (%s)\n%s", Value::array({name, key, CLICK_TO_USE})));
    // The conditional yields a temporary, which the const reference keeps alive to the end of the
    // function. An unlisted skill shows the defaults of an empty SkillDef.
    const SkillDef& skill = listed ? catalog->get_skill(id) : SkillDef{};
    // The cooldown is given in seconds and divided as a double, so 1500 ms shows as 1.5, while the
    // cast time stays in milliseconds and is held at 0 or above.
    button->set_meta("retro_tooltip", Value{{"name", name},
                                            {"type", "Active"},
                                            {"description", id.empty() || !catalog ? "" : catalog->description(id)},
                                            {"mana_cost", skill.mana_cost},
                                            {"cooldown", static_cast<double>(skill.cooldown_ms) / 1000.0},
                                            {"cast_time_ms", std::max<std::int64_t>(0, skill.cast_time_ms)},
                                            {"range", skill.range},
                                            {"current_level", 1},
                                            {"max_level", 1},
                                            {"hotkey", key}});
}

}  // namespace game
