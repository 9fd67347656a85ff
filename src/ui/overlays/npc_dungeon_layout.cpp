/*
 * Builds and runs the dungeon page of the NPC window: a list of dungeons on the left, the chosen
 * one's facts, rewards and enter button on the right. A request remembers the NPC and empties the
 * page; the matching answer stores the party flags, fills the list and selects the first entry.
 * Rows and listings share one index, which the selection uses for both. Pressing enter sends the
 * selected dungeon's id and marks the page as waiting, and only then is a result accepted, closing
 * the window or showing the refusal. The rules and texts are worked out from a listing alone,
 * apart from the page's state.
 */
#include "src/ui/overlays/npc_dungeon_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/dungeon_state.h"
#include "src/ui/overlays/dungeon_figures.h"
#include "src/ui/overlays/dungeon_summary.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_dialog_style.h"
#include "src/ui/overlays/npc_service_style.h"

namespace game {

using engine::Control;
using engine::Label;
using engine::Value;
namespace val = engine::val;

namespace {

constexpr engine::Color ERROR_COLOR{0xe0 / 255.0f, 0xa0 / 255.0f, 0x80 / 255.0f};
// Pairs a reward's key in the data with the key of its translated word; the order here is the
// order on the amounts line.
constexpr std::pair<const char*, const char*> AMOUNTS[] = {
    {"gold", "DUNGEON_REWARD_GOLD"}, {"exp", "DUNGEON_REWARD_EXP"}, {"job_exp", "DUNGEON_REWARD_JOB_EXP"}};

std::string formatted(const char* key, const Value& args) { return engine::TextFormat::format(engine::tr(key), args); }

// The default width of 0 leaves the width to the parent. The party note and the error pass
// DETAILS_MIN_WIDTH, which keeps the details column from becoming narrower than that.
Label* wrapped(Control* parent, const char* name, float min_width = 0.0f) {
    auto* l = parent->add_new<Label>(name);
    l->set_autowrap_mode(Label::AutowrapMode::WORD);
    l->set_custom_minimum_size({min_width, 0.0f});
    l->set_mouse_filter(Control::MouseFilter::IGNORE);
    return l;
}


}  // namespace

// --- rules ---

std::int64_t NpcDungeonLayout::entries_left(const Value& listing) {
    // A limit of 3 with 1 used leaves 2. If more were used than the limit allows, the result is 0
    // rather than a negative count.
    return std::max<std::int64_t>(0, DungeonFigures::of(listing, "daily_limit") - DungeonFigures::of(listing, "used_today"));
}

bool NpcDungeonLayout::can_enter(const Value& listing) {
    // An unlimited dungeon is open whatever its counters say, so they are not looked at.
    return val::get_bool(listing, "unlimited") || entries_left(listing) > 0;
}

std::string NpcDungeonLayout::level_range(const Value& listing) {
    return formatted("NPC_DUNGEON_LEVELS",
                     Value::array({DungeonFigures::of(listing, "min_level"), DungeonFigures::of(listing, "max_level")}));
}

// Gives four to six lines in a fixed order: levels, entries, the time limit if there is one, the
// goal, and then either clears with the best time or the note that it was not cleared.
std::vector<std::string> NpcDungeonLayout::facts(const Value& listing) {
    std::vector<std::string> lines{level_range(listing)};
    if (val::get_bool(listing, "unlimited")) lines.push_back(engine::tr("NPC_DUNGEON_ENTRIES_UNLIMITED"));
    else
        lines.push_back(formatted("NPC_DUNGEON_ENTRIES",
                                  Value::array({entries_left(listing), DungeonFigures::of(listing, "daily_limit")})));
    // A limit of 0 or less means there is none to show, so the line is left out.
    if (const std::int64_t minutes = DungeonFigures::of(listing, "time_limit_minutes"); minutes > 0)
        lines.push_back(formatted("NPC_DUNGEON_TIME_LIMIT", Value(minutes)));
    lines.push_back(engine::tr(val::get_bool(listing, "require_all_monsters") ? "NPC_DUNGEON_GOAL_ALL" : "NPC_DUNGEON_GOAL_BOSS"));
    // The best time is shown only together with a clear, since without one there is no time to
    // report.
    if (const std::int64_t clears = DungeonFigures::of(listing, "clears"); clears > 0) {
        lines.push_back(formatted("NPC_DUNGEON_CLEARS", Value(clears)));
        lines.push_back(formatted("NPC_DUNGEON_BEST_TIME",
                                  Value(DungeonState::format_duration(DungeonFigures::of(listing, "best_time_ms")))));
    } else {
        lines.push_back(engine::tr("NPC_DUNGEON_NOT_CLEARED"));
    }
    return lines;
}

std::string NpcDungeonLayout::party_note(bool in_party, bool leader) {
    // `leader` matters only inside a party; outside one the solo text is used whatever the flag
    // says.
    return engine::tr(!in_party ? "NPC_DUNGEON_SOLO" : leader ? "NPC_DUNGEON_PARTY_LEADER" : "NPC_DUNGEON_PARTY_MEMBER");
}

// Entries must be left, and the player must be alone or lead the party. A member who is not the
// leader can read the details but cannot enter.
bool NpcDungeonLayout::offers_enter(const Value& listing, bool in_party, bool leader) {
    return can_enter(listing) && (!in_party || leader);
}

// Rounds to hundredths and shows one or two decimals as needed: 3 gives "3.0", 12.5 gives "12.5"
// and 0.25 gives "0.25". A chance below 0.005 comes out as "0.0".
std::string NpcDungeonLayout::chance_text(double chance) {
    // NaN, infinity and negative values all become 0, which also keeps them away from the
    // rounding.
    if (!std::isfinite(chance) || chance < 0.0) chance = 0.0;
    // Times 100 this is at most 1e14, which fits a `long long`; the result of `llround` is
    // unspecified for values that do not fit.
    chance = std::min(chance, 1e12);
    const long long hundredths = std::llround(chance * 100.0);
    char text[48];
    if (hundredths % 100 == 0) std::snprintf(text, sizeof text, "%lld.0", hundredths / 100);
    else if (hundredths % 10 == 0) std::snprintf(text, sizeof text, "%lld.%lld", hundredths / 100, (hundredths % 100) / 10);
    else std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
    return text;
}

// Runs anew for each selection, so the earlier tiles are cleared first. Either control may be
// missing without stopping the other from being filled.
void NpcDungeonLayout::fill_rewards(Label* amounts, Control* tiles, const Value& rewards) {
    engine::free_all_children(tiles);
    std::string line;
    for (const auto& [key, word] : AMOUNTS) {
        const std::int64_t value = DungeonFigures::of(rewards, key);
        // Amounts of zero or less are left out; if none remain, the line is empty and the label is
        // hidden.
        if (value <= 0) continue;
        if (!line.empty()) line += "  \u00b7  ";
        line += NpcServiceStyle::amount(value) + " " + engine::tr(word);
    }
    if (amounts) {
        amounts->set_text(line);
        amounts->set_visible(!line.empty());
    }
    if (!tiles) return;
    std::size_t shown = 0;
    for (const Value& entry : val::get_array(rewards, "items")) {
        // The count rises before the test, so exactly MAX_REWARD_ITEMS entries get a tile and the
        // rest are dropped.
        if (++shown > MAX_REWARD_ITEMS) break;
        // Recasts the reward entry in the form handed to the tile: its "quantity" becomes "count",
        // and is 1 when not given.
        Value item{{"item_id", val::get(entry, "item_id")}, {"count", DungeonFigures::of(entry, "quantity", 1)}};
        std::unique_ptr<Control> tile = DungeonCompleteWindow::item_tile(item);
        const double chance = val::get_float(entry, "chance", 0.0);
        // The chance is added as a further line so that the tile's own tooltip is kept.
        tile->set_tooltip_text(tile->get_tooltip_text() + "\n" + formatted("NPC_DUNGEON_CHANCE", Value(chance_text(chance))));
        tiles->add_child(std::move(tile));
    }
}

// --- the page ---

void NpcDungeonLayout::build() {
    Control* page = _dialog.pages() ? _dialog.pages()->get_tab_control(NPCDialog::DUNGEONS) : nullptr;
    // Without the page no control is made and no signal connected; the references stay empty,
    // which is why later methods test them before use.
    if (!page) return;
    auto* workspace = page->add_new<engine::HBoxContainer>("DungeonWorkspace");
    workspace->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    workspace->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    workspace->add_theme_constant_override("separation", 14);

    auto* left = workspace->add_new<engine::VBoxContainer>("ListColumn");
    left->set_custom_minimum_size({LIST_MIN_WIDTH, 0.0f});
    left->add_theme_constant_override("separation", 8);
    auto* heading = left->add_new<Label>("ListHeading");
    NpcServiceStyle::heading(heading);
    heading->set_text(engine::tr("NPC_DUNGEON_LIST"));
    auto* scroll = left->add_new<engine::ScrollContainer>("ListScroll");
    // With sideways scrolling off, the rows fit the column's width and only the height scrolls.
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    auto* list = scroll->add_new<engine::VBoxContainer>("Rows");
    list->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    list->add_theme_constant_override("separation", 4);
    _list = list;
    Label* empty = wrapped(left, "Empty");
    NpcServiceStyle::caption(empty);
    empty->set_text(engine::tr("NPC_DUNGEON_EMPTY"));
    _empty = empty;

    auto* right = workspace->add_new<engine::VBoxContainer>("DetailsColumn");
    right->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    right->add_theme_constant_override("separation", 10);
    _details = right;
    auto* details_scroll = right->add_new<engine::ScrollContainer>("DetailsScroll");
    details_scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    details_scroll->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    auto* block = details_scroll->add_new<engine::VBoxContainer>("Details");
    block->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    block->add_theme_constant_override("separation", 10);
    Label* name = wrapped(block, "DungeonName");
    NpcServiceStyle::heading(name, 17);
    _name = name;
    _facts = wrapped(block, "Facts");
    auto* caption = block->add_new<Label>("RewardsCaption");
    NpcServiceStyle::caption(caption);
    caption->set_text(engine::tr("NPC_DUNGEON_REWARDS"));
    _rewards_caption = caption;
    Label* amounts = wrapped(block, "Amounts");
    amounts->add_theme_color_override("font_color", NpcDialogStyle::GOLD);
    _amounts = amounts;
    auto* tiles = block->add_new<engine::HFlowContainer>("RewardTiles");
    tiles->add_theme_constant_override("h_separation", 6);
    tiles->add_theme_constant_override("v_separation", 6);
    _tiles = tiles;
    // From here on the controls belong to the column and not to the scrolling block, so the note,
    // the error and the enter button stay in view while long details scroll.
    Label* note = wrapped(right, "PartyNote", DETAILS_MIN_WIDTH);
    NpcServiceStyle::caption(note);
    _note = note;
    Label* error = wrapped(right, "Error", DETAILS_MIN_WIDTH);
    error->add_theme_color_override("font_color", ERROR_COLOR);
    error->hide();
    _error = error;
    auto* enter = right->add_new<engine::Button>("EnterButton");
    enter->set_text(engine::tr("NPC_DUNGEON_ENTER"));
    enter->set_custom_minimum_size({0.0f, 30.0f});
    NpcServiceStyle::primary(enter);
    enter->pressed.connect(right, [this] { enter_pressed(); });
    _enter = enter;

    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->npc_dungeon_response.connect(right, [this](const Value& data) { apply_response(data); });
        ws->npc_dungeon_result.connect(right, [this](const Value& data) { apply_result(data); });
    }
    // Puts the page in its empty state, with the note shown and the details hidden, until an
    // answer arrives.
    _show_list(Value::array());
}

// The id is kept to match the answer against. Emptying the list stops the previous NPC's dungeons
// from showing during the wait, and dropping `_pending` makes `apply_result` ignore a result still
// on its way for an earlier press.
void NpcDungeonLayout::request(std::int64_t npc_id) {
    _npc_id = npc_id;
    _pending = false;
    _show_list(Value::array());
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) (void)ws->send_npc_dungeon_request(npc_id);
}

void NpcDungeonLayout::apply_response(const Value& data) {
    if (val::get_int(data, "npc_id") != _npc_id || _npc_id == 0) return;  // a late answer for another NPC
    // Both flags must be set before `_show_list`, because it selects the first dungeon and that
    // already reads them for the note and the button.
    _in_party = val::get_bool(data, "in_party");
    _leader = val::get_bool(data, "leader");
    _show_list(val::get_array(data, "dungeons"));
}

// Replaces the listings and the rows together, so that row i always stands for listing i. Entries
// that are not objects are skipped and do not count towards MAX_DUNGEONS.
void NpcDungeonLayout::_show_list(const Value& dungeons) {
    _listings = Value::array();
    for (const Value& listing : dungeons) {
        if (_listings.size() >= MAX_DUNGEONS) break;
        if (listing.is_object()) _listings.push_back(listing);
    }
    // The references are dropped before the buttons they point to are freed.
    _rows.clear();
    engine::VBoxContainer* list = _list.get();
    engine::free_all_children(list);
    if (list)
        for (std::size_t i = 0; i < _listings.size(); ++i) {
            const Value& listing = _listings[i];
            auto* row = list->add_new<engine::Button>("Dungeon" + std::to_string(i + 1));
            row->set_h_size_flags(Control::SIZE_EXPAND_FILL);
            NpcServiceStyle::destination_row(row, static_cast<int>(i + 1), DungeonFigures::translated(listing, "name_key"),
                                             level_range(listing), can_enter(listing));
            // The index is captured rather than the listing; it stays right because rows and
            // listings are only ever replaced together.
            const int index = static_cast<int>(i);
            row->pressed.connect(list, [this, index] { select(index); });
            _rows.emplace_back(row);
        }
    if (Label* empty = _empty.get()) empty->set_visible(_listings.empty());
    _set_error("");
    // The first dungeon is selected at once, so the details are filled without a click; -1 hides
    // them when the list is empty.
    select(_listings.empty() ? -1 : 0);
}

void NpcDungeonLayout::select(int index) {
    // An index past the end counts as no selection, so the lookup further down stays within the
    // list.
    if (index >= static_cast<int>(_listings.size())) index = -1;
    _selected = index;
    // Also runs for -1, which releases every row.
    for (std::size_t i = 0; i < _rows.size(); ++i)
        if (engine::Button* row = _rows[i].get()) row->set_pressed_no_signal(static_cast<int>(i) == index);
    if (Control* details = _details.get()) details->set_visible(index >= 0);
    // The details are hidden by now, so their old text may stay; the next valid selection
    // overwrites it.
    if (index < 0) return;
    const Value& listing = _listings[static_cast<std::size_t>(index)];
    if (Label* name = _name.get()) name->set_text(DungeonFigures::translated(listing, "name_key"));
    std::string lines;
    // The line break goes before each fact except the first, so the text neither starts nor ends
    // with an empty line.
    for (const std::string& fact : facts(listing)) lines += (lines.empty() ? "" : "\n") + fact;
    if (Label* shown = _facts.get()) shown->set_text(lines);
    fill_rewards(_amounts.get(), _tiles.get(), val::get(listing, "rewards"));
    if (Label* note = _note.get()) note->set_text(party_note(_in_party, _leader));
    _set_error("");
    // The state is worked out anew for each dungeon, so one that is closed to the player does not
    // disable the button for the next.
    if (engine::Button* enter = _enter.get()) enter->set_disabled(!offers_enter(listing, _in_party, _leader));
}

void NpcDungeonLayout::enter_pressed() {
    engine::Button* enter = _enter.get();
    // The disabled state is checked here as well, so a direct call cannot get past the entry rules
    // or send twice while an answer is awaited.
    if (_selected < 0 || !enter || enter->is_disabled()) return;
    _set_error("");
    // Disabled before sending, so that a second press cannot ask again; a refusal or a new
    // selection sets the state afresh.
    enter->set_disabled(true);
    const std::string id = DungeonFigures::id_text(_listings[static_cast<std::size_t>(_selected)], "id");
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!ws || !ws->send_npc_dungeon_enter(_npc_id, id)) {
        // Nothing went out: nothing will answer, so the button comes back with the reason.
        enter->set_disabled(false);
        _set_error(DungeonState::error_text(Value{{"reason", "not_connected"}}));
        return;
    }
    // Set only once the request has gone out; without it `apply_result` ignores what comes in.
    _pending = true;
}

// Takes a result only while the window is open and a press awaits its answer. Success closes the
// window; a refusal leaves it open with the reason, ready for another try.
void NpcDungeonLayout::apply_result(const Value& result) {
    if (!_dialog.is_visible() || !_pending) return;
    _pending = false;
    if (val::get_bool(result, "ok")) {
        _dialog._on_close_pressed();
        return;
    }
    _set_error(DungeonState::error_text(result));
    // The entry rules decide again instead of simply enabling the button, as the party flags or
    // the listing may rule out another try.
    if (engine::Button* enter = _enter.get(); enter && _selected >= 0)
        enter->set_disabled(!offers_enter(_listings[static_cast<std::size_t>(_selected)], _in_party, _leader));
}

// An empty text clears the message and hides the label, so it takes no room in the column.
void NpcDungeonLayout::_set_error(const std::string& text) {
    if (Label* error = _error.get()) {
        error->set_text(text);
        error->set_visible(!text.empty());
    }
}

// Buttons that no longer exist are skipped, so positions match the listings only while all rows
// are alive.
std::vector<engine::Button*> NpcDungeonLayout::rows() const {
    std::vector<engine::Button*> out;
    for (const auto& row : _rows)
        if (engine::Button* b = row.get()) out.push_back(b);
    return out;
}

}  // namespace game
