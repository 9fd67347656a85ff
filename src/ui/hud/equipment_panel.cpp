/*
 * Builds the window's whole node tree in the constructor, hidden, and fills it only in _ready,
 * which attaches the window, connects the services and then draws the doll and the backpack. From
 * then on data flows one way: a store signal calls a render method, and _render_slot writes the
 * item and its location onto the button and updates the child nodes that _configure_slot made. The
 * pointer code reads those values back from the button to decide what to fetch. Drags and drops
 * change no slot here; they send a request through the socket, and the slots are redrawn when the
 * store signals a change. _hovered and the one-shot timer are shared by the enter, exit and
 * timeout handlers and by the shrinking of the backpack.
 */
#include "src/ui/hud/equipment_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/Timer.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/packaged_asset.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/items_db.h"
#include "src/ui/components/compact_density.h"
#include "src/ui/components/dockable_window_contract.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/vertical_resize_handle.h"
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
// Numbers run row by row across the columns and start at 1, while _equipment and the store count
// from 0. Slot4, at the left of the second row, is therefore index 3, which is MAIN_HAND, and
// Slot6 at the right of that row is index 5, OFF_HAND.
constexpr std::array<DollColumn, 3> DOLL_COLUMNS{{
    {"LeftColumn", {1, 4, 7, 10, 0}},
    {"MiddleColumn", {2, 5, 8, 11, 13}},
    {"RightColumn", {3, 6, 9, 12, 0}},
}};

// The background stays the same and only the border differs. Each call makes a new style box, so
// changing one slot's style later cannot alter another's.
engine::StyleBoxRef slot_style(const engine::Color& border, int width) {
    auto style = std::make_shared<engine::StyleBoxFlat>(SLOT_COLOUR);
    style->set_border_width_all(width);
    style->set_border_color(border);
    style->set_corner_radius_all(2);
    return style;
}

// The picture an empty doll slot shows of its role, by slot index.
constexpr std::array<const char*, 13> EMPTY_SLOT_PICTURES = {
    "emptyamuletslot", "emptyhelmetslot", "emptybackpackslot", "emptyrighthand", "emptyarmorslot",
    "emptylefthand",   "emptyringslot",   "emptybeltslot",     "emptyarrowslot", "emptygoldpouchslot",
    "emptylegslot",    "emptylightslot",  "emptybootslot"};
// Both hands are indices from 0, as the store uses them, not the numbers in the node names. They
// match the "emptyrighthand" and "emptylefthand" entries above.
constexpr int MAIN_HAND = 3;
constexpr int OFF_HAND = 5;
// Applied to the whole slot, so an item lying in the blocked hand is dimmed too;
// EMPTY_PICTURE_OPACITY touches only the icon.
constexpr float BLOCKED_OPACITY = 0.4f;
constexpr float EMPTY_PICTURE_OPACITY = 0.55f;
constexpr int GOLD_FONT_SIZE = 11;

// A number from the first record that has it (top level, then its "stats"); null counts as missing.
std::optional<double> stat_number(const Value& record, const char* key) {
    // A value that is present but not a number is passed over as well, so {"gold": "12", "stats":
    // {"gold": 7}} gives 7.
    for (const Value* source : {&record, &val::get(record, "stats")}) {
        const Value& v = val::get(*source, key);
        if (v.is_number()) return v.get<double>();
    }
    return std::nullopt;
}

// The interaction frame: a border only, over the slot's own background.
engine::StyleBoxRef frame_style(const engine::Color& border) {
    auto style = std::make_shared<engine::StyleBoxFlat>(engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    style->set_border_width_all(1);
    style->set_border_color(border);
    style->set_corner_radius_all(2);
    return style;
}

// Works for the doll and the backpack, whose vectors hold different handler types. Freed, hidden
// and collapsed slots are skipped but keep their place, so the result is still a valid index into
// the vector, and the slot at it is not null.
template <class Slots>
int first_containing(const Slots& slots, engine::Vector2 at) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (const engine::Control* slot = slots[i].get();
            slot && slot->is_visible_in_tree() && slot->get_screen_rect().has_point(at))
            return static_cast<int>(i);
    return -1;
}

}  // namespace

// The children are added in the order they appear from top to bottom. No store or service is
// touched here; that waits for _ready.
EquipmentPanel::EquipmentPanel() : engine::PanelContainer(NODE_NAME) {
    set_mouse_filter(MouseFilter::STOP);  // a click on the window never reaches the world under it
    auto* margin = add_new<engine::MarginContainer>("Margin");
    _main = margin;
    auto* content = margin->add_new<engine::VBoxContainer>("Content");
    _body = content;
    auto* title = content->add_new<PanelTitleBar>("TitleBar");
    _title_bar = title;
    _doll_toggle = title->add_action("\u25BE", engine::tr("INVENTORY_TOGGLE_DOLL"), [this] { toggle_doll(); });
    if (engine::Button* toggle = _doll_toggle.get()) toggle->set_name("DollToggle");
    _build_doll(*content);
    _build_gold_row(*content);
    _build_toolbar(*content);
    _build_backpack(*content);
    auto* grip = content->add_new<VerticalResizeHandle>("BottomResizeHandle");
    // Counted from the grip itself: Content, then Margin, then this panel, so the handle resizes
    // the whole window. Putting another container between them needs one more step in the path.
    grip->target_path = "../../..";
    grip->minimum_height = MIN_RESIZE_HEIGHT;
    grip->set_custom_minimum_size({0.0f, 8.0f});
    _grip = grip;
    auto* timer = add_new<engine::Timer>("HoverFetchTimer");
    // One shot, so resting on a slot asks for the details once and not again every
    // HOVER_FETCH_DELAY seconds.
    timer->set_one_shot(true);
    timer->set_wait_time(HOVER_FETCH_DELAY);
    timer->timeout.connect(this, &EquipmentPanel::_on_hover_timeout);
    _hover_timer = timer;
    hide();
}

// Defined here because the header only forward-declares DockableWindowContract, and the unique_ptr
// to it needs the complete type when it is destroyed.
EquipmentPanel::~EquipmentPanel() = default;

// Prepares a doll or backpack button alike. Children are drawn in the order they are added:
// feedback, frame, icon, count. _render_slot finds the last three by node name, so renaming one
// here would silently stop it from being updated.
void EquipmentPanel::_configure_slot(engine::Button& slot) {
    slot.set_custom_minimum_size({SLOT_SIZE, SLOT_SIZE});
    // The frame beneath the picture that answers the pointer: hover, then a brighter press.
    auto* feedback = slot.add_new<engine::Panel>("InteractionFeedback");
    feedback->set_anchors_preset(LayoutPreset::FULL_RECT);
    // As with the other children, the mouse passes through to the button; otherwise a full-size
    // child would take the hover and the clicks from it.
    feedback->set_mouse_filter(MouseFilter::IGNORE);
    feedback->hide();
    // The lambdas hold a checked reference, so a signal that arrives after the feedback panel is
    // gone does nothing.
    engine::ObjectRef<engine::Panel> frame = feedback;
    engine::Button* button = &slot;
    const auto look = [frame, button](const engine::Color& border, bool shown) {
        engine::Panel* f = frame.get();
        if (!f) return;
        // A disabled slot never shows the frame, whatever the pointer does over it.
        f->set_visible(shown && !button->is_disabled());
        f->add_theme_stylebox_override("panel", frame_style(border));
    };
    slot.mouse_entered.connect(this, [look] { look(SLOT_HOVER_BORDER, true); });
    slot.mouse_exited.connect(this, [look] { look(SLOT_HOVER_BORDER, false); });
    slot.button_down.connect(this, [look] { look(SLOT_PRESSED_BORDER, true); });
    // A press can end after the pointer has left the slot. The frame then goes away instead of
    // falling back to the hover look.
    slot.button_up.connect(this, [look, button] { look(SLOT_HOVER_BORDER, button->is_hovered()); });
    // Clicking a slot leaves the keyboard focus where it was, for instance in a text input.
    slot.set_focus_mode(FocusMode::NONE);
    slot.add_theme_stylebox_override("normal", slot_style(SLOT_COLOUR, 0));
    slot.add_theme_stylebox_override("hover", slot_style(SLOT_HOVER_BORDER, 1));
    slot.add_theme_stylebox_override("pressed", slot_style(SLOT_PRESSED_BORDER, 1));
    slot.add_theme_stylebox_override("disabled", slot_style(SLOT_COLOUR, 0));
    // The empty slot's frame, beneath its picture; an item covers it.
    auto* frame_art = slot.add_new<engine::TextureRect>("SlotFrame");
    frame_art->set_anchors_preset(LayoutPreset::FULL_RECT);
    for (const engine::Side side : {engine::SIDE_LEFT, engine::SIDE_TOP, engine::SIDE_RIGHT, engine::SIDE_BOTTOM})
        frame_art->set_offset(side, 0.0f);  // the whole slot, whatever size it was made at
    // The slot's size decides, not the texture's: a large picture would otherwise push the slot
    // beyond its minimum size.
    frame_art->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    frame_art->set_stretch_mode(engine::TextureRect::StretchMode::SCALE);
    frame_art->set_mouse_filter(MouseFilter::IGNORE);
    frame_art->hide();
    auto* icon = slot.add_new<engine::TextureRect>("ItemIcon");
    icon->set_anchors_preset(LayoutPreset::FULL_RECT);
    // One pixel is left free on each side for the border, so a slot of 34 shows its icon at 32 by
    // 32.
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
    // A second pair of hover connections beside the feedback ones above; these drive the delayed
    // fetch of the item's details.
    slot.mouse_entered.connect(this, [this, raw] { _on_slot_entered(raw); });
    slot.mouse_exited.connect(this, [this, raw] { _on_slot_exited(raw); });
    slot.gui_input.connect(this, [this, raw](engine::InputEvent* event) {
        // Other input events give null in the cast and are left alone, as are left clicks and the
        // release of the right button.
        const auto* press = dynamic_cast<const engine::InputEventMouseButton*>(event);
        if (!press || press->button != engine::MouseButton::RIGHT || !press->pressed) return;
        raw->accept_event();  // the world under the window opens no menu of its own, even for an empty slot
        // The event's position is relative to the slot, while the menu expects a screen point.
        open_item_menu(*raw, raw->get_global_transform_with_canvas().xform(press->position));
    });
}

void EquipmentPanel::_build_doll(engine::Control& parent) {
    auto* grid = parent.add_new<engine::HBoxContainer>("EquipmentGrid");
    grid->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    grid->set_meta(compact_density::IGNORE_META, true);  // the slots keep their square
    _doll = grid;
    // Sized before filling because the columns do not run in index order: the left one alone sets
    // 0, 3, 6 and 9.
    _equipment.resize(EquipmentManager::EQUIP_SLOT_COUNT);
    for (const DollColumn& column : DOLL_COLUMNS) {
        auto* box = grid->add_new<engine::VBoxContainer>(column.name);
        for (int number : column.slots) {
            if (number == 0) break;
            auto* slot = box->add_new<EquipmentSlotHandler>("Slot" + std::to_string(number));
            _configure_slot(*slot);
            // Slot13, the last in the middle column, lands at index 12.
            _equipment[static_cast<std::size_t>(number - 1)] = slot;
        }
    }
}

void EquipmentPanel::_build_backpack(engine::Control& parent) {
    auto* scroll = parent.add_new<engine::ScrollContainer>("InventoryScroll");
    scroll->set_custom_minimum_size({0.0f, INVENTORY_SCROLL_HEIGHT});
    // Rows that do not fit are reached by scrolling down; the area never scrolls sideways.
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    scroll->set_meta(compact_density::IGNORE_META, true);
    _scroll = scroll;
    _backpack_parts.emplace_back(scroll);
    // The grid keeps its width and stands in the middle of the scroll area, however wide the window.
    auto* centre = scroll->add_new<engine::CenterContainer>("InventoryCentre");
    auto* grid = centre->add_new<engine::GridContainer>("ContainerGrid");
    grid->set_columns(COLUMNS);
    _container_grid = grid;
    // A starting set only. render_backpack adds or removes buttons once the store's capacities are
    // known.
    for (int i = 0; i < EquipmentManager::BASE_SLOTS; ++i) _add_backpack_button();
}

// Needs _container_grid to be set already. The name takes the count before the new button is
// appended, so name and index agree: the first is ContSlot0, and with ten present the next is
// ContSlot10.
ContainerSlotHandler* EquipmentPanel::_add_backpack_button() {
    auto* button = _container_grid->add_new<ContainerSlotHandler>(SLOT_NAME_PREFIX + std::to_string(_backpack.size()));
    _configure_slot(*button);
    ++_buttons_created;
    _backpack.emplace_back(button);
    return button;
}

// The signals report only later changes, so what the store already holds has to be drawn once by
// hand at the end.
void EquipmentPanel::_ready() {
    PanelContainer::_ready();
    _attach_window();
    _connect_services();
    render_doll();
    render_backpack();
}

void EquipmentPanel::_connect_services() {
    // Guards against _ready running again, when every handler would be connected twice and each
    // refusal shown twice. The flag is set before the services are looked up, so they must exist
    // by the first call.
    if (_connected) return;
    _connected = true;
    if (EquipmentManager* store = EquipmentManager::get()) {
        store->inventory_changed.connect(this, [this] { render_backpack(); });
        // The lock is worked out again after the slot is drawn, since a change in one hand can
        // block or free the other, and drawing resets the tooltip that the lock may have set.
        store->equipment_changed.connect(this, [this](int slot, const Value&) {
            render_doll_slot(slot);
            if (slot == MAIN_HAND || slot == OFF_HAND) update_two_handed_lock();
        });
        store->inventory_error.connect(this, [this](const std::string& reason) { show_inventory_refusal(reason); });
    }
    // Every inspect answer fills the details cache the tooltips read.
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get())
        socket->item_info_received.connect(this, [this](const Value& data) { show_item_info(data); });
    if (GameSessionServiceNew* session = GameSessionServiceNew::get())
        session->player_stats_changed.connect(this, [this](const Value& stats) { render_gold_row(stats); });
    // These texts are set from translations in code, so they have to be produced again. The empty
    // object makes render_gold_row take its numbers from the session.
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) {
            _refresh_sort_texts();
            _update_doll_toggle();
            render_gold_row(Value::object());
            render_backpack_view();
        });
    render_gold_row(Value::object());
}

// --- rendering ---

void EquipmentPanel::_render_slot(engine::Button& slot, const Value& item, const std::optional<ItemLocation>& loc,
                                  const engine::TextureRef& frame, const engine::TextureRef& empty_picture) {
    // Location and item are stored on the button itself, where the hover fetch and the tooltip
    // code find them. The location is handed over for an empty slot too.
    props::write_location(slot, props::ITEM_LOC, loc);
    props::write_item(slot, item);
    // Null, any other non-object and {} all count as an empty slot.
    const bool filled = item.is_object() && !item.empty();
    if (auto* art = slot.get_node_as<engine::TextureRect>("SlotFrame")) {
        if (art->get_texture() != frame) art->set_texture(frame);
        art->set_visible(!filled && frame);
    }
    // An item without a count is a single one, and single items show no number: 5 gives "5", while
    // 1 or a missing count gives an empty label.
    const std::int64_t count = filled ? val::get_int(item, "count", 1) : 0;
    if (auto* label = slot.get_node_as<engine::Label>("CountLabel"))
        label->set_text(count > 1 ? std::to_string(count) : "");
    if (auto* icon = slot.get_node_as<engine::TextureRect>("ItemIcon")) {
        ItemsDB* items = ItemsDB::get();
        // A filled slot falls back to the empty picture while there is no item database. Only a
        // truly empty slot is drawn faintly.
        icon->set_texture(filled && items ? items->icon_for(val::get_string(item, "def"), item) : empty_picture);
        icon->set_modulate({1.0f, 1.0f, 1.0f, filled ? 1.0f : EMPTY_PICTURE_OPACITY});
    }
    // Replaces any earlier tooltip, including the two-handed notice, which is why
    // update_two_handed_lock runs after the hands are drawn.
    slot.set_tooltip_text(filled && ItemsDB::get() ? ItemsDB::get()->get_display_name(val::get_string(item, "def")) : "");
    if (ItemsDB* items = ItemsDB::get()) items->apply_item_slot_visuals(&slot, filled ? item : Value::object());
}

// The lock comes last because each slot drawn before it overwrites its own tooltip.
void EquipmentPanel::render_doll() {
    for (int slot = 0; slot < EquipmentManager::EQUIP_SLOT_COUNT; ++slot) render_doll_slot(slot);
    update_two_handed_lock();
}

const engine::TextureRef& EquipmentPanel::_slot_frame(SlotFrame which) {
    // Both kinds of slot share the code but cache separately. The returned reference points into
    // this panel, so it stays valid as long as the panel does.
    FrameArt& art = which == SlotFrame::doll ? _doll_frame : _backpack_frame;
    if (!art.tried) {
        art.tried = true;  // looked for once: without it the slot keeps its plain look
        art.texture = PackagedAsset::load_texture(which == SlotFrame::doll ? DOLL_FRAME_ART : BACKPACK_FRAME_ART);
    }
    return art.texture;
}

engine::TextureRef EquipmentPanel::_empty_picture(int slot) {
    if (slot < 0 || slot >= static_cast<int>(EMPTY_SLOT_PICTURES.size())) return nullptr;
    // Only the first call really grows the two vectors; later calls find them at full size.
    _empty_pictures.resize(EMPTY_SLOT_PICTURES.size());
    _empty_tried.resize(EMPTY_SLOT_PICTURES.size(), false);
    const auto i = static_cast<std::size_t>(slot);
    if (!_empty_tried[i]) {
        _empty_tried[i] = true;  // a missing picture is looked for once, then the slot stays plain
        // Slot 3, for example, loads assets/images/sloty/emptyrighthand.png.
        _empty_pictures[i] = PackagedAsset::load_texture(std::string("assets/images/sloty/") + EMPTY_SLOT_PICTURES[i] + ".png");
    }
    return _empty_pictures[i];
}

int EquipmentPanel::blocked_hand_slot() const {
    const EquipmentManager* store = EquipmentManager::get();
    const ItemsDB* items = ItemsDB::get();
    if (!store || !items) return -1;
    // The main hand is looked at first, so if both hands held two-handed items the off hand would
    // be the blocked one. With a two-handed item only in the off hand, index 5, the result is 3.
    for (const auto& [hand, other] : {std::pair{MAIN_HAND, OFF_HAND}, std::pair{OFF_HAND, MAIN_HAND}}) {
        const Value& item = store->get_equipped_item(hand);
        if (!item.is_object() || item.empty()) continue;
        // An item whose definition names no "hands" counts as one-handed and blocks nothing.
        if (val::get_int(items->get_def(val::get_string(item, "def")), "hands", 1) == 2) return other;
    }
    return -1;
}

// Sets both hands on each call, not just the blocked one, so a hand that has become free gets its
// opacity back. _render_slot changes only the icon's opacity, never the slot's.
void EquipmentPanel::update_two_handed_lock() {
    const int blocked = blocked_hand_slot();
    for (int hand : {MAIN_HAND, OFF_HAND}) {
        engine::Control* slot = equipment_slot(hand);
        if (!slot) continue;
        if (hand == blocked) {
            // Still a drop target: whether the item fits is the server's call.
            slot->set_modulate({1.0f, 1.0f, 1.0f, BLOCKED_OPACITY});
            slot->set_tooltip_text(engine::tr("ERROR_SKILL_TWO_HANDED"));
        } else {
            slot->set_modulate({1.0f, 1.0f, 1.0f, 1.0f});
            // The name comes from the item last written onto the button, so the slot must be drawn
            // before this runs.
            const std::string def = props::item_def(*slot);
            slot->set_tooltip_text(def.empty() || !ItemsDB::get() ? "" : ItemsDB::get()->get_display_name(def));
        }
    }
}

void EquipmentPanel::_build_gold_row(engine::Control& parent) {
    auto* row = parent.add_new<engine::HBoxContainer>("GoldCapacityRow");
    auto* gold = row->add_new<engine::Label>("GoldLabel");
    // Takes the spare width and so pushes the capacity to the right edge.
    gold->set_h_size_flags(SIZE_EXPAND_FILL);
    auto* capacity = row->add_new<engine::Label>("CapacityLabel");
    capacity->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    for (engine::Label* label : {gold, capacity}) {
        label->add_theme_font_size_override("font_size", GOLD_FONT_SIZE);
        label->add_theme_color_override("font_color", WindowSkin::MUTED);
    }
    _gold_label = gold;
    _capacity_label = capacity;
    auto* rule = parent.add_new<engine::Control>("BackpackRule");
    rule->set_custom_minimum_size({0.0f, 1.0f});
    // Row and rule belong to the backpack's parts, so they are shown and hidden together with its
    // grid.
    _backpack_parts.emplace_back(row);
    _backpack_parts.emplace_back(rule);
}

// Each number is looked up on its own, so partial statistics are fine: {"gold": 120} sets the
// gold, while weight and capacity come from the player data. Passing an empty object redraws the
// row from what the session holds.
void EquipmentPanel::render_gold_row(const Value& stats) {
    GameSessionServiceNew* session = GameSessionServiceNew::get();
    // A named local, so the reference below has something that lives as long as it does when there
    // is no session.
    const Value none = Value::object();
    const Value& player = session ? session->get_player_data() : none;
    const auto read = [&](const char* key) -> std::optional<double> {
        if (std::optional<double> v = stat_number(stats, key)) return v;
        return stat_number(player, key);
    };
    const Global* global = Global::get();
    // If neither record has the number, gold falls back to the global's figure, weight to 0 and
    // capacity to DEFAULT_CARRY_CAPACITY.
    const double gold = read("gold").value_or(global ? static_cast<double>(global->player_gold) : 0.0);
    const double weight = read("current_weight").value_or(0.0);
    const double capacity = read("carry_capacity").value_or(static_cast<double>(DEFAULT_CARRY_CAPACITY));
    // Rounds to the nearest whole number, halves away from zero: 12.4 shows as 12 and 12.5 as 13.
    const auto whole = [](double v) { return static_cast<std::int64_t>(std::llround(v)); };
    if (engine::Label* label = _gold_label.get())
        label->set_text(engine::TextFormat::format(engine::tr("INVENTORY_GOLD_AMOUNT"), Value::array({whole(gold)})));
    if (engine::Label* label = _capacity_label.get())
        label->set_text(engine::TextFormat::format(engine::tr("INVENTORY_CARRY"),
                                                   Value::array({whole(weight), whole(capacity)})));
}

void EquipmentPanel::render_doll_slot(int slot) {
    // An index outside the doll, which a store signal could carry, or a button already freed
    // leaves everything as it is.
    EquipmentSlotHandler* button = slot >= 0 && slot < static_cast<int>(_equipment.size()) ? _equipment[slot].get() : nullptr;
    if (!button) return;
    const EquipmentManager* store = EquipmentManager::get();
    _render_slot(*button, store ? store->get_equipped_item(slot) : Value::object(), ItemLocation::equip(slot),
                 _slot_frame(SlotFrame::doll), _empty_picture(slot));
}

// Makes the number of buttons match the usable slots, then draws their contents. Buttons are added
// and removed only at the end, so the remaining ones keep their index, their name and their
// connections.
void EquipmentPanel::render_backpack() {
    const EquipmentManager* store = EquipmentManager::get();
    int total = 0;
    for (int tab = 0; tab < CONTAINER_COUNT; ++tab) total += store ? store->tab_capacity(tab) : 0;
    // Without a store the sum is 0 and BASE_SLOTS buttons remain; the upper bound is 4 tabs of 20,
    // or 80 buttons.
    total = std::clamp(total, EquipmentManager::BASE_SLOTS, CONTAINER_COUNT * CONTAINER_CAPACITY);
    while (static_cast<int>(_backpack.size()) > total) {
        if (ContainerSlotHandler* last = _backpack.back().get()) {
            // Ends a pending hover fetch before its button is freed, so the timer does not run on
            // for a slot that no longer exists.
            if (_hovered.get() == last) _on_slot_exited(last);
            last->free();
        }
        _backpack.pop_back();
    }
    while (static_cast<int>(_backpack.size()) < total) _add_backpack_button();
    render_backpack_view();
}

// --- the places under the pointer ---

engine::Control* EquipmentPanel::equipment_slot(int slot) const {
    // Null both for an index out of range and for a button that has been freed.
    return slot >= 0 && slot < static_cast<int>(_equipment.size()) ? _equipment[slot].get() : nullptr;
}

engine::Control* EquipmentPanel::backpack_slot(int slot) const {
    return slot >= 0 && slot < static_cast<int>(_backpack.size()) ? _backpack[slot].get() : nullptr;
}

// The whole window counts, title bar and gaps included, so a point can be inside while both slot
// lookups below find nothing.
bool EquipmentPanel::drop_target_contains(engine::Vector2 screen) const { return get_screen_rect().has_point(screen); }

int EquipmentPanel::doll_slot_at(engine::Vector2 screen) const {
    if (!is_visible_in_tree()) return -1;
    return first_containing(_equipment, screen);
}

int EquipmentPanel::get_slot_under_mouse() const { return doll_slot_at(engine::Input::get().get_mouse_position()); }

engine::Value EquipmentPanel::get_container_location_under_mouse() const {
    // An empty object stands for "no place" in each of the early returns here, and also when the
    // button carries no slot location.
    if (!is_visible_in_tree()) return Value::object();
    const engine::Vector2 at = engine::Input::get().get_mouse_position();
    // A button scrolled out of the area is cut away and never under the pointer.
    if (const engine::ScrollContainer* scroll = _scroll.get(); scroll && !scroll->get_screen_rect().has_point(at))
        return Value::object();
    const int index = first_containing(_backpack, at);
    if (index < 0) return Value::object();
    // Reads SLOT_LOC, a different key from the ITEM_LOC that _render_slot writes and the hover
    // fetch uses.
    const std::optional<ItemLocation> loc = props::location(*_backpack[static_cast<std::size_t>(index)].get(), props::SLOT_LOC);
    return loc ? loc->to_value() : Value::object();
}

// --- drag and drop ---

std::unique_ptr<engine::Control> EquipmentPanel::make_item_drag_preview(engine::Control* /*source*/,
                                                                        const Value& item_data) const {
    return props::make_drag_preview(item_data);
}

// Null means there is nothing to drag. The item is taken from the store rather than from the
// button, and the preview is set only once all checks have passed.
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
    // The position is relative to the window, while doll_slot_at compares screen rectangles. A
    // point over the window but on no doll slot is refused here.
    return doll_slot_at(get_global_transform_with_canvas().xform(at)) >= 0;
}

void EquipmentPanel::_drop_data(engine::Vector2 at, const Value& data) {
    const std::optional<ItemDragPayload> payload = ItemDragPayload::from_value(data);
    // Payload and slot are worked out again rather than taken over from _can_drop_data, and if
    // anything is missing nothing is sent.
    const int slot = is_visible_in_tree() ? doll_slot_at(get_global_transform_with_canvas().xform(at)) : -1;
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    const EquipmentManager* store = EquipmentManager::get();
    if (!payload || slot < 0 || !socket || !store) return;
    const Value to = ItemLocation::equip(slot).to_value();
    const ItemsDB* items = ItemsDB::get();
    // Checked before the move, because the target slot is occupied in this case: the dragged item
    // goes into the equipped one instead of taking its place.
    if (items && items->is_socket_drop(payload->to_value(), store->get_equipped_item(slot))) {
        socket->send_socket_item(payload->loc.to_value(), to);
        return;
    }
    // Also onto the slot it came from: the server answers such a move; whether it fits is its call.
    socket->send_inventory_move(payload->loc.to_value(), to);
}

// --- the hover fetch ---

void EquipmentPanel::_on_slot_entered(engine::Control* slot) {
    // Empty slots have no details to fetch, so they never start the timer.
    if (!slot || props::item_def(*slot).empty()) return;
    _hovered = slot;
    if (engine::Timer* timer = _hover_timer.get()) timer->start();
}

void EquipmentPanel::_on_slot_exited(engine::Control* slot) {
    // Only the slot currently waited for may cancel. If the pointer enters B before A's exit
    // arrives, that late exit leaves B's timer running.
    if (!slot || slot != _hovered.get()) return;
    _hovered = {};
    if (engine::Timer* timer = _hover_timer.get()) timer->stop();
}

void EquipmentPanel::_on_hover_timeout() {
    const engine::Control* slot = _hovered.get();
    // Checked again because the item may have gone, or the window may have been hidden, during the
    // delay.
    if (!slot || !slot->is_visible_in_tree() || props::item_def(*slot).empty()) return;
    const std::optional<ItemLocation> loc = props::location(*slot, props::ITEM_LOC);
    if (!loc) return;
    // The context "tooltip" keeps the answer out of the game log, where answers to other inspect
    // requests also appear.
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get()) socket->send_inspect_item(loc->to_value(), "tooltip");
}


}  // namespace game
