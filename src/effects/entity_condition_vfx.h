#pragma once
// The visible side of the stunned and frozen conditions, one track per entity
// the server reports with them: a weak link to the entity's node, a deadline per
// condition on a monotonic millisecond clock, and at most one overlay of each kind
// (stars under the overhead display, ice over the body). Between server updates
// the deadlines run on by themselves; each frame makes missing overlays, hides
// them while the entity is hidden, dead or playing dead, releases expired ones and
// drops empty tracks.

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/render/Node2D.h"
#include "src/effects/entity_condition_link.h"

namespace game {

class StunnedStatusVFX;
class IcedStatusVFX;

class EntityConditionVFX : public engine::Node, public EntityConditionLink {
public:
    using Clock = std::function<std::int64_t()>;
    static constexpr std::string_view NODE_NAME = "EntityConditionVFX";
    static constexpr std::string_view STUNNED = "stunned";
    static constexpr std::string_view FROZEN = "frozen";
    // Server times are held to a day, so a deadline never overflows.
    static constexpr std::int64_t MAX_REMAINING_MS = 24LL * 60 * 60 * 1000;
    // Tracks held at once; past it the one that ends first makes room.
    static constexpr std::size_t MAX_TRACKS = 1024;

    // Without a clock: the engine's monotonic milliseconds.
    explicit EntityConditionVFX(Clock clock = {});

    // Replaces the entity's deadlines with the list's; false for id 0, or when a condition is
    // active but the node is missing (its track is dropped then).
    bool sync_conditions(std::int64_t entity_id, engine::Node* actor, const engine::Value& conditions);
    // The longest remaining time of the entries of that key, at least 0.
    [[nodiscard]] static std::int64_t condition_remaining_ms(const engine::Value& conditions,
                                                             std::string_view condition_id);
    void clear_entity(std::int64_t entity_id);
    void clear_all() override;
    [[nodiscard]] int tracked_entity_count();
    [[nodiscard]] bool has_status(std::int64_t entity_id, std::string_view condition_id) const;
    [[nodiscard]] engine::Node* status_effect(std::int64_t entity_id, std::string_view condition_id) const;
    [[nodiscard]] std::int64_t deadline_msec(std::int64_t entity_id, std::string_view condition_id) const;

    void _process(double delta) override;
    void _exit_tree() override;

private:
    struct ConditionTrack {
        engine::ObjectRef<engine::Node2D> actor_ref;
        engine::InstanceId actor_instance_id = 0;
        std::int64_t stunned_deadline_msec = 0;
        std::int64_t frozen_deadline_msec = 0;
        engine::ObjectRef<StunnedStatusVFX> stunned_vfx;
        engine::ObjectRef<IcedStatusVFX> iced_vfx;
    };
    [[nodiscard]] std::int64_t _now() const;
    void _reconcile(ConditionTrack& track, std::int64_t now);
    void _ensure_stars(ConditionTrack& track, engine::Node2D& actor);
    void _ensure_ice(ConditionTrack& track, engine::Node2D& actor);
    static void _release(ConditionTrack& track, bool stars);
    void _prune(std::int64_t now);

    Clock _clock;
    std::map<std::int64_t, ConditionTrack> _tracks;
};

}  // namespace game
