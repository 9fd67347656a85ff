/*
 * Builds the play scene, wires its managers to the HUD and the sockets, and leads the player from
 * loading to play and out again. The constructor lays out the nodes; _construct, run by _ready,
 * makes the managers and starts the entry from the session's player record. An immediate entry
 * loads the map in one go, while a staged one is advanced by _process: chunks stream in, the
 * server is told the client is ready, and the first world update and its pictures are awaited.
 * _entry_chunks and _waiting_for_view mark those two stages, and _leaving marks a scene that is
 * being given up. Both kinds of entry meet in _finish_entry.
 */
#include "src/game/game_root.h"
#include "src/game/world_smoothing.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/CanvasLayer.h"
#include "src/effects/transient_vfx_host.h"
#include "src/effects/daynight_cycle.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Viewport.h"
#include "src/entities/entity_scenes.h"
#include "src/entities/local_player.h"
#include "src/map/game_camera.h"
#include "src/map/game_map.h"
#include "src/entities/hud_links.h"
#include "src/ui/pause_menu_links.h"
#include "src/ui/scoreboard_links.h"
#include "src/map/interface_scale.h"
#include "src/map/scene_lights.h"
#include "src/map/sprite_object_layer.h"
#include "src/systems/entity_ui.h"
#include "src/systems/world_ui.h"
#include "src/stores/monster_appearance_db.h"
#include "src/stores/items_db.h"
#include "src/services/chat_web_socket_service.h"
#include "src/core/config_service.h"
#include "src/services/game_session_service_new.h"
#include "src/services/local_player_flags.h"
#include "src/core/web_platform.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/systems/death_screen_view.h"
#include "src/systems/entity_manager.h"
#include "src/entities/input_manager.h"
#include "src/systems/map_manager.h"
#include "src/systems/network_router.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/overlays/radial_menu.h"

namespace game {

using engine::Node;
using engine::Node2D;
namespace val = engine::val;

namespace {

// A packaged scene of the interface when the tree has it, else a plain node of that name.
std::unique_ptr<Node> interface_scene(std::string_view path, std::string_view name) {
    engine::SceneTree* tree = engine::SceneTree::current();
    std::unique_ptr<Node> node = tree ? tree->instantiate(path) : nullptr;
    if (!node) node = std::make_unique<Node>(std::string(name));
    // Set in both cases, so paths such as "UI/PauseMenu" find a node even when it is only the
    // placeholder. The casts to the link classes then give null and the wiring for that part is
    // skipped.
    node->set_name(name);
    return node;
}

Log* log() { return Log::get(); }

}  // namespace

GameRoot::GameRoot(std::string name) : GameRoot(std::move(name), std::make_unique<GameMap>()) {}

// Takes a ready map, which must not be null, and hands it to the World node; _map only refers to
// it. Nothing here needs the session, the sockets or a running tree: that waits for _construct.
GameRoot::GameRoot(std::string name, std::unique_ptr<GameMap> owned_map) : Node2D(std::move(name)) {
    set_process(true);
    set_process_input(true);            // the cancel key of a tile pick, the left-press flags
    set_process_unhandled_input(true);  // the cancel key pauses, the world's pointer input
    Node2D* world = add_new<Node2D>("World");
    auto* map = static_cast<GameMap*>(world->add_child(std::move(owned_map)));
    map->set_name("GameMap");
    auto* layer = world->add_new<SpriteObjectLayer>();
    auto* entities = world->add_new<Node2D>("Entities");
    // These members are kept for the accessors and for _construct, which passes the three
    // containers on to the entity manager.
    _world = world;
    _map = map;
    _layer = layer;
    _players = entities->add_new<Node2D>("Players");
    _monsters = entities->add_new<Node2D>("Monsters");
    _world_items = entities->add_new<Node2D>("WorldItems");
    world->add_new<TransientVFXHost>();
    // The tint of the hour, and the cycle that sets it and makes World/Lighting on entering.
    add_new<engine::CanvasModulate>(std::string(DayNightCycle::MODULATE_NAME));
    add_new<DayNightCycle>();
    add_new<WorldSmoothing>();  // the world smoothed when pixel-perfect drawing is off; shadows go just before it
    add_new<WorldUI>()->is_dragging = world_drag_running;  // no label is picked while something is dragged
    auto* ui = add_new<engine::CanvasLayer>("UI");
    ui->set_layer(UI_LAYER);
    ui->add_child(interface_scene(PauseMenuLinks::SCENE, "PauseMenu"));
    ui->add_child(interface_scene(ScoreboardLinks::SCENE, "Scoreboard"));
    ui->add_child(interface_scene(HudLinks::SCENE, "HUD"));
    ui->add_new<RadialMenu>();
    ui->add_new<InterfaceScale>(ui);  // the interface scale acts on this layer and those inside it
    add_new<engine::CanvasLayer>("OverlayLayer")->set_layer(UI_LAYER);

    // Chunks load only once the scene runs, so the layer is in place for the first one.
    map->sprite_objects = layer;
    layer->set_actor_sources({_players.get(), _monsters.get()});
}

GameRoot::~GameRoot() = default;

void GameRoot::register_scene(engine::SceneTree& tree) {
    // The same path is what a finished channel switch goes back to, so the factory has to give a
    // fresh root each time.
    tree.register_scene(std::string(SCENE), [] { return std::make_unique<GameRoot>(); });
    EntityScenes::register_scenes(tree);
    EntityUI::register_scene(tree);
}

// --- the layout and the pass-through members ---

GameMap* GameRoot::game_map() const { return dynamic_cast<GameMap*>(_map.get()); }
SpriteObjectLayer* GameRoot::sprite_objects() const { return dynamic_cast<SpriteObjectLayer*>(_layer.get()); }
TransientVFXHost* GameRoot::effects() const { return get_node_as<TransientVFXHost>("World/Effects"); }
// The managers exist only once _construct has made them. Before that these accessors give null,
// and the members built on them answer with null, an empty name or false.
EntityManager* GameRoot::entity_manager() const { return dynamic_cast<EntityManager*>(_entity_manager.get()); }
MapManager* GameRoot::map_manager() const { return dynamic_cast<MapManager*>(_map_manager.get()); }
NetworkRouter* GameRoot::network_router() const { return dynamic_cast<NetworkRouter*>(_network_router.get()); }
GameCamera* GameRoot::game_camera() const { return dynamic_cast<GameCamera*>(_camera.get()); }
NPCDialogManager* GameRoot::npc_dialog_manager() const {
    return dynamic_cast<NPCDialogManager*>(_npc_dialog_manager.get());
}

Entity* GameRoot::support_target() const { return _support_target.get(); }

LocalPlayer* GameRoot::local_player() const {
    const EntityManager* registry = entity_manager();
    return registry ? registry->local_player() : nullptr;
}

engine::Value& GameRoot::player_data() const {
    const EntityManager* registry = entity_manager();
    if (registry) return registry->player_data();
    // Reset on every call, so without a registry the caller gets a usable empty object, and
    // whatever it writes there is gone at the next call.
    _no_player_data = Value::object();
    return _no_player_data;
}

Entity* GameRoot::current_target() const {
    const EntityManager* registry = entity_manager();
    return registry ? registry->current_target() : nullptr;
}

void GameRoot::set_current_target(Entity* target) {
    if (EntityManager* registry = entity_manager()) registry->set_target(target);
}

std::string GameRoot::current_map_name() const {
    const MapManager* follower = map_manager();
    return follower ? follower->current_map_name : std::string();
}

Entity* GameRoot::_find_player_by_id(std::int64_t id) const {
    const EntityManager* registry = entity_manager();
    return registry ? registry->find_player_by_id(id) : nullptr;
}

bool GameRoot::has_collision_at(int x, int y, std::optional<int> z) const {
    const EntityManager* registry = entity_manager();
    return registry && registry->has_collision_at(x, y, z);
}

// --- construction ---

void GameRoot::_apply_stored_lights() {
    // The lights switch holds from the first frame after a restart, for lights made later too.
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    if (!scene_lights::stored_enabled()) scene_lights::apply(tree->get_root(), false);
    // Only lights ask the store: every label, missile and item of the scene enters the tree here.
    tree->node_added.connect(this, [](Node* node) {
        if (scene_lights::is_switched(node) && !scene_lights::stored_enabled()) scene_lights::apply_to(node, false);
    });
}

void GameRoot::_ready() { _construct(); }

// The order carries the wiring: the managers come first because the HUD, the sockets and the
// player are tied to them, then the player record, and the entry after those. There are two early
// ways out, a missing player record and an immediate entry that failed; both leave the later
// connections unmade.
void GameRoot::_construct() {
    WebPlatform::set_leave_prompt(true);
    _apply_stored_lights();

    auto* registry = add_new<EntityManager>();
    // Stored at once, because entity_manager() and everything that goes through it reads this
    // member.
    _entity_manager = registry;
    registry->world_drag_running = world_drag_running;  // the hover stands back while something is dragged
    registry->target_changed.connect(this, &GameRoot::_on_combat_target_changed);
    registry->target_invalidated.connect(this, &GameRoot::_on_combat_target_invalidated);
    registry->players_container = _players.get();
    registry->monsters_container = _monsters.get();
    registry->world_items_container = _world_items.get();
    registry->world_ui = get_node("WorldUI");
    registry->game_map = game_map();

    // The map's layer and the characters it orders are wired at build time already.

    auto* follower = add_new<MapManager>();
    _map_manager = follower;
    follower->set_map(game_map());
    follower->entity_manager = registry;

    auto* router = add_new<NetworkRouter>();
    _network_router = router;
    router->entity_manager = registry;
    router->map_manager = follower;
    router->world_ui = get_node("WorldUI");
    router->effects_container = effects();
    registry->monster_death_visual_requested.connect(router, &NetworkRouter::_on_monster_death_visual_requested);

    auto* talk = add_new<NPCDialogManager>();
    _npc_dialog_manager = talk;
    talk->entity_manager = registry;
    talk->ui_layer = ui_layer();

    // Reads both entity_manager() and map_manager(), so it has to come after the two are stored.
    _wire_hud();
    if (RadialMenu* menu = radial_menu()) menu->option_selected.connect(this, &GameRoot::_on_radial_menu_option);

    add_to_group(GROUP);  // before the death screen and the router's wiring: both find the root by it
    follower->ensure_death_screen();

    if (auto* pause = dynamic_cast<PauseMenuLinks*>(get_node("UI/PauseMenu"))) {
        pause->resume_game.connect(this, [this] { _on_resume_game(); });
        pause->quit_game.connect(this, [this] { _on_quit_game(); });
        pause->logout.connect(this, [this] { _on_logout(); });
        // Character select is opened by the menus' side, which asks _on_character_select first.
    }

    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    // Connected before the entry reports the client ready, so the router is already listening to
    // what the server sends in answer.
    if (ws) router->connect_websocket_new_signals(ws);

    GameSessionServiceNew* session = GameSessionServiceNew::get();
    Value* record = session ? &session->get_player_data() : nullptr;
    // No session, a record that is not an object and an empty one all mean there is no character
    // to play. The scene goes back to the login without starting an entry.
    if (!record || !record->is_object() || record->empty()) {
        if (Log* l = log()) l->error("game_scene_without_player_data");
        _return_to_login();
        return;
    }
    registry->set_player_data(*record);

    ChatWebSocketService* chat = ChatWebSocketService::get();
    const ConfigService* config = ConfigService::get();
    // A chat that is connected or on its way is left alone, so a scene rebuilt for a channel
    // switch does not open it a second time. Without Global the channel is 1.
    if (chat && config && !chat->is_connected && !chat->is_connecting) {
        const Global* global = Global::get();
        chat->connect_to_chat(config->chat_ws_url, val::get_int(*record, "id"), val::get_string(*record, "name"),
                              global ? global->selected_channel_id : 1);
    }

    registry->create_local_player();
    LocalPlayer* local = registry->local_player();
    // As a child of the player the camera moves along with it; when no player was made it hangs on
    // the World node instead.
    auto* camera = (local ? static_cast<Node*>(local) : _world.get())->add_new<GameCamera>();
    _camera = camera;

    if (HudLinks* hud = dynamic_cast<HudLinks*>(_hud.get()); hud && hud->control()) {
        hud->control()->add_child(interface_scene("scenes/ui/WatchOverlay", "WatchOverlay"));
        hud->control()->add_child(interface_scene("scenes/ui/GMEventOverlay", "GMEventOverlay"));
    }
    get_node("World/Entities")->add_child(interface_scene("scenes/ui/GMEventGhosts", "GMEventGhosts"));

    if (local) {
        local->position_changed.connect(follower, &MapManager::on_local_player_position_changed);
        local->move_started.connect(follower, &MapManager::on_local_player_move_started);
        local->manual_navigation_requested.connect(this, &GameRoot::_on_manual_navigation_requested);
        local->reached_interact_target.connect(this, &GameRoot::_on_reached_interact_target);
        local->pending_interact_cancelled.connect(this, &GameRoot::_on_pending_interact_cancelled);
    }

    constexpr std::int64_t LIMIT = EntityManager::MAX_CELL;
    // Clamped while still 64 bits wide, so a number out of range stops at the limit before the
    // cast narrows it: a pos_z of 900 becomes 64.
    const int x = static_cast<int>(std::clamp(val::get_int(*record, "pos_x"), -LIMIT, LIMIT));
    const int y = static_cast<int>(std::clamp(val::get_int(*record, "pos_y"), -LIMIT, LIMIT));
    const int map_id = static_cast<int>(val::get_int(*record, "map_id", 1));
    const int floor = static_cast<int>(std::clamp<std::int64_t>(val::get_int(*record, "pos_z"), -64, 64));
    follower->current_map_name = val::get_string(*record, "map_name");
    // The map has to be chosen before _begin_entry, which asks it for the chunks around the spawn.
    follower->select_map(follower->current_map_name, map_id);
    _entry_spawn[0] = x;
    _entry_spawn[1] = y;
    _entry_spawn[2] = floor;

    _add_team_ping_controller();  // the last child of the root: nothing is added to it after this
    _begin_entry();
    // _begin_entry returns nothing, so a failed immediate entry shows only in this flag. A staged
    // entry comes back at once, and the lines below run while its chunks are still streaming.
    if (_leaving) return;
    follower->update_minimap_label(map_id);
    _wire_later_connections();
    _wire_handlers();
    _wire_world_labels();

    // A scene that carries campfires of its own drops them: the world's fires come from the map.
    std::vector<Node*> campfires;
    for (const auto& child : children())
        if (child->get_name() == "Campfire") campfires.push_back(child.get());
    // Freed only after the walk, since removing a child during it would change the list being
    // walked.
    for (Node* campfire : campfires) campfire->free();
}

void GameRoot::_wire_hud() {
    engine::SceneTree* tree = get_tree();
    Node* node = tree ? tree->get_first_node_in_group(HudLinks::GROUP) : nullptr;
    auto* hud = dynamic_cast<HudLinks*>(node);
    // Keeps whatever node the group gave, even one that is not a HudLinks; users of _hud cast it
    // again.
    _hud = node;
    GameMap* map = game_map();
    if (hud && hud->has_location_banner() && map)
        map->location_zones.location_changed.connect(node, [hud](const Value& location) { hud->show_location(location); });
    if (!hud || !hud->minimap()) {
        if (Log* l = log()) l->warn("ui_node_missing", {{"node", "minimap"}});
        // Without a minimap the rest is left out too: the outfit request and the zone and combat
        // signals. The location banner is wired above and does not depend on it.
        return;
    }
    _minimap = hud->minimap();
    if (MapManager* follower = map_manager()) follower->minimap = hud->minimap();
    hud->outfit_requested.connect(this, [this] { _open_outfit_panel(); });
    EntityManager* registry = entity_manager();
    registry->pvp_zone_changed.connect(node, [hud](const std::string& zone) { hud->_on_pvp_zone_changed(zone); });
    registry->combat_status_changed.connect(node, [hud](bool combat, bool locked) {
        hud->_on_combat_status_changed(combat, locked);
    });
}

// Called only when the scene is not leaving, after the managers exist, so the registry is used
// without a check. A placeholder scoreboard fails the cast and costs only its own two connections.
void GameRoot::_wire_later_connections() {
    auto* scoreboard_node = get_node("UI/Scoreboard");
    auto* scoreboard = dynamic_cast<ScoreboardLinks*>(scoreboard_node);
    if (GameSessionServiceNew* session = GameSessionServiceNew::get()) {
        if (scoreboard)
            session->player_stats_changed.connect(scoreboard_node, [scoreboard](const Value& stats) {
                scoreboard->update_stats(stats);
            });
        session->channel_switch_completed.connect(this, &GameRoot::_on_channel_switch_completed);
    }
    EntityManager* registry = entity_manager();
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->party_updated.connect(registry, &EntityManager::on_party_updated);
        if (scoreboard)
            ws->party_updated.connect(scoreboard_node, [scoreboard](const Value& party) { scoreboard->update_party(party); });
    }
    if (Global* global = Global::get()) global->language_changed.connect(registry, &EntityManager::on_language_changed);
}

// --- the entry ---

void GameRoot::set_staged_entry(bool staged) {
    // Has to be set before _ready runs, because _begin_entry reads it there to choose the kind of
    // entry. For the same reason the HUD is looked up by path: _hud is not filled in until
    // _construct.
    staged_entry = staged;
    if (auto* hud = dynamic_cast<HudLinks*>(get_node("UI/HUD")); hud && staged) hud->build_windows_over_frames();
}

void GameRoot::_begin_entry() {
    GameMap* map = game_map();
    const int x = _entry_spawn[0], y = _entry_spawn[1], floor = _entry_spawn[2];
    if (staged_entry) {
        map->entry_streaming = true;
        _spread_new_pictures(true);  // under the cover the world's pictures may arrive over frames
        map->load_visible_chunks(x, y, floor, 1, false);
        // Serves as the total for the progress and as the sign for _process that an entry is under
        // way. With nothing to stream it must still be 1: at 0 the step would never run and the
        // entry would never finish.
        _entry_chunks = std::max(1, map->streaming_backlog());
        _entry_elapsed = 0.0;
        if (LocalPlayer* local = local_player())
            if (InputManager* input = local->input_manager()) input->enabled = false;
        return;
    }
    map->load_visible_chunks(x, y, floor, 1, true);
    if (!_finish_entry()) _leaving = true;
}

// The end shared by both entries. What can be seen is settled before the server hears that the
// client is ready. False means the way back to the login has been taken, and the caller must not
// go on with the entry.
bool GameRoot::_finish_entry() {
    GameMap* map = game_map();
    map->check_chunk_occlusion({_entry_spawn[0], _entry_spawn[1]}, _entry_spawn[2]);
    entity_manager()->_update_entity_visibility(_entry_spawn[2]);
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!ws || !ws->is_connected_to_server()) {
        if (Log* l = log()) l->warn("game_scene_without_connection", {{"action", "back_to_login"}});
        _return_to_login();
        return false;
    }
    ws->send_client_ready();
    return true;
}

void GameRoot::_step_staged_entry(double /*delta*/) {
    GameMap* map = game_map();
    const int left = map->streaming_backlog();
    // The world hears the client is ready only once the HUD's windows are all there to take what it sends.
    if (const HudLinks* hud = _hud_links(); left == 0 && hud && hud->windows_pending()) return;
    // Measured against the backlog at the start: with 8 chunks then and 2 left now it reports
    // 0.75. The full 1.0 is held back while the HUD still has windows to build.
    entry_progressed.emit(static_cast<float>(1.0 - static_cast<double>(left) / _entry_chunks));
    if (left > 0) return;
    // During a channel switch the scene is about to be rebuilt on the new channel: that one says ready.
    if (const GameSessionServiceNew* session = GameSessionServiceNew::get(); session && session->is_switching_channel())
        return;
    // Zero ends the stepping from the next frame on. It is cleared only here, after the returns
    // above, so those try again each frame.
    _entry_chunks = 0;
    map->entry_streaming = false;
    if (!_finish_entry()) return;
    // The second stage begins: the entry now waits for the world rather than for chunks, and the
    // timeout in _process goes on counting through it.
    _waiting_for_view = true;
    entry_map_built.emit();
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        ws->world_update_received.connect(
            this,
            [this](const Value&) {
                // The characters and pictures the first view brings are drawn once under the
                // cover (their pictures start on their way there) before the world shows.
                _view_came_frame = get_tree() ? get_tree()->get_frame() : 0;
                // Zero starts the wait for pictures. _process asks _on_entry_view only while this
                // is not negative, so the cover cannot lift before the first world update. The
                // connection is one-shot, so later updates do not start the wait again.
                _pictures_waited_s = 0.0;
            },
            engine::CONNECT_ONE_SHOT);
}

void GameRoot::_on_entry_view() {
    if (!_waiting_for_view) return;
    // At least one later frame is needed: an update that came in frame 100 lets the world show in
    // frame 101 at the earliest.
    if (const engine::SceneTree* tree = get_tree(); tree && tree->get_frame() <= _view_came_frame) return;
    const engine::Viewport* view = engine::Viewport::of_tree(get_tree());
    // Pictures still on their way hold the world back, but only up to ENTRY_PICTURES_WAIT_S, so
    // one slow upload cannot keep the cover up. Without a viewport there is nothing to wait for.
    if (view && view->get_render_info().uploads_pending > 0 && _pictures_waited_s < ENTRY_PICTURES_WAIT_S) return;
    _waiting_for_view = false;
    // Back below zero, so _process stops asking.
    _pictures_waited_s = -1.0;
    _spread_new_pictures(false);  // in view, a new picture shows in the frame that first draws it
    if (LocalPlayer* local = local_player())
        if (InputManager* input = local->input_manager()) input->enabled = true;
    entry_finished.emit();
}

void GameRoot::_spread_new_pictures(bool spread) {
    if (engine::Viewport* view = engine::Viewport::of_tree(get_tree())) view->set_spread_new_pictures(spread);
}

void GameRoot::_exit_tree() {
    // Leaving play: the page may be closed without asking again, and a pick ends quietly:
    // nobody is left to hear it.
    WebPlatform::set_leave_prompt(false);
    // A staged entry left halfway would otherwise leave the viewport spreading pictures over
    // frames in the next scene.
    _spread_new_pictures(false);
    cancel_skill_tile_targeting(false);
    Node2D::_exit_tree();
}

void GameRoot::_return_to_login() {
    if (Log* l = log()) l->info("back_to_login");
    _back_to_login();
}

// Goes back without a log line of its own, for the entry timeout, which has already written its
// warning. The flag is set first, so it holds even when there is no tree or no login scene to
// change to.
void GameRoot::_back_to_login() {
    _leaving = true;
    engine::SceneTree* tree = get_tree();
    if (tree && tree->has_scene(LOGIN_SCENE)) tree->change_scene_to_file(LOGIN_SCENE);
}

void GameRoot::_process(double delta) {
    // Taken first, so the cost noted at the end covers the whole frame of the root, the entry work
    // included.
    const auto started = std::chrono::steady_clock::now();
    if (_entry_chunks > 0) _step_staged_entry(delta);
    if (_waiting_for_view && _pictures_waited_s >= 0.0) {
        _pictures_waited_s += delta;
        _on_entry_view();
    }
    _prune_player_selections();
    if (EntityManager* registry = entity_manager()) registry->update_hover(is_paused, delta);
    if (_skill_target.active) _update_skill_target_marker(world_point(engine::Input::get().get_mouse_position()));
    // True only during a staged entry that is neither finished nor given up. The covered time is
    // used to prepare looks and item pictures, and the same block counts towards the timeout.
    if (staged_entry && !_leaving && (_entry_chunks > 0 || _waiting_for_view)) {
        // Warming starts only after some frames, then takes one look and a limited number of item
        // pictures per frame, so no single frame carries it all. It stops early once the items
        // have no more to give.
        if (++_entry_frames >= ENTRY_LOOKS_FROM_FRAME) {
            if (MonsterAppearanceDB* looks = MonsterAppearanceDB::get()) looks->warm_next_look();
            if (ItemsDB* items = ItemsDB::get())
                for (int kind = 0; kind < ENTRY_ITEM_PICTURES_PER_FRAME; ++kind)
                    if (!items->warm_next_picture()) break;
        }
        // Runs from the start of the entry through both stages, the streaming and the wait for the
        // view, so the limit is for the two together.
        _entry_elapsed += delta;
        if (_entry_elapsed >= WORLD_ENTRY_TIMEOUT_S) {
            // The server never let the character in: give up rather than cover the screen for good.
            if (Log* l = log()) l->warn("world_entry_timeout", {{"seconds", WORLD_ENTRY_TIMEOUT_S}});
            // Both stages are ended first, so nothing steps the entry on in later frames. The
            // message is stored before the scene changes, because this root will not be there to
            // show it.
            _entry_chunks = 0;
            _waiting_for_view = false;
            if (GameSessionServiceNew* session = GameSessionServiceNew::get()) session->abort_session();
            if (Global* global = Global::get()) global->pending_login_message = engine::tr("WORLD_ENTRY_FAILED");
            _back_to_login();
        }
    }
    _watch_respawn(delta);
    GameMap::note_frame_cost("game root", std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - started)
                                              .count());
}

// --- handlers ---

void GameRoot::_on_death_screen_respawn_requested(const std::string& option) {
    // The character stays dead until its own entry says otherwise: a respawn the server
    // never grants must not leave it standing in the world with no way back.
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    const bool sent = ws && ws->send_respawn_request(option);
    if (!sent)
        if (Log* l = log()) l->warn("respawn_not_sent", {{"option", option}});
    // A request that could not be sent gets a wait of zero, not an empty one: the next
    // _watch_respawn finds it run out and brings the death screen back at once.
    _respawn_wait_s = sent ? RESPAWN_ANSWER_WAIT_S : 0.0;
}

// An empty _respawn_wait_s means no respawn was asked for. Otherwise it counts down until the
// character lives again or is gone, which ends the wait quietly, or until the time is up.
void GameRoot::_watch_respawn(double delta) {
    if (!_respawn_wait_s) return;
    const LocalPlayer* local = local_player();
    if (!local || !local->is_dead()) {
        _respawn_wait_s.reset();
        return;
    }
    *_respawn_wait_s -= delta;
    if (*_respawn_wait_s > 0.0) return;
    // Cleared before the screen is shown, so a wait that ran out acts once. A screen that is
    // already up is left as it is.
    _respawn_wait_s.reset();
    if (auto* screen = dynamic_cast<DeathScreenView*>(death_screen.get()); screen && !screen->is_death_shown())
        screen->show_death(-1);
}

void GameRoot::_on_channel_switch_completed() {
    if (Log* l = log()) l->info("channel_switch_completed");
    // This scene's entry ends here: the rebuilt one enters the new channel.
    _leaving = true;
    // With both stages ended _process neither steps this entry nor lets it time out, which would
    // abort the session just switched.
    _entry_chunks = 0;
    _waiting_for_view = false;
    // The scene reloads itself at the end of the frame: an immediate entry on the new channel.
    engine::ObjectRef<GameRoot> self(this);
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    // Until the end of the frame the root may be freed or taken out of the tree by another scene
    // change; the reload then does not happen.
    tree->call_deferred([self] {
        GameRoot* root = self.get();
        if (root && root->is_inside_tree()) root->get_tree()->change_scene_to_file(SCENE);
    });
}

// --- what a press means ---

TileStackThing GameRoot::_top_thing_at(engine::Vector2 world_pos) const {
    engine::SceneTree* tree = get_tree();
    // The player is found by its group and not through the registry. Without one there is no floor
    // to look on, so the answer is empty.
    const auto* local = tree ? dynamic_cast<const Entity*>(tree->get_first_node_in_group(LocalPlayerFlags::GROUP))
                             : nullptr;
    return local ? _top_thing_at(world_pos, local->current_z) : TileStackThing{};
}

TileStackThing GameRoot::_top_thing_at(engine::Vector2 world_pos, int floor_z) const {
    const TileStack* piles = TileStack::get();
    if (!piles) return {};
    const engine::Vector2i cell = Entity::cell_at(world_pos);
    // The pile on the pressed cell comes first. Only when it is empty is the map asked for a
    // picture drawn over that point.
    TileStackThing thing = piles->top({cell.x, cell.y, floor_z});
    if (!thing.empty()) return thing;
    const GameMap* map = game_map();
    if (!map) return {};
    const SpriteObjectHit hit = map->find_sprite_object_at(world_pos, floor_z);
    // A picture can cover cells other than its own: a press on cell (4, 4) may hit an object
    // standing on (5, 5), and the pile asked for is then the one at (5, 5), on the floor of the
    // hit.
    return hit.empty() ? TileStackThing{} : piles->top({hit.cell.x, hit.cell.y, hit.floor});
}

}  // namespace game
