// Casts in the world: the caster's entry tells every update how much of its cast is
// left, a step cuts the cast short, a resurrection takes only a dead player and
// raises it where it lies, and a scripted companion blesses the one it follows and
// raises a player lying dead near it. The catalog's own entries; a manual clock.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "server/game/companion.h"
#include "server/world/world_sim.h"

namespace {

using engine::Value;
using lw::Cell;
namespace val = engine::val;

// An open square of 20 by 20 cells on floor 0, so walls play no part in reach or steps.
lw::WorldMap field() {
    lw::WorldMap map;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) map.set_walkable({x, y, 0}, true);
    return map;
}

// Reads the catalog again at each call, from the source tree that SOURCE_ROOT points to. An
// unknown id gives an empty object, so a missing skill shows up as a failed check on its fields in
// the tests that look at them. The skill is returned as a copy because the parsed catalog ends
// with the call.
Value catalog_skill(const std::string& id) {
    std::ifstream in(std::string(SOURCE_ROOT) + "/server/data/catalogs.json");
    std::stringstream text;
    text << in.rdbuf();
    const Value catalog = val::parse(text.str());
    for (const Value& skill : val::get_array(catalog, "skills"))
        if (val::get_string(skill, "id") == id) return skill;
    return Value::object();
}

// With `hp` 0 the player enters the world dead; the default of -1 brings it in alive.
lw::WorldSim::PlayerInfo player(std::int64_t id, Cell cell, Value skills = Value::object(), std::int64_t hp = -1) {
    lw::WorldSim::PlayerInfo p;
    p.id = id;
    p.name = "P" + std::to_string(id);
    p.cell = cell;
    p.skills = std::move(skills);
    p.hp = hp;
    return p;
}

// The result points into `update`, so that update must outlive it. Null means that this update has
// no entry for the player, which is not the same as the player having left.
const Value* entry(const Value& update, std::int64_t id) {
    for (const Value& e : val::get_array(update, "players"))
        if (val::get_int(e, "id") == id) return &e;
    return nullptr;
}

TEST(WorldCasts, TheCastersEntryCarriesTheTimeLeftAndAStepCutsTheCastShort) {
    const Value blessing = catalog_skill("blessing");
    // The remaining times below are worked out from this length, so a changed catalog stops the
    // test here and not at a puzzling number later.
    ASSERT_EQ(val::get_int(blessing, "cast_time_ms"), 1500);
    ASSERT_EQ(val::get_string(blessing, "target_type"), "entity");
    for (const char* timed : {"rain_of_arrows", "fireball", "kyrie_eleison", "increase_agi", "angelus"})
        EXPECT_GT(val::get_int(catalog_skill(timed), "cast_time_ms"), 0) << timed;

    const lw::WorldMap map = field();
    lw::WorldSim sim(map, 3);
    sim.add_player(player(1, {5, 5, 0}, {{"blessing", 1}}));
    sim.add_player(player(2, {7, 5, 0}));
    // Takes player 2's first view before the cast begins, so the views below tell what came after
    // it.
    ASSERT_TRUE(sim.view_update(2));
    ASSERT_TRUE(sim.use_skill(1, blessing, 2, std::nullopt, 1000));
    std::vector<std::int64_t> left;
    // The cast starts at 1000 and lasts 1500 ms, so it would end at 2500. Ticks at 1100, 1400 and
    // 1700 leave 1400, 1100 and 800 ms.
    for (std::int64_t t = 1100; t <= 1700; t += 300) {
        sim.tick(t);
        const auto seen = sim.view_update(2);
        ASSERT_TRUE(seen);
        const Value* caster = entry(*seen, 1);
        ASSERT_NE(caster, nullptr) << "in every update while the cast runs";
        const Value& cast = val::get_object(*caster, "active_skill_cast");
        EXPECT_EQ(val::get_string(cast, "skill_id"), "blessing");
        EXPECT_EQ(val::get_int(cast, "target_id"), 2);
        EXPECT_EQ(val::get_int(cast, "duration_ms"), 1500);
        left.push_back(val::get_int(cast, "remaining_ms"));
    }
    EXPECT_EQ(left, (std::vector<std::int64_t>{1400, 1100, 800}));

    // The step comes at 1800, 700 ms before the cast would end, so it meets a cast still running.
    sim.step(1, "E", 1, 1800);
    sim.tick(1900);
    const auto after = sim.view_update(2);
    ASSERT_TRUE(after);
    const Value events = val::get_array(*after, "events");
    // Exactly one event: the cancellation, with no skill use beside it, so the blessing did not
    // land.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(val::get_string(events[0], "type"), "skill_cast_cancelled");
    EXPECT_EQ(val::get_string(events[0]["data"], "reason"), "moved");
    EXPECT_FALSE(sim.casting(1));
    // After the cancellation the caster's entry may be left out of the update. If it is there, it
    // must no longer carry a cast.
    if (const Value* caster = entry(*after, 1)) {
        EXPECT_FALSE(val::has(*caster, "active_skill_cast"));
    }
}

TEST(WorldCasts, AResurrectionTakesOnlyADeadPlayerAndRaisesItWhereItLies) {
    const Value ward = catalog_skill("arcane_ward");
    ASSERT_EQ(val::get_int(ward, "cast_time_ms"), 3000);
    const lw::WorldMap map = field();
    lw::WorldSim sim(map, 3);
    sim.add_player(player(1, {5, 5, 0}, {{"arcane_ward", 1}}));
    sim.add_player(player(2, {7, 5, 0}));
    sim.add_player(player(3, {6, 6, 0}, Value::object(), 0));
    ASSERT_TRUE(sim.player_state(3)->dead);
    // The refused press must not leave a cast behind, since the press on the dead player 100 ms
    // later has to be accepted.
    EXPECT_FALSE(sim.use_skill(1, ward, 2, std::nullopt, 100)) << "a living target";
    ASSERT_TRUE(sim.use_skill(1, ward, 3, std::nullopt, 200));
    // The cast runs from 200 to 3200. At 2000 the target must still be dead, and the tick at 3300
    // is the first one past the end.
    sim.tick(2000);
    EXPECT_TRUE(sim.player_state(3)->dead);
    sim.tick(3300);
    const auto raised = sim.player_state(3);
    EXPECT_FALSE(raised->dead);
    EXPECT_GT(raised->hp, 0);
    EXPECT_EQ(raised->cell, (Cell{6, 6, 0})) << "where it lay";
    const auto seen = sim.view_update(3);
    ASSERT_TRUE(seen);
    // Looks for a skill use that names both a cast and the raised player, among whatever other
    // events player 3 was told.
    bool closed = false;
    for (const Value& e : val::get_array(*seen, "events"))
        closed = closed || (val::get_string(e, "type") == "skill_use" && val::get_int(e["data"], "cast_id") > 0 &&
                            val::get_int(e["data"], "target_id") == 3);
    EXPECT_TRUE(closed) << "the closing use names its cast";
    EXPECT_FALSE(val::get_bool(*entry(*seen, 3), "is_dead"));
}

TEST(WorldCasts, ACompanionRaisesAPlayerLyingDeadThenBlessesTheOneItFollows) {
    const lw::WorldMap map = field();
    lw::WorldSim sim(map, 3);
    lw::CompanionProfile profile;
    profile.name = "Lyra";
    profile.home = {5, 5, 0};
    for (const char* id : {"blessing", "kyrie_eleison"}) profile.blessings.push_back(catalog_skill(id));
    profile.resurrection = catalog_skill("arcane_ward");
    // The companion's body is an ordinary player with id 50, which knows the same three skills
    // that the profile tells it to cast.
    sim.add_player(player(50, {5, 5, 0}, {{"blessing", 1}, {"kyrie_eleison", 1}, {"arcane_ward", 1}}));
    sim.add_player(player(1, {6, 5, 0}));
    sim.add_player(player(2, {5, 7, 0}, Value::object(), 0));  // lies dead
    sim.add_player(player(60, {4, 5, 0}, Value::object(), 0));  // another companion: not its to raise
    lw::Companion lyra(std::move(profile), 50);
    // Each cast is noted as "skill>target" in the order it started.
    std::vector<std::string> casts;
    // Eight seconds leave room for the resurrection of 3000 ms and a blessing of 1500 ms after it.
    for (std::int64_t t = 100; t <= 8000; t += 100) {
        // The companion decides first and the world then ticks at the same time, so its choice is
        // acted on in the same round. The set names the companions themselves; 60 is in it, which
        // is why it stays dead while player 2 is raised.
        lyra.tick(sim, t, {50, 60});
        sim.tick(t);
        if (const auto seen = sim.view_update(1))
            for (const Value& e : val::get_array(*seen, "events"))
                if (val::get_string(e, "type") == "skill_cast_started" && val::get_int(e, "source_id") == 50)
                    casts.push_back(val::get_string(e["data"], "skill_id") + ">" +
                                    std::to_string(val::get_int(e["data"], "target_id")));
    }
    EXPECT_FALSE(sim.player_state(2)->dead);
    EXPECT_TRUE(sim.player_state(60)->dead);
    // Guards the two lookups below. Later casts are left open, since just the first two have a
    // fixed order.
    ASSERT_GE(casts.size(), 2u);
    EXPECT_EQ(casts[0], "arcane_ward>2");
    EXPECT_EQ(casts[1], "blessing>1");
}

}  // namespace
