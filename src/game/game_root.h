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
//     TeamPingController                         (last, so it sees input first)

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/render/Node2D.h"
#include "src/map/staged_entry_scene.h"
#include "src/ui/drag_drop_links.h"
#include "src/ui/combat_view_links.h"
#include "src/ui/minimap_scene_links.h"
#include "src/ui/game_root_links.h"
#include "src/entities/game_scene_links.h"
#include "src/map/tile_stack.h"

namespace engine {
class InputEvent;
class SceneTree;
class Texture2D;
}

namespace game {

class InviteNotificationLinks;

class Entity;
class EntityManager;
class HudLinks;
class Monster;
class RadialMenu;
class RemotePlayer;
class WorldItem;
struct RadialMenuOption;
struct RadialMenuTarget;
class GameCamera;
class GameMap;
class LocalPlayer;
class MapManager;
class NetworkRouter;
class NPCDialogManager;
class PauseMenuLinks;
class NPCEntity;
class SpriteObjectLayer;
class TeamPingController;
class TransientVFXHost;
class WorldItem;

class GameRoot : public engine::Node2D,
                 public GameSceneLinks,
                 public GameRootLinks,
                 public CombatViewLinks,
                 public MinimapSceneLinks,
                 public StagedEntryScene,
                 public DragDropLinks {
public:
    using Value = engine::Value;
    static constexpr std::string_view NODE_NAME = "Game";
    static constexpr std::string_view SCENE = "scenes/game/Game";
    static constexpr std::string_view LOGIN_SCENE = "scenes/menu/LoginScreen";
    // A staged entry that has not seen its first world update by then gives up.
    static constexpr double WORLD_ENTRY_TIMEOUT_S = 30.0;
    // After the first view, the cover waits at most this long for new pictures still on their
    // way to the renderer (their first upload is spread over frames), so the world shows whole.
    static constexpr double ENTRY_PICTURES_WAIT_S = 3.0;
    // Under the cover, from this many frames on (the first chunks have been read by then), one
    // monster look a frame is made ahead, so the first monsters in view do not read their sheets
    // in the frame that lifts the cover.
    static constexpr int ENTRY_LOOKS_FROM_FRAME = 3;
    // With them, the pictures of this many catalog item kinds a frame (small icons and bubbles).
    static constexpr int ENTRY_ITEM_PICTURES_PER_FRAME = 4;
    // The interface's canvas (and the overlay layer after it): above every canvas that draws on
    // the world, whose numbers stay below (the plates and labels, the ping markers, the
    // smoothing and shadow passes), and below the windows, notices and tooltips.
    static constexpr int UI_LAYER = 10;

    explicit GameRoot(std::string name = std::string(NODE_NAME));
    // With a map of another kind (tests that script the streaming).
    GameRoot(std::string name, std::unique_ptr<GameMap> map);
    ~GameRoot() override;

    // Registers this scene and the scenes it instantiates (characters, ground items).
    static void register_scene(engine::SceneTree& tree);

    // --- the layout ---
    [[nodiscard]] engine::Node2D* world() const { return _world.get(); }
    [[nodiscard]] GameMap* game_map() const override;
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
    [[nodiscard]] engine::Node2D* root_node() override { return this; }
    [[nodiscard]] GameCamera* game_camera() const override;
    [[nodiscard]] LocalPlayer* local_player() const override;
    [[nodiscard]] Value& player_data() const;
    [[nodiscard]] Entity* current_target() const override;
    void set_current_target(Entity* target);
    // --- what the HUD's combat overlays read (CombatViewLinks) ---
    [[nodiscard]] engine::Node* combat_root_node() override { return this; }
    [[nodiscard]] Entity* combat_local_player() const override;
    [[nodiscard]] const MonsterMap* combat_monsters() const override;
    [[nodiscard]] Entity* combat_target() const override { return current_target(); }
    [[nodiscard]] std::string current_map_name() const;
    // --- what the minimap reads (MinimapSceneLinks) ---
    [[nodiscard]] Entity* minimap_local_player() const override;
    [[nodiscard]] GameMap* minimap_game_map() const override { return game_map(); }
    [[nodiscard]] const EntityRegistries* minimap_entities() const override;
    [[nodiscard]] engine::Node* minimap() const { return _minimap.get(); }
    // A minimap that arrives after the HUD was wired (a rebuilt HUD, tests).
    void set_minimap(engine::Node* minimap) { _minimap = minimap; }
    [[nodiscard]] Entity* _find_player_by_id(std::int64_t id) const;
    [[nodiscard]] bool has_collision_at(int x, int y, std::optional<int> z = std::nullopt) const;

    // What a press or a drag at this point of the world means: the top of the pile of
    // the cell under it on the local character's floor; when that pile is empty, the
    // top of the pile on the anchor cell of the map object drawn there. Empty when
    // nothing is there or there is no local character.
    [[nodiscard]] TileStackThing _top_thing_at(engine::Vector2 world_pos) const;
    [[nodiscard]] TileStackThing _top_thing_at(engine::Vector2 world_pos, int floor_z) const;

    // --- the entry ---
    bool staged_entry = false;  // set by character select before the scene enters the tree
    [[nodiscard]] int entry_chunks() const { return _entry_chunks; }
    [[nodiscard]] engine::Vector2i entry_spawn_cell() const { return {_entry_spawn[0], _entry_spawn[1]}; }
    [[nodiscard]] int entry_spawn_floor() const { return _entry_spawn[2]; }
    engine::Signal<float> entry_progressed;
    engine::Signal<> entry_map_built;
    engine::Signal<> entry_finished;
    // Staged, the HUD's closed windows are also made over the entry's frames.
    void set_staged_entry(bool staged) override;
    [[nodiscard]] engine::Signal<float>& entry_progressed_signal() override { return entry_progressed; }
    [[nodiscard]] engine::Signal<>& entry_map_built_signal() override { return entry_map_built; }
    [[nodiscard]] engine::Signal<>& entry_finished_signal() override { return entry_finished; }

    // --- handlers the services and the interface reach (game_root_handlers.cpp) ---
    // Invite cards on screen at once; one per kind and sender, a newer one replacing it.
    // The rest wait, oldest first, and show as cards are answered.
    static constexpr std::size_t MAX_INVITE_POPUPS = 3;
    static constexpr std::size_t MAX_WAITING_INVITES = 32;
    void _on_tile_stacks(const Value& update) override;
    bool toggle_support_target(Entity* player) override;
    void _on_party_invite_received(const std::string& sender_name, const std::string& party_name);
    void _on_guild_invite_received(const Value& invite);
    void _on_friend_request_received(const Value& invite);
    void _on_chat_message_received(std::int64_t id, const std::string& channel, std::int64_t sender_id,
                                   const std::string& sender_name, const std::string& content, std::int64_t timestamp,
                                   bool is_replay);
    void toggle_debug_grid(bool enabled) override;
    void toggle_shadows(bool enabled) override;
    void _apply_stored_lights();
    [[nodiscard]] engine::Node* debug_grid() const { return _debug_grid.get(); }
    [[nodiscard]] std::vector<engine::Node*> invite_popups() const;
    [[nodiscard]] std::size_t waiting_invites() const { return _waiting_invites.size(); }
    // A respawn not granted by then (no own entry that clears death) shows the death screen again.
    static constexpr double RESPAWN_ANSWER_WAIT_S = 5.0;
    void _on_death_screen_respawn_requested(const std::string& option) override;
    // The way out of a scene that cannot start: nothing is cleared.
    void _return_to_login();
    void _on_channel_switch_completed();
    void _on_combat_target_changed(Entity* old_target, Entity* new_target);
    void _on_combat_target_invalidated(Entity* target, const std::string& reason);
    [[nodiscard]] bool offers_item_pickup() const override { return true; }
    // The map object's action at a point as the menu entry a ground item adds to its own choices.
    [[nodiscard]] Value tile_action_entry_at(engine::Vector2 world_pos, int floor_z) const override;
    // --- the overlay's item labels (game_root_world_labels.cpp) ---
    // A labelled floating item: picked up from beside it, else walked to.
    void _on_floating_item_clicked(std::int64_t item_id, engine::Vector2i tile, int item_z);
    // The controller of team pings, the root's last child (game_root_pings.cpp).
    [[nodiscard]] TeamPingController* team_ping_controller() const;
    // A ground item or map object is being dragged across the world (what hover, labels and pings ask).
    [[nodiscard]] static bool world_drag_running();
    // --- the pause and the ways out (game_root_pause.cpp) ---
    [[nodiscard]] PauseMenuLinks* pause_menu() const;
    void _toggle_pause();
    void _on_resume_game();
    void _on_quit_game();
    void _on_logout();
    // Also reached by the HUD's confirmed logout.
    void logout_to_login() override;
    // Whether the pause menu's character select may go on (the pause is closed when it may).
    bool _on_character_select() override;
    [[nodiscard]] bool _is_exit_blocked_by_combat() const;
    void _log_combat_block(const std::string& key);

    // --- pointer input over the world (game_root_pointer.cpp) ---
    // How far, in world units, the pointer travels from a press before a drag starts.
    static constexpr float WORLD_DRAG_START_PX = 6.0f;
    // A drag armed by a left press: what lay on top there, and the world point of the press.
    struct ArmedWorldDrag {
        TileStackThing thing;
        engine::Vector2 press;
    };
    bool lmb_started_on_world = false;
    bool lmb_started_on_monster = false;
    bool lmb_started_on_player = false;
    std::optional<ArmedWorldDrag> _world_drag;
    void _input(engine::InputEvent& event) override;
    void _unhandled_input(engine::InputEvent& event) override;
    [[nodiscard]] engine::Vector2 world_point(engine::Vector2 screen) const;
    // A pile entry of a ground item the registry still holds and that takes input, else null.
    [[nodiscard]] WorldItem* _ground_item_of(const TileStackThing& thing) const;
    void _arm_world_drag(engine::Vector2 world_pos);
    void _maybe_start_world_drag(engine::Vector2 world_pos, bool left_held);
    [[nodiscard]] std::shared_ptr<const engine::Texture2D> _object_drag_icon(std::int32_t id) const;
    // What the drag service asks of the scene (DragDropLinks).
    [[nodiscard]] GroundItem ground_item_state(std::int64_t item_id) const override;
    [[nodiscard]] engine::Vector2 screen_to_world(engine::Vector2 screen) const override { return world_point(screen); }
    // The requests of walk-then-act (below) are also the drops' (DragDropLinks).

    // --- skill tile targeting (game_root_targeting.cpp) ---
    static constexpr engine::Color SKILL_TARGET_MARKER_VALID{0.31f, 0.88f, 1.0f, 0.95f};
    static constexpr engine::Color SKILL_TARGET_MARKER_INVALID{1.0f, 0.31f, 0.28f, 0.95f};
    static constexpr float SKILL_TARGET_MARKER_FILL_ALPHA = 0.16f;
    static constexpr std::string_view SKILL_TARGET_MARKER_NODE = "SkillTargetMarker";
    // The area shown never spans more than this many cells from its centre; a field
    // pattern keeps at most MAX_TILE_OFFSETS cells, each within MAX_TILE_OFFSET of the pointer.
    static constexpr int MAX_EFFECT_RADIUS = 16;
    static constexpr std::size_t MAX_TILE_OFFSETS = 64;
    static constexpr int MAX_TILE_OFFSET = 16;
    bool begin_skill_tile_targeting(const std::string& skill_id, int max_range, int effect_radius = 0,
                                    const std::string& effect_scope = "", int effect_max_targets = 0,
                                    const std::string& targeting_type = "tile",
                                    const std::vector<engine::Vector2i>& tile_offsets = {}) override;
    bool cancel_skill_tile_targeting(bool emit_cancelled = true) override;
    [[nodiscard]] bool is_skill_tile_targeting(const std::string& skill_id = "") const override;
    [[nodiscard]] static bool tile_in_chebyshev_range(engine::Vector2i origin, engine::Vector2i tile, int max_range);
    [[nodiscard]] static engine::Vector2i world_to_grid_tile(engine::Vector2 world_position);
    // The world pointer input asks this first; true when the targeting took the event.
    bool _handle_skill_target_mouse_button(engine::InputEvent& event, engine::Vector2 world_position);
    [[nodiscard]] bool _skill_target_wants_mouse() const { return _skill_target.active || _skill_target.cancel_release_pending; }
    [[nodiscard]] engine::Node2D* skill_target_marker() const;
    [[nodiscard]] bool skill_target_marker_valid() const { return _skill_target.marker_valid; }
    [[nodiscard]] std::int64_t _dead_player_id_at(engine::Vector2i cell) const;
    [[nodiscard]] std::int64_t _living_player_id_at(engine::Vector2i cell) const;

    // --- support and follow targets (game_root_targets.cpp) ---
    bool set_support_target(Entity* target);
    bool toggle_support_target_by_id(std::int64_t player_id) override;
    [[nodiscard]] std::int64_t support_target_id() const override;
    void set_follow_target_enabled(bool enabled) override;
    bool toggle_follow_player_target(Entity* target);
    [[nodiscard]] bool follow_target_enabled() const override { return _follow_target_enabled; }
    [[nodiscard]] bool follow_tracks_combat_selection() const { return _follow_target_tracks_combat_selection; }
    [[nodiscard]] Entity* follow_target() const;
    [[nodiscard]] bool _valid_player_selection(const Entity* target) const;
    [[nodiscard]] bool _valid_follow_target(const Entity* target) const;
    void _on_manual_navigation_requested();
    void _prune_player_selections();
    // Walks the own character to the cell, follow mode off first.
    void walk_to_cell(engine::Vector2i cell);
    engine::Signal<Entity*, Entity*> follow_player_target_changed;

    // --- context menus (game_root_menus.cpp) ---
    static constexpr int MAX_PICK_HITS = 10;
    static constexpr std::size_t MAX_LOG_NAME = 64;
    [[nodiscard]] RadialMenu* radial_menu() const override;
    // While the menu is open or was closed less than a moment ago, the world takes no pointer input.
    [[nodiscard]] bool _radial_menu_takes_input(const engine::InputEvent& event) const;
    // The right button released over the world at this point: the menu of what lies there.
    void _handle_right_click(engine::Vector2 world_position);
    void _on_monster_clicked(std::int64_t monster_id, const std::string& button) override;
    // Left greets the NPC, right opens its menu.
    void _on_npc_clicked(NPCEntity* npc, const std::string& button) override;
    // The map object's action entry at a point on a floor (none without an object, a known action or the job).
    [[nodiscard]] std::optional<RadialMenuOption> _tile_action_option_at(engine::Vector2 world_pos, int z) const;
    // The object whose picture covers the point's cell on that floor as a tile action's target, or null.
    [[nodiscard]] Value _sprite_object_target_at(engine::Vector2 world_pos, int z) const;
    void _on_radial_menu_option(const std::string& action, const RadialMenuTarget& target);
    void _clear_attack_target();
    bool _send_attack_target(std::int64_t target_id, const std::string& target_type);
    [[nodiscard]] bool _pvp_allowed_with(const Entity* target) const;
    [[nodiscard]] bool _action_locked_by_job(std::int64_t action_id) const;
    void _open_outfit_panel();
    [[nodiscard]] engine::Node* outfit_panel() const { return _outfit_panel.get(); }
    // A name from the server as a log line shows it: literal, trimmed, at most MAX_LOG_NAME characters.
    [[nodiscard]] static std::string log_name(std::string_view name);
    engine::Vector2 stored_click_position;
    bool look_action_triggered = false;  // the two-button look is held

    // --- walk-then-act (game_root_walk_act.cpp) ---
    static constexpr int GUARDIAN_STRIKE_INITIATION_RANGE = 5;
    static constexpr std::string_view GUARDIAN_STRIKE = "guardian_strike";
    // Sent at once from beside the item, else after walking there; false on another floor.
    bool request_item_pickup(std::int64_t item_id, engine::Vector2i tile, int item_z, const Value& to = Value::object(),
                             std::int64_t quantity = 0) override;
    void request_ground_move(std::int64_t item_id, engine::Vector2i item_tile, int item_z, engine::Vector2i target,
                             std::int64_t quantity = 0) override;
    void request_object_move(std::int32_t object_id, engine::Vector2i cell, int floor_z, engine::Vector2i target) override;
    void _request_tile_action(const Value& target);
    [[nodiscard]] bool _in_tile_action_range(const Value& target) const;
    void _send_tile_action(const Value& target);
    // False when the skill walks to nobody (the caller sends it itself); true when taken over.
    bool request_entity_skill_cast(const std::string& skill_id, std::int64_t target_id, int cast_range) override;
    bool cancel_pending_entity_skill(const std::string& reason = "superseded") override;
    [[nodiscard]] const Value& pending_entity_skill() const { return _pending_entity_skill; }
    void _move_player_to_position(engine::Vector2 world_pos);
    void _on_reached_interact_target(const Value& payload);
    void _on_pending_interact_cancelled(const Value& payload, const std::string& reason);

    // --- look lines (game_root_look.cpp) ---
    void _look_at_position(engine::Vector2 world_pos);
    void _add_look_log(HudLinks* hud, const std::string& template_key, const std::string& subject, int grid_x,
                       int grid_y, int grid_z, const std::string& identifier = "", const std::string& profession = "",
                       bool position_2d = false);
    // The typed runs of one look line, from the translated templates.
    [[nodiscard]] static Value compose_look_runs(const std::string& template_key, const std::string& subject,
                                                 int grid_x, int grid_y, int grid_z, const std::string& identifier,
                                                 const std::string& profession, bool position_2d);
    void _look_at_npc(const NPCEntity* npc);
    // The terrain's name key of a ground cell by tileset source and atlas coordinates.
    // "TERRAIN_" and the master tileset's category of the tile, upper case, when that text is
    // translated; else "LOOK_TERRAIN_DEFAULT".
    [[nodiscard]] static std::string terrain_name_key(int source_id, engine::Vector2i atlas);

    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    void _show_monster_menu(Monster* monster, engine::Vector2 screen_position);
    void _show_player_menu(RemotePlayer* player, engine::Vector2 screen_position);
    void _show_self_menu(LocalPlayer* local, engine::Vector2 screen_position);
    void _show_npc_menu(NPCEntity* npc, engine::Vector2 screen_position);
    void _show_tile_action_menu(const Value& target, engine::Vector2 screen_position);
    void _show_default_menu(engine::Vector2 screen_position);
    // The least menu of a ground item until the item keeps its own: look and pick up.
    void _show_ground_item_menu(WorldItem* item, engine::Vector2 screen_position);
    void _on_ground_item_option(const std::string& action, WorldItem* item);
    void _append_tile_action_option(std::vector<RadialMenuOption>& options, const engine::Node2D* entity) const;
    [[nodiscard]] RadialMenuOption _attack_option(const Entity* target, const std::string& action,
                                                  const std::string& icon) const;
    [[nodiscard]] engine::Vector2 _pointer_screen_position() const;
    [[nodiscard]] HudLinks* _hud_links() const;
    void _make_combat_target(Entity* target);
    void _end_entity_skill_approach(const std::string& reason);
    void _entity_skill_arrived(const Value& payload);
    void _entity_skill_on_target_changed(Entity* new_target);
    void _entity_skill_on_target_invalidated(Entity* target, const std::string& reason);
    [[nodiscard]] Entity* _resolve_entity_skill_target(std::int64_t target_id) const;
    [[nodiscard]] bool _valid_entity_skill_target(const Entity* target, std::int64_t target_id) const;
    [[nodiscard]] std::int64_t _entity_skill_live_distance(const Entity* target) const;
    [[nodiscard]] bool _local_entity_skill_movement_settled() const;

    void _construct();
    void _wire_hud();
    void _begin_entry();
    void _step_staged_entry(double delta);
    [[nodiscard]] bool _finish_entry();
    void _on_entry_view();
    void _back_to_login();
    void _watch_respawn(double delta);
    void _wire_later_connections();
    void _wire_handlers();
    void _wire_world_labels();
    void _add_team_ping_controller();
    void _set_follow_player_target(Entity* target);
    void _sync_follow_target(Entity* target);
    // A popup for this kind and sender, or null when one is open already or the screen is full.
    // Fills a new card and wires its answers.
    using InviteFill = std::function<void(engine::Node& card, InviteNotificationLinks& links)>;
    void _open_invite(const std::string& kind, const std::string& sender, InviteFill fill);
    void _show_invite(const std::string& key, const InviteFill& fill, std::size_t slot);
    void _show_waiting_invites();
    // The first card's top: below an open minimap in the right column.
    [[nodiscard]] float _invite_top(float left) const;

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
    struct SkillTargeting {
        bool active = false;
        std::string skill_id;
        int range = 0;
        int radius = 0;
        std::string scope;
        int max_targets = 0;
        std::string type = "tile";
        std::vector<engine::Vector2i> offsets;
        bool press_on_world = false;
        bool cancel_release_pending = false;
        bool marker_valid = false;
    };
    void _build_skill_target_marker();
    void _update_skill_target_marker(engine::Vector2 world_position);
    void _set_skill_target_marker_valid(bool valid);
    void _select_skill_target_at(engine::Vector2 world_position);
    void _end_skill_tile_targeting();
    [[nodiscard]] engine::Vector2i _skill_target_origin() const;
    [[nodiscard]] int _skill_target_floor() const;
    [[nodiscard]] bool _skill_target_cell_valid(engine::Vector2i cell) const;
    void _set_pointer_shape(bool cross) const;
    SkillTargeting _skill_target;
    engine::ObjectRef<engine::Node2D> _skill_marker;  // the area marker or the marker node
    void _on_world_drag_ended(std::int64_t item_id);
    engine::ObjectRef<engine::Node> _camera;
    engine::ObjectRef<engine::Node> _minimap;
    engine::ObjectRef<engine::Node> _hud;
    engine::ObjectRef<engine::Node> _debug_grid;
    engine::ObjectRef<engine::Node> _outfit_panel;
    bool _left_held = false, _right_held = false;  // followed in the input stage, for the two-button look
    Value _pending_entity_skill = Value::object();
    engine::ObjectRef<engine::Node> _team_pings;
    std::vector<std::pair<std::string, engine::ObjectRef<engine::Node>>> _invites;  // kind|sender -> popup
    std::deque<std::pair<std::string, InviteFill>> _waiting_invites;               // kind|sender -> its filling
    int _entry_spawn[3] = {0, 0, 0};
    int _entry_chunks = 0;
    bool _waiting_for_view = false;
    double _pictures_waited_s = -1.0;  // >= 0: the view came, new pictures are still on their way
    std::uint64_t _view_came_frame = 0;  // the tree's frame the first view came in
    void _spread_new_pictures(bool spread);
    bool _leaving = false;
    double _entry_elapsed = 0.0;
    int _entry_frames = 0;
    std::optional<double> _respawn_wait_s;  // counting while a respawn awaits the server's word
    mutable Value _no_player_data = Value::object();  // read through player_data() without a registry
};

}  // namespace game
