#pragma once
// The pale green silhouettes a fast walker leaves behind: one track per source
// that carries the swift-foot condition, and a small pool of reusable stamps
// (copies of the source's current frame) laid every few pixels of its path and
// faded out within 0.14 s. Stamps share the effect host's budget and always give
// way: the manager never keeps more active than the host leaves free.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/render/Node2D.h"
#include "src/effects/entity_sprite_snapshot.h"
#include "src/effects/swift_foot_trail_link.h"

namespace engine {
class Shader;
class ShaderMaterial;
class Sprite2D;
}  // namespace engine

namespace game {

class SwiftFootTrailVFX : public engine::Node2D, public SwiftFootTrailLink {
public:
    using SnapshotProvider = std::function<EntitySpriteSnapshot(const engine::Node*)>;
    using BudgetProvider = std::function<int()>;
    using Clock = std::function<std::int64_t()>;

    static constexpr std::string_view NODE_NAME = "SwiftFootTrailVFX";
    static constexpr std::string_view SILHOUETTE_SHADER = "shaders/swift_foot_silhouette.glsl";
    static constexpr float TRAIL_SPACING_PX = 8.0f;
    static constexpr double TRAIL_MIN_INTERVAL_S = 0.045;
    static constexpr double TRAIL_LIFETIME_S = 0.14;
    static constexpr float TRAIL_PEAK_OPACITY = 0.24f;
    static constexpr float TRAIL_MIX_AMOUNT = 0.68f;
    static constexpr float TELEPORT_RESET_DISTANCE_PX = 48.0f;
    static constexpr float OFFSCREEN_PAD_PX = 64.0f;
    static constexpr int MAX_LIVE_STAMPS_PER_SOURCE = 3;
    static constexpr int MAX_GLOBAL_STAMPS = 24;
    static constexpr int MAX_EMISSIONS_PER_SOURCE_PER_FRAME = 3;
    static constexpr std::size_t MAX_TRACKED_SOURCES = 64;
    static constexpr engine::Color TRAIL_TINT{0x76 / 255.0f, 0xc9 / 255.0f, 0x6a / 255.0f, 1.0f};
    static constexpr std::int64_t MAX_REMAINING_MS = 24LL * 60 * 60 * 1000;
    static constexpr int FLOOR_Z_BAND = 100;

    // Without a clock: the engine's monotonic milliseconds.
    explicit SwiftFootTrailVFX(Clock clock = {});
    // The silhouette program the trail and the cast pulse share; null when its file is missing.
    [[nodiscard]] static std::shared_ptr<const engine::Shader> silhouette_shader();

    // False (nothing changed) without a snapshot provider.
    bool configure(SnapshotProvider snapshot, BudgetProvider budget = {});
    // Starts, refreshes or (remaining 0) ends the source's track; false for id 0 or a node
    // that is missing or not a live 2D node.
    bool sync_condition(std::int64_t source_id, engine::Node* node, std::int64_t remaining_ms);
    void clear_source(std::int64_t source_id);
    void clear_all() override;
    bool release_oldest_stamp() override;
    [[nodiscard]] int active_stamp_count(std::int64_t source_id) const override;
    [[nodiscard]] int active_stamp_count() const { return active_stamp_count(0); }
    [[nodiscard]] int tracked_source_count();
    [[nodiscard]] bool has_tracked_source(std::int64_t source_id) const;
    [[nodiscard]] int pool_size() const { return static_cast<int>(_pool.size()); }
    [[nodiscard]] std::vector<engine::Node2D*> active_stamp_nodes(std::int64_t source_id = 0) const;
    [[nodiscard]] static engine::Value preset();
    [[nodiscard]] static double stamp_opacity_at(double t);
    // Snapshots taken since the manager was made (one per source and frame at most).
    [[nodiscard]] std::uint64_t snapshots_taken() const { return _snapshots; }
    // The budget the stamps may use now, 0..MAX_GLOBAL_STAMPS.
    [[nodiscard]] int active_budget() const;

    void _process(double delta) override;

private:
    struct Track {
        std::int64_t source_id = 0;
        engine::ObjectRef<engine::Node2D> source_ref;
        engine::InstanceId source_instance_id = 0;
        std::int64_t deadline_msec = 0;
        engine::Vector2 last_position;
        int floor = 0;
        double distance_since_emit = 0.0;
        double time_since_emit = 0.0;
    };
    struct Stamp {
        engine::Node2D* root = nullptr;  // owned by the manager as its child
        engine::Sprite2D* sprite = nullptr;
        std::shared_ptr<engine::ShaderMaterial> material;
        bool active = false;
        std::int64_t source_id = 0;
        double elapsed = 0.0;
        std::int64_t serial = 0;
    };
    [[nodiscard]] std::int64_t _now() const;
    [[nodiscard]] Track* _find(std::int64_t source_id);
    [[nodiscard]] engine::Vector2 _position_of(const engine::Node2D& node) const;
    [[nodiscard]] bool _on_screen(const engine::Node2D& node) const;
    void _reset_anchor(Track& track, engine::Vector2 p, int floor);
    void _update_track(std::int64_t source_id, double delta, std::int64_t now);
    void _emit_segment(Track& track, engine::Node2D& node, engine::Vector2 p, int floor, double d, double delta);
    void _emit_stamp(std::int64_t source_id, engine::Vector2 at, int floor, const EntitySpriteSnapshot& snapshot);
    [[nodiscard]] int _acquire(std::int64_t source_id);
    int _grow_pool();
    void _deactivate(int index);
    [[nodiscard]] int _oldest_active(std::int64_t source_id) const;

    Clock _clock;
    SnapshotProvider _snapshot;
    BudgetProvider _budget;
    std::vector<Track> _tracks;  // in insertion order
    std::vector<Stamp> _pool;
    std::int64_t _next_serial = 1;
    std::uint64_t _snapshots = 0;
};

}  // namespace game
