/*
 * Keeps what a slot shows in node metas, reads it back with type checks, and holds the steps item
 * drags share. write_item and write_location fill the metas; the readers fall back to an empty
 * default, so build_tooltip also copes with a slot nobody has written. drop_on_cell either sends
 * its request at once or opens the dialog that split_dialog finds, and then still_holds checks the
 * place again when the answer arrives.
 */
#include "src/ui/handlers/item_slot_props.h"

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "src/services/local_player_flags.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/items_db.h"
#include "src/entities/split_stack_opener.h"

namespace game::item_slot_props {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr const char* DIALOG_NAME = "SplitStackDialog";

const Value& meta(const engine::Node& slot, const char* key) { return slot.get_meta(key); }

}  // namespace

void write_item(engine::Control& slot, const Value& item) {
    // Null, a non-object and an empty object all count as an empty slot; each meta is then
    // overwritten with its default, so a reused slot keeps nothing of the item it showed before.
    const bool filled = item.is_object() && !item.empty();
    const std::string def = filled ? val::get_string(item, "def") : "";
    slot.set_meta(ITEM_DEF, def);
    slot.set_meta(ITEM_IID, filled ? val::get_int(item, "iid") : 0);
    // Bounds the stored number for every later reader: -2 becomes 0, and anything above
    // MAX_SOCKETS becomes MAX_SOCKETS.
    slot.set_meta(ITEM_SOCKETS, filled ? std::clamp<std::int64_t>(val::get_int(item, "sockets"), 0, ItemsDB::MAX_SOCKETS) : 0);
    slot.set_meta(ITEM_SOCKETED, filled ? ItemsDB::normalize_socketed(val::get(item, "socketed")) : Value::array());
    const ItemsDB* items = ItemsDB::get();
    // Without the item database the raw `def` serves as the text.
    slot.set_tooltip_text(def.empty() ? "" : items ? items->get_display_name(def) : def);
}

void write_location(engine::Node& slot, const char* key, const std::optional<ItemLocation>& loc) {
    // No place is written as an empty object, which ItemLocation::from_value rejects for want of a
    // text `loc`, so location() reads it back as none.
    slot.set_meta(key, loc ? loc->to_value() : Value::object());
}

std::string item_def(const engine::Node& slot) {
    const Value& v = meta(slot, ITEM_DEF);
    return v.is_string() ? v.get<std::string>() : "";
}

std::int64_t item_iid(const engine::Node& slot) {
    const Value& v = meta(slot, ITEM_IID);
    return val::is_whole_number(v) ? v.get<std::int64_t>() : 0;
}

std::int64_t item_sockets(const engine::Node& slot) {
    const Value& v = meta(slot, ITEM_SOCKETS);
    return val::is_whole_number(v) ? v.get<std::int64_t>() : 0;
}

Value item_socketed(const engine::Node& slot) {
    const Value& v = meta(slot, ITEM_SOCKETED);
    return v.is_array() ? v : Value::array();
}

std::string tooltip_context(const engine::Node& slot) {
    const Value& v = meta(slot, TOOLTIP_CONTEXT);
    return v.is_string() ? v.get<std::string>() : "";
}

std::optional<ItemLocation> location(const engine::Node& slot, const char* key) {
    return ItemLocation::from_value(meta(slot, key));
}

std::unique_ptr<engine::Control> build_tooltip(const engine::Node& slot, std::string_view context) {
    ItemsDB* items = ItemsDB::get();
    const std::string def = item_def(slot);
    // Null also comes back while the item database does not exist, not just for an empty slot.
    if (!items || def.empty()) return nullptr;
    return items->build_tooltip(item_iid(slot), def, context,
                                {{"sockets", item_sockets(slot)}, {"socketed", item_socketed(slot)}});
}

bool own_character_dead(const engine::Node& any) {
    const engine::SceneTree* tree = any.get_tree();
    // Looks at the group's first node only. Without a tree, without such a node, or when it does
    // not implement LocalPlayerFlags, the answer is false and drags are not held back.
    const auto* own = tree ? dynamic_cast<const LocalPlayerFlags*>(tree->get_first_node_in_group(LocalPlayerFlags::GROUP))
                           : nullptr;
    return own && own->character_dead();
}

std::unique_ptr<engine::Control> make_drag_preview(const Value& item_data) {
    auto root = std::make_unique<engine::Control>("DragPreview");
    auto* icon = root->add_new<engine::TextureRect>("Icon");
    if (ItemsDB* items = ItemsDB::get()) icon->set_texture(items->icon_for(val::get_string(item_data, "def"), item_data));
    icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    // The root sits at the pointer; the picture around it.
    icon->set_position({-PREVIEW_SIZE / 2.0f, -PREVIEW_SIZE / 2.0f});
    // From -16 with a size of 32 the picture spans -16 to 16 on both axes.
    icon->set_size({PREVIEW_SIZE, PREVIEW_SIZE});
    icon->set_modulate({1.0f, 1.0f, 1.0f, PREVIEW_ALPHA});
    return root;
}

SplitStackOpener* split_dialog(const engine::Node& from) {
    // Starts at `from` itself and climbs to the root, asking each node for a child of that name.
    // The nearest match wins; a node with the right name but another type is passed over and the
    // climb goes on.
    for (const engine::Node* n = &from; n; n = n->get_parent())
        if (auto* dialog = dynamic_cast<SplitStackOpener*>(n->get_node(DIALOG_NAME))) return dialog;
    return nullptr;
}

std::int64_t chooser_count(const ItemDragPayload& payload) {
    return std::clamp<std::int64_t>(payload.count(), 1, MAX_CHOOSER_COUNT);
}

bool still_holds(const ItemLocation& from, std::int64_t iid, std::int64_t quantity) {
    const EquipmentManager* store = EquipmentManager::get();
    // Comes before the store check, so places such as "depot" pass even when there is no equipment
    // store.
    if (from.loc != "inv" && from.loc != "equip") return true;
    if (!store) return false;
    const engine::Value& item = from.loc == "inv" ? store->get_inv_item(static_cast<int>(from.tab), static_cast<int>(from.slot))
                                                  : store->get_equipped_item(static_cast<int>(from.slot));
    if (!item.is_object() || item.empty()) return false;
    // With `iid` 0 the identity is not compared, and any item in the place with a large enough
    // count passes.
    if (iid != 0 && engine::val::get_int(item, "iid") != iid) return false;
    // If a stack of 5 shrank to 3 while the chooser was open, an answer of 4 fails and an answer
    // of 2 passes. A record without `count` is taken as 1.
    return engine::val::get_int(item, "count", 1) >= quantity;
}

void drop_on_cell(const engine::Node& from_node, const ItemLocation& from, std::int64_t count, engine::Vector2i cell,
                  std::int64_t iid) {
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    if (!socket) return;
    count = std::clamp<std::int64_t>(count, 1, MAX_CHOOSER_COUNT);
    // A single item needs no question. A stack with no chooser above `from_node` also falls
    // through to the plain send below.
    if (count > 1) {
        if (SplitStackOpener* dialog = split_dialog(from_node)) {
            // The callback runs after this function has returned, so it holds its own copies of
            // `from`, `cell` and `iid` rather than references to the caller's.
            dialog->open(
                count,
                [from, cell, iid](std::int64_t quantity) {
                    // The stack may have moved or shrunk while the player chose: then nothing is sent.
                    if (!still_holds(from, iid, quantity)) return;
                    // The service is fetched anew, since the `socket` found before the question
                    // may be gone by the time of the answer.
                    if (WebSocketServiceNew* now = WebSocketServiceNew::get())
                        now->send_drop_item(from.to_value(), cell.x, cell.y, quantity);
                },
                "SPLIT_STACK_DROP_TITLE", "ACTION_DROP");
            return;
        }
    }
    // This request names no quantity, unlike the one sent from the chooser.
    socket->send_drop_item(from.to_value(), cell.x, cell.y);
}

engine::Label* corner_label(engine::Control* slot, const char* name, engine::HorizontalAlignment h,
                            engine::VerticalAlignment v) {
    constexpr int SMALL_FONT = 10;
    auto* label = slot->add_new<engine::Label>(name);
    // The label fills the slot, with 2 pixels kept free left and right, so the alignments alone
    // decide the corner and several labels can share one slot.
    label->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT, true);
    label->set_offset(engine::SIDE_LEFT, 2.0f);
    label->set_offset(engine::SIDE_RIGHT, -2.0f);
    label->set_horizontal_alignment(h);
    label->set_vertical_alignment(v);
    label->add_theme_font_size_override("font_size", SMALL_FONT);
    label->add_theme_color_override("font_outline_color", engine::Color{0, 0, 0, 1});
    label->add_theme_constant_override("outline_size", 3);
    // The label covers the whole slot, so without this it would take the presses and drops meant
    // for the slot beneath.
    label->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    return label;
}

}  // namespace game::item_slot_props
