// The notice board's dungeons page: the level brackets, the list, the cards, the chosen
// dungeon's details and its entry.

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/dungeon_state.h"
#include "src/ui/overlays/dungeon_figures.h"
#include "src/ui/overlays/dungeon_summary.h"
#include "src/ui/overlays/notice_board_card.h"
#include "src/ui/overlays/notice_board_parts.h"
#include "src/ui/overlays/notice_board_window.h"
#include "src/ui/overlays/npc_dungeon_layout.h"

namespace game {

using engine::Control;
using engine::Label;
using engine::Value;
namespace val = engine::val;
namespace parts = notice_board_parts;

namespace {

constexpr engine::Color WHITE{1.0f, 1.0f, 1.0f};

// Passes both ends of the bracket as an array, first then second, so the translated text needs two
// places for them.
std::string bracket_text(const NoticeBoardWindow::Bracket& b) {
    return engine::TextFormat::format(engine::tr("NPC_DUNGEON_LEVELS"), Value::array({b.first, b.second}));
}

// The names of members who may not enter, joined by ", " (a few at most).
std::string locked_names(const Value& listing) {
    // Counts only the string entries, so others take no place in the limit. Names past
    // MAX_LOCKED_NAMES are dropped without a mark: with a limit of 3, the fourth name ends the
    // loop and the text holds three.
    std::string out;
    std::size_t shown = 0;
    for (const Value& name : val::get_array(listing, "locked_members")) {
        if (!name.is_string()) continue;
        if (++shown > NoticeBoardWindow::MAX_LOCKED_NAMES) break;
        if (!out.empty()) out += ", ";
        out += name.get<std::string>();
    }
    return out;
}

// Counts entries of whatever type, unlike locked_names. A list holding no strings therefore still
// blocks entry, with no names to put in the tooltip.
bool has_locked_members(const Value& listing) { return !val::get_array(listing, "locked_members").empty(); }

}  // namespace

// Runs once, from _build, and keeps references to the widgets that _draw_dungeons and
// _fill_dungeon_details write to later. The fixed headings and button texts stay empty here,
// because _apply_texts sets them and sets them again when the language changes. The returned row
// is what show_tab shows or hides.
Control* NoticeBoardWindow::_build_dungeons_page(Control* parent) {
    const parts::Page page = parts::page(parent, "DungeonsPage");
    _levels_heading = parts::label(page.left, "LevelsHeading", HEADER_COLOR, 13);
    _bracket_list = page.left->add_new<engine::VBoxContainer>("Brackets");
    _bracket_list.get()->add_theme_constant_override("separation", 2);
    page.left->add_new<engine::HSeparator>("Separator");
    _dungeon_list_heading = parts::label(page.left, "ListHeading", HEADER_COLOR, 13);
    _dungeon_list = page.left->add_new<engine::VBoxContainer>("DungeonList");
    _dungeon_list.get()->add_theme_constant_override("separation", 2);
    _dungeon_card_layer = page.card_layer;
    _dungeon_cards_heading = page.cards_heading;
    _dungeon_cards = page.grid;
    _dungeon_empty = page.empty;
    _dungeon_details = page.details;
    _dungeon_name = parts::label(page.block, "Name", NAME_COLOR, 18, true);
    _dungeon_facts = parts::label(page.block, "Facts", WHITE, 13, true);
    _dungeon_npc = parts::label(page.block, "Npc", MUTED_COLOR, 12);
    _rewards_heading = parts::label(page.block, "RewardsHeading", HEADER_COLOR, 13);
    _amounts = parts::label(page.block, "Amounts", NAME_COLOR, 13);
    _reward_tiles = page.block->add_new<engine::HFlowContainer>("RewardTiles");
    _reward_tiles.get()->add_theme_constant_override("h_separation", 6);
    _reward_tiles.get()->add_theme_constant_override("v_separation", 6);
    _dungeon_note = parts::label(page.details, "PartyNote", MUTED_COLOR, 12, true);
    _dungeon_error = parts::label(page.details, "Error", ERROR_COLOR, 12, true);
    const auto [back, enter] = parts::page_buttons(page.details, "Enter");
    _dungeon_back = back;
    _enter = enter;
    // Only the selection is dropped. _bracket stays, so the player comes back to the same filtered
    // cards.
    back->pressed.connect(this, [this] {
        _selected = -1;
        _draw();
    });
    enter->pressed.connect(this, [this] { enter_pressed(); });
    return page.row;
}

std::string NoticeBoardWindow::_npc_line(const Value& listing) const {
    const std::string key = val::get_string(listing, "npc_name_key");
    // Without a key there is no line at all, rather than the sentence with a gap in it; the
    // details page hides its label on this empty text.
    if (key.empty()) return {};
    return engine::TextFormat::format(engine::tr("NOTICE_BOARD_ENTRY_NPC"),
                                      Value(DungeonFigures::translated(listing, "npc_name_key")));
}

// Rebuilds the rows and cards from _dungeons, _bracket and _selected, then shows either the cards
// or the details. Nothing is updated in place, so a change of state takes effect through a new
// draw.
void NoticeBoardWindow::_draw_dungeons() {
    engine::VBoxContainer* levels = _bracket_list.get();
    engine::VBoxContainer* list = _dungeon_list.get();
    engine::GridContainer* grid = _dungeon_cards.get();
    if (!levels || !list || !grid) return;
    engine::free_all_children(levels);
    engine::free_all_children(list);
    engine::free_all_children(grid);
    parts::list_row(levels, "All", engine::tr("NOTICE_BOARD_ALL"), !_bracket, true, LOCKED_MODULATE)
        ->pressed.connect(this, [this] { set_bracket(std::nullopt); });
    // The brackets come from the whole list, not the filtered one, so choosing one leaves the
    // others there to switch to.
    for (const Bracket& b : brackets(_dungeons)) {
        const std::string name = "Levels_" + std::to_string(b.first) + "_" + std::to_string(b.second);
        parts::list_row(levels, name, bracket_text(b), _bracket == b, true, LOCKED_MODULATE)
            ->pressed.connect(this, [this, b] { set_bracket(b); });
    }
    bool any = false;
    for (std::size_t i = 0; i < _dungeons.size(); ++i) {
        const Value& listing = _dungeons[i];
        if (!passes(listing, _bracket)) continue;
        any = true;
        // The position in _dungeons, not among the rows shown: if the filter drops entry 0, the
        // first row drawn carries index 1. select_dungeon and _selected count the same way.
        const int index = static_cast<int>(i);
        const bool unlocked = val::get_bool(listing, "unlocked");
        const std::string name = DungeonFigures::translated(listing, "name_key");
        const std::string id = node_id(val::get(listing, "id"));
        engine::Button* row = parts::list_row(list, "Row_" + id, name, index == _selected, unlocked, LOCKED_MODULATE);
        // A locked row gets no handler, and its tooltip, which list_row had set to the name, gives
        // the reason instead.
        if (unlocked) row->pressed.connect(this, [this, index] { select_dungeon(index); });
        else row->set_tooltip_text(engine::tr("NOTICE_BOARD_LOCKED"));

        auto* card = grid->add_new<NoticeBoardCard>("Card_" + id, CARD_HEIGHT);
        engine::VBoxContainer* lines = card->column();
        parts::ellipsis(lines, "Title", NAME_COLOR, 14)->set_text(name);
        parts::label(lines, "Levels", WHITE, 12)->set_text(NpcDungeonLayout::level_range(listing));
        parts::ellipsis(lines, "Npc", MUTED_COLOR, 12)->set_text(_npc_line(listing));
        auto* spacer = lines->add_new<Control>("Spacer");
        // The spacer takes the height left over, which pushes the entries line to the card's
        // bottom edge.
        spacer->set_v_size_flags(SIZE_EXPAND_FILL);
        spacer->set_mouse_filter(MouseFilter::IGNORE);
        Label* entries = parts::label(lines, "Entries", WHITE, 13);
        entries->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
        entries->set_text(entries_text(listing));
        if (!unlocked) {
            card->set_modulate(LOCKED_MODULATE);
            card->set_tooltip_text(engine::tr("NOTICE_BOARD_LOCKED"));
            // Skips set_action, which leaves the locked card without a pointing hand, a hover
            // light or a press.
            continue;
        }
        // A dungeon that can't be entered now is dimmed but keeps its action, so its details can
        // still be read.
        if (!NpcDungeonLayout::can_enter(listing)) card->set_modulate(SPENT_MODULATE);
        card->set_action([this, index] { select_dungeon(index); });
    }
    // Shown both when the board has no dungeons and when none of them passes the bracket.
    if (Label* empty = _dungeon_empty.get()) empty->set_visible(!any);
    const bool chosen = _selected >= 0;
    if (Control* layer = _dungeon_card_layer.get()) layer->set_visible(!chosen);
    if (Control* layer = _dungeon_details.get()) layer->set_visible(chosen);
    if (chosen) _fill_dungeon_details();
}

// Fills the details from the chosen listing and sets the Enter button's state afresh.
// apply_dungeon_result relies on this to undo the disabling done in enter_pressed.
void NoticeBoardWindow::_fill_dungeon_details() {
    if (_selected < 0 || static_cast<std::size_t>(_selected) >= _dungeons.size()) return;
    const Value& listing = _dungeons[static_cast<std::size_t>(_selected)];
    if (Label* l = _dungeon_name.get()) l->set_text(DungeonFigures::translated(listing, "name_key"));
    if (Label* l = _dungeon_facts.get()) {
        std::string text;
        // The line break goes before every line but the first, so the text neither starts nor ends
        // with an empty line.
        for (const std::string& line : NpcDungeonLayout::facts(listing)) text += (text.empty() ? "" : "\n") + line;
        l->set_text(text);
    }
    if (Label* l = _dungeon_npc.get()) {
        l->set_text(_npc_line(listing));
        l->set_visible(!l->get_text().empty());
    }
    NpcDungeonLayout::fill_rewards(_amounts.get(), _reward_tiles.get(), val::get_object(listing, "rewards"));
    if (Label* l = _dungeon_note.get()) l->set_text(NpcDungeonLayout::party_note(_in_party, _leader));
    if (engine::Button* enter = _enter.get()) {
        const bool locked = has_locked_members(listing);
        // Two separate tests: offers_enter judges the listing with the party state, and a locked
        // member blocks entry even when it says yes.
        enter->set_disabled(!NpcDungeonLayout::offers_enter(listing, _in_party, _leader) || locked);
        // The empty text matters too, as it removes the tooltip left by a dungeon drawn earlier.
        enter->set_tooltip_text(locked ? engine::TextFormat::format(engine::tr("DUNGEON_ERR_LOCKED"), Value(locked_names(listing)))
                                       : "");
    }
}

void NoticeBoardWindow::set_bracket(std::optional<Bracket> bracket) {
    _bracket = bracket;
    // The chosen dungeon may lie outside the new bracket, so the page goes back to the cards.
    _selected = -1;
    _draw();
}

void NoticeBoardWindow::select_dungeon(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _dungeons.size()) return;
    // Tested here as well as in the drawing, so a locked dungeon can't be chosen by a direct call
    // with its index.
    if (!val::get_bool(_dungeons[static_cast<std::size_t>(index)], "unlocked")) return;
    _selected = index;
    // The label is shared by all dungeons; an error from the last one would otherwise appear under
    // this one.
    if (Label* error = _dungeon_error.get()) error->set_text("");
    _draw();
}

void NoticeBoardWindow::enter_pressed() {
    if (_selected < 0 || static_cast<std::size_t>(_selected) >= _dungeons.size()) return;
    if (Label* error = _dungeon_error.get()) error->set_text("");
    // Stops a second request while the first is under way. The button's state is worked out again
    // at the next _fill_dungeon_details.
    if (engine::Button* enter = _enter.get()) enter->set_disabled(true);
    const Value& listing = _dungeons[static_cast<std::size_t>(_selected)];
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        (void)ws->send_notice_board_dungeon_enter(_board, DungeonFigures::id_text(listing, "id"));
}

// Handles the server's answer to an entry: success closes the window, failure shows the error and
// refills the details so that Enter can be pressed again.
void NoticeBoardWindow::apply_dungeon_result(const Value& result) {
    // The signal stays connected while the window is hidden, so results that arrive with no
    // dungeon open on screen are dropped here.
    if (!is_visible() || _selected < 0) return;
    if (val::get_bool(result, "ok")) return close();
    if (Label* error = _dungeon_error.get()) error->set_text(DungeonState::error_text(result));
    _fill_dungeon_details();
}

}  // namespace game
