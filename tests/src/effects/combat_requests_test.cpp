// The host's combat feedback requests: what each refuses, where it anchors its
// effect and which way it turns it, and that a refused configure or admission
// leaves nothing behind. Characters stand in the host's space on a 1152 × 648
// screen.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Texture.h"
#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/blade_whirl_vfx.h"
#include "src/effects/chain_spark_vfx.h"
#include "src/effects/melee_attack_vfx.h"
#include "src/effects/monster_death_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakeCharacter;
using effect_fakes::FakeMonster;
using engine::Vector2;
using game::TransientVFXHost;

// The trail and condition managers the host makes as it enters the tree.
constexpr int MANAGERS = 2;

// Builds a fresh tree for a test, with the host, two characters on neighbouring cells and a
// monster that has a drawable frame. Positions and cells agree at 32 px a tile, so (144, 112) is
// the centre of cell (4, 3). A test that moves a character away from its cell can therefore tell
// which of the two a request uses.
class CombatRequests : public ::testing::Test {
protected:
    void SetUp() override {
        host = tree.get_root()->add_new<TransientVFXHost>();
        attacker = add_character({112, 112}, {3, 3});  // cell (3, 3)'s centre
        target = add_character({144, 112}, {4, 3});
        monster = tree.get_root()->add_new<FakeMonster>();
        monster->set_position({208, 208});
        monster->monster_id = 77;
        auto* body = monster->add_new<engine::AnimatedSprite2D>("anim");
        auto frames = std::make_shared<engine::SpriteFrames>();
        // The frame is the left 32 × 32 half of a 64 × 32 image. The death effect needs such a
        // frame to copy; a monster without one is refused.
        frames->add_frame("idle", engine::AtlasTexture::create(engine::Texture::create(engine::Image(64, 32)), {0, 0, 32, 32}));
        body->set_sprite_frames(frames);
        body->set_animation("idle");
    }
    FakeCharacter* add_character(Vector2 at, engine::Vector2i cell) {
        auto* c = tree.get_root()->add_new<FakeCharacter>();
        c->set_position(at);
        c->cells[1] = cell;
        return c;
    }
    // Fills in the arguments the tests do not vary. The default kind and hand describe a swing
    // that is served, so a case changes just the argument it is about.
    game::MeleeAttackVFX* melee(std::int64_t source, std::int64_t target_id, Vector2 wire, engine::Node* from,
                                engine::Node* to, const std::string& kind = "melee_attack",
                                const std::string& hand = "right_hand") {
        return host->spawn_melee_attack_vfx(source, target_id, kind, "sword", "", hand, 0, wire, from, to);
    }
    engine::SceneTree tree;
    TransientVFXHost* host = nullptr;
    FakeCharacter* attacker = nullptr;
    FakeCharacter* target = nullptr;
    FakeMonster* monster = nullptr;
};

TEST_F(CombatRequests, EachRequestRefusesWhatItCannotServeAndLeavesNothingBehind) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto* hidden = tree.get_root()->add_new<FakeMonster>();
    hidden->monster_id = 78;
    hidden->set_visible(false);
    auto* frameless = tree.get_root()->add_new<FakeMonster>();
    frameless->monster_id = 79;
    // The request is kept as a function so that it runs inside the loop, after the host has been
    // cleared. Called while the table was being built, the requests would share one host and be
    // wiped by the first clear.
    struct Case {
        const char* name;
        std::function<bool()> served;
    };
    // Off-screen treatment differs by request: the swing at (9000, 9000) is culled, while the
    // spark between cells (500, 500) and (501, 500), also far outside the screen, is served. A
    // non-finite wire point is refused even though the live attacker could supply the anchor.
    const Case cases[] = {
        {"melee: served", [&] { return melee(1, 2, {112, 112}, attacker, target) != nullptr; }},
        {"melee: no attacker id", [&] { return melee(0, 2, {112, 112}, attacker, target) != nullptr; }},
        {"melee: no target id", [&] { return melee(1, 0, {112, 112}, attacker, target) != nullptr; }},
        {"melee: no target node", [&] { return melee(1, 2, {112, 112}, attacker, nullptr) != nullptr; }},
        {"melee: a non-finite wire point, live attacker", [&] { return melee(1, 2, {nan, 112}, attacker, target) != nullptr; }},
        {"melee: a kind that draws nothing", [&] { return melee(1, 2, {112, 112}, attacker, target, "spell") != nullptr; }},
        {"melee: no hand", [&] { return melee(1, 2, {112, 112}, attacker, target, "melee_attack", "") != nullptr; }},
        {"melee: far off screen", [&] { return melee(1, 2, {9000, 9000}, nullptr, add_character({9000, 9000}, {281, 281})) != nullptr; }},
        {"whirl: served", [&] { return host->spawn_blade_whirl(1, 2, target, 8, attacker) != nullptr; }},
        {"whirl: no source id", [&] { return host->spawn_blade_whirl(0, 2, target, 8, attacker) != nullptr; }},
        {"whirl: no target", [&] { return host->spawn_blade_whirl(1, 2, nullptr, 8, attacker) != nullptr; }},
        {"puff: no caster", [&] { return host->spawn_cooldown_fail(5, nullptr) != nullptr; }},
        {"puff: no source id", [&] { return host->spawn_cooldown_fail(0, attacker) != nullptr; }},
        {"death: served", [&] { return host->spawn_monster_death(monster) != nullptr; }},
        {"death: no monster", [&] { return host->spawn_monster_death(nullptr) != nullptr; }},
        {"death: hidden", [&] { return host->spawn_monster_death(hidden) != nullptr; }},
        {"death: no usable frame", [&] { return host->spawn_monster_death(frameless) != nullptr; }},
        {"spark: served far off screen", [&] { return host->spawn_chain_spark(1, {500, 500}, {501, 500}, 0, 180) != nullptr; }},
        {"spark: equal cells", [&] { return host->spawn_chain_spark(1, {5, 5}, {5, 5}, 0, 180) != nullptr; }},
        {"spark: no time", [&] { return host->spawn_chain_spark(1, {5, 5}, {6, 5}, 0, 0) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->clear_transients();
        // The expectation is read from the name, which must end in "served" or contain "served "
        // with its space, as in "spark: served far off screen". Other names expect a refusal, so a
        // new or renamed case has to keep to this.
        const bool expected = std::string(c.name).ends_with("served") || std::string(c.name).find("served ") != std::string::npos;
        EXPECT_EQ(c.served(), expected);
        EXPECT_EQ(host->active_effect_count(), expected ? 1 : 0);
        // The child count catches a node that was added but never admitted, which the active count
        // above would miss.
        EXPECT_EQ(host->get_child_count(), (expected ? 1 : 0) + MANAGERS) << "a refused effect is freed at once";
    }
    // Done after the loop, since the served death there needs the id 77.
    monster->monster_id = 0;
    EXPECT_EQ(host->spawn_monster_death(monster), nullptr) << "a monster without its server id";
}

TEST_F(CombatRequests, ASwingStartsAtTheAttackerOrTheWireCellAndPointsAlongTheServersCells) {
    struct Case {
        const char* name;
        Vector2 wire;
        bool with_attacker;
        const char* facing;
        Vector2 source_world, direction;
    };
    // The direction comes from cells: wire (144, 80) lies in cell (4, 2) and the target in (4, 3),
    // giving (0, 1). In the fourth row the wire cell equals the target's, so the facing decides,
    // although the attacker's place at (112, 112) would point east.
    const Case cases[] = {
        {"a live attacker anchors it", {112, 112}, true, "down", {112, 112}, {1, 0}},
        {"a monster attacker: the wire cell's centre, rounded", {80.6f, 112.4f}, false, "down", {81, 112}, {1, 0}},
        {"the wire cell names the direction", {144, 80}, false, "down", {144, 80}, {0, 1}},
        {"target on the source cell: the attacker's facing", {144, 112}, true, "up", {112, 112}, {0, -1}},
        {"target on the source cell, no attacker: east", {144, 112}, false, "up", {144, 112}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->clear_transients();
        // Set in rows without an attacker too. There it must have no effect, as the last row shows
        // with "up" and a result of east.
        attacker->facing = c.facing;
        game::MeleeAttackVFX* fx = melee(1, 2, c.wire, c.with_attacker ? attacker : nullptr, target);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->source_world, c.source_world);
        EXPECT_EQ(fx->target_world, (Vector2{144, 112}));
        EXPECT_EQ(fx->attack_direction(), c.direction);
    }
    // No dedupe: every hit draws its own swing.
    host->clear_transients();
    melee(1, 2, {112, 112}, attacker, target);
    melee(1, 2, {112, 112}, attacker, target);
    EXPECT_EQ(host->effect_count_of<game::MeleeAttackVFX>(), 2);
}

TEST_F(CombatRequests, TheDeathCopiesTheMonstersFrameAtItsPlaceAndABudgetOfTelegraphsRefusesIt) {
    // Set before the spawn, because the effect's z index is checked against this floor.
    monster->floor = 2;
    game::MonsterDeathVFX* fx = host->spawn_monster_death(monster);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->source_id, 77);
    EXPECT_EQ(fx->get_position(), (Vector2{208, 208}));
    EXPECT_EQ(fx->get_z_index(), 201);
    monster->set_position({5000, 208});
    EXPECT_EQ(host->spawn_monster_death(monster), nullptr) << "culled with its frame's box at its place";
    // Every admitted effect a cast telegraph: an ordinary one has no room.
    host->clear_transients();
    // A budget of one, which the telegraph then fills. The death has to be refused rather than
    // push the telegraph out.
    host->max_active_effects = 1;
    host->spawn_aoe_cast_telegraph(9, 1, "frost_nova", "area_enemies", 1, 0, {3, 3, 0}, 1000, 1000);
    ASSERT_EQ(host->active_effect_count(), 1);
    // Back on screen, so that culling cannot be what refuses the death this time.
    monster->set_position({208, 208});
    EXPECT_EQ(host->spawn_monster_death(monster), nullptr);
    // The 1 is the telegraph itself; a death node left unfreed would make it 2.
    EXPECT_EQ(host->get_child_count(), 1 + MANAGERS) << "nothing left behind";
}

}  // namespace
