/*
 * Keeps the last list of players and of NPCs from the server and shows one of them, filtered, for
 * the staff member to pick whom to watch. Requests go out through the send function, and answers
 * come back as signals that replace a stored list or the watched id and then rebuild the visible
 * rows. Choice and watched target are held as id text, not as row numbers, so both outlast a
 * rebuild. What is being watched changes only when the server reports it, not when a button is
 * pressed.
 */
#include "src/ui/hud/gm_watch_tab.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonGroup.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "src/core/global.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/profession_catalog.h"
#include "src/ui/overlays/watch_overlay.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// A player's flags and their tags, in the order they are listed.
constexpr std::pair<const char*, const char*> PLAYER_TAGS[] = {
    {"in_combat", "GM_SPECTATE_TAG_COMBAT"},
    {"in_dungeon", "GM_SPECTATE_TAG_DUNGEON"},
    {"is_dead", "GM_SPECTATE_TAG_DEAD"},
    {"ghost", "GM_SPECTATE_TAG_GHOST"},
};

// Copies the object rows, up to MAX_ROWS, and drops the rest. The result is an array even for a
// reply of another type, so rebuild() can walk it without a check.
Value rows_of(const Value& list) {
    Value rows = Value::array();
    if (!list.is_array()) return rows;
    for (const Value& row : list)
        if (row.is_object() && rows.size() < GmWatchTab::MAX_ROWS) rows.push_back(row);
    return rows;
}

std::string profession_name(const std::string& id) {
    const ProfessionCatalog* catalog = ProfessionCatalog::get();
    // Until there is a catalogue the id itself stands in for the name.
    return catalog ? catalog->display_name(id) : id;
}

}  // namespace

GmWatchTab::GmWatchTab(GmSend send) : engine::VBoxContainer("WatchSection"), _send(std::move(send)) {
    auto* kinds = add_new<engine::HBoxContainer>("KindRow");
    _players_button = kinds->add_new<engine::Button>("PlayersButton");
    _npcs_button = kinds->add_new<engine::Button>("NpcsButton");
    // One group for both buttons, so that pressing one releases the other.
    auto group = std::make_shared<engine::ButtonGroup>();
    for (engine::Button* button : {_players_button, _npcs_button}) {
        button->set_toggle_mode(true);
        button->set_button_group(group);
    }
    // Matches the starting value of _kind.
    _players_button->set_pressed_no_signal(true);
    _search = add_new<engine::LineEdit>("SearchEdit");
    _list = add_new<engine::ItemList>("PlayerList");
    _list->set_v_size_flags(SIZE_EXPAND_FILL);
    _list->set_custom_minimum_size({0.0f, 160.0f});
    auto* buttons = add_new<engine::HBoxContainer>("ButtonRow");
    _watch = buttons->add_new<engine::Button>("WatchButton");
    _stop = buttons->add_new<engine::Button>("StopButton");
    _refresh = buttons->add_new<engine::Button>("RefreshButton");
    _result = add_new<engine::Label>("ResultLabel");

    _players_button->pressed.connect(this, [this] { show_kind(Kind::PLAYERS); });
    _npcs_button->pressed.connect(this, [this] { show_kind(Kind::NPCS); });
    _search->text_changed.connect(this, [this](const std::string&) { rebuild(); });
    _list->item_selected.connect(this, [this](int index) { _select(index); });
    _list->item_activated.connect(this, [this](int index) {
        // Choose first: watch() reads _selected, which might still name an earlier row.
        _select(index);
        watch();
    });
    _watch->pressed.connect(this, [this] { watch(); });
    _stop->pressed.connect(this, [this] { stop(); });
    _refresh->pressed.connect(this, [this] { refresh(); });
    // Needs the watch and stop buttons made above; with nothing chosen or watched, both start
    // disabled.
    _update_buttons();
}

void GmWatchTab::_ready() {
    set_process(true);
    // Also builds the list, still empty, before any reply can arrive.
    apply_texts();
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->gm_online_list.connect(this, [this](const Value& players) { set_players(players); });
        ws->gm_npc_list.connect(this, [this](const Value& npcs) { set_npcs(npcs); });
        ws->gm_spectate_changed.connect(this, [this](const Value& state) { on_watch_state(state); });
    }
    if (Global* global = Global::get()) global->language_changed.connect(this, [this](const std::string&) { apply_texts(); });
}

void GmWatchTab::apply_texts() {
    _players_button->set_text(engine::tr("GM_SPECTATE_PLAYERS"));
    _npcs_button->set_text(engine::tr("GM_SPECTATE_NPCS"));
    _search->set_placeholder(engine::tr(_kind == Kind::PLAYERS ? "GM_SPECTATE_SEARCH_PLACEHOLDER" : "GM_SPECTATE_SEARCH_NPC_PLACEHOLDER"));
    _watch->set_text(engine::tr("GM_SPECTATE_WATCH"));
    _stop->set_text(engine::tr("GM_SPECTATE_STOP"));
    _refresh->set_text(engine::tr("GM_SPECTATE_REFRESH"));
    // The reason is kept rather than its text, so a refusal still on display can be translated
    // anew.
    if (!_last_refusal.empty()) _result->set_text(engine::tr(WatchOverlay::reason_key(_last_refusal)));
    // Row texts and tags are translated too, so the rows are made again; the choice survives by
    // its id.
    rebuild();
}

// Reads the row as one of the current kind, so only rows of the list on display may be passed.
// Empty means the row cannot be chosen: a player id of 0 or below, or an NPC without a key.
std::string GmWatchTab::_id_of(const Value& row) const {
    if (_kind == Kind::NPCS) return gm_text::shown(val::get_string(row, "key"));
    const std::int64_t id = val::get_int(row, "id");
    return id > 0 ? std::to_string(id) : std::string();
}

std::string GmWatchTab::row_text(const Value& row) const {
    std::string text;
    std::vector<std::string> tags;
    if (_kind == Kind::PLAYERS) {
        text = engine::TextFormat::format(
            engine::tr("GM_SPECTATE_ROW"),
            Value::array({gm_text::shown(val::get_string(row, "name")), val::get_int(row, "level"),
                          profession_name(gm_text::shown(val::get_string(row, "profession"))),
                          val::get_int(row, "channel_id"), gm_text::shown(val::get_string(row, "map_name"))}));
        for (const auto& [flag, key] : PLAYER_TAGS)
            if (val::get_bool(row, flag)) tags.push_back(engine::tr(key));
    } else {
        const std::string name_key = gm_text::shown(val::get_string(row, "name_key"));
        text = engine::TextFormat::format(
            engine::tr("GM_SPECTATE_NPC_ROW"),
            Value::array({gm_text::shown(engine::tr(name_key)), gm_text::shown(val::get_string(row, "map_name")),
                          val::get_int(row, "x"), val::get_int(row, "y"), val::get_int(row, "z")}));
    }
    // The check for an empty id matters while nothing is watched: _watched is empty then, and a
    // row without an id would otherwise be tagged.
    if (const std::string id = _id_of(row); !id.empty() && id == _watched) tags.push_back(engine::tr("GM_SPECTATE_TAG_WATCHING"));
    if (tags.empty()) return text;
    // Two tags A and B end the row with "  [A, B]".
    text += "  [";
    for (std::size_t i = 0; i < tags.size(); ++i) text += (i ? ", " : "") + tags[i];
    return text + "]";
}

// Fills the list again from the stored rows, after each new reply, search edit, language change or
// change of kind or watched target.
void GmWatchTab::rebuild() {
    _list->clear();
    const std::string query = gm_text::lower(gm_text::trimmed(_search->get_text()));
    bool listed = false;
    for (const Value& row : _kind == Kind::PLAYERS ? _players : _npcs) {
        const std::string id = _id_of(row);
        if (id.empty()) continue;
        const std::string text = row_text(row);
        if (!query.empty() && gm_text::lower(text).find(query) == std::string::npos) continue;
        const int index = _list->add_item(text);
        // With rows filtered out, an index in the list no longer matches one in the stored array,
        // so each item carries its own id.
        _list->set_item_metadata(index, {{"id", id}});
        if (id == _selected) {
            _list->select(index);
            listed = true;
        }
    }
    // A choice that has left the list or no longer matches the search is dropped, so the watch
    // button cannot act on a row that is out of sight.
    if (!listed) _selected.clear();
    _update_buttons();
}

void GmWatchTab::_select(int index) {
    _selected = val::get_string(_list->get_item_metadata(index), "id");
    _update_buttons();
}

void GmWatchTab::_update_buttons() {
    // Watching the target already watched is not offered.
    _watch->set_disabled(_selected.empty() || _selected == _watched);
    _stop->set_disabled(_watched.empty());
}

void GmWatchTab::show_kind(Kind kind) {
    // Set before the early return below, so that both buttons show the right state even when the
    // kind stays the same.
    _players_button->set_pressed_no_signal(kind == Kind::PLAYERS);
    _npcs_button->set_pressed_no_signal(kind == Kind::NPCS);
    if (kind == _kind) return;
    _kind = kind;
    // Player ids and NPC keys share this one field, so a choice from one list must not carry over
    // to the other.
    _selected.clear();
    _search->set_placeholder(engine::tr(kind == Kind::PLAYERS ? "GM_SPECTATE_SEARCH_PLACEHOLDER" : "GM_SPECTATE_SEARCH_NPC_PLACEHOLDER"));
    // Shows the rows last received for this kind at once; the request that follows brings newer
    // ones.
    rebuild();
    _request_list();
}

void GmWatchTab::_request_list() { _send(_kind == Kind::PLAYERS ? "list_online" : "list_npcs", Value::object()); }

void GmWatchTab::set_players(const Value& players) {
    // Stored even while NPCs are on display, ready for the next switch of kind.
    _players = rows_of(players);
    if (_kind == Kind::PLAYERS) rebuild();
}

void GmWatchTab::set_npcs(const Value& npcs) {
    _npcs = rows_of(npcs);
    if (_kind == Kind::NPCS) rebuild();
}

// Sends the request only. _watched stays as it is until on_watch_state() hears from the server,
// and an earlier refusal is cleared so that it is not taken for the answer to this one.
void GmWatchTab::watch() {
    if (_selected.empty()) return;
    _result->set_text("");
    _last_refusal.clear();
    if (_kind == Kind::NPCS) {
        _send("spectate_start", {{"npc", _selected}});
        return;
    }
    // For players _selected was written by _id_of() from a positive number, so it converts back
    // whole: "42" becomes 42.
    _send("spectate_start", {{"player_id", static_cast<std::int64_t>(std::strtoll(_selected.c_str(), nullptr, 10))}});
}

// The watched tag and the stop button stay until the server's state arrives.
void GmWatchTab::stop() { _send("spectate_stop", Value::object()); }

void GmWatchTab::refresh() { _request_list(); }

void GmWatchTab::on_watch_state(const Value& state) {
    const std::string reason = val::get_string(state, "reason");
    // A refusal leaves _watched alone, so a watch already running keeps its tag and its stop
    // button.
    if (WatchOverlay::is_refusal(reason)) {
        _last_refusal = reason;
        _result->set_text(engine::tr(WatchOverlay::reason_key(reason)));
        _result->add_theme_color_override("font_color", gm_text::ERROR_COLOR);
        return;
    }
    _last_refusal.clear();
    _result->set_text("");
    // The id is stored in the form _id_of() gives, the NPC key through shown() and the player id
    // as decimal text, since rows are matched by comparing the two. Player 42 is kept as "42".
    if (!val::get_bool(state, "active")) _watched.clear();
    else if (const std::string npc = gm_text::shown(val::get_string(state, "npc")); !npc.empty()) _watched = npc;
    else _watched = std::to_string(val::get_int(state, "player_id"));
    rebuild();
}

void GmWatchTab::_process(double delta) {
    const bool shown = is_visible_in_tree();
    // Acts only on the change: becoming visible asks for the current list at once, NPCs included,
    // and either change restarts the wait.
    if (shown != _shown) {
        _shown = shown;
        _since_refresh = 0.0;
        if (shown) _request_list();
    }
    if (!shown) return;
    _since_refresh += delta;
    if (_since_refresh < REFRESH_SEC) return;
    // Subtracting keeps the remainder, so the pace does not drift: at 3.1 seconds a request goes
    // out and 0.1 counts towards the next. At most one such request is sent a frame.
    _since_refresh -= REFRESH_SEC;
    if (_kind == Kind::PLAYERS) _send("list_online", Value::object());  // NPCs stand where they stand
}

}  // namespace game
