#pragma once
// What the archer's, mage's and knight's skill pictures share: a preset table
// (skill → pattern, time, layer), the two ways to configure (between two actors,
// or on a square of tiles around a centre), the timeline of a fade in and a fade
// out whose lengths each class sets, and the fixed frame: a picture is placed
// once and never follows its actors.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "src/effects/effect_node.h"

namespace game {

struct SkillPreset {
    std::string_view skill;
    std::string_view pattern;  // empty: no such skill
    double duration = 0.0;
    int z_offset = 0;
    [[nodiscard]] bool empty() const { return pattern.empty(); }
};

// fade in = min(in_cap, in_share·duration), fade out = min(out_cap, out_share·duration).
struct SkillFades {
    double in_cap, in_share, out_cap, out_share;
};

class ClassSkillVFX : public EffectNode {
public:
    // An area wider than this is refused: no server sends one, and its picture would cover the screen.
    static constexpr int MAX_AREA_RADIUS = 64;

    // (x·32 + 16, y·32 + 16); the floor is ignored.
    [[nodiscard]] static engine::Vector2 tile_center(WireCell tile);

    int effect_radius = 0;

    [[nodiscard]] double progress_at(double t) const { return progress_of(t, duration); }
    [[nodiscard]] double opacity_at(double t) const override;
    [[nodiscard]] const std::string& pattern() const { return _pattern; }
    [[nodiscard]] engine::Vector2 travel() const { return _travel; }

protected:
    ClassSkillVFX(std::string name, SkillFades fades) : EffectNode(std::move(name)), _fades(fades) {}

    // The entry of the trimmed id, or an empty preset.
    [[nodiscard]] static SkillPreset _find(std::span<const SkillPreset> table, std::string_view candidate);
    [[nodiscard]] static bool _in(std::span<const SkillPreset> table, std::string_view candidate) {
        return !_find(table, candidate).empty();
    }
    // The smallest rectangle around both points, grown by pad on every side.
    [[nodiscard]] static engine::Rect2 _pair_bounds(engine::Vector2 a, engine::Vector2 b, float pad);
    [[nodiscard]] static engine::Rect2 _square_bounds(engine::Vector2 center, float half_side);

    // Both refuse (false, nothing changed) ids of 0, a skill the table lacks, points that are not
    // finite, and for the area a radius outside 1..MAX_AREA_RADIUS.
    bool _configure_target_from(std::span<const SkillPreset> table, std::string_view prefix, std::int64_t source,
                                std::int64_t target, std::string_view skill, engine::Vector2 source_world,
                                engine::Vector2 target_world, int floor);
    bool _configure_area_from(std::span<const SkillPreset> table, std::string_view prefix, std::int64_t source,
                              std::string_view skill, WireCell center, int radius);

    engine::Vector2 _travel;
    std::string _pattern;

private:
    SkillFades _fades;
};

}  // namespace game
