/*
 * Runs moderation measures in two steps and shows the player's current state. pick() sets the
 * target and asks for its status, ask() freezes the chosen measure in _pending and opens the
 * dialog, and confirm() sends it. Replies come back through show_result(), show_status() and
 * show_list(); a successful result asks for the status again, so the flags behind the unban and
 * unmute buttons follow the server's answer. _apply_button_rule() has to run after a change to the
 * target, the reason or those flags.
 */
#include "src/ui/hud/gm_moderation_tab.h"

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/TabContainer.h"
#include "src/core/global.h"
#include "src/ui/components/player_search_field.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// These arrays run in parallel with each other and with _buttons: one index names the command,
// node, caption and question. The constructor's split at 3 and the fixed indices in
// _apply_button_rule() rely on this order too, so reordering means changing all of them together.
constexpr std::array<const char*, 5> MEASURES = {"ban", "mute", "kick", "unban", "unmute"};
constexpr std::array<const char*, 5> BUTTON_NODES = {"BanButton", "MuteButton", "KickButton", "UnbanButton", "UnmuteButton"};
constexpr std::array<const char*, 5> BUTTON_KEYS = {"GM_MOD_BAN", "GM_MOD_MUTE", "GM_MOD_KICK", "GM_MOD_UNBAN", "GM_MOD_UNMUTE"};
constexpr std::array<const char*, 5> CONFIRM_KEYS = {"GM_MOD_CONFIRM_BAN", "GM_MOD_CONFIRM_MUTE", "GM_MOD_CONFIRM_KICK",
                                                     "GM_MOD_CONFIRM_UNBAN", "GM_MOD_CONFIRM_UNMUTE"};

std::string text_of(const Value& record, const char* key) { return gm_text::shown(val::get_string(record, key)); }

}  // namespace

GmModerationTab::GmModerationTab(GmSend send, engine::ConfirmationDialog* dialog)
    : engine::VBoxContainer("ModerationSection"), _send(std::move(send)), _confirm(dialog) {
    _sub_tabs = add_new<engine::TabContainer>("SubTabs");
    _sub_tabs->set_v_size_flags(SIZE_EXPAND_FILL);
    // The order of these two pages fixes their tab numbers: actions first for MOD_SUBTAB_ACTIONS
    // (0), the list second for MOD_SUBTAB_LIST (1).
    auto* actions = _sub_tabs->add_new<engine::VBoxContainer>("ActionsSection");
    auto* listing = _sub_tabs->add_new<engine::VBoxContainer>("ListSection");
    _search = actions->add_new<engine::LineEdit>("TargetSearchEdit");
    _search_results = actions->add_new<engine::ItemList>("TargetResultsList");
    _search_results->set_custom_minimum_size({0.0f, 50.0f});
    _target_label = actions->add_new<engine::Label>("TargetLabel");
    _status = actions->add_new<engine::Label>("StatusLabel");
    auto* duration_row = actions->add_new<engine::HBoxContainer>("DurationRow");
    _duration_label = duration_row->add_new<engine::Label>("DurationLabel");
    _duration = duration_row->add_new<engine::OptionButton>("DurationOption");
    // Items are added in MOD_DURATIONS order, so the selected index can be used directly on that
    // array in ask(). The label key is a placeholder text until apply_texts() puts the translation
    // in its place.
    for (const Duration& d : MOD_DURATIONS) _duration->add_item(d.label_key);
    _duration->select(0);
    _reason = actions->add_new<engine::LineEdit>("ReasonEdit");
    _reason->set_max_length(MAX_REASON_CHARS);
    auto* action_row = actions->add_new<engine::HBoxContainer>("ActionRow");
    auto* lift_row = actions->add_new<engine::HBoxContainer>("LiftRow");
    for (std::size_t i = 0; i < MEASURES.size(); ++i) {
        // Indices 0 to 2 (ban, mute, kick) go in the first row, 3 and 4 (unban, unmute) in the
        // second.
        _buttons[i] = (i < 3 ? action_row : lift_row)->add_new<engine::Button>(BUTTON_NODES[i]);
        // The handler keeps its own copy of the word, as it runs long after the loop has ended.
        const std::string measure = MEASURES[i];
        _buttons[i]->pressed.connect(this, [this, measure] { ask(measure); });
    }
    _history = actions->add_new<engine::ItemList>("HistoryList");
    _history->set_v_size_flags(SIZE_EXPAND_FILL);
    _history->set_custom_minimum_size({0.0f, 50.0f});
    _result = actions->add_new<engine::Label>("ResultLabel");
    auto* toolbar = listing->add_new<engine::HBoxContainer>("ListToolbar");
    _refresh = toolbar->add_new<engine::Button>("ListRefreshButton");
    _count = toolbar->add_new<engine::Label>("ListCountLabel");
    _list = listing->add_new<engine::ItemList>("BanList");
    _list->set_v_size_flags(SIZE_EXPAND_FILL);
    _hint = listing->add_new<engine::Label>("ListHintLabel");
    // The reason decides whether the measure buttons are usable, so the rule is applied again on
    // each edit.
    _reason->text_changed.connect(this, [this](const std::string&) { _apply_button_rule(); });
    _refresh->pressed.connect(this, [this] { request_list(); });
    _list->item_activated.connect(this, [this](int index) { activate_list_row(index); });
    // Switching to the list page requests its content, so the page needs no first press of
    // Refresh.
    _sub_tabs->tab_changed.connect(this, [this](int tab) {
        if (tab == MOD_SUBTAB_LIST) request_list();
    });
    if (_confirm) _confirm->confirmed.connect(this, [this] { confirm(); });
    // There is no target yet, so this disables all five measure buttons and shows "--" as the
    // target.
    _apply_button_rule();
}

void GmModerationTab::attach_search(PlayerSearchField* search) {
    if (!search) return;
    search->attach(_search, _search_results);
    search->player_picked.connect(this, [this](const std::string& name, std::int64_t id, std::int64_t) { pick(id, name); });
}

// Sets the fixed captions only. Status, history and list rows are translated when their replies
// are shown.
void GmModerationTab::apply_texts() {
    _sub_tabs->set_tab_title(MOD_SUBTAB_ACTIONS, engine::tr("GM_MOD_SUBTAB_ACTIONS"));
    _sub_tabs->set_tab_title(MOD_SUBTAB_LIST, engine::tr("GM_MOD_SUBTAB_LIST"));
    _search->set_placeholder(engine::tr("GM_MOD_SEARCH_PLACEHOLDER"));
    _duration_label->set_text(engine::tr("GM_MOD_DURATION"));
    for (std::size_t i = 0; i < MOD_DURATIONS.size(); ++i)
        _duration->set_item_text(static_cast<int>(i), engine::tr(MOD_DURATIONS[i].label_key));
    _reason->set_placeholder(engine::tr("GM_MOD_REASON_PLACEHOLDER"));
    for (std::size_t i = 0; i < _buttons.size(); ++i) _buttons[i]->set_text(engine::tr(BUTTON_KEYS[i]));
    _refresh->set_text(engine::tr("GM_MOD_LIST_REFRESH"));
}

// Returns null for a word that is not in MEASURES, so callers have to check the result.
engine::Button* GmModerationTab::button(std::string_view measure) const {
    for (std::size_t i = 0; i < MEASURES.size(); ++i)
        if (MEASURES[i] == measure) return _buttons[i];
    return nullptr;
}

void GmModerationTab::_apply_button_rule() {
    // The reason is trimmed first, so one made only of blanks does not enable anything.
    const bool ready = _target_id != 0 && !gm_text::trimmed(_reason->get_text()).empty();
    _buttons[0]->set_disabled(!ready);
    _buttons[1]->set_disabled(!ready);
    _buttons[2]->set_disabled(!ready);
    // Lifting a measure also needs the last status to have shown it in force. A muted but not
    // banned player with the reason "spam" gets ban, mute, kick and unmute enabled, while unban
    // stays disabled.
    _buttons[3]->set_disabled(!(ready && _has_ban));
    _buttons[4]->set_disabled(!(ready && _has_mute));
    _target_label->set_text(_target_id != 0 && !_target_name.empty() ? _target_name : "--");
}

void GmModerationTab::pick(std::int64_t id, const std::string& name) {
    // Picking the same player again keeps the shown status and history in place while they are
    // requested anew.
    if (id != _target_id) {
        // What is shown belongs to the previous target: gone until the new one's status comes.
        _status->set_text("");
        _history->clear();
        _has_ban = _has_mute = false;
    }
    _target_id = id;
    _target_name = gm_text::shown(name);
    // An id of 0 clears the target and asks for nothing.
    if (id != 0) _send("moderation_status", {{"player_id", id}});
    _apply_button_rule();
}

void GmModerationTab::ask(const std::string& measure) {
    if (_target_id == 0 || !_confirm) return;
    // Keeps the index inside MOD_DURATIONS: a negative selection becomes 0, the "1h" entry.
    const int chosen = std::clamp(_duration->get_selected(), 0, static_cast<int>(MOD_DURATIONS.size()) - 1);
    const Duration& duration = MOD_DURATIONS[static_cast<std::size_t>(chosen)];
    // The values are copied now, so later edits to the form or another pick do not alter what the
    // dialog is asking about. The command word travels in the same object until confirm()
    // separates it.
    _pending = {{"command", measure}, {"player_id", _target_id}, {"reason", gm_text::trimmed(_reason->get_text())}};
    const bool timed = measure == "ban" || measure == "mute";
    // Kick, unban and unmute are sent without a duration field.
    if (timed) _pending["duration"] = duration.key;
    std::size_t index = 0;
    while (index < MEASURES.size() && MEASURES[index] != measure) ++index;
    if (index == MEASURES.size()) return;
    // The arguments follow the kind of question: ban and mute pass the name and the translated
    // duration, the others only the name.
    const Value args = timed ? Value::array({_target_name, engine::tr(duration.label_key)}) : Value::array({_target_name});
    _confirm->set_title(engine::tr("GM_MOD_CONFIRM_TITLE"));
    _confirm->set_text(engine::TextFormat::format(engine::tr(CONFIRM_KEYS[index]), args));
    _confirm->popup_centered();
}

void GmModerationTab::confirm() {
    if (_pending.is_null()) return;
    // Emptying _pending before the send makes each confirmation count once: a second confirmed
    // signal finds null and returns above.
    Value measure = std::exchange(_pending, Value());
    const std::string command = val::get_string(measure, "command");
    // The word becomes the name of the request and is not repeated in its payload. A pending ban
    // of player 7 for "24h" goes out as "ban" with player_id, reason and duration.
    measure.erase("command");
    _result->set_text("");
    _send(command, measure);
}

void GmModerationTab::request_list() {
    const bool sent = _send("moderation_list", Value::object());
    // The button is blocked only when _send() reports true. show_list() or a failed show_result()
    // enables it again; if nothing was sent it stays usable for another try.
    _refresh->set_disabled(sent);
}

void GmModerationTab::show_result(const Value& result) {
    if (val::get_bool(result, "ok")) {
        _result->set_text(engine::tr("GM_MOD_DONE"));
        _result->add_theme_color_override("font_color", gm_text::OK_COLOR);
        // An emptied reason forces a new one for the next measure, so the rule applied below
        // disables all five buttons.
        _reason->set_text("");
        // The ban and mute flags are not guessed from the measure just taken; the reply to this
        // request sets them in show_status().
        if (_target_id != 0) _send("moderation_status", {{"player_id", _target_id}});
        if (_sub_tabs->get_current_tab() == MOD_SUBTAB_LIST) request_list();
        _apply_button_rule();
        return;
    }
    // Released on every failure, since a refused list request would otherwise leave the button
    // disabled with no show_list() to follow.
    _refresh->set_disabled(false);
    _result->set_text(engine::tr(gm_text::moderation_error_key(val::get_string(result, "reason"))));
    _result->add_theme_color_override("font_color", gm_text::ERROR_COLOR);
}

std::string GmModerationTab::_expiry(const Value& expires_at) const {
    // Anything but a number counts as 0, and 0 or less reads as permanent. A missing expires_at is
    // therefore shown as permanent as well.
    const std::int64_t at = expires_at.is_number() ? expires_at.get<std::int64_t>() : 0;
    return at <= 0 ? engine::tr("GM_MOD_PERMANENT") : Global::format_timestamp_short(at);
}

std::string GmModerationTab::_action_word(const std::string& word) {
    // The word becomes part of a translation key, so one that plain_id() rejects is replaced:
    // "ban" gives GM_MOD_ACTION_BAN, a rejected word gives GM_MOD_ACTION_UNKNOWN.
    return engine::tr("GM_MOD_ACTION_" + gm_text::upper(gm_text::plain_id(word) ? word : "unknown"));
}

void GmModerationTab::show_status(const Value& status) {
    if (val::get_int(status, "player_id") != _target_id || _target_id == 0) return;  // a late reply about another player
    const Value& ban = val::get(status, "ban");
    const Value& mute = val::get(status, "mute");
    // Being an object is what marks a measure as in force; a missing or null ban clears the flag.
    _has_ban = ban.is_object();
    _has_mute = mute.is_object();
    std::string text;
    if (_has_ban)
        text = engine::TextFormat::format(engine::tr("GM_MOD_ACTIVE_BAN"),
                                          Value::array({_expiry(val::get(ban, "expires_at")), text_of(ban, "reason")}));
    if (_has_mute) {
        // Puts the mute on a second line only when a ban was written before it.
        if (!text.empty()) text += "\n";
        text += engine::TextFormat::format(engine::tr("GM_MOD_ACTIVE_MUTE"),
                                           Value::array({_expiry(val::get(mute, "expires_at")), text_of(mute, "reason")}));
    }
    _status->set_text(text.empty() ? engine::tr("GM_MOD_NO_PUNISHMENT") : text);
    _history->clear();
    for (const Value& row : val::get_array(status, "history")) {
        // Stops at MAX_ROWS, keeping the first rows in the order they were received.
        if (static_cast<std::size_t>(_history->get_item_count()) >= MAX_ROWS) break;
        const Value& at = val::get(row, "at");
        _history->add_item(engine::TextFormat::format(
            engine::tr("GM_MOD_HISTORY_ROW"),
            Value::array({Global::format_timestamp_short(at.is_number() ? at.get<std::int64_t>() : 0),
                          _action_word(val::get_string(row, "action")), text_of(row, "actor_name"), text_of(row, "reason")})));
    }
    // Unban and unmute depend on the flags set above, so the buttons are updated last.
    _apply_button_rule();
}

void GmModerationTab::show_list(const Value& payload) {
    _refresh->set_disabled(false);
    _list->clear();
    const Value& entries = val::get_array(payload, "entries");
    for (const Value& entry : entries) {
        if (static_cast<std::size_t>(_list->get_item_count()) >= MAX_ROWS) break;
        std::string name = text_of(entry, "player_name");
        if (name.empty()) name = engine::tr("GM_MOD_LIST_NO_CHARACTER");
        const int row = _list->add_item(engine::TextFormat::format(
            engine::tr("GM_MOD_LIST_ROW"),
            Value::array({name, _action_word(val::get_string(entry, "kind")), _expiry(val::get(entry, "expires_at")),
                          text_of(entry, "reason"), text_of(entry, "actor_name")})));
        const std::int64_t id = val::get_int(entry, "player_id");
        // The metadata keeps the received name, not the substitute text used in the row, so
        // activating a nameless entry does not make that text the target's name.
        _list->set_item_metadata(row, {{"player_id", id}, {"player_name", text_of(entry, "player_name")}});
        // Without a player id there is nobody to pick, so the row can be read but not activated.
        if (id == 0) _list->set_item_disabled(row, true);
    }
    // Counts the entries received, not the rows shown: with 350 entries the list holds 200 rows
    // and the count says 350.
    _count->set_text(engine::TextFormat::format(engine::tr("GM_MOD_LIST_COUNT"),
                                                Value::array({static_cast<std::int64_t>(entries.size())})));
    _hint->set_text(engine::tr(entries.empty() ? "GM_MOD_LIST_EMPTY" : "GM_MOD_LIST_HINT"));
}

void GmModerationTab::activate_list_row(int index) {
    // Besides a bad index, this turns away the rows that show_list() disabled for lacking a player
    // id.
    if (index < 0 || index >= _list->get_item_count() || _list->is_item_disabled(index)) return;
    const Value meta = _list->get_item_metadata(index);
    const std::int64_t id = val::get_int(meta, "player_id");
    if (id == 0) return;
    // The target is set and its status requested before the page changes, so the actions page
    // opens on the new player.
    pick(id, val::get_string(meta, "player_name"));
    _sub_tabs->set_current_tab(MOD_SUBTAB_ACTIONS);
}

}  // namespace game
