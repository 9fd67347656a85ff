// The archer's, mage's and knight's skill pictures configured directly, as the
// host will: their preset, name and layer tables (padded and unknown ids, the
// refusals), culling bounds, timelines, the rain layout against hand-worked
// records, key points of the recipes, and the reduced-motion forms that hold
// still. Clocks are set by hand; drawing is read from the recorded commands.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ProjectSettings.h"
#include "engine/render/CanvasItem.h"
#include "engine/render/Viewport.h"
#include "src/effects/archer_skill_vfx.h"
#include "src/effects/combat_vfx_direction.h"
#include "src/effects/knight_skill_vfx.h"
#include "src/effects/mage_spell_vfx.h"

namespace {

using engine::Rect2;
using engine::Vector2;
using game::ArcherSkillVFX;
using game::ClassSkillVFX;
using game::KnightSkillVFX;
using game::MageSpellVFX;
using game::WireCell;

constexpr double PI = std::numbers::pi;

enum class Kind { ARCHER, MAGE, KNIGHT };
enum class Form { TARGET, AREA };

// The objects are handed out as the shared base, so the helpers below need the same kind passed
// again to reach the right class. The switch covers the three kinds; the null after it is for a
// value outside the enum, and callers use the result without checking it.
std::unique_ptr<ClassSkillVFX> make(Kind kind) {
    switch (kind) {
    case Kind::ARCHER: return std::make_unique<ArcherSkillVFX>();
    case Kind::MAGE: return std::make_unique<MageSpellVFX>();
    case Kind::KNIGHT: return std::make_unique<KnightSkillVFX>();
    }
    return nullptr;
}

// Calls the form's own configure method on the class behind the base reference. The downcasts are
// unchecked, so kind must be the one given to make. The target form ignores radius, and the area
// form ignores target and travel, so table rows may put any filler there.
bool configure(ClassSkillVFX& fx, Kind kind, Form form, std::int64_t source, std::int64_t target,
               std::string_view skill, int floor = 0, Vector2 travel = {64, 0}, int radius = 1) {
    // The start point is fixed and the end is given as an offset, so a travel of (96, 32) ends at
    // (196, 92). The area form uses tile (3, 2) instead, with the floor as its third part.
    const Vector2 from{100, 60};
    const WireCell center{3, 2, floor};
    if (form == Form::TARGET) {
        switch (kind) {
        case Kind::ARCHER: return static_cast<ArcherSkillVFX&>(fx).configure_target(source, target, skill, from, from + travel, floor);
        case Kind::MAGE: return static_cast<MageSpellVFX&>(fx).configure_target(source, target, skill, from, from + travel, floor);
        case Kind::KNIGHT: return static_cast<KnightSkillVFX&>(fx).configure_target(source, target, skill, from, from + travel, floor);
        }
    }
    switch (kind) {
    case Kind::ARCHER: return static_cast<ArcherSkillVFX&>(fx).configure_area(source, skill, center, radius);
    case Kind::MAGE: return static_cast<MageSpellVFX&>(fx).configure_area(source, skill, center, radius);
    case Kind::KNIGHT: return static_cast<KnightSkillVFX&>(fx).configure_area(source, skill, center, radius);
    }
    return false;
}

bool supports(Kind kind, Form form, std::string_view skill) {
    switch (kind) {
    case Kind::ARCHER: return form == Form::TARGET ? ArcherSkillVFX::supports_target(skill) : ArcherSkillVFX::supports_area(skill);
    case Kind::MAGE: return form == Form::TARGET ? MageSpellVFX::supports_target(skill) : MageSpellVFX::supports_area(skill);
    case Kind::KNIGHT: return form == Form::TARGET ? KnightSkillVFX::supports_target(skill) : KnightSkillVFX::supports_area(skill);
    }
    return false;
}

// The lookup takes an id without a form, so an id that exists both as a target and as an area
// skill has to resolve to one of them.
game::SkillPreset preset_for(Kind kind, std::string_view skill) {
    switch (kind) {
    case Kind::ARCHER: return ArcherSkillVFX::preset_for(skill);
    case Kind::MAGE: return MageSpellVFX::preset_for(skill);
    case Kind::KNIGHT: return KnightSkillVFX::preset_for(skill);
    }
    return {};
}

// Sets the clock by hand, then marks the picture dirty before asking for the drawing, so the
// commands belong to the time just set. The result refers to the effect's own list: read or copy
// it before drawing the same effect again.
const std::vector<engine::DrawCommand>& draw_at(ClassSkillVFX& fx, double t) {
    fx.elapsed = t;
    fx.queue_redraw();
    fx.update_draw();
    return fx.get_draw_commands();
}

// Where the commands draw, without their colours: what must hold still under reduced motion.
std::vector<float> geometry(const std::vector<engine::DrawCommand>& commands) {
    // Flattens the commands into one list of numbers in drawing order, so two frames compare equal
    // only if the same shapes come in the same order at the same places. Colours are left out
    // because a fade changes them while nothing moves; line widths and an arc's end angle are left
    // out too. The copy also outlives the next redraw.
    std::vector<float> out;
    const auto put = [&out](Vector2 p) {
        out.push_back(p.x);
        out.push_back(p.y);
    };
    for (const engine::DrawCommand& command : commands) {
        if (const auto* c = std::get_if<engine::CmdLine>(&command)) put(c->from), put(c->to);
        else if (const auto* c = std::get_if<engine::CmdPolyline>(&command)) for (Vector2 p : c->points) put(p);
        else if (const auto* c = std::get_if<engine::CmdArc>(&command)) put(c->center), out.push_back(c->radius), out.push_back(c->start_angle);
        else if (const auto* c = std::get_if<engine::CmdCircle>(&command)) put(c->center), out.push_back(c->radius);
        else if (const auto* c = std::get_if<engine::CmdPolygon>(&command)) for (Vector2 p : c->points) put(p);
        else if (const auto* c = std::get_if<engine::CmdTriangles>(&command)) for (Vector2 p : c->points) put(p);
    }
    return out;
}

// Looks at the four stroke and circle commands that are tested here for the flag; polygons and
// triangles are not examined. The null check comes first because get_if gives null for any other
// kind of command.
bool any_antialiased(const std::vector<engine::DrawCommand>& commands) {
    for (const engine::DrawCommand& command : commands) {
        if (const auto* c = std::get_if<engine::CmdLine>(&command); c && c->antialiased) return true;
        if (const auto* c = std::get_if<engine::CmdPolyline>(&command); c && c->antialiased) return true;
        if (const auto* c = std::get_if<engine::CmdArc>(&command); c && c->antialiased) return true;
        if (const auto* c = std::get_if<engine::CmdCircle>(&command); c && c->antialiased) return true;
    }
    return false;
}

// Scope guard for the project-wide reduced motion setting, which other tests share. Create it
// before the effect is made and configured, and keep it alive while drawing. Copying is deleted
// because a copy would put the old value back a second time.
class ReducedMotion {
public:
    // The old value is read in the initialiser list, which runs before the body overwrites the
    // setting. If the setting was absent, false is remembered, and the destructor then stores
    // false.
    explicit ReducedMotion(bool on) : _before(settings().get_setting(KEY, false)) { settings().set_setting(KEY, on); }
    ~ReducedMotion() { settings().set_setting(KEY, _before); }
    ReducedMotion(const ReducedMotion&) = delete;
    ReducedMotion& operator=(const ReducedMotion&) = delete;

private:
    static constexpr const char* KEY = "game/general/reduced_motion";
    static engine::ProjectSettings& settings() { return engine::ProjectSettings::get(); }
    engine::Value _before;
};

// One expected picture. The layer is the one for floor 2 and the times are in seconds on the
// effect's clock: opacity has reached 1 at opaque_from and starts to drop after fade_out_from.
struct Pattern {
    Kind kind;
    Form form;
    // The id as the effect stores it; the table test adds padding itself.
    const char* skill;
    const char* pattern;
    double duration;
    // The rows hold 208 or 203. Floor 1 gives 103 for the area skills tested further down, so a
    // floor is worth 100 and the remainder separates the two layers within it.
    int layer_on_floor_2;
    const char* name;  // source 7
    double opaque_from, fade_out_from;
};

// The fade-out times follow one pattern: the later of a share of the duration and a fixed time
// before its end. The archer's numbers fit 0.7 and 0.2 s, the mage's 0.66 and 0.18 s, the knight's
// 0.64 and 0.15 s. So power_shot starts at 0.7 × 0.38 = 0.266, but rain_of_arrows at 0.96 − 0.2 =
// 0.76, since 0.7 × 0.96 = 0.672 is earlier. Change a duration and its fade time has to be worked
// out again.
constexpr Pattern PATTERNS[] = {
    {Kind::ARCHER, Form::TARGET, "power_shot", "power_charge_impact", 0.38, 208, "ArcherVFX_power_shot_7", 0.055, 0.266},
    {Kind::ARCHER, Form::TARGET, "mending_arrow", "healing_arrow", 0.46, 208, "ArcherVFX_mending_arrow_7", 0.055, 0.322},
    {Kind::ARCHER, Form::TARGET, "double_strafe", "double_energy_impact", 0.42, 208, "ArcherVFX_double_strafe_7", 0.055, 0.294},
    {Kind::ARCHER, Form::TARGET, "piercing_volley", "piercing_streaks", 0.48, 208, "ArcherVFX_piercing_volley_7", 0.055, 0.336},
    {Kind::ARCHER, Form::TARGET, "mark_target", "target_reticle", 0.66, 203, "ArcherVFX_mark_target_7", 0.055, 0.462},
    {Kind::ARCHER, Form::TARGET, "rescue_bolt", "rescue_bolt", 0.5, 208, "ArcherVFX_rescue_bolt_7", 0.055, 0.35},
    {Kind::MAGE, Form::TARGET, "arcane_bolt", "bolt", 0.2, 208, "MageVFX_arcane_bolt_7", 0.036, 0.132},
    {Kind::MAGE, Form::TARGET, "rune_of_ruin", "ruin_rune", 0.5, 203, "MageVFX_rune_of_ruin_7", 0.05, 0.33},
    {Kind::MAGE, Form::TARGET, "arcane_word", "mana_word", 0.58, 208, "MageVFX_arcane_word_7", 0.05, 0.4},
    {Kind::KNIGHT, Form::TARGET, "shield_bash", "shield_ram", 0.18, 208, "KnightVFX_shield_bash_7", 0.0324, 0.1152},
    {Kind::KNIGHT, Form::TARGET, "guard_ally", "ally_shield", 0.3, 208, "KnightVFX_guard_ally_7", 0.04, 0.192},
    {Kind::KNIGHT, Form::TARGET, "heavy_strike", "heavy_swoosh", 0.25, 208, "KnightVFX_heavy_strike_7", 0.04, 0.16},
    {Kind::KNIGHT, Form::TARGET, "challenge", "challenge", 0.28, 208, "KnightVFX_challenge_7", 0.04, 0.1792},
    {Kind::ARCHER, Form::AREA, "rain_of_arrows", "arrow_rain", 0.96, 203, "ArcherArea_rain_of_arrows_7", 0.055, 0.76},
    {Kind::ARCHER, Form::AREA, "wind_ward", "wind_ward", 0.9, 203, "ArcherArea_wind_ward_7", 0.055, 0.7},
    {Kind::ARCHER, Form::AREA, "piercing_volley", "piercing_field", 0.58, 203, "ArcherArea_piercing_volley_7", 0.055, 0.406},
    {Kind::MAGE, Form::AREA, "frost_nova", "frost_nova", 0.68, 203, "MageVFX_frost_nova_7", 0.05, 0.5},
    {Kind::KNIGHT, Form::AREA, "cleave", "cleave", 0.3, 203, "KnightVFX_cleave_7", 0.04, 0.192},
    {Kind::KNIGHT, Form::AREA, "shield_wall", "shield_wall", 0.48, 203, "KnightVFX_shield_wall_7", 0.04, 0.33},
    {Kind::KNIGHT, Form::AREA, "rallying_banner", "rally_banner", 0.56, 203, "KnightVFX_rallying_banner_7", 0.04, 0.41},
};

// Runs each row through the whole path: support check, configuration, stored fields, opacity curve
// and drawing. A failed configuration ends the test at once, since the later checks would read an
// empty effect.
TEST(ClassSkillTables, EveryPatternConfiguresWithItsPresetNameLayerAndFades) {
    ReducedMotion motion(false);
    for (const Pattern& c : PATTERNS) {
        SCOPED_TRACE(c.skill);
        // Spaces in front and a tab behind show that both the support check and the configuration
        // trim the id.
        const std::string padded = std::string("  ") + c.skill + "\t";
        EXPECT_TRUE(supports(c.kind, c.form, padded));
        auto fx = make(c.kind);
        ASSERT_TRUE(configure(*fx, c.kind, c.form, 7, c.form == Form::TARGET ? 9 : 0, padded, 2));
        EXPECT_EQ(fx->skill_id, c.skill) << "stored trimmed";
        EXPECT_EQ(fx->pattern(), c.pattern);
        EXPECT_DOUBLE_EQ(fx->duration, c.duration);
        EXPECT_EQ(fx->get_z_index(), c.layer_on_floor_2);
        EXPECT_FALSE(fx->is_z_relative());
        EXPECT_EQ(fx->get_name(), c.name);
        EXPECT_EQ(fx->target_id, c.form == Form::TARGET ? 9 : 0);
        EXPECT_DOUBLE_EQ(fx->opacity_at(0.0), 0.0);
        // Just short of the end of the fade-in, opacity must still be below 1; together with the
        // next check this pins the moment it becomes full.
        EXPECT_LT(fx->opacity_at(c.opaque_from * 0.9), 1.0);
        EXPECT_NEAR(fx->opacity_at(c.opaque_from), 1.0, 1e-9);
        EXPECT_NEAR(fx->opacity_at(c.fade_out_from), 1.0, 1e-9);
        // A hundredth of a second past the start of the fade-out is enough to see the drop, so a
        // fade that starts late is caught as well as one that starts early.
        EXPECT_LT(fx->opacity_at(c.fade_out_from + 0.01), 1.0);
        EXPECT_DOUBLE_EQ(fx->opacity_at(c.duration), 0.0);
        EXPECT_TRUE(draw_at(*fx, 0.0).empty()) << "nothing at the first moment";
        for (double share : {0.2, 0.5, 0.75}) {  // the last rain arrows land at 0.79
            const auto& commands = draw_at(*fx, share * c.duration);
            EXPECT_FALSE(commands.empty()) << share;
            EXPECT_FALSE(any_antialiased(commands)) << "pixel art: " << share;
        }
    }
}

// piercing_volley is the one id in the table with both forms, lasting 0.48 s as a target skill and
// 0.58 s as an area skill, so it shows which form wins. Ids are trimmed but otherwise compared
// exactly: capitals, an inner space or a trailing sign make them unknown.
TEST(ClassSkillTables, ThePresetLookupPrefersTheTargetedFormAndKnowsNoOtherIds) {
    EXPECT_EQ(ArcherSkillVFX::preset_for("piercing_volley").pattern, "piercing_streaks");
    EXPECT_DOUBLE_EQ(ArcherSkillVFX::preset_for("piercing_volley").duration, 0.48);
    EXPECT_EQ(MageSpellVFX::preset_for(" frost_nova ").pattern, "frost_nova");
    EXPECT_EQ(KnightSkillVFX::preset_for("rallying_banner").pattern, "rally_banner");
    for (Kind kind : {Kind::ARCHER, Kind::MAGE, Kind::KNIGHT})
        for (const char* unknown : {"", "  ", "fireball", "POWER_SHOT", "power shot", "cleave!"}) {
            SCOPED_TRACE(unknown);
            EXPECT_TRUE(preset_for(kind, unknown).empty());
            EXPECT_FALSE(supports(kind, Form::TARGET, unknown));
            EXPECT_FALSE(supports(kind, Form::AREA, unknown));
        }
    // Being known to the class is not enough: an id is supported only in the form it belongs to.
    EXPECT_FALSE(ArcherSkillVFX::supports_target("rain_of_arrows"));
    EXPECT_FALSE(ArcherSkillVFX::supports_area("mark_target"));
    EXPECT_FALSE(MageSpellVFX::supports_target("frost_nova"));
    EXPECT_FALSE(MageSpellVFX::supports_area("arcane_bolt"));
    // For these ids the effect draws no arrow of its own, as the arrow piece test near the end
    // shows; mending_arrow keeps its arrow.
    EXPECT_TRUE(ArcherSkillVFX::suppresses_projectile_silhouette(" power_shot "));
    EXPECT_TRUE(ArcherSkillVFX::suppresses_projectile_silhouette("double_strafe"));
    EXPECT_FALSE(ArcherSkillVFX::suppresses_projectile_silhouette("mending_arrow"));
}

// A refused call must leave the object as it was made, with no ids, skill, radius, name or
// position written. That holds only if the arguments are checked before the first field is set.
TEST(ClassSkillTables, RefusedConfigurationsChangeNothing) {
    struct Case {
        const char* name;
        Kind kind;
        Form form;
        std::int64_t source, target;
        const char* skill;
        int radius;
    };
    // Each row breaks one condition and keeps the others valid, so a failure points to a single
    // check. Target rows carry radius 1 as filler.
    const Case cases[] = {
        {"source 0", Kind::ARCHER, Form::TARGET, 0, 9, "power_shot", 1},
        {"target 0", Kind::MAGE, Form::TARGET, 7, 0, "arcane_bolt", 1},
        {"an area skill as a target", Kind::KNIGHT, Form::TARGET, 7, 9, "cleave", 1},
        {"a targeted skill as an area", Kind::KNIGHT, Form::AREA, 7, 0, "shield_bash", 1},
        {"archer area of a targeted id", Kind::ARCHER, Form::AREA, 7, 0, "power_shot", 1},
        {"area source 0", Kind::MAGE, Form::AREA, 0, 0, "frost_nova", 1},
        {"radius 0", Kind::MAGE, Form::AREA, 7, 0, "frost_nova", 0},
        {"radius -2", Kind::ARCHER, Form::AREA, 7, 0, "rain_of_arrows", -2},
        {"radius above the cap", Kind::KNIGHT, Form::AREA, 7, 0, "cleave", ClassSkillVFX::MAX_AREA_RADIUS + 1},
        {"unknown", Kind::ARCHER, Form::TARGET, 7, 9, "volley", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fx = make(c.kind);
        // Taken before the call, so the test doesn't depend on what name a new object has.
        const std::string name_before = fx->get_name();
        EXPECT_FALSE(configure(*fx, c.kind, c.form, c.source, c.target, c.skill, 1, {64, 0}, c.radius));
        EXPECT_FALSE(fx->is_configured());
        EXPECT_EQ(fx->source_id, 0);
        EXPECT_EQ(fx->target_id, 0);
        EXPECT_EQ(fx->skill_id, "");
        EXPECT_EQ(fx->effect_radius, 0);
        EXPECT_EQ(fx->get_name(), name_before);
        EXPECT_EQ(fx->get_position(), Vector2{});
    }
    // Only 0 stands for no id, so a check written as greater than zero would wrongly refuse these.
    auto negative = make(Kind::ARCHER);
    EXPECT_TRUE(configure(*negative, Kind::ARCHER, Form::TARGET, -4, -5, "power_shot")) << "negative ids are ids";
    // The cap itself is accepted and one more is refused in the table above, which fixes the limit
    // as inclusive.
    auto widest = make(Kind::KNIGHT);
    EXPECT_TRUE(configure(*widest, Kind::KNIGHT, Form::AREA, 7, 0, "cleave", 0, {}, ClassSkillVFX::MAX_AREA_RADIUS));
    // Called directly because the helper's start point is fixed and can't be replaced by one that
    // is not a number.
    ArcherSkillVFX odd;
    EXPECT_FALSE(odd.configure_target(7, 9, "power_shot", {NAN, 0}, {0, 0}, 0)) << "a point that is not finite";
}

// Pair rectangles are the box around both points, grown by a margin on each side: 32 for the
// archer, 28 for the mage, 40 for the knight. From (0, 0) to (64, −32) the archer's box starts at
// (0 − 32, −32 − 32) and measures 64 + 64 by 32 + 64. A margin smaller than the picture would make
// it vanish while part of it is still in view.
TEST(ClassSkillBounds, TheCullingRectanglesOfEachClass) {
    struct Case {
        const char* name;
        Rect2 got, want;
    };
    // Area rectangles are the footprint of (2r + 1) × 32 px plus a margin of 36, 10 or 18 for
    // archer, mage and knight. For the mage with r = 1 that is 96 + 20 = 116, starting at 100 − 58
    // = 42. The archer keeps radius 0 as a single tile, while the other two widen it to 1.
    const Case cases[] = {
        {"archer pair", ArcherSkillVFX::target_world_bounds({0, 0}, {64, -32}), {-32, -64, 128, 96}},
        {"mage pair", MageSpellVFX::target_world_bounds({0, 0}, {64, -32}), {-28, -60, 120, 88}},
        {"knight pair", KnightSkillVFX::target_world_bounds({0, 0}, {64, -32}), {-40, -72, 144, 112}},
        {"archer footprint r1", ArcherSkillVFX::area_footprint_rect({100, 100}, 1), {52, 52, 96, 96}},
        {"archer area r1", ArcherSkillVFX::area_world_bounds({100, 100}, 1), {16, 16, 168, 168}},
        {"archer area r0: the centre tile", ArcherSkillVFX::area_world_bounds({100, 100}, 0), {48, 48, 104, 104}},
        {"mage area r1", MageSpellVFX::area_world_bounds({100, 100}, 1), {42, 42, 116, 116}},
        {"mage area r0 counts as 1", MageSpellVFX::area_world_bounds({100, 100}, 0), {42, 42, 116, 116}},
        {"knight area r0 counts as 1", KnightSkillVFX::area_world_bounds({16, 16}, 0), {-50, -50, 132, 132}},
        {"knight area r2", KnightSkillVFX::area_world_bounds({0, 0}, 2), {-98, -98, 196, 196}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got.position, c.want.position);
        EXPECT_EQ(c.got.size, c.want.size);
    }
    EXPECT_EQ(ArcherSkillVFX::area_footprint_size(1), (Vector2{96, 96}));
    // A negative radius is raised to 0, which leaves the centre tile of 32 px.
    EXPECT_EQ(ArcherSkillVFX::area_footprint_size(-3), (Vector2{32, 32}));
    // Half the footprint's side, (r + 0.5) × 32, so radius 1 gives 48 and radius 2 gives 80.
    EXPECT_FLOAT_EQ(KnightSkillVFX::footprint_extent(1), 48.0f);
    EXPECT_FLOAT_EQ(KnightSkillVFX::footprint_extent(2), 80.0f);
    // The corners run clockwise on screen from the top left, since y points down. Code that walks
    // to the previous or next corner depends on this order.
    EXPECT_EQ(KnightSkillVFX::footprint_square(1), (KnightSkillVFX::Points{{-48, -48}, {48, -48}, {48, 48}, {-48, 48}}));
    // A tile's centre is its index × 32 + 16, so 3 gives 112 and −2 gives −48. The third part is
    // the floor and doesn't move the point.
    EXPECT_EQ(ClassSkillVFX::tile_center({3, -2, 5}), (Vector2{112, -48}));
}

// The points must match exactly because they are whole pixels. The other values are fractions with
// no exact binary form, so they get a tiny tolerance.
void expect_arrow(const ArcherSkillVFX::RainArrow& got, const ArcherSkillVFX::RainArrow& want) {
    EXPECT_EQ(got.impact, want.impact);
    EXPECT_EQ(got.entry, want.entry);
    EXPECT_NEAR(got.delay, want.delay, 1e-12);
    EXPECT_NEAR(got.length, want.length, 1e-12);
    EXPECT_NEAR(got.opacity, want.opacity, 1e-12);
}

// The layout is a fixed function of the radius: two arrows for each of the (2r + 1)² tiles, in
// tile order and relative to the centre. Radius 1 gives 2 × 9 = 18 arrows and radius 2 gives 50.
TEST(ArcherRainLayout, TheVolleyIsLaidOutFromTheTileSeedsAndCapped) {
    const auto one = ArcherSkillVFX::rain_arrow_layout(1);
    ASSERT_EQ(one.size(), 18u);
    const ArcherSkillVFX::RainArrow first = one.front();  // tile (-1, -1), lane 0: a = 43, b = 65
    EXPECT_EQ(first.impact, (Vector2{-36, -33}));
    EXPECT_EQ(first.entry, (Vector2{-57, -62}));
    EXPECT_DOUBLE_EQ(first.delay, 0.46);
    EXPECT_DOUBLE_EQ(first.length, 11.0);
    EXPECT_DOUBLE_EQ(first.opacity, 0.875);
    const auto centre = ArcherSkillVFX::rain_arrow_layout(0);
    ASSERT_EQ(centre.size(), 2u);
    expect_arrow(centre[0], {{-7, 6}, {-31, -28}, 0.16, 12.0, 0.81});  // a = 97, b = 53
    expect_arrow(centre[1], {{6, -9}, {-16, -42}, 0.02, 12.0, 0.745});
    // The centre is tile index 4 of nine, and with two arrows to a tile its first one has index 4
    // × 2 = 8. It equals the radius 0 layout, so a wider rain adds tiles without moving the inner
    // ones.
    EXPECT_EQ(one[8], centre[0]) << "the centre tile is the fifth of radius 1";
    EXPECT_EQ(ArcherSkillVFX::rain_arrow_layout(-1), centre);
    EXPECT_EQ(ArcherSkillVFX::rain_arrow_layout(2).size(), 50u);
    // Two calls must agree, so the scatter can't come from a random source that moves on between
    // calls.
    EXPECT_EQ(ArcherSkillVFX::rain_arrow_layout(2), ArcherSkillVFX::rain_arrow_layout(2));
    // Radius 16 is the widest layout, 33 tiles a side and 2178 arrows. Larger radii are cut down
    // to it, and the cut has to come before 2r + 1 is computed or the largest int would overflow.
    const std::size_t capped = 2u * 33u * 33u;
    EXPECT_EQ(ArcherSkillVFX::rain_arrow_layout(16).size(), capped);
    EXPECT_EQ(ArcherSkillVFX::rain_arrow_layout(1000).size(), capped);
    EXPECT_EQ(ArcherSkillVFX::rain_arrow_layout(std::numeric_limits<int>::max()).size(), capped);
    for (const auto& arrow : ArcherSkillVFX::rain_arrow_layout(16)) {
        ASSERT_GE(arrow.delay, 0.0);
        // With a life of 0.32 after a delay of at most 0.47, the last arrow is over at 0.79 of the
        // effect, well before its end.
        ASSERT_LE(arrow.delay, 0.47);
        ASSERT_GT(arrow.impact.x, arrow.entry.x) << "every arrow falls down and to the right";
        ASSERT_GT(arrow.impact.y, arrow.entry.y);
    }

    // Configuring the area builds the layout once, and drawing then reads the kept copy.
    ArcherSkillVFX rain;
    ASSERT_TRUE(rain.configure_area(7, "rain_of_arrows", {0, 0, 0}, 1));
    EXPECT_EQ(rain.cached_rain_arrows(), one) << "kept for the effect's life";
    // At p = 0.5 the first arrow falls at λ = (0.5 − 0.46)/0.32 = 0.125; the centre's lane 1 (λ 1.5) is over.
    const double lambda = (0.5 - first.delay) / ArcherSkillVFX::RAIN_ARROW_LIFE;
    EXPECT_NEAR(lambda, 0.125, 1e-12);
    // An area skill without rain leaves the cache empty.
    ArcherSkillVFX wind;
    ASSERT_TRUE(wind.configure_area(7, "wind_ward", {0, 0, 0}, 1));
    EXPECT_TRUE(wind.cached_rain_arrows().empty());
}

// Works out from each arrow's delay what should be visible and compares it with the drawn heads.
// At the middle of the clock, arrows with delays above about 0.25 and up to 0.5 are falling, those
// from 0.18 to about 0.25 are bursting, and earlier ones are over.
TEST(ArcherRainLayout, AtHalfTimeOnlyTheArrowsInFlightOrBurstingAreDrawn) {
    ReducedMotion motion(false);
    ArcherSkillVFX rain;
    ASSERT_TRUE(rain.configure_area(7, "rain_of_arrows", {0, 0, 0}, 1));
    std::size_t expected_heads = 0, expected_bursts = 0;
    for (const auto& arrow : rain.cached_rain_arrows()) {
        // An arrow's own age, 0 when it appears and 1 when its burst is gone. Below 0.78 it still
        // falls and has a head; from there on it is a burst without one. The centre's first arrow,
        // with delay 0.16, has age 0.34 / 0.32 = 1.06 and is skipped.
        const double lambda = (0.5 - arrow.delay) / 0.32;
        if (lambda < 0 || lambda > 1) continue;
        (lambda < 0.78 ? expected_heads : expected_bursts) += 1;
    }
    std::size_t heads = 0;
    for (const auto& command : draw_at(rain, 0.5 * rain.duration))
        if (const auto* polygon = std::get_if<engine::CmdPolygon>(&command); polygon && polygon->points.size() == 3) ++heads;
    EXPECT_EQ(heads, expected_heads);
    // Both groups must be present at this moment; otherwise equal counts would not show that
    // bursting arrows lose their heads.
    EXPECT_GT(expected_heads, 0u);
    EXPECT_GT(expected_bursts, 0u);
}

// Counts filled polygons with three points, the shape of an arrow's head, so one match stands for
// one arrow.
std::size_t arrow_heads(const std::vector<engine::DrawCommand>& commands) {
    std::size_t heads = 0;
    for (const auto& command : commands)
        if (const auto* polygon = std::get_if<engine::CmdPolygon>(&command); polygon && polygon->points.size() == 3) ++heads;
    return heads;
}

// The same rain is drawn once outside a tree, where there is no view to cut it, and once in a
// small view. Reduced motion makes the count depend on place alone, because no arrow is waiting or
// spent.
TEST(ArcherRainLayout, AWideRainIsDrawnOnlyWhereTheViewSeesIt) {
    ReducedMotion motion(true);  // every arrow at rest, all at once
    ArcherSkillVFX loose;
    ASSERT_TRUE(loose.configure_area(7, "rain_of_arrows", {0, 0, 0}, 16));
    EXPECT_EQ(arrow_heads(draw_at(loose, 0.3)), 2u * 33u * 33u) << "outside a view: all of it";
    engine::SceneTree tree;
    // The size is set before drawing because it decides which tiles are seen: 320 / 32 = 10 tiles
    // across and 240 / 32 = 7.5 down.
    engine::Viewport::of_tree(&tree)->set_size({320, 240});
    auto* rain = tree.get_root()->add_new<ArcherSkillVFX>();
    ASSERT_TRUE(rain->configure_area(7, "rain_of_arrows", {5, 4, 0}, 16));  // centred at (176, 144)
    const std::size_t seen = arrow_heads(draw_at(*rain, 0.3));
    // The view holds about 10 × 7.5 of the 33 × 33 tiles, two arrows each, plus a margin.
    EXPECT_GT(seen, 2u * 10u * 7u);
    EXPECT_LT(seen, 2u * 14u * 11u);
}

// The pointers lead into the list passed in, so they are good only until that effect is drawn
// again. Widths are compared exactly, which works for a value like 2.0 that a float holds
// precisely.
std::vector<const engine::CmdLine*> lines_of_width(const std::vector<engine::DrawCommand>& commands, float width) {
    std::vector<const engine::CmdLine*> out;
    for (const auto& command : commands)
        if (const auto* line = std::get_if<engine::CmdLine>(&command); line && line->width == width) out.push_back(line);
    return out;
}

// Reduced motion fixes the shapes at their resting size, so the extents can be checked at one
// arbitrary time.
TEST(ArcherAreaRecipes, WindWardAndPiercingFieldReachTheirExtents) {
    ReducedMotion motion(true);
    ArcherSkillVFX wind;
    ASSERT_TRUE(wind.configure_area(5, "wind_ward", {0, 0, 1}, 1));
    EXPECT_EQ(wind.get_name(), "ArcherArea_wind_ward_5");
    EXPECT_EQ(wind.get_z_index(), 103);
    // A set, because several arcs may share one ring; what counts is the number of different
    // radii.
    std::set<float> radii;
    for (const auto& command : draw_at(wind, 0.3))
        if (const auto* arc = std::get_if<engine::CmdArc>(&command)) radii.insert(arc->radius);
    // Rings at 0.52, 0.75 and 0.98 of 0.72 × 42 = 30.24.
    ASSERT_EQ(radii.size(), 3u);
    EXPECT_NEAR(*radii.begin(), 0.52 * 30.24, 1e-4);
    EXPECT_NEAR(*radii.rbegin(), 0.98 * 30.24, 1e-4);
    // The outline is expected as the last command, so drawing anything after it breaks this check.
    // Its extent of 42 lies 6 px inside the 48 px half side of the footprint.
    const auto& outline = draw_at(wind, 0.3);
    const auto* square = std::get_if<engine::CmdPolyline>(&outline.back());
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->points.front(), (Vector2{-42, -42})) << "the extent is 42";

    ArcherSkillVFX field;
    ASSERT_TRUE(field.configure_area(5, "piercing_volley", {0, 0, 0}, 1));
    EXPECT_EQ(field.pattern(), "piercing_field");
    // The pointers stay usable because this effect is not drawn again afterwards.
    const auto streaks = lines_of_width(draw_at(field, 0.2), 2.0f);
    ASSERT_EQ(streaks.size(), 7u);
    // Lanes at −43, −28.67, −14.33, 0, 14.33, 28.67, 43; each streak ends 8 px below its lane at x = 43.
    const float lane_ends[] = {-35, -21, -6, 8, 22, 37, 51};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(streaks[static_cast<std::size_t>(i)]->to, (Vector2{43, lane_ends[i]})) << i;
}

// Points are relative to the source. Under reduced motion the streak already lies at the target,
// from 12 px behind it up to it and 3 px above the line of travel.
TEST(ClassSkillKeyPoints, TheMageBoltStreaksAlongTheTravel) {
    {
        ReducedMotion motion(true);
        MageSpellVFX bolt;
        ASSERT_TRUE(bolt.configure_target(9, 3, "arcane_bolt", {0, 0}, {100, 0}, 0));
        bolt.elapsed = 0.1;
        const auto streak = bolt.bolt_streak();
        EXPECT_EQ(streak[0], (Vector2{88, -3}));
        EXPECT_EQ(streak[2], (Vector2{100, -3}));
        MageSpellVFX still;
        // With equal points there is no direction to normalise. The streak must shrink to one
        // point instead of producing values that are not numbers.
        ASSERT_TRUE(still.configure_target(9, 3, "arcane_bolt", {5, 5}, {5, 5}, 0));
        for (const Vector2 p : still.bolt_streak()) EXPECT_EQ(p, (Vector2{0, -3})) << "a zero travel collapses";
    }
    ReducedMotion motion(false);
    MageSpellVFX nova;
    ASSERT_TRUE(nova.configure_area(9, "frost_nova", {0, 0, 1}, 1));
    EXPECT_EQ(nova.get_z_index(), 103);
    // The frost grows from 12 px at the start of the clock to 41 at its end, which is the 48 px
    // half side for radius 1 less 7.
    EXPECT_DOUBLE_EQ(nova.frost_extent(), 12.0);
    nova.elapsed = nova.duration;
    EXPECT_DOUBLE_EQ(nova.frost_extent(), 41.0);
}

// The facing comes from the request if it is usable, else from the travel, else it is east, and it
// is snapped to the nearest of eight directions. The lift of the curve follows the length of the
// travel and not the facing.
TEST(ClassSkillKeyPoints, TheKnightPointsAlongTheGridAndBendsItsHeavyStrike) {
    ReducedMotion motion(false);
    struct Case {
        const char* name;
        Vector2 travel, request, direction;
        double lift;
    };
    // A diagonal direction has both parts equal to the root of one half. The travel (64, −32) lies
    // about 26.6° above east, past the 22.5° border between two octants, so it snaps to the
    // diagonal.
    const float d = std::sqrt(0.5f);
    // The lift is 18 with no travel, 26.24 for one tile and 30 for two tiles across and one up.
    // The third row keeps 26.24 although its request turns the facing downwards.
    const Case cases[] = {
        {"no request: the travel's octant", {64, -32}, {}, {d, -d}, 30.0},
        {"one tile east", {32, 0}, {}, {1, 0}, 26.24},
        {"the request wins, snapped", {32, 0}, {0.1f, 5.0f}, {0, 1}, 26.24},
        {"no travel, no request: east", {0, 0}, {}, {1, 0}, 18.0},
        {"a request that is not finite", {-32, 0}, {NAN, 1}, {-1, 0}, 26.24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KnightSkillVFX strike;
        ASSERT_TRUE(strike.configure_target(7, 9, "heavy_strike", {40, 40}, Vector2{40, 40} + c.travel, 0, c.request));
        EXPECT_NEAR(strike.attack_direction().x, c.direction.x, 1e-5);
        EXPECT_NEAR(strike.attack_direction().y, c.direction.y, 1e-5);
        EXPECT_NEAR(strike.heavy_strike_lift(), c.lift, 1e-5);
        const auto curve = strike.heavy_strike_curve();
        ASSERT_EQ(curve.size(), 23u);
        // The ends must hit the actor's anchor and the same anchor moved by the travel exactly, so
        // the blow starts and lands on the figures whatever the lift is.
        EXPECT_EQ(curve.front(), KnightSkillVFX::ACTOR_ANCHOR);
        EXPECT_EQ(curve.back(), KnightSkillVFX::ACTOR_ANCHOR + c.travel);
    }
    KnightSkillVFX east;
    ASSERT_TRUE(east.configure_target(7, 9, "heavy_strike", {0, 0}, {32, 0}, 0));
    // Control (16, −3) + (0, −1)·29.24; the middle point 0.25·A + 0.5·C + 0.25·T.
    EXPECT_EQ(east.heavy_strike_curve()[11], (Vector2{16, -18}));
}

// The offset is 0.78 of a half turn, 140.4°. Each octant is checked, so a start angle tied to one
// facing would show up.
TEST(ClassSkillKeyPoints, TheCleaveStartsAFullTurn140DegreesCounterClockwiseFromTheFacing) {
    ReducedMotion motion(false);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const Vector2 facing = game::CombatVFXDirection::OCTANT_VECTORS[static_cast<std::size_t>(k)];
        KnightSkillVFX cleave;
        ASSERT_TRUE(cleave.configure_area(7, "cleave", {2, 2, 0}, 1, facing));
        const double start = cleave.cleave_start_angle();
        // Two angles a full turn apart are the same direction. The remainder folds the difference
        // into −π to π, so it is near zero whichever turn the method returns.
        EXPECT_NEAR(std::remainder(start - (k * PI / 4 - 0.78 * PI), 2 * PI), 0.0, 1e-5);
        const auto arc = cleave.cleave_arc_points(41.0f, 1.0);
        ASSERT_EQ(arc.size(), 33u);
        EXPECT_EQ(arc.front(), arc.back()) << "a full turn ends where it began";
        // The expected point is rounded like the drawn ones, which lets it be compared exactly.
        EXPECT_EQ(arc.front(), (Vector2{static_cast<float>(std::cos(start) * 41), static_cast<float>(std::sin(start) * 41)}.round()));
        // The number of points doesn't depend on the reveal; at 0 they fall together on the start
        // instead of giving an empty list.
        EXPECT_EQ(cleave.cleave_arc_points(41.0f, 0.0).size(), 33u) << "a zero reveal is all on its start";
    }
    KnightSkillVFX unknown;
    ASSERT_TRUE(unknown.configure_area(7, "cleave", {2, 2, 0}, 1, {0, 0}));
    EXPECT_NEAR(unknown.cleave_start_angle(), -0.78 * PI, 1e-6) << "an unknown facing is east";
}

// Draws each pattern at 0.3 and 0.6 of its time, once in each motion mode, and compares the shapes
// without colours. The moving form is the counter-check: it proves that the comparison would
// notice movement.
TEST(ClassSkillReducedMotion, EveryPatternHoldsStillAndOnlyFades) {
    for (const Pattern& c : PATTERNS) {
        SCOPED_TRACE(c.skill);
        std::vector<float> still_early, still_late, lively_early, lively_late;
        for (bool reduced : {true, false}) {
            // Made inside the loop so that it gives the setting back before the next pass, and
            // placed before the effect so that the effect sees it.
            ReducedMotion motion(reduced);
            auto fx = make(c.kind);
            ASSERT_TRUE(configure(*fx, c.kind, c.form, 7, c.form == Form::TARGET ? 9 : 0, c.skill, 0, {96, 32}));
            ASSERT_EQ(fx->reduced_motion, reduced);
            (reduced ? still_early : lively_early) = geometry(draw_at(*fx, 0.3 * c.duration));
            (reduced ? still_late : lively_late) = geometry(draw_at(*fx, 0.6 * c.duration));
        }
        // Without this, two empty drawings would count as holding still.
        EXPECT_FALSE(still_early.empty());
        EXPECT_EQ(still_early, still_late) << "no spin, flicker or drift";
        EXPECT_NE(lively_early, lively_late) << "the full form moves";
    }
}

// Under reduced motion the growing shapes start at their final size, so the values are right from
// time 0 and not only at the end.
TEST(ClassSkillReducedMotion, FinalFormsShowTheirEndState) {
    ReducedMotion motion(true);
    ArcherSkillVFX reticle;
    ASSERT_TRUE(reticle.configure_target(7, 9, "mark_target", {0, 0}, {0, 0}, 0));
    for (const auto& command : draw_at(reticle, 0.2)) {
        const auto* arc = std::get_if<engine::CmdArc>(&command);
        if (arc) {
            EXPECT_FLOAT_EQ(arc->radius, 12.0f);
        }
    }
    MageSpellVFX nova;
    ASSERT_TRUE(nova.configure_area(7, "frost_nova", {0, 0, 0}, 2));
    // The half side for radius 2 is 80 px, and less 7 that gives 73, here already with the clock
    // at 0.
    EXPECT_DOUBLE_EQ(nova.frost_extent(), 73.0);
    KnightSkillVFX cleave;
    ASSERT_TRUE(cleave.configure_area(7, "cleave", {0, 0, 0}, 1));
    EXPECT_DOUBLE_EQ(cleave._reveal_at(0.0, 0.72), 1.0);
    EXPECT_DOUBLE_EQ(cleave._impact_at(0.0, 0.84), 1.0);
    // Arrows of the mending shot rest on the target: same source and target, straight down to (0, 8).
    ArcherSkillVFX mending;
    ASSERT_TRUE(mending.configure_target(7, 9, "mending_arrow", {0, 0}, {0, 0}, 0));
    bool head_at_target = false;
    for (const auto& command : draw_at(mending, 0.2)) {
        // The first point of a head is its tip, so this compares where the arrow points and not
        // where its shaft begins.
        if (const auto* polygon = std::get_if<engine::CmdPolygon>(&command); polygon && polygon->points.size() == 3)
            head_at_target = polygon->points[0] == Vector2{0, 8};
    }
    EXPECT_TRUE(head_at_target);
}

// Here the tree drives the clock, in contrast to the tests that set it by hand, so advancing and
// removal are checked together.
TEST(ClassSkillClock, ThePictureStaysWhereItWasPlacedAndEndsOnItsClock) {
    engine::SceneTree tree;
    auto* fx = tree.get_root()->add_new<KnightSkillVFX>();
    ASSERT_TRUE(fx->configure_target(7, 9, "challenge", {10.4f, 20.6f}, {74.0f, 20.0f}, 1));
    // Points are kept in whole pixels: (10.4, 20.6) becomes (10, 21), and the travel to (74, 20)
    // is then (64, −1).
    EXPECT_EQ(fx->get_position(), (Vector2{10, 21}));
    EXPECT_EQ(fx->travel(), (Vector2{64, -1}));
    // The reference turns null once the node is gone, so the end can be checked without touching
    // the raw pointer, which must not be used after the long step.
    engine::ObjectRef<engine::Node> ref(fx);
    // A negative step counts as no time: the clock neither runs backwards nor ends the effect.
    tree.step(-1.0);
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_DOUBLE_EQ(fx->elapsed, 0.0);
    tree.step(5.0);
    EXPECT_EQ(ref.get(), nullptr) << "a long frame ends it in that frame";
    // An effect without a configuration has no picture to show. It must leave the tree on its
    // first step instead of staying there for good.
    auto* idle = tree.get_root()->add_new<ArcherSkillVFX>();
    engine::ObjectRef<engine::Node> idle_ref(idle);
    tree.step(0.016);
    EXPECT_EQ(idle_ref.get(), nullptr) << "never configured: frees itself";
}

}  // namespace

namespace {

// Copies the end points of the line commands in drawing order and skips other shapes, so the
// expected lists below also fix the order.
std::vector<std::pair<Vector2, Vector2>> line_ends(const std::vector<engine::DrawCommand>& commands) {
    std::vector<std::pair<Vector2, Vector2>> out;
    for (const auto& command : commands)
        if (const auto* line = std::get_if<engine::CmdLine>(&command)) out.emplace_back(line->from, line->to);
    return out;
}

using Ends = std::vector<std::pair<Vector2, Vector2>>;

// Calls the drawing pieces directly on fresh effects, without going through a redraw, so the
// command list holds just what that one call added.
TEST(ClassSkillPieces, TheArchersArrowBurstAndLaneInWholePixels) {
    ArcherSkillVFX arrow;
    // The direction is given with length 5 to show that it is normalised; otherwise the tail would
    // not end up 11 px behind the tip.
    arrow._draw_pixel_arrow({20.4f, 10.0f}, {5, 0}, 11.0f, ArcherSkillVFX::WOOD, ArcherSkillVFX::STEEL, 1.0);
    // Tip (20, 10), neck (17, 10), tail (9, 10); the side vector of east is up.
    EXPECT_EQ(line_ends(arrow.get_draw_commands()),
              (Ends{{{9, 10}, {17, 10}}, {{9, 10}, {12, 8}}, {{9, 10}, {12, 12}}}));
    // The head is the second command: it comes after the shaft and before the two feather lines.
    // Reordering the drawing would break this index.
    const auto* head = std::get_if<engine::CmdPolygon>(&arrow.get_draw_commands()[1]);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->points, (std::vector<Vector2>{{20, 10}, {17, 8}, {17, 12}}));

    ArcherSkillVFX shot;
    // Configuring a skill whose silhouette is suppressed is what silences the arrow; a similar
    // call on the unconfigured effect above does draw one.
    ASSERT_TRUE(shot.configure_target(1, 2, "double_strafe", {0, 0}, {64, 0}, 0));
    shot._draw_pixel_arrow({20, 10}, {1, 0}, 11.0f, ArcherSkillVFX::WOOD, ArcherSkillVFX::STEEL, 1.0);
    EXPECT_TRUE(shot.get_draw_commands().empty()) << "the server's projectile is its only arrow";

    ArcherSkillVFX burst;
    // At half its age the burst is four short diagonal rays, each running from 1 to 2 px out along
    // both axes.
    burst._draw_impact({0, 0}, 0.5, ArcherSkillVFX::CHARGE_GOLD, 1.0);
    EXPECT_EQ(line_ends(burst.get_draw_commands()),
              (Ends{{{1, 1}, {2, 2}}, {{-1, 1}, {-2, 2}}, {{-1, -1}, {-2, -2}}, {{1, -1}, {2, -2}}}));
    ArcherSkillVFX spent;
    spent._draw_impact({0, 0}, 1.0, ArcherSkillVFX::CHARGE_GOLD, 1.0);
    EXPECT_TRUE(spent.get_draw_commands().empty()) << "a burst of age 1 is invisible";

    struct Lane {
        double reveal;
        Ends dashes;  // each drawn twice, under and core
    };
    // The lane is 20 px long with dashes of 7 and gaps of 4, so dashes start at 0 and 11, and the
    // next would start at 22, beyond the end. At a reveal of 0.5, 10 px are open, which ends
    // before the second dash.
    const Lane lanes[] = {
        {0.5, {{{0, 0}, {7, 0}}, {{0, 0}, {7, 0}}}},
        {1.0, {{{0, 0}, {7, 0}}, {{0, 0}, {7, 0}}, {{11, 0}, {18, 0}}, {{11, 0}, {18, 0}}}},
        {0.0, {}},
    };
    for (const Lane& lane : lanes) {
        ArcherSkillVFX fx;
        fx._draw_energy_lane({0, 0}, {20, 0}, lane.reveal, ArcherSkillVFX::CHARGE_ORANGE, ArcherSkillVFX::CHARGE_GOLD,
                             1.0, 7.0f, 4.0f);
        EXPECT_EQ(line_ends(fx.get_draw_commands()), lane.dashes) << lane.reveal;
    }
}

TEST(ClassSkillPieces, PartialOutlinesAndPolylinesGrowFromTheirStart) {
    // Four corners without a repeated first point; closing the shape is left to the drawing
    // method.
    const std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Outline {
        double progress;
        std::vector<Vector2> drawn;
    };
    const Outline outlines[] = {
        {0.3, {{0, 0}, {10, 0}, {10, 10}}},                    // ceil(4 × 0.3) = 2 whole edges
        {0.01, {{0, 0}, {10, 0}}},                             // at least one edge
        {1.0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},  // closed
    };
    for (const Outline& o : outlines) {
        MageSpellVFX fx;
        fx._draw_partial_closed(square, o.progress, MageSpellVFX::RUNE_CRIMSON, 1.0f);
        ASSERT_EQ(fx.get_draw_commands().size(), 1u);
        EXPECT_EQ(std::get<engine::CmdPolyline>(fx.get_draw_commands()[0]).points, o.drawn) << o.progress;
    }
    MageSpellVFX none;
    // At 0 nothing is drawn, while any small progress above it already shows one whole edge.
    none._draw_partial_closed(square, 0.0, MageSpellVFX::RUNE_CRIMSON, 1.0f);
    EXPECT_TRUE(none.get_draw_commands().empty());

    using P = KnightSkillVFX::Points;
    // The path is 20 px long in two equal segments, so a share of 0.25 is 5 px and a share of 0.5
    // ends exactly on the middle corner.
    const P path{{0, 0}, {10, 0}, {10, 10}};
    EXPECT_EQ(KnightSkillVFX::_partial_polyline(path, 0.0), P{});
    EXPECT_EQ(KnightSkillVFX::_partial_polyline(path, 0.25), (P{{0, 0}, {5, 0}}));
    // The first segment that does not fit adds its point at the share left, here its start.
    EXPECT_EQ(KnightSkillVFX::_partial_polyline(path, 0.5), (P{{0, 0}, {10, 0}, {10, 0}}));
    // A share of 0.76 is 15.2 px: the first segment takes 10, and the remaining 5.2 down the
    // second is rounded to 5.
    EXPECT_EQ(KnightSkillVFX::_partial_polyline(path, 0.76), (P{{0, 0}, {10, 0}, {10, 5}}));
    // A share above 1 counts as the whole path, so nothing is drawn past its end.
    EXPECT_EQ(KnightSkillVFX::_partial_polyline(path, 7.0), path);
    // A path without length has nothing to divide by, so it comes back unchanged.
    EXPECT_EQ(KnightSkillVFX::_partial_polyline(P{{3, 3}, {3, 3}}, 0.5), (P{{3, 3}, {3, 3}})) << "no length";

    KnightSkillVFX corners;
    // Radius 0 stays a single tile here, with corners 16 px from the centre. Each of the four
    // corners gets two legs of 7 px, which makes eight lines.
    corners._draw_square_corners(KnightSkillVFX::footprint_square(0), 7.0f, KnightSkillVFX::STEEL_BLUE);
    const Ends legs = line_ends(corners.get_draw_commands());
    ASSERT_EQ(legs.size(), 8u);
    // The first corner has no predecessor in the list, so the walk wraps round to the last one at
    // (−16, 16), and the leg runs down from −16 to −9.
    EXPECT_EQ(legs[0], (std::pair<Vector2, Vector2>{{-16, -16}, {-16, -9}})) << "toward the previous corner";
    EXPECT_EQ(legs[1], (std::pair<Vector2, Vector2>{{-16, -16}, {-9, -16}})) << "toward the next";
}

}  // namespace
