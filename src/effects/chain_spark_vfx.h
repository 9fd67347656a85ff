#pragma once
// One jump of a chain lightning between two tiles of a floor: a jagged bolt of
// seven points drawn as two pixel lines (a translucent blue halo under a pale
// core), two short violet side branches and glowing dots at both ends. It fades
// in and out over the jump's time and re-forms once, about halfway, so that it
// seems to flicker. Its shape comes from the jump alone: the same source and tiles
// give the same zig-zag on every client and every run.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Line2D.h"
#include "src/effects/effect_node.h"

namespace game {

class ChainSparkVFX : public EffectNode {
public:
    using Points = std::vector<engine::Vector2>;
    static constexpr int VFX_Z_OFFSET = CHAIN_Z_OFFSET;
    static constexpr int POINT_COUNT = 7;
    static constexpr float CORE_WIDTH = 1.0f;
    static constexpr float HALO_WIDTH = 2.0f;
    static constexpr double SHAPE_SWITCH_PHASE = 0.52;
    static constexpr float BOUNDS_GROWTH = 7.0f;
    // A jump's time is kept within these, ms.
    static constexpr std::int64_t MIN_DURATION_MS = 1, MAX_DURATION_MS = 10000;
    static constexpr engine::Color ELECTRIC_BLUE = hex_rgb(0x43a5ff), ELECTRIC_PALE = hex_rgb(0xe7fbff),
                                   ELECTRIC_VIOLET = hex_rgb(0x9886ff);
    static constexpr float HALO_ALPHA = 0.42f;
    // How far the inner points stand off the straight line, by the parity of seed + variant.
    static constexpr std::array<float, 5> EVEN_PATTERN = {-1.0f, 1.0f, -0.65f, 1.0f, -1.0f};
    static constexpr std::array<float, 5> ODD_PATTERN = {0.75f, -1.0f, 1.0f, -0.7f, 0.85f};

    ChainSparkVFX() : EffectNode("ChainSparkVFX") {}

    // "source:fx:fy:tx:ty" in decimal, and its stable unsigned hash (32-bit FNV-1a).
    [[nodiscard]] static std::string seed_text(std::int64_t source, engine::Vector2i from, engine::Vector2i to);
    [[nodiscard]] static std::uint32_t stable_hash(std::string_view text);
    [[nodiscard]] static engine::Vector2 tile_center(engine::Vector2i tile);
    [[nodiscard]] static engine::Rect2 world_bounds(engine::Vector2i from_tile, engine::Vector2i to_tile);

    // Refuses a zero id, equal tiles or a non-positive time; the time is clamped to
    // MIN_DURATION_MS..MAX_DURATION_MS before it sizes the effect.
    bool configure(std::int64_t new_source_id, engine::Vector2i from_tile, engine::Vector2i to_tile, int floor,
                   std::int64_t duration_ms);

    [[nodiscard]] double opacity_at(double t) const override;
    // The core line's points: 7 after configure, none before.
    [[nodiscard]] Points bolt_points() const;
    [[nodiscard]] int branch_count() const { return static_cast<int>(_branches.size()); }
    [[nodiscard]] const std::vector<std::array<engine::Vector2, 2>>& branches() const { return _branches; }
    [[nodiscard]] int variant() const { return _variant; }
    [[nodiscard]] int seed_parity() const { return _seed_parity; }
    [[nodiscard]] engine::Line2D* halo_line() const { return _halo.get(); }
    [[nodiscard]] engine::Line2D* core_line() const { return _core.get(); }

    engine::Vector2i from_tile, to_tile;

protected:
    void _update_from_clock() override;
    void _draw_layers(double opacity) override;

private:
    void _build_shape(int variant);

    engine::Vector2 _travel;
    engine::ObjectRef<engine::Line2D> _halo, _core;
    std::vector<std::array<engine::Vector2, 2>> _branches;
    int _variant = 0;
    int _seed_parity = 0;
};

}  // namespace game
