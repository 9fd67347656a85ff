// The simulated channel on a small hand-made field: steps, their pace, what each
// player is told, and the monsters' rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "server/wire/server_wire.h"
#include "server/world/world_sim.h"

namespace {

using engine::Value;
using lw::Cell;
namespace val = engine::val;

// A 20 x 20 field on floor 0 with a wall at x = 10 from y = 0 to 8.
lw::WorldMap field() {
    // The condition is false just for x = 10 with y from 0 to 8, so those nine cells are set
    // unwalkable and the rest of the square is open. From row 9 down nothing divides the two
    // halves, and a cell such as (9, 5) has the wall directly to its east.
    lw::WorldMap map;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) map.set_walkable({x, y, 0}, !(x == 10 && y <= 8));
    return map;
}

// The name comes from the id, so player(2, ...) is called "P2", which tests look for when they
// check that an entry came whole. Fields not set here keep their defaults; a test that needs
// skills adds them to the returned copy before add_player.
lw::WorldSim::PlayerInfo player(std::int64_t id, Cell cell) {
    lw::WorldSim::PlayerInfo p;
    p.id = id;
    p.name = "P" + std::to_string(id);
    p.cell = cell;
    return p;
}

// Returns a pointer into the update itself, so the update must outlive it; callers hold the update
// in a local while they read the entry. Null means the list has no entry with that id, which
// several tests use as the sign that nothing about it was told.
const Value* entry(const Value& update, const char* list, std::int64_t id) {
    for (const Value& e : val::get_array(update, list))
        if (val::get_int(e, "id") == id) return &e;
    return nullptr;
}

// The cases form one walk: each begins on the cell where the one before it ended, so their order
// matters. A refused step must leave the player where it stood.
TEST(WorldSim, StepsAreCheckedAgainstTheMapAndPaced) {
    const lw::WorldMap map = field();
    lw::WorldSim sim(map);
    sim.add_player(player(1, {9, 5, 0}));
    struct Case {
        const char* direction;
        bool applied;
        Cell after;
    };
    // Traced from (9, 5): E would enter the wall at (10, 5); S goes to (9, 6); SE would enter (10,
    // 7), still wall; W goes to (8, 6).
    const Case cases[] = {
        {"E", false, {9, 5, 0}},   // into the wall
        {"XX", false, {9, 5, 0}},  // not a direction
        {"S", true, {9, 6, 0}},
        {"SE", false, {9, 6, 0}},  // still the wall
        {"W", true, {8, 6, 0}},
    };
    // The number is raised before each use, so the first step carries 1. Five cases and six burst
    // steps leave it at 11, the number the own entry must confirm below.
    std::int64_t seq = 0, now = 0;
    for (const Case& c : cases) {
        // A full step duration passes before each case, so a refusal here comes from the map or
        // the direction and not from the pace.
        now += lw::WorldSim::MOVE_DURATION_MS;
        const auto outcome = sim.step(1, c.direction, ++seq, now);
        EXPECT_EQ(outcome.applied, c.applied) << c.direction;
        EXPECT_EQ(outcome.cell, c.after) << c.direction;
    }
    // After a rest, a burst of steps at one instant: the first few pass, then the pace holds them back.
    now += 10 * lw::WorldSim::MOVE_DURATION_MS;
    int applied = 0;
    // South and north alternate between open cells west of the wall, and the clock stands still.
    // The map refuses none of the six, so the count of applied steps measures the pace alone.
    for (int i = 0; i < 6; ++i) applied += sim.step(1, i % 2 ? "N" : "S", ++seq, now).applied;
    EXPECT_EQ(applied, static_cast<int>(lw::WorldSim::STEP_BURST));
    const auto update = sim.view_update(1);
    ASSERT_TRUE(update);
    const Value& own = *entry(*update, "players", 1);
    EXPECT_EQ(val::get_int(own, "last_processed_seq"), seq) << "refused steps are answered too";
    EXPECT_EQ(val::get_string(own, "facing"), "up") << "a player faces one of four ways";
    now += 10 * lw::WorldSim::MOVE_DURATION_MS;
    // The rest of ten step durations just before is needed because the burst used up what the pace
    // allows at one instant; without it this step could be held back.
    ASSERT_TRUE(sim.step(1, "SW", ++seq, now).applied);
    const auto stepped = sim.view_update(1);
    ASSERT_TRUE(stepped);
    // The diagonal is told with the same duration as a straight step, although it crosses a row
    // and a column at once.
    EXPECT_EQ(val::get_int(*entry(*stepped, "players", 1), "move_duration_ms"), lw::WorldSim::MOVE_DURATION_MS);
    EXPECT_EQ(val::get_string(*entry(*stepped, "players", 1), "facing"), "left") << "a diagonal faces sideways";
}

// Each call of view_update both returns what the viewer has not yet heard and marks it as told.
// The order of calls is therefore part of the test: an extra call in between would swallow the
// change that the next check looks for.
TEST(WorldSim, EachPlayerHearsWhatIsNewChangedOrGoneInItsView) {
    const lw::WorldMap map = field();
    lw::WorldSim sim(map);
    // Offsets are counted from the origin given last: (2, 2) plus (1, 0) puts the torch on (3, 2),
    // right beside player 1.
    sim.populate({{"items", {{{"item_def_id", "torch"}, {"offset", {1, 0}}}}}}, {2, 2, 0});
    sim.add_player(player(1, {2, 2, 0}));
    sim.add_player(player(2, {3, 3, 0}));
    const auto first = sim.view_update(1);
    ASSERT_TRUE(first);
    const Value* other = entry(*first, "players", 2);
    ASSERT_TRUE(other);
    EXPECT_EQ(val::get_string(*other, "name"), "P2") << "the first entry is full";
    EXPECT_FALSE(val::has(*other, "last_processed_seq")) << "only the own entry carries the confirmation";
    ASSERT_EQ(val::get_array(*first, "items").size(), 1u);
    EXPECT_FALSE(sim.view_update(1)) << "nothing changed";

    // The walker goes from (3, 3) to (4, 3), still close to viewer 1. No tick follows, so the step
    // alone must be enough to show up in the next update.
    sim.step(2, "E", 1, 1000);
    const auto moved = sim.view_update(1);
    ASSERT_TRUE(moved);
    ASSERT_TRUE(entry(*moved, "players", 2));
    EXPECT_FALSE(val::has(*entry(*moved, "players", 2), "name")) << "later entries carry the change only";
    EXPECT_TRUE(val::get_array(*moved, "items").empty());

    // Somebody who is gone has no entry left to send, so the viewer learns of it through the
    // removals list, by id and type.
    sim.remove_player(2);
    const auto gone = sim.view_update(1);
    ASSERT_TRUE(gone);
    const Value& removals = val::get_array(*gone, "removals");
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(val::get_int(removals[0], "id"), 2);
    EXPECT_EQ(val::get_string(removals[0], "type"), "player");
}

TEST(WorldSim, DeltasEncodedOnceForManyViewersMakeTheSameFramesAsEncodingEachUpdate) {
    // Two worlds played alike: one encodes every update whole, the other splices in the
    // deltas it encoded once. Every viewer's frame must come out byte for byte the same.
    const lw::WorldMap map = field();
    const lwwire::ServerWire wire(lwwire::game_schema(), true);
    // The list number handed to the encoder is the index here: 0 picks PlayerDelta and 4 picks
    // GameEvent. The order must follow the simulation's numbering of its lists, or an entry would
    // be encoded as the wrong record.
    const char* const records[] = {"PlayerDelta", "MonsterSnapshot", "NpcSnapshot", "GroundItemSnapshot", "GameEvent"};
    // Counts the encoder's calls. Equal frames alone would not show that the second world used
    // encoded bytes at all, so the count is checked at the end.
    int encoded = 0;
    const lw::WorldSim::EntryEncoder encoder = [&](int list, const Value& entry) {
        ++encoded;
        return wire.record_bytes(records[list], entry);
    };
    // The first world answers with plain values and the second with spliced bytes. Both are built,
    // populated and played with the same arguments, so a difference between their frames can come
    // only from the way of encoding.
    std::unique_ptr<lw::WorldSim> worlds[2];
    for (auto& sim : worlds) {
        sim = std::make_unique<lw::WorldSim>(map, 3);
        sim->populate({{"monsters", {{{"monster_id", "wolf"}, {"behavior", "aggressive"}, {"offset", {3, 0}}}}},
                       {"items", {{{"item_def_id", "torch"}, {"offset", {1, 0}}}}}},
                      {4, 4, 0});
        // The three stand in a row at x = 3, 4 and 5 on row 4, and the wolf starts at (4 + 3, 4) =
        // (7, 4), two cells from the last of them.
        for (std::int64_t id = 1; id <= 3; ++id) sim->add_player(player(id, {static_cast<int>(2 + id), 4, 0}));
    }
    auto frames = [&](lw::WorldSim& sim, bool splice) {
        // The shared entries must be prepared after the tick and before the first viewer asks,
        // since the updates that follow take their bytes from them.
        if (splice) sim.prepare_views(encoder);
        std::vector<std::string> out;
        // Each viewer gets a slot, an empty string where there is no update. The slots of both
        // worlds thus line up by viewer, and comparing the vectors also checks that the same
        // viewers hear nothing.
        for (std::int64_t viewer = 1; viewer <= 3; ++viewer)
            if (auto update = sim.view_update(viewer, splice)) out.push_back(wire.frame({{"aoi_update", std::move(*update)}}));
            else out.emplace_back();
        return out;
    };
    std::int64_t now = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        for (auto& sim : worlds) {
            sim->step(2, round % 2 ? "W" : "E", round + 1, now);
            sim->tick(now);
        }
        // Ten step durations pass between rounds, so the pace does not hold the walker back.
        now += 10 * lw::WorldSim::MOVE_DURATION_MS;
        const auto whole = frames(*worlds[0], false), spliced = frames(*worlds[1], true);
        EXPECT_EQ(whole, spliced);
        EXPECT_FALSE(whole[0].empty()) << "the viewer beside the walker hears of each step";
    }
    EXPECT_GT(encoded, 0);
}

// The twin worlds start alike and get the same steps and ticks. The first builds its updates
// without prepared views and serves as the measure; the second prepares them each round.
TEST(WorldSim, UpdatesBuiltFromTheCellsNearEachViewerMatchALookAtTheWholeWorld) {
    // A long field, with negative cells too: a walker goes down out of one standing viewer's
    // view and back, then along into another's, past block edges both ways, while a wolf
    // fights by the second. The world that
    // prepared its views (looking only near each viewer, events spliced in as bytes) must
    // frame every update byte for byte as its twin that looks at everything.
    lw::WorldMap map;
    // The columns run from -48 to 71 and the rows from -8 to 23, which leaves room for the whole
    // walk, whose lowest row is 18.
    for (int y = -8; y < 24; ++y)
        for (int x = -48; x < 72; ++x) map.set_walkable({x, y, 0}, true);
    const lwwire::ServerWire wire(lwwire::game_schema(), true);
    const char* const records[] = {"PlayerDelta", "MonsterSnapshot", "NpcSnapshot", "GroundItemSnapshot", "GameEvent"};
    const lw::WorldSim::EntryEncoder encoder = [&](int list, const Value& entry) { return wire.record_bytes(records[list], entry); };
    std::unique_ptr<lw::WorldSim> worlds[2];
    for (auto& sim : worlds) {
        sim = std::make_unique<lw::WorldSim>(map, 9);
        sim->populate({{"monsters", {{{"monster_id", "wolf"}, {"behavior", "aggressive"}, {"offset", {3, 0}}}}}}, {30, 5, 0});
        // Viewer 1 stands near the walker's start at (-30, 6). Viewer 3 stands 63 columns further
        // east, with the wolf three cells beyond it at (33, 5), so the fight and the start of the
        // walk are far apart.
        sim->add_player(player(1, {-33, 5, 0}));
        sim->add_player(player(2, {-30, 6, 0}));
        sim->add_player(player(3, {30, 5, 0}));
    }
    std::size_t removals = 0, events = 0;
    std::int64_t now = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        // Twelve steps SE lead from (-30, 6) to (-18, 18) and twelve NE to (-6, 6). Then 46 rounds
        // head east, enough to pass viewer 3 at x = 30, and the last 30 turn back west.
        const char* way = round < 12 ? "SE" : round < 24 ? "NE" : round < 70 ? "E" : "W";
        for (auto& sim : worlds) {
            sim->step(2, way, round + 1, now);
            sim->tick(now);
        }
        // Two step durations a round keep the walk within the pace, so both worlds see steady
        // movement.
        now += 2 * lw::WorldSim::MOVE_DURATION_MS;
        // Only the second world prepares its views, and it does so anew each round, after the
        // tick, because the prepared entries belong to the state that the tick left.
        worlds[1]->prepare_views(encoder);
        for (std::int64_t viewer = 1; viewer <= 3; ++viewer) {
            auto whole = worlds[0]->view_update(viewer, false);
            auto near = worlds[1]->view_update(viewer, true);
            ASSERT_EQ(whole.has_value(), near.has_value()) << "viewer " << viewer;
            // The assertion above has shown that both sides agree on having an update or not, so
            // one check is enough to skip a silent round.
            if (!whole) continue;
            // Both counts must be taken before the update is moved into its frame two lines on;
            // after that its contents can no longer be relied on.
            removals += val::get_array(*whole, "removals").size();
            events += val::get_array(*whole, "events").size();
            EXPECT_EQ(wire.frame({{"aoi_update", std::move(*whole)}}), wire.frame({{"aoi_update", std::move(*near)}}))
                << "viewer " << viewer;
        }
    }
    // These totals guard the comparison itself: frames could also match in a run where nobody left
    // a view and nothing fought, and that would prove little.
    EXPECT_GE(removals, 3u) << "the walker left the views";
    EXPECT_GT(events, 0u) << "the wolf fought";
}

// Player 1 never moves from (2, 5), so each expected target cell is fixed. The wolf starts four
// cells east at (6, 5) and the slime at (2, 15), ten rows below. What happened is gathered from
// the player's own updates alone.
TEST(WorldSim, AggressiveMonstersChaseAndPassiveOnesStayNearHome) {
    const lw::WorldMap map = field();
    lw::WorldSim sim(map, 3);
    sim.populate({{"monsters",
                   {{{"monster_id", "wolf"}, {"behavior", "aggressive"}, {"offset", {4, 0}}},
                    {{"monster_id", "slime"}, {"behavior", "passive"}, {"offset", {0, 10}}}}}},
                 {2, 5, 0});
    sim.add_player(player(1, {2, 5, 0}));
    const auto first = sim.view_update(1);
    ASSERT_TRUE(first);
    // The home cell is taken from the first update, which lists the monsters in full; the other
    // two are overwritten as later updates report movement.
    Cell wolf, slime, slime_home;
    std::int64_t wolf_id = 0, slime_id = 0;
    for (const Value& m : val::get_array(*first, "monsters")) {
        const Value& p = val::get_object(m, "position");
        const Cell c{static_cast<int>(val::get_int(p, "x")), static_cast<int>(val::get_int(p, "y")), 0};
        if (val::get_string(m, "monster_id") == "wolf") wolf = c, wolf_id = val::get_int(m, "id");
        else slime = slime_home = c, slime_id = val::get_int(m, "id");
    }
    // The ids start at 0 and are set only when the monster is found, so a nonzero value proves
    // that both were in the first update.
    ASSERT_NE(wolf_id, 0);
    ASSERT_NE(slime_id, 0);
    std::vector<std::string> swings;
    // Health is kept as last told: an update without an own entry leaves it as it was. The wounds
    // add up each amount taken off, for the bounds checked at the end.
    std::int64_t wounds = 0, hp = 0, full_hp = 0;
    if (const Value* own = entry(*first, "players", 1)) full_hp = hp = val::get_int(*own, "hp");
    std::size_t poses = 0, shown = 0;
    std::vector<std::string> charge;
    // One tick a second for 40 seconds of world time.
    for (std::int64_t t = 1; t <= 40; ++t) {
        sim.tick(t * 1000);
        // A second in which nothing changed brings no update. The cells and health known so far
        // then stay valid, and the checks on the slime still run.
        if (const auto u = sim.view_update(1)) {
            for (const Value& e : val::get_array(*u, "events")) {
                // The slime is passive, so each event the player hears must come from the wolf.
                EXPECT_EQ(val::get_int(e, "source_id"), wolf_id);
                const std::string type = val::get_string(e, "type");
                if (type == "skill_cast_started" || type == "skill_use") {
                    charge.push_back(type);
                    // The charge is announced along the row from (6, 5) to the prey at (2, 5), but
                    // the wolf lands on (3, 5), one cell short, since the prey's own cell is
                    // taken.
                    const Value& data = val::get_object(e, "data");
                    if (type == "skill_cast_started")
                        EXPECT_EQ(val::get_object(data, "line_telegraph"),
                                  Value({{"from", {{"x", 6}, {"y", 5}}}, {"to", {{"x", 2}, {"y", 5}}}, {"z", 0}}));
                    else
                        EXPECT_EQ(val::get_object(val::get_object(data, "relocation"), "to"), Value({{"x", 3}, {"y", 5}}));
                    continue;
                }
                // One swing gives three events: the pose, the attack shown on the prey, and its
                // result. The first two are counted and skipped here, so what falls through to the
                // code below is the result.
                if (type == "monster_attack") {
                    // The swing's pose points at the prey.
                    const Value& to = val::get_object(val::get_object(e, "data"), "to");
                    EXPECT_EQ(std::make_pair(val::get_int(to, "x"), val::get_int(to, "y")), std::make_pair(std::int64_t{2}, std::int64_t{5}));
                    ++poses;
                    continue;
                }
                if (type == "melee_attack") {
                    // And every swing is shown on its prey, bare-handed.
                    EXPECT_EQ(val::get_int(e, "target_id"), 1);
                    EXPECT_EQ(val::get_string(val::get_object(e, "data"), "attack_kind"), "unarmed_attack");
                    ++shown;
                    continue;
                }
                EXPECT_EQ(val::get_int(e, "target_id"), 1);
                // Each swing wounds, or says why not.
                const Value& data = val::get_object(e, "data");
                const std::int64_t amount = val::get_int(data, "amount");
                // An amount of zero is accepted only together with a flag that says the swing
                // missed or was blocked.
                EXPECT_TRUE(amount > 0 || val::get_bool(data, "is_missed") || val::get_bool(data, "is_blocked"));
                wounds += amount;
                swings.push_back(amount > 0 ? "hit" : "miss");
            }
            // Entries come only for what changed, hence the null checks: a missing entry means the
            // last known value still holds.
            if (const Value* own = entry(*u, "players", 1)) hp = val::get_int(*own, "hp");
            if (const Value* w = entry(*u, "monsters", wolf_id))
                wolf = {static_cast<int>(val::get_int(val::get_object(*w, "position"), "x")),
                        static_cast<int>(val::get_int(val::get_object(*w, "position"), "y")), 0};
            if (const Value* s = entry(*u, "monsters", slime_id))
                slime = {static_cast<int>(val::get_int(val::get_object(*s, "position"), "x")),
                         static_cast<int>(val::get_int(val::get_object(*s, "position"), "y")), 0};
        }
        // The slime may stray at most five cells from home on each axis. It is checked after each
        // tick, so a long trip that later returned would fail too.
        EXPECT_LE(std::abs(slime.x - slime_home.x), 5);
        EXPECT_LE(std::abs(slime.y - slime_home.y), 5);
    }
    // The larger of the two axis distances is at most 1 for the eight cells around the prey,
    // diagonals included.
    EXPECT_LE(std::max(std::abs(wolf.x - 2), std::abs(wolf.y - 5)), 1) << "the wolf reached its prey";
    // Beside its prey it swings every 1.8 s (a kind the rules do not list), and what lands is taken off the prey's
    // health, with what regeneration gave back between the swings.
    ASSERT_GE(swings.size(), 3u);
    // The bound is the number of whole swing intervals in 40 seconds, plus one for a swing at the
    // very start. At 1.8 s each, 40000 / 1800 gives 22, so at most 23.
    EXPECT_LE(swings.size(), 40u * 1000 / static_cast<std::size_t>(lw::WorldSim::MONSTER_SWING_MS) + 1);
    EXPECT_GT(wounds, 0);
    EXPECT_LT(hp, full_hp);
    // This is a floor and not an equality: health given back between swings can only leave the
    // player above full health minus all wounds.
    EXPECT_GE(hp, full_hp - wounds);
    // With the line after it, this ties the three events of a swing together: a pose or a shown
    // attack without a result, or the reverse, would make the counts differ.
    EXPECT_EQ(poses, swings.size());
    EXPECT_EQ(shown, swings.size());
    // Four cells off in a row, it first winds up a charge and lands beside its prey.
    ASSERT_GE(charge.size(), 2u);
    EXPECT_EQ(charge[0], "skill_cast_started");
    EXPECT_EQ(charge[1], "skill_use");
}

// The times passed in run forward from 100 to 1000, and each block starts from the state that the
// one before it left, the player's cell included.
TEST(WorldSim, SkillsShowAsCastsUsesAndMissilesOfTheNextTick) {
    const lw::WorldMap map = field();
    lw::WorldSim sim(map, 3);
    sim.populate({{"monsters", {{{"monster_id", "slime"}, {"behavior", "passive"}, {"offset", {4, 0}}}}}}, {2, 5, 0});
    lw::WorldSim::PlayerInfo archer = player(1, {2, 5, 0});
    // All four skills are learned at level 1, because a skill the player has not learned is
    // refused.
    archer.skills = {{"power_shot", 1}, {"fireball", 1}, {"heal", 1}, {"dash", 1}};
    sim.add_player(archer);
    const auto first = sim.view_update(1);
    ASSERT_TRUE(first);
    const std::int64_t slime = val::get_int(val::get_array(*first, "monsters")[0], "id");
    // Moves the world to time t and returns the events player 1 hears, or an empty array when
    // there is no update. Uses made since the last call thus show up together, in the order they
    // happened.
    const auto events_at = [&](std::int64_t t) {
        sim.tick(t);
        const auto u = sim.view_update(1);
        return u ? val::get_array(*u, "events") : Value::array();
    };
    const Value shot = {{"id", "power_shot"}, {"kind", "ranged"}, {"cooldown_ms", 3000}};
    ASSERT_TRUE(sim.use_skill(1, shot, slime, std::nullopt, 100));
    EXPECT_FALSE(sim.use_skill(9, shot, slime, std::nullopt, 100));  // not in the world
    Value seen = events_at(100);
    // Exactly two events also shows that the refused use by player 9 left no trace in what player
    // 1 hears.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(val::get_string(seen[0], "type"), "skill_use");
    EXPECT_EQ(val::get_int(seen[0]["data"], "target_id"), slime);
    EXPECT_EQ(val::get_string(seen[1], "type"), "projectile");
    EXPECT_EQ(val::get_string(seen[1]["data"], "projectile_id"), "arrow");
    EXPECT_GT(val::get_int(seen[1]["data"], "duration_ms"), 0);

    // A cast starts, a newer one cuts it short, and the newer one lands when its time is up.
    const Value heal = {{"id", "heal"}, {"kind", "support"}, {"cast_time_ms", 500}};
    ASSERT_TRUE(sim.use_skill(1, heal, 0, Cell{3, 6, 0}, 200));
    ASSERT_TRUE(sim.use_skill(1, heal, 0, std::nullopt, 250));
    seen = events_at(300);
    // The three are the first start, its cancellation and the second start. The id in the last one
    // is kept to recognise the cast that lands.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(val::get_string(seen[0], "type"), "skill_cast_started");
    EXPECT_EQ(val::get_object(seen[0]["data"], "aoe_center"), Value({{"x", 3}, {"y", 6}, {"z", 0}}));
    EXPECT_EQ(val::get_string(seen[1], "type"), "skill_cast_cancelled");
    const std::int64_t second = val::get_int(seen[2]["data"], "cast_id");
    EXPECT_TRUE(events_at(600).empty());
    seen = events_at(800);
    // By 800 the first cast's time has passed as well, so a single event proves that the cancelled
    // cast does not land after all.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(val::get_string(seen[0], "type"), "skill_use");
    EXPECT_EQ(val::get_int(seen[0]["data"], "cast_id"), second);

    // A dash carries the player two cells along its facing, and stops before a wall.
    const Value dash = {{"id", "dash"}, {"kind", "mobility"}};
    ASSERT_TRUE(sim.use_skill(1, dash, 0, std::nullopt, 900));
    seen = events_at(900);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(val::get_object(seen[0]["data"], "relocation"),
              Value({{"from", {{"x", 2}, {"y", 5}}}, {"to", {{"x", 2}, {"y", 7}}}, {"z", 0}}));
    EXPECT_EQ(sim.player_cell(1), (Cell{2, 7, 0}));
    // A channelled action within reach shows its bar; a step away cancels it; one out of reach is refused.
    EXPECT_FALSE(sim.start_action(1, 2, Cell{9, 7, 0}, 950));
    ASSERT_TRUE(sim.start_action(1, 2, Cell{3, 8, 0}, 950));
    // The step falls between the start at 950 and the tick at 970, so the start and the
    // cancellation arrive in the same update, in that order.
    sim.step(1, "W", 1, 960);
    seen = events_at(970);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(val::get_string(seen[0], "type"), "action_started");
    EXPECT_EQ(val::get_int(seen[0]["data"], "duration_ms"), lw::WorldSim::ACTION_MS);
    EXPECT_EQ(val::get_string(seen[1], "type"), "action_cancelled");
    // The runner stands at (9, 5) with the wall directly to its east, so the dash has no free cell
    // to enter.
    lw::WorldSim::PlayerInfo runner = player(2, {9, 5, 0});
    runner.skills = {{"dash", 1}};
    sim.add_player(runner);
    // The turn matters: the archer's dash went south without one, and south of the runner the
    // cells are open, so the wall would not be tested.
    ASSERT_TRUE(sim.turn(2, "E"));
    // The use still counts as accepted although the runner cannot move; only its cell, checked
    // after the tick, shows that the wall stopped it.
    ASSERT_TRUE(sim.use_skill(2, dash, 0, std::nullopt, 1000));
    sim.tick(1000);
    EXPECT_EQ(sim.player_cell(2), (Cell{9, 5, 0}));
}

TEST(WorldSim, AMobilitySkillCarriesThePlayerAsFarAsItsRangeAllows) {
    const lw::WorldMap map = field();
    // Each case starts at (2, 5) and goes south, so to_y is 5 plus the cells covered: a range of 4
    // ends at 9, one of 500 is cut to 8 and ends at 13, and -3 is raised to 1 and ends at 6.
    // Column 2 is open down to row 19, so the range alone sets the distance.
    struct Case {
        Value skill;
        int to_y;
    };
    const Case cases[] = {
        {{{"id", "dash"}, {"kind", "mobility"}}, 7},                          // two cells without a range
        {{{"id", "blink"}, {"kind", "mobility"}, {"range_cells", 4}}, 9},
        {{{"id", "blink"}, {"kind", "mobility"}, {"range_cells", 500}}, 13},  // at most eight
        {{{"id", "blink"}, {"kind", "mobility"}, {"range_cells", -3}}, 6},    // at least one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill.dump());
        // A new world for each case puts the mage back on (2, 5) and keeps an earlier use from
        // affecting the next.
        lw::WorldSim sim(map, 3);
        lw::WorldSim::PlayerInfo mage = player(1, {2, 5, 0});
        // The skill is learned under the case's own id, otherwise the use would be refused before
        // its range mattered.
        mage.skills = {{val::get_string(c.skill, "id"), 1}};
        sim.add_player(mage);
        ASSERT_TRUE(sim.view_update(1));
        ASSERT_TRUE(sim.use_skill(1, c.skill, 0, std::nullopt, 100));
        // No tick runs before this check: the player is already on the new cell when use_skill
        // returns.
        EXPECT_EQ(sim.player_cell(1), (Cell{2, c.to_y, 0}));
    }
}

// The pushes act on one world in turn, so each case relies on the cells left by those before it
// and reordering them would change the results.
TEST(WorldSim, APushMovesANeighbourOneCellWhereTheCellIsFree) {
    const lw::WorldMap map = field();
    lw::WorldSim sim(map);
    sim.add_player(player(1, {5, 5, 0}));
    sim.add_player(player(2, {6, 5, 0}));
    sim.add_player(player(3, {9, 6, 0}));  // beside the wall at x = 10
    sim.add_player(player(4, {8, 6, 0}));
    sim.add_player(player(5, {9, 8, 0}));
    struct Case {
        const char* what;
        // The code picks the direction of the push. The cases show 0 as east and 2 as south, and 8
        // lies outside the accepted range.
        std::int64_t pusher, target, code;
        bool moved;
        Cell target_after;
    };
    // Player 2 goes from (6, 5) to (7, 5) and is then two cells from player 1, so the same push
    // fails. Player 3 at (9, 6) has the wall to its east, but can go south to (9, 7). There it
    // still touches player 4 at (8, 6) diagonally, and the next cell south is held by player 5.
    const Case cases[] = {
        {"east onto a free cell", 1, 2, 0, true, {7, 5, 0}},
        {"no longer a neighbour", 1, 2, 0, false, {7, 5, 0}},
        {"into the wall", 4, 3, 0, false, {9, 6, 0}},
        {"a code out of range", 4, 3, 8, false, {9, 6, 0}},
        {"oneself", 1, 1, 2, false, {5, 5, 0}},
        {"south onto a free cell", 4, 3, 2, true, {9, 7, 0}},
        {"south onto another player", 4, 3, 2, false, {9, 7, 0}},
    };
    for (const Case& c : cases) {
        // The second argument tells whether the target is a monster; here it is a player. The
        // target's cell is compared after refusals too, so a push that reports failure but still
        // moves somebody would be caught.
        EXPECT_EQ(sim.push(c.pusher, false, c.target, c.code), c.moved) << c.what;
        EXPECT_EQ(*sim.player_cell(c.target), c.target_after) << c.what;
    }
    // A monster beside a player is pushed the same way and says so in the next update.
    sim.populate({{"monsters", {{{"monster_id", "slime"}, {"pushable", true}, {"offset", {1, 0}}}}}}, {5, 15, 0});
    sim.add_player(player(6, {5, 15, 0}));
    const auto first = sim.view_update(6);
    ASSERT_TRUE(first);
    const Value& slime = val::get_array(*first, "monsters")[0];
    EXPECT_TRUE(val::get_bool(slime, "pushable"));
    const std::int64_t slime_id = val::get_int(slime, "id");
    // South from (6, 15) leads to row 16. No tick follows, so the push itself must make the
    // monster appear in the next update.
    EXPECT_TRUE(sim.push(6, true, slime_id, 2));
    const auto moved = sim.view_update(6);
    ASSERT_TRUE(moved);
    const Value* pushed = entry(*moved, "monsters", slime_id);
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(val::get_int(val::get_object(*pushed, "position"), "y"), 16);
}

// Later updates carry an entry only for an NPC that changed, so counting entries is a way of
// counting moves without comparing cells.
TEST(WorldSim, WanderingNpcsStrollNearTheirSpotOthersStand) {
    const lw::WorldMap map = field();
    lw::WorldSim sim(map, 5);
    // The elder's spot is (7, 14) and the merchant's (3, 14). With a wander of 2 the elder keeps
    // to columns 5 to 9 and rows 12 to 16, well clear of the wall, whose last row is 8.
    sim.populate({{"npcs",
                   {{{"npc_id", "elder"}, {"wander", 2}, {"offset", {2, 0}}, {"outfit", {{"outfit_id", "Cleric_Female"}}}},
                    {{"npc_id", "merchant"}, {"offset", {-2, 0}}}}}},
                 {5, 14, 0});
    sim.add_player(player(1, {5, 14, 0}));
    const auto first = sim.view_update(1);
    ASSERT_TRUE(first);
    const Value& npcs = val::get_array(*first, "npcs");
    ASSERT_EQ(npcs.size(), 2u);
    EXPECT_EQ(val::get_string(val::get_object(npcs[0], "outfit"), "outfit_id"), "Cleric_Female");
    EXPECT_EQ(val::get_int(npcs[0], "move_duration_ms"), lw::WorldSim::NPC_STEP_MS);
    // The first update lists the NPCs in the order they were populated; the kind looked up by id
    // below confirms it for the elder.
    const std::int64_t elder = val::get_int(npcs[0], "id"), merchant = val::get_int(npcs[1], "id");
    EXPECT_EQ(sim.npc_kind(elder), "elder");
    // An id that belongs to no NPC gives an empty kind.
    EXPECT_EQ(sim.npc_kind(12345), "");
    int elder_moves = 0, merchant_moves = 0;
    for (std::int64_t t = 1; t <= 60; ++t) {
        sim.tick(t * 1000);
        if (const auto u = sim.view_update(1)) {
            if (const Value* e = entry(*u, "npcs", elder)) {
                ++elder_moves;
                const Value& p = val::get_object(*e, "position");
                // The limit holds for each axis on its own, so a corner such as (9, 16) is still
                // allowed.
                EXPECT_LE(std::abs(val::get_int(p, "x") - 7), 2);
                EXPECT_LE(std::abs(val::get_int(p, "y") - 14), 2);
            }
            if (entry(*u, "npcs", merchant)) ++merchant_moves;
        }
    }
    // Sixty ticks a second apart give the elder ample time, so more than ten reported moves is a
    // loose lower bound and does not depend on exact choices. The merchant has no wander value and
    // must not appear even once.
    EXPECT_GT(elder_moves, 10);
    EXPECT_EQ(merchant_moves, 0);
}

// A viewer who first sees ground items hears their cell's whole pile, bottom first: the map's
// objects anchored there, then the items; later updates without new items carry no piles.
TEST(WorldSim, GroundItemsComeWithTheWholePileOfTheirCell) {
    lw::WorldMap map = field();
    // The object is put on the map before the world is built on it. It shares (3, 2) with both
    // items, whose offset (1, 0) counts from (2, 2).
    map.add_object({3, 2, 0}, 7);
    lw::WorldSim sim(map);
    sim.populate({{"items", {{{"item_def_id", "torch"}, {"offset", {1, 0}}}, {{"item_def_id", "coin"}, {"offset", {1, 0}}}}}},
                 {2, 2, 0});
    sim.add_player(player(1, {2, 2, 0}));
    const auto first = sim.view_update(1);
    ASSERT_TRUE(first);
    const Value& items = val::get_array(*first, "items");
    ASSERT_EQ(items.size(), 2u);
    const Value& tiles = val::get_array(*first, "tiles");
    // Two items on one cell still make a single pile, not one for each item.
    ASSERT_EQ(tiles.size(), 1u) << first->dump();
    // The stack tells the two sources apart by key: "o" holds the map object's number and "i" an
    // item's id. The items follow in the order they were populated.
    EXPECT_EQ(tiles[0], (Value{{"x", 3}, {"y", 2}, {"z", 0},
                               {"stack", Value::array({{{"o", 7}}, {{"i", val::get_int(items[0], "id")}},
                                                       {{"i", val::get_int(items[1], "id")}}})}}));
    sim.step(1, "S", 1, 1000);
    const auto later = sim.view_update(1);
    ASSERT_TRUE(later);
    // The key must be absent altogether; an empty list would fail here.
    EXPECT_FALSE(val::has(*later, "tiles"));
}

// A portal takes the player elsewhere as a change of map: the next update names the map
// and tells everything in view afresh. A respawn does the same, alive.
TEST(WorldSim, PortalsAndRespawnsAreAnnouncedAsAChangeOfMap) {
    lw::WorldMap map = field();
    lw::WorldSim sim(map);
    // Both ends of the portal count from the origin (2, 2): it stands on (3, 2) and leads to (12,
    // 14). The torch lies on (13, 14), beside the landing cell.
    sim.populate({{"portals", Value::array({{{"offset", {1, 0}}, {"to_offset", {10, 12}}}})},
                  {"items", Value::array({{{"item_def_id", "torch"}, {"offset", {11, 12}}}})}},
                 {2, 2, 0});
    ASSERT_EQ(sim.portal_count(), 1u);
    sim.add_player(player(1, {2, 2, 0}));
    ASSERT_TRUE(sim.view_update(1));
    // The outcome names the cell where the step finally ends, (12, 14), and not the portal's own
    // cell (3, 2).
    EXPECT_EQ(sim.step(1, "E", 1, 1000).cell, (Cell{12, 14, 0}));
    const auto moved = sim.view_update(1);
    ASSERT_TRUE(moved);
    EXPECT_EQ(val::get_object(*moved, "map"), (Value{{"id", 1}, {"name", ""}, {"x", 12}, {"y", 14}, {"z", 0}}));
    ASSERT_NE(entry(*moved, "players", 1), nullptr);
    EXPECT_EQ(val::get_array(*moved, "items").size(), 1u);
    // The change of map is told once. A later update may be missing or may carry other news, but
    // it must not name the map again.
    const auto quiet = sim.view_update(1);
    EXPECT_FALSE(quiet && val::has(*quiet, "map"));

    // A respawn needs no portal or step: the call places the player, and the next update names the
    // map again and says the player is not dead.
    ASSERT_TRUE(sim.respawn(1, {4, 4, 0}));
    const auto alive = sim.view_update(1);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(val::has(*alive, "map"));
    EXPECT_EQ(val::get(*entry(*alive, "players", 1), "is_dead"), false);
}

// No tick runs in this test, so the items change only through the calls made here. The order of
// those calls on the first torch matters: lit, refused to the taker, put out, then taken.
TEST(WorldSim, TorchesAreLitAndPutOutAndItemsPickedUpOnlyFromBeside) {
    lw::WorldMap map = field();
    lw::WorldSim sim(map);
    // Seen from the player at (2, 2), the first torch is one cell away at (3, 2), the spent one at
    // (4, 2), and the coin six cells away at (8, 2).
    sim.populate({{"items", Value::array({
                      {{"item_def_id", "torch"}, {"offset", {1, 0}}, {"remaining_ms", 5000}, {"active", false}},
                      {{"item_def_id", "torch"}, {"offset", {2, 0}}, {"remaining_ms", 0}, {"active", false}},
                      {{"item_def_id", "coin"}, {"offset", {6, 0}}},
                  })}},
                 {2, 2, 0});
    sim.add_player(player(1, {2, 2, 0}));
    const auto first = sim.view_update(1);
    ASSERT_TRUE(first);
    const Value& items = val::get_array(*first, "items");
    ASSERT_EQ(items.size(), 3u);
    // The ids are read by position, which relies on the first update listing items in the order
    // they were populated.
    const std::int64_t torch = val::get_int(items[0], "id"), spent = val::get_int(items[1], "id"),
                       coin = val::get_int(items[2], "id");
    EXPECT_EQ(val::get(items[0], "remaining_ms"), 5000);
    EXPECT_TRUE(sim.toggle_light(1, torch));
    const auto lit = sim.view_update(1);
    ASSERT_TRUE(lit);
    EXPECT_EQ(val::get(*entry(*lit, "items", torch), "active"), true);
    EXPECT_FALSE(sim.take_ground_item(1, torch).has_value()) << "a burning torch stays on the ground";
    EXPECT_FALSE(sim.toggle_light(1, spent)) << "nothing left to burn";
    EXPECT_FALSE(sim.take_ground_item(1, coin).has_value()) << "too far";
    // The same call that lit the torch now puts it out, and only then may it be picked up.
    EXPECT_TRUE(sim.toggle_light(1, torch));
    EXPECT_TRUE(sim.take_ground_item(1, torch).has_value());
    const auto taken = sim.view_update(1);
    ASSERT_TRUE(taken);
    // Exactly one removal: the refused attempts on the coin and on the burning torch took nothing
    // away.
    ASSERT_EQ(val::get_array(*taken, "removals").size(), 1u);
    EXPECT_EQ(val::get_int(val::get_array(*taken, "removals")[0], "id"), torch);
}

// Ways to other floors: stepping onto one lands on the same cell of the floor it leads to,
// unless nothing can stand there; arriving by a way does not take the next one at once.
TEST(WorldSim, StairsTakeTheCharacterToTheNextFloor) {
    lw::WorldMap map = field();
    // Only this strip, x from 0 to 5 on row 2, is opened on the floor below. The cell under (5, 5)
    // is left unset, so the way there has nowhere to land.
    for (int x = 0; x < 6; ++x) map.set_walkable({x, 2, -1}, true);
    map.set_transition({3, 2, 0}, -1);  // down, to a walkable cell
    map.set_transition({3, 2, -1}, +1);  // and back up
    map.set_transition({5, 5, 0}, -1);  // down into rock: stays
    lw::WorldSim sim(map);
    sim.add_player(player(1, {2, 2, 0}));
    std::int64_t seq = 0, now = 0;
    // Each step gets a higher number and a full step duration since the last one, so neither can
    // be the reason for a refusal.
    const auto step = [&](const char* direction) {
        now += lw::WorldSim::MOVE_DURATION_MS;
        return sim.step(1, direction, ++seq, now);
    };
    // E enters (3, 2) on floor 0 and lands on the same cell of floor -1. That cell has a way up,
    // which is not taken on arrival. Another E and a W bring the player back onto it by foot, and
    // this time it leads up to floor 0, whose way down is again left alone.
    auto outcome = step("E");
    EXPECT_TRUE(outcome.applied);
    EXPECT_EQ(outcome.cell, (Cell{3, 2, -1})) << "down the stairs";
    EXPECT_EQ(step("E").cell, (Cell{4, 2, -1}));
    EXPECT_EQ(step("W").cell, (Cell{3, 2, 0})) << "onto the way up";
    sim.add_player(player(2, {5, 4, 0}));
    now += lw::WorldSim::MOVE_DURATION_MS;
    // The step itself still counts: the player stands on the cell with the way, on its own floor.
    EXPECT_EQ(sim.step(2, "S", 1, now).cell, (Cell{5, 5, 0})) << "nothing to stand on below";
}

// The packaged dungeon's hole and stairs are read from its chunk records.
TEST(WorldSim, TheMapsWaysBetweenFloorsAreReadFromItsFiles) {
    lw::WorldMap map;
    const std::filesystem::path root = SOURCE_ROOT;
    // An empty result means the map loaded; the assertion stops the test otherwise, since the
    // lookups below would have no data to read.
    ASSERT_EQ(map.load(root / "data" / "maps", "bigdungeon", root / "data" / "sprite_objects"), std::nullopt);
    // The value is the change of floor: -1 leads down, +1 leads up and 0 means there is no way.
    // Both ways share column (16, 16), and the neighbour at x = 15 shows that the mark covers that
    // cell and not the one beside it.
    EXPECT_EQ(map.transition_at({16, 16, 0}), -1);
    EXPECT_EQ(map.transition_at({16, 16, -1}), +1);
    EXPECT_EQ(map.transition_at({15, 16, 0}), 0);
    EXPECT_TRUE(map.walkable({16, 16, -1})) << "the hole lands on a cell that can be stood on";
}

}  // namespace

// A skill is used only by one who has learned it: a skill at level 0 or not known at all is
// refused as "unknown" (the client's own bar can send any id it likes).
TEST(WorldSim, OnlyALearnedSkillIsUsed) {
    const lw::WorldMap map = field();
    lw::WorldSim sim(map, 3);
    sim.populate({{"monsters", {{{"monster_id", "slime"}, {"behavior", "passive"}, {"offset", {2, 0}}}}}}, {2, 5, 0});
    lw::WorldSim::PlayerInfo novice = player(1, {2, 5, 0});
    // One skill is known, one is listed at level 0 and power_shot is left out, which covers both
    // forms of not having learned a skill.
    novice.skills = {{"slash", 1}, {"fireball", 0}};
    sim.add_player(novice);
    const auto first = sim.view_update(1);
    ASSERT_TRUE(first);
    const std::int64_t slime = val::get_int(val::get_array(*first, "monsters")[0], "id");
    struct Case {
        const char* skill;
        bool used;
    };
    std::int64_t now = 100;
    for (const Case& c : {Case{"slash", true}, Case{"fireball", false}, Case{"power_shot", false}}) {
        SCOPED_TRACE(c.skill);
        // The skills differ in nothing but their id, and the slime two cells away is well within
        // the range of 8, so the level alone decides the outcome.
        const Value skill = {{"id", c.skill}, {"kind", "melee"}, {"range", 8}, {"target_type", "entity"}};
        EXPECT_EQ(sim.use_skill(1, skill, slime, std::nullopt, now), c.used);
        // The clock is moved on inside the call: a use at 100 is followed by a tick at 200, and
        // the next case is used at 200.
        sim.tick(now += 100);
        const auto update = sim.view_update(1);
        std::string reason;
        // Other events are passed over. The reason stays empty when no refusal is told, which is
        // just what a successful use must show.
        for (const Value& e : update ? val::get_array(*update, "events") : Value::array())
            if (val::get_string(e, "type") == "skill_result")
                reason = val::get_string(val::get_object(e, "data"), "reason");
        EXPECT_EQ(reason, c.used ? "" : "unknown");
    }
}

namespace {

// Compares the type as well as the id, because a single removals list serves players and items
// alike.
bool removed(const Value& update, std::int64_t id, const char* type) {
    for (const Value& r : val::get_array(update, "removals"))
        if (val::get_int(r, "id") == id && val::get_string(r, "type") == type) return true;
    return false;
}

// Viewer 1 misses the updates in which things left and came; the places they held in its
// record are given to others meanwhile, and it still hears what left and what came, whole.
TEST(WorldSim, AViewerThatMissedUpdatesHearsWhatLeftAndWhatTookItsPlaceWhole) {
    const lw::WorldMap map = field();
    lw::WorldSim sim(map);
    for (std::int64_t id = 1; id <= 3; ++id) sim.add_player(player(id, {static_cast<int>(2 + id), 4, 0}));
    const std::int64_t torch = sim.drop_item({5, 5, 0}, "torch", 1, "common");
    for (std::int64_t viewer = 1; viewer <= 3; ++viewer) ASSERT_TRUE(sim.view_update(viewer));
    // Player 2 at (4, 4) touches the torch at (5, 5) diagonally, so it is near enough to take it.
    ASSERT_TRUE(sim.take_ground_item(2, torch).has_value());
    auto seen = sim.view_update(3);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(removed(*seen, torch, "item"));
    // The apple is dropped only after viewer 3 has heard of the torch's removal, so that it can be
    // given the place the torch held.
    const std::int64_t apple = sim.drop_item({6, 5, 0}, "apple", 2, "common");
    ASSERT_TRUE(sim.view_update(3));
    // One late update has to carry both changes: the torch as a removal and the apple with its
    // full entry, not as a change to something already known.
    auto missed = sim.view_update(1);
    ASSERT_TRUE(missed);
    EXPECT_TRUE(removed(*missed, torch, "item"));
    const Value* came = entry(*missed, "items", apple);
    ASSERT_NE(came, nullptr);
    EXPECT_EQ(val::get_string(*came, "item_def_id"), "apple");

    // A player who left and came back while viewer 1 was away did not leave its view.
    sim.remove_player(2);
    ASSERT_TRUE(sim.view_update(3));
    const std::int64_t coin = sim.drop_item({7, 5, 0}, "coin", 1, "common");
    ASSERT_TRUE(sim.view_update(3));
    sim.add_player(player(2, {4, 4, 0}));
    missed = sim.view_update(1);
    ASSERT_TRUE(missed);
    // Viewer 1 never heard that player 2 was gone and finds it in view again, so a removal would
    // be wrong; the full entry replaces what it knew.
    EXPECT_FALSE(removed(*missed, 2, "player"));
    const Value* back = entry(*missed, "players", 2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(val::get_string(*back, "name"), "P2") << "told whole again";
    EXPECT_NE(entry(*missed, "items", coin), nullptr);
}

TEST(WorldSim, APlayerWhoLeftAndCameBackBeforeTheNextUpdateIsToldWholeWhereItNowStands) {
    // No update runs between the leave and the return: the player may hold the very place it
    // held, at the version a viewer last heard of, and must still be told afresh.
    const lw::WorldMap map = field();
    lw::WorldSim sim(map);
    sim.add_player(player(1, {3, 4, 0}));
    sim.add_player(player(2, {4, 4, 0}));
    ASSERT_TRUE(sim.view_update(1));
    sim.remove_player(2);
    // The returning player keeps its id but has another name and another cell. If the viewer were
    // told nothing, or only a change without the name, the checks below would notice.
    lw::WorldSim::PlayerInfo back = player(2, {6, 5, 0});
    back.name = "P2 again";
    sim.add_player(back);
    const auto update = sim.view_update(1);
    ASSERT_TRUE(update);
    EXPECT_FALSE(removed(*update, 2, "player"));
    const Value* told = entry(*update, "players", 2);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(val::get_string(*told, "name"), "P2 again") << "told whole";
    EXPECT_EQ(val::get_int(val::get_object(*told, "position"), "x"), 6);
}

}  // namespace
