/*
 * Runs the notice board window: takes the server's board data, keeps it as capped lists and draws
 * a quests page and a dungeons page from them. Control goes from open to _draw, which rebuilds
 * both pages from the lists, the bracket and the two selected indices; choosing something changes
 * that state and draws again. The indices point into the stored lists, with -1 for none, so open
 * resets them when it replaces the lists. A request disables its button, and the answer arrives in
 * an apply method, which refills the details or closes the window.
 */
#include "src/ui/overlays/notice_board_window.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputMap.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/store_text.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/overlays/dungeon_figures.h"
#include "src/ui/overlays/dungeon_summary.h"
#include "src/ui/overlays/notice_board_card.h"
#include "src/ui/overlays/notice_board_parts.h"
#include "src/ui/overlays/npc_dungeon_layout.h"

namespace game {

using engine::Control;
using engine::Label;
using engine::Value;
namespace val = engine::val;
namespace parts = notice_board_parts;

namespace {

constexpr engine::Color WHITE{1.0f, 1.0f, 1.0f};

// An integer the server sent, of any number type; absent or of another type reads `missing`.
std::int64_t whole(const Value& record, std::string_view key, std::int64_t missing = 0) {
    const Value& v = val::get(record, key);
    // Capped first, since an unsigned value above INT64_MAX would turn negative in the cast.
    if (v.is_number_unsigned()) return static_cast<std::int64_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(), INT64_MAX));
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // NaN and the infinities have no integer value, so they count as missing.
        if (!std::isfinite(d)) return missing;
        // Casting a double outside the range of int64 is undefined, and the limit, about 9.223e18,
        // is not far above the bound used here. Fractions are cut toward zero: 3.9 gives 3.
        return static_cast<std::int64_t>(std::clamp(d, -9.2e18, 9.2e18));
    }
    return missing;
}

// Forces a level into 1 to MAX_LEVEL. A missing one reads 0 and becomes 1, which lets level_span
// and brackets work without checks of their own.
std::int64_t level_of(const Value& record, std::string_view key) {
    return std::clamp<std::int64_t>(whole(record, key), 1, NoticeBoardWindow::MAX_LEVEL);
}

}  // namespace

NoticeBoardWindow::NoticeBoardWindow() : Control(std::string(NODE_NAME)) {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    // Only the panel takes the pointer: the game stays playable around it.
    set_mouse_filter(MouseFilter::IGNORE);
    // The widgets are built while the window is still a bare object, and hide comes after them.
    // open depends on that hidden state to tell a first opening from a refresh.
    _build();
    hide();
}

NoticeBoardWindow::~NoticeBoardWindow() = default;

// --- rules ---

NoticeBoardWindow::Bracket NoticeBoardWindow::level_span(const Value& listing) {
    const std::int64_t low = level_of(listing, "min_level");
    // The upper end never falls below the lower. With min_level 12 and no max_level, the second
    // reads 1 and the span becomes 12 to 12.
    return {low, std::max(low, level_of(listing, "max_level"))};
}

// Marks the level brackets that the listings touch and returns them in rising order, without
// duplicates, however the listings are sorted.
std::vector<NoticeBoardWindow::Bracket> NoticeBoardWindow::brackets(const Value& listings) {
    std::vector<bool> marked(MAX_BRACKETS, false);
    std::size_t seen = 0;
    if (!listings.is_array()) return {};
    for (const Value& listing : listings) {
        if (++seen > MAX_DUNGEONS) break;
        const auto [low, high] = level_span(listing);
        // Levels start at 1, hence the minus one. If BRACKET were 10, a span of 8 to 12 would mark
        // indices 0 and 1, which become 1-10 and 11-20 below. level_of bounds the index, so
        // MAX_BRACKETS has to cover MAX_LEVEL; raise the two together.
        for (std::int64_t b = (low - 1) / BRACKET; b <= (high - 1) / BRACKET; ++b) marked[static_cast<std::size_t>(b)] = true;
    }
    std::vector<Bracket> out;
    for (std::size_t b = 0; b < marked.size(); ++b) {
        const auto n = static_cast<std::int64_t>(b);
        if (marked[b]) out.emplace_back(BRACKET * n + 1, BRACKET * (n + 1));
    }
    return out;
}

bool NoticeBoardWindow::passes(const Value& listing, const std::optional<Bracket>& bracket) {
    if (!bracket) return true;
    const auto [low, high] = level_span(listing);
    // Overlap is enough, the span need not lie inside the bracket: 8 to 12 passes for 11-20
    // because 8 <= 20 and 12 >= 11. A dungeon can thus appear under several brackets.
    return low <= bracket->second && high >= bracket->first;
}

std::string NoticeBoardWindow::entries_text(const Value& listing) {
    // Tested first, so the counts of an unlimited dungeon are not read.
    if (val::get_bool(listing, "unlimited")) return "\u221e";
    return engine::TextFormat::format("%d/%d", Value::array({NpcDungeonLayout::entries_left(listing),
                                                             DungeonFigures::of(listing, "daily_limit")}));
}

std::string NoticeBoardWindow::quest_level_text(const Value& quest) {
    return engine::TextFormat::format(engine::tr("NOTICE_BOARD_QUEST_LEVEL"), Value(level_of(quest, "min_level")));
}

// Turns an id from the server into a short node name of ASCII letters, digits, "_" and "-"; "a:b"
// becomes "a_b". Two ids may end up alike, so the names are not used to find an entry: the
// handlers carry indices.
std::string NoticeBoardWindow::node_id(const Value& id) {
    std::string text = DungeonFigures::id_text(Value{{"id", id}}, "id");
    // The cut may fall inside a multi-byte character, but the loop below replaces its remaining
    // bytes too.
    if (text.size() > 48) text.resize(48);
    for (char& c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) c = '_';
    return text;
}

// --- frame ---

void NoticeBoardWindow::_build() {
    auto* panel = add_new<engine::PanelContainer>("Panel");
    panel->set_mouse_filter(MouseFilter::STOP);
    panel->set_theme(RetroGameTheme::get());
    panel->set_custom_minimum_size({WIDTH, 0.0f});
    WindowSkin::solid(panel);
    _panel = panel;
    auto* column = panel->add_new<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 0);
    auto* title = column->add_new<PanelTitleBar>("TitleBar");
    title->set_show_close(true);
    title->close_requested.connect(this, [this] { close(); });
    title->drag_input.connect(this, [this](engine::InputEvent* event) {
        // The title and panel are looked up when the event arrives, not when the handler is made,
        // and a title that is gone gives a null bar.
        _drag.bar_input(event, _title.get() ? _title.get()->get_node_as<Control>("Bar") : nullptr, _panel.get());
    });
    _title = title;
    auto* margin = column->add_new<engine::MarginContainer>("Body");
    for (const char* side : {"margin_left", "margin_right", "margin_top", "margin_bottom"})
        margin->add_theme_constant_override(side, 10);
    auto* body = margin->add_new<engine::VBoxContainer>("Pages");
    body->add_theme_constant_override("separation", 8);
    auto* tabs = body->add_new<engine::HBoxContainer>("Tabs");
    tabs->add_theme_constant_override("separation", 4);
    // The tab number is captured by value, so each button keeps its own after the loop ends.
    for (const int t : {TAB_QUESTS, TAB_DUNGEONS}) {
        auto* b = tabs->add_new<engine::Button>(t == TAB_QUESTS ? "QuestsTab" : "DungeonsTab");
        b->set_toggle_mode(true);
        b->set_focus_mode(FocusMode::NONE);
        b->set_h_size_flags(SIZE_EXPAND_FILL);
        b->pressed.connect(this, [this, t] { show_tab(t); });
        (t == TAB_QUESTS ? _tab_quests : _tab_dungeons) = b;
    }
    _quests_page = _build_quests_page(body);
    _dungeons_page = _build_dungeons_page(body);
    // These two come last because they write through the references stored above. Run earlier,
    // they would skip the widgets not yet made and leave them without text or in the wrong state.
    _apply_texts();
    show_tab(TAB_QUESTS);
}

Control* NoticeBoardWindow::_build_quests_page(Control* parent) {
    const parts::Page page = parts::page(parent, "QuestsPage");
    _quest_list_heading = parts::label(page.left, "ListHeading", HEADER_COLOR, 13);
    _quest_list = page.left->add_new<engine::VBoxContainer>("QuestList");
    _quest_list.get()->add_theme_constant_override("separation", 2);
    _quest_card_layer = page.card_layer;
    _quest_cards_heading = page.cards_heading;
    _quest_cards = page.grid;
    _quest_empty = page.empty;
    _quest_details = page.details;
    _quest_name = parts::label(page.block, "Name", NAME_COLOR, 18, true);
    _quest_level = parts::label(page.block, "Level", MUTED_COLOR, 12);
    _quest_desc = parts::label(page.block, "Description", WHITE, 13, true);
    _quest_error = parts::label(page.details, "Error", ERROR_COLOR, 12, true);
    const auto [back, accept] = parts::page_buttons(page.details, "Accept");
    _quest_back = back;
    _accept = accept;
    // Clearing the index is enough: the draw that follows hides the details and shows the cards
    // again.
    back->pressed.connect(this, [this] {
        _quest_selected = -1;
        _draw();
    });
    accept->pressed.connect(this, [this] { accept_pressed(); });
    return page.row;
}

// Sets only the fixed texts. Rows, cards and details get theirs while being drawn, which is why
// the language handler calls this and then _draw.
void NoticeBoardWindow::_apply_texts() {
    if (PanelTitleBar* title = _title.get()) title->set_title_text(engine::tr("NOTICE_BOARD_TITLE"));
    // The table points at the references themselves, so one loop serves all the buttons and a
    // button that is gone is skipped.
    const std::pair<engine::ObjectRef<engine::Button>*, const char*> buttons[] = {
        {&_tab_quests, "NOTICE_BOARD_TAB_QUESTS"}, {&_tab_dungeons, "NOTICE_BOARD_TAB_DUNGEONS"},
        {&_quest_back, "NOTICE_BOARD_BACK"},       {&_accept, "NOTICE_BOARD_QUEST_ACCEPT"},
        {&_dungeon_back, "NOTICE_BOARD_BACK"},     {&_enter, "NPC_DUNGEON_ENTER"}};
    for (const auto& [button, key] : buttons)
        if (engine::Button* b = button->get()) b->set_text(engine::tr(key));
    const std::pair<engine::ObjectRef<Label>*, const char*> labels[] = {
        {&_quest_list_heading, "NOTICE_BOARD_TAB_QUESTS"}, {&_quest_cards_heading, "NOTICE_BOARD_AVAILABLE_QUESTS"},
        {&_levels_heading, "NOTICE_BOARD_LEVELS"},         {&_dungeon_list_heading, "NPC_DUNGEON_LIST"},
        {&_dungeon_cards_heading, "NOTICE_BOARD_AVAILABLE"}, {&_rewards_heading, "NPC_DUNGEON_REWARDS"},
        {&_quest_empty, "NOTICE_BOARD_QUESTS_EMPTY"},      {&_dungeon_empty, "NOTICE_BOARD_EMPTY"}};
    for (const auto& [label, key] : labels)
        if (Label* l = label->get()) l->set_text(engine::tr(key));
}

void NoticeBoardWindow::_ready() {
    set_process_input(true);
    set_process_unhandled_input(true);
    // Should _ready run again, a second set of connections would make one server message open the
    // board twice.
    if (_connected) return;
    _connected = true;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->notice_board_opened.connect(this, [this](const Value& data) { open(data); });
        ws->notice_board_quest_result.connect(this, [this](const Value& result) { apply_quest_result(result); });
        ws->npc_dungeon_result.connect(this, [this](const Value& result) { apply_dungeon_result(result); });
    }
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) {
            _apply_texts();
            _draw();
        });
    // A smaller screen could leave the panel outside the visible area, so it is brought back on a
    // change of size.
    if (engine::Viewport* view = get_viewport())
        view->size_changed.connect(this, [this] { window_bounds::clamp_to_safe_area(_panel.get()); });
}

// --- opening, tabs, drawing ---

void NoticeBoardWindow::open(const Value& data) {
    const Value& board = val::get(data, "board");
    // Compared before _board is overwritten on the next line; afterwards the two would match for
    // any board object.
    const bool refresh = is_visible() && board.is_object() && board == _board;
    _board = board.is_object() ? board : Value::object();
    // Drops entries that are not objects and stops at the limit. Later code can then treat an
    // index below the list's size as a real record.
    const auto capped = [](const Value& list, std::size_t most) {
        Value out = Value::array();
        for (const Value& entry : list)
            if (entry.is_object() && out.size() < most) out.push_back(entry);
        return out;
    };
    _quests = capped(val::get_array(data, "quests"), MAX_QUESTS);
    _dungeons = capped(val::get_array(data, "dungeons"), MAX_DUNGEONS);
    _in_party = val::get_bool(data, "in_party");
    _leader = val::get_bool(data, "leader");
    // The new lists may be shorter or in another order, so the old bracket and indices would point
    // at the wrong entries.
    _bracket.reset();
    _selected = -1;
    _quest_selected = -1;
    if (Label* error = _quest_error.get()) error->set_text("");
    if (refresh) return _draw();
    // The last child is drawn over its siblings, so this brings the window to the front.
    if (engine::Node* parent = get_parent()) parent->move_child(this, parent->get_child_count() - 1);
    show();
    // A board without quests opens on its dungeons. The window is already shown here, which
    // _centre needs, as it does nothing while hidden.
    show_tab(_quests.empty() ? TAB_DUNGEONS : TAB_QUESTS);
    _centre();
    // The panel's size settles with its first layout: centre again then.
    if (engine::SceneTree* tree = get_tree()) {
        // The window may be freed before the deferred call runs; the reference then gives null,
        // where a plain pointer would dangle.
        engine::ObjectRef<NoticeBoardWindow> self(this);
        tree->call_deferred([self] {
            if (NoticeBoardWindow* w = self.get()) w->_centre();
        });
    }
}

void NoticeBoardWindow::show_tab(int tab) {
    // Values other than TAB_DUNGEONS fall back to the quests, so _tab holds one of the two.
    _tab = tab == TAB_DUNGEONS ? TAB_DUNGEONS : TAB_QUESTS;
    // Both toggles are set from _tab rather than left to the press, so exactly one of them reads
    // as pressed.
    if (engine::Button* b = _tab_quests.get()) b->set_pressed_no_signal(_tab == TAB_QUESTS);
    if (engine::Button* b = _tab_dungeons.get()) b->set_pressed_no_signal(_tab == TAB_DUNGEONS);
    if (Control* p = _quests_page.get()) p->set_visible(_tab == TAB_QUESTS);
    if (Control* p = _dungeons_page.get()) p->set_visible(_tab == TAB_DUNGEONS);
    _draw();
}

engine::Button* NoticeBoardWindow::tab_button(int tab) const {
    return tab == TAB_DUNGEONS ? _tab_dungeons.get() : _tab_quests.get();
}

Control* NoticeBoardWindow::page(int tab) const { return tab == TAB_DUNGEONS ? _dungeons_page.get() : _quests_page.get(); }

// Draws both pages whichever tab is open, so the hidden one is up to date when it is shown.
void NoticeBoardWindow::_draw() {
    _draw_quests();
    _draw_dungeons();
}

void NoticeBoardWindow::_draw_quests() {
    engine::VBoxContainer* list = _quest_list.get();
    engine::GridContainer* grid = _quest_cards.get();
    if (!list || !grid) return;
    engine::free_all_children(list);
    engine::free_all_children(grid);
    for (std::size_t i = 0; i < _quests.size(); ++i) {
        const Value& quest = _quests[i];
        const int index = static_cast<int>(i);
        const bool available = val::get_bool(quest, "available");
        const std::string name = DungeonFigures::translated(quest, "name_key");
        const std::string node = "Quest_" + node_id(val::get(quest, "id"));
        // The row is enabled even for a quest the player can't take yet, so its description can be
        // read; the Accept button does the refusing. Locked dungeons differ: their rows are
        // disabled.
        engine::Button* row = parts::list_row(list, node, name, index == _quest_selected, true, LOCKED_MODULATE);
        row->pressed.connect(this, [this, index] { select_quest(index); });
        if (!available) {
            row->set_modulate(LOCKED_MODULATE);
            // Replaces the name that list_row had put in the tooltip with the level needed.
            row->set_tooltip_text(quest_level_text(quest));
        }
        auto* card = grid->add_new<NoticeBoardCard>(node, QUEST_CARD_HEIGHT);
        parts::ellipsis(card->column(), "Title", NAME_COLOR, 14)->set_text(name);
        parts::label(card->column(), "Level", WHITE, 12)->set_text(quest_level_text(quest));
        card->set_action([this, index] { select_quest(index); });
        if (!available) {
            card->set_modulate(LOCKED_MODULATE);
            card->set_tooltip_text(engine::tr("NOTICE_BOARD_QUEST_ERR_LEVEL"));
        }
    }
    if (Label* empty = _quest_empty.get()) empty->set_visible(_quests.empty());
    const bool chosen = _quest_selected >= 0;
    if (Control* layer = _quest_card_layer.get()) layer->set_visible(!chosen);
    if (Control* layer = _quest_details.get()) layer->set_visible(chosen);
    if (chosen) _fill_quest_details();
}

void NoticeBoardWindow::_fill_quest_details() {
    if (_quest_selected < 0 || static_cast<std::size_t>(_quest_selected) >= _quests.size()) return;
    const Value& quest = _quests[static_cast<std::size_t>(_quest_selected)];
    if (Label* l = _quest_name.get()) l->set_text(DungeonFigures::translated(quest, "name_key"));
    if (Label* l = _quest_level.get()) l->set_text(quest_level_text(quest));
    if (Label* l = _quest_desc.get()) l->set_text(DungeonFigures::translated(quest, "desc_key"));
    if (engine::Button* accept = _accept.get()) {
        const bool available = val::get_bool(quest, "available");
        // Derived from the quest at every fill, which also lifts the disabling done by
        // accept_pressed.
        accept->set_disabled(!available);
        accept->set_tooltip_text(available ? "" : engine::tr("NOTICE_BOARD_QUEST_ERR_LEVEL"));
    }
}

void NoticeBoardWindow::select_quest(int index) {
    // Indices come from handlers made at the last draw, and a wrong one is ignored rather than
    // clamped.
    if (index < 0 || static_cast<std::size_t>(index) >= _quests.size()) return;
    _quest_selected = index;
    if (Label* error = _quest_error.get()) error->set_text("");
    _draw();
}

void NoticeBoardWindow::accept_pressed() {
    if (_quest_selected < 0 || static_cast<std::size_t>(_quest_selected) >= _quests.size()) return;
    if (Label* error = _quest_error.get()) error->set_text("");
    // Keeps a second press from sending the request twice; _fill_quest_details sets the button's
    // state again when the answer comes.
    if (engine::Button* accept = _accept.get()) accept->set_disabled(true);
    const Value& quest = _quests[static_cast<std::size_t>(_quest_selected)];
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        (void)ws->send_notice_board_quest_accept(_board, whole(quest, "id"));
}

void NoticeBoardWindow::apply_quest_result(const Value& result) {
    // Answers can arrive after the window is closed or the player has gone back to the cards, and
    // there is then no quest to show them under.
    if (!is_visible() || _quest_selected < 0) return;
    // A refusal names its reason, which completes the translation key: "level" leads to
    // NOTICE_BOARD_QUEST_ERR_LEVEL. Success only clears the text and leaves the window open,
    // unlike the result of a dungeon entry.
    if (Label* error = _quest_error.get())
        error->set_text(val::get_bool(result, "ok")
                            ? ""
                            : engine::tr("NOTICE_BOARD_QUEST_ERR_" + store_text::upper(val::get_string(result, "reason"))));
    _fill_quest_details();
}

// --- place and closing ---

void NoticeBoardWindow::_centre() {
    engine::PanelContainer* panel = _panel.get();
    if (!panel || !is_visible()) return;
    const engine::Vector2 view = get_viewport_rect().size;
    // The minimum size is used because the current size may still be that of earlier content.
    const engine::Vector2 size = panel->get_combined_minimum_size();
    panel->set_size(size);
    // Rounded down to whole pixels: a panel 601 wide on a 1280 screen would sit at 339.5 and goes
    // to 339.
    panel->set_position({std::floor((view.x - size.x) * 0.5f), std::floor((view.y - size.y) * 0.5f)});
    window_bounds::clamp_to_safe_area(panel);
}

void NoticeBoardWindow::close() {
    // Ended before hiding, so a drag in progress does not carry on at the next opening. The lists
    // and selections stay as they are, since open resets them.
    _drag.end();
    hide();
}

// The title bar's own events reach _drag through bar_input; this passes on those of the whole
// window.
void NoticeBoardWindow::_input(engine::InputEvent& event) { _drag.window_input(event); }

void NoticeBoardWindow::_unhandled_input(engine::InputEvent& event) {
    // Visibility comes first, so a closed board does not use up the cancel key.
    if (!is_visible_in_tree() || !engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) return;
    close();
    // Marks the key press as used, so the same press does not also act on something behind the
    // window.
    event.set_handled();
}

}  // namespace game
