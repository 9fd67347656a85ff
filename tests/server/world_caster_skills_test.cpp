// The skills whose pictures play on the caster: a multi-hit strike as one sequence of
// blows and its stun, a charge straight at its target, play dead lying down until
// the player moves, and a relocation telling its floor. A strip of open cells on two
// floors, a fixed seed and rules written here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/world/world_sim.h"

namespace {

using engine::Value;
using lw::Cell;
namespace val = engine::val;

// One row of fifteen cells at y 5, on floors 0 and 1. With no cells to the side, movement can go
// just east or west, and from x 2 there is room for a four-cell charge to end at x 6.
lw::WorldMap strip() {
    lw::WorldMap map;
    for (int z = 0; z <= 1; ++z)
        for (int x = 0; x <= 14; ++x) map.set_walkable({x, 5, z}, true);
    return map;
}

// The damage figures rest on these numbers: the attack of 10 times the power of 2.05 is 20.5,
// which the strike test expects as 21. The slime's 5000 hit points keep it alive through a strike,
// and its attack of 0 adds nothing to a bite.
lw::GameRules rules() {
    return lw::GameRules::from(
        {{"experience_for_level", {0, 1000}},
         {"combat", {{"in_combat_ms", 3000}}},
         {"professions", {{{"id", "novice"}, {"max_hp", 100}, {"attack", 10}, {"attack_interval_ms", 1000}}}},
         {"monster_kinds", {{{"id", "slime"}, {"level", 1}, {"hp", 5000}, {"attack", 0}, {"attack_interval_ms", 1000}}}},
         {"conditions", {{{"id", "stunned"}, {"effect_id", 3}}}},
         {"skill_effects",
          {{{"id", "guardian_strike"}, {"power", 2.05}, {"hit_count", 8}, {"condition", {{"id", "stunned"}, {"duration_ms", 1000}}}}}}});
}

// Holds a world, its clock and what player 1 has been told so far. Tests act on `sim` directly
// with `now` as the time, then call run() to let the world move on and to collect the outcome.
struct Strip {
    // A slime `slime_dx` cells east of the player at (2, 5) (none for 0), `behavior` as given.
    explicit Strip(int slime_dx, const char* behavior = "passive", int floor = 0) : map(strip()), sim(map, 11, rules()) {
        // The offset counts from the player's cell, so `slime_dx` 4 puts the slime at x 6. With 0
        // nothing is populated, and the SLIME id then names no monster.
        if (slime_dx != 0)
            sim.populate({{"monsters", Value::array({{{"monster_id", "slime"}, {"behavior", behavior}, {"offset", {slime_dx, 0}}}})}},
                         {2, 5, floor});
        lw::WorldSim::PlayerInfo p;
        p.id = 1;
        p.cell = {2, 5, floor};
        p.skills = {{"guardian_strike", 1}, {"charge", 1}, {"playdead", 1}, {"dash", 1}};
        sim.add_player(p);
        // The first 100 ms put the arrival into `events` and `updates`, so a test that counts
        // events clears the list before its own run.
        run(100);
    }
    // Each update's events, one list per update.
    void run(std::int64_t ms) {
        // Time moves in whole steps of 100 ms, so a length between two steps rounds up: run(250)
        // ticks three times and leaves `now` 300 later.
        for (std::int64_t t = 0; t < ms; t += 100) {
            now += 100;
            sim.tick(now);
            // A tick may yield no update for the player, and then nothing is added, so `updates`
            // can be shorter than the number of ticks.
            if (const auto u = sim.view_update(1)) {
                updates.push_back(*u);
                for (const Value& e : val::get_array(*u, "events")) events.push_back(e);
            }
        }
    }
    // Gives copies in the order the events arrived, gathered since `events` was last cleared, so
    // the result stays valid when the list changes.
    [[nodiscard]] std::vector<Value> of(const char* type) const {
        std::vector<Value> out;
        for (const Value& e : events)
            if (val::get_string(e, "type") == type) out.push_back(e);
        return out;
    }
    // Whether the player's own entry of the last update says it lies playing dead.
    [[nodiscard]] bool lies_down() const {
        // Goes from the newest update back and stops at the first entry of player 1 that carries
        // the field. An update that leaves the entry or the field out does not count as standing
        // up; if none ever carried it, the answer is false.
        for (auto u = updates.rbegin(); u != updates.rend(); ++u)
            for (const Value& entry : val::get_array(*u, "players"))
                if (val::get_int(entry, "id") == 1 && entry.contains("is_playing_dead"))
                    return val::get_bool(entry, "is_playing_dead");
        return false;
    }
    static constexpr std::int64_t SLIME = 1'000'001;
    // `map` must stay declared before `sim`: members are built in this order, and the constructor
    // hands the finished map to the world.
    lw::WorldMap map;
    lw::WorldSim sim;
    std::int64_t now = 0;
    std::vector<Value> events;
    std::vector<Value> updates;
};

// Holds the targeting side of the skill. The power, the eight blows and the stun come from
// rules(), under the same id.
const Value STRIKE = {{"id", "guardian_strike"}, {"kind", "melee"}, {"target_type", "entity"}, {"range", 1}};
const Value CHARGE = {{"id", "charge"}, {"kind", "mobility"}, {"effect_kind", "charge"}, {"target_type", "entity"},
                      {"range", 4}, {"range_cells", 4}};
const Value PLAY_DEAD = {{"id", "playdead"}, {"kind", "novice"}, {"effect_kind", "toggle"}};

TEST(WorldCasterSkills, AMultiHitStrikeLandsAsOneSequenceOfBlowsAndAStunInOneUpdate) {
    Strip s(1);
    ASSERT_TRUE(s.sim.use_skill(1, STRIKE, Strip::SLIME, std::nullopt, s.now));
    // Cleared after the press, so the lists hold what the single tick below brings, and one update
    // in `updates` shows that all the blows and the stun came together.
    s.events.clear();
    s.updates.clear();
    s.run(100);
    ASSERT_EQ(s.updates.size(), 1u);
    const auto uses = s.of("skill_use");
    ASSERT_EQ(uses.size(), 1u);
    const std::int64_t sequence = val::get_int(val::get_object(uses[0], "data"), "sequence_id");
    ASSERT_GT(sequence, 0);
    std::vector<Value> blows;  // the struck slime may bite back in the same update
    for (const Value& e : s.of("damage"))
        if (val::get_int(e, "source_id") == 1) blows.push_back(e);
    ASSERT_EQ(blows.size(), 8u);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < blows.size(); ++i) {
        const Value& data = val::get_object(blows[i], "data");
        EXPECT_EQ(val::get_int(data, "sequence_id"), sequence);
        EXPECT_EQ(val::get_int(data, "sequence_index"), static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(val::get_int(data, "sequence_count"), 8);
        // The index sent counts from 1 while `i` counts from 0, so the end mark belongs to `i` 7,
        // the eighth blow.
        EXPECT_EQ(val::get_bool(data, "sequence_end"), i == 7);
        EXPECT_EQ(val::get_string(data, "skill_id"), "guardian_strike");
        EXPECT_EQ(val::get_int(blows[i], "target_id"), Strip::SLIME);
        total += val::get_int(data, "amount");
    }
    EXPECT_EQ(total, 21) << "one strike's damage (2.05 x 10), shared among its blows";
    // Of 21 points, eight equal blows of 2 use 16 and leave 5 over, so the first blow deals 3.
    EXPECT_EQ(val::get_int(val::get_object(blows[0], "data"), "amount"), 3) << "the first blows take the remainder";
    // One stun for the whole strike, not one per blow, tied to the blows by the same sequence
    // number.
    const auto stuns = s.of("condition_applied");
    ASSERT_EQ(stuns.size(), 1u);
    EXPECT_EQ(val::get_string(val::get_object(stuns[0], "data"), "condition_id"), "stunned");
    EXPECT_EQ(val::get_int(val::get_object(stuns[0], "data"), "sequence_id"), sequence);
}

TEST(WorldCasterSkills, AChargeRunsStraightAtItsTargetAndStopsBesideIt) {
    struct Case {
        const char* what;
        int slime_dx;
        std::int64_t target;
        int to_x;
    };
    // The player starts at x 2. A slime at x 6 stops it at x 5, one at x 3 leaves it in place, and
    // without a target it runs the full four cells to x 6.
    const Case cases[] = {
        {"a target four cells off", 4, Strip::SLIME, 5},
        {"a target beside it does not move it", 1, Strip::SLIME, 2},
        {"no target: along its facing", 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so the position and the last use of the skill do not carry
        // over.
        Strip s(c.slime_dx);
        // The facing decides the third case, which has no target to give a direction.
        ASSERT_TRUE(s.sim.turn(1, "E"));
        s.events.clear();
        ASSERT_TRUE(s.sim.use_skill(1, CHARGE, c.target, std::nullopt, s.now));
        s.run(100);
        EXPECT_EQ(s.sim.player_cell(1), (Cell{c.to_x, 5, 0}));
        const auto uses = s.of("skill_use");
        ASSERT_EQ(uses.size(), 1u);
        const Value& data = val::get_object(uses[0], "data");
        // A charge that goes nowhere is still told as a use, but carries no relocation, so there
        // is nothing more to compare.
        if (c.to_x == 2) {
            EXPECT_FALSE(data.contains("relocation"));
            continue;
        }
        // The two cells carry x and y alone; the floor stands once beside them as `z`.
        EXPECT_EQ(val::get_object(data, "relocation"),
                  Value({{"from", {{"x", 2}, {"y", 5}}}, {"to", {{"x", c.to_x}, {"y", 5}}}, {"z", 0}}));
    }
}

TEST(WorldCasterSkills, ARelocationOnAnUpperFloorTellsThatFloor) {
    Strip s(0, "passive", 1);
    ASSERT_TRUE(s.sim.turn(1, "E"));
    s.events.clear();
    // The skill is written with no range and no target, and the dash goes two cells along the
    // facing, from x 2 to x 4.
    ASSERT_TRUE(s.sim.use_skill(1, {{"id", "dash"}, {"kind", "mobility"}}, 0, std::nullopt, s.now));
    s.run(100);
    ASSERT_EQ(s.of("skill_use").size(), 1u);
    EXPECT_EQ(val::get_int(val::get_object(val::get_object(s.of("skill_use")[0], "data"), "relocation"), "z"), 1);
    EXPECT_EQ(s.sim.player_cell(1), (Cell{4, 5, 1}));
}

TEST(WorldCasterSkills, PlayDeadLiesDownUntilTheNextStepOrPressAndMonstersLoseInterest) {
    Strip s(2, "aggressive");
    ASSERT_TRUE(s.sim.use_skill(1, PLAY_DEAD, 0, std::nullopt, s.now));
    s.run(100);
    EXPECT_TRUE(s.lies_down());
    ASSERT_EQ(s.of("skill_use").size(), 1u);
    // `updates` is kept on purpose: lies_down() may need an older update if the later ones do not
    // repeat the state.
    s.events.clear();
    // Three of the slime's attack intervals, with an aggressive slime two cells away, give it time
    // to come and swing if it still cared.
    s.run(3000);
    EXPECT_TRUE(s.of("melee_attack").empty()) << "no monster goes for one lying still";
    EXPECT_TRUE(s.lies_down());

    s.sim.step(1, "W", 1, s.now);
    s.run(100);
    EXPECT_FALSE(s.lies_down()) << "a step gets it up";

    ASSERT_TRUE(s.sim.use_skill(1, PLAY_DEAD, 0, std::nullopt, s.now));
    s.run(100);
    EXPECT_TRUE(s.lies_down());
    // The same call as the press before, but with the player already down, so it ends the state.
    // It is accepted like the first one.
    ASSERT_TRUE(s.sim.use_skill(1, PLAY_DEAD, 0, std::nullopt, s.now + 1000));
    s.run(100);
    EXPECT_FALSE(s.lies_down()) << "a second press gets it up";
}

}  // namespace
