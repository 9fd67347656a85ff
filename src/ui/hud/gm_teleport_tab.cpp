/*
 * Turns the staff member's input into teleport, go-to and summon requests and shows the replies.
 * Each request leaves through _send, and the reply arrives later through show_teleport_reply() or
 * show_summon_reply(), which share one result label. The map list carries its ids as item
 * metadata, and selected_map_id() falls back to the current map when nothing is selected.
 * Summoning needs a player picked from the search, whose id is kept until the search text changes.
 * The last teleport reply is stored so that it can be shown again in another language.
 */
#include "src/ui/hud/gm_teleport_tab.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/SpinBox.h"
#include "src/core/global.h"
#include "src/entities/local_player.h"
#include "src/ui/components/player_search_field.h"
#include "src/ui/game_root_links.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Whole steps and rounding keep the field on integers, which whole() then reads back.
engine::SpinBox* coordinate(engine::Control& grid, const char* name, double lo, double hi) {
    auto* spin = grid.add_new<engine::SpinBox>(name);
    spin->set_min(lo);
    spin->set_max(hi);
    spin->set_step(1.0);
    spin->set_rounded(true);
    spin->set_custom_minimum_size({72.0f, 0.0f});
    return spin;
}

std::int64_t whole(const engine::SpinBox* spin) { return std::llround(spin->get_value()); }

}  // namespace

GmTeleportTab::GmTeleportTab(GmSend send) : engine::VBoxContainer("TeleportSection"), _send(std::move(send)) {
    // Six columns hold the three label and field pairs in a single row.
    auto* grid = add_new<engine::GridContainer>("CoordsGrid", 6);
    const char* names[] = {"XSpin", "YSpin", "ZSpin"};
    // Pointers to the members let the loop below store each new field in its own member.
    engine::SpinBox** fields[] = {&_x, &_y, &_z};
    for (int i = 0; i < 3; ++i) {
        _coord_labels[i] = grid->add_new<engine::Label>(std::string(names[i]) + "Label");
        *fields[i] = coordinate(*grid, names[i], i == 2 ? -64.0 : 0.0, i == 2 ? 64.0 : 100000.0);
    }
    auto* map_row = add_new<engine::HBoxContainer>("MapRow");
    _map_label = map_row->add_new<engine::Label>("MapLabel");
    _map = map_row->add_new<engine::OptionButton>("MapOption");
    _map->set_h_size_flags(SIZE_EXPAND_FILL);
    auto* buttons = add_new<engine::HBoxContainer>("ButtonRow");
    _teleport = buttons->add_new<engine::Button>("TeleportButton");
    _goto_next = buttons->add_new<engine::Button>("GotoNextButton");
    _target_label = add_new<engine::Label>("TargetLabel");
    auto* target_row = add_new<engine::HBoxContainer>("TargetRow");
    _target = target_row->add_new<engine::LineEdit>("TargetEdit");
    _target->set_h_size_flags(SIZE_EXPAND_FILL);
    _target->set_max_length(64);
    _goto = target_row->add_new<engine::Button>("GotoButton");
    _result = add_new<engine::Label>("ResultLabel");
    _summon_label = add_new<engine::Label>("SummonLabel");
    auto* summon_row = add_new<engine::HBoxContainer>("SummonRow");
    _summon_search = summon_row->add_new<engine::LineEdit>("SummonSearchEdit");
    _summon_search->set_h_size_flags(SIZE_EXPAND_FILL);
    _summon = summon_row->add_new<engine::Button>("SummonButton");
    _summon_list = add_new<engine::ItemList>("SummonResultsList");
    _summon_list->set_custom_minimum_size({0.0f, 60.0f});
    // Stays disabled until a pick supplies an id.
    _summon->set_disabled(true);
    _teleport->pressed.connect(this, [this] { teleport(); });
    _goto_next->pressed.connect(this, [this] { goto_next(); });
    _goto->pressed.connect(this, [this] { go_to(); });
    _target->text_submitted.connect(this, [this](const std::string&) { go_to(); });
    _summon->pressed.connect(this, [this] { summon(); });
    _summon_search->text_changed.connect(this, [this](const std::string& text) {
        // A text equal to the picked name keeps the pick, so a search helper that writes the name
        // into the edit does not cancel it. Any other text drops the id, so the button cannot
        // summon a player who no longer matches what is typed.
        if (text == _summon_name) return;
        _summon_id = 0;
        _summon->set_disabled(true);
    });
}

// Connects the helper to the summon edit and list. The pick is stored here and used when summon()
// runs; a pick with id 0 leaves the button disabled.
void GmTeleportTab::attach_search(PlayerSearchField* search) {
    if (!search) return;
    search->attach(_summon_search, _summon_list);
    search->player_picked.connect(this, [this](const std::string& name, std::int64_t id, std::int64_t) {
        _summon_id = id;
        _summon_name = name;
        _summon->set_disabled(id == 0);
    });
}

void GmTeleportTab::apply_texts() {
    const char* keys[] = {"GM_TELEPORT_X", "GM_TELEPORT_Y", "GM_TELEPORT_Z"};
    for (int i = 0; i < 3; ++i) _coord_labels[i]->set_text(engine::tr(keys[i]));
    _map_label->set_text(engine::tr("GM_TELEPORT_MAP"));
    _teleport->set_text(engine::tr("GM_TELEPORT_GO"));
    _goto_next->set_text(engine::tr("GM_TELEPORT_GOTO_NEXT"));
    _target_label->set_text(engine::tr("GM_TELEPORT_TARGET"));
    _target->set_placeholder(engine::tr("GM_TELEPORT_TARGET_PLACEHOLDER"));
    _goto->set_text(engine::tr("GM_TELEPORT_GOTO"));
    _summon_label->set_text(engine::tr("GM_SUMMON_PLAYER_TITLE"));
    _summon_search->set_placeholder(engine::tr("GM_STATS_SEARCH_PLACEHOLDER"));
    _summon->set_text(engine::tr("GM_SUMMON_PLAYER_GO"));
}

// A null reply means none has come yet, so the result label is left as it is.
void GmTeleportTab::on_language_changed() {
    apply_texts();
    if (!_last_teleport.is_null()) show_teleport_reply(_last_teleport);
}

// The character in the world comes first, since its data belongs to the running game. Without one
// the selected character's data is used, and 0 is returned when neither exists.
std::int64_t GmTeleportTab::current_map_id() const {
    const GameRootLinks* root = GameRootLinks::of_tree(get_tree());
    if (const LocalPlayer* own = root ? root->local_player() : nullptr) return val::get_int(own->player_data, "map_id");
    if (const Global* global = Global::get()) return val::get_int(global->selected_player_data, "map_id");
    return 0;
}

std::int64_t GmTeleportTab::selected_map_id() const {
    const int chosen = _map->get_selected();
    // The index is checked against both ends, so an empty list or no selection leads to the
    // current map instead of a metadata read out of range.
    if (chosen >= 0 && chosen < _map->get_item_count()) return val::get_int(_map->get_item_metadata(chosen), "id");
    return current_map_id();
}

// Without a character in the world the coordinates keep their values, but the map choice is still
// attempted.
void GmTeleportTab::fill_from_own_character() {
    const GameRootLinks* root = GameRootLinks::of_tree(get_tree());
    if (const LocalPlayer* own = root ? root->local_player() : nullptr) {
        const engine::Vector2i cell = own->get_current_grid();
        // Nothing listens to the fields' changes: set_value also redraws their texts.
        _x->set_value(cell.x);
        _y->set_value(cell.y);
        _z->set_value(own->current_z);
    }
    _choose_current_map();
}

void GmTeleportTab::_choose_current_map() {
    const std::int64_t current = current_map_id();
    for (int i = 0; i < _map->get_item_count(); ++i)
        if (val::get_int(_map->get_item_metadata(i), "id") == current) return _map->select(i);
}

// Replaces the whole list, so an earlier choice by the user is lost and the current map is
// preselected again.
void GmTeleportTab::set_maps(const Value& maps) {
    _map->clear();
    for (const gm_text::MapEntry& entry : gm_text::map_entries(maps)) {
        const int index = _map->add_item(engine::TextFormat::format("%s (%d)", Value::array({entry.name, entry.id})));
        // The label is just display text; selected_map_id() and _choose_current_map() read the id
        // from this metadata.
        _map->set_item_metadata(index, {{"id", entry.id}});
    }
    if (_map->get_item_count() == 0) return;
    // The first entry is the fallback for a current map that is not in the list; the next call
    // overrides it when there is a match.
    _map->select(0);
    _choose_current_map();
}

// Sends the fields as they stand, rounded to whole numbers; the outcome is shown when the reply
// arrives.
void GmTeleportTab::teleport() {
    _send("teleport", {{"map_id", selected_map_id()}, {"x", whole(_x)}, {"y", whole(_y)}, {"z", whole(_z)}});
}

// Uses just the map and ignores the coordinates and the target text.
void GmTeleportTab::goto_next() { _send("goto_next", {{"map_id", selected_map_id()}}); }

void GmTeleportTab::go_to() {
    const std::string query = gm_text::trimmed(_target->get_text());
    // A blank query is answered here with a made-up failed reply and nothing is sent. It takes the
    // same path as a server reply, so it is also translated again on a language change.
    if (query.empty()) return show_teleport_reply({{"ok", false}, {"reason", "invalid_query"}});
    _send("goto", {{"map_id", selected_map_id()}, {"query", query}});
}

void GmTeleportTab::summon() {
    if (_summon_id == 0) return;
    // Cleared before sending, so an older result is not taken for the answer to this request.
    _result->set_text("");
    _send("summon_player", {{"player_id", _summon_id}});
}

// Accepts an object or a plain string. An object gives its name, passed through translation, or
// its id when the name is blank: a name of two spaces with id 42 gives "42". Anything else gives
// an empty text, and the caller then uses the message without a target.
std::string GmTeleportTab::_target_text(const Value& target) const {
    if (target.is_object()) {
        const std::string name = gm_text::trimmed(val::get_string(target, "name"));
        if (!name.empty()) return gm_text::shown(engine::tr(name));
        const Value& id = val::get(target, "id");
        return id.is_null() ? std::string() : engine::TextFormat::to_text(id);
    }
    return target.is_string() ? gm_text::shown(gm_text::trimmed(target.get<std::string>())) : std::string();
}

void GmTeleportTab::show_teleport_reply(const Value& result) {
    // Stored before anything else, so failures can be shown again too. On a language change result
    // is this very member, and the assignment changes nothing.
    _last_teleport = result;
    if (!val::get_bool(result, "ok")) {
        const Value& reason = val::get(result, "reason");
        // A reason that is missing or not a string is treated as invalid_request, so a failure
        // still gets a message.
        _result->set_text(engine::tr(gm_text::teleport_error_key(reason.is_string() ? reason.get<std::string>() : "invalid_request")));
        _result->add_theme_color_override("font_color", gm_text::ERROR_COLOR);
        return;
    }
    const std::string target = _target_text(val::get(result, "target"));
    std::string text = engine::tr("GM_TELEPORT_SUCCESS");
    if (!target.empty()) {
        const std::string with = engine::tr("GM_TELEPORT_SUCCESS_TARGET");
        // Handles translations with and without a placeholder. For the target Harbour, "Moved to
        // %s" gives "Moved to Harbour", and "Moved to" gives "Moved to: Harbour".
        text = with.find("%s") != std::string::npos ? engine::TextFormat::format(with, Value::array({target}))
                                                   : engine::TextFormat::format("%s: %s", Value::array({with, target}));
    }
    _result->set_text(text);
    _result->add_theme_color_override("font_color", gm_text::OK_COLOR);
}

void GmTeleportTab::show_summon_reply(const Value& result) {
    std::string name = gm_text::shown(val::get_string(result, "name"));
    // A reply without a name falls back to the name of the last pick.
    if (name.empty()) name = _summon_name;
    if (val::get_bool(result, "ok")) {
        _result->set_text(engine::TextFormat::format(engine::tr("GM_SUMMON_PLAYER_SENT"), Value::array({name})));
        _result->add_theme_color_override("font_color", gm_text::OK_COLOR);
        return;
    }
    // The reason is mapped to a translation key, and this message does not include the player's
    // name.
    _result->set_text(engine::tr(gm_text::summon_player_error_key(val::get_string(result, "reason"))));
    _result->add_theme_color_override("font_color", gm_text::ERROR_COLOR);
}

}  // namespace game
