// The draw-order comparison scene on a manual clock, without a renderer: its keys, the
// sort cell of a step, the monsters' key cells, the occlusion vote and its conflict,
// fading, doors, the outfit body, the day and moon light, and the step durations.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "src/core/log.h"
#include "src/dev/render_compare_scene.h"
#include "src/dev/render_compare_sheets.h"
#include "src/entities/entity.h"
#include "src/map/tile_light.h"
#include "tests/src/dev/render_compare_fixture.h"

namespace game::render_compare {
namespace {

using engine::Vector2;
using engine::Vector2i;
using R = RenderCompareRules;

// An object's key is (row + column) * 4096 + column, so the diagonal decides first and the column
// breaks ties: the tree on (3, 2) gets 5 * 4096 + 3 = 20483. Things lying on the ground have 2^24
// taken off, which puts them below the upright ones as long as row plus column stays under 4096.
TEST_F(RenderCompareFixture, KeysFollowTheDiagonalTheRowAndTheGroundBias) {
    const struct {
        const char* node;
        std::int64_t key;
    } cases[] = {
        {"drzewo_3_2", (2 + 3) * 4096 + 3},
        {"ognisko_6_10", (10 + 6) * 4096 + 6 - (std::int64_t{1} << 24)},
        {"katalog_1_8_10", (10 + 8) * 4096 + 8},  // the packaged object 1 stands upright
        {"drzewo_4_17", (17 + 4) * 4096 + 4},
    };
    for (const auto& c : cases) {
        const PlacedObject* object = by_node(c.node);
        ASSERT_NE(object, nullptr) << c.node;
        EXPECT_EQ(object->key, c.key) << c.node;
        // The key is also kept as metadata on the sprite, and the two copies must agree.
        EXPECT_EQ(object->sprite->get_meta("key").get<std::int64_t>(), c.key) << c.node;
    }
    // The character's key uses the row alone in place of the diagonal: (7, 4) gives 16391, where
    // an object on the same cell would get 11 * 4096 + 7 = 45063.
    EXPECT_EQ(scene->_character_key({7, 4}), 4 * 4096 + 7);
    EXPECT_EQ(scene->_player.grid, (Vector2i{7, 4}));

    scene->_selected = R::TREE;
    scene->_set_anchor_shift(1);
    // One row of shift raises this tree's key from 21 * 4096 + 4 = 86020 to 22 * 4096 + 4 = 90116.
    EXPECT_EQ(by_node("drzewo_4_17")->key, (18 + 4) * 4096 + 4);
    EXPECT_EQ(by_node("drzewo_4_17")->key_cell, (Vector2i{4, 18}));
    EXPECT_EQ(by_node("drzewo_3_15_8")->key, (8 + 15) * 4096 + 15) << "another tree kind keeps its key";
    EXPECT_EQ(by_node("katalog_1_8_10")->key, (10 + 8) * 4096 + 8) << "the catalogue object has no kind";
}

TEST_F(RenderCompareFixture, AStepSortsByTheEndWithTheLargerCharacterKey) {
    // Collision is off so that nothing standing near (5, 5) or (5, 6) can refuse a step.
    scene->_collide = false;
    const struct {
        Vector2i from;
        const char* direction;
        // The end with the larger row * 4096 + column wins. Going SW from (5, 5) compares 20485
        // with 6 * 4096 + 4 = 24580, so the destination is used at once; going W compares 20485
        // with 20484, so the start is kept.
        Vector2i sorted;
    } cases[] = {
        {{5, 6}, "N", {5, 6}},  // up: the start cell until it ends
        {{5, 5}, "S", {5, 6}},  // down: the destination from the first moment
        {{5, 5}, "E", {6, 5}},
        {{5, 5}, "W", {5, 5}},
        {{5, 5}, "NE", {5, 5}},
        {{5, 5}, "SW", {4, 6}},
    };
    for (const auto& c : cases) {
        scene->_place_on_grid(c.from);
        ASSERT_TRUE(scene->_begin_step(c.direction, false)) << c.direction;
        EXPECT_EQ(scene->_character_cell(), c.sorted) << c.direction;
        // Placing the character drops the running step, so the sort cell falls back to the cell it
        // stands on.
        scene->_place_on_grid(c.from);
        EXPECT_EQ(scene->_character_cell(), c.from);
    }
}

TEST_F(RenderCompareFixture, StepsTake450And637MsAndHalfThatWhenShiftIsHeldAtTheStart) {
    scene->_collide = false;
    const struct {
        const char* direction;
        bool shift;
        // Half of 637 is 318.5, which is rounded up to 319.
        int ms;
    } cases[] = {{"E", false, 450}, {"SE", false, 637}, {"E", true, 225}, {"SE", true, 319}};
    for (const auto& c : cases) {
        // Each case starts from a standing character, because the step begun by the case before is
        // still running.
        scene->_place_on_grid({5, 20});
        ASSERT_TRUE(scene->_begin_step(c.direction, c.shift));
        EXPECT_EQ(scene->_player.step_ms, c.ms) << c.direction << c.shift;
    }
    // Shift read only when a step begins: released midway, the running step keeps its pace.
    scene->_place_on_grid({5, 20});
    // The overrides stand in for held keys: (1, 0) is a step east. The first tick begins the step
    // with Shift down, the second falls in the middle of it.
    scene->held_override = Vector2i{1, 0};
    scene->shift_override = true;
    tick();
    EXPECT_EQ(scene->_player.step_ms, 225);
    scene->shift_override = false;
    tick();
    EXPECT_EQ(scene->_player.step_ms, 225);
}

TEST_F(RenderCompareFixture, WithCollisionAStepIntoAWallTurnsWithoutMoving) {
    scene->_place_on_grid({4, 5});  // above the north wall's (4, 6)
    // Facing left first makes the turn visible, since the character might already have been facing
    // down.
    scene->player()->set_facing("left");
    // A refused step returns false and leaves the cell alone, but the facing has changed by then.
    // A caller must not take false to mean that nothing happened.
    EXPECT_FALSE(scene->_begin_step("S", false));
    EXPECT_EQ(scene->_player.grid, (Vector2i{4, 5}));
    EXPECT_EQ(scene->player()->facing(), "down");
    scene->_collide = false;
    EXPECT_TRUE(scene->_begin_step("S", false));
    // The grid cell becomes the destination as soon as the step begins, before the picture has
    // moved there.
    EXPECT_EQ(scene->_player.grid, (Vector2i{4, 6}));
}

TEST_F(RenderCompareFixture, AMonsterKeepsItsKeyCellUntilItsCentreCrossesHalfTheStep) {
    Monster* slime = monster("slime");
    ASSERT_NE(slime, nullptr);
    ASSERT_EQ(slime->cell, (Vector2i{14, 10}));
    // The step is set up by hand in the state a running one has: the cell is already the
    // destination, while the picture and the key cell are still at the start.
    slime->cell = {15, 10};
    slime->from = slime->sprite->get_position();
    slime->to = Entity::cell_centre({15, 10});
    slime->step_ms = 450;
    slime->progress = 0.0;
    slime->stepping = true;
    bool switched = false;
    // The bound of 40 ticks ends the loop even if the step never finishes.
    for (int i = 0; i < 40 && slime->stepping; ++i) {
        // Read before the tick, so that a vote taken during this very tick shows up as a
        // difference.
        const int votes = scene->_votes_taken;
        tick();
        const float x = slime->sprite->get_position().x;
        // The centres of the two cells are at x = 464 and 496, so half the step is at 480, which
        // is also the border between the cells. From there on the slime is sorted by its new cell.
        const Vector2i expected = x < 480.0f ? Vector2i{14, 10} : Vector2i{15, 10};
        EXPECT_EQ(slime->key_cell, expected) << x;
        EXPECT_EQ(slime->key, R::order_key(expected));
        if (!switched && x >= 480.0f) {
            switched = true;
            EXPECT_EQ(scene->_votes_taken, votes + 1) << "the character is voted again at the switch";
        }
    }
    // Guards against a loop that ended before the crossing, in which case the vote check would
    // never have run.
    EXPECT_TRUE(switched);
    EXPECT_EQ(slime->key, (10 + 15) * 4096 + 15);
}

TEST_F(RenderCompareFixture, WithNothingInTheSpanTheCharacterGoesToIndexZeroAboveTheGroundLayer) {
    // Index 0 makes the character the first child drawn among those of the same z index. Campfires
    // stay under it all the same, because they have a z index of their own.
    EXPECT_EQ(scene->character_index(), 0);
    EXPECT_EQ(scene->_conflicts, 0);
    EXPECT_EQ(by_node("ognisko_6_10")->sprite->get_z_index(), R::FLAT_Z);
    EXPECT_EQ(scene->player()->get_z_index(), 0);
}

TEST_F(RenderCompareFixture, AContradictingVoteCountsOneConflictAndTheNextVoteResetsIt) {
    scene->_collide = false;
    // Both trees lie on diagonal 25, so only the column orders them: (6, 19) has the key 102406
    // and (4, 21) has 102404. The character on (5, 20) should cover the first and be covered by
    // the second, yet the second comes earlier in the container, so no index satisfies both.
    const PlacedObject* covered = scene->_place(R::TREE, {6, 19});  // a row up: drawn under
    // Names are kept instead of pointers, because placing another tree changes the list the
    // pointers lead into; the objects are looked up again by name later.
    const std::string covered_name = covered->sprite->get_name();
    const PlacedObject* front = scene->_place(R::TREE, {4, 21});  // a row down: drawn over, but a smaller key
    const std::string front_name = front->sprite->get_name();
    scene->_after_edit();
    scene->_place_on_grid({5, 20});
    const int front_index = by_node(front_name)->sprite->get_index();
    EXPECT_LT(front_index, by_node(covered_name)->sprite->get_index());
    EXPECT_EQ(scene->_conflicts, 1);
    // The conflict is settled for the object in front: the character goes directly before it and
    // so is drawn under the other tree too.
    EXPECT_EQ(scene->character_index() + 1, front_index) << "just below the lowest object in front";

    scene->_place_on_grid({5, 30});
    EXPECT_EQ(scene->_conflicts, 0);
    EXPECT_EQ(scene->character_index(), 0);
}

TEST_F(RenderCompareFixture, AnUnchangedTripleTakesNoSecondVote) {
    // The vote counter shows whether a position update did the work again or found that nothing
    // relevant had changed. An edit has to force a new vote even for a character standing still,
    // since the objects around it may be different.
    const int votes = scene->_votes_taken;
    scene->_apply_player_position(scene->_player.drawn);
    scene->_apply_player_position(scene->_player.drawn);
    EXPECT_EQ(scene->_votes_taken, votes);
    scene->_after_edit();  // forgets the triple
    EXPECT_EQ(scene->_votes_taken, votes + 1);
}

TEST_F(RenderCompareFixture, CoveringOrNotDecidesIndexAgainstATreeAndAnOpenDoor) {
    scene->_collide = false;
    scene->_place_on_grid({7, 2});  // the tree's own key cell: drawn over it
    // Sharing a cell does not settle the order by itself: the character is drawn over the tree on
    // its cell but under the open door on its cell. A higher index is drawn later and so on top.
    EXPECT_GT(scene->character_index(), by_node("drzewo_2_7_2")->sprite->get_index());
    scene->_place_on_grid({9, 14});  // the open door's cell: drawn behind it
    EXPECT_LT(scene->character_index(), by_node("drzwi_otwarte_9_14")->sprite->get_index());
}

TEST_F(RenderCompareFixture, ATreeInFrontFadesTowardTheFadeAlphaAndBackWhenPassed) {
    scene->_collide = false;
    scene->_place_on_grid({7, 1});
    PlacedObject* tree = by_node("drzewo_2_7_2");
    for (int i = 0; i < 10; ++i) scene->_update_fading();
    // Each update covers a quarter of the distance left to 0.45, so the alpha runs 1, 0.8625,
    // 0.759 and so on. After ten updates 0.55 * 0.0563 = 0.031 is left above the target.
    EXPECT_NEAR(tree->sprite->get_modulate().a, 0.45 + 0.55 * std::pow(0.75, 10), 1e-4);
    EXPECT_NEAR(tree->sprite->get_modulate().a, 0.481, 5e-4);
    scene->_place_on_grid({7, 2});
    // The way back nears 1 in the same fashion without landing on it exactly; after 40 updates the
    // rest is far below the tolerance.
    for (int i = 0; i < 40; ++i) scene->_update_fading();
    EXPECT_NEAR(tree->sprite->get_modulate().a, 1.0, 1e-3);
    scene->_fade = false;
    scene->_place_on_grid({7, 1});
    // With fading switched off the tree stays opaque, although the character stands again where it
    // made the tree fade before.
    scene->_update_fading();
    EXPECT_NEAR(tree->sprite->get_modulate().a, 1.0, 1e-3);
}

TEST_F(RenderCompareFixture, SwappingTheDoorsTwiceGivesBackPicturesKeysAndBlockedCells) {
    // The texture is held only as an address to compare, so a match means the very same texture
    // object and not merely an equal picture.
    struct Look {
        const void* texture;
        std::int64_t key;
        int index;
    };
    const auto looks = [this] {
        std::vector<Look> out;
        for (const PlacedObject& o : scene->_objects)
            out.push_back({dynamic_cast<engine::Sprite2D*>(o.sprite)->get_texture().get(), o.key, o.index});
        return out;
    };
    const auto before = looks();
    // This is a copy, so the swaps below cannot change it.
    const auto blocked = scene->_blocked;
    EXPECT_TRUE(blocked.contains({5, 14})) << "the shut door";
    EXPECT_FALSE(blocked.contains({9, 14})) << "the open door";
    scene->_toggle_door();
    EXPECT_EQ(scene->_door_states(), "otwarte/zamknięte");
    // The blocked cells have to follow the swap, or the character would walk through the door that
    // is now shut and stop at the open one.
    EXPECT_FALSE(scene->_blocked.contains({5, 14}));
    EXPECT_TRUE(scene->_blocked.contains({9, 14}));
    EXPECT_EQ(by_node("drzwi_5_14")->name, "drzwi otwarte") << "the node keeps its name";
    scene->_toggle_door();
    const auto after = looks();
    ASSERT_EQ(after.size(), before.size());
    // Comparing entry by entry also proves that the list kept its order through both swaps.
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].texture, before[i].texture);
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].index, before[i].index);
    }
    EXPECT_EQ(scene->_blocked, blocked);
    EXPECT_EQ(scene->_door_states(), "zamknięte/otwarte");
}

TEST_F(RenderCompareFixture, TheOutfitBodyTakesItsFramesFromTheLeftHalfOfTheSheet) {
    const auto sheet = RenderCompareSheets::read_picture(std::string(R::PLAYER_OUTFIT));
    ASSERT_TRUE(sheet);
    // The sheet is sixteen frames wide and its frames are square, so the frame size comes from the
    // width.
    const int fs = sheet->get_width() / 16;
    const auto frames = scene->_outfit_frames();
    ASSERT_TRUE(frames);
    const struct {
        const char* animation;
        std::vector<Vector2i> cells;  // column, row of each frame
    } cases[] = {
        {"idle_up", {{0, 0}}},
        {"idle_down", {{2, 0}}},
        {"walk_down", {{2, 0}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
        {"walk_left", {{3, 0}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(frames->get_frame_count(c.animation), static_cast<int>(c.cells.size())) << c.animation;
        EXPECT_DOUBLE_EQ(frames->get_animation_speed(c.animation), 8.0);
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            const engine::Image frame = frames->get_frame_texture(c.animation, static_cast<int>(i))->get_image();
            const engine::Image expected = sheet->get_region({c.cells[i].x * fs, c.cells[i].y * fs, fs, fs});
            // The raw pixel data is compared, so a frame cut one pixel off or scaled would fail.
            EXPECT_EQ(frame.get_data(), expected.get_data()) << c.animation << " frame " << i;
        }
    }
    scene->_toggle_body();
    EXPECT_TRUE(scene->_player.outfit_body);
    EXPECT_EQ(scene->player()->anim()->get_sprite_frames()->get_frame_count("walk_down"), 5);
    scene->_toggle_body();
    EXPECT_FALSE(scene->_player.outfit_body);
}

TEST_F(RenderCompareFixture, TheAmbientFollowsTheHourAndTheMoonAndLampsWakeOnlyWhenADialMoves) {
    const struct {
        double hour, moon;
        engine::Color ambient;
    } cases[] = {
        {0.0, 0.0, {0.12f, 0.16f, 0.25f}},
        {0.0, 0.5, {0.09f, 0.105f, 0.135f}},
        {0.0, 1.0, {0.12f, 0.16f, 0.25f}},
        {12.0, 0.5, {1.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        const engine::Color got = RenderCompare::_day_sample(c.hour, c.moon);
        EXPECT_NEAR(got.r, c.ambient.r, 2e-3) << c.hour << " " << c.moon;
        EXPECT_NEAR(got.g, c.ambient.g, 2e-3) << c.hour << " " << c.moon;
        EXPECT_NEAR(got.b, c.ambient.b, 2e-3) << c.hour << " " << c.moon;
    }
    EXPECT_FALSE(scene->player_light()->is_enabled()) << "full day: every lamp dark";
    scene->_set_hour(0.0);
    EXPECT_TRUE(scene->player_light()->is_enabled());
    // A campfire painted at night stays dark until a dial next moves.
    scene->set_brush(R::FIRE);
    // The pixel (645, 965) lies in cell (20, 30), which gives the node its name.
    scene->_paint_at({20 * 32 + 5, 30 * 32 + 5});
    auto* fire_light = dynamic_cast<engine::PointLight2D*>(by_node("ognisko_20_30")->sprite->find_child("Light", false));
    // The cast gives null both when the child is absent and when it is some other kind of node, so
    // this covers the two cases.
    ASSERT_NE(fire_light, nullptr);
    EXPECT_FALSE(fire_light->is_enabled());
    // Moving either dial goes over the lamps again, so a small change of the moon is enough to
    // light the new fire.
    scene->_set_moon(0.1);
    EXPECT_TRUE(fire_light->is_enabled());
}

TEST_F(RenderCompareFixture, WindGivesEveryObjectThenOnTheirOwnMaterialAndLeavesLaterOnesStill) {
    scene->_toggle_wind();
    for (const PlacedObject& o : scene->_objects) EXPECT_NE(o.sprite->get_material(), nullptr) << o.name;
    // Each object needs a material of its own because shader parameters such as the phase belong
    // to the material; objects sharing one would sway alike.
    EXPECT_NE(scene->_objects[0].sprite->get_material(), scene->_objects[1].sprite->get_material());
    const PlacedObject* later = scene->_place(R::TREE, {20, 30});
    EXPECT_EQ(later->sprite->get_material(), nullptr);
    scene->_toggle_wind();
    // Switching off must also cope with the later tree, which never got a material.
    for (const PlacedObject& o : scene->_objects) EXPECT_EQ(o.sprite->get_material(), nullptr) << o.name;
}

TEST_F(RenderCompareFixture, RefusesUnknownWords) {
    // An empty text means the words are accepted; anything else is a refusal.
    EXPECT_EQ(RenderCompare::check_arguments({}), "");
    EXPECT_EQ(RenderCompare::check_arguments({"night", "stress"}), "");
    EXPECT_NE(RenderCompare::check_arguments({"day"}), "");
    // Each word here is known, yet the list is refused, so checking the words one by one is not
    // enough.
    EXPECT_NE(RenderCompare::check_arguments({"night", "stress", "night"}), "");
}

}  // namespace
}  // namespace game::render_compare
