// The depot window: building, the server's open and close, tabs, search and sort,
// the pooled grid, drags and drops, the hover fetch, and the panel's drag.
#include "src/ui/overlays/depot_panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/MenuButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PopupMenu.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/ui_texture.h"
#include "src/entities/hud_links.h"
#include "src/entities/split_stack_opener.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/depot_state.h"
#include "src/stores/guild_state.h"
#include "src/stores/items_db.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/depot_slot_handler.h"
#include "src/ui/handlers/item_slot_props.h"

namespace game {

using engine::Control;
using engine::Value;
namespace val = engine::val;
namespace props = item_slot_props;

namespace {

constexpr float MARGIN = 10.0f;
// Indexed by tab number, so the guild's key must stay at position TAB_GUILD.
constexpr const char* TAB_KEYS[DepotPanel::TABS] = {"DEPOT_TAB_CHARACTER", "DEPOT_TAB_ACCOUNT", "GUILD_STASH_TITLE"};
// Indexed by DepotEntries::SortMode; the order must follow that enum.
constexpr const char* SORT_KEYS[DepotEntries::SORT_MODES] = {"ITEM_SORT_SLOT", "ITEM_SORT_TYPE", "ITEM_SORT_NAME_ASC",
                                                             "ITEM_SORT_NAME_DESC", "ITEM_SORT_COUNT_DESC"};
constexpr engine::Color OVERFLOW_COLOUR{0.95f, 0.55f, 0.3f};

// Pixels taken by a run of cells with gaps only between them: 5 cells give 5 * 32 + 4 * 4 = 176.
float grid_extent(int cells) {
    return static_cast<float>(cells) * DepotPanel::SLOT_SIZE +
           static_cast<float>(cells - 1) * static_cast<float>(DepotPanel::SLOT_SEPARATION);
}

// The largest slot key of the stash's first tab (keys come as numbers or as text), -1 when empty.
int last_stash_slot(const GuildState& guild) {
    // Only tab "0" is read, the same tab that render and _item_of ask the guild store for.
    const Value& tab = val::get(guild.stash_tabs, "0");
    int last = -1;
    if (!tab.is_object()) return last;
    for (const auto& [key, item] : tab.items()) {
        if (!item.is_object() || item.empty()) continue;
        // At most six digits pass, so std::stoi can neither throw on other text nor overflow an
        // int. Keys that fail this are skipped.
        const bool digits = !key.empty() && key.size() < 7 &&
                            std::all_of(key.begin(), key.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        if (digits) last = std::max(last, std::stoi(key));
    }
    return last;
}

void log_line(const engine::SceneTree* tree, const std::string& line, const std::string& type) {
    if (HudLinks* hud = HudLinks::of_tree(tree)) hud->add_game_log_line(line, type);
}

}  // namespace

// Builds the whole widget tree at once, so the references are filled before the first signal can
// call render. The stores are connected later, in _ready.
DepotPanel::DepotPanel() : Control(std::string(NODE_NAME)) {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    set_mouse_filter(MouseFilter::IGNORE);
    _build();
    hide();
}

DepotPanel::~DepotPanel() = default;

// --- building ---

void DepotPanel::_build() {
    auto* panel = add_new<engine::Panel>("Panel");
    panel->set_mouse_filter(MouseFilter::STOP);
    WindowSkin::solid(panel);
    _panel = panel;
    const float width = grid_extent(DepotState::COLS) + 2.0f * MARGIN + 12.0f;

    auto* box = panel->add_new<engine::VBoxContainer>("Content");
    _content = box;
    box->set_position({WindowSkin::PAD_SIDE, WindowSkin::PAD_TOP});
    box->add_theme_constant_override("separation", 6);

    auto* title = box->add_new<PanelTitleBar>("TitleBar");
    title->set_custom_minimum_size({width - 2.0f * WindowSkin::PAD_SIDE, WindowSkin::TITLE_BAR_HEIGHT});
    title->close_requested.connect(this, [this] { close_by_player(); });
    title->drag_input.connect(this, [this](engine::InputEvent* event) { _drag.bar_input(event, _title.get(), _panel.get()); });
    _title = title;

    auto* tabs = box->add_new<engine::HBoxContainer>("Tabs");
    for (int i = 0; i < TABS; ++i) {
        auto* button = tabs->add_new<engine::Button>("Tab" + std::to_string(i));
        button->set_toggle_mode(true);
        button->set_focus_mode(FocusMode::NONE);
        // The index is captured by value, so each button keeps its own tab number after the loop
        // has ended.
        button->pressed.connect(this, [this, i] { choose_tab(i); });
        WindowSkin::style_button(button);
        _tabs[i] = button;
    }

    auto* permission = box->add_new<engine::Label>("GuildPermissionLabel");
    permission->add_theme_color_override("font_color", WindowSkin::MUTED);
    _permission = permission;

    auto* tools = box->add_new<engine::HBoxContainer>("ToolRow");
    auto* search = tools->add_new<engine::LineEdit>("SearchEdit");
    search->set_custom_minimum_size({grid_extent(DepotState::COLS) - 90.0f, 24.0f});
    search->text_changed.connect(this, [this](const std::string& text) { set_search(text); });
    _search_edit = search;
    auto* sort = tools->add_new<engine::MenuButton>("SortButton");
    sort->set_custom_minimum_size({80.0f, 24.0f});
    // The id that arrives here is the sort mode itself, because _rebuild_sort_menu adds each item
    // with its mode as id. The connection is made once and the menu is only cleared and refilled
    // later.
    sort->get_popup()->id_pressed.connect(this, [this](int id) { choose_sort(id); });
    WindowSkin::style_button(sort);
    _sort_button = sort;

    auto* scroll = box->add_new<engine::ScrollContainer>("Scroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    // Exactly VISIBLE_ROWS rows high, 176 pixels; further rows are reached by scrolling and do not
    // make the window taller.
    scroll->set_custom_minimum_size({grid_extent(DepotState::COLS) + 12.0f, grid_extent(DepotEntries::VISIBLE_ROWS)});
    _scroll = scroll;
    auto* grid = scroll->add_new<engine::GridContainer>("Grid");
    grid->set_columns(DepotState::COLS);
    grid->add_theme_constant_override("h_separation", SLOT_SEPARATION);
    grid->add_theme_constant_override("v_separation", SLOT_SEPARATION);
    _grid = grid;

    auto* empty = box->add_new<engine::Label>("SearchEmpty");
    empty->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    empty->add_theme_color_override("font_color", WindowSkin::MUTED);
    empty->hide();
    _search_empty = empty;

    auto* overflow = box->add_new<engine::Label>("Overflow");
    overflow->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    overflow->set_custom_minimum_size({width - 2.0f * MARGIN, 0.0f});
    overflow->add_theme_color_override("font_color", OVERFLOW_COLOUR);
    overflow->hide();
    _overflow = overflow;

    _apply_texts();
}

// Sets the texts that depend on the language alone; it runs at building and again at each language
// change. The overflow and permission texts also depend on the stores, so render sets those.
void DepotPanel::_apply_texts() {
    if (PanelTitleBar* title = _title.get()) title->set_title_text(engine::tr("DEPOT_TITLE"));
    for (int i = 0; i < TABS; ++i)
        if (engine::Button* button = _tabs[i].get()) button->set_text(engine::tr(TAB_KEYS[i]));
    if (engine::LineEdit* search = _search_edit.get()) search->set_placeholder(engine::tr("DEPOT_SEARCH_PLACEHOLDER"));
    if (engine::Label* empty = _search_empty.get()) empty->set_text(engine::tr("DEPOT_SEARCH_EMPTY"));
    _rebuild_sort_menu();
}

// Fills the menu from scratch, which renews the translations and moves the check mark to _sort in
// one step. _sort must already hold the new mode when this is called.
void DepotPanel::_rebuild_sort_menu() {
    engine::MenuButton* sort = _sort_button.get();
    if (!sort) return;
    engine::PopupMenu* menu = sort->get_popup();
    menu->clear();
    for (int mode = 0; mode < DepotEntries::SORT_MODES; ++mode) {
        const int index = menu->add_radio_check_item(engine::tr(SORT_KEYS[mode]), mode);
        menu->set_item_checked(index, mode == _sort);
    }
    sort->set_text(engine::tr("ITEM_SORT"));
    // Outside text never reaches the format: both parts are our own translations.
    sort->set_tooltip_text(engine::TextFormat::format(
        "%s: %s", Value::array({engine::tr("ITEM_SORT"), engine::tr(SORT_KEYS[_sort])})));
}

void DepotPanel::_ready() {
    // Per-frame processing drives the countdowns in _process, and input processing feeds the title
    // bar's drag in _input.
    set_process(true);
    set_process_input(true);
    _connect_services();
}

void DepotPanel::_connect_services() {
    // A second call returns here, so no handler is connected twice. The flag is set before the
    // lookups, so the stores must exist by the time of the first call: one that is missing is not
    // looked up again.
    if (_services_connected) return;
    _services_connected = true;
    if (DepotState* depot = DepotState::get()) {
        depot->depot_changed.connect(this, [this] { render(); });
        depot->depot_opened.connect(this, [this] { _on_opened(); });
        depot->depot_closed.connect(this, [this](const std::string&) { _on_closed(); });
        // Every reason reads the one known line; the reason itself is never shown.
        depot->depot_error.connect(this, [this](const std::string&) {
            log_line(get_tree(), engine::tr("DEPOT_ERR_UNAVAILABLE"), "warning");
        });
    }
    if (GuildState* guild = GuildState::get()) {
        // Stash news may come while another tab is shown or the depot is closed; render then draws
        // the current tab or returns early.
        guild->stash_changed.connect(this, [this] { render(); });
        guild->guild_changed.connect(this, [this] { _on_guild_changed(); });
    }
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) {
            // Both calls are needed: _apply_texts renews the fixed texts, while render renews the
            // item names' sort order and the labels it fills itself.
            _apply_texts();
            render();
        });
}

// --- the server's open and close ---

void DepotPanel::_on_opened() {
    // Each opening starts on the first tab with no search and no pending stash request; only the
    // sort mode is kept from the time before.
    _tab = 0;
    _stash_requested = false;
    // Stops the countdown of an earlier close, which would otherwise run out and reset the session
    // that has just opened.
    _close_wait = -1.0;
    if (GuildState* guild = GuildState::get()) guild->close_stash();
    // The stored text and the edit box are cleared separately, so they agree whether or not
    // set_text reports a change.
    _search.clear();
    if (engine::LineEdit* search = _search_edit.get()) search->set_text("");
    render();
    if (engine::Node* parent = get_parent()) parent->move_child(this, parent->get_child_count() - 1);
    show();
    Control* panel = _panel.get();
    // The panel must have its final size before get_size is read below, or it would be centred by
    // an old size.
    _fit_panel();
    const engine::Vector2 view = get_viewport_rect().size;
    const engine::Vector2 size = panel->get_size();
    // Rounded down to whole pixels: a view 1281 wide and a panel 400 wide give 440.5, so the panel
    // starts at 440.
    panel->set_global_position({std::floor((view.x - size.x) * 0.5f), std::floor((view.y - size.y) * 0.5f)});
    _scroll_to_top();
}

// Ends the window's side of a session that is already over. It is reached from the depot_closed
// signal and from _process when the session vanished, so it sends no depot close of its own.
void DepotPanel::_on_closed() {
    _close_wait = -1.0;
    _close_stash_view();
    hide();
    _drag.end();
    _end_hover();
}

// Hides the window at once without waiting for the server. If the depot is still open, the close
// is sent and _close_wait starts; the server's answer arrives in _on_closed, which stops it, and
// without an answer _process ends the session.
void DepotPanel::close_by_player() {
    hide();
    _drag.end();
    _end_hover();
    _close_stash_view();
    const DepotState* depot = DepotState::get();
    if (!depot || !depot->is_open) return;
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get()) socket->send_depot_close();
    // Started even when there was no socket to send through, so the session still ends locally
    // after the wait.
    _close_wait = CLOSE_ANSWER_WAIT;
}

void DepotPanel::_close_stash_view() {
    GuildState* guild = GuildState::get();
    // A request still waiting for its answer counts as well as an open stash, since the server may
    // open it after the player has left.
    if (_stash_requested || (guild && guild->stash_open))
        if (WebSocketServiceNew* socket = WebSocketServiceNew::get()) socket->send_guild_stash_close();
    // Cleared after the check above, so a later call does not send a close for the same request
    // again and the next visit to the tab may ask anew.
    _stash_requested = false;
    if (guild) guild->close_stash();
}

void DepotPanel::_on_guild_changed() {
    const GuildState* guild = GuildState::get();
    if (!guild || !guild->has_guild()) {
        _close_stash_view();
        // Needed although render makes the same correction: render returns early while the depot
        // is closed and would leave the guild tab chosen.
        if (_tab == TAB_GUILD) _tab = 0;
    }
    render();
}

// --- tabs, search, sort ---

void DepotPanel::choose_tab(int tab) {
    if (tab < 0 || tab >= TABS) return;
    const GuildState* guild = GuildState::get();
    // The click has already toggled the button, so render is called to put the pressed states back
    // to the current tab.
    if (tab == TAB_GUILD && (!guild || !guild->has_guild())) return render();
    _tab = tab;
    // Asks once per opening: going back and forth between the tabs while the answer is pending
    // sends nothing more.
    if (tab == TAB_GUILD && !guild->stash_open && !_stash_requested) {
        _stash_requested = true;
        if (WebSocketServiceNew* socket = WebSocketServiceNew::get()) socket->send_guild_stash_request();
    }
    // Draws straight away with what the store holds now; the stash contents follow through
    // stash_changed, which renders again.
    render();
    _scroll_to_top();
}

void DepotPanel::set_search(const std::string& text) {
    // Kept as typed. DepotEntries trims and lowers it when matching, so the player's text in the
    // box is left alone.
    _search = text;
    render();
    _scroll_to_top();
}

void DepotPanel::choose_sort(int mode) {
    if (mode < 0 || mode >= DepotEntries::SORT_MODES) return;
    // Set before the two calls below, which both read it. The range check above also keeps
    // SORT_KEYS[_sort] within its array.
    _sort = mode;
    _rebuild_sort_menu();
    render();
}

void DepotPanel::_scroll_to_top() {
    if (engine::ScrollContainer* scroll = _scroll.get()) scroll->set_scroll_vertical(0.0f);
}

// --- rendering ---

void DepotPanel::render() {
    // Brings every widget in line with the stores and with _tab, _search and _sort; the other
    // methods change those and then call this. Without an open depot it returns and leaves the old
    // buttons as they are.
    const DepotState* depot = DepotState::get();
    if (!depot || !depot->is_open) return;
    const GuildState* guild = GuildState::get();
    const bool has_guild = guild && guild->has_guild();
    // Must come before stash is worked out: past this line the guild tab implies a guild, which is
    // why guild is used below without a null check.
    if (_tab == TAB_GUILD && !has_guild) _tab = 0;
    const bool stash = _tab == TAB_GUILD;

    DepotEntries::Source source;
    if (stash) {
        source.slots = guild->stash_slots;
        source.cols = guild->stash_cols;
        source.last = last_stash_slot(*guild);
        // The raw store pointer is held only for this call; build copies the items into its
        // entries, so no reference into the store outlives it.
        source.item_at = [guild](int slot) -> const Value& {
            return guild->get_stash_item(Value(std::int64_t{0}), Value(std::int64_t{slot}));
        };
    } else {
        source.slots = depot->slots;
        source.cols = depot->cols;
        source.last = depot->last_used_slot(_tab);
        source.item_at = [depot, tab = _tab](int slot) -> const Value& { return depot->get_item(tab, slot); };
    }
    ItemsDB* items = ItemsDB::get();
    // Without the item database the def itself serves as name and every item falls in group 4, so
    // sorting by type becomes sorting by that name.
    const DepotEntries::Catalog catalog{
        [items](std::string_view def) { return items ? items->get_display_name(def) : std::string(def); },
        [items](std::string_view def) { return items ? items->inventory_sort_group(def) : 4; }};
    const std::vector<DepotEntries::Entry> entries = DepotEntries::build(source, _search, _sort, catalog);

    engine::GridContainer* grid = _grid.get();
    // Uses the same clamp as shown_slots, so the rows counted there match the rows the grid lays
    // out.
    grid->set_columns(static_cast<int>(DepotEntries::clamp_cols(source.cols)));
    // The pool follows the entry count: only the difference is made or freed.
    while (_buttons.size() > entries.size()) {
        if (DepotSlotHandler* extra = _buttons.back().get()) {
            // The pending hover belongs to this button, so it is ended before the button is freed.
            if (_hover.get() == extra) _end_hover();
            grid->remove_child(extra);  // the returned ownership ends here: freed at once
        }
        // Outside the null check on purpose of the loop: an empty reference is dropped too,
        // otherwise the size would not shrink and the loop would not end.
        _buttons.pop_back();
        ++_freed;
    }
    while (_buttons.size() < entries.size()) {
        // The grid owns the button; the pool keeps only a reference. Growth and removal both
        // happen at the back, so the number in the name stays equal to the pool index.
        auto* button = static_cast<DepotSlotHandler*>(grid->add_child(std::make_unique<DepotSlotHandler>(
            "Slot" + std::to_string(_buttons.size()), this)));
        _buttons.emplace_back(button);
        ++_created;
    }
    // Position in the grid and physical slot differ once a sort or search is active: if slot 17
    // holds the largest stack, COUNT_DESC gives button 0 the slot_index 17, and a drag from it
    // moves slot 17.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        DepotSlotHandler* button = _buttons[i].get();
        if (!button) continue;
        button->guild_stash = stash;
        button->tab_index = stash ? 0 : _tab;
        // The address fields must be set before _render_slot, which stores button.location() on
        // the button.
        button->slot_index = entries[i].slot;
        _render_slot(*button, entries[i]);
    }

    // A search of spaces alone counts as no search. Without one the list holds at least one entry,
    // so the grid is hidden only for a real search without a match.
    const bool nothing_found = !DepotEntries::normalise_search(_search).empty() && entries.empty();
    _search_empty->set_visible(nothing_found);
    _scroll->set_visible(!nothing_found);
    const bool overflow = depot->overflow > 0 && _tab == 0;
    _overflow->set_visible(overflow);
    if (overflow)
        _overflow->set_text(engine::TextFormat::format(engine::tr("DEPOT_OVERFLOW_NOTICE"), Value::array({depot->overflow})));
    // Set without a signal, so that showing the state is not reported as a click.
    for (int i = 0; i < TABS; ++i) _tabs[i]->set_pressed_no_signal(i == _tab);
    _tabs[TAB_GUILD]->set_visible(has_guild);
    _permission->set_visible(stash);
    if (stash)
        _permission->set_text(engine::tr(guild->stash_can_withdraw ? "GUILD_STASH_WITHDRAW_ALLOWED" : "GUILD_STASH_DEPOSIT_ONLY"));
    // Comes last, because the labels and the scroll area shown or hidden above change the size the
    // content needs.
    _fit_panel();
}

// The frame wraps its content, shrunk to the least size it needs (lines come and go with the tab).
void DepotPanel::_fit_panel() {
    Control* content = _content.get();
    Control* panel = _panel.get();
    if (!content || !panel) return;
    const engine::Vector2 size = content->get_combined_minimum_size();
    content->set_size(size);
    // Content sits at PAD_SIDE and PAD_TOP, so adding the side padding twice leaves the same
    // border on the left and right.
    panel->set_size({size.x + 2.0f * WindowSkin::PAD_SIDE, size.y + WindowSkin::PAD_TOP + WindowSkin::PAD_BOTTOM});
}

// Writes every part of the look, for free slots too, because a pooled button still shows the entry
// it had in the last render.
void DepotPanel::_render_slot(DepotSlotHandler& button, const DepotEntries::Entry& entry) {
    props::write_location(button, props::ITEM_LOC, button.location());
    const Value& item = entry.item;
    const bool filled = !item.empty();
    const std::int64_t count = val::get_int(item, "count", 1);
    engine::Label* count_label = button.count_label();
    // An item without a count is one piece, and a single piece shows no number.
    count_label->set_visible(filled && count > 1);
    if (filled && count > 1) count_label->set_text(std::to_string(count));
    ItemsDB* items = ItemsDB::get();
    button.set_texture_normal(UiTexture::get(filled ? FILLED_SLOT_PICTURE : EMPTY_SLOT_PICTURE));
    // A null texture clears the icon left by the button's previous item.
    button.icon()->set_texture(filled && items ? items->get_icon(val::get_string(item, "def")) : nullptr);
    props::write_item(button, item);
    if (items) {
        items->apply_item_slot_visuals(&button, item);
        // The glow and frame lie over the slot without taking the drop meant for it.
        for (const char* name : {"ItemQualityGlow", "ItemRarityFrame"})
            if (auto* part = dynamic_cast<Control*>(button.find_child(name, false))) part->set_mouse_filter(MouseFilter::IGNORE);
    }
}

// --- drags and drops ---

const Value& DepotPanel::_item_of(const DepotSlotHandler& slot) const {
    // Static because the method returns a reference; a local value would be gone when the caller
    // reads it.
    static const Value none = Value::object();
    if (slot.guild_stash) {
        if (const GuildState* guild = GuildState::get())
            return guild->get_stash_item(Value(std::int64_t{0}), Value(std::int64_t{slot.slot_index}));
        return none;
    }
    const DepotState* depot = DepotState::get();
    return depot ? depot->get_item(slot.tab_index, slot.slot_index) : none;
}

Value DepotPanel::drag_data_for(DepotSlotHandler& slot) {
    // A null value means that no drag begins. That is the result for a dead character, a stash
    // without the right to withdraw, and a slot without an item.
    if (props::own_character_dead(slot)) return nullptr;
    const GuildState* guild = GuildState::get();
    if (slot.guild_stash && (!guild || !guild->stash_can_withdraw)) return nullptr;
    const Value& item = _item_of(slot);
    if (!item.is_object() || item.empty()) return nullptr;
    ItemDragPayload payload;
    payload.origin = slot.guild_stash ? "guild_stash" : "depot";
    payload.slot_index = slot.slot_index;
    payload.container_tab = slot.tab_index;
    // The physical place, not the position in the grid, so the drop addresses the right slot under
    // any sort or search.
    payload.loc = slot.location();
    payload.item_data = item;
    slot.set_drag_preview(make_item_drag_preview(&slot, item));
    return payload.to_value();
}

bool DepotPanel::accepts_drop(const DepotSlotHandler& slot, const Value& data) {
    const std::optional<ItemDragPayload> payload = ItemDragPayload::from_value(data);
    if (!payload) return false;
    // A stash slot takes items from the backpack only, so moves from the depot or within the stash
    // are refused. A depot slot takes any payload that can be read, stash items included.
    return !slot.guild_stash || payload->loc.loc == "inv";
}

void DepotPanel::drop_on(DepotSlotHandler& slot, const Value& data) {
    // Checked again although the slot may have asked before; it also guarantees that the optional
    // read on the next line holds a value.
    if (!accepts_drop(slot, data)) return;
    const ItemDragPayload payload = *ItemDragPayload::from_value(data);
    const ItemLocation to = slot.location();
    // Dropping an item back on its own slot sends nothing.
    if (payload.loc == to) return;
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    if (!socket) return;
    const Value& target = _item_of(slot);
    const bool target_free = !target.is_object() || target.empty();
    if (slot.guild_stash) {
        // The stash takes whole stacks into free slots only.
        if (target_free) socket->send_inventory_move(payload.loc.to_value(), to.to_value());
        return;
    }
    const std::int64_t count = props::chooser_count(payload);
    // A quantity is offered only where the pieces can lie: a free slot or the same def. Dragging
    // 20 pieces onto a different item skips the dialog and sends the whole stack.
    const bool stackable = target_free || val::get_string(target, "def") == payload.def();
    SplitStackOpener* dialog = count > 1 && stackable ? props::split_dialog(slot) : nullptr;
    if (!dialog) {
        socket->send_inventory_move(payload.loc.to_value(), to.to_value());
        return;
    }
    // Runs later, when the player has chosen. It captures copies of the places and the iid instead
    // of the slot, since a render meanwhile may give that button another slot or free it.
    dialog->open(count, [from = payload.loc, dest = to.to_value(), iid = payload.iid()](std::int64_t quantity) {
        // The source is read again: a stack that moved or shrank meanwhile sends nothing.
        bool holds = props::still_holds(from, iid, quantity);
        if (from.loc == "depot") {
            const DepotState* depot = DepotState::get();
            const Value& now = depot ? depot->get_item(static_cast<int>(from.tab), static_cast<int>(from.slot))
                                     : Value::object();
            // For a depot source this replaces the result above. An iid of 0 matches any item, and
            // the count must still cover the choice: 15 chosen from a stack that has shrunk to 10
            // gives false.
            holds = !now.empty() && (iid == 0 || val::get_int(now, "iid") == iid) &&
                    val::get_int(now, "count", 1) >= quantity;
        }
        if (!holds) return;
        if (WebSocketServiceNew* now = WebSocketServiceNew::get()) now->send_inventory_move(from.to_value(), dest, quantity);
    });
}

std::unique_ptr<Control> DepotPanel::make_item_drag_preview(Control* /*source*/, const Value& item_data) const {
    return props::make_drag_preview(item_data);
}

// --- hover fetch ---

void DepotPanel::on_slot_hover(DepotSlotHandler* slot, bool entered) {
    if (entered) {
        if (!slot || props::item_def(*slot).empty()) return;
        // Entering another filled slot replaces the old one and starts the delay anew, so sweeping
        // over the grid does not ask for each item passed.
        _hover = slot;
        _hover_left = HOVER_FETCH_DELAY;
    } else if (_hover.get() == slot) {
        _end_hover();
    }
}

void DepotPanel::_end_hover() {
    _hover = nullptr;
    // Any negative value means that no countdown is running; _close_wait follows the same rule.
    _hover_left = -1.0;
}

void DepotPanel::_process(double delta) {
    // Runs out once: the frame that takes it below zero resets the session, and later frames fail
    // this test.
    if (_close_wait >= 0.0) {
        _close_wait -= delta;
        // The server never answered the close: it is ended here so a new depot can open.
        if (_close_wait < 0.0)
            if (DepotState* depot = DepotState::get(); depot && depot->is_open) depot->reset_session();
    }
    if (is_visible()) {
        const DepotState* depot = DepotState::get();
        // The session ended without a close (logout, a lost connection): nothing stale stays shown.
        if (!depot || !depot->is_open) _on_closed();
    }
    // The returns from here on concern the hover only, so the close countdown and the session
    // check must stay above them.
    if (_hover_left < 0.0) return;
    _hover_left -= delta;
    if (_hover_left >= 0.0) return;
    // Stopped before the request, so one hover asks once. _hover itself stays set until the
    // pointer leaves or the slot goes.
    _hover_left = -1.0;
    DepotSlotHandler* slot = _hover.get();
    // Checked again because a render during the delay may have freed the button or emptied its
    // slot.
    if (!slot || props::item_def(*slot).empty()) return;
    // Read now and not at entering, so after a new sort the request is for the item the button
    // shows at this moment.
    const std::optional<ItemLocation> loc = props::location(*slot, props::ITEM_LOC);
    if (!loc) return;
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get()) socket->send_inspect_item(loc->to_value(), "tooltip");
}

// --- the panel's drag, Escape ---

void DepotPanel::_input(engine::InputEvent& event) { _drag.window_input(event); }

void DepotPanel::_unhandled_input(engine::InputEvent& event) {
    // A hidden window leaves the key to others; a visible one closes and marks the event as
    // handled.
    if (!is_visible_in_tree() || !engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) return;
    close_by_player();
    event.set_handled();
}

// --- reading ---

DepotSlotHandler* DepotPanel::slot_button(int index) const {
    // The index is the position in the grid, not the physical slot; outside the pool the result is
    // null.
    return index >= 0 && index < button_count() ? _buttons[static_cast<std::size_t>(index)].get() : nullptr;
}
Control* DepotPanel::panel() const { return _panel.get(); }
engine::Button* DepotPanel::tab_button(int tab) const { return tab >= 0 && tab < TABS ? _tabs[tab].get() : nullptr; }
engine::Label* DepotPanel::permission_label() const { return _permission.get(); }
engine::Label* DepotPanel::search_empty_label() const { return _search_empty.get(); }
engine::Label* DepotPanel::overflow_label() const { return _overflow.get(); }
Control* DepotPanel::scroll_area() const { return _scroll.get(); }
engine::MenuButton* DepotPanel::sort_button() const { return _sort_button.get(); }

}  // namespace game
