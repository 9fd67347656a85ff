#pragma once
// The world's host of short-lived effects (`World/Effects`). Every effect it makes
// is admitted under one budget shared with the swift-foot trail's stamps: at the
// cap the oldest stamp goes first, then the oldest ordinary effect; cast
// telegraphs give way only to another telegraph, and when nothing else could go
// an ordinary effect is refused. An evicted effect is freed at once. A map change
// or a lost connection clears every admitted effect, the telegraphs and the
// managers' tracks (the managers stay). Nodes that others hang under the host
// (the router's projectiles, the aim preview) are outside the budget.
//
// The class skill requests build their pictures (transient_vfx_host_skills.cpp)
// and the combat feedback (swings, whirls, cooldown puffs, death dissolves, chain
// sparks) is made and admitted (transient_vfx_host_combat.cpp); casts show their
// rings, seals and telegraphs, one telegraph per source (transient_vfx_host_casts.cpp);
// the healing fields, their bursts and the trail and condition managers live in
// transient_vfx_host_fields.cpp; the requests whose effects have not landed yet only
// record what they are asked to do. Every request is also written to
// `calls` (its ids and sizes joined by ":", in the order of its parameters), so
// the scene's wiring can be seen and tested.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Node2D.h"
#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_kit.h"
#include "src/effects/entity_sprite_snapshot.h"
#include "src/map/effect_call_log.h"
#include "src/services/web_socket_service_links.h"

namespace game {

class SwiftFootTrailLink;
class EntityConditionLink;
class MageSpellVFX;
class KnightSkillVFX;
class ArcherSkillVFX;
class ClericAreaVFX;
class FlameWaveVFX;
class AoEIndicatorVFX;
class BlessingVFX;
class ChargeTelegraphVFX;
class EffectNode;
class RainOfArrowsCastVFX;
class ResurrectionVFX;
class BladeWhirlVFX;
class ChainSparkVFX;
class CooldownFailVFX;
class MeleeAttackVFX;
class MonsterDeathVFX;
class HealingFieldVFX;
class SwiftFootTrailVFX;
class EntityConditionVFX;
class MobilityVFX;
class SwiftFootVFX;
class RenewalVFX;

class TransientVFXHost : public engine::Node2D {
public:
    using Value = engine::Value;
    static constexpr std::string_view NODE_NAME = "Effects";
    static constexpr int DEFAULT_MAX_ACTIVE_EFFECTS = 24;
    static constexpr float SCREEN_BOUNDS_PAD = EffectAnchoring::SCREEN_BOUNDS_PAD;
    static constexpr int MAX_SWIFT_FOOT_EFFECTS = 6;
    static constexpr int SWIFT_FOOT_RESERVED_SLOTS = 4;

    TransientVFXHost() : engine::Node2D(std::string(NODE_NAME)) {}
    // Makes the trail and condition managers.
    void _ready() override;

    // --- the budget ---
    // The cap of effects plus trail stamps; 0 or less acts as 1.
    int max_active_effects = DEFAULT_MAX_ACTIVE_EFFECTS;
    [[nodiscard]] int effect_cap() const { return std::max(max_active_effects, 1); }
    // Admits a configured effect that has no parent yet: on true the host owns it as its last
    // child and `effect` is empty; on false the caller still holds it (admission frees nothing
    // it is handed).
    bool admit_transient(std::unique_ptr<engine::Node2D>& effect);
    // Admits an effect that is already the host's child (or already admitted); false for any
    // other, an orphan included (its owner must hand it over).
    bool admit_transient(engine::Node2D* effect);
    // The last step of a request: the effect, now the host's; null when refused (it is freed).
    template <class T>
    T* _admit_built(std::unique_ptr<T> effect) {
        T* built = effect.get();
        std::unique_ptr<engine::Node2D> node = std::move(effect);
        return admit_transient(node) ? built : nullptr;
    }
    // A cast countdown, told apart by exact class: an area's, a rain of arrows' or a charge line.
    [[nodiscard]] static bool _is_aoe_cast_effect(const engine::Node* effect);
    // Drops the entries that are gone or wait for their deferred free.
    void _prune_effects();
    void _on_effect_exited(const engine::Node* effect);
    // The managers whose work shares the budget or goes with a map change (null: none).
    void set_swift_foot_trail(engine::Node* manager);
    void set_entity_condition_vfx(engine::Node* manager);
    [[nodiscard]] engine::Node* swift_foot_trail() const { return _swift_foot_trail.get(); }
    [[nodiscard]] engine::Node* entity_condition_vfx() const { return _entity_condition_vfx.get(); }

    // --- counts (each prunes first) ---
    [[nodiscard]] int active_effect_count();
    // The admitted effects and the trail's live stamps.
    [[nodiscard]] int combined_active_effect_count();
    [[nodiscard]] int aoe_indicator_count();
    // Admitted effects of exactly this class; with a skill id (trimmed), only that skill's.
    template <class T>
    [[nodiscard]] int effect_count_of(std::string_view skill_id = {});
    // How often admission made room, since the host was made.
    struct AdmissionStats {
        std::uint64_t evictions = 0;
        std::uint64_t stamps_released = 0;
    };
    [[nodiscard]] const AdmissionStats& admission_stats() const { return _stats; }
    // The entries as they stand, without a prune (an entry waiting for its free still shows).
    [[nodiscard]] std::size_t admitted_entries() const { return _active_effects.size(); }

    // --- anchoring in host space (see EffectAnchoring) ---
    [[nodiscard]] engine::Vector2 plain_position(const engine::Node2D& node) const {
        return EffectAnchoring::plain_position(*this, node);
    }
    [[nodiscard]] engine::Vector2 _node_world_position(const engine::Node2D& node) const {
        return EffectAnchoring::_node_world_position(*this, node);
    }
    [[nodiscard]] engine::Vector2 _combat_position(const engine::Node* node, engine::Vector2 visual_fallback) const {
        return EffectAnchoring::_combat_position(*this, node, visual_fallback);
    }
    [[nodiscard]] engine::Vector2 _combat_direction(const engine::Node* source, const engine::Node* target,
                                                    engine::Vector2 source_visual, engine::Vector2 target_visual,
                                                    std::optional<engine::Vector2> wire_origin = std::nullopt) const {
        return EffectAnchoring::_combat_direction(*this, source, target, source_visual, target_visual, wire_origin);
    }
    [[nodiscard]] bool world_bounds_visible(const engine::Rect2& world_bounds) const {
        return EffectAnchoring::world_bounds_visible(*this, world_bounds);
    }

    // --- combat feedback: each answers the effect it made (or found), null when it refused ---
    // The dissolve of a dying monster's last frame: refused for a missing, freed, hidden or
    // frameless monster, one without a server id, or one off screen.
    MonsterDeathVFX* spawn_monster_death(engine::Node* monster);

    // --- skill visuals (each family draws only its own skills) ---
    // Each returns the picture it made, the live duplicate it found, or null when it refuses.
    MageSpellVFX* spawn_mage_target_vfx(std::int64_t source, std::int64_t target, const std::string& skill,
                                        engine::Node* source_node, engine::Node* target_node);
    KnightSkillVFX* spawn_knight_target_vfx(std::int64_t source, std::int64_t target, const std::string& skill,
                                            engine::Node* source_node, engine::Node* target_node);
    ArcherSkillVFX* spawn_archer_target_vfx(std::int64_t source, std::int64_t target, const std::string& skill,
                                            engine::Node* source_node, engine::Node* target_node);
    // The burst on a Swift Foot caster: one per source (a recast restarts it), at most
    // MAX_SWIFT_FOOT_EFFECTS at once, and only while SWIFT_FOOT_RESERVED_SLOTS of the cap stay free.
    SwiftFootVFX* spawn_swift_foot(std::int64_t source, engine::Node* source_node);
    // The aura under a Renewal caster; a second cast while it plays answers the running one.
    RenewalVFX* spawn_renewal(std::int64_t source, engine::Node* source_node);
    [[nodiscard]] int swift_foot_effect_count();
    // On the target, turned from the attacker (or from the target's own drawn point without one).
    BladeWhirlVFX* spawn_blade_whirl(std::int64_t source, std::int64_t target, engine::Node* target_node,
                                     int hit_count = 8, engine::Node* source_node = nullptr);
    // A swing on the target from the attacker's live node, else from the wire's cell centre
    // (`source_px`, which must be finite); no duplicate rule.
    MeleeAttackVFX* spawn_melee_attack_vfx(std::int64_t source, std::int64_t target, const std::string& attack_kind,
                                           const std::string& weapon_family, const std::string& weapon_def_id,
                                           const std::string& hand_skill_id, std::int64_t tile_z,
                                           engine::Vector2 source_px, engine::Node* source_node,
                                           engine::Node* target_node);
    // Never culled, never deduplicated: every jump of a chain is its own effect.
    ChainSparkVFX* spawn_chain_spark(std::int64_t source, engine::Vector2i from, engine::Vector2i to,
                                     std::int64_t tile_z, std::int64_t duration_ms);
    // One live puff per caster: a second report answers the running one unchanged.
    CooldownFailVFX* spawn_cooldown_fail(std::int64_t source, engine::Node* source_node);

    // --- area uses ---
    // Area requests cull before they look for a duplicate: an off-screen repeat makes nothing.
    // A radius outside 1..MAX_AREA_RADIUS is refused before any geometry is sized.
    static constexpr int MAX_AREA_RADIUS = 64;
    ClericAreaVFX* spawn_cleric_area_vfx(std::int64_t source, const std::string& skill, int radius, WireCell center);
    FlameWaveVFX* spawn_flame_wave_vfx(std::int64_t source, int radius, WireCell center);
    MageSpellVFX* spawn_mage_area_vfx(std::int64_t source, const std::string& skill, int radius, WireCell center);
    KnightSkillVFX* spawn_knight_area_vfx(std::int64_t source, const std::string& skill, int radius, WireCell center,
                                          engine::Node* source_node = nullptr);
    ArcherSkillVFX* spawn_archer_area_vfx(std::int64_t source, const std::string& skill, int radius, WireCell center);
    // The one-shot flash of an area that has no picture of its own: every use flashes.
    AoEIndicatorVFX* spawn_aoe_indicator(std::int64_t source, const std::string& skill, const std::string& scope,
                                         int radius, int max_targets, WireCell center);
    // The first live admitted effect of exactly class T with this source, skill and centre
    // (an empty skill matches any).
    template <class T>
    T* _find_skill_effect(std::int64_t source, std::string_view skill, WireCell center);
    template <class T>
    T* _find_target_effect(std::int64_t source, std::int64_t target, std::string_view skill);

    // --- casts (transient_vfx_host_casts.cpp) ---
    // A ring under a support cast's target: refused for a target hidden, dead, playing dead or
    // off screen (culled before the duplicate search). A ring of the same cast and skill is
    // re-timed (for remaining_ms >= 0) and returned; otherwise the caster's other ring and the
    // target's ring of that skill go first.
    BlessingVFX* spawn_support_cast(std::int64_t source, std::int64_t cast, const std::string& skill,
                                    std::int64_t target, engine::Node* target_node, std::int64_t duration_ms,
                                    std::int64_t remaining_ms = -1);
    BlessingVFX* spawn_blessing_cast(std::int64_t source, std::int64_t cast, std::int64_t target,
                                     engine::Node* target_node, std::int64_t duration_ms, std::int64_t remaining_ms = -1);
    // True when a ring of that cast was told to fade out.
    bool finish_support_cast(std::int64_t source, std::int64_t cast);
    bool finish_blessing_cast(std::int64_t source, std::int64_t cast) { return finish_support_cast(source, cast); }
    // One per caster; a dead target is no reason to refuse, a hidden actor is.
    ResurrectionVFX* spawn_resurrection_cast(std::int64_t source, std::int64_t cast, engine::Node* source_node,
                                             std::int64_t target, engine::Node* target_node, std::int64_t duration_ms,
                                             std::int64_t remaining_ms = -1);
    // Fades the cast's ring and resurrection (the flare only when successful); true when one was told.
    bool finish_cast_vfx(std::int64_t source, std::int64_t cast, bool successful = false);

    // Cast telegraphs, one per source of any kind: a request for the cast the source shows
    // returns that telegraph (re-timed for remaining_ms >= 0), one for another cast retires
    // it first (it stays retired if the new one is refused). Never culled.
    EffectNode* spawn_aoe_cast_telegraph(std::int64_t source, std::int64_t cast, const std::string& skill,
                                         const std::string& scope, int radius, int max_targets, WireCell center,
                                         std::int64_t duration_ms, std::int64_t remaining_ms = -1);
    EffectNode* spawn_rain_of_arrows_cast_vfx(std::int64_t source, std::int64_t cast, WireCell center, int radius,
                                              std::int64_t duration_ms, std::int64_t remaining_ms = -1);
    EffectNode* spawn_charge_cast_telegraph(std::int64_t source, std::int64_t cast, const std::string& skill,
                                            WireCell from, WireCell to, std::int64_t duration_ms,
                                            std::int64_t remaining_ms = -1);
    // True when the source's telegraph of that cast was removed; a late cancel of an older
    // cast leaves the newer one.
    bool cancel_aoe_cast_telegraph(std::int64_t source, std::int64_t cast);
    void clear_aoe_cast_telegraphs();
    // Queries over the registry (each prunes first).
    [[nodiscard]] int aoe_cast_telegraph_count();
    [[nodiscard]] int rain_of_arrows_cast_count();
    [[nodiscard]] int generic_aoe_cast_telegraph_count();
    [[nodiscard]] RainOfArrowsCastVFX* rain_of_arrows_cast_effect(std::int64_t source);
    // The source's telegraph of any kind, null when it has none.
    [[nodiscard]] EffectNode* aoe_cast_telegraph(std::int64_t source);
    // The cast id of the source's telegraph of any kind, 0 when it has none.
    [[nodiscard]] std::int64_t active_aoe_cast_id(std::int64_t source);
    void _on_aoe_cast_exited(std::int64_t source, std::int64_t cast, const engine::Node* effect);
    void _prune_aoe_casts();

    // --- relocations, trails, overlays, fields ---
    // A relocation between two cells of one floor, drawn by the effect while it holds the
    // entity's presentation token; every refusal after the token was had ends it again.
    MobilityVFX* spawn_mobility(std::int64_t source, const std::string& skill, const Value& relocation,
                                engine::Node* source_node);
    // The managers' answers; false when no manager can be had.
    bool sync_swift_foot_condition(std::int64_t source, engine::Node* source_node, std::int64_t remaining_ms);
    bool sync_entity_conditions(std::int64_t id, engine::Node* node, const Value& conditions);

    // --- healing fields (transient_vfx_host_fields.cpp) ---
    // The registry of idle fields lies outside the budget; a burst is admitted like any effect.
    static constexpr std::size_t MAX_HEALING_FIELDS = 256;
    // Reconciles the registry with the fields listed on the local floor, then plays the
    // activations; a field no longer listed is freed at once. Past MAX_HEALING_FIELDS the
    // fields farthest from the view's centre are ignored.
    void sync_healing_fields(const Value& snapshots, const Value& activations = Value::array());
    // The burst of a triggered field (the playing one for a repeat); null when refused.
    HealingFieldVFX* activate_healing_field(const Value& activation);
    [[nodiscard]] int healing_field_count();
    [[nodiscard]] HealingFieldVFX* healing_field_effect(std::int64_t field_id);
    [[nodiscard]] int healing_field_activation_count();
    void _on_healing_field_exited(std::int64_t field_id, const engine::Node* effect);
    void _prune_healing_fields();

    // --- the managers (made on entering the scene, rebuilt empty by a sync or query) ---
    SwiftFootTrailVFX* _ensure_swift_foot_trail();
    EntityConditionVFX* _ensure_entity_condition_vfx();
    // What the effects leave of the shared cap for trail stamps.
    [[nodiscard]] int _swift_foot_trail_active_budget();
    [[nodiscard]] EntitySpriteSnapshot _capture_sprite_for_swift_foot_trail(const engine::Node* node) const;
    [[nodiscard]] int swift_foot_tracked_source_count();
    [[nodiscard]] int swift_foot_trail_stamp_count(std::int64_t source = 0);
    [[nodiscard]] SwiftFootTrailVFX* swift_foot_trail_manager() { return _ensure_swift_foot_trail(); }
    [[nodiscard]] int entity_condition_tracked_count();
    [[nodiscard]] EntityConditionVFX* entity_condition_manager() { return _ensure_entity_condition_vfx(); }
    void clear_entity_condition_vfx();

    // Frees every admitted effect at once, empties the telegraphs and fields, and clears the
    // managers' tracks; the managers and the nodes outside the budget stay.
    void clear_transients();
    void clear_healing_fields();
    void clear_swift_foot_trails();

    EffectCallLog calls;

private:
    bool _admit(engine::Node2D* effect, std::unique_ptr<engine::Node2D>* owned);
    // The steps of a field's activation (the request and the update's activations both run them).
    HealingFieldVFX* _activate_field(const Value& activation);
    [[nodiscard]] int _live_stamps() const;
    // An evicted telegraph leaves the registry.
    void _forget_telegraph_of(const engine::Node* effect);
    // Steps 1 to 4 of a telegraph request: the source's live telegraph of this cast, if any
    // (`found` true); otherwise the older one is retired and a new one may be built.
    EffectNode* _telegraph_of_cast(std::int64_t source, std::int64_t cast, std::int64_t duration_ms,
                                   std::int64_t remaining_ms, bool& found);
    // The tail of a telegraph request: admitted and registered, else freed.
    EffectNode* _register_telegraph(std::unique_ptr<EffectNode> telegraph);
    // The last steps of every request: configured and admitted, else freed at once.
    template <class T, class Configure>
    T* _build(Configure&& configure);
    // Frees at once every admitted effect of exactly class T with that source, one waiting for
    // its deferred free too.
    template <class T>
    void _retire_for_source(std::int64_t source);
    // Live admitted effects of exactly class T (a copy: the caller may free them).
    template <class T>
    std::vector<T*> _live_of();

    std::vector<engine::ObjectRef<engine::Node2D>> _active_effects;  // oldest admission first
    // The cast telegraph of each source (every one admitted, so the budget caps it) and the
    // persistent healing fields, by their effects.
    std::map<std::int64_t, engine::ObjectRef<engine::Node2D>> _active_aoe_casts;
    std::map<std::int64_t, engine::ObjectRef<engine::Node2D>> _healing_fields;
    engine::ObjectRef<engine::Node> _swift_foot_trail;
    SwiftFootTrailLink* _trail_link = nullptr;  // valid while _swift_foot_trail is
    engine::ObjectRef<engine::Node> _entity_condition_vfx;
    EntityConditionLink* _condition_link = nullptr;  // valid while _entity_condition_vfx is
    AdmissionStats _stats;
};

template <class T>
int TransientVFXHost::effect_count_of(std::string_view skill_id) {
    _prune_effects();
    const std::string wanted(EffectKit::trimmed(skill_id));
    int count = 0;
    for (const auto& ref : _active_effects) {
        const engine::Node2D* node = ref.get();
        if (!node || typeid(*node) != typeid(T)) continue;
        if constexpr (requires(const T& t) { t.skill_id; }) {
            if (!wanted.empty() && static_cast<const T*>(node)->skill_id != wanted) continue;
        }
        ++count;
    }
    return count;
}

}  // namespace game
