// Eight-way snapping of attack deltas and facing words, and the swing's ribbon:
// its revealed path, the tapered vertices and the strip's triangles against
// goldens worked out by hand from the taper formula, and its three draw calls.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/render/CanvasItem.h"
#include "src/effects/combat_vfx_direction.h"
#include "src/effects/melee_swoosh.h"

namespace {

using engine::Vector2;
using game::CombatVFXDirection;
using game::MeleeSwoosh;
using Points = std::vector<Vector2>;

// One over the square root of two, the x and y of a unit vector on a diagonal.
constexpr float D = 0.70710678f;

void expect_near(Vector2 got, Vector2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-5) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5) << what;
}

TEST(CombatDirection, DeltasSnapToTheEightOctantsAndBordersGoAwayFromZero) {
    // One step is 22.5 degrees, half an octant. Even multiples are therefore octant centres and
    // odd ones the borders, where the half rounds away from zero: 1 goes to the diagonal at 2, and
    // -1 to the one at -2.
    const double step = std::numbers::pi / 8.0;
    struct Case {
        double angle;  // in eighths of a half turn
        Vector2 want;
    };
    const Case cases[] = {
        {0, {1, 0}},   {2, {D, D}},    {4, {0, 1}},    {6, {-D, D}},   {8, {-1, 0}},  {-8, {-1, 0}},
        {-6, {-D, -D}}, {-4, {0, -1}}, {-2, {D, -D}},
        // borders between octants
        {1, {D, D}},   {3, {0, 1}},    {5, {-D, D}},   {7, {-1, 0}},   {-7, {-1, 0}}, {-5, {-D, -D}},
        {-3, {0, -1}}, {-1, {D, -D}},
        // just inside a border
        {0.999, {1, 0}}, {-0.999, {1, 0}},
    };
    for (const Case& c : cases) {
        const double a = c.angle * step;
        // The length of 5 keeps the delta well clear of the too-short limit that sends the call to
        // its fallback.
        const Vector2 delta{static_cast<float>(5.0 * std::cos(a)), static_cast<float>(5.0 * std::sin(a))};
        expect_near(CombatVFXDirection::from_delta(delta), c.want, "angle " + std::to_string(c.angle) + "·π/8");
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    expect_near(CombatVFXDirection::from_delta({3, 1}), {1, 0}, "(3, 1)");
    expect_near(CombatVFXDirection::from_delta({0, 0}), {1, 0}, "zero, default fallback");
    expect_near(CombatVFXDirection::from_delta({0, 0}, {0, 0}), {1, 0}, "zero, zero fallback");
    // About 0.028 long, so its own diagonal direction is ignored. The fallback is snapped like a
    // delta and comes back with length 1; when it is zero or not finite as well, the answer is
    // east.
    expect_near(CombatVFXDirection::from_delta({0.02f, 0.02f}, {-2, 0}), {-1, 0}, "too short: the fallback snapped");
    expect_near(CombatVFXDirection::from_delta({nan, 1}, {0, -5}), {0, -1}, "not a number");
    expect_near(CombatVFXDirection::from_delta({std::numeric_limits<float>::infinity(), 0}, {nan, 0}), {1, 0},
                "neither finite");
}

TEST(CombatDirection, FacingWordsInAnySpellingAndNothingForOthers) {
    struct Case {
        const char* word;
        Vector2 want;
    };
    // Case, outer spaces and the separators space, hyphen and underscore make no difference, so
    // "upright" reads as up-right. An unknown or empty word gives (0, 0) rather than east, so a
    // caller can tell that no direction was named.
    const Case cases[] = {
        {"e", {1, 0}},          {"RIGHT", {1, 0}},         {"South_East", {D, D}}, {"down-right", {D, D}},
        {"Down Right", {D, D}}, {"s", {0, 1}},             {"down", {0, 1}},       {"sw", {-D, D}},
        {"downleft", {-D, D}},  {"west", {-1, 0}},         {" Up-Left  ", {-D, -D}}, {"n", {0, -1}},
        {"up", {0, -1}},        {"northeast", {D, -D}},    {"upright", {D, -D}},   {"forward", {0, 0}},
        {"", {0, 0}},           {"north east", {D, -D}},
    };
    for (const Case& c : cases) expect_near(CombatVFXDirection::from_facing(c.word), c.want, c.word);
}

// A swing's arc of seven points, (0, 0) to (60, 0) over a bump 20 px high.
Points arc_path() {
    Points path;
    for (int k = 0; k <= 6; ++k) {
        const float t = static_cast<float>(k) / 6.0f;
        // y grows downwards, so the bump is negative: at k = 3, t = 0.5 and y = -80 * 0.25 = -20.
        // The points stay unrounded here; k = 1 gives y = -11.1.
        path.push_back({60.0f * t, -80.0f * t * (1.0f - t)});
    }
    return path;
}

TEST(Swoosh, RevealedPathRibbonAndStripMatchTheirGoldens) {
    struct Case {
        double reveal;
        Points visible;
        Points body;  // width 6
        int triangles;
    };
    // The reveal counts segments, not length: 0.4 of 6 segments is 2.4, so points 0 to 2 stay and
    // a tip is set 0.4 into the third segment, at x = 24 and y = -17.8 - 0.4 * 2.2 = -18.7,
    // rounded to -19. The body has two vertices per visible point, which meet at both ends where
    // the width tapers to 0. Two visible points give no body.
    const Case cases[] = {
        {0.1, {{0, 0}, {6, -7}}, {}, 0},
        {0.4,
         {{0, 0}, {10, -11}, {20, -18}, {24, -19}},
         {{0, 0}, {0, 0}, {9, -12}, {11, -10}, {19, -20}, {21, -16}, {24, -19}, {24, -19}},
         6},
        {0.62,
         {{0, 0}, {10, -11}, {20, -18}, {30, -20}, {37, -18}},
         {{0, 0}, {0, 0}, {9, -12}, {11, -10}, {19, -20}, {21, -16}, {30, -22}, {30, -18}, {37, -18}, {37, -18}},
         8},
        {1.0,
         {{0, 0}, {10, -11}, {20, -18}, {30, -20}, {40, -18}, {50, -11}, {60, 0}},
         {{0, 0}, {0, 0}, {9, -12}, {11, -10}, {19, -20}, {21, -16}, {30, -22}, {30, -18}, {41, -20}, {39, -16},
          {51, -12}, {49, -10}, {60, 0}, {60, 0}},
         12},
    };
    const Points path = arc_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reveal);
        const Points visible = MeleeSwoosh::visible_path(path, c.reveal);
        // Exact comparison works because the results are rounded to whole pixels.
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(MeleeSwoosh::ribbon(visible, 6.0f), c.body);
        const std::vector<int> indices = MeleeSwoosh::strip_indices(static_cast<int>(c.body.size()));
        // Neighbouring vertex pairs form a quad of two triangles: 4 visible points have 3 gaps, so
        // 6 triangles and 18 indices.
        EXPECT_EQ(indices.size(), static_cast<std::size_t>(c.triangles) * 3);
    }
    // For a pair starting at i the triangles are (i, i+1, i+2) and (i+1, i+3, i+2). Swapping the
    // last two keeps both winding the same way.
    EXPECT_EQ(MeleeSwoosh::strip_indices(8), (std::vector<int>{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4, 4, 5, 6, 5, 7, 6}));
    EXPECT_TRUE(MeleeSwoosh::strip_indices(1).empty());
    EXPECT_EQ(MeleeSwoosh::ribbon(MeleeSwoosh::visible_path(path, 0.62), 9.0f),
              (Points{{0, 0}, {0, 0}, {8, -13}, {12, -9}, {19, -21}, {21, -15}, {30, -23}, {30, -17}, {37, -18}, {37, -18}}))
        << "the outline, 3 px wider";
    // A path that turns straight back pinches to nothing at the turn.
    const Points back = MeleeSwoosh::ribbon(Points{{0, 0}, {10, 0}, {0, 0}}, 6.0f);
    // Vertices 2 and 3 are the middle point's pair. The directions into and out of it cancel,
    // leaving no side to widen towards.
    EXPECT_EQ(back[2], back[3]);
}

TEST(Swoosh, DrawsThreeRibbonsOrNothing) {
    const Points path = arc_path();
    struct Case {
        const char* name;
        Points path;
        double reveal, alpha;
        float width;
        std::size_t submissions;
    };
    // Reveal and alpha have small cut-offs below which nothing is submitted. The outline and the
    // core still have a width when the body's is 0, so two ribbons remain.
    const Case cases[] = {
        {"whole", path, 1.0, 1.0, 6.0f, 3},
        {"reveal 0.015", path, 0.015, 1.0, 6.0f, 0},
        {"alpha 0.005", path, 1.0, 0.005, 6.0f, 0},
        {"fewer than 3 visible points", path, 0.1, 1.0, 6.0f, 0},
        {"two-point path", Points{{0, 0}, {50, 0}}, 1.0, 1.0, 6.0f, 0},
        {"width 0: outline and core only", path, 1.0, 1.0, 0.0f, 2},
    };
    for (const Case& c : cases) {
        engine::CanvasItem canvas;
        MeleeSwoosh::draw(canvas, c.path, c.reveal, c.alpha, c.width, {1, 0, 0, 0.2f});
        EXPECT_EQ(canvas.get_draw_commands().size(), c.submissions) << c.name;
    }
    engine::CanvasItem canvas;
    MeleeSwoosh::draw(canvas, path, 1.0, 0.5, 6.0f, {1, 0, 0, 0.2f});
    const auto& commands = canvas.get_draw_commands();
    ASSERT_EQ(commands.size(), 3u);
    // The call's alpha times a factor for outline, body and core, in drawing order. The tint's own
    // 0.2 plays no part: it would give 0.09 for the body instead of 0.45.
    const float want_alpha[] = {0.5f * 0.48f, 0.5f * 0.9f, 0.5f * 0.96f};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& ribbon = std::get<engine::CmdTriangles>(commands[i]);
        ASSERT_EQ(ribbon.colors.size(), 1u) << "one colour for every vertex";
        EXPECT_NEAR(ribbon.colors[0].a, want_alpha[i], 1e-6);
        // The full path has 7 points, so 12 triangles of 3 indices.
        EXPECT_EQ(ribbon.indices.size(), 36u);
    }
    EXPECT_EQ(std::get<engine::CmdTriangles>(commands[0]).colors[0].r, MeleeSwoosh::INK.r);
    EXPECT_EQ(std::get<engine::CmdTriangles>(commands[1]).colors[0].r, 1.0f) << "the tint without its own alpha";
    EXPECT_EQ(std::get<engine::CmdTriangles>(commands[2]).colors[0].g, MeleeSwoosh::CORE.g);
}

}  // namespace
