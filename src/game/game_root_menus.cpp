// The scene root's context menus: a right click over the world opens the radial
// menu of what lies there (the own character, a monster, another player, a ground
// item, a map object, or the ground), and the menus that monsters and NPCs open on
// their own press. The menus leave out only what the client knows is impossible;
// range and rights are judged when the action runs and by the server.

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/physics/PhysicsSpace2D.h"
#include "engine/render/Viewport.h"
#include "src/entities/entity_text.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/entities/world_item.h"
#include "src/map/game_map.h"
#include "src/game/game_root.h"
#include "src/entities/hud_links.h"
#include "src/map/sprite_object_layer.h"
#include "src/stores/actions.h"
#include "src/core/global.h"
#include "src/stores/skill_catalog.h"
#include "src/core/store_text.h"
#include "src/systems/entity_manager.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/overlays/radial_menu.h"
#include "src/world/sprite_object_db.h"

namespace game {

namespace val = engine::val;
using engine::Vector2;
using engine::Value;

namespace {

// The functions here turn a click into a radial menu in three steps: find what was hit, build the
// option list, and hand it to the menu node with the target. _handle_right_click tries bodies in
// the physics space first, then the ground item on top of the tile, then a map object, and falls
// back to the plain ground menu. Presses on monsters and NPCs arrive through their own handlers
// and join the same menu builders. Options are rebuilt on every opening from the current targets,
// party data and job skills, so no menu state is kept here between clicks.
RadialMenuOption entry(std::string_view key, std::string action, std::string icon) {
    return {engine::tr(key), std::move(action), std::move(icon), nullptr, std::nullopt};
}

// A node queued for deletion can still be reached through a pointer, so a null check alone is not
// enough before it is put in a menu.
bool live(const engine::Node* node) { return node && !node->is_queued_for_deletion(); }

// Decides only whether the teleport entry is offered; without a Global the answer is false.
bool is_gm() {
    const Global* global = Global::get();
    return global && global->is_gm;
}

}  // namespace

// Looked up by path on each call, and it may be null, so each menu builder returns early without
// it.
RadialMenu* GameRoot::radial_menu() const { return get_node_as<RadialMenu>("UI/RadialMenu"); }

// just_closed() counts as well as visibility: _unhandled_input stops on a true result, so a click
// that has just shut the menu does not go on to walk or open another one.
bool GameRoot::_radial_menu_takes_input(const engine::InputEvent& /*event*/) const {
    const RadialMenu* menu = radial_menu();
    return menu && (menu->is_visible() || menu->just_closed());
}

// Trimmed twice: before the call so that outer blanks do not use up MAX_LOG_NAME, and after it
// because the shortened text may itself end in a blank.
std::string GameRoot::log_name(std::string_view name) {
    return store_text::trimmed(EntityText::plain(store_text::trimmed(name), MAX_LOG_NAME));
}

HudLinks* GameRoot::_hud_links() const { return dynamic_cast<HudLinks*>(_hud.get()); }

Vector2 GameRoot::_pointer_screen_position() const {
    const engine::Viewport* view = get_viewport();
    return view ? view->get_mouse_position() : Vector2{};
}

// --- what lies under a point ---

engine::Value GameRoot::_sprite_object_target_at(Vector2 world_pos, int z) const {
    // A null Value means that there is no map or no object at the point; callers test is_object()
    // before they use the result.
    const GameMap* map = game_map();
    if (!map) return Value();
    const SpriteObjectHit hit = map->find_sprite_object_at(world_pos, z);
    if (hit.empty()) return Value();
    SpriteObjectDB* db = sprite_objects() ? sprite_objects()->object_db() : nullptr;
    std::string name = db ? db->display_name(hit.id) : std::string();
    // An object without a display name, or one asked for without a database, is shown by its
    // number: id 1234 becomes "1234".
    if (name.empty()) name = std::to_string(hit.id);
    return {{"action_id", db ? db->action_id(hit.id) : 0}, {"object_id", hit.id}, {"object_name", name},
            {"x", hit.cell.x}, {"y", hit.cell.y}, {"z", z}};
}

// True only if the catalog ties the action to a job and the own character lacks it. The job's name
// is the key into the player's "skills", so a missing skill table or a level below 1 locks the
// action, while level 1 is enough. Without a catalog, or for an action no job gates, nothing is
// locked.
bool GameRoot::_action_locked_by_job(std::int64_t action_id) const {
    const SkillCatalog* skills = SkillCatalog::get();
    const std::string job = skills ? skills->job_gating_action(action_id) : std::string();
    if (job.empty()) return false;
    const Value& learned = val::get(player_data(), "skills");
    return !learned.is_object() || val::get_int(learned, job) < 1;
}

// Gives the action of the map object at a point as a ready menu option, or nothing if there is no
// object, its action is unknown to Actions, or a job locks it.
std::optional<RadialMenuOption> GameRoot::_tile_action_option_at(Vector2 world_pos, int z) const {
    const Value target = _sprite_object_target_at(world_pos, z);
    if (!target.is_object()) return std::nullopt;
    const std::int64_t action_id = val::get_int(target, "action_id");
    const Actions* actions = Actions::get();
    if (!actions || !actions->has_action(action_id) || _action_locked_by_job(action_id)) return std::nullopt;
    std::string icon = actions->action_icon(action_id);
    if (icon.empty()) icon = std::string(Actions::DEFAULT_ICON);
    RadialMenuOption option = entry(Actions::action_name(action_id), "tile_action", icon);
    // The option carries the object as its own target, because the menu it is added to is opened
    // for the creature standing there.
    option.target = RadialMenuTarget::of(target);
    return option;
}

// Lets a creature's menu still offer the object beneath it, which the creature's body would
// otherwise hide from the right click. The floor searched is the own character's, not the
// entity's.
void GameRoot::_append_tile_action_option(std::vector<RadialMenuOption>& options, const engine::Node2D* entity) const {
    const LocalPlayer* local = local_player();
    if (!entity || !local) return;
    if (auto option = _tile_action_option_at(entity->get_global_position(), local->current_z))
        options.push_back(std::move(*option));
}

// --- the right click ---

void GameRoot::_handle_right_click(Vector2 world_position) {
    // Kept in world coordinates, since the ground menu is opened with an empty target and so
    // carries no world position itself.
    stored_click_position = world_position;
    // The menu is placed in screen coordinates, so the point is carried back through the world's
    // canvas transform.
    const Vector2 screen = _world.get() ? _world->get_global_transform_with_canvas().xform(world_position) : world_position;
    LocalPlayer* local = local_player();
    if (engine::PhysicsSpace2D* space = engine::PhysicsSpace2D::of_tree(get_tree())) {
        // The first hit that is the own character, a pickable monster or a pickable player decides
        // the menu, in the order the query returns them. Other bodies are passed over, NPCs among
        // them, whose menu comes from _on_npc_clicked.
        for (engine::CollisionObject2D* hit : space->intersect_point(world_position, MAX_PICK_HITS, true, true)) {
            if (local && hit == local) return _show_self_menu(local, screen);
            if (auto* monster = dynamic_cast<Monster*>(hit); monster && monster->is_pickable())
                return _show_monster_menu(monster, screen);
            if (auto* player = dynamic_cast<RemotePlayer*>(hit); player && player->is_pickable())
                return _show_player_menu(player, screen);
        }
    }
    const int floor = local ? local->current_z : 0;
    // An item counts only if it is the top thing on the tile and still interactive; otherwise
    // _ground_item_of gives null and the search goes on to map objects.
    if (WorldItem* item = _ground_item_of(_top_thing_at(world_position))) return _show_ground_item_menu(item, screen);
    const Value object = _sprite_object_target_at(world_position, floor);
    if (object.is_object()) return _show_tile_action_menu(object, screen);
    _show_default_menu(screen);
}

// Left toggles the attack and right opens the menu. Presses that belong to the two-button look are
// ignored, so looking at a monster does not also target it.
void GameRoot::_on_monster_clicked(std::int64_t monster_id, const std::string& button) {
    if (look_action_triggered) return;
    EntityManager* registry = entity_manager();
    if (!registry) return;
    // The press brings only an id, and the monster may have left the registry or be queued for
    // deletion by now; both cases end here quietly.
    const auto found = registry->monsters.find(monster_id);
    Monster* monster = found != registry->monsters.end() ? found->second.get() : nullptr;
    if (!live(monster)) return;
    if (button == "left") {
        // A second left click on the current target ends the attack and must return before the
        // target is set and sent anew.
        if (monster == current_target()) return _clear_attack_target();
        _make_combat_target(monster);
        _send_attack_target(monster_id, "monster");
    } else if (button == "right") {
        _show_monster_menu(monster, _pointer_screen_position());
    }
}

// The right branch passes even a null npc on, as _show_npc_menu copes with one. Buttons other than
// left and right do nothing.
void GameRoot::_on_npc_clicked(NPCEntity* npc, const std::string& button) {
    if (button == "right") return _show_npc_menu(npc, _pointer_screen_position());
    if (button != "left") return;
    if (NPCDialogManager* talk = npc_dialog_manager()) talk->open_npc_dialog(npc);
}

// --- the menus ---

RadialMenuOption GameRoot::_attack_option(const Entity* target, const std::string& action, const std::string& icon) const {
    // The null check on target matters: with no current target, a null argument would otherwise
    // compare equal and yield the stop entry.
    if (target && target == current_target()) return entry("ACTION_STOP_ATTACK", "stop_attack", "fa:solid/ban");
    return entry("ACTION_ATTACK", action, icon);
}

void GameRoot::_show_monster_menu(Monster* monster, Vector2 screen_position) {
    RadialMenu* menu = radial_menu();
    if (!menu || !monster) return;
    std::vector<RadialMenuOption> options{entry("ACTION_LOOK", "inspect", "fa:solid/eye"),
                                          _attack_option(monster, "attack", "fa:solid/crosshairs"),
                                          entry("ACTION_GOTO", "goto", "fa:solid/location-dot")};
    _append_tile_action_option(options, monster);
    menu->show_menu(screen_position, RadialMenuTarget::of(monster), std::move(options));
}

void GameRoot::_show_player_menu(RemotePlayer* player, Vector2 screen_position) {
    RadialMenu* menu = radial_menu();
    if (!menu || !player) return;
    std::vector<RadialMenuOption> options{entry("ACTION_LOOK", "look", "fa:solid/eye")};
    // The current target keeps its entry even where fighting is not allowed, so that an attack
    // already begun can still be stopped from here.
    if (player == current_target() || _pvp_allowed_with(player))
        options.push_back(_attack_option(player, "attack_player", "fa:solid/skull"));
    options.push_back(player == support_target()
                          ? entry("ACTION_CLEAR_SUPPORT", "clear_support", "fa:solid/xmark")
                          : entry("ACTION_SELECT_SUPPORT", "select_support", "fa:solid/wand-magic-sparkles"));
    // Both the flag and the target are compared: a remembered follow target with following
    // switched off still shows the entry that starts it.
    options.push_back(_follow_target_enabled && player == follow_target()
                          ? entry("ACTION_STOP_FOLLOW_PLAYER", "stop_follow_player", "fa:solid/ban")
                          : entry("ACTION_FOLLOW_PLAYER", "follow_player", "fa:solid/person-running"));
    options.push_back(entry("ACTION_GOTO", "goto", "fa:solid/location-dot"));
    options.push_back(entry("ACTION_TRADE", "trade", "fa:solid/handshake"));

    const Value& own = player_data();
    const bool in_party = !val::get_string(own, "party_name").empty();
    // Both stay false while the party data has not arrived, so a player with a party name but no
    // data sees neither party entry.
    bool leader = false, member = false;
    if (in_party && current_party_data.is_object()) {
        // The test against 0 keeps a missing own id from matching a missing leader_id; the member
        // search below guards the clicked player's id in the same way.
        leader = val::get_int(own, "id") != 0 && val::get_int(own, "id") == val::get_int(current_party_data, "leader_id");
        const std::int64_t id = val::get_int(player->player_data, "id");
        for (const Value& row : val::get_array(current_party_data, "members"))
            member = member || (id != 0 && val::get_int(row, "player_id") == id);
    }
    // With own id 7, leader_id 7 and members 7 and 9, player 9 gets the kick entry and player 12
    // the invite. If the own id is 9, neither shows, as only the leader may do either. Without a
    // party, the invite shows for everyone.
    if (member && leader) options.push_back(entry("PARTY_KICK", "kick_party", "fa:solid/user-minus"));
    else if (!in_party || (!member && leader)) options.push_back(entry("PARTY_INVITE", "invite_party", "fa:solid/user-plus"));
    _append_tile_action_option(options, player);
    menu->show_menu(screen_position, RadialMenuTarget::of(player), std::move(options));
}

// The own character wins the right click over whatever it stands on, so the tile's action is added
// here, and ahead of the other entries.
void GameRoot::_show_self_menu(LocalPlayer* local, Vector2 screen_position) {
    RadialMenu* menu = radial_menu();
    if (!menu || !local) return;
    std::vector<RadialMenuOption> options;
    _append_tile_action_option(options, local);
    options.push_back(entry("ACTION_CHANGE_OUTFIT", "change_outfit", "fa:solid/shirt"));
    options.push_back(entry("ACTION_LOOK", "look", "fa:solid/eye"));
    menu->show_menu(screen_position, RadialMenuTarget::of(local), std::move(options));
}

// Opens even if the NPC is null or about to be deleted: the name then reads "NPC", the tile action
// is left out and the target is empty.
void GameRoot::_show_npc_menu(NPCEntity* npc, Vector2 screen_position) {
    RadialMenu* menu = radial_menu();
    if (!menu) return;
    const std::string name = live(npc) ? log_name(npc->npc_name) : std::string("NPC");
    // Written out instead of using entry(), because the name is joined to the label after
    // translation.
    std::vector<RadialMenuOption> options{{engine::tr("ACTION_LOOK") + ": " + name, "look_npc", "fa:solid/eye", nullptr,
                                           std::nullopt},
                                          entry("NPC_TALK", "talk_npc", "fa:solid/comments")};
    if (live(npc)) _append_tile_action_option(options, npc);
    menu->show_menu(screen_position, live(npc) ? RadialMenuTarget::of(npc) : RadialMenuTarget{}, std::move(options));
}

void GameRoot::_show_tile_action_menu(const Value& target, Vector2 screen_position) {
    RadialMenu* menu = radial_menu();
    if (!menu) return;
    std::vector<RadialMenuOption> options;
    const std::int64_t action_id = val::get_int(target, "action_id");
    const Actions* actions = Actions::get();
    // An object without a usable action still gets its menu; only the action entry is dropped,
    // leaving look and go.
    if (action_id != 0 && actions && actions->has_action(action_id) && !_action_locked_by_job(action_id)) {
        std::string icon = actions->action_icon(action_id);
        if (icon.empty()) icon = std::string(Actions::DEFAULT_ICON);
        RadialMenuOption use = entry(Actions::action_name(action_id), "tile_action", icon);
        use.target = RadialMenuTarget::of(target);
        options.push_back(std::move(use));
    }
    const std::string name = log_name(val::get_string(target, "object_name"));
    // The colon is added only with a name, so a name that cleans down to nothing leaves the bare
    // label.
    options.push_back({engine::tr("ACTION_LOOK") + (name.empty() ? "" : ": " + name), "look", "fa:solid/eye", nullptr,
                       std::nullopt});
    options.push_back(entry("ACTION_GO_HERE", "goto", "fa:solid/location-dot"));
    if (is_gm()) options.push_back(entry("ACTION_TELEPORT_HERE", "gm_teleport", "fa:solid/bolt"));
    menu->show_menu(screen_position, RadialMenuTarget::of(target), std::move(options));
}

// The last resort of the right click. The target is empty because nothing was found at the point.
void GameRoot::_show_default_menu(Vector2 screen_position) {
    RadialMenu* menu = radial_menu();
    if (!menu) return;
    std::vector<RadialMenuOption> options{entry("ACTION_LOOK", "look", "fa:solid/eye"),
                                          entry("ACTION_GO_HERE", "goto", "fa:solid/location-dot")};
    if (is_gm()) options.push_back(entry("ACTION_TELEPORT_HERE", "gm_teleport", "fa:solid/bolt"));
    menu->show_menu(screen_position, RadialMenuTarget{}, std::move(options));
}

// --- player-versus-player ---

bool GameRoot::_pvp_allowed_with(const Entity* target) const {
    if (val::get_string(player_data(), "pvp_zone") == "safe") return false;
    if (!target || !target->player_data.is_object() || target->player_data.empty()) return true;
    // An empty zone is not told yet: the server refuses what it does not allow, and says why.
    return val::get_string(target->player_data, "pvp_zone") != "safe";
}

}  // namespace game
