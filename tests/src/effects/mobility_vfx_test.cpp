// Relocations: the timings of each family, the charge form a catalog selects, the
// ghosts and blink shader values on the clock, and the token handshake between the
// host, the effect and a character that hands its picture over: whatever happens,
// the character ends up drawing its own sprite again.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <variant>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "src/effects/mobility_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "src/stores/skill_catalog.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakePresentingActor;
using engine::Value;
using engine::Vector2;
using game::MobilityVFX;
using game::TransientVFXHost;
using game::WireCell;

constexpr std::string_view REDUCED = "game/general/reduced_motion";

// The frame is the left half of a 64 by 32 sheet, so its uv width is 32 / 64 = 0.5. The rectangles
// have to agree with the texture region; a snapshot left at its defaults is refused by configure.
game::EntitySpriteSnapshot snapshot() {
    game::EntitySpriteSnapshot s;
    s.texture = engine::AtlasTexture::create(engine::Texture::create(engine::Image(64, 32)), {0, 0, 32, 32});
    s.frame_size = {32, 32};
    s.atlas_uv_rect = {0, 0, 0.5f, 1};
    s.local_bounds = {{-16, -16}, {32, 32}};
    return s;
}

Value relocation(WireCell from, WireCell to) {
    return Value{{"from", {{"x", from.x}, {"y", from.y}, {"z", from.z}}}, {"to", {{"x", to.x}, {"y", to.y}, {"z", to.z}}}};
}

// A missing material, an unknown name or another type gives -1, which lies outside the 0 to 1 the
// tests expect: the comparison fails with a readable value instead of the test crashing.
float param(const engine::ShaderMaterial* material, std::string_view name) {
    if (!material) return -1.0f;
    const engine::ShaderValue value = material->get_shader_parameter(name);
    if (const auto* f = std::get_if<float>(&value)) return *f;
    return -1.0f;
}

// The members are public because the case lambdas below capture nothing and reach the fixture
// through a Relocation reference, which protected members would not allow from a derived test
// class.
class Relocation : public ::testing::Test {
public:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        // Cleared before and after each test, since the setting outlives the tree and reduced
        // motion changes durations and ghosts.
        engine::ProjectSettings::get().clear_setting(std::string(REDUCED));
        skills = tree.add_autoload_new<game::SkillCatalog>("SkillCatalog");
        // Filled before any effect is configured: "wolf_rush" gets its charge form from this
        // entry, not from its name.
        skills->apply_catalog(Value::array({{{"id", "wolf_rush"}, {"effect_kind", "charge"}},
                                            {{"id", "guardian_strike"}, {"effect_kind", "charge"}}}));
        host = tree.get_root()->add_new<TransientVFXHost>();
        actor = add_actor();
    }
    void TearDown() override {
        engine::ProjectSettings::get().clear_setting(std::string(REDUCED));
        engine::Paths::set_data_root({});
    }
    // Standing at the destination (5, 3), as the router leaves it before the request.
    FakePresentingActor* add_actor() {
        // The actor needs a body with a current animation, as that is the sprite an effect hides
        // and has to give back.
        auto* a = tree.get_root()->add_new<FakePresentingActor>();
        a->set_position(MobilityVFX::tile_center(TO));
        auto* body = a->add_new<engine::AnimatedSprite2D>("anim");
        auto frames = std::make_shared<engine::SpriteFrames>();
        frames->add_frame("idle", snapshot().texture);
        body->set_sprite_frames(frames);
        body->set_animation("idle");
        return a;
    }
    // Builds the effect without the host, so there is no actor, token or budget. A refused effect
    // stays in the tree until the fixture goes, but callers get null and cannot use it.
    MobilityVFX* configured(const std::string& skill, WireCell from, WireCell to) {
        auto* e = tree.get_root()->add_new<MobilityVFX>();
        return e->configure(9, skill, from, to, snapshot()) ? e : nullptr;
    }
    // Goes through the host, with the whole token handshake; null means the request was refused.
    MobilityVFX* dash(FakePresentingActor* who, const std::string& skill = "dash") {
        return host->spawn_mobility(7, skill, relocation(FROM, TO), who);
    }
    // Both halves are needed: a visible body with a token left over would still belong to an
    // effect, and a token of 0 with a hidden body would leave the character invisible.
    [[nodiscard]] bool shown(FakePresentingActor* who) const { return who->body()->is_visible() && who->token == 0; }

    static constexpr WireCell FROM{3, 3, 0};
    static constexpr WireCell TO{5, 3, 0};
    engine::SceneTree tree;
    game::SkillCatalog* skills = nullptr;
    TransientVFXHost* host = nullptr;
    FakePresentingActor* actor = nullptr;
};

TEST_F(Relocation, EachFamilyTakesItsTimeFromDistanceSkillAndReducedMotion) {
    struct Case {
        const char* skill;
        WireCell to;
        bool reduced;
        double travel;
        double duration;
    };
    // A dash takes 0.15 s for one tile and 0.0175 s for each further one, up to 0.22: two tiles
    // give 0.1675, five give 0.15 + 4 * 0.0175 = 0.22, and nine stay there. Distance is the larger
    // of the two axes. The duration adds 0.05 s, and reduced motion cuts it at 0.22, so the short
    // dash keeps its 0.2.
    const Case cases[] = {
        {"dash", {4, 4, 0}, false, 0.15, 0.2},  // a diagonal step is one tile
        {"dash", {5, 3, 0}, false, 0.1675, 0.2175},
        {"dash", {8, 3, 0}, false, 0.22, 0.27},
        {"dash", {3, 12, 0}, false, 0.22, 0.27},
        {"guardian_strike", {10, 3, 0}, false, 0.18, 0.22},  // a charge in the catalog keeps its timings
        {"blink", {7, 3, 0}, false, 0.22, 0.32},
        {"blink", {7, 3, 0}, true, 0.22, 0.22},
        {"dash", {9, 3, 0}, true, 0.22, 0.22},
        {"dash", {4, 3, 0}, true, 0.15, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skill) + " to " + std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        // Set before the effect is configured, because start point, ghosts and duration are
        // compared right after it, without a step.
        engine::ProjectSettings::get().set_setting(std::string(REDUCED), c.reduced);
        MobilityVFX* e = configured(c.skill, FROM, c.to);
        ASSERT_NE(e, nullptr);
        // The travel column means something only for dashes and charges; a blink's entry is not
        // compared.
        if (e->is_dash_family()) {
            EXPECT_NEAR(e->dash_travel_duration(), c.travel, 1e-9);
        }
        EXPECT_NEAR(e->duration, c.duration, 1e-9);
        EXPECT_EQ(e->presentation_start_world_position(), MobilityVFX::tile_center(c.reduced ? c.to : FROM));
        // Reduced motion starts at the destination, so there is no path for ghosts to trail along.
        EXPECT_EQ(e->ghost_count, c.reduced ? 0 : (e->is_dash_family() ? 3 : 2));
    }
}

TEST_F(Relocation, TheCatalogPicksTheChargeFormAndUnknownOrStillMovesAreRefused) {
    EXPECT_EQ(MobilityVFX::preset_key("wolf_rush"), "charge");
    EXPECT_EQ(MobilityVFX::preset_key("blink"), "blink");
    const Value charge = MobilityVFX::preset_for_skill("wolf_rush");
    ASSERT_TRUE(charge.contains("tint"));
    // The tint is a list in r, g, b order, so index 1 is compared with the green part.
    EXPECT_FLOAT_EQ(charge["tint"][1].get<float>(), MobilityVFX::CHARGE_TINT.g);
    EXPECT_TRUE(MobilityVFX::preset_for_skill("fireball").empty());

    EXPECT_NE(configured("wolf_rush", FROM, TO), nullptr);
    EXPECT_EQ(configured("fireball", FROM, TO), nullptr);
    // A blink or a dash needs two different tiles. The "pupa_hatch" below plays in place, so the
    // same pair is valid for it.
    EXPECT_EQ(configured("blink", FROM, FROM), nullptr);
    EXPECT_EQ(configured("dash", FROM, FROM), nullptr);
    EXPECT_NE(configured("pupa_hatch", FROM, FROM), nullptr);
    // One effect serves both refusals, each with a single wrong argument: a source of 0, then an
    // empty snapshot.
    auto* no_source = tree.get_root()->add_new<MobilityVFX>();
    EXPECT_FALSE(no_source->configure(0, "dash", FROM, TO, snapshot()));
    EXPECT_FALSE(no_source->configure(3, "dash", FROM, TO, game::EntitySpriteSnapshot{}));
}

TEST_F(Relocation, GhostsFadeBehindTheTravellerAndTheNameCarriesTheSkillAsText) {
    MobilityVFX* e = configured("dash", FROM, {8, 3, 0});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->get_name(), "MobilityVFX_dash_9");
    // Five tiles travel for 0.22 s of a 0.27 s effect, so it is still alive when the ghosts are
    // read. Ghost 0 has faded out by then and ghost 2 is the strongest.
    tree.step(e->dash_travel_duration());
    EXPECT_NEAR(e->ghost_alpha(0), 0.0, 1e-6);
    EXPECT_NEAR(e->ghost_alpha(1), 0.0104, 5e-4);
    EXPECT_NEAR(e->ghost_alpha(2), 0.187, 5e-4);
}

TEST_F(Relocation, ABlinkDissolvesAtTheOriginThenBuildsUpAtTheDestination) {
    MobilityVFX* e = host->spawn_mobility(7, "blink", relocation(FROM, TO), actor);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->origin_material(), nullptr);
    // The actor already stands on the destination; only its presented place is moved back to the
    // origin, so game position and picture differ while the effect plays.
    EXPECT_EQ(actor->presented, MobilityVFX::tile_center(FROM));
    // At 0.12 s the halves meet: the origin is fully dissolved, the destination has not begun, and
    // the presented place has switched. The body must still be hidden, or it would show beside the
    // one being built up.
    tree.step(0.12);
    EXPECT_FLOAT_EQ(param(e->origin_material(), "progress"), 1.0f);
    EXPECT_FLOAT_EQ(param(e->destination_material(), "progress"), 0.0f);
    EXPECT_FLOAT_EQ(param(e->destination_material(), "body_alpha"), 1.0f);
    EXPECT_EQ(actor->presented, MobilityVFX::tile_center(TO));
    EXPECT_FALSE(actor->body()->is_visible());
    tree.step(0.16);  // 0.28: the handoff
    EXPECT_FLOAT_EQ(param(e->destination_material(), "progress"), 1.0f);
    EXPECT_TRUE(shown(actor));
    // Exactly one end: a second would mean that the token was given back twice.
    EXPECT_EQ(actor->ends, 1);
}

TEST_F(Relocation, EveryWayTheShowingEndsGivesTheCharacterItsSpriteBack) {
    struct Case {
        const char* name;
        std::function<bool(Relocation&)> run;  // true when an effect was shown
    };
    const Case cases[] = {
        {"playing dead gets no token",
         [](Relocation& t) {
             t.actor->playing_dead = true;
             return t.dash(t.actor) != nullptr;
         }},
        {"a refused admission ends it",
         [](Relocation& t) {
             // The telegraph fills a budget of one, so the dash is refused after the actor was
             // asked to hand over its picture. The refusal must undo that.
             t.host->max_active_effects = 1;
             t.host->spawn_charge_cast_telegraph(1, 1, "wolf_rush", {0, 0, 0}, {2, 0, 0}, 2000);
             return t.dash(t.actor) != nullptr;
         }},
        {"the travel end hands back",
         [](Relocation& t) {
             const bool made = t.dash(t.actor) != nullptr;
             // 0.17 s lies between the end of the travel at 0.1675 and the end of the effect at
             // 0.2175: the sprite is back before the effect is gone.
             t.tree.step(0.17);
             return made;
         }},
        {"a second dash supersedes",
         [](Relocation& t) {
             MobilityVFX* first = t.dash(t.actor);
             // Taken before the second dash, which frees the first effect; the raw pointer could
             // not be tested afterwards.
             const engine::ObjectRef<MobilityVFX> first_ref(first);
             MobilityVFX* second = t.dash(t.actor);
             EXPECT_FALSE(first_ref.get());
             EXPECT_EQ(t.host->effect_count_of<MobilityVFX>(), 1);
             // The token must be the newer effect's. If the first one's release came late and
             // cleared it, the second would lose the character halfway.
             EXPECT_TRUE(second && t.actor->token == second->presentation_token());
             t.tree.step(0.3);
             return second != nullptr;
         }},
        {"clearing releases",
         [](Relocation& t) {
             const bool made = t.dash(t.actor) != nullptr;
             t.host->clear_transients();
             return made;
         }},
        {"eviction releases",
         [](Relocation& t) {
             t.host->max_active_effects = 1;
             const bool made = t.dash(t.actor) != nullptr;
             // With a budget of one, the new effect pushes the dash out, so the release has to
             // happen on eviction and not only at a normal end.
             t.host->spawn_cooldown_fail(5, t.actor);
             return made;
         }},
        {"a moved actor ends it",
         [](Relocation& t) {
             const bool made = t.dash(t.actor) != nullptr;
             // The step of 0.01 s is far shorter than the travel, so it can only be the changed
             // position that ends the showing, not the clock.
             t.actor->set_position({0, 0});
             t.tree.step(0.01);
             return made;
         }},
        {"dying cancels it",
         [](Relocation& t) {
             MobilityVFX* e = t.dash(t.actor);
             t.actor->dead = true;
             t.tree.step(0.01);
             return e != nullptr;
         }},
    };
    // Matched to the cases by index, so a case added or moved above needs the same change here.
    // The first two show nothing and still have to leave the sprite visible.
    const bool shows[] = {false, false, true, true, true, true, true, true};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Two cases lower the budget to one, which would carry over into the next. The effects are
        // cleared while their actor still exists, and the actor is replaced because cases leave it
        // dead, playing dead or moved.
        host->max_active_effects = TransientVFXHost::DEFAULT_MAX_ACTIVE_EFFECTS;
        host->clear_transients();
        actor->free();
        actor = add_actor();
        EXPECT_EQ(cases[i].run(*this), shows[i]);
        EXPECT_TRUE(shown(actor));
    }
}

TEST_F(Relocation, NoOrderOfRequestsAndFramesLeavesASpriteHidden) {
    FakePresentingActor* second = add_actor();
    // A fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 random(57);
    const char* skills[] = {"dash", "blink", "guardian_strike", "wolf_rush", "fireball"};
    for (int round = 0; round < 200; ++round) {
        FakePresentingActor* who = random() % 2 ? actor : second;
        switch (random() % 6) {
            // Three source ids are shared by two actors, so one source may ask for either of them.
            // "fireball" is in the list as a request that is refused.
            case 0: host->spawn_mobility(random() % 3 + 1, skills[random() % 5], relocation(FROM, TO), who); break;
            // Steps run from 0 to 0.14 s, less than the 0.1675 s a dash travels here, so requests,
            // clears and evictions often land in the middle of a showing.
            case 1: tree.step(0.02 * static_cast<double>(random() % 8)); break;
            case 2: host->clear_transients(); break;
            case 3: who->playing_dead = !who->playing_dead; break;
            // Budgets of 0, 1 and 2 make refusals and evictions common.
            case 4: host->max_active_effects = static_cast<int>(random() % 3); break;
            default: host->spawn_cooldown_fail(static_cast<std::int64_t>(random() % 4 + 20), who); break;
        }
    }
    // Both are woken and time runs on for a second, well past the longest duration in the table,
    // 0.32 s: whatever was still playing has to end, and its handback is what the last two checks
    // see.
    actor->playing_dead = second->playing_dead = false;
    tree.step(0.5);
    tree.step(0.5);
    EXPECT_TRUE(shown(actor));
    EXPECT_TRUE(shown(second));
}

}  // namespace
