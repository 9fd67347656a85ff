// A wave event against a small stand-in world on a manual clock: the plan's refusals in their
// order, the waves' countdowns and fights as the players hear them, and an end that leaves
// no monster behind, whichever way it comes.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/game/event_runner.h"

namespace {

using engine::Value;
using lw::EventRunner;
namespace val = engine::val;

class StandInWorld : public EventRunner::World {
public:
    std::optional<std::int64_t> spawn(const std::string& monster_id, lw::Cell at) override {
        if (full) return std::nullopt;
        spawned.emplace_back(monster_id, at);
        alive.insert(++next_id);
        return next_id;
    }
    Presence presence(std::int64_t monster) const override {
        if (alive.contains(monster)) return Presence::ALIVE;
        return dead.contains(monster) ? Presence::DEAD : Presence::GONE;
    }
    void remove(std::int64_t monster) override {
        alive.erase(monster);
        dead.erase(monster);
        ++removed;
    }
    void tell(std::int64_t channel, const std::string& message, const Value& body) override {
        told.push_back({channel, message, body});
    }
    void kill(std::int64_t monster) {
        alive.erase(monster);
        dead.insert(monster);
    }
    void kill_all() {
        for (std::int64_t id : std::set<std::int64_t>(alive)) kill(id);
    }
    // What the players heard since the last call: "announce:<kind>" and "state:<phase>".
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        for (const auto& t : told)
            out.push_back(t.message == "gm_event_announce" ? "announce:" + val::get_string(t.body, "kind")
                                                           : "state:" + val::get_string(t.body, "phase"));
        told.clear();
        return out;
    }
    struct Told {
        std::int64_t channel;
        std::string message;
        Value body;
    };
    std::vector<Told> told;
    std::vector<std::pair<std::string, lw::Cell>> spawned;
    std::set<std::int64_t> alive, dead;
    std::int64_t next_id = 100;
    int removed = 0;
    bool full = false;
};

Value placement(const char* monster, int x, int y) { return {{"monster_id", monster}, {"x", x}, {"y", y}, {"z", 0}}; }

Value wave(Value monsters, std::int64_t delay = 5, const std::string& message = "") {
    return {{"message", message}, {"delay_seconds", delay}, {"monsters", std::move(monsters)}};
}

Value plan(Value waves, const std::string& name = "Orc Raid") {
    return {{"name", name}, {"map_id", 1}, {"end_message", "Well fought"}, {"waves", std::move(waves)}};
}

const EventRunner::Checks CHECKS{[](const std::string& id) { return id == "slime" || id == "wolf"; },
                                 [](lw::Cell c) { return c.x >= 0 && c.y >= 0 && c.x < 500 && c.y < 500 && c.z == 0; }};
const EventRunner::Caller IN_WORLD{true, false, 1};

class EventRunnerTest : public ::testing::Test {
protected:
    std::string start(const Value& wire, EventRunner::Caller caller = IN_WORLD) {
        return runner.start(wire, caller, CHECKS, 7, 1, now);
    }
    void advance(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 100) {
            now += 100;
            runner.tick(now);
        }
    }
    StandInWorld world;
    EventRunner runner{world};
    std::int64_t now = 50'000;
};

TEST_F(EventRunnerTest, APlanIsRefusedWithTheFirstCodeThatApplies) {
    const Value one = Value::array({placement("slime", 10, 10)});
    Value too_many_waves = Value::array();
    for (int i = 0; i < 21; ++i) too_many_waves.push_back(wave(one));
    Value full_wave = Value::array(), crowded_wave = Value::array();
    for (int i = 0; i < 100; ++i) full_wave.push_back(placement("slime", i, 1));
    crowded_wave = full_wave;
    crowded_wave.push_back(placement("slime", 200, 1));
    Value twenty = Value::array();
    for (int i = 0; i < 20; ++i) twenty.push_back(wave(full_wave, 600, std::string(160, 'm')));
    Value long_end = plan(Value::array({wave(one)}));
    long_end["end_message"] = std::string(161, 'e');
    Value other_map = plan(Value::array({wave(one)}));
    other_map["map_id"] = 2;
    Value not_a_wave = plan(Value::array({wave(one), 5}));
    Value no_delay = plan(Value::array({Value{{"monsters", one}}}));
    struct Case {
        const char* what;
        Value wire;
        EventRunner::Caller caller;
        const char* refusal;  // "" = started
    };
    const Case cases[] = {
        {"no character", plan(Value::array({wave(one)})), {false, false, 1}, "no_character"},
        {"in a dungeon", plan(Value::array({wave(one)})), {true, true, 1}, "dungeon"},
        {"no plan at all", Value(), IN_WORLD, "no_waves"},
        {"no waves", plan(Value::array()), IN_WORLD, "no_waves"},
        {"21 waves", plan(too_many_waves), IN_WORLD, "too_many_waves"},
        {"blank name before missing waves", plan(Value::array(), "   "), IN_WORLD, "no_waves"},
        {"blank name", plan(Value::array({wave(one)}), "  \t "), IN_WORLD, "bad_name"},
        {"49-character name", plan(Value::array({wave(one)}), std::string(49, 'n')), IN_WORLD, "bad_name"},
        {"name with a line break", plan(Value::array({wave(one)}), "Raid\nnow"), IN_WORLD, "bad_name"},
        {"name of broken UTF-8", plan(Value::array({wave(one)}), "Raid \xC3"), IN_WORLD, "bad_name"},
        {"48 characters of two bytes", plan(Value::array({wave(one)}), [] {
             std::string s;
             for (int i = 0; i < 48; ++i) s += "\xC5\x82";  // "ł"
             return s;
         }()), IN_WORLD, ""},
        {"161-character wave text", plan(Value::array({wave(one, 5, std::string(161, 'x'))})), IN_WORLD, "message_too_long"},
        {"161-character end text", long_end, IN_WORLD, "message_too_long"},
        {"a wave without monsters", plan(Value::array({wave(one), wave(Value::array())})), IN_WORLD, "empty_wave"},
        {"a wave that is a number", not_a_wave, IN_WORLD, "empty_wave"},
        {"101 monsters in a wave", plan(Value::array({wave(crowded_wave)})), IN_WORLD, "too_many_monsters"},
        {"delay 601", plan(Value::array({wave(one, 601)})), IN_WORLD, "bad_delay"},
        {"delay -1", plan(Value::array({wave(one, -1)})), IN_WORLD, "bad_delay"},
        {"delay 2.5", plan(Value::array({Value{{"delay_seconds", 2.5}, {"monsters", one}}})), IN_WORLD, "bad_delay"},
        {"unknown monster", plan(Value::array({wave(Value::array({placement("dragon", 1, 1)}))})), IN_WORLD, "unknown_monster"},
        {"monster id not a text", plan(Value::array({wave(Value::array({Value{{"monster_id", 3}, {"x", 1}, {"y", 1}}}))})),
         IN_WORLD, "unknown_monster"},
        {"another map", other_map, IN_WORLD, "wrong_map"},
        {"a cell off the map", plan(Value::array({wave(Value::array({placement("slime", -4, 1)}))})), IN_WORLD, "wrong_map"},
        {"a huge coordinate", plan(Value::array({wave(Value::array({Value{{"monster_id", "slime"}, {"x", 1e300}, {"y", 1}}}))})),
         IN_WORLD, "wrong_map"},
        {"the limits exactly", plan(twenty), IN_WORLD, ""},
        {"no delay given", no_delay, IN_WORLD, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInWorld fresh;
        EventRunner r(fresh);
        EXPECT_EQ(r.start(c.wire, c.caller, CHECKS, 7, 1, now), c.refusal);
        EXPECT_EQ(r.running(), std::string(c.refusal).empty());
        if (!r.running()) {
            EXPECT_TRUE(fresh.told.empty()) << "a refused plan announces nothing";
            EXPECT_TRUE(fresh.spawned.empty());
        }
    }
}

TEST_F(EventRunnerTest, TwoWavesRunThroughCountdownAndFightToTheEnd) {
    const Value wire = plan(Value::array({wave(Value::array({placement("slime", 10, 10), placement("wolf", 11, 10)}), 10, "Here they come"),
                                          wave(Value::array({placement("wolf", 12, 12)}), 0)}));
    ASSERT_EQ(start(wire), "");
    EXPECT_EQ(world.heard(), (std::vector<std::string>{"announce:wave", "state:countdown"}));
    EXPECT_EQ(runner.start(wire, IN_WORLD, CHECKS, 8, 1, now), "already_running");
    EXPECT_EQ(world.told.size(), 0u);
    EXPECT_EQ(val::get_int(runner.state(now), "starts_in"), 10);
    advance(3000);
    EXPECT_EQ(val::get_int(runner.state(now), "starts_in"), 7);
    advance(6900);
    EXPECT_TRUE(world.spawned.empty()) << "the monsters wait for their delay";
    EXPECT_EQ(val::get_int(runner.state(now), "starts_in"), 1);
    advance(100);
    ASSERT_EQ(world.spawned.size(), 2u);
    EXPECT_EQ(world.spawned[0].first, "slime");
    EXPECT_EQ(world.spawned[1].second, (lw::Cell{11, 10, 0}));
    ASSERT_EQ(world.told.size(), 1u);
    EXPECT_EQ(val::get_string(world.told[0].body, "phase"), "fight");
    EXPECT_EQ(val::get_int(world.told[0].body, "alive"), 2);
    EXPECT_EQ(val::get_int(world.told[0].body, "total"), 2);
    world.told.clear();
    world.kill(101);
    advance(100);
    ASSERT_EQ(world.told.size(), 1u);
    EXPECT_EQ(val::get_int(world.told[0].body, "alive"), 1);
    world.told.clear();
    advance(500);
    EXPECT_TRUE(world.told.empty()) << "nothing changed, nothing said";
    world.kill(102);
    advance(100);
    // The second wave has no delay: announced and on the map in the same tick.
    EXPECT_EQ(world.heard(), (std::vector<std::string>{"announce:wave", "state:countdown", "state:fight"}));
    EXPECT_EQ(world.spawned.size(), 3u);
    world.kill_all();
    advance(100);
    ASSERT_EQ(world.told.size(), 2u);
    EXPECT_EQ(val::get_string(world.told[0].body, "kind"), "end");
    EXPECT_EQ(val::get_string(world.told[0].body, "text"), "Well fought");
    EXPECT_EQ(val::get_string(world.told[0].body, "name"), "Orc Raid");
    EXPECT_EQ(val::get_string(world.told[1].body, "phase"), "end");
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(runner.monsters_out(), 0u);
    EXPECT_TRUE(world.alive.empty() && world.dead.empty()) << "the corpses are taken away too";
    world.told.clear();
    advance(5000);
    EXPECT_TRUE(world.told.empty()) << "nothing runs after the end";
    EXPECT_EQ(runner.next_wave(now), "no_event");
    EXPECT_EQ(runner.stop(), "no_event");
}

TEST_F(EventRunnerTest, NextWaveBringsTheCountdownForwardThenMovesOnAndStopTakesEveryMonster) {
    Value three = Value::array();
    for (int w = 0; w < 3; ++w) {
        Value monsters = Value::array();
        for (int i = 0; i < 100; ++i) monsters.push_back(placement("slime", i, w));
        three.push_back(wave(monsters, 30));
    }
    ASSERT_EQ(start(plan(three)), "");
    world.heard();
    EXPECT_EQ(runner.next_wave(now), "");  // the countdown is cut short
    EXPECT_EQ(world.heard(), (std::vector<std::string>{"state:fight"}));
    EXPECT_EQ(world.alive.size(), 100u);
    EXPECT_EQ(runner.next_wave(now), "");  // the survivors stay, the next wave is announced
    EXPECT_EQ(world.heard(), (std::vector<std::string>{"announce:wave", "state:countdown"}));
    EXPECT_EQ(val::get_int(runner.state(now), "wave"), 2);
    EXPECT_EQ(runner.next_wave(now), "");
    EXPECT_EQ(world.alive.size(), 200u);
    EXPECT_EQ(runner.next_wave(now), "queue_full") << "200 standing and 100 more would pass the limit";
    world.kill(150);
    world.kill(250);
    EXPECT_EQ(runner.next_wave(now), "queue_full");
    world.heard();
    ASSERT_EQ(runner.stop(), "");
    EXPECT_EQ(world.heard(), (std::vector<std::string>{"announce:stopped", "state:stopped"}));
    EXPECT_TRUE(world.alive.empty() && world.dead.empty());
    EXPECT_EQ(runner.monsters_out(), 0u);
    EXPECT_EQ(runner.stop(), "no_event");
    // A new event may start once the last one is over.
    EXPECT_EQ(start(plan(Value::array({wave(Value::array({placement("wolf", 1, 1)}))}))), "");
}

TEST_F(EventRunnerTest, NextWaveOnTheLastWaveEndsTheEvent) {
    ASSERT_EQ(start(plan(Value::array({wave(Value::array({placement("wolf", 1, 1)}), 0)}))), "");
    world.heard();
    ASSERT_EQ(runner.next_wave(now), "");
    EXPECT_EQ(world.heard(), (std::vector<std::string>{"announce:end", "state:end"}));
    EXPECT_TRUE(world.alive.empty());
}

TEST_F(EventRunnerTest, TheStarterLeavingStopsItAndAnyoneElseLeavingDoesNot) {
    ASSERT_EQ(start(plan(Value::array({wave(Value::array({placement("wolf", 1, 1)}), 0)}))), "");
    world.heard();
    runner.left(8);
    EXPECT_TRUE(runner.running());
    runner.left(7);
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(world.heard(), (std::vector<std::string>{"announce:stopped", "state:stopped"}));
    EXPECT_TRUE(world.alive.empty());
}

TEST_F(EventRunnerTest, AWaveWithNoRoomForItsMonstersGivesWayToTheNext) {
    world.full = true;
    ASSERT_EQ(start(plan(Value::array({wave(Value::array({placement("wolf", 1, 1)}), 0),
                                       wave(Value::array({placement("wolf", 2, 2)}), 4)}))),
              "");
    EXPECT_EQ(world.heard(), (std::vector<std::string>{"announce:wave", "state:countdown", "state:fight", "announce:wave",
                                                       "state:countdown"}));
    EXPECT_EQ(val::get_int(runner.state(now), "wave"), 2);
    world.full = false;
    advance(4000);
    EXPECT_EQ(world.spawned.size(), 1u);
    EXPECT_TRUE(runner.running());
}

TEST(EventRunnerTexts, CharactersAreCountedInUtf8AndControlCharactersLeaveTheTexts) {
    EXPECT_EQ(EventRunner::characters("abc"), 3u);
    EXPECT_EQ(EventRunner::characters("\xC5\x82\xE2\x9A\x91"), 2u);  // "ł⚑"
    EXPECT_EQ(EventRunner::characters("\xF0\x9F\x90\xBA"), 1u);
    EXPECT_EQ(EventRunner::characters("\xE2\x9A"), std::nullopt);
    EXPECT_EQ(EventRunner::characters("\x80"), std::nullopt);
    EXPECT_EQ(EventRunner::action_of("event_next_wave"), "next_wave");
    EXPECT_EQ(EventRunner::action_of("start"), "start");
    StandInWorld world;
    EventRunner runner(world);
    ASSERT_EQ(runner.start(plan(Value::array({wave(Value::array({placement("wolf", 1, 1)}), 5, "Run\nnow")}), "  Raid  "),
                           IN_WORLD, CHECKS, 7, 3, 0),
              "");
    ASSERT_FALSE(world.told.empty());
    EXPECT_EQ(world.told[0].channel, 3);
    EXPECT_EQ(val::get_string(world.told[0].body, "text"), "Run now");
    EXPECT_EQ(val::get_string(world.told[0].body, "name"), "Raid");
    EXPECT_EQ(val::get_int(world.told[0].body, "starts_in"), 5);
    EXPECT_EQ(val::get_int(world.told[0].body, "waves"), 1);
}

}  // namespace
