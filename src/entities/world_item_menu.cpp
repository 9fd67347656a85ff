// WorldItem: its menu and what its choices do. The radial menu tells every listener
// of every pick, so the item acts only when the pick's target is itself.

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Gui.h"
#include "src/entities/world_item.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/items_db.h"
#include "src/entities/split_stack_opener.h"
#include "src/core/toast_links.h"
#include "src/entities/game_scene_links.h"

namespace game {

namespace val = engine::val;

namespace {

engine::Value option(const char* label, const char* action, const char* icon) {
    return {{"label", engine::tr(label)}, {"action", action}, {"icon", icon}};
}

}  // namespace

bool WorldItem::is_burning_bonfire() const {
    const ItemsDB* items = ItemsDB::get();
    return items && items->is_bonfire(def_id) && val::get_bool(_run, "active");
}

std::vector<engine::Value> WorldItem::menu_options() const {
    std::vector<Value> options = {option("ACTION_LOOK", "inspect", "fa:solid/eye"),
                                  option("ACTION_LINK_ITEM", "link_item", "fa:solid/link")};
    const ItemsDB* items = ItemsDB::get();
    const bool light_source = items && !_run.empty();
    const bool burning = light_source && val::get_bool(_run, "active");
    const bool bonfire = items && items->is_bonfire(def_id);
    if (!(burning && bonfire)) options.push_back(option("ACTION_PICKUP", "pickup", "fa:solid/hand"));
    if (burning && !bonfire) options.push_back(option("ACTION_EXTINGUISH", "toggle_light", "fa:solid/fire-extinguisher"));
    if (light_source && !burning && items->charge_left_ms(def_id, _run) > 0)
        options.push_back(option("ACTION_LIGHT", "toggle_light", "fa:solid/fire-flame-curved"));
    if (const GameSceneLinks* root = GameSceneLinks::of_tree(get_tree()))
        if (Value tile_action = root->tile_action_entry_at(get_position(), _z); tile_action.is_object())
            options.push_back(std::move(tile_action));
    return options;
}

std::vector<engine::Value> WorldItem::show_menu() {
    // The radial menu opens these at the item's place on the screen, with the item as target,
    // and reports the pick to _on_option_selected.
    return menu_options();
}

void WorldItem::_on_option_selected(const std::string& action, const engine::Node* target) {
    if (target != this) return;
    if (action == "pickup") request_pickup();
    else if (action == "toggle_light") toggle_light();
    else if (action == "inspect") inspect();
    else if (action == "link_item") copy_link();
}

void WorldItem::request_pickup() {
    engine::SceneTree* tree = get_tree();
    GameSceneLinks* root = GameSceneLinks::of_tree(tree);
    if (!root || !root->offers_item_pickup()) return;
    // The cell and floor it lay on when asked: a move meanwhile must not redirect the pickup.
    const std::int64_t id = item_id;
    const engine::Vector2i cell = _grid_pos;
    const int floor_z = _z;
    auto* dialog = tree ? dynamic_cast<SplitStackOpener*>(tree->get_root()->get_node(SplitStackOpener::PATH))
                        : nullptr;
    if (!is_floating && quantity > 1 && dialog) {
        engine::ObjectRef<engine::Node> scene(dynamic_cast<engine::Node*>(root));
        dialog->open(
            quantity,
            [scene, id, cell, floor_z](std::int64_t amount) {
                if (auto* still = dynamic_cast<GameSceneLinks*>(scene.get()))
                    still->request_item_pickup(id, cell, floor_z, Value::object(), amount);
            },
            "SPLIT_STACK_PICKUP_TITLE", "ACTION_PICKUP");
        return;
    }
    root->request_item_pickup(id, cell, floor_z);
}

void WorldItem::toggle_light() {
    // The server lights or puts it out and sends the new run state in a later entry.
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_use_item(def_id, 0, item_id);
}

void WorldItem::inspect() {
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_inspect_ground_item(item_id, "look");
}

bool WorldItem::copy_link() {
    ItemsDB* items = ItemsDB::get();
    // Only kinds the catalog knows make a link: an unknown id from the server makes none.
    if (!items || !items->has_def(def_id)) return false;
    Value record = {{"def", def_id}, {"count", quantity}, {"quality", quality}, {"sockets", sockets},
                    {"socketed", socketed}};
    for (const auto& [key, value] : _run.items()) record[key] = value;
    const std::string label = items->share_item_label(record);
    if (label.empty()) return false;
    if (engine::Gui* gui = engine::Gui::of_tree(get_tree())) gui->get_clipboard().set_text(label);
    if (ToastLinks* toast = ToastLinks::get())
        toast->success_toast(engine::TextFormat::format(engine::tr("ITEM_LINK_COPIED"), Value::array({label})));
    return true;
}

void WorldItem::_on_drag_started() { set_modulate(get_modulate().with_alpha(0.5f)); }

void WorldItem::_on_drag_ended() { _apply_tint(); }

}  // namespace game
