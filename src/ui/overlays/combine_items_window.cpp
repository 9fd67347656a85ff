// The combining window: building, the rules of the choice, the "+" fill, the
// request and its answer, the backpack's changes, and the window's life (the
// centred appearance, the title-bar drag kept in the safe area, Escape).
#include "src/ui/overlays/combine_items_window.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputMap.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/core/global.h"
#include "src/stores/items_db.h"
#include "src/ui/components/exchange_text.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/core/ui_texture.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/combine_item_slot.h"
#include "src/ui/handlers/item_drag_payload.h"

namespace game {

using engine::Control;
using engine::Value;
namespace val = engine::val;

namespace {

// The inset left and right of the content column and its texts, which leaves them 420 - 2 * 12 =
// 396 wide.
constexpr float CONTENT_MARGIN = 12.0f;
// A refusal reads COMBINE_ERR_<REASON>; an unknown reason reads the generic line.
constexpr std::string_view REASON_PREFIX = "COMBINE_ERR_";
// Serves twice: it replaces a server code that is no plain key, and it is the fallback handed to
// reason_line.
constexpr std::string_view GENERIC_REASON = "invalid";
constexpr float TITLE_HEIGHT = 22.0f;

// A record without a quality counts as "common", so it matches a copy that names "common"
// outright.
std::string quality_of(const Value& item) { return val::has(item, "quality") ? val::get_string(item, "quality") : "common"; }
// A record without a count is a single piece. The rules ask for exactly 1, so a stack of 2 is
// refused as base and as copy.
std::int64_t count_of(const Value& item) { return val::get_int(item, "count", 1); }
std::int64_t sockets_of(const Value& item) { return val::get_int(item, "sockets", 0); }
// Anything but a non-empty array reads as nothing inserted, so a record that lacks the field
// passes.
bool nothing_socketed(const Value& item) {
    const Value& socketed = val::get(item, "socketed");
    return !socketed.is_array() || socketed.empty();
}

// Outside text shown as it came, cut to a sane length on a character boundary, control characters dropped.
std::string shown_code(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The unsigned type matters: where char is signed, the bytes of a multi-byte character
        // would be negative and fall under the 0x20 test below, losing every non-ASCII letter.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) continue;
        // Only a byte that starts a character can stop the loop; continuation bytes (10xxxxxx)
        // pass. With 63 bytes written, a two-byte character still goes in whole, making 65, and
        // the next character ends the text.
        if (out.size() >= CombineItemsWindow::MAX_SHOWN_CODE && (c & 0xc0) != 0x80) break;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// "common" -> "Common": the grade word itself, not its translation.
std::string capitalised(std::string_view word) {
    // Cleaned first, so the letter raised is the first one actually shown. Only a to z change; a
    // word starting with a digit or a multi-byte character stays as it is.
    std::string out = shown_code(word);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

}  // namespace

// The whole widget tree is built here, before the window enters the scene, so the panel, slots and
// buttons can be reached at once. The links to the services and the viewport wait for _ready.
CombineItemsWindow::CombineItemsWindow() : Control(std::string(NODE_NAME)) {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    // Only the panel takes the pointer: the backpack and the world stay usable around it.
    set_mouse_filter(MouseFilter::IGNORE);
    _build();
    hide();
}

CombineItemsWindow::~CombineItemsWindow() = default;

// --- building ---

void CombineItemsWindow::_build() {
    auto* panel = add_new<engine::Panel>("Panel");
    panel->set_mouse_filter(MouseFilter::STOP);
    panel->set_custom_minimum_size(PANEL_SIZE);
    panel->set_size(PANEL_SIZE);
    WindowSkin::solid(panel);
    _panel = panel;

    auto* title = panel->add_new<PanelTitleBar>("TitleBar");
    title->set_position({WindowSkin::PAD_SIDE, WindowSkin::PAD_TOP});
    title->set_size({PANEL_SIZE.x - 2.0f * WindowSkin::PAD_SIDE, TITLE_HEIGHT});
    title->close_requested.connect(this, [this] { close_window(); });
    title->drag_input.connect(this, [this](engine::InputEvent* event) { _on_title_input(event); });
    _title = title;

    auto* content = panel->add_new<engine::VBoxContainer>("Content");
    content->set_position({CONTENT_MARGIN, WindowSkin::PAD_TOP + TITLE_HEIGHT + 8.0f});
    // Position and size are computed by hand because the panel is no container. The height is 340
    // - 22 - 8 - 12 = 298, and the 8 is the same gap below the title bar as in the position above.
    content->set_size({PANEL_SIZE.x - 2.0f * CONTENT_MARGIN, PANEL_SIZE.y - TITLE_HEIGHT - 8.0f - CONTENT_MARGIN});
    content->add_theme_constant_override("separation", 12);

    auto* help = content->add_new<engine::Label>("Help");
    help->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    help->set_max_lines_visible(2);
    help->set_custom_minimum_size({PANEL_SIZE.x - 2.0f * CONTENT_MARGIN, 0.0f});
    help->add_theme_color_override("font_color", WindowSkin::MUTED);
    _help = help;

    auto* base_row = content->add_new<engine::HBoxContainer>("BaseRow");
    base_row->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    _build_slot(base_row, BASE, BASE_SLOT_SIZE);
    auto* plus_four = base_row->add_new<engine::Label>("Plus4");
    plus_four->set_text(BASE_ROW_TEXT);
    plus_four->add_theme_color_override("font_color", WindowSkin::WARM);
    auto* better = base_row->add_new<engine::Label>("BetterQuality");
    better->add_theme_color_override("font_color", WindowSkin::BRIGHT_TEXT);
    _better = better;

    auto* copies = content->add_new<engine::HBoxContainer>("CopiesRow");
    copies->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    copies->add_theme_constant_override("separation", 10);
    // Places 1 to 4 are the copies. The index is shared by _selection, _slots, _icons and _plus,
    // so one number addresses a place in all of them.
    for (int i = 1; i < SLOT_COUNT; ++i) _build_slot(copies, i, COPY_SLOT_SIZE);

    auto* status = content->add_new<engine::Label>("Status");
    status->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    status->set_max_lines_visible(2);
    status->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    status->set_custom_minimum_size({PANEL_SIZE.x - 2.0f * CONTENT_MARGIN, 0.0f});
    status->add_theme_color_override("font_color", WindowSkin::WARM);
    _status = status;

    auto* button_row = content->add_new<engine::HBoxContainer>("ButtonRow");
    button_row->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    auto* combine = button_row->add_new<engine::Button>("CombineButton");
    combine->set_custom_minimum_size({140.0f, 28.0f});
    combine->set_disabled(true);
    combine->pressed.connect(this, [this] { request_combine(); });
    WindowSkin::style_button(combine);
    _combine = combine;

    _apply_texts();
    // Needed here because _refresh writes no status while no base is chosen; without it the line
    // would start empty.
    _set_status("COMBINE_ITEMS_DROP_BASE");
    _refresh();
}

// Builds one place and records its widgets under its index. The slot is given the window and that
// index, and the row it is added to owns it; the arrays only refer to it.
CombineItemSlot* CombineItemsWindow::_build_slot(Control* row, int index, float size) {
    auto* slot = static_cast<CombineItemSlot*>(
        row->add_child(std::make_unique<CombineItemSlot>("Slot" + std::to_string(index), this, index)));
    slot->set_texture_normal(UiTexture::get(SLOT_PICTURE));
    slot->set_ignore_texture_size(true);
    slot->set_stretch_mode(engine::TextureRect::StretchMode::SCALE);
    slot->set_custom_minimum_size({size, size});
    slot->set_focus_mode(FocusMode::NONE);
    _slots[static_cast<std::size_t>(index)] = slot;

    auto* icon = slot->add_new<engine::TextureRect>("Icon");
    icon->set_anchors_preset(LayoutPreset::FULL_RECT, false);
    icon->set_offset(engine::SIDE_LEFT, ICON_INSET);
    icon->set_offset(engine::SIDE_TOP, ICON_INSET);
    icon->set_offset(engine::SIDE_RIGHT, -ICON_INSET);
    icon->set_offset(engine::SIDE_BOTTOM, -ICON_INSET);
    icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    // The picture covers the inside of the slot, so it must let the pointer through for the slot
    // itself to get clicks and drops.
    icon->set_mouse_filter(MouseFilter::IGNORE);
    _icons[static_cast<std::size_t>(index)] = icon;

    // The base has no "+", so _plus[BASE] stays empty; code that reads _plus has to expect null
    // there.
    if (index == BASE) return slot;
    auto* plus = slot->add_new<engine::Button>("Plus");
    plus->set_text("+");
    plus->set_anchors_preset(LayoutPreset::CENTER, false);
    // The anchors sit at the slot's centre, so offsets of -20 and +20 give a 40 by 40 button
    // around it.
    plus->set_offset(engine::SIDE_LEFT, -PLUS_SIZE * 0.5f);
    plus->set_offset(engine::SIDE_TOP, -PLUS_SIZE * 0.5f);
    plus->set_offset(engine::SIDE_RIGHT, PLUS_SIZE * 0.5f);
    plus->set_offset(engine::SIDE_BOTTOM, PLUS_SIZE * 0.5f);
    plus->set_focus_mode(FocusMode::NONE);
    // A drop over the "+" still reaches the slot beneath it.
    plus->set_mouse_filter(MouseFilter::PASS);
    // The index is captured by value, since the parameter is gone by the time the button is
    // pressed.
    plus->pressed.connect(this, [this, index] { fill_from_backpack(index); });
    WindowSkin::style_button(plus);
    plus->set_custom_minimum_size({PLUS_SIZE, PLUS_SIZE});
    _plus[static_cast<std::size_t>(index)] = plus;
    return slot;
}

// Sets the fixed texts, at building and again on a language change. The status line is left out:
// it depends on the current state and is redrawn by _show_status.
void CombineItemsWindow::_apply_texts() {
    if (PanelTitleBar* title = _title.get()) title->set_title_text(engine::tr("COMBINE_ITEMS_TITLE"));
    if (engine::Label* help = _help.get()) help->set_text(engine::tr("COMBINE_ITEMS_HELP"));
    if (engine::Label* better = _better.get()) better->set_text(engine::tr("COMBINE_ITEMS_BETTER_QUALITY"));
    if (engine::Button* combine = _combine.get()) combine->set_text(engine::tr("COMBINE_ITEMS_BUTTON"));
    for (const auto& slot : _slots)
        if (CombineItemSlot* s = slot.get()) s->set_tooltip_text(engine::tr("COMBINE_ITEMS_SLOT_TOOLTIP"));
}

void CombineItemsWindow::_ready() {
    set_process(true);
    set_process_input(true);
    set_process_unhandled_input(true);
    _connect_services();
    // When the viewport shrinks, a panel near the edge could end up outside it, so each change of
    // size clamps the panel again.
    if (engine::Viewport* view = get_viewport()) view->size_changed.connect(this, [this] { _clamp_panel(); });
}

// Runs once in the window's life: the flag keeps a second _ready from connecting twice, which
// would handle each answer twice. It is set before the lookups, so a service has to exist by then
// to be heard.
void CombineItemsWindow::_connect_services() {
    if (_services_connected) return;
    _services_connected = true;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        ws->combine_result.connect(this, [this](const Value& data) { apply_result(data); });
    if (EquipmentManager* store = EquipmentManager::get())
        store->inventory_changed.connect(this, [this] { apply_inventory_change(); });
    if (Global* global = Global::get()) global->language_changed.connect(this, [this](const std::string&) {
            _apply_texts();
            _show_status();
        });
}

// --- the rules ---

bool CombineItemsWindow::is_acceptable_base(const Value& item) {
    if (!item.is_object() || item.empty()) return false;
    // Without the item database no base is accepted, as neither the type nor the socket rule could
    // be checked. The number of sockets already on the item does not matter here; it only has to
    // be equal in the copies.
    const ItemsDB* items = ItemsDB::get();
    const std::string def = val::get_string(item, "def");
    if (!items || def.empty() || !items->is_socketable_target(def)) return false;
    return items->item_type(def) != "container" && count_of(item) == 1 && nothing_socketed(item);
}

bool CombineItemsWindow::matches_base(const Value& base, const Value& copy) {
    if (!copy.is_object() || copy.empty()) return false;
    const ItemsDB* items = ItemsDB::get();
    const std::string def = val::get_string(base, "def");
    // An item's own rarity counts too: a copy that merely shares the definition is no copy.
    const bool same_rarity = !items || items->item_rarity(def, copy) == items->item_rarity(def, base);
    return val::get_string(copy, "def") == def && quality_of(copy) == quality_of(base) && same_rarity &&
           count_of(copy) == 1 && sockets_of(copy) == sockets_of(base) && nothing_socketed(copy);
}

const std::optional<CombineItemsWindow::CombineSelection>& CombineItemsWindow::selection(int index) const {
    // The function returns a reference, so an index out of range needs a lasting empty value to
    // refer to.
    static const std::optional<CombineSelection> none;
    return index >= 0 && index < SLOT_COUNT ? _selection[static_cast<std::size_t>(index)] : none;
}

// Tells only that all five places are filled. Whether the items fit together is settled when they
// are chosen, in select_item.
bool CombineItemsWindow::is_complete() const {
    for (const auto& entry : _selection)
        if (!entry) return false;
    return true;
}

// One instance fills one place: the same instance id, or (for an item without one) the same place.
bool CombineItemsWindow::_is_chosen(const Value& loc, const Value& item) const {
    const std::int64_t iid = val::get_int(item, "iid");
    const std::optional<ItemLocation> where = ItemLocation::from_value(loc);
    for (const auto& entry : _selection) {
        if (!entry) continue;
        if (iid != 0 && val::get_int(entry->item, "iid") == iid) return true;
        // The test of where comes first because two unreadable places would both be empty
        // optionals and compare equal, making unrelated items look like the same one.
        if (iid == 0 && where && ItemLocation::from_value(entry->loc) == where) return true;
    }
    return false;
}

// Unusable arguments, places outside the backpack and items already chosen are ignored silently
// and leave the status line as it was. Only a broken combining rule is told to the player.
void CombineItemsWindow::select_item(int index, const Value& loc, const Value& item) {
    if (index < 0 || index >= SLOT_COUNT || !item.is_object() || item.empty()) return;
    // Only backpack places are combined; anything else never enters the choice.
    const std::optional<ItemLocation> where = ItemLocation::from_value(loc);
    if (!where || !where->is_backpack()) return;
    if (index == BASE && !is_acceptable_base(item)) return _set_status("COMBINE_ITEMS_INVALID_ITEM");
    // This also means a chosen item cannot be dragged from one place to another; it stays where it
    // was first put.
    if (_is_chosen(loc, item)) return;
    const auto& base = _selection[BASE];
    // Copies may be chosen before the base. With no base there is nothing to compare with, so such
    // an item is taken as it is and checked in the loop below once the base arrives.
    if (index != BASE && base && !matches_base(base->item, item)) return _set_status("COMBINE_ITEMS_MUST_MATCH");
    _selection[static_cast<std::size_t>(index)] = CombineSelection{where->to_value(), item};
    if (index == BASE)
        for (int i = 1; i < SLOT_COUNT; ++i) {
            auto& copy = _selection[static_cast<std::size_t>(i)];
            // A new base keeps the copies that still fit it and empties the others: after a base
            // with 2 sockets, a copy with 1 socket is dropped from the choice.
            if (copy && !matches_base(item, copy->item)) copy.reset();
        }
    _refresh();
}

void CombineItemsWindow::fill_from_backpack(int index) {
    if (index <= BASE || index >= SLOT_COUNT) return;
    const auto& base = _selection[BASE];
    if (!base) return _set_status("COMBINE_ITEMS_DROP_BASE");
    if (const EquipmentManager* store = EquipmentManager::get()) {
        // Goes through the tabs in order and through each tab from its first slot, so the earliest
        // fitting item is taken.
        for (int tab = 0; tab < EquipmentManager::INV_TABS; ++tab) {
            for (int slot = 0; slot < store->tab_capacity(tab); ++slot) {
                const Value& item = store->get_inv_item(tab, slot);
                const Value loc = ItemLocation::inv(tab, slot).to_value();
                // The base always matches itself and lies in the backpack too. Without the
                // _is_chosen test the search would stop at it, select_item would ignore it, and
                // the place would stay empty with no message.
                if (item.empty() || !matches_base(base->item, item) || _is_chosen(loc, item)) continue;
                select_item(index, loc, item);
                return;
            }
        }
    }
    _set_status("COMBINE_ITEMS_NOT_ENOUGH");
}

// --- request and answers ---

void CombineItemsWindow::request_combine() {
    if (!is_complete() || _busy) return;
    Value items = Value::array();
    // The places go out in index order, which puts the base first. Reading each entry without a
    // test relies on is_complete having passed above.
    for (const auto& entry : _selection) items.push_back(entry->loc);
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    // Busy exactly when the request went out: a closed socket leaves the button usable.
    _busy = ws && ws->send_combine_items(items);
    // Shows the outcome of the attempt: the working line and a disabled button if it was sent, the
    // ready line again if not.
    _refresh();
}

void CombineItemsWindow::apply_result(const Value& data) {
    // Cleared before _refresh, which reads it to decide on the button and the status line. After a
    // refusal the choice is kept, so the player can change it or try again.
    _busy = false;
    const bool ok = val::get_bool(data, "ok");
    if (ok)
        for (auto& entry : _selection) entry.reset();
    // Must come before the status calls below: with the five places still filled, _refresh writes
    // the ready line and would overwrite the refusal.
    _refresh();
    if (ok) _set_status("COMBINE_ITEMS_SUCCESS", capitalised(val::get_string(data, "quality")));
    else {
        // The reason names a translated line; a code that is no plain key shows the generic one.
        const std::string reason = val::get_string(data, "reason", "invalid_selection");
        _set_status("COMBINE_ITEMS_ERROR", exchange_text::plain_reason(reason) ? reason : std::string(GENERIC_REASON));
        // _set_status always lowers this flag, so it can only be raised afterwards. The second
        // drawing then replaces the bare code with its translated line.
        _status_value_is_reason = true;
        _show_status();
    }
}

void CombineItemsWindow::apply_inventory_change() {
    const EquipmentManager* store = EquipmentManager::get();
    for (auto& entry : _selection) {
        if (!entry) continue;
        const std::optional<ItemLocation> where = ItemLocation::from_value(entry->loc);
        // Without a store or a readable place the item counts as an empty object, and the entry is
        // cleared below.
        const Value& now = store && where ? store->get_inv_item(static_cast<int>(where->tab), static_cast<int>(where->slot))
                                          : Value::object();
        // Moved, used up or gone: the place no longer holds the chosen instance.
        if (now.empty() || val::get_int(now, "iid") != val::get_int(entry->item, "iid")) entry.reset();
        else entry->item = now;
    }
    // Redrawn even if no entry was cleared, because a kept entry may now hold a newer record of
    // its item.
    _refresh();
}

// --- showing the choice ---

void CombineItemsWindow::_refresh() {
    // Redraws everything from _selection and _busy, so it has to be called after any change to
    // either of them.
    for (int i = 0; i < SLOT_COUNT; ++i) _refresh_slot(i);
    const bool complete = is_complete();
    if (engine::Button* combine = _combine.get()) combine->set_disabled(!complete || _busy);
    // With a base but gaps, the line asks for copies. With no base it is left alone, so the
    // success message stays when the backpack change arrives after the choice was emptied.
    if (complete) {
        if (_busy) _set_status("COMBINE_ITEMS_WORKING");
        else _set_status("COMBINE_ITEMS_READY", capitalised(quality_of(_selection[BASE]->item)));
    } else if (_selection[BASE]) {
        _set_status("COMBINE_ITEMS_ADD_COPIES");
    }
}

void CombineItemsWindow::_refresh_slot(int index) {
    const auto i = static_cast<std::size_t>(index);
    CombineItemSlot* slot = _slots[i].get();
    engine::TextureRect* icon = _icons[i].get();
    if (!slot || !icon) return;
    ItemsDB* items = ItemsDB::get();
    const auto& entry = _selection[i];
    const auto& base = _selection[BASE];
    if (entry) {
        icon->set_texture(items ? items->get_icon(val::get_string(entry->item, "def")) : nullptr);
        icon->set_modulate(engine::Color{1, 1, 1, 1});
    } else {
        // An empty copy place shows the base's picture, dimmed by EMPTY_TINT, as a hint of what
        // belongs there. Without a base, or in the base's own place, the picture is cleared.
        const bool hint = index != BASE && base && items;
        icon->set_texture(hint ? items->get_icon(val::get_string(base->item, "def")) : nullptr);
        icon->set_modulate(EMPTY_TINT);
    }
    // A filled place hides its "+", so its button can no longer start a fill there.
    if (engine::Button* plus = _plus[i].get()) plus->set_visible(!entry);
    const Value& item = entry ? entry->item : Value::object();
    // The metadata is written for an empty place too, from an empty object, so nothing of the
    // previous item stays on the slot.
    slot->set_meta("item_def", val::get_string(item, "def"));
    slot->set_meta("item_iid", val::get_int(item, "iid"));
    slot->set_meta("item_sockets", sockets_of(item));
    slot->set_meta("item_socketed", entry ? ItemsDB::normalize_socketed(val::get(item, "socketed")) : Value::array());
    if (items) {
        // Run for empty places as well, with the empty object. The two parts are looked up by name
        // afterwards; a missing one makes the cast give null and is skipped.
        items->apply_item_slot_visuals(slot, item);
        // The glow and frame lie over the slot without taking the drop meant for it.
        for (const char* name : {"ItemQualityGlow", "ItemRarityFrame"})
            if (auto* part = dynamic_cast<Control*>(slot->find_child(name, false))) part->set_mouse_filter(MouseFilter::IGNORE);
    }
}

// The key is kept as a bare pointer, not as text, so callers must pass a string that outlives the
// window, such as a literal.
void CombineItemsWindow::_set_status(const char* key, std::optional<std::string> value) {
    _status_key = key;
    _status_value = std::move(value);
    _status_value_is_reason = false;
    _show_status();
}

void CombineItemsWindow::_show_status() {
    engine::Label* status = _status.get();
    if (!status) return;
    if (!_status_value) return status->set_text(engine::tr(_status_key));
    // The stored value is turned into text at each drawing, not when it is set. That lets a reason
    // change its language with the rest of the line, while a grade is shown as stored.
    const std::string value = _status_value_is_reason
                                  ? exchange_text::reason_line(REASON_PREFIX, *_status_value, GENERIC_REASON)
                                  : *_status_value;
    status->set_text(engine::TextFormat::format(engine::tr(_status_key), Value::array({value})));
}

std::string CombineItemsWindow::status_text() const {
    const engine::Label* status = _status.get();
    return status ? status->get_text() : std::string();
}

Control* CombineItemsWindow::panel() const { return _panel.get(); }

PanelTitleBar* CombineItemsWindow::title_bar() const { return _title.get(); }

engine::Button* CombineItemsWindow::combine_button() const { return _combine.get(); }

CombineItemSlot* CombineItemsWindow::slot(int index) const {
    return index >= 0 && index < SLOT_COUNT ? _slots[static_cast<std::size_t>(index)].get() : nullptr;
}

// Gives null for the base as well as for an index out of range.
engine::Button* CombineItemsWindow::plus_button(int index) const {
    return index >= 0 && index < SLOT_COUNT ? _plus[static_cast<std::size_t>(index)].get() : nullptr;
}

engine::TextureRect* CombineItemsWindow::slot_icon(int index) const {
    return index >= 0 && index < SLOT_COUNT ? _icons[static_cast<std::size_t>(index)].get() : nullptr;
}

// --- opening, closing, placement ---

void CombineItemsWindow::open() {
    // Both opening and closing raise the number, so an appearance begun under an older one can be
    // told apart and dropped.
    ++_generation;
    // A request still unanswered keeps the button disabled: reopening must not allow a second one.
    _refresh();
    if (engine::Node* parent = get_parent()) parent->move_child(this, parent->get_child_count() - 1);
    Control* panel = _panel.get();
    panel->set_size(PANEL_SIZE);
    // The window is shown fully transparent at first, so the player does not see the panel jump
    // from its old position to the centre.
    engine::Color look = get_modulate();
    look.a = 0.0f;
    set_modulate(look);
    show();
    // The panel is placed once its size has settled: two frames on, if this opening is still the latest.
    _appearing_generation = _generation;
    _appear_frames = 2;
}

void CombineItemsWindow::close_window() {
    ++_generation;
    // Cancels an appearance still waiting for its frames. The alpha is put back to 1 below, since
    // closing in that time would otherwise leave it at 0.
    _appearing_generation = -1;
    engine::Color look = get_modulate();
    look.a = 1.0f;
    set_modulate(look);
    hide();
    // The release of the button may never reach a hidden window, so the drag is ended here. _busy
    // is left as it is: a request already sent still awaits its answer.
    _dragging = false;
}

void CombineItemsWindow::_process(double) {
    // The counter moves only while an appearance is pending. Starting from 2, the first frame
    // brings it to 1 and returns; the second brings it to 0 and goes on to place the panel.
    if (_appearing_generation < 0 || --_appear_frames > 0) return;
    const bool current = _appearing_generation == _generation;
    // Cleared before the checks, so each opening gets one attempt at most, even if the window was
    // hidden meanwhile.
    _appearing_generation = -1;
    if (!current || !is_inside_tree() || !is_visible()) return;
    _place_centred();
    engine::Color look = get_modulate();
    look.a = 1.0f;
    set_modulate(look);
}

void CombineItemsWindow::_place_centred() {
    Control* panel = _panel.get();
    if (!panel) return;
    const engine::Vector2 view = get_viewport_rect().size;
    // Rounded down to whole pixels: a view 1281 wide gives (1281 - 420) / 2 = 430.5, so 430. A
    // view narrower than the panel gives a negative position, which the clamp afterwards deals
    // with.
    const engine::Vector2 at{std::floor((view.x - PANEL_SIZE.x) * 0.5f), std::floor((view.y - PANEL_SIZE.y) * 0.5f)};
    panel->set_global_position(at);
    _clamp_panel();
}

void CombineItemsWindow::_clamp_panel() { window_bounds::clamp_to_safe_area(_panel.get()); }

void CombineItemsWindow::_on_title_input(engine::InputEvent* event) {
    Control* panel = _panel.get();
    PanelTitleBar* title = _title.get();
    if (!panel || !title) return;
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(event)) {
        // Other buttons are ignored, so releasing the right one does not end a drag made with the
        // left.
        if (button->button != engine::MouseButton::LEFT) return;
        _dragging = button->pressed;
        if (_dragging) {
            // The event's position is relative to the title bar, so it is made global first. With
            // the panel at (100, 50) and a press at (130, 60) the offset is (30, 10); a move to
            // (200, 90) then puts the panel at (170, 80).
            _drag_offset = title->get_global_transform().xform(button->position) - panel->get_global_position();
            if (engine::Node* parent = get_parent()) parent->move_child(this, parent->get_child_count() - 1);
        }
        return;
    }
    auto* motion = dynamic_cast<engine::InputEventMouseMotion*>(event);
    if (!motion || !_dragging) return;
    // Computed from the offset of the press, not step by step from the last move. A panel held
    // back at the edge therefore meets the pointer at the same grabbed point when it returns.
    panel->set_global_position(title->get_global_transform().xform(motion->position) - _drag_offset);
    _clamp_panel();
}

void CombineItemsWindow::_input(engine::InputEvent& event) {
    // A release anywhere ends a drag of the title bar.
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    // The title bar may not see a release made away from it, and the panel would go on following
    // the pointer. The event is not marked as handled, so others still receive it.
    if (button && button->button == engine::MouseButton::LEFT && !button->pressed) _dragging = false;
}

void CombineItemsWindow::_unhandled_input(engine::InputEvent& event) {
    // A hidden window must not take the key, as the single instance stays in the scene all the
    // time.
    if (!is_visible_in_tree() || !engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) return;
    close_window();
    // Marked as handled so the same key press does not go on to close or open something else.
    event.set_handled();
}

}  // namespace game
