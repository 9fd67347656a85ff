// The host's class skill requests against stand-in characters in a 800 × 600 view:
// ids served trimmed and found again, one picture per caster, target and skill (or
// per caster, skill and centre), the different order of culling and duplicate
// search of targeted and area requests, which class takes an area report, the flash
// that every area use without a picture gets, and the refusals.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/core/Transform2D.h"
#include "engine/render/Viewport.h"
#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/archer_skill_vfx.h"
#include "src/effects/cleric_area_vfx.h"
#include "src/effects/flame_wave_vfx.h"
#include "src/effects/knight_skill_vfx.h"
#include "src/effects/mage_spell_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakeCharacter;
using engine::Vector2;
using game::AoEIndicatorVFX;
using game::ArcherSkillVFX;
using game::ClericAreaVFX;
using game::FlameWaveVFX;
using game::KnightSkillVFX;
using game::MageSpellVFX;
using game::TransientVFXHost;
using game::WireCell;

// Checks which skill requests the effect host turns into pictures, which it answers with a live
// one and which it refuses. The fixture sets a host and three characters into one tree, and the
// tests call the spawn methods directly, comparing the returned pointers and then the host's
// counts. Nothing here steps the tree, so no picture ends by its own clock between two requests
// and a repeat meets the first one still alive. `area_report` chains the area requests for a
// single use, and `look_away` moves the view so that the same requests fall off screen.
class SkillRequests : public ::testing::Test {
protected:
    void SetUp() override {
        view = engine::Viewport::of_tree(&tree);
        view->set_size({800, 600});
        host = tree.get_root()->add_new<TransientVFXHost>();
        // The three stand well inside the 800 × 600 view, so a refusal in a test that leaves the
        // view alone isn't culling.
        caster = character({100, 100});
        target = character({196, 100});
        other = character({100, 228});
    }
    FakeCharacter* character(Vector2 at) {
        auto* c = tree.get_root()->add_new<FakeCharacter>();
        c->set_position(at);
        return c;
    }
    // What an area report asks of the host, in the router's order: one class picture at
    // most, then the flash unless the skill has a picture of its own.
    int area_report(const std::string& skill, int radius, bool custom, WireCell at = {5, 5, 0}) {
        int made = 0;
        // The comparison binds before the addition, so each request adds 1 or 0. Every class is
        // asked, even after one has answered; a skill taken by two classes would show up as 2.
        made += host->spawn_cleric_area_vfx(20, skill, radius, at) != nullptr;
        // This request takes no skill id and would draw a wave for any skill, so the caller has to
        // check the id.
        if (skill == "flame_wave") made += host->spawn_flame_wave_vfx(20, radius, at) != nullptr;
        made += host->spawn_mage_area_vfx(20, skill, radius, at) != nullptr;
        made += host->spawn_knight_area_vfx(20, skill, radius, at, caster) != nullptr;
        made += host->spawn_archer_area_vfx(20, skill, radius, at) != nullptr;
        if (!custom) made += host->spawn_aoe_indicator(20, skill, "area_enemies", radius, 4, at) != nullptr;
        return made;
    }
    // The canvas shifts by -5000 on both axes at unchanged scale: the caster at (100, 100) lands
    // at (-4900, -4900), far outside the view.
    void look_away() { view->set_canvas_transform(engine::Transform2D::from_parts({-5000, -5000}, 0.0f, {1, 1})); }

    engine::SceneTree tree;
    engine::Viewport* view = nullptr;
    TransientVFXHost* host = nullptr;
    FakeCharacter* caster = nullptr;
    FakeCharacter* target = nullptr;
    FakeCharacter* other = nullptr;
};

TEST_F(SkillRequests, APaddedIdIsServedTrimmedAndItsDuplicateFound) {
    MageSpellVFX* bolt = host->spawn_mage_target_vfx(20, 30, "  arcane_bolt ", caster, target);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->skill_id, "arcane_bolt");
    EXPECT_EQ(bolt->get_parent(), host);
    // The bare id has to find the picture made from the padded one, which works only if the id is
    // trimmed before both the search and the storing.
    EXPECT_EQ(host->spawn_mage_target_vfx(20, 30, "arcane_bolt", caster, target), bolt);
    ClericAreaVFX* circle = host->spawn_cleric_area_vfx(20, " healing_circle\t", 2, {5, 5, 0});
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->skill_id, "healing_circle");
    EXPECT_EQ(host->spawn_cleric_area_vfx(20, "healing_circle", 2, {5, 5, 0}), circle);
    // Four requests, two pictures: each repeat was answered with the live one.
    EXPECT_EQ(host->active_effect_count(), 2);
}

TEST_F(SkillRequests, OnePicturePerCasterTargetAndSkillOrPerCasterSkillAndCentre) {
    ArcherSkillVFX* first = host->spawn_archer_target_vfx(20, 30, "power_shot", caster, target);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(host->spawn_archer_target_vfx(20, 30, "power_shot", caster, target), first);
    ArcherSkillVFX* second = host->spawn_archer_target_vfx(20, 31, "power_shot", caster, other);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // A null would pass this check too; the count of three below proves that a picture was really
    // made.
    EXPECT_NE(host->spawn_archer_target_vfx(20, 30, "double_strafe", caster, target), first) << "another skill";
    EXPECT_EQ(host->effect_count_of<ArcherSkillVFX>(), 3);

    KnightSkillVFX* cleave = host->spawn_knight_area_vfx(20, "cleave", 1, {5, 5, 0}, caster);
    ASSERT_NE(cleave, nullptr);
    EXPECT_EQ(host->spawn_knight_area_vfx(20, "cleave", 1, {5, 5, 0}, caster), cleave);
    // Only the centre differs, by one cell, and that is enough for a second picture.
    EXPECT_NE(host->spawn_knight_area_vfx(20, "cleave", 1, {6, 5, 0}, caster), nullptr) << "a neighbouring cell";
    EXPECT_EQ(host->effect_count_of<KnightSkillVFX>(), 2);
    FlameWaveVFX* wave = host->spawn_flame_wave_vfx(20, 2, {5, 5, 0});
    ASSERT_NE(wave, nullptr);
    // The radius changes from 2 to 3 and the live wave still comes back, so a repeat doesn't
    // resize it.
    EXPECT_EQ(host->spawn_flame_wave_vfx(20, 3, {5, 5, 0}), wave) << "the wave dedupes on caster and centre";
    EXPECT_NE(host->spawn_flame_wave_vfx(21, 2, {5, 5, 0}), wave);
}

TEST_F(SkillRequests, OffScreenATargetedRepeatReturnsTheLivePictureAndAnAreaRepeatNothing) {
    KnightSkillVFX* bash = host->spawn_knight_target_vfx(20, 30, "shield_bash", caster, target);
    ASSERT_NE(bash, nullptr);
    // Made while the view still shows the cell, so that the same request further down has a live
    // duplicate it could have found.
    EXPECT_NE(host->spawn_mage_area_vfx(20, "frost_nova", 1, {5, 5, 0}), nullptr);
    look_away();
    // A targeted request looks for its duplicate before culling, so the live picture is returned
    // although it is out of view.
    EXPECT_EQ(host->spawn_knight_target_vfx(20, 30, "shield_bash", caster, target), bash);
    EXPECT_EQ(host->spawn_knight_target_vfx(20, 30, "heavy_strike", caster, target), nullptr) << "new work is culled";
    // An area request culls first and never gets to the search: the nova from above is still
    // alive, yet the answer is null.
    EXPECT_EQ(host->spawn_mage_area_vfx(20, "frost_nova", 1, {5, 5, 0}), nullptr);
    EXPECT_EQ(host->spawn_aoe_indicator(20, "meteor", "area_enemies", 1, 0, {5, 5, 0}), nullptr);
}

TEST_F(SkillRequests, AnAreaReportGivesAtMostOneClassPictureElseTheFlash) {
    struct Case {
        const char* skill;
        int radius;
        bool custom;  // in the router's custom-area list: no flash follows
        int made;
        int mage, knight, archer, cleric, flame, flashes;
    };
    // The numbers after the flag are the total, then one count per class in the order of the
    // fields. A meteor has no class picture, so it gets the flash, but not at radius 0. A frost
    // nova of radius 65 is refused by its class, and being custom it gets no flash either, so
    // nothing is drawn.
    const Case cases[] = {
        {"frost_nova", 1, true, 1, 1, 0, 0, 0, 0, 0},       {"cleave", 1, true, 1, 0, 1, 0, 0, 0, 0},
        {"rain_of_arrows", 2, true, 1, 0, 0, 1, 0, 0, 0},   {"sanctuary", 2, true, 1, 0, 0, 0, 1, 0, 0},
        {"flame_wave", 2, true, 1, 0, 0, 0, 0, 1, 0},       {"meteor", 1, false, 1, 0, 0, 0, 0, 0, 1},
        {"meteor", 0, false, 0, 0, 0, 0, 0, 0, 0},          {"frost_nova", 65, true, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Without this, the counts would add up over the cases, and a later case at the same
        // centre could meet an earlier picture.
        host->clear_transients();
        EXPECT_EQ(area_report(c.skill, c.radius, c.custom), c.made) << c.skill << " " << c.radius;
        EXPECT_EQ(host->effect_count_of<MageSpellVFX>(), c.mage) << c.skill;
        EXPECT_EQ(host->effect_count_of<KnightSkillVFX>(), c.knight) << c.skill;
        EXPECT_EQ(host->effect_count_of<ArcherSkillVFX>(), c.archer) << c.skill;
        EXPECT_EQ(host->effect_count_of<ClericAreaVFX>(), c.cleric) << c.skill;
        EXPECT_EQ(host->effect_count_of<FlameWaveVFX>(), c.flame) << c.skill;
        EXPECT_EQ(host->aoe_indicator_count(), c.flashes) << c.skill;
    }
}

TEST_F(SkillRequests, TheFlashTakesNoCasterAndNeverDedupesItsFootprint) {
    // Caster 0 is accepted here, while the targeted and class area requests refuse it.
    AoEIndicatorVFX* flash = host->spawn_aoe_indicator(0, "meteor", "area_enemies", 1, 2, {3, 4, 1});
    ASSERT_NE(flash, nullptr);
    // A cell is 32 px wide and the flash sits in its middle: 3 * 32 + 16 = 112 and 4 * 32 + 16 =
    // 144.
    EXPECT_EQ(flash->get_position(), (Vector2{112, 144}));
    EXPECT_EQ(flash->get_z_index(), 102);
    // Every argument is the same as in the first request, and still a second flash appears beside
    // it.
    EXPECT_NE(host->spawn_aoe_indicator(0, "meteor", "area_enemies", 1, 2, {3, 4, 1}), flash);
    EXPECT_EQ(host->aoe_indicator_count(), 2);
    EXPECT_EQ(host->spawn_aoe_indicator(0, "meteor", "circle", 1, 2, {3, 4, 1}), nullptr) << "its effect refuses";
    EXPECT_EQ(host->aoe_indicator_count(), 2) << "and is freed at once";
}

TEST_F(SkillRequests, RefusesMissingIdsUnknownSkillsAndActorsOnTheirWayOut) {
    // Each request breaks one condition and keeps the others valid, so a null points at that
    // condition alone.
    EXPECT_EQ(host->spawn_mage_target_vfx(0, 30, "arcane_bolt", caster, target), nullptr);
    EXPECT_EQ(host->spawn_mage_target_vfx(20, 0, "arcane_bolt", caster, target), nullptr);
    EXPECT_EQ(host->spawn_mage_target_vfx(20, 30, "frost_nova", caster, target), nullptr) << "an area skill";
    EXPECT_EQ(host->spawn_archer_target_vfx(20, 30, "power_shot", nullptr, target), nullptr);
    // This has to follow the requests that need a valid target. Without a step the node still
    // exists and is merely marked, so the pointer stays usable while the host must already turn it
    // down.
    target->queue_free();
    EXPECT_EQ(host->spawn_knight_target_vfx(20, 30, "challenge", caster, target), nullptr) << "queued for its free";
    EXPECT_EQ(host->spawn_cleric_area_vfx(0, "sanctuary", 2, {5, 5, 0}), nullptr);
    EXPECT_EQ(host->spawn_flame_wave_vfx(20, 0, {5, 5, 0}), nullptr);
    EXPECT_EQ(host->spawn_archer_area_vfx(20, "power_shot", 1, {5, 5, 0}), nullptr) << "a targeted skill";
    // The refusals must leave nothing behind, not even an effect that was made and then dropped.
    EXPECT_EQ(host->active_effect_count(), 0);
}

TEST_F(SkillRequests, TheKnightsAreaFacesItsCasterAndEastWithoutOne) {
    // Set before the request, since the direction is read from the caster when the picture is
    // made. North is (0, -1) because y grows downwards.
    caster->facing = "north";
    KnightSkillVFX* facing = host->spawn_knight_area_vfx(20, "cleave", 1, {5, 5, 0}, caster);
    ASSERT_NE(facing, nullptr);
    EXPECT_EQ(facing->attack_direction(), (Vector2{0, -1}));
    // Caster 21 keeps this request apart from the one above, which has the same skill and centre
    // and would otherwise be returned. An area picture does without a caster node; a targeted one
    // refuses a null.
    KnightSkillVFX* none = host->spawn_knight_area_vfx(21, "cleave", 1, {5, 5, 0}, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->attack_direction(), (Vector2{1, 0}));
}

}  // namespace
