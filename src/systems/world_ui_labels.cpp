// The world overlay's clickable elements: the stall sign above a player whose stall
// is open (a press opens the stall) and the name label over the floating ground
// item nearest the pointer (a release picks it up). Both take the overhead label
// style and are tested for clicks here, before the scene root sees the event.
// While a team-ping gesture runs, both stand aside.

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/entities/entity.h"
#include "src/entities/entity_text.h"
#include "src/entities/world_item.h"
#include "src/systems/name_label_theme.h"
#include "src/systems/world_ui.h"
#include "src/stores/items_db.h"
#include "src/stores/team_pings.h"
#include "src/map/tile_stack.h"

namespace game {

namespace {

// False also when no TeamPings object exists, so the overlay's clicks work without one.
bool ping_gesture_running() {
    const TeamPings* pings = TeamPings::get();
    return pings && pings->is_gesture_active();
}

// Sized to its text, turned about its centre, its top edge `lift` above the point.
void place_over(engine::Label& label, engine::Vector2 point, float lift) {
    // The size comes first because the pivot and the position are both derived from it. A label of
    // 80 by 20 over the point (200, 100) with a lift of -30 gets the pivot (40, 10) and the
    // position (160, 70).
    label.set_size(label.get_combined_minimum_size());
    const engine::Vector2 size = label.get_size();
    label.set_pivot_offset(size * 0.5f);
    label.set_position(point + engine::Vector2{-size.x * 0.5f, lift});
}

}  // namespace

// The label is returned without a parent. Both users hand it to the overlay's container with
// add_child and keep just a reference, so the container owns it from then on.
std::unique_ptr<engine::Label> WorldUI::_make_overhead_label(const std::string& name) {
    auto label = std::make_unique<engine::Label>(name);
    label->set_theme(NameLabelTheme::get());
    label->set_texture_filter(engine::TextureFilter::NEAREST);
    label->set_z_index(OVERHEAD_LABEL_Z);
    label->set_mouse_filter(engine::Control::MouseFilter::IGNORE);  // the overlay tests clicks itself
    label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    label->add_theme_font_size_override("font_size", OVERHEAD_LABEL_FONT_SIZE);
    label->add_theme_color_override("font_color", {1.0f, 0.9f, 0.6f, 1.0f});
    label->add_theme_color_override("font_outline_color", {0, 0, 0, 1});
    label->add_theme_constant_override("outline_size", 4);
    auto plate = std::make_shared<engine::StyleBoxFlat>();
    plate->set_bg_color({0.15f, 0.1f, 0.05f, 0.95f});
    plate->set_border_color({0.85f, 0.7f, 0.35f, 1.0f});
    plate->set_border_width_all(1);
    plate->set_corner_radius_all(3);
    plate->set_content_margin(engine::SIDE_LEFT, 6);
    plate->set_content_margin(engine::SIDE_RIGHT, 6);
    plate->set_content_margin(engine::SIDE_TOP, 2);
    plate->set_content_margin(engine::SIDE_BOTTOM, 2);
    label->add_theme_stylebox_override("normal", plate);
    return label;
}

// Takes the offset from the middle of the view, divides it by the zoom and adds the camera's
// centre. In a view of 800 by 600 at zoom 2, centred on (1000, 1000), the pointer (500, 300) is
// 100 right of the middle and gives (1050, 1000). Without a camera the point comes back unchanged.
engine::Vector2 WorldUI::screen_to_world(Vector2 screen_pos, const engine::Camera2D* camera) const {
    if (!camera) return screen_pos;
    const engine::Viewport* view = engine::Viewport::of_tree(get_tree());
    const Vector2 half = view ? view->get_visible_rect().size * 0.5f : Vector2{};
    const Vector2 zoom = camera->get_zoom();
    const Vector2 d = screen_pos - half;
    // An axis with zero zoom is left undivided, which keeps infinities out of the hover distances.
    return camera->get_screen_center_position() +
           Vector2{zoom.x != 0.0f ? d.x / zoom.x : d.x, zoom.y != 0.0f ? d.y / zoom.y : d.y};
}

// --- stall signs ---

void WorldUI::set_entity_shop(Entity* entity, std::int64_t owner_id, const std::string& shop_name, bool is_open) {
    EntityUIRecord* ui = _find(entity);
    if (!ui) return;  // shown with a later open update once the display exists
    // The reference is cleared at once although the sign is freed later, so placing and click
    // tests stop seeing it straight away.
    if (!is_open) {
        if (engine::Label* sign = ui->shop_sign.get()) sign->queue_free();
        ui->shop_sign = {};
        return;
    }
    // Stored before the sign is looked for: a repeated open update renews owner and text on the
    // sign that is already there.
    ui->shop_owner_id = owner_id;
    engine::Label* sign = ui->shop_sign.get();
    // A sign waiting to be freed can still be reached through its reference, so it is replaced and
    // not reused.
    if (!sign || sign->is_queued_for_deletion()) {
        engine::Control* holder = container();
        if (!holder) return;
        sign = static_cast<engine::Label*>(holder->add_child(_make_overhead_label("ShopSign")));
        ui->shop_sign = sign;
        // A sign made while its display is hidden starts hidden too.
        const engine::Control* display = ui->instance.get();
        sign->set_visible(!display || display->is_visible());
    }
    // A stall's name is the owner's own text: shown plainly, never as markup, and short.
    sign->set_text(EntityText::plain(shop_name, MAX_SHOP_NAME_CHARS));
}

// Reads the display's position as it stands at the call, so the display has to be moved first or
// the sign trails behind it.
void WorldUI::_place_shop_sign(EntityUIRecord& ui) {
    engine::Label* sign = ui.shop_sign.get();
    const engine::Control* display = ui.instance.get();
    if (!sign || !display) return;
    place_over(*sign, display->get_position(), SHOP_SIGN_OFFSET_Y);
}

// A null label counts as a miss, so callers pass references without testing them. A label under a
// hidden parent is a miss too.
bool WorldUI::_shows_point(const engine::Control* label, Vector2 pointer) {
    return label && label->is_visible_in_tree() && label->get_screen_rect().has_point(pointer);
}

bool WorldUI::_press_shop_sign(Vector2 pointer) {
    // Where signs overlap, the first in the order of the records takes the press. The loop ends
    // right after the signal, so its iterator is not used again once the handlers have run.
    for (const auto& [id, held] : _records) {
        const EntityUIRecord& ui = *held.record;
        if (!_shows_point(ui.shop_sign.get(), pointer)) continue;
        shop_sign_clicked.emit(ui.shop_owner_id);
        return true;
    }
    return false;
}

// --- ground-item labels ---

WorldItem* WorldUI::hovered_floating_item() const { return _hovered_item.get(); }
engine::Label* WorldUI::floating_item_label() const { return _hover_label.get(); }

void WorldUI::register_floating_item(WorldItem* item) {
    if (!item) return;
    // One pass drops dead references and an earlier entry of the same item, so registering again
    // moves the item to the end as the newest.
    std::erase_if(_floating_items, [item](const engine::ObjectRef<WorldItem>& ref) {
        return !ref.get() || ref.get() == item;
    });
    // At the limit the oldest entry makes room, and that item gets no new label until it is
    // registered again.
    if (_floating_items.size() >= MAX_FLOATING_ITEMS) _floating_items.erase(_floating_items.begin());
    _floating_items.emplace_back(item);
}

std::string WorldUI::_floating_item_text(const WorldItem& item) {
    const ItemsDB* items = ItemsDB::get();
    const std::string name = items ? items->get_display_name(item.def_id) : item.def_id;
    // A quantity of 1 or less shows the bare name; from 2 on the translated pattern gets name and
    // count.
    if (item.quantity <= 1) return name;
    return engine::TextFormat::format(engine::tr("ITEM_LABEL_STACK"), Value::array({name, item.quantity}));
}

WorldItem* WorldUI::_floating_item_under_cursor(Vector2 pointer_screen, const engine::Camera2D& camera) const {
    // Once labelled, an item keeps its label while the pointer rests on the label.
    if (WorldItem* current = _hovered_item.get();
        current && !current->is_queued_for_deletion() && current->interactive &&
        _shows_point(_hover_label.get(), pointer_screen))
        return current;
    const TileStack* piles = TileStack::get();
    if (!piles) return nullptr;
    // Distances are measured in the world, so at zoom 2 the hover radius covers twice as many
    // screen pixels.
    const Vector2 pointer = screen_to_world(pointer_screen, &camera);
    WorldItem* best = nullptr;
    // Starts as the reach and then shrinks to the best distance so far; an item exactly at the
    // radius still counts.
    float best_distance = FLOATING_ITEM_HOVER_RADIUS;
    for (const auto& ref : _floating_items) {
        WorldItem* item = ref.get();
        if (!item || item->is_queued_for_deletion() || !item->interactive) continue;
        // An item under another item or an object is never labelled, however near.
        const TileStackThing top = piles->top({item->tile().x, item->tile().y, item->floor()});
        if (top.kind != TileStack::ITEM || top.item_id != item->item_id) continue;
        const Vector2 d = item->get_global_position() - pointer;
        const float distance = std::hypot(d.x, d.y);
        if (distance <= best_distance) {  // the later registered wins a tie
            best = item;
            best_distance = distance;
        }
    }
    return best;
}

void WorldUI::_update_floating_item_label(const engine::Camera2D& camera) {
    std::erase_if(_floating_items, [](const engine::ObjectRef<WorldItem>& ref) { return !ref.get(); });
    // The pick runs before the label is moved, so the test for a pointer resting on it uses the
    // place of the last update.
    WorldItem* item = _floating_item_under_cursor(engine::Input::get().get_mouse_position(), camera);
    _hovered_item = item;
    engine::Label* label = _hover_label.get();
    if (!item) {
        if (label) label->hide();
        return;
    }
    if (!label) {
        engine::Control* holder = container();
        if (!holder) return;
        auto made = _make_overhead_label(std::string(HOVER_LABEL_NODE));
        made->set_meta("world_ui_keep", true);  // made once, spared by the orphan sweep
        label = static_cast<engine::Label*>(holder->add_child(std::move(made)));
        _hover_label = label;
    }
    // The text is set before placing, since place_over measures it.
    label->set_text(_floating_item_text(*item));
    label->show();
    place_over(*label, world_to_screen(item->get_global_position(), &camera), FLOATING_ITEM_LABEL_OFFSET_Y);
}

bool WorldUI::_try_pickup_floating_item() {
    // A release that ends a drag must not pick anything up. An unset callback counts as no drag.
    if (is_dragging && is_dragging()) return false;
    const WorldItem* item = _hovered_item.get();
    if (!item || item->is_queued_for_deletion()) return false;
    // Picking up is just announced here; the item stays registered and hovered until a later
    // update finds it gone.
    floating_item_clicked.emit(item->item_id, item->tile(), item->floor());
    return true;
}

void WorldUI::_unhandled_input(engine::InputEvent& event) {
    if (ping_gesture_running()) return;
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    if (!button || button->button != engine::MouseButton::LEFT) return;
    // The press belongs to stall signs and the release to ground items. An unused event is left
    // unmarked for the scene root.
    const bool used = button->pressed ? _press_shop_sign(button->position) : _try_pickup_floating_item();
    if (!used) return;
    event.set_handled(true);
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

}  // namespace game
