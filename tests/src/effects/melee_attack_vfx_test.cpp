// The melee swing: which picture an attack draws, what configure refuses, the
// swing's frame (forward, side, mirrored for the left hand), and the timeline of
// every family. Driven by hand: the tests set `elapsed` and read the drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/io/ProjectSettings.h"
#include "src/effects/melee_attack_vfx.h"

namespace {

using engine::Vector2;
using game::MeleeAttackVFX;

// The texts are trimmed and put in lower case before they are compared. An unarmed kind gives the
// fist even with a sword as family; for a melee attack the definition "Mace" beats the family
// "sword", and a family without a picture falls back to generic. Any other kind in the table
// yields an empty key, which means no drawing.
TEST(MeleeSwing, TheVisualKeyComesFromTheKindThenTheDefinitionThenTheFamily) {
    struct Case {
        const char* kind;
        const char* family;
        const char* definition;
        const char* key;
    };
    const Case cases[] = {
        {"  Unarmed_Attack ", "sword", "", "fist"},
        {"melee_attack", "sword", "", "sword"},
        {"MELEE_ATTACK", " Dagger ", "", "dagger"},
        {"melee_attack", "axe", "", "axe"},
        {"melee_attack", "spear", "", "spear"},
        {"melee_attack", "mace", "", "mace"},
        {"melee_attack", "sword", "Mace", "mace"},
        {"melee_attack", "tool", "", "generic"},
        {"melee_attack", "", "", "generic"},
        {"ranged_attack", "sword", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + "/" + c.family + "/" + c.definition);
        EXPECT_EQ(MeleeAttackVFX::visual_key_for(c.kind, c.family, c.definition), c.key);
        // The preset has to agree with the key in every case, the empty one included, since both
        // are looked up from the same three texts.
        EXPECT_EQ(MeleeAttackVFX::preset_for(c.kind, c.family, c.definition).key, c.key);
    }
    // One byte over the limit and, below, exactly at it: 64 bytes are still looked up and end as
    // an unknown family, so generic, while 65 give no key at all.
    const std::string long_family(65, 'a');
    EXPECT_EQ(MeleeAttackVFX::visual_key_for("melee_attack", long_family), "") << "past 64 bytes nothing is looked up";
    EXPECT_EQ(MeleeAttackVFX::visual_key_for("melee_attack", std::string(64, 'a')), "generic");
    // The culling square is the family's, the generic one for an attack that draws none.
    EXPECT_EQ(MeleeAttackVFX::local_bounds_for("melee_attack", "spear"), (engine::Rect2{-27, -30, 54, 54}));
    // Both squares are centred on (0, -3): 42 / 2 = 21 gives -21 and -24, and the spear's 54 / 2 =
    // 27 gives -27 and -30.
    EXPECT_EQ(MeleeAttackVFX::local_bounds_for("kick"), (engine::Rect2{-21, -24, 42, 42}));
    // The box round both points, grown by 40 px on every side: x from 60 - 40 = 20 to 100 + 40 =
    // 140, y from 50 - 40 = 10 to 80 + 40 = 120. The points may come in any order.
    EXPECT_EQ(MeleeAttackVFX::world_bounds({100, 50}, {60, 80}), (engine::Rect2{20, 10, 120, 110}));
}

TEST(MeleeSwing, ConfigureRefusesZeroIdsOtherKindsOtherHandsAndOverlongTexts) {
    struct Case {
        const char* name;
        std::int64_t source, target;
        std::string kind, hand, family;
        bool ok;
    };
    // The hand of 65 bytes is "right_hand" and 55 spaces: trimmed it would be valid, so its
    // refusal shows that the length is measured on the text as given. An unknown family passes and
    // draws the generic swing, but an overlong one is refused.
    const Case cases[] = {
        {"a sword, right hand", 1, 2, "melee_attack", "right_hand", "sword", true},
        {"the left hand in capitals", 1, 2, "melee_attack", "LEFT_HAND", "sword", true},
        {"no attacker", 0, 2, "melee_attack", "right_hand", "sword", false},
        {"no target", 1, 0, "melee_attack", "right_hand", "sword", false},
        {"a kind that draws nothing", 1, 2, "spell", "right_hand", "sword", false},
        {"no hand", 1, 2, "melee_attack", "", "sword", false},
        {"a third hand", 1, 2, "melee_attack", "tail", "sword", false},
        {"an unknown family is no refusal", 1, 2, "melee_attack", "right_hand", "tool", true},
        {"a hand of 65 bytes", 1, 2, "melee_attack", "right_hand" + std::string(55, ' '), "sword", false},
        {"a family of 65 bytes", 1, 2, "melee_attack", "right_hand", std::string(65, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeleeAttackVFX fx;
        EXPECT_EQ(fx.configure(c.source, c.target, {0, 0}, {32, 0}, c.kind, c.family, "", c.hand, 2), c.ok);
        EXPECT_EQ(fx.is_configured(), c.ok);
        // A refused effect has no placement or hand to compare.
        if (!c.ok) continue;
        // Floor 2 gives 2 * 100 + 8. The index is absolute, so a parent's own z index is not added
        // to it.
        EXPECT_EQ(fx.get_z_index(), 208);
        EXPECT_FALSE(fx.is_z_relative());
        EXPECT_EQ(fx.hand_skill_id, MeleeAttackVFX::normalized(c.hand));
    }
    // A coordinate that is not a number would spread through the direction and the bounds, so
    // configure refuses it like a missing id.
    MeleeAttackVFX nan_point;
    EXPECT_FALSE(nan_point.configure(1, 2, {NAN, 0}, {0, 0}, "melee_attack", "sword", "", "right_hand", 0));
}

// With y pointing down the screen, the right hand's normal is (y, -x) of the forward vector: (0,
// 1) gives (1, 0). The left hand negates the normal and leaves forward alone.
TEST(MeleeSwing, TheFrameTurnsWithTheAttackAndTheLeftHandMirrorsIt) {
    struct Case {
        const char* name;
        Vector2 from, to, direction;
        const char* hand;
        Vector2 forward, normal;
        int sign;
    };
    // A given direction is brought to length 1, so (0, 3) becomes (0, 1). With neither a direction
    // nor two different points there is nothing to normalise, and east stands in.
    const Case cases[] = {
        {"east, right hand: the normal points north", {0, 0}, {40, 0}, {}, "right_hand", {1, 0}, {0, -1}, 1},
        {"east, left hand: mirrored", {0, 0}, {40, 0}, {}, "left_hand", {1, 0}, {0, 1}, -1},
        {"the given direction wins over the points", {0, 0}, {40, 0}, {0, 3}, "right_hand", {0, 1}, {1, 0}, 1},
        {"same point, no direction: east", {5, 5}, {5, 5}, {}, "right_hand", {1, 0}, {0, -1}, 1},
        {"south-west from the points", {40, 0}, {0, 40}, {}, "right_hand", {-0.70710677f, 0.70710677f},
         {0.70710677f, 0.70710677f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeleeAttackVFX fx;
        ASSERT_TRUE(fx.configure(1, 2, c.from, c.to, "melee_attack", "sword", "", c.hand, 0, c.direction));
        EXPECT_NEAR(fx.attack_direction().x, c.forward.x, 1e-5);
        EXPECT_NEAR(fx.attack_direction().y, c.forward.y, 1e-5);
        EXPECT_NEAR(fx.side_normal().x, c.normal.x, 1e-5);
        EXPECT_NEAR(fx.side_normal().y, c.normal.y, 1e-5);
        EXPECT_EQ(fx.hand_mirror_sign(), c.sign);
        // The effect sits on the target's point, so what it draws is relative to the target and
        // not to the attacker.
        EXPECT_EQ(fx.get_position(), c.to);
    }
    // The swing's path in the frame: 19 whole-pixel points from the start to the end.
    MeleeAttackVFX right, left;
    // Path points are given as (along forward, along the normal), first the start and last the
    // end, added to the anchor (0, -3). For the right hand the start is x = -13 and y = -3 + 16 =
    // 13, and the end (10, 15) is y = -3 - 15 = -18. The left hand flips only the second part: -3
    // - 16 = -19.
    ASSERT_TRUE(right.configure(1, 2, {0, 0}, {40, 0}, "melee_attack", "sword", "", "right_hand", 0));
    ASSERT_TRUE(left.configure(1, 2, {0, 0}, {40, 0}, "melee_attack", "sword", "", "left_hand", 0));
    const auto path = right.swing_path({-13, -16}, {22, -7}, {10, 15});
    ASSERT_EQ(path.size(), 19u);
    EXPECT_EQ(path.front(), (Vector2{-13, 13})) << "anchor (0, -3) + 13 px back + 16 px north is up the screen";
    EXPECT_EQ(path.back(), (Vector2{10, -18}));
    EXPECT_EQ(left.swing_path({-13, -16}, {22, -7}, {10, 15}).front(), (Vector2{-13, -19}));
}

TEST(MeleeSwing, EveryFamilyFadesRevealsAndStrikesOnItsOwnTimeline) {
    struct Row {
        const char* family;
        double duration, fade_out_from;
    };
    // In these rows the fade-out takes 0.06 s or 40 % of the duration, whichever is shorter: 0.18
    // - 0.120 = 0.06 for the axe, 0.14 - 0.084 = 0.056 for generic. A changed duration therefore
    // moves the second number too.
    const Row rows[] = {
        {"", 0.14, 0.084},      // generic
        {"dagger", 0.12, 0.072}, {"sword", 0.16, 0.100}, {"axe", 0.18, 0.120},
        {"spear", 0.15, 0.090},  {"mace", 0.18, 0.120},
    };
    // Shared by the table and the fist, which is chosen by the kind and so does not fit a row of
    // families.
    const auto check = [](MeleeAttackVFX& fx, double d, double fade_out_from) {
        EXPECT_DOUBLE_EQ(fx.duration, d);
        // t/d 0, 0.5 and 1.
        EXPECT_DOUBLE_EQ(fx.opacity_at(0.0), 0.0);
        EXPECT_DOUBLE_EQ(fx.reveal_at(0.0), 0.0);
        EXPECT_DOUBLE_EQ(fx.impact_at(0.0), 0.0);
        EXPECT_DOUBLE_EQ(fx.opacity_at(0.5 * d), 1.0);
        // The reveal eases out as a cubic over the first 62 %: halfway through the swing it is
        // already about 0.993.
        EXPECT_NEAR(fx.reveal_at(0.5 * d), 1.0 - std::pow(1.0 - 0.5 / 0.62, 3.0), 1e-9);
        // Halfway is (0.5 - 0.36) / (0.78 - 0.36) = 1/3 of the impact's span, and smoothstep gives
        // 3/9 - 2/27 = 7/27.
        EXPECT_NEAR(fx.impact_at(0.5 * d), 0.259259, 1e-6);
        EXPECT_DOUBLE_EQ(fx.opacity_at(d), 0.0);
        EXPECT_DOUBLE_EQ(fx.reveal_at(d), 1.0);
        EXPECT_DOUBLE_EQ(fx.impact_at(d), 1.0);
        // The edges: full from 0.018 s to the fade-out; the trail whole at 62 %; the impact from 36 % to 78 %.
        EXPECT_DOUBLE_EQ(fx.opacity_at(0.018), 1.0);
        // The fade-in is a fixed 0.018 s in every family, while the reveal and the impact scale
        // with the duration.
        EXPECT_LT(fx.opacity_at(0.017), 1.0);
        EXPECT_NEAR(fx.opacity_at(fade_out_from), 1.0, 1e-9);
        EXPECT_LT(fx.opacity_at(fade_out_from + 0.002), 1.0);
        EXPECT_NEAR(fx.reveal_at(0.62 * d), 1.0, 1e-9);
        EXPECT_LT(fx.reveal_at(0.6 * d), 1.0);
        EXPECT_DOUBLE_EQ(fx.impact_at(0.36 * d), 0.0);
        EXPECT_NEAR(fx.impact_at(0.78 * d), 1.0, 1e-9);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.family);
        MeleeAttackVFX fx;
        ASSERT_TRUE(fx.configure(1, 2, {0, 0}, {32, 0}, "melee_attack", row.family, "", "right_hand", 0));
        check(fx, row.duration, row.fade_out_from);
        // Nothing drawn at the ends; the swing and its flourish in between.
        for (const double share : {0.0, 0.5, 1.0}) {
            // Setting the field moves the clock without a tree; the redraw is then requested and
            // carried out by hand, so the commands belong to this moment.
            fx.elapsed = share * fx.duration;
            fx.queue_redraw();
            fx.update_draw();
            EXPECT_EQ(fx.get_draw_commands().empty(), share != 0.5) << "t/d " << share;
        }
    }
    MeleeAttackVFX fist;
    ASSERT_TRUE(fist.configure(1, 2, {0, 0}, {32, 0}, "unarmed_attack", "", "", "right_hand", 0));
    check(fist, 0.13, 0.078);
}

TEST(MeleeSwing, ReducedMotionShowsTheWholeTrailAndImpactButKeepsTheFadesAndLength) {
    // The settings are shared by the whole process. The value is put back before ASSERT_TRUE,
    // which would leave the test at once and pass reduced motion on to later tests.
    engine::ProjectSettings::get().set_setting(std::string(game::EffectNode::REDUCED_MOTION_SETTING), true);
    MeleeAttackVFX fx;
    const bool ok = fx.configure(1, 2, {0, 0}, {32, 0}, "melee_attack", "axe", "", "right_hand", 0);
    engine::ProjectSettings::get().set_setting(std::string(game::EffectNode::REDUCED_MOTION_SETTING), false);
    ASSERT_TRUE(ok);
    // The setting is already off again here, so configure must have stored it. Without it the
    // reveal at 0.001 s would be about 0.03 and the impact 0.
    EXPECT_DOUBLE_EQ(fx.reveal_at(0.001), 1.0);
    EXPECT_DOUBLE_EQ(fx.impact_at(0.001), 1.0);
    EXPECT_DOUBLE_EQ(fx.opacity_at(0.0), 0.0);
    EXPECT_DOUBLE_EQ(fx.duration, 0.18);
}

}  // namespace
