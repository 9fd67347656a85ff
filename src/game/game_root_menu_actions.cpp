// What the scene root does with a pick of the radial menu. The menu hands every
// pick to every listener, so the root acts by action name alone, whoever opened
// it; the actions of ground items and item slots are theirs. Also the attack
// target kept in step with the server, and the least outfit editor.

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/entities/world_item.h"
#include "src/game/game_root.h"
#include "src/entities/hud_links.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/systems/entity_manager.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/hud/hud_game_log.h"
#include "src/ui/overlays/outfit_panel.h"
#include "src/ui/overlays/radial_menu.h"

namespace game {

namespace val = engine::val;
using engine::Vector2;

namespace {

WebSocketServiceNew* socket() { return WebSocketServiceNew::get(); }

// A node queued for deletion still exists until the end of the frame, so a null test alone would
// let actions work on something already leaving.
bool live(const engine::Node* node) { return node && !node->is_queued_for_deletion(); }

// A template's {0} replaced by a name as a literal run: never a link, a style or a placeholder.
engine::Value with_name(std::string_view key, const std::string& name) {
    // The name is the array's element 0, which is what {0} picks.
    return HudGameLog::compose_game_log_runs(engine::tr(key), engine::Value::array({name}));
}

}  // namespace

// --- the attack target ---

bool GameRoot::_send_attack_target(std::int64_t target_id, const std::string& target_type) {
    // Gives false when there is no service, otherwise the result of the send. Id 0 with an empty
    // type is the message that clears the target.
    WebSocketServiceNew* ws = socket();
    return ws && ws->send_attack(target_id, target_type);
}

void GameRoot::_clear_attack_target() {
    // The mark is taken off before the pointer is dropped, since afterwards the old target could
    // no longer be reached. A target that is leaving is not touched, but it is still forgotten and
    // the server still told.
    if (Entity* target = current_target(); live(target)) target->set_targeted(false);
    set_current_target(nullptr);
    // Hand skills keep hitting the target the server holds, so it is told.
    _send_attack_target(0, "");
}

// Changes the local mark and pointer and sends nothing; the caller tells the server. The target
// must not be null, as it is used without a test.
void GameRoot::_make_combat_target(Entity* target) {
    Entity* old = current_target();
    // Skipped when the target stays the same, so its mark is not taken off and put on again.
    if (live(old) && old != target) old->set_targeted(false);
    set_current_target(target);
    target->set_targeted(true);
}

// --- the dispatch ---

void GameRoot::_on_radial_menu_option(const std::string& action, const RadialMenuTarget& target) {
    // The menu's target may be no node, or a node of another kind; the casts then give null, and
    // the branches test for it where they need the object.
    engine::Node* node = target.object();
    auto* entity = dynamic_cast<Entity*>(node);
    HudLinks* hud = _hud_links();
    WebSocketServiceNew* ws = socket();
    // Comes before the names are compared, so a pick such as "look" or "inspect" on a ground item
    // goes to the item and not to the branches below.
    if (auto* item = dynamic_cast<WorldItem*>(node)) return _on_ground_item_option(action, item);

    if (action == "inspect") {
        // A monster's Look: its look line. Ground items and item slots answer their own.
        if (auto* monster = dynamic_cast<Monster*>(node); live(monster) && hud) {
            const engine::Vector2i cell = Entity::cell_at(monster->get_position());
            _add_look_log(hud, "LOOK_AT", log_name(monster->monster_name), cell.x, cell.y, monster->current_z,
                          std::to_string(monster->monster_id));
        }
    } else if (action == "stop_attack") {
        _clear_attack_target();
    } else if (action == "select_support") {
        set_support_target(entity);
    } else if (action == "clear_support") {
        // Clears only if the pick was made on the current support target; a late pick on someone
        // else leaves it alone. stop_follow_player keeps the same rule.
        if (entity && entity == support_target()) set_support_target(nullptr);
    } else if (action == "follow_player") {
        toggle_follow_player_target(entity);
    } else if (action == "stop_follow_player") {
        if (entity && entity == follow_target()) set_follow_target_enabled(false);
    } else if (action == "attack") {
        if (!live(entity)) return;
        // Attacking the current target again works as a switch and ends the attack.
        if (entity == current_target()) return _clear_attack_target();
        _make_combat_target(entity);
        // Id 0 would read as the clearing message, so a monster without an id is marked but not
        // sent.
        if (auto* monster = dynamic_cast<Monster*>(entity); monster && monster->monster_id != 0)
            _send_attack_target(monster->monster_id, "monster");
    } else if (action == "attack_player") {
        // A dead reference and a record without an id both give 0, and the pick ends before any
        // mark is changed.
        const std::int64_t id = live(entity) ? val::get_int(entity->player_data, "id") : 0;
        if (id == 0) return;
        _make_combat_target(entity);
        _send_attack_target(id, "player");
    } else if (action == "invite_party" || action == "kick_party") {
        // The name goes to the server as stored, while the log line gets the form from log_name.
        // The line is written right after the send, without waiting for an answer.
        const std::string name = live(entity) ? val::get_string(entity->player_data, "name") : std::string();
        if (name.empty() || !ws) return;
        const bool invite = action == "invite_party";
        if (invite) ws->send_party_invite(name);
        else ws->send_party_kick(name);
        if (hud) hud->add_game_log_runs(with_name(invite ? "PARTY_INVITE_SENT_LOG" : "PARTY_KICKED_LOG", log_name(name)), "info");
    } else if (action == "trade") {
        const std::int64_t id = live(entity) ? val::get_int(entity->player_data, "id") : 0;
        if (id != 0 && ws) ws->send_trade_request(id);
    } else if (action == "change_outfit") {
        _open_outfit_panel();
    } else if (action == "look") {
        _look_at_position(stored_click_position);
    } else if (action == "goto") {
        auto* world_node = dynamic_cast<engine::Node2D*>(node);
        // Heads for where the picked node is now, which may have moved since the click; without a
        // live node the stored click position is used.
        _move_player_to_position(live(world_node) ? world_node->get_global_position() : stored_click_position);
    } else if (action == "look_npc") {
        if (auto* npc = dynamic_cast<NPCEntity*>(node); live(npc) && hud) _look_at_npc(npc);
    } else if (action == "talk_npc") {
        if (auto* npc = dynamic_cast<NPCEntity*>(node); live(npc))
            if (NPCDialogManager* talk = npc_dialog_manager()) talk->open_npc_dialog(npc);
    } else if (action == "tile_action") {
        if (target.is_record()) _request_tile_action(target.record);
    } else if (action == "gm_teleport") {
        const Global* global = Global::get();
        // The command goes out only for an account flagged as game master here. It aims at the
        // clicked cell on the player's own floor, or floor 0 without a player.
        if (!global || !global->is_gm || !ws) return;
        const engine::Vector2i cell = Entity::cell_at(stored_click_position);
        const LocalPlayer* local = local_player();
        ws->send_gm_command("teleport", {{"x", cell.x}, {"y", cell.y}, {"z", local ? local->current_z : 0}});
    }
}

// --- a ground item's menu: the item's own choices, each picked on the item ---

engine::Value GameRoot::tile_action_entry_at(Vector2 world_pos, int floor_z) const {
    // Gives a null Value when there is no tile action at the point. A target is added only if it
    // is a record, the form that tile_action in the dispatch accepts.
    const std::optional<RadialMenuOption> option = _tile_action_option_at(world_pos, floor_z);
    if (!option) return nullptr;
    Value entry = {{"label", option->label}, {"action", option->action}, {"icon", option->icon}};
    if (option->target && option->target->is_record()) entry["target"] = option->target->record;
    return entry;
}

void GameRoot::_show_ground_item_menu(WorldItem* item, Vector2 screen_position) {
    RadialMenu* menu = radial_menu();
    if (!menu || !item) return;
    std::vector<RadialMenuOption> options;
    // The item supplies its own choices, and an option without a record has no target of its own.
    // The menu as a whole is opened on the item, so picks come back through
    // _on_radial_menu_option.
    for (const Value& choice : item->show_menu()) {
        RadialMenuOption option{val::get_string(choice, "label"), val::get_string(choice, "action"),
                                val::get_string(choice, "icon"), nullptr, std::nullopt};
        // The tile action under the item keeps the object record it acts on.
        if (const Value& target = val::get(choice, "target"); target.is_object()) option.target = RadialMenuTarget::of(target);
        options.push_back(std::move(option));
    }
    menu->show_menu(screen_position, RadialMenuTarget::of(item), std::move(options));
}

void GameRoot::_on_ground_item_option(const std::string& action, WorldItem* item) {
    // The menu can stay open while the item is picked up or removed, so the item is tested again
    // at the moment of the pick.
    if (live(item)) item->_on_option_selected(action, item);
}

// --- the outfit editor ---

void GameRoot::_open_outfit_panel() {
    auto* panel = dynamic_cast<OutfitPanel*>(_outfit_panel.get());
    if (!live(panel)) {
        engine::SceneTree* tree = get_tree();
        std::unique_ptr<engine::Node> made = tree ? tree->instantiate(OutfitPanel::SCENE) : nullptr;
        // If the scene cannot be made or holds another type, a plain panel takes its place. Either
        // way made is an OutfitPanel, which the static_cast below relies on.
        if (!made || !dynamic_cast<OutfitPanel*>(made.get())) made = std::make_unique<OutfitPanel>();
        engine::Node* ui = ui_layer();
        // Without a UI layer the new panel is destroyed with made, and _outfit_panel keeps its old
        // value.
        if (!ui) return;
        panel = static_cast<OutfitPanel*>(ui->add_child(std::move(made)));
        _outfit_panel = panel;
    }
    // Runs on each call, for a reused panel too, so the panel is handed the current local player
    // and not the one it was first opened with.
    panel->open(local_player());
}

}  // namespace game
