#pragma once
// The registry of what lives on the map, keyed by the server's ids: the own
// character, other players, monsters, NPCs and ground items. It applies every
// world update as it comes (vitals, zones, combat flags, light and death of the own
// character, updates and first sights of the others), keeps a 1.5 s grace before a
// character that left the view goes, answers lookups by id, and decides what of it
// is drawn and touchable given the floors the map shows, and the combat target.
// Ground items are kept in their container by row, column and pile position.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "src/entities/entity_registries.h"
#include "src/services/game_event_parsers.h"
#include "src/systems/hover_card_target.h"
#include "src/map/tile_stack.h"

namespace game {

class Entity;
class GameMap;
class HoverCardView;
class LocalPlayer;
class Monster;
class NPCEntity;
class RemotePlayer;
class WorldItem;
class WorldUI;

class EntityManager : public engine::Node, public EntityRegistries {
public:
    using Value = engine::Value;
    static constexpr std::string_view NODE_NAME = "EntityManager";
    static constexpr double DESPAWN_GRACE_S = 1.5;
    // Most characters or items one registry keeps: a server that sends more gets one warning.
    static constexpr std::size_t MAX_PER_REGISTRY = 4096;
    static constexpr float MOVE_IGNORE_PX = 2.0f;
    static constexpr float MOVE_SNAP_PX = 100.0f;
    static constexpr float PLACEHOLDER_RANGE_PX = 800.0f;
    static constexpr int DEFAULT_MOVE_MS = 400;
    // Bounds of server numbers before use.
    static constexpr std::int64_t MAX_CELL = 1 << 24;
    static constexpr std::int64_t MAX_STEP_MS = 10000;
    static constexpr std::int64_t MAX_RESPAWN_S = 3600;
    static constexpr double MAX_LIGHT_RADIUS = 32.0;

    EntityManager();
    ~EntityManager() override;

    // --- set by the scene's root ---
    // The session's own record, shared (never copied): what is written here the session sees.
    void set_player_data(Value& record) { _player_data = &record; }
    [[nodiscard]] Value& player_data() const { return *_player_data; }
    engine::ObjectRef<engine::Node> players_container;
    engine::ObjectRef<engine::Node> monsters_container;
    engine::ObjectRef<engine::Node> world_items_container;
    engine::ObjectRef<engine::Node> world_ui;

    // --- the registries (the characters' are EntityRegistries') ---
    Registry<WorldItem> world_items;
    std::unordered_map<std::int64_t, double> pending_despawn;  // players
    std::unordered_map<std::int64_t, double> pending_despawn_monsters;
    std::unordered_map<std::int64_t, double> pending_despawn_npcs;
    [[nodiscard]] LocalPlayer* local_player() const;
    [[nodiscard]] std::int64_t local_id() const;

    // --- operations ---
    void create_local_player();
    void _apply_world_update(const Value& update);
    void on_other_player_spawned(const Value& spawn);
    void on_other_player_moved(std::int64_t player_id, WireCell cell, std::int64_t move_duration_ms);
    void on_other_player_faced(std::int64_t player_id, const std::string& facing);
    void on_player_outfit_updated(std::int64_t player_id, const Value& outfit);
    void on_player_shop_updated(std::int64_t player_id, const Value& shop);
    void on_trade_opened(const Value& data);
    void on_trade_closed(const Value& data);
    void on_player_despawned(std::int64_t player_id);
    void on_entity_removed(std::int64_t entity_id, const std::string& entity_type, const std::string& reason);
    void on_item_despawned(std::int64_t item_id);
    [[nodiscard]] Entity* find_player_by_id(std::int64_t player_id) const;
    // A static body at the cell centre, or a monster on the cell; `z` defaults to the local floor.
    [[nodiscard]] bool has_collision_at(int x, int y, std::optional<int> z = std::nullopt) const;
    void clear_all_entities();

    // --- what is drawn and touched, and the combat target ---
    void _update_entity_visibility(int player_z);
    void apply_floor_visibility(Entity* node, int entity_z, bool force_hidden = false);
    void apply_item_floor_visibility(WorldItem* item);
    [[nodiscard]] int contact_floor() const { return _visibility_player_z; }
    [[nodiscard]] Entity* current_target() const;
    void set_target(Entity* node) { _set_target(node, ""); }
    void _set_target(Entity* node, const std::string& reason);
    void on_party_updated(const Value& party_data);
    void on_language_changed(const std::string& locale);
    void set_local_respawn_countdown(int seconds_left);
    [[nodiscard]] bool is_party_member(std::int64_t player_id) const { return _party_members.contains(player_id); }
    // The overhead display when the scene root set one.
    [[nodiscard]] WorldUI* overlay() const;

    // --- hover (entity_manager_hover.cpp) ---
    // How near the pointer must come to a character's origin, px.
    static constexpr float HOVER_MONSTER_PX = 16.0f;
    static constexpr float HOVER_PLAYER_PX = 24.0f;
    static constexpr float HOVER_LOCAL_PX = 24.0f;
    static constexpr float HOVER_NPC_PX = 20.0f;
    // Once a frame from the scene root: the tint of the hovered character, the highlight of a
    // usable map object under the pointer and the hover card's target.
    void update_hover(bool is_paused, double frame_seconds);
    // The pulse of the hover tint at `msec` since start: 1.2 to 1.5.
    [[nodiscard]] static float hover_brightness(std::uint64_t msec);
    [[nodiscard]] const HoverCardTarget& hover_card_target() const { return _hover_card_target; }
    // The hover card layer, made the first time there is something to describe.
    [[nodiscard]] engine::Node* object_tooltip() const { return _object_tooltip.get(); }
    engine::ObjectRef<Entity> hovered_entity;
    engine::ObjectRef<Entity> previous_hovered_entity;
    // Whether something of the world is being dragged (set by the scene root); the hover stands back.
    std::function<bool()> world_drag_running;

    // --- ground items' order ---
    void reorder_tile_items(const Tile& tile);
    void sort_world_items();
    std::uint64_t item_sorts = 0;  // sorts of the items layer run (at most one a frame)
    // Down the screen, then across, then up the pile: later draws on top.
    [[nodiscard]] static bool item_draw_order(const WorldItem* a, const WorldItem* b);

    // --- signals ---
    engine::Signal<LocalPlayer*> local_player_created;
    engine::Signal<const std::string&> pvp_zone_changed;
    engine::Signal<bool, bool> combat_status_changed;
    engine::Signal<Monster*> monster_death_visual_requested;
    engine::Signal<Entity*, Entity*> target_changed;
    engine::Signal<Entity*, const std::string&> target_invalidated;

    // Still accepted for the ground items' container alone (older callers).
    void set_world_items(engine::Node* container) { world_items_container = container; }
    [[nodiscard]] engine::Node* world_items_node() const { return world_items_container.get(); }

    void _ready() override;
    void _process(double delta) override;

    // The shown name of a monster type: the translation of "MONSTER_" + TYPE, else the type in words.
    [[nodiscard]] static std::string monster_display_name(const std::string& type);

private:
    void _apply_player_entry(const Value& entry, bool local_hit);
    void _apply_local_vitals(const Value& entry, bool local_hit);
    void _apply_remote_vitals(RemotePlayer* player, const Value& entry);
    void _apply_light(Entity* entity, const Value& light);
    void _apply_local_death(bool dead, int respawn_in_seconds);
    void _snap_player(RemotePlayer* player, const Value& position);
    void _spawn_monster(const Value& entry);
    void _spawn_npc(const Value& entry);
    void _spawn_item(const Value& entry);
    void _spawn_placeholder(std::int64_t player_id, WireCell cell);
    void _schedule(std::unordered_map<std::int64_t, double>& table, std::int64_t id, const char* field);
    void _tick_pending(std::unordered_map<std::int64_t, double>& table, double delta, const char* kind);
    void _finalise(const char* kind, std::int64_t id);
    void _remove_now(const char* kind, std::int64_t id);
    void _drop_if_target(Entity* entity);
    [[nodiscard]] bool _room_for(std::size_t size);
    // --- the overhead display (entity_manager_overlay.cpp) ---
    void _show_display(Entity* entity, const std::string& name, double max_hp, const std::string& type, double hp,
                       const std::string& party_name = "", const std::string& behavior = "");
    void _show_plate(Entity* entity);
    void _present_monster(Monster* monster, const Value& entry);
    void _present_player_titles(Entity* entity, const Value& entry);
    void _present_local_bars(const Value& entry, bool local_hit);
    void _drop_display(Entity* entity);
    // --- hover (entity_manager_hover.cpp) ---
    [[nodiscard]] bool _hover_suppressed(bool is_paused) const;
    void _clear_hover();
    [[nodiscard]] Entity* _entity_under(engine::Vector2 world, int floor_z, HoverCardTarget& card) const;
    [[nodiscard]] HoverCardView* _hover_card(bool create);

    Value _own_empty_record = Value::object();
    Value* _player_data = &_own_empty_record;
    engine::ObjectRef<LocalPlayer> _local_player;
    engine::ObjectRef<Entity> _current_target;
    std::unordered_map<std::int64_t, Value> _party_members;
    int _visibility_player_z = 0;
    bool _resort_due = false;
    engine::ObjectRef<engine::Node> _object_tooltip;
    HoverCardTarget _hover_card_target;
};

}  // namespace game
