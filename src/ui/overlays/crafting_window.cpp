// The crafting window: building, the server's snapshots and results, the recipe
// buttons, the reused ingredient rows, the hover fetch, and the window's life
// (the centred appearance, the title-bar drag, Escape).
#include "src/ui/overlays/crafting_window.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/ui_texture.h"
#include "src/entities/hud_links.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/items_db.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/components/exchange_text.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/crafting_slot_handler.h"
#include "src/ui/handlers/item_slot_props.h"

namespace game {

using engine::Control;
using engine::Value;
namespace val = engine::val;
namespace props = item_slot_props;

namespace {

// Shared by both columns, the hint and the recipe buttons; the title bar's width is worked out
// from it too, so a change here moves them together.
constexpr float COLUMN_WIDTH = 200.0f;
constexpr float RECIPE_HEIGHT = 30.0f;

// Falls back to the raw def when there is no item store, so a row or a log line still names
// something.
std::string name_of(std::string_view def) {
    const ItemsDB* items = ItemsDB::get();
    return items ? items->get_display_name(def) : std::string(def);
}

}  // namespace

// The whole tree is built here, before the window enters the scene, so the methods that follow can
// use the child refs without checking whether _ready has run.
CraftingWindow::CraftingWindow() : Control(std::string(NODE_NAME)) {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    set_mouse_filter(MouseFilter::IGNORE);
    _build();
    hide();
}

CraftingWindow::~CraftingWindow() = default;

// Each child is made through its parent, which owns it; the members hold only refs. The signal
// handlers read those refs when they fire, not when they are connected.
void CraftingWindow::_build() {
    auto* panel = add_new<engine::Panel>("Panel");
    panel->set_mouse_filter(MouseFilter::STOP);
    WindowSkin::solid(panel);
    _panel = panel;
    auto* box = panel->add_new<engine::VBoxContainer>("Content");
    box->set_position({WindowSkin::PAD_SIDE, WindowSkin::PAD_TOP});
    box->add_theme_constant_override("separation", 8);
    _content = box;

    auto* title = box->add_new<PanelTitleBar>("TitleBar");
    // 2 * 200 + 12 = 412: two columns and the gap between them. The 12 must match the separation
    // given to Columns below, or the bar and the columns differ in width.
    title->set_custom_minimum_size({2.0f * COLUMN_WIDTH + 12.0f, WindowSkin::TITLE_BAR_HEIGHT});
    title->close_requested.connect(this, [this] { close_by_player(); });
    title->drag_input.connect(this, [this](engine::InputEvent* event) { _drag.bar_input(event, _title.get(), _panel.get()); });
    _title = title;

    auto* columns = box->add_new<engine::HBoxContainer>("Columns");
    columns->add_theme_constant_override("separation", 12);
    auto* left = columns->add_new<engine::VBoxContainer>("Recipes");
    left->set_custom_minimum_size({COLUMN_WIDTH, 0.0f});
    auto* recipes_heading = left->add_new<engine::Label>("Heading");
    recipes_heading->add_theme_color_override("font_color", WindowSkin::WARM);
    _recipes_heading = recipes_heading;
    _recipe_list = left->add_new<engine::VBoxContainer>("List");

    auto* right = columns->add_new<engine::VBoxContainer>("Ingredients");
    right->set_custom_minimum_size({COLUMN_WIDTH, 0.0f});
    auto* ingredients_heading = right->add_new<engine::Label>("Heading");
    ingredients_heading->add_theme_color_override("font_color", WindowSkin::WARM);
    _ingredients_heading = ingredients_heading;
    _row_list = right->add_new<engine::VBoxContainer>("Rows");
    auto* hint = right->add_new<engine::Label>("Hint");
    hint->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    hint->set_custom_minimum_size({COLUMN_WIDTH, 0.0f});
    hint->add_theme_color_override("font_color", WindowSkin::MUTED);
    _hint = hint;
    auto* craft = right->add_new<engine::Button>("CraftButton");
    craft->set_custom_minimum_size({120.0f, 28.0f});
    // Starts disabled; _render enables it once a snapshot names a recipe and reports it ready.
    craft->set_disabled(true);
    craft->pressed.connect(this, [this] { press_craft(); });
    WindowSkin::style_button(craft);
    _craft = craft;
    // Must come last: _apply_texts uses the title, both headings, the hint and the button without
    // a null check, so all of them have to be assigned first.
    _apply_texts();
}

void CraftingWindow::_apply_texts() {
    _title->set_title_text(engine::tr("CRAFT_TITLE"));
    _recipes_heading->set_text(engine::tr("CRAFT_RECIPES"));
    _ingredients_heading->set_text(engine::tr("CRAFT_INGREDIENTS"));
    _hint->set_text(engine::tr("CRAFT_PICK_RECIPE"));
    _craft->set_text(engine::tr("CRAFT_BUTTON"));
}

void CraftingWindow::_ready() {
    set_process(true);
    set_process_input(true);
    // A second _ready must not connect again, or every snapshot and result would be applied twice
    // and each log line written twice.
    if (_services_connected) return;
    _services_connected = true;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->craft_updated.connect(this, [this](const Value& data) { apply_update(data); });
        ws->craft_result.connect(this, [this](const Value& data) { apply_result(data); });
        ws->craft_session_closed.connect(this, [this] { apply_closed(); });
    }
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) {
            _apply_texts();
            if (!_open) return;
            // With the old ids kept, _rebuild_recipes would find an unchanged list and return
            // before making buttons with new labels.
            _recipe_ids.clear();  // re-labelled in the new language
            _rebuild_recipes();
            _render();
        });
}

// --- requests ---

void CraftingWindow::open(const std::string& job_id) {
    // Kept at once and not only on the answer, because a snapshot may leave out job_id and the
    // recipe list is looked up by this value.
    _job_id = job_id;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_craft_open(job_id);
}

void CraftingWindow::press_recipe(const std::string& recipe_id) {
    // The chosen one stays chosen; another choice changes only when the server names it.
    if (recipe_id != _recipe_id)
        if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_craft_select(recipe_id);
    // The buttons are toggles, so the click has already flipped the pressed one. This puts them
    // back to the server's choice: with "a" chosen, a click on "b" sends the request, yet "a"
    // stays down until a snapshot names "b". A click on "a" itself sends nothing and leaves it
    // down.
    _reselect();
}

void CraftingWindow::press_craft() {
    // A press without a recipe, or while an answer is awaited, sends nothing.
    if (_recipe_id.empty() || _busy) return;
    // _busy takes the result of the send, so with no socket service, or when send_craft returns
    // false, the button does not wait for an answer. Any of apply_update, apply_result and
    // apply_closed clears it again.
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    // One press, one craft: the button waits for the answer.
    _busy = ws && ws->send_craft(_recipe_id);
    _render();
}

void CraftingWindow::close_by_player() {
    // When no session is open there is nothing to tell the server, so a repeated close sends no
    // second message. The recipe and slots are left as they are; the next snapshot replaces them.
    if (!_open) return _hide_window();
    _open = false;
    _hide_window();
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_craft_close();
}

// --- answers ---

void CraftingWindow::apply_update(const Value& data) {
    // The job changes only when the snapshot names one; the recipe, the slots and the ready flag
    // are replaced as a whole each time.
    if (val::has(data, "job_id")) _job_id = val::get_string(data, "job_id");
    _recipe_id = val::get_string(data, "recipe_id");
    const Value& slots = val::get(data, "slots");
    _slots = Value::array();
    if (slots.is_array())
        for (const Value& entry : slots) {
            // A longer list is cut at MAX_SLOTS. An entry that is no object becomes an empty one
            // instead of being skipped, because a slot's place in the list is its row index: [A,
            // 7, B] becomes [A, {}, B], and B keeps index 2.
            if (_slots.size() >= MAX_SLOTS) break;
            _slots.push_back(entry.is_object() ? entry : Value::object());
        }
    _ready_flag = val::get_bool(data, "ready");
    _busy = false;
    // Remembered before _open is set, since only the step from closed to open raises and centres
    // the window. Later snapshots leave it where the player dragged it.
    const bool was_open = _open;
    _open = true;
    _rebuild_recipes();
    _render();
    if (!was_open) {
        // Made the last child, so it comes after its siblings in the parent's order.
        if (engine::Node* parent = get_parent()) parent->move_child(this, parent->get_child_count() - 1);
        // Shown fully transparent first: the layout needs frames to settle before the panel can be
        // measured, and without this it would flash at its old place. _process restores the alpha
        // when the count of 2 runs out.
        engine::Color look = get_modulate();
        look.a = 0.0f;
        set_modulate(look);
        show();
        _appear_frames = 2;
    }
    _log_reason(val::get_string(data, "error"));
}

void CraftingWindow::apply_result(const Value& data) {
    _busy = false;
    _render();
    if (!val::get_bool(data, "ok")) return _log_reason(val::get_string(data, "reason", "invalid"));
    // The count goes in before the name, so the translated line has to take its arguments in that
    // order. A result without a count is reported as 1.
    const std::string line = engine::TextFormat::format(
        engine::tr("CRAFT_MADE"), Value::array({val::get_int(data, "count", 1), name_of(val::get_string(data, "item_id"))}));
    if (HudLinks* hud = HudLinks::of_tree(get_tree())) hud->add_game_log_line(line, "success");
}

void CraftingWindow::apply_closed() {
    _open = false;
    _recipe_id.clear();
    // With no slots left, the _render below removes every row and disables the craft button before
    // the window hides.
    _slots = Value::array();
    _ready_flag = false;
    _busy = false;
    _render();
    _hide_window();
}

void CraftingWindow::_log_reason(const std::string& reason) {
    // An empty reason means the snapshot carried no error, so nothing is logged.
    if (reason.empty()) return;
    // A code that is no plain key, or has no line, reads the generic one.
    const std::string line = exchange_text::reason_line("CRAFT_ERR_", reason, "invalid");
    if (HudLinks* hud = HudLinks::of_tree(get_tree())) hud->add_game_log_line(line, "warning");
}

// --- recipes and rows ---

void CraftingWindow::_rebuild_recipes() {
    std::vector<std::string> ids;
    std::vector<std::string> outputs;
    if (const SkillCatalog* catalog = SkillCatalog::get())
        for (const SkillRecipe& recipe : catalog->recipes(_job_id)) {
            // The limit counts the recipes kept; those without an id are passed over and use up no
            // place. ids and outputs grow together, so the same index means the same recipe in
            // both.
            if (ids.size() >= MAX_RECIPES) break;
            if (recipe.id.empty()) continue;
            ids.push_back(recipe.id);
            outputs.push_back(recipe.output.item_id);
        }
    // Snapshots come often and seldom change the list, so equal ids keep the existing buttons and
    // only the pressed state is refreshed.
    if (ids == _recipe_ids) return _reselect();
    for (auto& button : _recipe_buttons)
        if (engine::Button* b = button.get()) _recipe_list->remove_child(b);  // freed here
    _recipe_buttons.clear();
    _recipe_ids = ids;
    ItemsDB* items = ItemsDB::get();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto* button = _recipe_list->add_new<engine::Button>("Recipe" + std::to_string(i));
        button->set_toggle_mode(true);
        button->set_focus_mode(FocusMode::NONE);
        button->set_text_alignment(engine::HorizontalAlignment::LEFT);
        button->set_custom_minimum_size({COLUMN_WIDTH, RECIPE_HEIGHT});
        button->set_expand_icon(true);
        if (items) button->set_button_icon(items->get_icon(outputs[i]));
        button->set_text(" " + name_of(outputs[i]));
        // The id is captured by value, because ids is a local that is gone by the time the button
        // is pressed.
        button->pressed.connect(this, [this, id = ids[i]] { press_recipe(id); });
        WindowSkin::style_button(button);
        _recipe_buttons.emplace_back(button);
    }
    _reselect();
}

void CraftingWindow::_reselect() {
    // Button i stands for recipe id i. The pressed state is set without a signal, as a normal
    // change could call press_recipe, which calls this again.
    for (std::size_t i = 0; i < _recipe_buttons.size(); ++i)
        if (engine::Button* b = _recipe_buttons[i].get()) b->set_pressed_no_signal(_recipe_ids[i] == _recipe_id);
}

void CraftingWindow::_render() {
    // Rows are added or removed at the end only; the ones kept are reused.
    while (_rows.size() > _slots.size()) {
        // A removed slot must not stay the hover target; _process then finds no slot when the
        // delay ends and sends nothing.
        if (_hover.get() == _rows.back().slot.get()) _hover = nullptr;
        if (Control* box = _rows.back().box.get()) _row_list->remove_child(box);
        _rows.pop_back();
    }
    while (_rows.size() < _slots.size()) {
        // The handler keeps the index it is made with, which is why rows change only at the end.
        // Going from 3 slots to 5 keeps rows 0 to 2 and makes 3 and 4; going back removes 4, then
        // 3.
        const int index = static_cast<int>(_rows.size());
        auto* box = _row_list->add_new<engine::HBoxContainer>("Row" + std::to_string(index));
        auto* slot = static_cast<CraftingSlotHandler*>(
            box->add_child(std::make_unique<CraftingSlotHandler>("Slot", this, index)));
        auto* name = box->add_new<engine::Label>("Name");
        name->set_h_size_flags(SIZE_EXPAND_FILL);
        auto* count = box->add_new<engine::Label>("Count");
        _rows.push_back({box, slot, name, count});
    }
    for (std::size_t i = 0; i < _rows.size(); ++i) _render_row(i);
    _hint->set_visible(_recipe_id.empty());
    // Crafting needs a chosen recipe, the server's ready flag and no craft still unanswered.
    _craft->set_disabled(_recipe_id.empty() || !_ready_flag || _busy);
    _fit_panel();
}

// The frame wraps its content, shrunk to the least size it needs (rows come and go).
void CraftingWindow::_fit_panel() {
    Control* content = _content.get();
    if (!content) return;
    const engine::Vector2 size = content->get_combined_minimum_size();
    content->set_size(size);
    // _build places the content at PAD_SIDE, PAD_TOP, so the panel adds the side padding twice and
    // the top and bottom padding once each.
    _panel->set_size({size.x + 2.0f * WindowSkin::PAD_SIDE, size.y + WindowSkin::PAD_TOP + WindowSkin::PAD_BOTTOM});
}

// Needs _rows and _slots to be of equal length, which the two loops in _render ensure. With have 2
// and need 5 the count reads "2/5" in the missing colour; at 5/5 it turns to the ready colour.
void CraftingWindow::_render_row(std::size_t index) {
    const Value& entry = _slots[index];
    Row& row = _rows[index];
    const std::string wanted = val::get_string(entry, "item_id");
    const std::int64_t need = val::get_int(entry, "need");
    const std::int64_t have = val::get_int(entry, "have");
    row.name->set_text(name_of(wanted));
    row.count->set_text(engine::TextFormat::format("%d/%d", Value::array({have, need})));
    row.count->add_theme_color_override("font_color", have >= need ? READY_COLOUR : MISSING_COLOUR);
    CraftingSlotHandler* slot = row.slot.get();
    const Value& placed = val::get(entry, "item");
    // An empty object counts as no item, the same as a missing one. The slot then gets the empty
    // picture, no icon, and a tooltip naming the ingredient that is wanted.
    const bool filled = placed.is_object() && !placed.empty();
    const Value item = filled ? placed : Value::object();
    ItemsDB* items = ItemsDB::get();
    slot->set_texture_normal(UiTexture::get(filled ? FILLED_SLOT_PICTURE : EMPTY_SLOT_PICTURE));
    props::write_item(*slot, item);
    slot->set_tooltip_text(name_of(filled ? val::get_string(item, "def") : wanted));
    slot->icon()->set_visible(filled);
    slot->icon()->set_texture(filled && items ? items->get_icon(val::get_string(item, "def")) : nullptr);
    if (items) items->apply_item_slot_visuals(slot, item);
}

Value CraftingWindow::slot_item(int index) const {
    // The sign is tested before the cast, since -1 as a size_t would be a huge number. A bad index
    // and a slot with nothing in it both give an empty object, so callers always receive an
    // object.
    if (index < 0 || static_cast<std::size_t>(index) >= _slots.size()) return Value::object();
    const Value& item = val::get(_slots[static_cast<std::size_t>(index)], "item");
    return item.is_object() ? item : Value::object();
}

// The id of the ingredient the recipe wants at this row, whether or not anything is placed there;
// slot_item gives what is placed.
std::string CraftingWindow::slot_item_id(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _slots.size()) return {};
    return val::get_string(_slots[static_cast<std::size_t>(index)], "item_id");
}

std::unique_ptr<Control> CraftingWindow::make_item_drag_preview(Control* /*source*/, const Value& item_data) const {
    return props::make_drag_preview(item_data);
}

// --- hover fetch ---

void CraftingWindow::on_slot_hover(CraftingSlotHandler* slot, bool entered) {
    if (entered) {
        // An empty slot has nothing to inspect, so it starts no delay.
        if (!slot || props::item_def(*slot).empty()) return;
        _hover = slot;
        _hover_left = HOVER_FETCH_DELAY;
    } else if (_hover.get() == slot) {
        // Only the current target can cancel the delay. If the pointer enters slot B before A
        // reports its leave, A's late call does not stop B's fetch.
        _hover = nullptr;
        _hover_left = -1.0;
    }
}

// --- life of the window ---

void CraftingWindow::_hide_window() {
    // Also cancels an appearance still under way, and the alpha goes back to 1 so that a window
    // closed while transparent does not stay so.
    _appear_frames = 0;
    engine::Color look = get_modulate();
    look.a = 1.0f;
    set_modulate(look);
    hide();
    _drag.end();
    _hover = nullptr;
    _hover_left = -1.0;
}

void CraftingWindow::_process(double delta) {
    // Starting from 2, the first frame only counts down to 1 and the second one places the panel.
    if (_appear_frames > 0 && --_appear_frames == 0 && _open && is_visible()) {
        Control* panel = _panel.get();
        _fit_panel();  // the layout has settled: the rows now count
        const engine::Vector2 view = get_viewport_rect().size;
        // Held to the view size, so the centred position cannot be negative. In a 1281 wide view a
        // 500 wide panel lands at floor(390.5) = 390, on a whole pixel.
        const engine::Vector2 size{std::min(panel->get_size().x, view.x), std::min(panel->get_size().y, view.y)};
        panel->set_size(size);
        panel->set_global_position({std::floor((view.x - size.x) * 0.5f), std::floor((view.y - size.y) * 0.5f)});
        engine::Color look = get_modulate();
        look.a = 1.0f;
        set_modulate(look);
    }
    // Below zero means no fetch is pending. From 0.15 with frames of 0.06 s the value runs 0.09,
    // 0.03, -0.03, so the request goes out on the third frame.
    if (_hover_left < 0.0) return;
    _hover_left -= delta;
    if (_hover_left >= 0.0) return;
    // Set back to idle before sending, so one hover makes one request.
    _hover_left = -1.0;
    CraftingSlotHandler* slot = _hover.get();
    // The slot may have been removed or emptied by a snapshot during the delay.
    if (!slot || props::item_def(*slot).empty()) return;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        ws->send_inspect_item(slot->location().to_value(), "tooltip");
}

void CraftingWindow::_input(engine::InputEvent& event) { _drag.window_input(event); }

void CraftingWindow::_unhandled_input(engine::InputEvent& event) {
    // While hidden the window leaves the key alone, so Escape stays free for others.
    if (!is_visible_in_tree() || !engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) return;
    close_by_player();
    // Marked as handled so that the same key press does not also act elsewhere.
    event.set_handled();
}

// --- reading ---

CraftingSlotHandler* CraftingWindow::row_slot(int index) const {
    // An index out of range gives null here, as in the two readers below.
    return index >= 0 && index < row_count() ? _rows[static_cast<std::size_t>(index)].slot.get() : nullptr;
}
engine::Label* CraftingWindow::row_count_label(int index) const {
    return index >= 0 && index < row_count() ? _rows[static_cast<std::size_t>(index)].count.get() : nullptr;
}
engine::Button* CraftingWindow::recipe_button(int index) const {
    return index >= 0 && index < static_cast<int>(_recipe_buttons.size())
               ? _recipe_buttons[static_cast<std::size_t>(index)].get()
               : nullptr;
}
engine::Button* CraftingWindow::craft_button() const { return _craft.get(); }
engine::Label* CraftingWindow::hint_label() const { return _hint.get(); }
Control* CraftingWindow::panel() const { return _panel.get(); }

}  // namespace game
