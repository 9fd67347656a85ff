#include "src/ui/hud/equipment_panel.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Timer.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/items_db.h"
#include "src/ui/components/compact_density.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/container_slot_handler.h"
#include "src/ui/handlers/equipment_slot_handler.h"
#include "src/ui/handlers/item_slot_props.h"

namespace game {

using engine::Value;
namespace props = item_slot_props;
namespace val = engine::val;

namespace {

constexpr engine::Color SLOT_COLOUR{0.0f, 0.0f, 0.0f, 0.35f};
constexpr engine::Color SLOT_HOVER_BORDER{0.85f, 0.75f, 0.5f, 0.55f};
constexpr engine::Color SLOT_PRESSED_BORDER{1.0f, 0.9f, 0.6f, 0.9f};
constexpr int COUNT_FONT_SIZE = 12;
constexpr int COUNT_OUTLINE = 4;

// The doll's three columns and the slots each holds, top to bottom (slot numbers as in the node names).
struct DollColumn {
    const char* name;
    std::array<int, 5> slots;  // 0 ends a shorter column
};
constexpr std::array<DollColumn, 3> DOLL_COLUMNS{{
    {"LeftColumn", {1, 4, 7, 10, 0}},
    {"MiddleColumn", {2, 5, 8, 11, 13}},
    {"RightColumn", {3, 6, 9, 12, 0}},
}};

engine::StyleBoxRef slot_style(const engine::Color& border, int width) {
    auto style = std::make_shared<engine::StyleBoxFlat>(SLOT_COLOUR);
    style->set_border_width_all(width);
    style->set_border_color(border);
    style->set_corner_radius_all(2);
    return style;
}

template <class Slots>
int first_containing(const Slots& slots, engine::Vector2 at) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (const engine::Control* slot = slots[i].get();
            slot && slot->is_visible_in_tree() && slot->get_screen_rect().has_point(at))
            return static_cast<int>(i);
    return -1;
}

}  // namespace

EquipmentPanel::EquipmentPanel() : engine::PanelContainer(NODE_NAME) {
    WindowSkin::dock(this);
    set_mouse_filter(MouseFilter::STOP);  // a click on the window never reaches the world under it
    set_anchors_preset(LayoutPreset::CENTER_RIGHT);
    set_offset(engine::SIDE_LEFT, -220.0f);
    set_offset(engine::SIDE_RIGHT, -8.0f);
    set_offset(engine::SIDE_TOP, -215.0f);
    set_offset(engine::SIDE_BOTTOM, 215.0f);
    set_h_grow_direction(GrowDirection::BEGIN);
    auto* margin = add_new<engine::MarginContainer>("Margin");
    auto* content = margin->add_new<engine::VBoxContainer>("Content");
    _body = content;
    auto* title = content->add_new<engine::Label>("Title");
    title->set_text(engine::tr("EQUIPMENT_PANEL_TITLE"));
    title->add_theme_color_override("font_color", WindowSkin::WARM);
    _build_doll(*content);
    auto* bag = content->add_new<engine::Label>("BackpackTitle");
    bag->set_text(engine::tr("EQUIPMENT_PANEL_BACKPACK"));
    bag->add_theme_color_override("font_color", WindowSkin::MUTED);
    _build_backpack(*content);
    auto* timer = add_new<engine::Timer>("HoverFetchTimer");
    timer->set_one_shot(true);
    timer->set_wait_time(HOVER_FETCH_DELAY);
    timer->timeout.connect(this, &EquipmentPanel::_on_hover_timeout);
    _hover_timer = timer;
    hide();
}

void EquipmentPanel::_configure_slot(engine::Button& slot) {
    slot.set_custom_minimum_size({SLOT_SIZE, SLOT_SIZE});
    slot.set_focus_mode(FocusMode::NONE);
    slot.add_theme_stylebox_override("normal", slot_style(SLOT_COLOUR, 0));
    slot.add_theme_stylebox_override("hover", slot_style(SLOT_HOVER_BORDER, 1));
    slot.add_theme_stylebox_override("pressed", slot_style(SLOT_PRESSED_BORDER, 1));
    slot.add_theme_stylebox_override("disabled", slot_style(SLOT_COLOUR, 0));
    auto* icon = slot.add_new<engine::TextureRect>("ItemIcon");
    icon->set_anchors_preset(LayoutPreset::FULL_RECT);
    icon->set_offset(engine::SIDE_LEFT, 1.0f);
    icon->set_offset(engine::SIDE_TOP, 1.0f);
    icon->set_offset(engine::SIDE_RIGHT, -1.0f);
    icon->set_offset(engine::SIDE_BOTTOM, -1.0f);
    icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    icon->set_mouse_filter(MouseFilter::IGNORE);
    auto* count = slot.add_new<engine::Label>("CountLabel");
    count->set_anchors_preset(LayoutPreset::FULL_RECT);
    count->set_offset(engine::SIDE_RIGHT, -2.0f);
    count->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    count->set_vertical_alignment(engine::VerticalAlignment::BOTTOM);
    count->add_theme_font_size_override("font_size", COUNT_FONT_SIZE);
    count->add_theme_constant_override("outline_size", COUNT_OUTLINE);
    count->add_theme_color_override("font_outline_color", {0.0f, 0.0f, 0.0f, 1.0f});
    count->set_mouse_filter(MouseFilter::IGNORE);
    engine::Control* raw = &slot;
    slot.mouse_entered.connect(this, [this, raw] { _on_slot_entered(raw); });
    slot.mouse_exited.connect(this, [this, raw] { _on_slot_exited(raw); });
    slot.gui_input.connect(this, [this, raw](engine::InputEvent* event) {
        const auto* press = dynamic_cast<const engine::InputEventMouseButton*>(event);
        if (!press || press->button != engine::MouseButton::RIGHT || !press->pressed) return;
        raw->accept_event();  // the world under the window opens no menu of its own, even for an empty slot
        open_item_menu(*raw, raw->get_global_transform_with_canvas().xform(press->position));
    });
}

void EquipmentPanel::_build_doll(engine::Control& parent) {
    auto* grid = parent.add_new<engine::HBoxContainer>("EquipmentGrid");
    grid->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    grid->set_meta(compact_density::IGNORE_META, true);  // the slots keep their square
    _equipment.resize(EquipmentManager::EQUIP_SLOT_COUNT);
    for (const DollColumn& column : DOLL_COLUMNS) {
        auto* box = grid->add_new<engine::VBoxContainer>(column.name);
        for (int number : column.slots) {
            if (number == 0) break;
            auto* slot = box->add_new<EquipmentSlotHandler>("Slot" + std::to_string(number));
            _configure_slot(*slot);
            _equipment[static_cast<std::size_t>(number - 1)] = slot;
        }
    }
}

void EquipmentPanel::_build_backpack(engine::Control& parent) {
    auto* scroll = parent.add_new<engine::ScrollContainer>("InventoryScroll");
    scroll->set_custom_minimum_size({0.0f, INVENTORY_SCROLL_HEIGHT});
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    scroll->set_meta(compact_density::IGNORE_META, true);
    _scroll = scroll;
    auto* grid = scroll->add_new<engine::GridContainer>("ContainerGrid");
    grid->set_columns(COLUMNS);
    _container_grid = grid;
    for (int i = 0; i < EquipmentManager::BASE_SLOTS; ++i) _add_backpack_button();
}

ContainerSlotHandler* EquipmentPanel::_add_backpack_button() {
    auto* button = _container_grid->add_new<ContainerSlotHandler>(SLOT_NAME_PREFIX + std::to_string(_backpack.size()));
    _configure_slot(*button);
    _backpack.emplace_back(button);
    return button;
}

void EquipmentPanel::_ready() {
    PanelContainer::_ready();
    _connect_services();
    render_doll();
    render_backpack();
}

void EquipmentPanel::_connect_services() {
    if (_connected) return;
    _connected = true;
    if (EquipmentManager* store = EquipmentManager::get()) {
        store->inventory_changed.connect(this, [this] { render_backpack(); });
        store->equipment_changed.connect(this, [this](int slot, const Value&) { render_doll_slot(slot); });
        store->inventory_error.connect(this, [this](const std::string& reason) { show_inventory_refusal(reason); });
    }
    // Every inspect answer fills the details cache the tooltips read.
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get())
        socket->item_info_received.connect(this, [this](const Value& data) { show_item_info(data); });
}

// --- rendering ---

void EquipmentPanel::_render_slot(engine::Button& slot, const Value& item, const std::optional<ItemLocation>& loc) {
    props::write_location(slot, props::ITEM_LOC, loc);
    props::write_item(slot, item);
    const bool filled = item.is_object() && !item.empty();
    const std::int64_t count = filled ? val::get_int(item, "count", 1) : 0;
    if (auto* label = slot.get_node_as<engine::Label>("CountLabel"))
        label->set_text(count > 1 ? std::to_string(count) : "");
    if (auto* icon = slot.get_node_as<engine::TextureRect>("ItemIcon")) {
        ItemsDB* items = ItemsDB::get();
        icon->set_texture(filled && items ? items->icon_for(val::get_string(item, "def"), item) : nullptr);
    }
    if (ItemsDB* items = ItemsDB::get()) items->apply_item_slot_visuals(&slot, filled ? item : Value::object());
}

void EquipmentPanel::render_doll() {
    for (int slot = 0; slot < EquipmentManager::EQUIP_SLOT_COUNT; ++slot) render_doll_slot(slot);
}

void EquipmentPanel::render_doll_slot(int slot) {
    EquipmentSlotHandler* button = slot >= 0 && slot < static_cast<int>(_equipment.size()) ? _equipment[slot].get() : nullptr;
    if (!button) return;
    const EquipmentManager* store = EquipmentManager::get();
    _render_slot(*button, store ? store->get_equipped_item(slot) : Value::object(), ItemLocation::equip(slot));
}

void EquipmentPanel::render_backpack() {
    const EquipmentManager* store = EquipmentManager::get();
    int total = 0;
    for (int tab = 0; tab < CONTAINER_COUNT; ++tab) total += store ? store->tab_capacity(tab) : 0;
    const int entries = total;
    total = std::clamp(total, EquipmentManager::BASE_SLOTS, CONTAINER_COUNT * CONTAINER_CAPACITY);
    while (static_cast<int>(_backpack.size()) > total) {
        if (ContainerSlotHandler* last = _backpack.back().get()) {
            if (_hovered.get() == last) _on_slot_exited(last);
            last->free();
        }
        _backpack.pop_back();
    }
    while (static_cast<int>(_backpack.size()) < total) _add_backpack_button();
    int index = 0;
    for (int tab = 0; tab < CONTAINER_COUNT && store; ++tab)
        for (int slot = 0; slot < store->tab_capacity(tab) && index < total; ++slot, ++index) {
            ContainerSlotHandler* button = _backpack[static_cast<std::size_t>(index)].get();
            if (!button) continue;
            const ItemLocation loc = ItemLocation::inv(tab, slot);
            props::write_location(*button, props::SLOT_LOC, loc);
            button->set_disabled(false);
            button->set_modulate({1.0f, 1.0f, 1.0f, 1.0f});
            _render_slot(*button, store->get_inv_item(tab, slot), loc);
        }
    // Buttons past the usable slots show an empty place that takes nothing.
    for (int i = std::max(0, entries); i < static_cast<int>(_backpack.size()); ++i) {
        ContainerSlotHandler* button = _backpack[static_cast<std::size_t>(i)].get();
        if (!button) continue;
        props::write_location(*button, props::SLOT_LOC, std::nullopt);
        button->set_disabled(true);
        button->set_modulate({1.0f, 1.0f, 1.0f, 0.5f});
        _render_slot(*button, Value::object(), std::nullopt);
    }
}

// --- the places under the pointer ---

engine::Control* EquipmentPanel::equipment_slot(int slot) const {
    return slot >= 0 && slot < static_cast<int>(_equipment.size()) ? _equipment[slot].get() : nullptr;
}

engine::Control* EquipmentPanel::backpack_slot(int slot) const {
    return slot >= 0 && slot < static_cast<int>(_backpack.size()) ? _backpack[slot].get() : nullptr;
}

bool EquipmentPanel::drop_target_contains(engine::Vector2 screen) const { return get_screen_rect().has_point(screen); }

int EquipmentPanel::doll_slot_at(engine::Vector2 screen) const {
    if (!is_visible_in_tree()) return -1;
    return first_containing(_equipment, screen);
}

int EquipmentPanel::get_slot_under_mouse() const { return doll_slot_at(engine::Input::get().get_mouse_position()); }

engine::Value EquipmentPanel::get_container_location_under_mouse() const {
    if (!is_visible_in_tree()) return Value::object();
    const engine::Vector2 at = engine::Input::get().get_mouse_position();
    // A button scrolled out of the area is cut away and never under the pointer.
    if (const engine::ScrollContainer* scroll = _scroll.get(); scroll && !scroll->get_screen_rect().has_point(at))
        return Value::object();
    const int index = first_containing(_backpack, at);
    if (index < 0) return Value::object();
    const std::optional<ItemLocation> loc = props::location(*_backpack[static_cast<std::size_t>(index)].get(), props::SLOT_LOC);
    return loc ? loc->to_value() : Value::object();
}

// --- drag and drop ---

std::unique_ptr<engine::Control> EquipmentPanel::make_item_drag_preview(engine::Control* /*source*/,
                                                                        const Value& item_data) const {
    return props::make_drag_preview(item_data);
}

Value EquipmentPanel::_get_drag_data_for_slot(int slot_index) {
    if (slot_index < 0 || slot_index >= EquipmentManager::EQUIP_SLOT_COUNT || props::own_character_dead(*this))
        return nullptr;
    const EquipmentManager* store = EquipmentManager::get();
    const Value& item = store ? store->get_equipped_item(slot_index) : Value::object();
    if (!item.is_object() || item.empty()) return nullptr;
    ItemDragPayload payload;
    payload.origin = "equipment";
    payload.slot_index = slot_index;
    payload.loc = ItemLocation::equip(slot_index);
    payload.item_data = item;
    set_drag_preview(make_item_drag_preview(equipment_slot(slot_index), item));
    return payload.to_value();
}

bool EquipmentPanel::_can_drop_data(engine::Vector2 at, const Value& data) {
    if (!is_visible_in_tree() || !ItemDragPayload::from_value(data)) return false;
    return doll_slot_at(get_global_transform_with_canvas().xform(at)) >= 0;
}

void EquipmentPanel::_drop_data(engine::Vector2 at, const Value& data) {
    const std::optional<ItemDragPayload> payload = ItemDragPayload::from_value(data);
    const int slot = is_visible_in_tree() ? doll_slot_at(get_global_transform_with_canvas().xform(at)) : -1;
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    const EquipmentManager* store = EquipmentManager::get();
    if (!payload || slot < 0 || !socket || !store) return;
    const Value to = ItemLocation::equip(slot).to_value();
    const ItemsDB* items = ItemsDB::get();
    if (items && items->is_socket_drop(payload->to_value(), store->get_equipped_item(slot))) {
        socket->send_socket_item(payload->loc.to_value(), to);
        return;
    }
    // Also onto the slot it came from: the server answers such a move; whether it fits is its call.
    socket->send_inventory_move(payload->loc.to_value(), to);
}

// --- the hover fetch ---

void EquipmentPanel::_on_slot_entered(engine::Control* slot) {
    if (!slot || props::item_def(*slot).empty()) return;
    _hovered = slot;
    if (engine::Timer* timer = _hover_timer.get()) timer->start();
}

void EquipmentPanel::_on_slot_exited(engine::Control* slot) {
    if (!slot || slot != _hovered.get()) return;
    _hovered = {};
    if (engine::Timer* timer = _hover_timer.get()) timer->stop();
}

void EquipmentPanel::_on_hover_timeout() {
    const engine::Control* slot = _hovered.get();
    if (!slot || !slot->is_visible_in_tree() || props::item_def(*slot).empty()) return;
    const std::optional<ItemLocation> loc = props::location(*slot, props::ITEM_LOC);
    if (!loc) return;
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get()) socket->send_inspect_item(loc->to_value(), "tooltip");
}

bool EquipmentPanel::set_open(bool open, bool /*instant*/) {
    set_visible(open);
    return true;
}

}  // namespace game
