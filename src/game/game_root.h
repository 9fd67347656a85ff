#pragma once
// The game scene's root: the world with the streamed map, the map-object layer,
// the containers of players, monsters (NPCs among them) and ground items, the
// effect host and the lighting, the world overlay and the interface layer. When it
// enters the tree it builds the entity registry, the map follower and the router,
// wires them to the process-wide services and the interface, takes the character
// from the session, connects the chat, makes the local character and the camera,
// and runs the world entry: staged under character select's cover (progress every
// frame, "client_ready" once the map is built, movement on with the first world
// update), or immediate after a channel switch. Registered as scenes/game/Game.
//
//   Game
//     World / GameMap, SpriteObjects, Entities / Players, Monsters, WorldItems, Effects, Lighting
//     WorldUI
//     UI / PauseMenu, Scoreboard, HUD
//     OverlayLayer
//     EntityManager, MapManager, NetworkRouter   (made when it enters the tree)

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/render/Node2D.h"
#include "src/game/staged_entry_scene.h"
#include "src/systems/game_scene_links.h"
#include "src/systems/tile_stack.h"

namespace engine {
class InputEvent;
class SceneTree;
}

namespace game {

class Entity;
class EntityManager;
class GameCamera;
class GameMap;
class LocalPlayer;
class MapManager;
class NetworkRouter;
class NPCDialogManager;
class PauseMenuLinks;
class NPCEntity;
class SpriteObjectLayer;
class TransientVFXHost;

class GameRoot : public engine::Node2D, public GameSceneLinks, public StagedEntryScene {
public:
    using Value = engine::Value;
    static constexpr std::string_view NODE_NAME = "Game";
    static constexpr std::string_view SCENE = "scenes/game/Game";
    static constexpr std::string_view LOGIN_SCENE = "scenes/menu/LoginScreen";
    // A staged entry that has not seen its first world update by then gives up.
    static constexpr double WORLD_ENTRY_TIMEOUT_S = 30.0;

    explicit GameRoot(std::string name = std::string(NODE_NAME));
    // With a map of another kind (tests that script the streaming).
    GameRoot(std::string name, std::unique_ptr<GameMap> map);
    ~GameRoot() override;

    // Registers this scene and the scenes it instantiates (characters, ground items).
    static void register_scene(engine::SceneTree& tree);

    // --- the layout ---
    [[nodiscard]] engine::Node2D* world() const { return _world.get(); }
    [[nodiscard]] GameMap* game_map() const;
    [[nodiscard]] SpriteObjectLayer* sprite_objects() const;
    [[nodiscard]] engine::Node2D* players() const { return _players.get(); }
    [[nodiscard]] engine::Node2D* monsters() const { return _monsters.get(); }
    [[nodiscard]] engine::Node2D* world_items() const { return _world_items.get(); }
    [[nodiscard]] TransientVFXHost* effects() const;
    [[nodiscard]] engine::Node* ui_layer() const override { return get_node("UI"); }

    // --- the managers and what passes through them ---
    [[nodiscard]] EntityManager* entity_manager() const;
    [[nodiscard]] MapManager* map_manager() const;
    [[nodiscard]] NetworkRouter* network_router() const;
    [[nodiscard]] NPCDialogManager* npc_dialog_manager() const;
    // The other player marked for support skills (its ring shows), or null.
    [[nodiscard]] Entity* support_target() const;
    [[nodiscard]] GameCamera* game_camera() const;
    [[nodiscard]] LocalPlayer* local_player() const;
    [[nodiscard]] Value& player_data() const;
    [[nodiscard]] Entity* current_target() const;
    void set_current_target(Entity* target);
    [[nodiscard]] std::string current_map_name() const;
    [[nodiscard]] engine::Node* minimap() const { return _minimap.get(); }
    [[nodiscard]] Entity* _find_player_by_id(std::int64_t id) const;
    [[nodiscard]] bool has_collision_at(int x, int y, std::optional<int> z = std::nullopt) const;

    // What a press or a drag at this point of the world means: the top of the pile of
    // the cell under it on the local character's floor; when that pile is empty, the
    // top of the pile on the anchor cell of the map object drawn there. Empty when
    // nothing is there or there is no local character.
    [[nodiscard]] TileStackThing thing_at(engine::Vector2 world_pos) const;
    [[nodiscard]] TileStackThing thing_at(engine::Vector2 world_pos, int floor_z) const;

    // --- the entry ---
    bool staged_entry = false;  // set by character select before the scene enters the tree
    [[nodiscard]] int entry_chunks() const { return _entry_chunks; }
    [[nodiscard]] engine::Vector2i entry_spawn_cell() const { return {_entry_spawn[0], _entry_spawn[1]}; }
    [[nodiscard]] int entry_spawn_floor() const { return _entry_spawn[2]; }
    engine::Signal<float> entry_progressed;
    engine::Signal<> entry_map_built;
    engine::Signal<> entry_finished;
    void set_staged_entry(bool staged) override { staged_entry = staged; }
    [[nodiscard]] engine::Signal<float>& entry_progressed_signal() override { return entry_progressed; }
    [[nodiscard]] engine::Signal<>& entry_map_built_signal() override { return entry_map_built; }
    [[nodiscard]] engine::Signal<>& entry_finished_signal() override { return entry_finished; }

    // --- handlers the services and the interface reach (game_root_handlers.cpp) ---
    // Most invite popups on screen at once; one per kind and sender.
    static constexpr std::size_t MAX_INVITE_POPUPS = 5;
    void _on_tile_stacks(const Value& update) override;
    // A left click on an NPC greets it; the right click's menu comes with the radial menu.
    void _on_npc_clicked(NPCEntity* npc, const std::string& button) override;
    bool toggle_support_target(Entity* player) override;
    void _on_party_invite_received(const std::string& sender_name, const std::string& party_name);
    void _on_guild_invite_received(const Value& invite);
    void _on_friend_request_received(const Value& invite);
    void _on_chat_message_received(std::int64_t id, const std::string& channel, std::int64_t sender_id,
                                   const std::string& sender_name, const std::string& content, std::int64_t timestamp,
                                   bool is_replay);
    void toggle_debug_grid(bool enabled);
    void toggle_shadows(bool enabled);
    void _apply_stored_lights();
    [[nodiscard]] engine::Node* debug_grid() const { return _debug_grid.get(); }
    [[nodiscard]] std::vector<engine::Node*> invite_popups() const;
    void _on_death_screen_respawn_requested(const std::string& option) override;
    void _on_channel_switch_completed();
    void _on_combat_target_changed(Entity* old_target, Entity* new_target);
    void _on_combat_target_invalidated(Entity* target, const std::string& reason);
    // --- the pause and the ways out (game_root_pause.cpp) ---
    bool is_paused = false;  // the menu is open and the own character takes no input; the world goes on
    [[nodiscard]] PauseMenuLinks* pause_menu() const;
    void _toggle_pause();
    void _on_resume_game();
    void _on_quit_game();
    void _on_logout();
    // Also reached by the HUD's confirmed logout.
    void logout_to_login();
    // Whether the pause menu's character select may go on (the pause is closed when it may).
    bool _on_character_select() override;
    [[nodiscard]] bool _is_exit_blocked_by_combat() const;
    void _log_combat_block(const std::string& key);
    // The cancel key pauses; a left click on the ground walks.
    void _unhandled_input(engine::InputEvent& event) override;

    // --- support and follow targets (game_root_targets.cpp) ---
    bool set_support_target(Entity* target);
    bool toggle_support_target_by_id(std::int64_t player_id);
    [[nodiscard]] std::int64_t support_target_id() const;
    void set_follow_target_enabled(bool enabled);
    bool toggle_follow_player_target(Entity* target);
    [[nodiscard]] bool follow_target_enabled() const { return _follow_target_enabled; }
    [[nodiscard]] bool follow_tracks_combat_selection() const { return _follow_target_tracks_combat_selection; }
    [[nodiscard]] Entity* follow_target() const;
    [[nodiscard]] bool _valid_player_selection(const Entity* target) const;
    [[nodiscard]] bool _valid_follow_target(const Entity* target) const;
    void _on_manual_navigation_requested();
    void _prune_player_selections();
    // The least click-to-walk: a left click released on the cell it pressed, with no character there.
    void walk_to_cell(engine::Vector2i cell);
    void _walk_on_click(engine::InputEvent& event);
    engine::Signal<Entity*, Entity*> support_target_changed;
    engine::Signal<bool> follow_target_mode_changed;
    engine::Signal<Entity*, Entity*> follow_player_target_changed;

    void _ready() override;
    void _process(double delta) override;

private:
    void _construct();
    void _wire_hud();
    void _begin_entry();
    void _step_staged_entry(double delta);
    [[nodiscard]] bool _finish_entry();
    void _on_entry_view();
    void _back_to_login();
    void _wire_later_connections();
    void _wire_handlers();
    void _set_follow_player_target(Entity* target);
    void _sync_follow_target(Entity* target);
    // A popup for this kind and sender, or null when one is open already or the screen is full.
    [[nodiscard]] engine::Node* _open_invite(const std::string& kind, const std::string& sender);

    engine::ObjectRef<engine::Node2D> _world;
    engine::ObjectRef<engine::Node2D> _map;
    engine::ObjectRef<engine::Node2D> _layer;
    engine::ObjectRef<engine::Node2D> _players;
    engine::ObjectRef<engine::Node2D> _monsters;
    engine::ObjectRef<engine::Node2D> _world_items;
    engine::ObjectRef<engine::Node> _entity_manager;
    engine::ObjectRef<engine::Node> _map_manager;
    engine::ObjectRef<engine::Node> _network_router;
    engine::ObjectRef<engine::Node> _npc_dialog_manager;
    engine::ObjectRef<Entity> _support_target;
    engine::ObjectRef<Entity> _follow_target;
    bool _follow_target_enabled = false;
    bool _follow_target_tracks_combat_selection = false;
    std::optional<engine::Vector2i> _walk_press_cell;
    engine::ObjectRef<engine::Node> _camera;
    engine::ObjectRef<engine::Node> _minimap;
    engine::ObjectRef<engine::Node> _hud;
    engine::ObjectRef<engine::Node> _debug_grid;
    std::vector<std::pair<std::string, engine::ObjectRef<engine::Node>>> _invites;  // kind|sender -> popup
    int _entry_spawn[3] = {0, 0, 0};
    int _entry_chunks = 0;
    bool _waiting_for_view = false;
    bool _leaving = false;
    double _entry_elapsed = 0.0;
    mutable Value _no_player_data = Value::object();  // read through player_data() without a registry
};

}  // namespace game
