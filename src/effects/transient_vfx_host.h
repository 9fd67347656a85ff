#pragma once
// The world's host of short-lived effects (`World/Effects`). Area telegraphs and
// area indicators are drawn as the cells they cover; until the other effects land,
// it only records what it is asked to do, so the scene's wiring can be seen and
// tested: skill visuals, area flashes, cast telegraphs, relocations, trails,
// condition overlays, healing fields, monster deaths, and the clearing of all of
// them on a map change or a lost connection. Each call's argument is its ids and
// sizes joined by ":", in the order of its parameters.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Node2D.h"
#include "src/map/effect_call_log.h"
#include "src/services/web_socket_service_links.h"

namespace game {

class TransientVFXHost : public engine::Node2D {
public:
    using Value = engine::Value;
    static constexpr std::string_view NODE_NAME = "Effects";
    // Telegraphs are one per source; sources that never end theirs are dropped past this.
    static constexpr std::size_t MAX_TELEGRAPHS = 4096;

    // How long an area use's indicator stays on the ground.
    static constexpr double AREA_INDICATOR_SECONDS = 0.6;

    TransientVFXHost() : engine::Node2D(std::string(NODE_NAME)) {}
    void _process(double delta) override;
    // The drawn area of a source's live telegraph, null when it has none (or its scope draws none).
    [[nodiscard]] engine::Node* telegraph_area(std::int64_t source) const;
    [[nodiscard]] std::size_t drawn_areas() const { return _areas.size(); }

    // The dissolve of a dying monster's last frame.
    void spawn_monster_death(engine::Node* monster) { calls.add("spawn_monster_death", monster ? monster->get_name() : ""); }

    // --- skill visuals (each family draws only its own skills) ---
    bool spawn_mage_target_vfx(std::int64_t source, std::int64_t target, const std::string& skill, engine::Node*,
                               engine::Node*);
    bool spawn_knight_target_vfx(std::int64_t source, std::int64_t target, const std::string& skill, engine::Node*,
                                 engine::Node*);
    bool spawn_archer_target_vfx(std::int64_t source, std::int64_t target, const std::string& skill, engine::Node*,
                                 engine::Node*);
    void spawn_swift_foot(std::int64_t source, engine::Node*) { calls.add("spawn_swift_foot", std::to_string(source)); }
    void spawn_renewal(std::int64_t source, engine::Node*) { calls.add("spawn_renewal", std::to_string(source)); }
    void spawn_blade_whirl(std::int64_t source, std::int64_t target, engine::Node*, int hit_count, engine::Node*);
    void spawn_melee_attack_vfx(std::int64_t source, std::int64_t target, const std::string& attack_kind,
                                const std::string& weapon_family, const std::string& weapon_def_id,
                                const std::string& hand_skill_id, std::int64_t tile_z, engine::Vector2 source_px,
                                engine::Node* source_node, engine::Node* target_node);
    bool spawn_chain_spark(std::int64_t source, engine::Vector2i from, engine::Vector2i to, std::int64_t tile_z,
                           std::int64_t duration_ms);
    void spawn_cooldown_fail(std::int64_t source, engine::Node*) { calls.add("spawn_cooldown_fail", std::to_string(source)); }

    // --- area uses ---
    bool spawn_cleric_area_vfx(std::int64_t source, const std::string& skill, int radius, WireCell center);
    bool spawn_flame_wave_vfx(std::int64_t source, int radius, WireCell center);
    bool spawn_mage_area_vfx(std::int64_t source, const std::string& skill, int radius, WireCell center);
    bool spawn_knight_area_vfx(std::int64_t source, const std::string& skill, int radius, WireCell center, engine::Node*);
    bool spawn_archer_area_vfx(std::int64_t source, const std::string& skill, int radius, WireCell center);
    bool spawn_aoe_indicator(std::int64_t source, const std::string& skill, const std::string& scope, int radius,
                             int max_targets, WireCell center);

    // --- casts ---
    void spawn_support_cast(std::int64_t source, std::int64_t cast, const std::string& skill, std::int64_t target,
                            engine::Node*, std::int64_t duration_ms, std::int64_t remaining_ms);
    void spawn_resurrection_cast(std::int64_t source, std::int64_t cast, engine::Node*, std::int64_t target,
                                 engine::Node*, std::int64_t duration_ms, std::int64_t remaining_ms);
    void spawn_rain_of_arrows_cast_vfx(std::int64_t source, std::int64_t cast, WireCell center, int radius,
                                       std::int64_t duration_ms, std::int64_t remaining_ms);
    void spawn_aoe_cast_telegraph(std::int64_t source, std::int64_t cast, const std::string& skill,
                                  const std::string& scope, int radius, int max_targets, WireCell center,
                                  std::int64_t duration_ms, std::int64_t remaining_ms);
    void spawn_charge_cast_telegraph(std::int64_t source, std::int64_t cast, const std::string& skill, WireCell from,
                                     WireCell to, std::int64_t duration_ms, std::int64_t remaining_ms);
    bool cancel_aoe_cast_telegraph(std::int64_t source, std::int64_t cast);
    bool finish_cast_vfx(std::int64_t source, std::int64_t cast, bool successful);
    // The cast id of the source's live telegraph, 0 when none.
    [[nodiscard]] std::int64_t telegraph_cast(std::int64_t source) const;

    // --- relocations, trails, overlays, fields ---
    void spawn_mobility(std::int64_t source, const std::string& skill, const Value& relocation, engine::Node*);
    void sync_swift_foot_condition(std::int64_t source, engine::Node*, std::int64_t remaining_ms);
    void sync_entity_conditions(std::int64_t id, engine::Node*, const Value& conditions);
    void sync_healing_fields(const Value& snapshots, const Value& activations);
    void activate_healing_field(const Value& activation);

    void clear_aoe_cast_telegraphs() {
        _telegraphs.clear();
        _clear_areas();
        calls.add("clear_aoe_cast_telegraphs");
    }
    void clear_transients() {
        _telegraphs.clear();
        _clear_areas();
        calls.add("clear_transients");
    }
    void clear_healing_fields() { calls.add("clear_healing_fields"); }
    void clear_swift_foot_trails() { calls.add("clear_swift_foot_trails"); }

    EffectCallLog calls;

private:
    // A drawn area: its node, the seconds it has left, and the source whose telegraph it is (0: an indicator).
    struct Area {
        engine::ObjectRef<engine::Node> node;
        double seconds_left = 0.0;
        std::int64_t source = 0;
    };
    // True when a new telegraph was set (false: the live one of that cast, only resynced).
    bool _set_telegraph(std::int64_t source, std::int64_t cast, const std::string& name, std::string arg,
                        std::int64_t remaining_ms);
    void _draw_area(std::int64_t source, const std::string& skill, const std::string& scope, int radius,
                    int max_targets, WireCell center, double seconds);
    void _drop_area_of(std::int64_t source);
    void _clear_areas();
    std::map<std::int64_t, std::int64_t> _telegraphs;  // source id -> cast id of its telegraph
    std::vector<Area> _areas;
};

}  // namespace game
