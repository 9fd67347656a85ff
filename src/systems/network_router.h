#pragma once
// The game scene's switchboard between the game socket and the world: one table
// connects every world and combat signal of WebSocketServiceNew to the entity
// registry or to the router's own handlers. It applies each world update through
// the registry and then spawns the players seen for the first time, clears a cast
// source's state before the registry removes it, and on a map change or a lost
// connection clears every cast, multi-hit detail and transient effect. It changes
// no game state and sends nothing. Combat feedback, skills and casts, projectiles,
// relocations, gaits, healing fields and channelled actions live in their own files.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "src/services/web_socket_service_links.h"

namespace game {

class Entity;
class EntityManager;
class MapManager;
class Monster;
class NPCEntity;
class Projectile;
class TransientVFXHost;
class WebSocketServiceNew;

class NetworkRouter : public engine::Node {
public:
    using Value = engine::Value;
    static constexpr std::string_view NODE_NAME = "NetworkRouter";

    NetworkRouter();
    ~NetworkRouter() override;

    engine::ObjectRef<EntityManager> entity_manager;
    engine::ObjectRef<MapManager> map_manager;
    engine::ObjectRef<engine::Node> world_ui;
    // Shows a chat line's bubble over a character: through the world overlay unless replaced (tests listen here).
    std::function<void(Entity* speaker, const std::string& text, const std::string& speaker_name)> show_entity_chat;
    engine::ObjectRef<TransientVFXHost> effects_container;

    // Connects the table's rows to the service, in the table's order.
    void connect_websocket_new_signals(WebSocketServiceNew* ws_new);

    // The first-sight record of another player from its world-update entry.
    [[nodiscard]] static Value build_remote_player_spawn(const Value& entry);

    void _on_world_update_received(const Value& update);
    void _on_item_despawned_new(std::int64_t item_id);
    void _on_entity_removed_for_cast_cleanup(std::int64_t entity_id, const std::string& entity_type,
                                             const std::string& reason);
    void _on_map_changed(const Value& map);
    void _on_game_connection_lost();
    void _on_monster_death_visual_requested(Monster* monster);

    // --- finding the node of an id ---
    [[nodiscard]] Entity* find_player_node(std::int64_t id) const;
    [[nodiscard]] Entity* find_combat_target(std::int64_t id) const;
    [[nodiscard]] Entity* find_mobility_source(std::int64_t id) const;
    [[nodiscard]] Entity* find_cast_source(std::int64_t id) const;
    [[nodiscard]] Entity* find_action_character(std::int64_t id) const { return find_player_node(id); }
    [[nodiscard]] NPCEntity* find_npc(std::int64_t id) const;
    [[nodiscard]] Monster* find_monster(std::int64_t id) const;

    // --- the local floor ---
    [[nodiscard]] bool is_on_local_floor(const Entity* node) const;
    [[nodiscard]] bool is_cell_on_local_floor(WireCell cell) const;

    // --- combat feedback (network_router_combat.cpp) ---
    struct FloatingTextStyle {
        engine::Color color;
        int font_size = 16;
        engine::Color shadow_color;
    };
    static inline const engine::Color FLOATING_TEXT_DEFAULT_SHADOW{0, 0, 0, 0.9f};
    static inline const engine::Color MONSTER_DAMAGE_COLOR{0.96f, 0.93f, 0.82f, 1};
    static inline const engine::Color MONSTER_CRIT_COLOR{1, 1, 0, 1};
    static inline const engine::Color MONSTER_CRIT_SHADOW = FLOATING_TEXT_DEFAULT_SHADOW;
    static constexpr int MONSTER_CRIT_FONT_SIZE = 23;
    static inline const engine::Color OVERHEAD_SPEECH_COLOR{1, 0.647f, 0, 1};
    static constexpr std::string_view AUTOMATIC_ATTACK_SKILLS[] = {
        "left_hand", "right_hand", "unarmed_attack", "melee_attack", "ranged_attack", "wand_attack", "thrown_attack"};

    [[nodiscard]] static engine::Color _floating_text_color(std::string_view word);
    [[nodiscard]] static FloatingTextStyle floating_text_style(std::string_view wire_color, int font_size,
                                                               bool target_is_monster);
    [[nodiscard]] static std::string combat_outcome_from_data(const Value& data);
    [[nodiscard]] static bool should_play_potion_sfx(std::string_view kind) { return kind == "potion"; }
    // A server's speech key when it is one of ours: [A-Z0-9_]{1,64} with a translation; else empty.
    [[nodiscard]] static std::string speech_text(const std::string& text_key);

    void _on_floating_text_new(std::int64_t target_id, const std::string& text, const std::string& color,
                               std::int64_t source_id, std::int64_t font_size);
    void _on_multi_hit_floating_text_new(std::int64_t target_id, const Value& frames, double initial_delay_seconds,
                                         double interval_seconds);
    void _on_game_event_received(const Value& event);
    void _on_item_used(const std::string& item_id, std::int64_t iid, const std::string& kind);
    void _show_skill_incantation(Entity* source_node, const std::string& skill_id);
    void _show_entity_speech(const Value& event);
    void _on_entity_hurt(std::int64_t target_id);

    // --- skills and casts (network_router_casts.cpp, network_router_cast_bookkeeping.cpp) ---
    static constexpr std::string_view HAND_SKILLS[] = {"left_hand", "right_hand"};
    static constexpr std::string_view SUPPORT_CAST_SKILLS[] = {"blessing", "kyrie_eleison", "increase_agi", "angelus"};
    static constexpr std::string_view MAGE_TARGET_VFX_SKILLS[] = {"arcane_bolt", "rune_of_ruin", "arcane_word"};
    static constexpr std::string_view KNIGHT_TARGET_VFX_SKILLS[] = {"shield_bash", "guard_ally", "heavy_strike",
                                                                    "challenge"};
    static constexpr std::string_view ARCHER_TARGET_VFX_SKILLS[] = {"power_shot",      "mending_arrow", "double_strafe",
                                                                    "piercing_volley", "mark_target",   "rescue_bolt"};
    static constexpr std::string_view CUSTOM_AREA_VFX_ONLY_SKILLS[] = {
        "flame_wave", "frost_nova",      "sanctuary",      "healing_circle", "aegis_script",   "cleave",
        "shield_wall", "rallying_banner", "rain_of_arrows", "wind_ward",      "piercing_volley"};
    static constexpr std::string_view RESURRECTION_SKILL_ID = "arcane_ward";
    // What the server may size: an area's radius and a line's length in cells, an effect's time.
    static constexpr std::int64_t MAX_AREA_RADIUS = 16;
    static constexpr std::int64_t MAX_LINE_CELLS = 32;
    static constexpr std::int64_t MAX_EFFECT_MS = 600000;
    static constexpr std::size_t MAX_LIVE_CASTS = 4096;
    static constexpr std::size_t MAX_PENDING_MULTI_HITS = 256;
    static constexpr std::int64_t PENDING_MULTI_HIT_MS = 10000;
    static constexpr int BLADE_WHIRL_DEFAULT_HITS = 8;
    static constexpr int BLADE_WHIRL_MAX_HITS = 32;

    [[nodiscard]] static bool is_automatic_attack_skill(std::string_view skill_id);
    // {target_type, effect_scope, effect_radius, effect_max_targets}, or {} without a usable area.
    [[nodiscard]] static Value normalize_area_metadata(const Value& entry);
    [[nodiscard]] Value _area_metadata_for_skill(const std::string& skill_id) const;
    [[nodiscard]] static std::int64_t clamp_effect_ms(std::int64_t ms);

    void _on_skill_used(std::int64_t source_id, const std::string& skill_id, std::int64_t cooldown_ms,
                        std::int64_t target_id);
    void _on_melee_attack_presented(std::int64_t source_id, std::int64_t target_id, const std::string& attack_kind,
                                    const std::string& weapon_family, const std::string& weapon_def_id,
                                    const std::string& hand_skill_id, std::int64_t source_x, std::int64_t source_y,
                                    std::int64_t tile_z);
    void _on_skill_cast_failed(std::int64_t source_id, const std::string& skill_id, const std::string& reason);
    void _on_skill_multi_hit_resolved(std::int64_t source_id, const std::string& skill_id, std::int64_t target_id,
                                      std::int64_t sequence_id, std::int64_t resolved_hit_count);
    void _on_skill_aoe_used(std::int64_t source_id, const std::string& skill_id, WireCell center);
    void _on_skill_chain_jump(const Value& event);
    void _on_skill_cast_started(std::int64_t source_id, std::int64_t cast_id, const std::string& skill_id,
                                std::int64_t duration_ms, std::optional<WireCell> aoe_center,
                                std::int64_t remaining_ms = -1, std::int64_t target_id = 0);
    void _on_skill_cast_cancelled(std::int64_t source_id, std::int64_t cast_id, const std::string& skill_id,
                                  const std::string& reason, std::optional<WireCell> aoe_center);
    void _on_skill_cast_completed(std::int64_t source_id, std::int64_t cast_id, const std::string& skill_id);
    void _on_live_charge_line(const Value& event);
    bool _retire_skill_cast(std::int64_t source_id, std::int64_t cast_id, bool successful);
    void _clear_skill_cast_for_source(std::int64_t source_id);
    void _detach_skill_cast_actor(std::int64_t source_id);
    void _clear_active_skill_casts();
    void _sync_active_skill_casts(const Value& entities);
    void _wind_up_charge(std::int64_t source_id, WireCell from, WireCell to);
    // The charge row: false (and a debug line) for a line longer than MAX_LINE_CELLS.
    bool _show_charge_line(std::int64_t source_id, std::int64_t cast_id, const std::string& skill_id, WireCell from,
                           WireCell to, std::int64_t duration_ms, std::int64_t remaining_ms);
    [[nodiscard]] std::int64_t active_skill_cast_id(std::int64_t source_id) const;
    [[nodiscard]] static std::string cast_owner_token(std::int64_t source_id, std::int64_t cast_id);

    // --- projectiles, relocations, gaits, fields, channelled actions (network_router_motion.cpp) ---
    static constexpr std::size_t MAX_ACTIVE_PROJECTILES = 48;
    static constexpr std::size_t MAX_HEALING_FIELDS = 128;

    [[nodiscard]] static std::string gait_for(const Value& conditions);
    [[nodiscard]] static std::int64_t swift_foot_remaining_ms(const Value& conditions);

    void _on_projectile_fired(const std::string& projectile_id, engine::Vector2i from_tile, engine::Vector2i to_tile,
                              std::int64_t tile_z, std::int64_t duration_ms);
    void _recycle_projectile(Projectile* projectile);
    void _on_monster_attacked(std::int64_t monster_id, engine::Vector2i from_tile, engine::Vector2i to_tile);
    void _on_mobility_relocated(std::int64_t source_id, const std::string& skill_id, const Value& relocation);
    void _sync_gaits(const Value& players);
    void _sync_swift_foot_conditions(const Value& players);
    void _sync_entity_condition_vfx(const Value& entities, const std::string& entity_type);
    void _sync_healing_fields(const Value& update);
    void _on_action_started(std::int64_t player_id, std::int64_t duration_ms, WireCell tile, std::int64_t action_id);
    void _on_action_cancelled(std::int64_t player_id);
    [[nodiscard]] std::size_t projectiles_in_flight() const { return _active_projectiles.size(); }
    [[nodiscard]] std::size_t projectiles_parked() const { return _projectile_pool.size(); }
    [[nodiscard]] std::size_t projectiles_made() const { return _projectiles_made; }
    [[nodiscard]] const std::vector<engine::ObjectRef<Projectile>>& active_projectiles() const {
        return _active_projectiles;
    }
    [[nodiscard]] bool has_shader_cast(std::int64_t player_id) const { return _shader_casts.contains(player_id); }

    void _exit_tree() override;

    // Source id -> its live cast {cast_id, skill_id, duration_ms, target_id, center?}.
    Value _active_skill_casts = Value::object();
    // (source, target, skill) key -> {sequence_id, resolved_hit_count, stored_ms}.
    Value _pending_multi_hit_skill_details = Value::object();

private:
    void _clear_casts_and_transients();
    void _store_multi_hit_detail(const std::string& key, Value detail);
    [[nodiscard]] static std::string _multi_hit_key(std::int64_t source, std::int64_t target, const std::string& skill);
    std::vector<engine::ObjectRef<Projectile>> _active_projectiles;
    std::vector<std::unique_ptr<Projectile>> _projectile_pool;  // parked: out of the tree, owned here
    std::size_t _projectiles_made = 0;
    // Player id of the channelled action whose shader the map shows (one at a time).
    std::map<std::int64_t, bool> _shader_casts;
    [[nodiscard]] bool _speaker_can_talk(const Entity* node) const;
    [[nodiscard]] std::int64_t _local_id() const;
};

}  // namespace game
