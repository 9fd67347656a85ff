// What the world tells of lasting effects: the conditions a skill lays (a stun, a
// freeze, the user's own swift foot) on the entries of the world update, and a
// healing field listed for the floor until something living steps on it. A small
// open field, a fixed seed and rules written here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/world/world_sim.h"

namespace {

using engine::Value;
namespace val = engine::val;

// A single row: (4,5) stays empty, (5,5) holds the player and (6,5) the slime.
lw::WorldMap field() {
    lw::WorldMap map;
    // The player's cell, the slime's beside it and one empty: nobody wanders off.
    for (int x = 4; x <= 6; ++x) map.set_walkable({x, 5, 0}, true);
    return map;
}

lw::GameRules rules() {
    // A skill effect names a condition by its id, and the conditions list turns that id into the
    // effect_id seen in the updates, so stunned shows as 3. The slime's 5000 health outlasts every
    // blow here, and with an attack of 0 it cannot spoil a test by killing the player.
    return lw::GameRules::from(
        {{"experience_for_level", {0, 1000}},
         {"professions", {{{"id", "novice"}, {"max_hp", 100}, {"attack", 1}, {"attack_interval_ms", 1000}}}},
         {"monster_kinds", {{{"id", "slime"}, {"level", 1}, {"hp", 5000}, {"attack", 0}, {"attack_interval_ms", 1000}}}},
         {"conditions",
          {{{"id", "stunned"}, {"effect_id", 3}}, {{"id", "swift_foot"}, {"effect_id", 11}}, {{"id", "frozen"}, {"effect_id", 12}}}},
         {"skill_effects",
          {{{"id", "shield_bash"}, {"power", 1.0}, {"condition", {{"id", "stunned"}, {"duration_ms", 2000}}}},
           {{"id", "frost_nova"}, {"damage", 1}, {"condition", {{"id", "frozen"}, {"duration_ms", 3000}}}},
           {{"id", "swift_foot"}, {"self_condition", {{"id", "swift_foot"}, {"duration_ms", 8000}}}},
           {{"id", "healing_field"}, {"field_ms", 30000}, {"field_heal", 40}}}}});
}

// Keeps whole updates instead of just their events, because the tests also read the lists of
// monsters, players and healing fields.
struct World {
    // The sim is built from the member map, which relies on map being declared before sim below;
    // swapping the two would hand it a map not yet made.
    World() : map(field()), sim(map, 11, rules()) {
        sim.populate({{"monsters", Value::array({{{"monster_id", "slime"}, {"behavior", "passive"}, {"offset", {1, 0}}}})}},
                     {5, 5, 0});
        lw::WorldSim::PlayerInfo p;
        p.id = 1;
        p.cell = {5, 5, 0};
        p.skills = {{"shield_bash", 1}, {"frost_nova", 1}, {"swift_foot", 1}, {"healing_field", 1}};
        sim.add_player(p);
        // Brings the clock to 100 and takes the first update, so the skills are used in a world
        // already running.
        run(100);
    }
    void run(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 100) {
            now += 100;
            sim.tick(now);
            // Moments without an update leave no gap in the list: updates.back() is the newest one
            // that was really sent.
            if (auto u = sim.view_update(1)) updates.push_back(std::move(*u));
        }
    }
    // The newest entry of the id in a list of the updates, null when none carried it.
    [[nodiscard]] Value latest_entry(const char* list, std::int64_t id) const {
        // Searched from the newest update back, so an entry missing from the last one is still
        // found in an earlier one. The caller has to check for null.
        for (auto it = updates.rbegin(); it != updates.rend(); ++it)
            for (const Value& e : val::get_array(*it, list))
                if (val::get_int(e, "id") == id) return e;
        return nullptr;
    }
    // Goes through all updates since the world was made, so a count covers the whole test so far.
    [[nodiscard]] std::vector<Value> events(const char* type) const {
        std::vector<Value> out;
        for (const Value& u : updates)
            for (const Value& e : val::get_array(u, "events"))
                if (val::get_string(e, "type") == type) out.push_back(e);
        return out;
    }
    // The id of the first monster populated, here the only one.
    static constexpr std::int64_t SLIME = 1'000'001;
    lw::WorldMap map;
    lw::WorldSim sim;
    std::int64_t now = 0;
    std::vector<Value> updates;
};

TEST(WorldLastingEffects, SkillsLayTheirConditionsOnTheEntriesOfTheWorldUpdate) {
    // What to cast and where to look for it: on_tile aims at the cell (6,5), under the slime, in
    // place of an id, while list and entity name the entry that must carry the condition.
    struct Case {
        const char* name;
        Value skill;
        std::int64_t target;
        bool on_tile;
        const char* list;
        std::int64_t entity;
        std::int64_t effect_id;
        std::int64_t duration_ms;
    };
    const Case cases[] = {
        {"shield bash stuns", {{"id", "shield_bash"}, {"target_type", "entity"}, {"range", 1}}, World::SLIME, false,
         "monsters", World::SLIME, 3, 2000},
        {"frost nova freezes", {{"id", "frost_nova"}, {"target_type", "tile"}, {"range", 5}, {"effect_radius", 1}}, 0,
         true, "monsters", World::SLIME, 12, 3000},
        {"swift foot on its user", {{"id", "swift_foot"}, {"target_type", "none"}}, 0, false, "players", 1, 11, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so that exactly one condition can be expected.
        World w;
        ASSERT_TRUE(w.sim.use_skill(1, c.skill, c.target, c.on_tile ? std::optional<lw::Cell>({6, 5, 0}) : std::nullopt, w.now));
        w.run(100);
        const Value entry = w.latest_entry(c.list, c.entity);
        // Stops the test if no update carried the entity, before the null is read as an entry.
        ASSERT_TRUE(entry.is_object());
        const Value& conditions = val::get_array(entry, "active_conditions");
        ASSERT_EQ(conditions.size(), 1u);
        EXPECT_EQ(val::get_int(conditions[0], "effect_id"), c.effect_id);
        // The entry is read one step of 100 ms after the use, so some time may already be gone.
        // For the stun, anything above 1800 and up to 2000 is accepted.
        EXPECT_GT(val::get_int(conditions[0], "remaining_ms"), c.duration_ms - 200);
        EXPECT_LE(val::get_int(conditions[0], "remaining_ms"), c.duration_ms);
    }
}

TEST(WorldLastingEffects, AHealingFieldIsListedUntilSomethingLivingStepsOnIt) {
    World w;
    const Value skill = {{"id", "healing_field"}, {"target_type", "tile"}, {"range", 5}};
    // The cell at x = 4 is the one nobody stands on. The skill has no cooldown in its data, and
    // the test uses it a second time 200 ms later.
    ASSERT_TRUE(w.sim.use_skill(1, skill, 0, lw::Cell{4, 5, 0}, w.now));
    w.run(200);
    // Read before the next run, because updates may move its elements as it grows, and a reference
    // into them would no longer hold.
    const Value& fields = val::get_array(w.updates.back(), "healing_fields");
    ASSERT_EQ(fields.size(), 1u) << "an empty tile keeps it";
    const Value& f = fields[0];
    EXPECT_EQ(val::get_int(f, "owner_id"), 1);
    EXPECT_EQ(val::get_object(f, "position"), (Value{{"x", 4}, {"y", 5}, {"z", 0}}));
    // 200 of the 30000 ms have passed, so about 29800 should be left.
    EXPECT_GT(val::get_int(f, "remaining_ms"), 29000);
    EXPECT_TRUE(w.events("healing_field_activated").empty());

    // Laid under the slime: used up by it on the next tick.
    ASSERT_TRUE(w.sim.use_skill(1, skill, 0, lw::Cell{6, 5, 0}, w.now));
    w.run(200);
    // A copy of the events, so the references taken from it below stay valid whatever happens to
    // updates.
    const std::vector<Value> activated = w.events("healing_field_activated");
    ASSERT_EQ(activated.size(), 1u);
    const Value& a = activated[0];
    EXPECT_EQ(val::get_int(a, "source_id"), 1);
    EXPECT_EQ(val::get_int(a, "target_id"), World::SLIME);
    // The event carries x and y itself, while z sits in its data.
    EXPECT_EQ(val::get_int(a, "x"), 6);
    EXPECT_EQ(val::get_int(a, "y"), 5);
    const Value& data = val::get_object(a, "data");
    EXPECT_EQ(val::get_string(data, "target_type"), "monster");
    EXPECT_EQ(val::get_int(data, "z"), 0);
    EXPECT_NE(val::get_int(data, "field_id"), 0);
    // The first field still has most of its 30 seconds, so its being listed shows that using up
    // one field leaves the other alone.
    EXPECT_EQ(val::get_array(w.updates.back(), "healing_fields").size(), 1u) << "only the one on the empty tile is left";
}

}  // namespace
