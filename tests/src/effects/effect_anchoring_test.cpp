// Where the effect host places effects and what it culls: the screen test's
// edges, pad and growth, rectangles through rotated and scaled canvases, the
// server's cells before a character's sprite, attack directions, floors, and the
// anchors out of the tree.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "src/effects/effect_anchoring.h"
#include "src/effects/transient_vfx_host.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakeCharacter;
using engine::Rect2;
using engine::Transform2D;
using engine::Vector2;
using game::EffectAnchoring;
using game::TransientVFXHost;

// Pins down where the effect host puts effects and which ones it skips, by feeding small
// hand-checkable numbers to the static geometry helpers and to a live host in a scene tree. The
// fixture gives the tree a 100 by 100 viewport, which the host's visibility check reads together
// with its canvas transform. World rectangles are turned into screen boxes, grown slightly, then
// tested against the padded screen. Combat points come from a character's cells or a fallback, and
// directions are taken between those points. Expected positions rest on 32-pixel tiles measured at
// their centres.
constexpr float D = 0.70710678f;

void expect_rect(const Rect2& got, const Rect2& want, const char* what) {
    EXPECT_NEAR(got.position.x, want.position.x, 1e-4) << what;
    EXPECT_NEAR(got.position.y, want.position.y, 1e-4) << what;
    EXPECT_NEAR(got.size.x, want.size.x, 1e-4) << what;
    EXPECT_NEAR(got.size.y, want.size.y, 1e-4) << what;
}

// Each test gets a fresh fixture, so a canvas transform or host position set in one never reaches
// the next. The tree holds the nodes; the pointers here only refer to them.
class EffectAnchors : public ::testing::Test {
protected:
    void SetUp() override {
        view = engine::Viewport::of_tree(&tree);
        view->set_size({100, 100});
        host = tree.get_root()->add_new<TransientVFXHost>();
    }
    FakeCharacter* character(Vector2 at) {
        auto* c = tree.get_root()->add_new<FakeCharacter>();
        c->set_position(at);
        return c;
    }
    engine::SceneTree tree;
    engine::Viewport* view = nullptr;
    TransientVFXHost* host = nullptr;
};

TEST_F(EffectAnchors, TheScreenTestCountsTouchingEdgesThePadAndTheGrowth) {
    struct Case {
        const char* name;
        Rect2 content;
        bool intersects;      // rect_intersects_screen against (0, 0, 100, 100), pad 2
        bool visible;         // world_bounds_visible, identity canvas
    };
    // Pad 2 puts the right border at 102, touching included. An edge at 102.005 fails the bare
    // test, but the host's 0.01 growth moves it to 101.995 and it passes; 102.02 only comes down
    // to 102.01 and stays out. The negative width runs from 110 back to 101, inside the border.
    const Case cases[] = {
        {"left edge at 102", {102, 10, 5, 5}, true, true},
        {"left edge at 102.001", {102.001f, 10, 5, 5}, false, true},
        {"left edge at 102.005: the growth keeps it", {102.005f, 10, 5, 5}, false, true},
        {"left edge at 102.02", {102.02f, 10, 5, 5}, false, false},
        {"right edge at -2", {-7, 10, 5, 5}, true, true},
        {"above by more than the pad", {10, -20, 5, 5}, false, false},
        {"zero size on the grown border", {102, 102, 0, 0}, true, true},
        {"negative size reaching in", {110, 50, -9, 5}, true, true},
        {"inside", {40, 40, 10, 10}, true, true},
    };
    const Rect2 screen{0, 0, 100, 100};
    for (const Case& c : cases) {
        EXPECT_EQ(EffectAnchoring::rect_intersects_screen(screen, c.content), c.intersects) << c.name;
        EXPECT_EQ(host->world_bounds_visible(c.content), c.visible) << c.name;
    }
    EXPECT_FALSE(EffectAnchoring::rect_intersects_screen(screen, {101, 10, 5, 5}, -3.0f)) << "a negative pad is 0";
    // Tells a clamped pad from an applied one: with -3 really applied the border would sit at 97
    // and this touching edge would miss.
    EXPECT_TRUE(EffectAnchoring::rect_intersects_screen(screen, {100, 10, 5, 5}, -3.0f));
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(host->world_bounds_visible({std::nanf(""), 0, 5, 5})) << "not finite: refused";
    EXPECT_FALSE(host->world_bounds_visible({0, 0, inf, 5}));
}

TEST_F(EffectAnchors, RectanglesThroughRotatedAndScaledCanvases) {
    expect_rect(EffectAnchoring::transformed_rect_aabb({10, 20, -4, -6}, {}),
                EffectAnchoring::transformed_rect_aabb({6, 14, 4, 6}, {}), "a negative size is normalised");
    expect_rect(EffectAnchoring::transformed_rect_aabb({0, 0, 10, 10}, {}), {-0.01f, -0.01f, 10.02f, 10.02f},
                "grown by 0.01");
    const Transform2D turned = Transform2D::from_parts({0, 0}, static_cast<float>(std::numbers::pi / 4.0), {1, 1});
    const float r = 10.0f * D;
    // Turned by 45 degrees, the square's corners land at (0, 0), (r, r), (-r, r) and (0, 2r), so
    // the box runs from -r to r across and from 0 to 2r down before the growth.
    expect_rect(EffectAnchoring::transformed_rect_aabb({0, 0, 10, 10}, turned),
                {-r - 0.01f, -0.01f, 2 * r + 0.02f, 2 * r * 1.0f + 0.02f}, "around the four turned corners");
    expect_rect(EffectAnchoring::translated_world_bounds({-4, -4, 8, 8}, {10, 20}), {6, 16, 8, 8}, "moved");
    // The box covers both ends of the move: x from -14 to 14 and y from 16 to 44. Neither this
    // helper nor the one above adds the 0.01 growth.
    expect_rect(EffectAnchoring::swept_world_bounds({-4, -4, 8, 8}, {10, 20}, {-10, 40}), {-14, 16, 28, 28}, "swept");

    // The camera counts: zoomed 2× about the origin, a box at x 51 lands at 102 on screen.
    view->set_canvas_transform(Transform2D::scaling({2, 2}));
    EXPECT_TRUE(host->world_bounds_visible({51, 10, 2, 2}));
    EXPECT_FALSE(host->world_bounds_visible({51.1f, 10, 2, 2}));
    // A half turn plus the shift maps each point p to 50 - p, so -45..-35 lands on 85..95, in
    // view, while 60..70 lands on -20..-10, beyond the pad.
    view->set_canvas_transform(Transform2D::from_parts({50, 50}, static_cast<float>(std::numbers::pi), {1, 1}));
    EXPECT_TRUE(host->world_bounds_visible({-45, -45, 10, 10})) << "turned half round about the middle";
    EXPECT_FALSE(host->world_bounds_visible({60, 60, 10, 10}));
}

TEST_F(EffectAnchors, ServerCellsComeBeforeTheSpriteAndDirectionsFollowThem) {
    FakeCharacter* attacker = character({50, 50});
    FakeCharacter* target = character({90, 50});
    // The slots are tried in order and the first filled one wins. Cell (1, 1) gives 1 * 32 + 16 =
    // 48 on both axes, not the node's own (50, 50).
    attacker->cells = {engine::Vector2i{1, 1}, engine::Vector2i{9, 9}, std::nullopt};
    EXPECT_EQ(host->_combat_position(attacker, {}), (Vector2{48, 48})) << "the confirmed cell first";
    attacker->cells = {std::nullopt, std::nullopt, engine::Vector2i{2, 1}};
    EXPECT_EQ(host->_combat_position(attacker, {}), (Vector2{80, 48})) << "falls through to the stepping cell";
    target->cells = {std::nullopt, engine::Vector2i{4, 4}, std::nullopt};
    // The cells lie 64 px right and 96 px down, which normalised would be about (0.55, 0.83);
    // equal parts show the result is snapped to a diagonal. The node positions alone would point
    // due east.
    EXPECT_NEAR(host->_combat_direction(attacker, target, {}, {}).x, D, 1e-5);
    EXPECT_NEAR(host->_combat_direction(attacker, target, {}, {}).y, D, 1e-5) << "south-east along the cells";

    target->cells = {std::nullopt, engine::Vector2i{2, 1}, std::nullopt};
    attacker->facing = "up_left";
    EXPECT_NEAR(host->_combat_direction(attacker, target, {}, {}).x, -D, 1e-5) << "one cell: the facing";
    attacker->facing = "sideways";
    EXPECT_EQ(host->_combat_direction(attacker, target, {}, {}), (Vector2{1, 0})) << "an unknown facing: east";
    EXPECT_EQ(host->_combat_direction(nullptr, nullptr, {0, 0}, {0, -40}), (Vector2{0, -1})) << "visual fallbacks";
    EXPECT_EQ(host->_combat_direction(nullptr, nullptr, {}, {}), (Vector2{1, 0}));
    // The origin passed last stands in for the absent attacker: from (80, 200) to the target's
    // cell centre (80, 48) is straight up.
    EXPECT_EQ(host->_combat_direction(nullptr, target, {}, {}, Vector2{80, 200}), (Vector2{0, -1})) << "the wire origin";
    // Death outranks the cell the target still holds.
    target->dead = true;
    EXPECT_EQ(host->_combat_position(target, {7, 7}), (Vector2{7, 7})) << "a dead character: the fallback";
    target->queue_free();
    EXPECT_EQ(host->_combat_position(attacker->get_parent(), {3, 3}), (Vector2{3, 3})) << "no character";
    EXPECT_EQ(EffectAnchoring::_node_facing_direction(nullptr), (Vector2{1, 0}));
    // An unknown facing gives zero here, and the combat direction turns that into east; a null
    // node gives east directly.
    EXPECT_EQ(EffectAnchoring::_node_facing_direction(attacker), (Vector2{0, 0}));
}

TEST_F(EffectAnchors, PositionsFloorsAndTileCentres) {
    FakeCharacter* dashing = character({100, 60});
    dashing->presentation_offset = {32, 0};
    host->set_position({10, 0});
    // 100 + 32 for the presentation offset, minus the host's own 10, gives 122. The plain position
    // leaves the offset out and gives 90.
    EXPECT_EQ(host->_node_world_position(*dashing), (Vector2{122, 60})) << "drawn away, in host space";
    EXPECT_EQ(host->plain_position(*dashing), (Vector2{90, 60}));
    auto* plain = tree.get_root()->add_new<engine::Node2D>();
    plain->set_position({5, 5});
    EXPECT_EQ(host->_node_world_position(*plain), (Vector2{-5, 5}));

    FakeCharacter loose;
    loose.set_position({7, 8});
    loose.presentation_offset = {100, 100};
    EXPECT_EQ(host->_node_world_position(loose), (Vector2{7, 8})) << "out of the tree: its own position";

    dashing->floor = 2;
    EXPECT_EQ(EffectAnchoring::_node_floor(dashing), 2);
    EXPECT_EQ(EffectAnchoring::_node_floor(plain), 0);
    // 3 * 32 + 16 = 112 and -1 * 32 + 16 = -16; the floor, 5, does not shift the point.
    EXPECT_EQ(EffectAnchoring::_aoe_center_world({3, -1, 5}), (Vector2{112, -16}));

    TransientVFXHost outside;
    EXPECT_TRUE(outside.world_bounds_visible({5000, 5000, 1, 1})) << "no scene: nothing is culled";
}

TEST_F(EffectAnchors, AnAreaFlashOffScreenIsNotBuiltButACastsAreaIs) {
    EXPECT_EQ(host->spawn_aoe_indicator(5, "frost_nova", "area_enemies", 1, 0, {40, 40, 0}), nullptr);
    EXPECT_EQ(host->aoe_indicator_count(), 0) << "far off the 100 px view";
    // The centre, x = 144, is itself outside the padded view, so culling has to go by the area's
    // bounds and not its centre.
    EXPECT_NE(host->spawn_aoe_indicator(5, "frost_nova", "area_enemies", 1, 0, {4, 1, 0}), nullptr);
    EXPECT_EQ(host->aoe_indicator_count(), 1) << "its footprint reaches into the view";
    EXPECT_EQ(host->aoe_cast_telegraph_count(), 0) << "a flash is no cast's area";
    // Uses the same far cell that was refused above, so only the kind of effect explains the
    // different outcome.
    host->spawn_aoe_cast_telegraph(6, 3, "frost_nova", "area_enemies", 1, 0, {40, 40, 0}, 2000, -1);
    EXPECT_NE(host->aoe_cast_telegraph(6), nullptr) << "a countdown is never culled";
}

}  // namespace
