// Wave events in the local world as scripted players see them on a manual clock: a staff
// account (Ann) runs events, a player without the right (Bob) hears every announcement
// and every state, and may not steer them. The plan is checked on the server; the monsters
// stand in the world, fall to Ann's blows, and none is left once the event is over.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/server/staff_world_fixture.h"

namespace {

using engine::Value;
using worldtest::WorldBot;
namespace val = engine::val;

// One entry of a wave's monster list, with the field names the server reads from a plan: the kind
// of monster and the cell it is planned on.
Value placement(const char* monster, lw::Cell c) { return {{"monster_id", monster}, {"x", c.x}, {"y", c.y}, {"z", c.z}}; }

// The delay is in seconds, while advance() counts milliseconds, so a wave with a delay of 2 needs
// advance(2000) before its monsters come. The message is left empty unless a test checks the text.
Value wave(Value monsters, std::int64_t delay, const std::string& message = "") {
    return {{"message", message}, {"delay_seconds", delay}, {"monsters", std::move(monsters)}};
}

// A plan the server accepts as long as its waves and name are valid. Map and end message are fixed
// here, so a test that needs others overwrites the field in the returned value, as other_map and
// long_end do.
Value plan(Value waves, const std::string& name = "Slime Rush") {
    return {{"name", name}, {"map_id", 1}, {"end_message", "The town is safe"}, {"waves", std::move(waves)}};
}

// Ann and Bob stand in a fresh world, and two records let tests look at changes alone: the
// monsters that were there before the event, and how far each bot's inbox has been read.
class EventWorldTest : public worldtest::StaffWorldFixture {
protected:
    void SetUp() override {
        StaffWorldFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the loop below would run on a world that may not have started.
        if (HasFatalFailure()) return;
        for (const lw::WorldSim::MonsterInfo& m : world->monsters()) before.insert(m.id);
    }
    // Hides the base helper of the same name and fixes the answer type, so each event command
    // returns its own gm_event_result, whether accepted or refused. It is empty when no answer
    // came.
    static std::optional<Value> command(WorldBot& bot, const std::string& name, Value params = Value::object()) {
        return StaffWorldFixture::command(bot, name, std::move(params), "gm_event_result");
    }
    // The event messages the bot got since the last call, as "announce:<kind>" / "state:<phase>",
    // with their bodies.
    std::vector<std::pair<std::string, Value>> heard(WorldBot& bot) {
        // Waiting for a type that does not exist runs the full 150 ms, which gives messages on
        // their way time to reach the inbox before it is read.
        bot.wait_for("never_sent", 150);
        std::vector<std::pair<std::string, Value>> out;
        // A bot not asked before starts at 0, so its first call returns everything since it
        // connected. Being a reference, the loop below moves the stored position itself, and each
        // message is returned once.
        std::size_t& from = cursor[&bot];
        for (; from < bot.inbox.size(); ++from) {
            const game::WireMessage& m = bot.inbox[from];
            if (m.type == "gm_event_announce") out.emplace_back("announce:" + val::get_string(m.data, "kind"), m.data);
            if (m.type == "gm_event_state") out.emplace_back("state:" + val::get_string(m.data, "phase"), m.data);
        }
        return out;
    }
    // Drops the bodies, so a test can compare the exact sequence of messages in one step; a
    // missing, extra or misplaced one shows up at once.
    static std::vector<std::string> kinds(const std::vector<std::pair<std::string, Value>>& messages) {
        std::vector<std::string> out;
        for (const auto& [kind, body] : messages) out.push_back(kind);
        return out;
    }
    // The event's monsters: those the world did not hold at the start.
    std::vector<lw::WorldSim::MonsterInfo> event_monsters() const {
        // Dead monsters are included while the world still lists them, so a caller who wants the
        // living has to check the dead flag.
        std::vector<lw::WorldSim::MonsterInfo> out;
        for (const lw::WorldSim::MonsterInfo& m : world->monsters())
            if (!before.contains(m.id)) out.push_back(m);
        return out;
    }
    // A cell outside the town (where blows land), with free cells around it for a wave.
    lw::Cell battlefield() const {
        // Searches around a cell three east of the first wolf's home. If no wolf has a walkable
        // cell there, the default cell is returned, and the caller must check for it before use.
        for (const lw::WorldSim::MonsterInfo& m : world->monsters())
            if (m.kind == "wolf")
                if (const auto cell = world->map().nearest_walkable({m.home.x + 3, m.home.y, m.home.z}, 3)) return *cell;
        return {};
    }
    std::vector<lw::Cell> free_beside(lw::Cell c) const {
        std::vector<lw::Cell> out;
        // The first element names the pair type and the bare braces follow it. The four straight
        // neighbours come before the diagonals, which settles the order of the result: cells[0] is
        // the eastern one if it is walkable.
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}})
            if (world->map().walkable({c.x + dx, c.y + dy, c.z})) out.push_back({c.x + dx, c.y + dy, c.z});
        return out;
    }
    // Ann strikes the monster until it dies, following it when it wanders off.
    bool ann_kills(std::int64_t monster) {
        // A bound, so that a monster that cannot be killed fails the test instead of hanging it:
        // 200 rounds of 300 ms are 60 seconds of world time.
        for (int round = 0; round < 200; ++round) {
            // Read afresh every round, because the monster moves, dies or vanishes while the clock
            // advances.
            const std::vector<lw::WorldSim::MonsterInfo> now = event_monsters();
            const auto it = std::find_if(now.begin(), now.end(), [&](const auto& m) { return m.id == monster; });
            // A monster no longer listed counts as killed too, since the end of an event clears
            // away its bodies before this loop looks again.
            if (it == now.end() || it->dead) return true;
            const lw::Cell own = world->player_state(ids["Ann"])->cell;
            // A distance of 1 covers the diagonals as well. Further off, Ann is put on the first
            // free cell beside the monster, and the answer is awaited so that the blow below is
            // sent after the move.
            if (lw::cell_distance(own, it->cell) > 1) {
                const auto beside = free_beside(it->cell);
                if (beside.empty()) return false;
                ann->send("gm_command", {{"command", "teleport"}, {"map_id", 1}, {"x", beside[0].x}, {"y", beside[0].y},
                                         {"z", beside[0].z}});
                ann->wait_for("gm_teleport_result", 3000);
            }
            ann->send("attack", {{"target_id", monster}, {"target_type", "monster"}});
            advance(300);
        }
        return false;
    }
    // Returns void because the ASSERT macros need it. Each command is answered before the next is
    // sent. Godmode keeps Ann alive, and the huge strength and dexterity make her blows land and
    // kill quickly.
    void make_ann_a_fighter(lw::Cell at) {
        ASSERT_TRUE(ann->send("gm_command", {{"command", "set_godmode"}, {"enabled", true}}));
        ASSERT_TRUE(ann->wait_for("gm_godmode", 3000));
        ASSERT_TRUE(ann->send("gm_command", {{"command", "set_player_stats"}, {"player_id", ids["Ann"]},
                                             {"stats", {{"strength", 100000}, {"dexterity", 100000}}}}));
        ASSERT_TRUE(ann->wait_for("gm_player_stats", 3000));
        ASSERT_TRUE(ann->send("gm_command", {{"command", "teleport"}, {"map_id", 1}, {"x", at.x}, {"y", at.y}, {"z", at.z}}));
        ASSERT_TRUE(ann->wait_for("gm_teleport_result", 3000));
        advance(100);
        ASSERT_EQ(world->player_state(ids["Ann"])->cell, at);
    }

    // Ids taken in SetUp, before any event starts; event_monsters() treats every id outside this
    // set as the event's.
    std::set<std::int64_t> before;
    // The next inbox index to read for each bot, so Ann's and Bob's messages are consumed
    // independently.
    std::map<WorldBot*, std::size_t> cursor;
};

TEST_F(EventWorldTest, ATwoWaveEventRunsToItsEndAsAnnKillsItsMonsters) {
    const lw::Cell field = battlefield();
    ASSERT_NE(field, lw::Cell{}) << "the sample has wolves outside the town";
    const std::vector<lw::Cell> cells = free_beside(field);
    // Three cells are needed: two for the slimes of the first wave and one for the wolf of the
    // second.
    ASSERT_GE(cells.size(), 3u);
    make_ann_a_fighter(field);
    // Results are thrown away on purpose: this moves both cursors past the messages of the setup,
    // so the exact comparisons below start from the event.
    heard(*ann);
    heard(*bob);
    const Value wire = plan(Value::array({wave(Value::array({placement("slime", cells[0]), placement("slime", cells[1])}), 2, "Slimes!"),
                                          wave(Value::array({placement("wolf", cells[2])}), 1)}));
    const std::optional<Value> started = command(*ann, "event_start", {{"plan", wire}});
    ASSERT_TRUE(started);
    EXPECT_TRUE(val::get_bool(*started, "ok"));
    EXPECT_EQ(val::get_string(*started, "action"), "start");
    for (WorldBot* bot : {ann.get(), bob.get()}) {
        const auto got = heard(*bot);
        ASSERT_EQ(kinds(got), (std::vector<std::string>{"announce:wave", "state:countdown"}));
        EXPECT_EQ(val::get_string(got[0].second, "text"), "Slimes!");
        EXPECT_EQ(val::get_string(got[0].second, "name"), "Slime Rush");
        EXPECT_EQ(val::get_int(got[0].second, "wave"), 1);
        EXPECT_EQ(val::get_int(got[0].second, "waves"), 2);
        EXPECT_EQ(val::get_int(got[0].second, "starts_in"), 2);
        EXPECT_EQ(val::get_int(got[1].second, "starts_in"), 2);
    }
    EXPECT_TRUE(event_monsters().empty()) << "the monsters wait for the delay";
    // Exactly the first wave's delay of 2 seconds, so the countdown ends and the fight begins.
    advance(2000);
    // From here to the end only Bob's inbox is read. Ann's messages pile up, which is why the
    // final check looks at the last two messages rather than at the whole list.
    const auto fight = heard(*bob);
    ASSERT_EQ(kinds(fight), (std::vector<std::string>{"state:fight"}));
    EXPECT_EQ(val::get_int(fight[0].second, "alive"), 2);
    EXPECT_EQ(val::get_int(fight[0].second, "total"), 2);
    std::vector<lw::WorldSim::MonsterInfo> first = event_monsters();
    ASSERT_EQ(first.size(), 2u);
    for (const lw::Cell& planned : {cells[0], cells[1]})
        EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const auto& m) { return lw::cell_distance(m.cell, planned) <= 1; }))
            << "each stands on its planned cell, or beside it when that is taken";

    ASSERT_TRUE(ann_kills(first[0].id));
    advance(100);
    // Several states may arrive while Ann is striking, so only the last one is checked: one alive
    // of a total that still counts the dead.
    const auto one_left = heard(*bob);
    ASSERT_FALSE(one_left.empty());
    EXPECT_EQ(one_left.back().first, "state:fight");
    EXPECT_EQ(val::get_int(one_left.back().second, "alive"), 1);
    EXPECT_EQ(val::get_int(one_left.back().second, "total"), 2);
    ASSERT_TRUE(ann_kills(first[1].id));
    advance(100);
    const auto second = heard(*bob);
    ASSERT_EQ(kinds(second), (std::vector<std::string>{"announce:wave", "state:countdown"}));
    EXPECT_EQ(val::get_int(second[0].second, "wave"), 2);
    EXPECT_EQ(val::get_int(second[0].second, "starts_in"), 1);
    EXPECT_EQ(val::get_string(second[0].second, "text"), "") << "an empty text: the client shows the name";
    advance(1000);
    // The slimes of the first wave may still be listed as dead, so only living monsters are
    // counted: the one wolf.
    std::vector<lw::WorldSim::MonsterInfo> wolves;
    for (const auto& m : event_monsters())
        if (!m.dead) wolves.push_back(m);
    ASSERT_EQ(wolves.size(), 1u);
    EXPECT_EQ(wolves[0].kind, "wolf");
    ASSERT_TRUE(ann_kills(wolves[0].id));
    advance(100);
    for (WorldBot* bot : {ann.get(), bob.get()}) {
        const auto got = heard(*bot);
        ASSERT_GE(got.size(), 2u);
        const auto& announce = got[got.size() - 2];
        EXPECT_EQ(announce.first, "announce:end");
        EXPECT_EQ(val::get_string(announce.second, "text"), "The town is safe");
        EXPECT_EQ(got.back().first, "state:end");
    }
    EXPECT_TRUE(event_monsters().empty()) << "no monster of the event is left, living or dead";
    // Twenty seconds of world time would give a monster that respawns, or a wave that was still
    // scheduled, the chance to appear.
    advance(20'000);
    EXPECT_TRUE(event_monsters().empty()) << "none comes back";
    EXPECT_TRUE(heard(*bob).empty()) << "nothing runs after the end";
    const std::optional<Value> after = command(*ann, "event_stop");
    ASSERT_TRUE(after);
    EXPECT_EQ(val::get_string(*after, "reason"), "no_event");
}

TEST_F(EventWorldTest, TheServerChecksThePlanAgainAndAnswersWithItsRefusalCode) {
    const lw::Cell spawn = world->spawn_cell();
    const Value one = Value::array({placement("slime", spawn)});
    Value crowded = Value::array(), many_waves = Value::array(), full = Value::array();
    // Lays 101 monsters out in rows of ten, one above the limit: i = 37 lands at x + 7, y + 3, and
    // i = 100 alone in the eleventh row.
    for (int i = 0; i < 101; ++i) crowded.push_back(placement("slime", {spawn.x + i % 10, spawn.y + i / 10, spawn.z}));
    for (int i = 0; i < 21; ++i) many_waves.push_back(wave(one, 5));
    // The largest plan there is, 20 waves of 100 monsters, still fits one frame of the wire.
    Value hundred = crowded;
    // Drops the last of the 101, leaving exactly the 100 that are allowed.
    hundred.erase(hundred.size() - 1);
    // Every value sits on its limit: 20 waves, 100 monsters, 600 seconds and 160 characters. The
    // cases below go one past each of them, so both sides of every limit are tested.
    for (int i = 0; i < 20; ++i) full.push_back(wave(hundred, 600, std::string(160, 'w')));
    Value far_off = Value::array({placement("slime", {spawn.x + 100'000, spawn.y, spawn.z})});
    Value other_map = plan(Value::array({wave(one, 5)}));
    other_map["map_id"] = 7;
    Value long_end = plan(Value::array({wave(one, 5)}));
    long_end["end_message"] = std::string(161, 'e');
    struct Case {
        const char* what;
        Value plan;
        const char* reason;
    };
    // Each case breaks one rule and keeps the rest of the plan valid, so the reason in the answer
    // can only come from that rule.
    const Case cases[] = {
        {"no waves", plan(Value::array()), "no_waves"},
        {"21 waves", plan(many_waves), "too_many_waves"},
        {"a blank name", plan(Value::array({wave(one, 5)}), "   "), "bad_name"},
        {"a 49-character name", plan(Value::array({wave(one, 5)}), std::string(49, 'n')), "bad_name"},
        {"a 161-character wave text", plan(Value::array({wave(one, 5, std::string(161, 'x'))})), "message_too_long"},
        {"a 161-character end text", long_end, "message_too_long"},
        {"an empty wave", plan(Value::array({wave(one, 5), wave(Value::array(), 5)})), "empty_wave"},
        {"101 monsters", plan(Value::array({wave(crowded, 5)})), "too_many_monsters"},
        {"a delay of 601 s", plan(Value::array({wave(one, 601)})), "bad_delay"},
        {"a delay of -1 s", plan(Value::array({wave(one, -1)})), "bad_delay"},
        {"an unknown monster", plan(Value::array({wave(Value::array({placement("dragon", spawn)}), 5)})), "unknown_monster"},
        {"another map", other_map, "wrong_map"},
        {"a cell off the map", plan(Value::array({wave(far_off, 5)})), "wrong_map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Value> answer = command(*ann, "event_start", {{"plan", c.plan}});
        ASSERT_TRUE(answer);
        EXPECT_FALSE(val::get_bool(*answer, "ok"));
        EXPECT_EQ(val::get_string(*answer, "action"), "start");
        EXPECT_EQ(val::get_string(*answer, "reason"), c.reason);
    }
    // With every plan refused, no event may exist, so even the staff account gets no_event for
    // stepping and stopping.
    for (const char* steer : {"event_next_wave", "event_stop"}) {
        const std::optional<Value> answer = command(*ann, steer);
        ASSERT_TRUE(answer);
        EXPECT_EQ(val::get_string(*answer, "reason"), "no_event") << steer;
    }
    advance(300);
    EXPECT_TRUE(heard(*bob).empty()) << "a refused plan announces nothing";
    EXPECT_TRUE(event_monsters().empty());

    const std::optional<Value> largest = command(*ann, "event_start", {{"plan", plan(full)}});
    ASSERT_TRUE(largest);
    EXPECT_TRUE(val::get_bool(*largest, "ok")) << val::get_string(*largest, "reason");
    // This plan is valid by itself, so the refusal can only come from the event already running.
    // That one is in its 600-second countdown and has to be stopped afterwards.
    const std::optional<Value> again = command(*ann, "event_start", {{"plan", plan(Value::array({wave(one, 5)}))}});
    ASSERT_TRUE(again);
    EXPECT_EQ(val::get_string(*again, "reason"), "already_running");
    ASSERT_TRUE(command(*ann, "event_stop"));
    // The large frame was answered and did not cost Ann her connection.
    EXPECT_FALSE(ann->closed());
}

TEST_F(EventWorldTest, APlayerWithoutTheRightMayNotStartStepOrStopAnEvent) {
    // The 600-second delay keeps the event in its countdown for the whole test, so a monster in
    // the world would mean that Bob's next_wave had worked.
    const Value wire = plan(Value::array({wave(Value::array({placement("slime", world->spawn_cell())}), 600)}));
    ASSERT_TRUE(command(*ann, "event_start", {{"plan", wire}}));
    heard(*bob);
    for (const auto& [name, action] : {std::pair{"event_start", "start"}, {"event_next_wave", "next_wave"}, {"event_stop", "stop"}}) {
        SCOPED_TRACE(name);
        // The same valid plan goes with all three commands. For event_start the expected answer is
        // forbidden although an event is running, so the right must be checked before
        // already_running.
        const std::optional<Value> answer = command(*bob, name, {{"plan", wire}});
        ASSERT_TRUE(answer);
        EXPECT_FALSE(val::get_bool(*answer, "ok"));
        EXPECT_EQ(val::get_string(*answer, "action"), action);
        EXPECT_EQ(val::get_string(*answer, "reason"), "forbidden");
    }
    advance(300);
    EXPECT_TRUE(heard(*bob).empty()) << "the event goes on untouched";
    EXPECT_TRUE(event_monsters().empty());
    // An ok here also proves that Bob's stop had no effect; otherwise the answer would be
    // no_event.
    const std::optional<Value> stopped = command(*ann, "event_stop");
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(val::get_bool(*stopped, "ok"));
}

TEST_F(EventWorldTest, NextWaveBringsTheMonstersAndStopTakesThemAwayForEveryViewer) {
    const lw::Cell spawn = world->spawn_cell();
    Value first = Value::array(), second = Value::array();
    // Three slimes in a row at x + 2 to x + 4, close enough to the spawn for Bob to see them. The
    // wolf is planned on the opposite side.
    for (int i = 0; i < 3; ++i) first.push_back(placement("slime", {spawn.x + 2 + i, spawn.y + 2, spawn.z}));
    second.push_back(placement("wolf", {spawn.x - 2, spawn.y - 2, spawn.z}));
    // Both delays are far longer than the time this test advances, so monsters can come only
    // through event_next_wave.
    ASSERT_TRUE(command(*ann, "event_start", {{"plan", plan(Value::array({wave(first, 600), wave(second, 600)}))}}));
    advance(100);
    heard(*bob);
    // During a countdown the command skips the rest of the wait: the fight starts without the
    // clock being advanced by the delay.
    const std::optional<Value> now = command(*ann, "event_next_wave");
    ASSERT_TRUE(now);
    EXPECT_TRUE(val::get_bool(*now, "ok"));
    EXPECT_EQ(val::get_string(*now, "action"), "next_wave");
    const auto fight = heard(*bob);
    ASSERT_EQ(kinds(fight), (std::vector<std::string>{"state:fight"}));
    EXPECT_EQ(val::get_int(fight[0].second, "total"), 3);
    const std::vector<lw::WorldSim::MonsterInfo> out = event_monsters();
    ASSERT_EQ(out.size(), 3u);
    // Bob, beside them in town, sees them in his world update.
    advance(100);
    std::set<std::int64_t> seen;
    // The ids are gathered over several updates, since a single one need not carry all three
    // monsters. The predicate ends the wait once the set is complete, and the loop after it names
    // any id missing on a timeout.
    bob->wait_for("aoi_update", 3000, [&](const Value& u) {
        for (const Value& m : val::get_array(u, "monsters")) seen.insert(val::get_int(m, "id"));
        return std::all_of(out.begin(), out.end(), [&](const auto& m) { return seen.contains(m.id); });
    });
    for (const auto& m : out) EXPECT_TRUE(seen.contains(m.id)) << m.id;

    // During a fight the same command moves on to the next wave's countdown, with its full delay
    // of 600 seconds, and does not wait for the three slimes to die.
    ASSERT_TRUE(command(*ann, "event_next_wave"));
    const auto next = heard(*bob);
    ASSERT_EQ(kinds(next), (std::vector<std::string>{"announce:wave", "state:countdown"}));
    EXPECT_EQ(val::get_int(next[1].second, "wave"), 2);
    EXPECT_EQ(val::get_int(next[1].second, "starts_in"), 600);
    EXPECT_EQ(event_monsters().size(), 3u) << "the survivors stay while the next wave is announced";

    const std::optional<Value> stopped = command(*ann, "event_stop");
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(val::get_bool(*stopped, "ok"));
    EXPECT_EQ(val::get_string(*stopped, "action"), "stop");
    const auto end = heard(*bob);
    ASSERT_EQ(kinds(end), (std::vector<std::string>{"announce:stopped", "state:stopped"}));
    EXPECT_EQ(val::get_string(end[0].second, "name"), "Slime Rush");
    EXPECT_TRUE(event_monsters().empty());
    advance(100);
    std::set<std::int64_t> removed;
    // Removals are gathered the same way as the sightings, so Bob's client is told of every slime
    // taken away and keeps none on screen.
    bob->wait_for("aoi_update", 3000, [&](const Value& u) {
        for (const Value& r : val::get_array(u, "removals")) removed.insert(val::get_int(r, "id"));
        return std::all_of(out.begin(), out.end(), [&](const auto& m) { return removed.contains(m.id); });
    });
    for (const auto& m : out) EXPECT_TRUE(removed.contains(m.id)) << "Bob sees " << m.id << " leave";
}

TEST_F(EventWorldTest, APlayerEnteringMidEventHearsItsStateAndTheStarterLeavingStopsIt) {
    const lw::Cell spawn = world->spawn_cell();
    // The first wave has no delay, so its slime stands in the world as soon as the start is
    // answered. The second one's 30 seconds matter after the starter has left.
    const Value wire = plan(Value::array({wave(Value::array({placement("slime", {spawn.x + 3, spawn.y, spawn.z})}), 0),
                                          wave(Value::array({placement("slime", {spawn.x + 4, spawn.y, spawn.z})}), 30)}));
    ASSERT_TRUE(command(*ann, "event_start", {{"plan", wire}}));
    ASSERT_EQ(event_monsters().size(), 1u) << "a wave without delay comes at once";
    std::unique_ptr<WorldBot> cid = player("cid", "Cid", false);
    ASSERT_TRUE(cid);
    advance(100);
    // Cid's first call reads his inbox from the beginning, so this covers everything since he
    // connected: one state of the running fight and no announcement of a wave that came before
    // him.
    const auto late = heard(*cid);
    ASSERT_EQ(kinds(late), (std::vector<std::string>{"state:fight"}));
    EXPECT_EQ(val::get_int(late[0].second, "alive"), 1);
    EXPECT_EQ(val::get_int(late[0].second, "waves"), 2);
    advance(300);
    EXPECT_TRUE(heard(*cid).empty()) << "told once";

    heard(*bob);
    ann.reset();  // the starter's socket closes
    // Three players were in the world. The closed socket is noticed by the server some time later,
    // so the test polls until two are left before it looks for the stop.
    ASSERT_TRUE(worldtest::pump_until([&] { return world->players_in_world() == 2; }));
    for (WorldBot* bot : {bob.get(), cid.get()})
        EXPECT_EQ(kinds(heard(*bot)), (std::vector<std::string>{"announce:stopped", "state:stopped"}));
    EXPECT_TRUE(event_monsters().empty());
    // Longer than the second wave's delay of 30 seconds, so an event still running in the
    // background would have had time to show itself.
    advance(40'000);
    EXPECT_TRUE(heard(*bob).empty());
    EXPECT_TRUE(event_monsters().empty());
}

}  // namespace
