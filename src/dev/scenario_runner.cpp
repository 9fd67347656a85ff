/*
 * Runs one scenario from start to end: it starts a local world on a throwaway store, lets the
 * lobby autopilot sign in, swaps in the game scene and then plays the timeline. `_ready` does the
 * setup, and `_process` passes a row of gates, each opened once: the game root exists, the entry
 * has finished, the chat wait is over. Only then does the scenario's clock run and `play_step`
 * act. Steps of kind `CALL` are looked up by name in two tables of functions on the game root. The
 * first failure is kept by `fail`, which stops `_process` and quits with code 1.
 */
#include "src/dev/scenario_runner.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventAction.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventScreenDrag.h"
#include "engine/input/InputEventScreenTouch.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Control.h"
#include "engine/io/Paths.h"
#include "engine/net/NetworkLoop.h"
#include "engine/render/Viewport.h"
#include "server/auth/credentials.h"
#include "server/local_world.h"
#include "server/store/world_database.h"
#include "server/wire/server_wire.h"
#include "src/dev/combat_panels_showcase.h"
#include "src/dev/showcase_input.h"
#include "src/map/game_camera.h"
#include "src/services/chat_web_socket_service.h"
#include "src/dev/area_effects_showcase.h"
#include "src/dev/character_showcase.h"
#include "src/dev/chat_showcase.h"
#include "src/dev/combine_showcase.h"
#include "src/dev/cast_effects_showcase.h"
#include "src/dev/caster_effects_showcase.h"
#include "src/dev/depot_showcase.h"
#include "src/dev/class_skills_showcase.h"
#include "src/dev/combat_feedback_showcase.h"
#include "src/dev/lasting_effects_showcase.h"
#include "src/dev/combat_picture_hold.h"
#include "src/dev/effect_kit_showcase.h"
#include "src/dev/fight_showcase.h"
#include "src/dev/profession_showcase.h"
#include "src/dev/quest_showcase.h"
#include "src/dev/navigation_showcase.h"
#include "src/dev/hotbar_showcase.h"
#include "src/dev/npc_service_showcase.h"
#include "src/dev/npc_showcase.h"
#include "src/dev/stall_showcase.h"
#include "src/dev/trade_showcase.h"
#include "src/dev/hover_showcase.h"
#include "src/dev/inventory_showcase.h"
#include "src/dev/community_showcase.h"
#include "src/dev/gm_showcase.h"
#include "src/dev/gm_event_showcase.h"
#include "src/ui/overlays/trade_invite_dialog.h"
#include "src/dev/menu_showcase.h"
#include "src/services/client_update.h"
#include "src/dev/docking_showcase.h"
#include "src/dev/premium_showcase.h"
#include "src/dev/outfit_showcase.h"
#include "src/dev/lobby_autopilot.h"
#include "src/dev/world_catch_up.h"
#include "src/menu/world_choice.h"
#include "src/dev/menus_showcase.h"
#include "src/dev/notice_board_showcase.h"
#include "src/dev/overlay_showcase.h"
#include "src/dev/pings_showcase.h"
#include "src/dev/pointer_showcase.h"
#include "src/dev/settings_showcase.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/entities/local_player.h"
#include "src/game/game_root.h"
#include "src/game/world_smoothing.h"
#include "src/services/api_service.h"
#include "src/services/chat_web_socket_service.h"
#include "src/core/config_service.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/log.h"
#include "src/systems/entity_manager.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/map/tile_stack.h"
#include "src/ui/overlays/timing_minigame.h"
#include "src/ui/hud/gm_console.h"
#include "src/world/debug_grid.h"
#include "src/world/grid_overlay.h"
#include "src/ui/hud/minimap_window.h"

namespace {

// A store and the journal files SQLite keeps beside it.
void remove_store(const std::filesystem::path& database) {
    // The overload taking an error code doesn't throw on a failed removal, which matters as the
    // destructor calls this. A file that isn't there is no failure either. The suffix goes after
    // the whole name, so `a.db` gives `a.db-wal`, and the empty suffix removes the store itself.
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(std::filesystem::path(database.string() + suffix), ec);
}

}  // namespace

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// The account is made, given the staff right, looked up for its wounds and signed in under this
// one name, so all of those must keep using the constant.
constexpr const char* ACCOUNT = "scenario";

// The pointer rests on the middle of an interface control, so its tooltip opens after the delay.
void hover(const engine::Control* control, engine::SceneTree* tree) {
    // Callers pass the result of a lookup or cast unchecked, so a control that isn't in the scene
    // makes the call do nothing.
    if (!control || !tree) return;
    showcase::point_at(*tree, control->get_screen_rect().center());
}

// The path is relative to the first node in the group "hud". Null comes back without a tree,
// without a HUD or without a node at the path, and a `dynamic_cast` of null is null again, so
// callers need only test their final pointer.
engine::Node* hud_node(const GameRoot& root, std::string_view path) {
    const engine::SceneTree* tree = root.get_tree();
    engine::Node* hud = tree ? tree->get_first_node_in_group("hud") : nullptr;
    return hud ? hud->get_node(path) : nullptr;
}

// The last shown condition icon of the status row: sustained conditions stand last, and
// their tooltip has no countdown, so a capture of it repeats.
const engine::Control* last_condition_icon(const GameRoot& root) {
    const engine::Node* row = hud_node(root, "Control/PlayerStatusPanel/Margin/Content/Row/Stats/StatusIndicators");
    if (!row) return nullptr;
    // Each match overwrites the one before, so the loop ends on the last child that is a visible
    // control with a name ending in "Condition". Null means no such icon shows, which
    // `end_run_on_condition` uses as its test.
    const engine::Control* last = nullptr;
    for (const auto& child : row->children()) {
        const auto* icon = dynamic_cast<const engine::Control*>(child.get());
        if (icon && icon->is_visible() && std::string_view(icon->get_name()).ends_with("Condition")) last = icon;
    }
    return last;
}

// Own entries of a world update may name the character as "self": the runner knows its id.
Value with_own_id(const std::string& message, Value body) {
    // `body` is a copy, so the scenario's own step keeps its "self". Without a session there is no
    // id to put in, and the body goes out as written.
    const GameSessionServiceNew* session = GameSessionServiceNew::get();
    if (!session || !body.is_object()) return body;
    // Replaces a field only when it holds exactly "self". With {"leader_id": "self"} the field
    // takes the session's player id, while any other id stays as the script wrote it.
    const auto own = [session](Value& record, const char* key) {
        if (record.is_object() && val::get_string(record, key) == "self") record[key] = session->get_player_id();
    };
    // A party of the own character: its leader and its own member row.
    if (message == "party_update_event") {
        own(body, "leader_id");
        if (body.contains("members") && body["members"].is_array())
            for (Value& member : body["members"]) own(member, "player_id");
        return body;
    }
    // The run's members and the NPC whose window is open.
    if (message == "dungeon_ready" || message == "dungeon_complete") {
        if (body.contains("members") && body["members"].is_array())
            for (Value& member : body["members"]) own(member, "player_id");
        return body;
    }
    // These replies belong to the NPC whose window is open, whose id a script may not know
    // beforehand. It writes "open" instead, and the id is filled in at the moment of sending.
    if (message == "npc_talk_response" || message == "npc_dungeon_response" || message == "npc_travel_response") {
        if (val::get_string(body, "npc_id") == "open") body["npc_id"] = NpcShowcase::open_npc_id();
        return body;
    }
    // From here on only world updates are left; any other message passes through unchanged, even
    // when it contains "self".
    if (message != "aoi_update") return body;
    // `play_step` runs `resolve_self` first, which already fills in these entries when a local
    // player exists. This pass catches the ones left over when there was none.
    if (Value& players = body["players"]; players.is_array())
        for (Value& entry : players)
            if (entry.is_object() && val::get_string(entry, "id") == "self") entry["id"] = session->get_player_id();
    // Events the own character caused name it as "self" too.
    if (body.contains("events") && body["events"].is_array())
        for (Value& entry : body["events"])
            for (const char* key : {"source_id", "target_id"}) own(entry, key);
    return body;
}

// Puts a finger (index 0) on the touch stick and drags it down and right, as a thumb steering.
void touch_hold_joystick(const GameRoot& root) {
    // The press must come before the drag, as a finger has to be down before it can move. No
    // release follows, so the stick stays held. For a stick at (20, 500) of size 160 x 160 the
    // finger lands at (100, 580) and ends at (155, 625).
    auto* stick = dynamic_cast<engine::Control*>(hud_node(root, "Control/TouchControls/TouchJoystick"));
    engine::SceneTree* tree = root.get_tree();
    if (!stick || !tree) return;
    const engine::Rect2 rect = stick->get_global_rect();
    const engine::Vector2 centre = rect.position + rect.size * 0.5f;
    engine::InputEventScreenTouch press(0, true, centre);
    tree->push_input(press);
    engine::InputEventScreenDrag drag;
    drag.position = centre + engine::Vector2{55.0f, 45.0f};
    drag.relative = {55.0f, 45.0f};
    tree->push_input(drag);
}

// The calls a step may make on the root, by name.
struct RootCall {
    std::string_view name;
    // A plain function pointer keeps the tables `constexpr`; the lambdas in them convert to it
    // because they capture nothing. The root comes as a reference, so whoever makes the call has
    // to test for a missing root first.
    void (*call)(GameRoot&);
};
// Scenario files refer to these names, so renaming a row breaks the scripts that use it. A new
// call needs only a row: `check` and `play_step` both find it through `find_call`. Many rows skip
// quietly when the node they want is missing, so a step that played is no proof that it changed
// something.
constexpr RootCall ROOT_CALLS[] = {
    {"zoom_in", [](GameRoot& root) { if (GameCamera* camera = root.game_camera()) camera->change_zoom_level(-1); }},
    {"zoom_out", [](GameRoot& root) { if (GameCamera* camera = root.game_camera()) camera->change_zoom_level(1); }},
    {"clear_target", [](GameRoot& root) { root.set_current_target(nullptr); }},
    {"hover_base_experience",
     [](GameRoot& root) { hover(dynamic_cast<engine::Control*>(hud_node(root, "Control/ExpBarsContainer/LevelBar")), root.get_tree()); }},
    {"hover_condition", [](GameRoot& root) { hover(last_condition_icon(root), root.get_tree()); }},
    // The world overlay's showcase of the plates scenario.
    {"overlay_scene", [](GameRoot& root) { OverlayShowcase::set_scene(root); }},
    {"overlay_hit", [](GameRoot& root) { OverlayShowcase::land_hit(root); }},
    {"overlay_still_texts", [](GameRoot& root) { OverlayShowcase::still_texts(root); }},
    {"show_grid", [](GameRoot& root) { root.toggle_debug_grid(true); }},
    // The second grid, attached to the world as a scene may (the camera rides on the character):
    // chunk lines and their corner labels.
    {"show_chunk_overlay",
     [](GameRoot& root) {
         // A root that already has a node at this path is left as it is, so the call can be
         // repeated in a script.
         if (root.get_node("GridOverlay")) return;
         auto overlay = std::make_unique<GridOverlay>();
         // The overlay is set up before it is added, because `add_child` takes over ownership and
         // leaves `overlay` empty.
         overlay->show_grid = false;
         overlay->show_chunk_grid = true;
         overlay->set_z_index(DebugGrid::DRAW_ORDER);
         root.add_child(std::move(overlay));
     }},
    // What switching pixel-perfect drawing off does, without writing the player's settings file.
    {"smooth_pixels",
     [](GameRoot& root) {
         // The setting acts in two places, the smoothing node and the viewport's default texture
         // filter. Each is changed if it is there, whether or not the other one is.
         if (auto* smoothing = dynamic_cast<WorldSmoothing*>(root.find_child(WorldSmoothing::NODE_NAME, false)))
             smoothing->apply_setting(false);
         if (engine::Viewport* view = engine::Viewport::of_tree(root.get_tree()))
             view->set_default_texture_filter(engine::TextureFilter::LINEAR);
     }},
    {"open_effect_kit", [](GameRoot& root) { EffectKitShowcase::open_board(root); }},
    {"open_class_skills", [](GameRoot& root) { ClassSkillsShowcase::open_board(root); }},
    {"open_area_effects", [](GameRoot& root) { AreaEffectsShowcase::open_board(root); }},
    {"open_cast_effects", [](GameRoot& root) { CastEffectsShowcase::open_board(root); }},
    {"open_melee_swings", [](GameRoot& root) { CombatFeedbackShowcase::open_melee_board(root); }},
    {"open_combat_feedback", [](GameRoot& root) { CombatFeedbackShowcase::open_combat_board(root); }},
    {"open_lasting_effects", [](GameRoot& root) { LastingEffectsShowcase::open_board(root); }},
    {"open_caster_effects", [](GameRoot& root) { CasterEffectsShowcase::open_board(root); }},
    {"open_chat", [](GameRoot& root) { ChatShowcase::open_chat(root); }},
    {"show_log_tab", [](GameRoot& root) { ChatShowcase::show_log_tab(root); }},
    {"open_chat_links", [](GameRoot& root) { ChatShowcase::open_links(root); }},
    {"open_emoji_picker", [](GameRoot& root) { ChatShowcase::open_emoji_picker(root); }},
    {"age_oldest_floating_line", [](GameRoot& root) { ChatShowcase::age_oldest_floating_line(root); }},
    {"log_every_marker", [](GameRoot& root) { ChatShowcase::log_every_marker(root); }},
    {"walk_around_wall", [](GameRoot& root) { NavigationShowcase::walk_around_wall(root); }},
    {"follow_first_player", [](GameRoot& root) { NavigationShowcase::follow_first_player(root); }},
    {"hotbar_press_item", [](GameRoot& root) { HotbarShowcase::press_item_slot(root); }},
    {"hotbar_capture_key", [](GameRoot& root) { HotbarShowcase::capture_key(root); }},
    {"hotbar_drag_first_to_eighth", [](GameRoot& root) { HotbarShowcase::drag_first_to_eighth(root); }},
    {"touch_hold_joystick", [](GameRoot& root) { touch_hold_joystick(root); }},
    {"touch_tab_chat", [](GameRoot& root) {
         // Emitting the signal runs whatever is connected to the tab's press without an input
         // event, so the tab's place on the screen doesn't matter.
         if (auto* tab = dynamic_cast<engine::BaseButton*>(hud_node(root, "Control/PortraitLayout/Tabs/Chat"))) tab->pressed.emit();
     }},
    {"hover_hotbar_slot", [](GameRoot& root) { HotbarShowcase::hover_eighth_slot(root); }},
    {"character_draft", [](GameRoot& root) { CharacterShowcase::draft_attributes(root); }},
    {"character_open_jobs", [](GameRoot& root) { CharacterShowcase::open_jobs(root); }},
    {"quests_show_journal", [](GameRoot& root) { QuestShowcase::show_journal(root); }},
    {"bestiary_open_slime", [](GameRoot& root) { QuestShowcase::show_bestiary(root, "slime"); }},
    {"character_open_skills", [](GameRoot& root) { CharacterShowcase::open_skills(root); }},
    {"character_hover_first_aid", [](GameRoot& root) { CharacterShowcase::hover_first_aid(root); }},
    {"profession_quest_click", [](GameRoot& root) { ProfessionShowcase::click_tracked_quest(root, "3"); }},
    {"profession_chooser_knight", [](GameRoot& root) { ProfessionShowcase::choose_in_chooser(root, "knight"); }},
    {"skill_tree_press_ready", [](GameRoot& root) { ProfessionShowcase::press_first_ready_node(root); }},
    {"npc_greet_elder", [](GameRoot& root) { ProfessionShowcase::greet_elder(root); }},
    {"profession_chooser_confirm", [](GameRoot& root) { ProfessionShowcase::confirm_chooser(root); }},
    // The fight scenarios: beside the nearest slime or wolf and attacking it.
    {"fight_nearest_slime", [](GameRoot& root) { FightShowcase::fight_nearest(root, "slime"); }},
    {"hold_combat_pictures", [](GameRoot& root) { CombatPictureHold::start(root); }},
    {"press_guardian_strike", [](GameRoot& root) { CombatPictureHold::press_skill(root, "guardian_strike"); }},
    {"press_chain_spark", [](GameRoot& root) { CombatPictureHold::press_skill(root, "chain_spark"); }},
    {"press_heal", [](GameRoot& root) { CombatPictureHold::press_skill(root, "heal"); }},
    {"fight_nearest_wolf", [](GameRoot& root) { FightShowcase::fight_nearest(root, "wolf"); }},
    {"stand_beside_nearest_wolf", [](GameRoot& root) { FightShowcase::stand_beside_nearest(root, "wolf"); }},
    // Ends the run on the frame a kill's loot lies on the ground, an area picture is under way
    // or a condition shows, so a capture holds that moment whatever the fight's pace was.
    {"end_run_on_loot",
     [](GameRoot& root) {
         // The test is made once, when the step plays, and nothing repeats it afterwards. A script
         // that waits for loot therefore lists the call several times, for example at 1000, 1100
         // and 1200 ms, and the first one that finds loot ends the run. The other calls named
         // `end_run_on_...` work the same way.
         if (FightShowcase::loot_lies(root))
             if (engine::SceneTree* tree = root.get_tree()) tree->quit(0);
     }},
    {"end_run_on_area_picture",
     [](GameRoot& root) {
         if (FightShowcase::area_picture_shows(root))
             if (engine::SceneTree* tree = root.get_tree()) tree->quit(0);
     }},
    {"decline_trade_invite", [](GameRoot& root) { FightShowcase::decline_trade_invite(root); }},
    {"end_run_on_support_ring",
     [](GameRoot& root) {
         if (FightShowcase::support_ring_shows(root))
             if (engine::SceneTree* tree = root.get_tree()) tree->quit(0);
     }},
    {"end_run_on_resurrection",
     [](GameRoot& root) {
         if (FightShowcase::resurrection_shows(root))
             if (engine::SceneTree* tree = root.get_tree()) tree->quit(0);
     }},
    {"end_run_on_condition",
     [](GameRoot& root) {
         // A lookup serves as the test here: a non-null icon means that at least one condition is
         // visible in the status row.
         if (last_condition_icon(root))
             if (engine::SceneTree* tree = root.get_tree()) tree->quit(0);
     }},
    // The minimap's view buttons, as a press on them gives.
    {"minimap_fit",
     [](GameRoot& root) {
         // The minimap comes as a general type, so it is cast first, and the call is skipped when
         // the cast fails. The button's handler is then called directly, with no pointer event
         // involved.
         if (auto* map = dynamic_cast<MinimapWindow*>(root.minimap())) map->_on_fit_map();
     }},
    {"minimap_floor_up",
     [](GameRoot& root) {
         if (auto* map = dynamic_cast<MinimapWindow*>(root.minimap())) map->_on_floor_up();
     }},
    {"minimap_channel_2",
     [](GameRoot& root) {
         // The id goes straight to the menu's handler, so the channel menu need not be opened
         // first.
         if (auto* map = dynamic_cast<MinimapWindow*>(root.minimap())) map->_on_channel_menu_id_pressed(2);
     }},
    {"minimap_zoom_in",
     [](GameRoot& root) {
         if (auto* map = dynamic_cast<MinimapWindow*>(root.minimap())) map->_on_zoom_in();
     }},
    {"open_battle_list", [](GameRoot& root) { CombatPanelsShowcase::open_battle_list(root); }},
    {"battle_list_press_second_row", [](GameRoot& root) { CombatPanelsShowcase::press_second_row(root); }},
    {"show_status_panel", [](GameRoot& root) { CombatPanelsShowcase::show_status_panel(root); }},
    {"combine_press_skill", [](GameRoot& root) { CombineShowcase::press_combine_skill(root); }},
    {"combine_choose_all", [](GameRoot& root) { CombineShowcase::choose_base_and_copies(root); }},
    {"combine_press_button", [](GameRoot& root) { CombineShowcase::press_combine_button(root); }},
    {"depot_sort_by_name", [](GameRoot& root) { DepotShowcase::sort_by_name(root); }},
    {"depot_show_guild_tab", [](GameRoot& root) { DepotShowcase::show_guild_tab(root); }},
    {"depot_open_chest_menu", [](GameRoot& root) { DepotShowcase::open_chest_menu(root); }},
    {"depot_click_first_menu_choice", [](GameRoot& root) { DepotShowcase::click_first_menu_choice(root); }},
    {"notice_board_abandon_first_quest", [](GameRoot& root) { NoticeBoardShowcase::abandon_first_quest(root); }},
    {"notice_board_click_first_quest", [](GameRoot& root) { NoticeBoardShowcase::click_first_available_quest(root); }},
    {"notice_board_click_accept", [](GameRoot& root) { NoticeBoardShowcase::click_accept(root); }},
    {"notice_board_click_dungeons_tab", [](GameRoot& root) { NoticeBoardShowcase::click_dungeons_tab(root); }},
    {"notice_board_click_first_dungeon", [](GameRoot& root) { NoticeBoardShowcase::click_first_open_dungeon(root); }},
    {"notice_board_click_enter", [](GameRoot& root) { NoticeBoardShowcase::click_enter(root); }},
    {"open_inventory", [](GameRoot& root) { InventoryShowcase::open_inventory(root); }},
    {"drop_first_stack_on_world", [](GameRoot& root) { InventoryShowcase::drop_first_stack_on_world(root); }},
    {"hold_first_item_over_slot", [](GameRoot& root) { InventoryShowcase::hold_first_item_over_slot(root); }},
    {"hover_first_item", [](GameRoot& root) { InventoryShowcase::hover_first_item(root); }},
    {"confirm_one", [](GameRoot& root) { InventoryShowcase::confirm_one(root); }},
    {"open_first_item_menu", [](GameRoot& root) { InventoryShowcase::open_first_item_menu(root); }},
    {"equip_war_axe", [](GameRoot& root) { InventoryShowcase::equip_war_axe(root); }},
    {"equip_torch", [](GameRoot& root) { InventoryShowcase::equip_torch(root); }},
    {"sort_weapons_first", [](GameRoot& root) { InventoryShowcase::sort_weapons_first(root); }},
    {"move_first_stack_to_empty_slot", [](GameRoot& root) { InventoryShowcase::move_first_stack_to_empty_slot(root); }},
    {"trade_with_lyra", [](GameRoot& root) { TradeShowcase::trade_with_lyra(root); }},
    {"trade_offer_first_item", [](GameRoot& root) { TradeShowcase::offer_first_backpack_item(root); }},
    {"stall_press_job", [](GameRoot& root) { StallShowcase::press_job_and_type(root); }},
    {"stall_open_own", [](GameRoot& root) { StallShowcase::open_own_stall(root); }},
    {"stall_list_backpack", [](GameRoot& root) { StallShowcase::list_backpack(root); }},
    {"stall_click_first_listing", [](GameRoot& root) { StallShowcase::click_first_listing(root); }},
    {"stall_click_nearest_sign", [](GameRoot& root) { StallShowcase::click_nearest_sign(root); }},
    {"stall_hover_first_offer", [](GameRoot& root) { StallShowcase::hover_first_offer(root); }},
    {"npc_greet_merchant", [](GameRoot& root) { NpcShowcase::greet_merchant(root); }},
    {"npc_click_trade_page", [](GameRoot& root) { NpcShowcase::click_trade_page(root); }},
    {"npc_click_dungeon_page", [](GameRoot& root) { NpcShowcase::click_dungeon_page(root); }},
    {"npc_greet_keeper", [](GameRoot& root) { NpcShowcase::greet_keeper(root); }},
    {"npc_click_dungeon_enter", [](GameRoot& root) { NpcShowcase::click_dungeon_enter(root); }},
    {"npc_select_second_dungeon", [](GameRoot& root) { NpcShowcase::click_dungeon_row(root, 1); }},
    {"dungeon_close_summary", [](GameRoot& root) { NpcShowcase::close_dungeon_summary(root); }},
    {"npc_click_torch_offer", [](GameRoot& root) { NpcShowcase::click_torch_offer(root); }},
    {"npc_sell_first_potion", [](GameRoot& root) { NpcShowcase::sell_first_potion(root); }},
    {"npc_greet_banker", [](GameRoot& root) { NpcServiceShowcase::greet(root, "banker"); }},
    {"npc_greet_carrier", [](GameRoot& root) { NpcServiceShowcase::greet(root, "carrier"); }},
    {"npc_click_bank_page", [](GameRoot& root) { NpcServiceShowcase::click_page(root, NPCDialog::BANK); }},
    {"npc_click_travel_page", [](GameRoot& root) { NpcServiceShowcase::click_page(root, NPCDialog::TRAVEL); }},
    {"npc_bank_deposit_120", [](GameRoot& root) { NpcServiceShowcase::deposit(root, "120"); }},
    {"npc_bank_search_lyra", [](GameRoot& root) { NpcServiceShowcase::search_recipient(root, "Ly"); }},
    {"npc_bank_pick_first", [](GameRoot& root) { NpcServiceShowcase::pick_first_recipient(root); }},
    {"npc_travel_click_third_row", [](GameRoot& root) { NpcServiceShowcase::click_travel_row(root, 2); }},
    {"npc_travel_point_first_marker", [](GameRoot& root) { NpcServiceShowcase::point_at_marker(root, 0); }},
    {"npc_bank_transfer_40", [](GameRoot& root) { NpcServiceShowcase::transfer_confirmed(root, "40"); }},
    {"npc_greet_far_carrier", [](GameRoot& root) { NpcServiceShowcase::greet(root, "carrier_olimp"); }},
    {"npc_travel_to_olimp", [](GameRoot& root) { NpcServiceShowcase::travel_to(root, "olimp"); }},
    {"npc_travel_to_square", [](GameRoot& root) { NpcServiceShowcase::travel_to(root, "radezedore_square"); }},
    // The minigame's marker held in the middle of its zone, as a well-timed strike would find it.
    {"minigame_pin_marker",
     [](GameRoot& root) {
         // The middle is the zone's start plus half its width: a zone starting at 0.4 with a width
         // of 0.2 pins the marker at 0.5. Both values are read from the card when the step plays,
         // so the call follows whatever zone that round has.
         if (auto* card = dynamic_cast<TimingMinigame*>(hud_node(root, "TimingMinigame")))
             card->pin_marker(card->target_start() + card->target_width() / 2.0);
     }},
    {"point_at_nearest_npc", [](GameRoot& root) { HoverShowcase::point_at_nearest_npc(root); }},
    {"point_at_tool_object", [](GameRoot& root) { HoverShowcase::point_at_tool_object(root); }},
    {"lead_party_with_first_player", [](GameRoot& root) { MenusShowcase::lead_party_with_first_player(root); }},
    {"open_first_player_menu", [](GameRoot& root) { MenusShowcase::open_first_player_menu(root); }},
    {"open_first_monster_menu", [](GameRoot& root) { MenusShowcase::open_first_monster_menu(root); }},
    {"hover_menu_segment", [](GameRoot& root) { MenusShowcase::hover_second_segment(root); }},
    {"point_at_floating_item", [](GameRoot& root) { PingsShowcase::point_at_floating_item(root); }},
    {"open_ping_wheel_on_assist", [](GameRoot& root) { PingsShowcase::open_wheel_on_assist(root); }},
    {"open_menu", [](GameRoot& root) { MenuShowcase::open_menu(root); }},
    // The background download of an announced update, as its progress reaches the notice.
    {"update_notice_progress",
     [](GameRoot&) {
         // Only the signal is sent, with fixed numbers, so its listeners show the same progress on
         // each run and no download has to take place. The root isn't needed, which is why its
         // parameter has no name.
         if (ClientUpdate* stage = ClientUpdate::get()) stage->progress_changed.emit(4200, 10000);
     }},
    {"open_party_window", [](GameRoot& root) { MenuShowcase::open_party_window(root); }},
    {"community_open", [](GameRoot& root) { CommunityShowcase::open_community(root); }},
    {"gm_open", [](GameRoot& root) { GmShowcase::open_window(root); }},
    {"gm_stats_lyra", [](GameRoot& root) { GmShowcase::load_lyra_stats(root); }},
    {"gm_mute_lyra", [](GameRoot& root) { GmShowcase::mute_lyra(root); }},
    {"gm_ask_ban_lyra", [](GameRoot& root) { GmShowcase::ask_ban_lyra(root); }},
    {"gm_perf_start", [](GameRoot& root) { GmShowcase::perf_start(root); }},
    {"gm_perf_stop", [](GameRoot& root) { GmShowcase::perf_stop(root); }},
    {"gm_event_plan_waves", [](GameRoot& root) { GmEventShowcase::plan_three_waves(root); }},
    {"gm_event_plan_quietly", [](GameRoot& root) { GmEventShowcase::plan_quietly(root); }},
    {"gm_event_start", [](GameRoot& root) { GmEventShowcase::start_plan(root); }},
    {"gm_watch_tab", [](GameRoot& root) { GmShowcase::watch_tab(root); }},
    {"gm_watch_lyra", [](GameRoot& root) { GmShowcase::watch_lyra(root); }},
    {"gm_close", [](GameRoot& root) { GmShowcase::close_window(root); }},
    {"gm_console_open",
     [](GameRoot& root) {
         // The console is set open rather than toggled, so playing this step twice still leaves it
         // open.
         if (auto* console = dynamic_cast<GmConsole*>(hud_node(root, "Control/GMConsole"))) console->set_open(true);
     }},
    {"gm_decline_trade",
     [](GameRoot& root) {
         // Lyra's trade request, which would stand over the staff window's picture.
         for (const char* path : {"TradeInviteDialog", "Control/TradeInviteDialog"})
             if (auto* invite = dynamic_cast<TradeInviteDialog*>(hud_node(root, path))) invite->decline();
     }},
    {"community_accept_first_request", [](GameRoot& root) { CommunityShowcase::accept_first_request(root); }},
    {"community_show_ranking", [](GameRoot& root) { CommunityShowcase::show_ranking(root); }},
    {"community_show_guild", [](GameRoot& root) { CommunityShowcase::show_guild(root); }},
    {"community_show_guild_members", [](GameRoot& root) { CommunityShowcase::show_guild_members(root); }},
    {"community_show_party", [](GameRoot& root) { CommunityShowcase::show_party(root); }},
    {"party_create_wolves", [](GameRoot& root) { CommunityShowcase::create_party(root); }},
    {"party_invite_lyra", [](GameRoot& root) { CommunityShowcase::invite_lyra(root); }},
    {"party_open_invite_dialog", [](GameRoot& root) { CommunityShowcase::open_invite_dialog(root); }},
    {"party_show_five", [](GameRoot& root) { CommunityShowcase::show_party_of_five(root); }},
    {"hover_library_button", [](GameRoot& root) { MenuShowcase::hover_library_button(root); }},
    {"press_logout", [](GameRoot& root) { MenuShowcase::press_logout(root); }},
    // The HUD's windows opened one by one onto the left column, and their grips dragged.
    {"column_open_party", [](GameRoot& root) { DockingShowcase::open_in_left_column(root, "PartyButton"); }},
    {"column_open_quests", [](GameRoot& root) { DockingShowcase::open_in_left_column(root, "QuestTrackerButton"); }},
    {"column_open_equipment", [](GameRoot& root) { DockingShowcase::open_in_left_column(root, "EquipmentButton"); }},
    {"drag_quest_tracker_grip_down",
     [](GameRoot& root) { DockingShowcase::drag_grip(root, "Control/QuestTracker/Column/BottomResizeHandle", 90.0f); }},
    {"drag_chat_grip_up",
     [](GameRoot& root) { DockingShowcase::drag_grip(root, "Control/ChatPanel/ChatVBox/TopResizeHandle", -80.0f); }},
    {"open_premium_shop", [](GameRoot& root) { PremiumShowcase::open_shop(root); }},
    {"premium_show_outfits", [](GameRoot& root) { PremiumShowcase::show_outfits(root); }},
    {"premium_buy_first_offer", [](GameRoot& root) { PremiumShowcase::buy_first_offer(root); }},
    {"premium_show_history", [](GameRoot& root) { PremiumShowcase::show_history(root); }},
    {"open_outfit_editor", [](GameRoot& root) { OutfitShowcase::open_editor(root); }},
    {"outfit_show_locked", [](GameRoot& root) { OutfitShowcase::show_locked(root); }},
    {"outfit_walk_left", [](GameRoot& root) { OutfitShowcase::walk_left(root); }},
    {"drag_nearest_item", [](GameRoot& root) { PointerShowcase::drag_nearest_item(root); }},
    {"shove_nearest_object", [](GameRoot& root) { PointerShowcase::shove_nearest_object(root); }},
    {"pick_area", [](GameRoot& root) { PointerShowcase::pick_area(root); }},
    {"pick_field", [](GameRoot& root) { PointerShowcase::pick_field(root); }},
    {"pick_single_out_of_range", [](GameRoot& root) { PointerShowcase::pick_single_out_of_range(root); }},
    // The HUD's settings window on each of its pages.
    {"settings_general", [](GameRoot& root) { SettingsShowcase::open_page(root, 0); }},
    {"settings_graphics", [](GameRoot& root) { SettingsShowcase::open_page(root, 1); }},
    {"settings_audio", [](GameRoot& root) { SettingsShowcase::open_page(root, 2); }},
    {"settings_chat", [](GameRoot& root) { SettingsShowcase::open_page(root, 3); }},
    {"settings_hotkeys", [](GameRoot& root) { SettingsShowcase::open_page(root, 4); }},
    {"settings_test", [](GameRoot& root) { SettingsShowcase::open_page(root, 5); }},
    {"magnify_interface", [](GameRoot& root) { SettingsShowcase::magnify_interface(root); }},
    // Escape through the tree's real input path, as a player's key reaches the scene.
    {"press_escape",
     [](GameRoot& root) {
         // Both the press and the release are pushed within one step, so the key isn't left down
         // for the steps that follow.
         engine::SceneTree* tree = root.get_tree();
         if (!tree) return;
         engine::InputEventKey press(engine::Key::ESCAPE, true);
         tree->push_input(press);
         engine::InputEventKey release(engine::Key::ESCAPE, false);
         tree->push_input(release);
     }},
    // The session key held down through the tree's input path (the scoreboard shows while it is).
    {"hold_session_info",
     [](GameRoot& root) {
         // Only the press is pushed; leaving out the release is what keeps the key held after this
         // step.
         engine::SceneTree* tree = root.get_tree();
         if (!tree) return;
         engine::InputEventAction press("session_info", true);
         tree->push_input(press);
     }},
    // Ends the run here, so a capture shows the scene at this moment of the timeline
    // whatever the servers' pace was before it.
    {"end_run", [](GameRoot& root) { if (engine::SceneTree* tree = root.get_tree()) tree->quit(0); }},
};

// The other players of the scene in id order.
std::vector<RemotePlayer*> others_by_id(GameRoot& root) {
    // The calls below pick players by position, so the list is sorted by id to give the same
    // player the same index whatever order the registry iterates in. References that no longer
    // lead to a player are left out, and without a registry the list is empty.
    std::vector<RemotePlayer*> players;
    if (EntityManager* registry = root.entity_manager())
        for (auto& [id, ref] : registry->other_players)
            if (RemotePlayer* p = ref.get()) players.push_back(p);
    std::sort(players.begin(), players.end(),
              [](const RemotePlayer* a, const RemotePlayer* b) { return a->player_id() < b->player_id(); });
    return players;
}

// Calls for the looks of other characters: every ring on the first eight players, the
// ninth lifted by a pallet's 12 px, the tenth dashing in from three cells west (the
// lineup), and a greeting of the nearest NPC (the village).
constexpr RootCall PRESENTATION_CALLS[] = {
    {"ring_players", [](GameRoot& root) {
         const auto players = others_by_id(root);
         // The loop stops at the end of the list or after eight players, so a scene with fewer
         // still gets its rings.
         for (std::size_t i = 0; i < players.size() && i < 8; ++i) {
             players[i]->set_targeted(true);
             players[i]->set_support_targeted(true);
             players[i]->set_follow_targeted(true);
         }
     }},
    {"lift_on_pallet", [](GameRoot& root) {
         const auto players = others_by_id(root);
         TileStack* piles = TileStack::get();
         // Index 8 is the ninth player, so a shorter list has to return before it is read.
         if (players.size() < 9 || !piles) return;
         const engine::Vector2i cell = players[8]->get_current_grid();
         const int z = players[8]->current_z;
         piles->put(900001, {{Tile{cell.x, cell.y, z}, 0}}, {0, 12}, TileStack::object_thing(9, cell, z));
     }},
    // Uses the own character's dash, as its hotbar slot would: the world carries it two cells on.
    {"dash_self", [](GameRoot&) {
         // The skill is sent over the client's own socket and nothing is changed here. The effect
         // appears once the world has answered, and for that reason `_process` lets the world
         // catch up before it plays the next steps that fall due.
         if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_use_skill("dash");
     }},
    // The own character's self-buffs and play dead, as their slots would send them.
    {"renewal_self", [](GameRoot&) {
         if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_use_skill("renewal");
     }},
    {"swift_foot_self", [](GameRoot&) {
         if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_use_skill("swift_foot");
     }},
    {"play_dead_self", [](GameRoot&) {
         if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_use_skill("playdead");
     }},
    // Greets the NPC nearest to the own character, as a left click on it would.
    {"greet_nearest_npc", [](GameRoot& root) {
         EntityManager* registry = root.entity_manager();
         LocalPlayer* local = registry ? registry->local_player() : nullptr;
         NPCDialogManager* talk = root.npc_dialog_manager();
         // `local` is null whenever the registry is, so this test also covers the use of
         // `registry` below.
         if (!local || !talk) return;
         NPCEntity* nearest = nullptr;
         float best = 0.0f;
         for (auto& [id, ref] : registry->npcs) {
             NPCEntity* npc = ref.get();
             if (!npc) continue;
             const engine::Vector2 d = npc->get_position() - local->get_position();
             // Squared distances sort the same way as real ones and spare the root: offsets of (3,
             // 4) and (6, 0) give 25 and 36, so the first is nearer. The `!nearest` test takes the
             // first NPC unconditionally, so the starting 0 in `best` is never compared. On a tie
             // the earlier one stays.
             const float distance = d.x * d.x + d.y * d.y;
             if (!nearest || distance < best) nearest = npc, best = distance;
         }
         if (nearest) talk->open_npc_dialog(nearest);
     }},
    {"dash_player", [](GameRoot& root) {
         const auto players = others_by_id(root);
         // Index 9 is the tenth player, so ten are needed. The move starts 96 px to the left of
         // where that player stands and heads right: one standing at x = 640 dashes in from 544.
         if (players.size() < 10) return;
         RemotePlayer* p = players[9];
         p->play_skill_move("dash", p->get_global_position() - engine::Vector2{96.0f, 0.0f}, {1, 0});
     }},
};

// A player entry of a scripted world update that names "self" is the own character's:
// it gets the character's id, and a position given as {"dx", "dy"} is taken from the
// cell the server last reported, so a script can push or correct whoever plays it.
void resolve_self(Value& body, const GameRoot* root) {
    // This needs the local player for both the id and the base cell. Without one the body stays as
    // it is, and `with_own_id` can still fill in the id from the session.
    const LocalPlayer* local = root ? root->local_player() : nullptr;
    if (!local || !body.is_object() || !body.contains("players") || !body["players"].is_array()) return;
    for (Value& entry : body["players"]) {
        if (!entry.is_object() || !entry.contains("id") || entry["id"] != "self") continue;
        entry["id"] = local->player_id();
        Value& position = entry["position"];
        // The key "dx" marks a position as relative. An entry with a plain "x" and "y" keeps its
        // position and only has its id replaced.
        if (!position.is_object() || !position.contains("dx")) continue;
        const auto offset = [&](const char* key) {
            // An offset that is missing or isn't a whole number counts as 0, so {"dx": -2} from
            // cell (40, 22) gives (38, 22).
            return position.contains(key) && position[key].is_number_integer() ? position[key].get<int>() : 0;
        };
        // The whole object is replaced, so "dx" and "dy" don't reach the message, and the floor is
        // the character's current one even if the script gave a "z".
        position = {{"x", local->authoritative_grid.x + offset("dx")},
                    {"y", local->authoritative_grid.y + offset("dy")},
                    {"z", local->current_z}};
    }
}

// The presentation calls are searched first, so a name present in both tables would run the one
// there. The pointer leads into a static table and stays valid for the whole run.
const RootCall* find_call(std::string_view name) {
    for (const RootCall& call : PRESENTATION_CALLS)
        if (call.name == name) return &call;
    for (const RootCall& call : ROOT_CALLS)
        if (call.name == name) return &call;
    return nullptr;
}

}  // namespace

// Nothing is started here, since the setup needs the tree and the services. That work waits for
// `_ready`.
ScenarioRunner::ScenarioRunner(Scenario scenario, std::string scenario_name)
    : engine::Node(NODE_NAME), _scenario(std::move(scenario)), _name(std::move(scenario_name)) {
    set_process(true);
}

// The world is stopped and destroyed before its files are removed, as it holds the store open
// until then. `_database` is empty when the run failed before a store was chosen, and then there
// is nothing to remove.
ScenarioRunner::~ScenarioRunner() {
    if (_world) _world->stop();
    _world.reset();
    if (!_database.empty()) remove_store(_database);
}

bool ScenarioRunner::is_root_call(const std::string& name) { return find_call(name) != nullptr; }

// Finds mistakes in a script before any world is started; an empty text means that none was found.
// Only message names of `SEND` and call names of `CALL` are looked up. Input actions and chat
// frames aren't checked here. `play_step` relies on the second test, because it uses the result of
// `find_call` without testing it for null.
std::string ScenarioRunner::check(const Scenario& scenario) {
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        const Scenario::Step& step = scenario.steps[i];
        const std::string where = "step at " + std::to_string(step.at_ms) + " ms";
        if (step.kind == Scenario::Kind::SEND && !lwwire::game_schema().find_message(step.name, 1))
            return where + ": the game server sends no message \"" + step.name + "\"";
        if (step.kind == Scenario::Kind::CALL && !is_root_call(step.name))
            return where + ": unknown root call \"" + step.name + "\"";
    }
    return {};
}

// Only the first reason is kept, since later ones are often just its consequences. A non-empty
// `_failure` also makes `_process` return at once, so no further frame plays steps while the tree
// is quitting. Exit code 1 sets a failed run apart from the 0 of the `end_run` calls.
void ScenarioRunner::fail(const std::string& reason) {
    if (!_failure.empty()) return;
    _failure = reason;
    if (Log* log = Log::get()) log->error("scenario_failed", {{"scenario", _name}, {"reason", reason}});
    if (engine::SceneTree* tree = get_tree()) tree->quit(1);
}

// Starts the world, prepares the account and then points the client's services at the world, in
// that order, since each part uses what the one before it made. On a problem it has already called
// `fail` when it returns false, so the caller only has to leave.
bool ScenarioRunner::start_world() {
    lw::LocalWorld::Options options;
    options.data_root = engine::Paths::data_root();
    // A fresh store each run: the scenario starts from the same world every time.
    const std::filesystem::path folder = engine::Paths::user_data_dir() / "dev_scenarios";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // One store per process: two runs of one scenario at once (parallel test runs share the
    // user folder) must not meet in the same file. Its journal files go with it.
    options.database = folder / (_name + "." + std::to_string(::getpid()) + ".db");
    // Process ids are used again, so a run that was killed may have left a store with this very
    // name. Removing it first keeps old progress out of the new world.
    remove_store(options.database);
    // The path is noted before the world starts, so the destructor also cleans up after a start
    // that failed halfway.
    _database = options.database;
    options.map = _scenario.map;
    // Without a spawn in the scenario the option keeps its default. The cell actually used is
    // asked of the world in `_ready`.
    if (_scenario.spawn) options.spawn = lw::Cell{(*_scenario.spawn)[0], (*_scenario.spawn)[1], (*_scenario.spawn)[2]};
    options.populate = _scenario.populate;
    options.sure_conditions = _scenario.sure_conditions;
    // Noon of day 0: a scenario's picture does not change with the hour it is run at.
    options.sky = lw::WorldClockPlan::Sky{12.0, 0.0};
    options.port_base = 0;
    options.hash_cost = {1, 8192};  // a throwaway account on loopback
    options.log = [](const std::string& line) {
        if (Log* log = Log::get()) log->info("scenario_world", {{"line", line}});
    };
    _world = std::make_unique<lw::LocalWorld>(options);
    // `start` returns a text only when something went wrong, so an empty result is the good case.
    if (auto problem = _world->start()) {
        fail("the local world did not start: " + *problem);
        return false;
    }
    // The password is new for each run and kept in the member, because the autopilot signs in with
    // it later in `_ready`.
    _password = lw::Credentials::random_text(12);
    if (!_world->ensure_account(ACCOUNT, _password, _scenario.character)) {
        fail("the scenario's account could not be made");
        return false;
    }
    // The right is given to an existing account, so this has to follow `ensure_account`, and it
    // comes before the autopilot signs in.
    if (_scenario.staff && !_world->grant_gm(ACCOUNT)) {
        fail("the scenario's account could not be given the staff right");
        return false;
    }
    // The wounds are written after the account and its character exist and before the client
    // enters. Once the character is in the world, a stored value would come too late for its
    // entry.
    if (_scenario.hp && !store_wounds(*_scenario.hp)) {
        fail("the scenario's character could not be stored wounded");
        return false;
    }
    ConfigService* config = ConfigService::get();
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    if (!config || !socket) {
        fail("the client's services are missing");
        return false;
    }
    config->set_server_type("Localhost");
    // The addresses are read from the running world rather than put together here, so this has to
    // come after `start`.
    config->api_url_new = _world->auth_url();
    config->ws_url_new = _world->game_ws();
    config->chat_ws_url = _world->chat_ws();
    // The world and its channels as the world choice stores them, so a channel switch finds its server.
    const engine::Value worlds = _world->world_entries();
    // The list is tested before its first entry is read. That entry is stored as the chosen world,
    // together with the whole list.
    if (worlds.is_array() && !worlds.empty()) WorldChoice::store(worlds[0], worlds);
    // The socket's address is built from `ws_url_new`, and the API service is told to refresh its
    // base address, so both lines have to follow the assignments to the config above.
    socket->GAME_SERVER_URL = config->ws_url_new + "/ws";
    if (ApiService* api = ApiService::get()) api->update_base_url();
    return true;
}

// The character enters with this hp, as one stored after an earlier fight would: the world
// reads it from its own store, so the fight goes on from there by the world's rules.
bool ScenarioRunner::store_wounds(int hp) {
    // Writes one progress row for each character of the account, with the given hp and the fixed
    // `WOUNDED_MANA`. It returns false when the account is unknown, the tables can't be made, the
    // account has no characters or the save fails, and `start_world` turns each of these into a
    // failed run.
    lw::WorldDatabase& store = _world->database();
    const std::optional<lw::AccountRow> account = store.account_by_name(ACCOUNT);
    if (!account || !store.ensure_progress_tables()) return false;
    std::vector<lw::ProgressRow> rows;
    for (const lw::CharacterRow& character : store.characters_of(account->id)) {
        lw::ProgressRow row;
        row.character_id = character.id;
        row.hp = hp;
        row.mana = WOUNDED_MANA;
        rows.push_back(std::move(row));
    }
    return !rows.empty() && store.save_batch(rows, {});
}

// The script is checked before the world starts, so a misspelled call is reported without the cost
// of a server. The autopilot comes last, because it signs in to the world with the account that
// `start_world` has just made.
void ScenarioRunner::_ready() {
    if (const std::string problem = check(_scenario); !problem.empty()) return fail(problem);
    if (!start_world()) return;
    if (_scenario.view)
        if (engine::Viewport* view = engine::Viewport::of_tree(get_tree())) view->set_size({(*_scenario.view)[0], (*_scenario.view)[1]});
    if (Log* log = Log::get()) {
        // The cell is taken from the world and not from the scenario, which may have left it out,
        // so the log names the place really used.
        const lw::Cell spawn = _world->spawn_cell();
        log->info("scenario_started", {{"scenario", _name},
                                       {"map", _scenario.map},
                                       {"spawn", std::to_string(spawn.x) + "," + std::to_string(spawn.y) + "," +
                                                     std::to_string(spawn.z)},
                                       {"steps", _scenario.steps.size()}});
    }
    // The autopilot lives as a child of this node and reports through two signals: a failure ends
    // the run with its reason, and a spawn leads on to the game scene.
    auto* road = add_new<LobbyAutopilot>(ACCOUNT, _password);
    road->failed.connect(this, [this](const std::string& reason) { fail(reason); });
    road->spawned.connect(this, [this](const Value&) { enter_game(); });
}

void ScenarioRunner::enter_game() {
    // A second spawn signal would otherwise replace the game scene that is already being entered.
    if (_entering) return;
    _entering = true;
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    // As character select enters it: staged, the root streaming the map around the spawn.
    tree->change_scene_to([tree]() -> std::unique_ptr<engine::Node> {
        std::unique_ptr<engine::Node> scene = tree->instantiate(GameRoot::SCENE);
        // The flag is set while the scene is still in the hands of this function, before the tree
        // receives it, so it is in place when the root begins its entry.
        if (auto* root = dynamic_cast<GameRoot*>(scene.get())) root->staged_entry = true;
        return scene;
    });
}

// Null as long as the current scene is something other than a game root, for example the lobby.
// The root is looked up on each use and not stored, so no pointer outlives a change of scene.
GameRoot* ScenarioRunner::game_root() const {
    const engine::SceneTree* tree = get_tree();
    return tree ? dynamic_cast<GameRoot*>(tree->get_current_scene()) : nullptr;
}

void ScenarioRunner::play_step(const Scenario::Step& step) {
    switch (step.kind) {
    case Scenario::Kind::SEND: {
        Value body = step.body;
        // This has to run before `with_own_id`, as it recognises the entry by "self" to turn an
        // offset into a cell. With the id filled in first, the entry would no longer be found and
        // its "dx" would go out unresolved.
        resolve_self(body, game_root());
        // A result of 0 is treated as a message that wasn't sent and fails the run, since a
        // picture taken without it would show the wrong scene.
        if (_world->send_to_world(step.name, with_own_id(step.name, std::move(body))) == 0)
            fail("the world could not send \"" + step.name + "\" at " + std::to_string(step.at_ms) + " ms");
        break;
    }
    // The action stays pressed across frames until a `RELEASE` step names it, which is how a
    // script walks for a stretch of time.
    case Scenario::Kind::PRESS: engine::Input::get().action_press(step.name); break;
    case Scenario::Kind::RELEASE: engine::Input::get().action_release(step.name); break;
    case Scenario::Kind::CALL:
        // `check` has made sure that the name exists, so only the root has to be tested. Without a
        // game root the call is skipped.
        if (GameRoot* root = game_root()) find_call(step.name)->call(*root);
        break;
    case Scenario::Kind::CHAT:
        // The chat body goes out just as the script wrote it; "self" is replaced only in messages
        // to the world. A result of 0 means that no client was connected to the chat, which
        // `_process` tries to prevent by waiting for the link.
        if (_world->send_to_chat(step.name, step.body) == 0)
            fail("the chat service had nobody to send \"" + step.name + "\" to at " + std::to_string(step.at_ms) + " ms");
        break;
    }
    if (Log* log = Log::get()) {
        const engine::SceneTree* tree = get_tree();
        log->info("scenario_step", {{"scenario", _name}, {"at_ms", step.at_ms}, {"step", step.name},
                                    {"frame", tree ? tree->get_frame() : 0}});
    }
}

namespace {

// Real time even under a test's manual clock: the chat link is made in real time.
std::uint64_t real_usec() {
    // The steady clock never jumps back, so the difference of two readings can't be negative. Its
    // zero point is arbitrary, which makes a single reading useless as a time of day.
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

// Each gate returns early, and `_elapsed_ms` grows only on the last line, so time spent in the
// lobby, on loading or on waiting for the chat isn't part of the timeline.
void ScenarioRunner::_process(double delta) {
    if (!_failure.empty() || !_world) return;
    // The wait is for the time when network answers still move the run on. Once the entry is
    // finished and the timeline is done, frames go by without it.
    if (!_entry_finished || !timeline_done()) engine::NetworkLoop::main().wait(NETWORK_WAIT_MS);
    // This stands before the gates, so it also runs in the lobby and while the map loads. A
    // non-empty text means that the world was late, and it becomes the reason of the failure.
    if (const std::string late = WorldCatchUp::keep_pings_answered(WORLD_WAIT_S); !late.empty()) return fail(late);
    if (!_watching) {
        GameRoot* root = game_root();
        if (!root) return;
        // The flag makes sure the signal is connected only once; connecting on each frame would
        // run the handler many times over. The frame that finds the root ends here, and the later
        // gates are first tried on the next one.
        _watching = true;
        root->entry_finished.connect(this, [this] {
            _entry_finished = true;
            // The moment is noted in real time, because the chat wait below is measured against
            // the same clock.
            _entry_finished_usec = real_usec();
            const engine::SceneTree* tree = get_tree();
            if (Log* log = Log::get())
                log->info("scenario_entry_finished", {{"scenario", _name}, {"frame", tree ? tree->get_frame() : 0}});
        });
        return;
    }
    if (!_entry_finished) return;
    if (!_chat_waited) {
        const ChatWebSocketService* chat = ChatWebSocketService::get();
        const double waited_s = static_cast<double>(real_usec() - _entry_finished_usec) / 1e6;
        // A chat step fails when nobody is connected, so the timeline holds back until the link is
        // up. It goes on without it when there is no chat service or when `CHAT_WAIT_S` has
        // passed, so a dead link can't hold the run forever.
        if (chat && !chat->is_connected && waited_s < CHAT_WAIT_S) return;
        _chat_waited = true;
        // Reached once, just before the first step can play.
        if (GameRoot* root = game_root()) ChatShowcase::quiet_floating_chat(*root);
    }
    const bool due = _next_step < _scenario.steps.size() && _scenario.steps[_next_step].at_ms <= _elapsed_ms;
    // What the steps played so far asked of the world is answered before the next ones play.
    if (due && _world_asked) {
        // The flag is cleared before the wait and raised again by the steps played below. The wait
        // is made only when a step is due, so empty stretches of the timeline cost nothing.
        _world_asked = false;
        if (const std::string late = WorldCatchUp::wait(*_world, WORLD_WAIT_S); !late.empty())
            return fail(late + " (before the step at " + std::to_string(_scenario.steps[_next_step].at_ms) + " ms)");
    }
    // All steps that are due play in this one frame without a wait between them. At 16 ms a frame,
    // a step at 20 ms plays when the clock reads 32, together with one at 30 ms.
    while (_next_step < _scenario.steps.size() && _scenario.steps[_next_step].at_ms <= _elapsed_ms) {
        // Every kind except `CHAT` counts as asking the world something, since a key press or a
        // root call may send it a request too.
        _world_asked = _world_asked || _scenario.steps[_next_step].kind != Scenario::Kind::CHAT;
        play_step(_scenario.steps[_next_step++]);
    }
    // The clock moves after the steps, so a step at 0 ms plays on the first frame that gets this
    // far. It adds up the frame time it is given, so a long wait for the world doesn't by itself
    // use up the scenario's time.
    _elapsed_ms += delta * 1000.0;
}

}  // namespace game
