#pragma once
// The game scene's switchboard between the game socket and the world: one table
// connects every world and combat signal of WebSocketServiceNew to the entity
// registry or to the router's own handlers. It applies each world update through
// the registry and then spawns the players seen for the first time, clears a cast
// source's state before the registry removes it, and on a map change or a lost
// connection clears every cast, multi-hit detail and transient effect. It changes
// no game state and sends nothing. The combat handlers are filled by the combat
// feedback, skill and projectile work; here they are the table's receivers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
class TransientVFXHost;
class WebSocketServiceNew;

class NetworkRouter : public engine::Node {
public:
    using Value = engine::Value;
    static constexpr std::string_view NODE_NAME = "NetworkRouter";

    NetworkRouter();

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
    void _on_action_started(std::int64_t, std::int64_t, WireCell, std::int64_t) {}
    void _on_projectile_fired(const std::string&, engine::Vector2i, engine::Vector2i, std::int64_t, std::int64_t) {}
    void _on_monster_attacked(std::int64_t, engine::Vector2i, engine::Vector2i) {}
    void _on_action_cancelled(std::int64_t) {}
    void _on_mobility_relocated(std::int64_t, const std::string&, const Value&) {}
    void _on_skill_used(std::int64_t, const std::string&, std::int64_t, std::int64_t) {}
    void _on_melee_attack_presented(std::int64_t, std::int64_t, const std::string&, const std::string&,
                                    const std::string&, const std::string&, std::int64_t, std::int64_t, std::int64_t) {}
    void _on_skill_cast_failed(std::int64_t, const std::string&, const std::string&) {}
    void _on_skill_multi_hit_resolved(std::int64_t, const std::string&, std::int64_t, std::int64_t, std::int64_t) {}
    void _on_skill_aoe_used(std::int64_t, const std::string&, WireCell) {}
    void _on_skill_cast_started(std::int64_t, std::int64_t, const std::string&, std::int64_t, std::optional<WireCell>,
                                std::int64_t, std::int64_t) {}
    void _on_skill_cast_cancelled(std::int64_t, std::int64_t, const std::string&, const std::string&,
                                  std::optional<WireCell>) {}
    void _on_skill_cast_completed(std::int64_t, std::int64_t, const std::string&) {}
    void _on_entity_hurt(std::int64_t target_id);

    // Source id -> its live cast, and the pending multi-hit details (filled by the skill handlers).
    Value _active_skill_casts = Value::object();
    Value _pending_multi_hit_skill_details = Value::object();

private:
    void _clear_casts_and_transients();
    [[nodiscard]] bool _speaker_can_talk(const Entity* node) const;
    [[nodiscard]] std::int64_t _local_id() const;
};

}  // namespace game
