// What a tick builds once for all its viewers: a changed entity's entry encoded once and
// copied into every viewer's frame as those bytes, lists carried as bytes, and the
// encoding of each update alone as the measure they must match byte for byte.

#include <gtest/gtest.h>

#include <memory>

#include "server/local_world_entry_bytes.h"
#include "server/wire/server_wire.h"
#include "server/world/entry_fields.h"
#include "server/world/world_sim.h"

namespace {

using engine::Value;
using lw::Cell;
namespace val = engine::val;

const char* const RECORDS[] = {"PlayerDelta", "MonsterSnapshot", "NpcSnapshot", "GroundItemSnapshot", "GameEvent"};

lw::WorldMap open_field() {
    lw::WorldMap map;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) map.set_walkable({x, y, 0}, true);
    return map;
}

lw::WorldSim::PlayerInfo player(std::int64_t id, Cell cell) {
    lw::WorldSim::PlayerInfo p;
    p.id = id;
    p.name = "P" + std::to_string(id);
    p.cell = cell;
    return p;
}

// Three players side by side, a wolf and a torch beside them.
std::unique_ptr<lw::WorldSim> crowd(const lw::WorldMap& map) {
    auto sim = std::make_unique<lw::WorldSim>(map, 3);
    sim->populate({{"monsters", {{{"monster_id", "wolf"}, {"behavior", "aggressive"}, {"offset", {3, 0}}}}},
                   {"items", {{{"item_def_id", "torch"}, {"offset", {1, 0}}}}}},
                  {4, 4, 0});
    for (std::int64_t id = 1; id <= 3; ++id) sim->add_player(player(id, {static_cast<int>(2 + id), 4, 0}));
    return sim;
}

TEST(WorldSharedEntries, TwoViewersOfAWalkerGetTheBytesItsEntryWasEncodedToOnce) {
    const lw::WorldMap map = open_field();
    const lwwire::ServerWire wire(lwwire::game_schema(), true);
    auto sim = crowd(map);
    std::vector<std::string> walker_bytes;  // each encoding of the walker's entry for others
    const lw::WorldSim::EntryEncoder encoder = [&](int list, const Value& entry) {
        std::string bytes = wire.record_bytes(RECORDS[list], entry);
        if (list == 0 && val::get_int(entry, "id") == 2 && !val::has(entry, "last_processed_seq")) walker_bytes.push_back(bytes);
        return bytes;
    };
    // The first updates greet everyone with full entries; the step comes after.
    sim->prepare_views(encoder);
    for (std::int64_t viewer = 1; viewer <= 3; ++viewer) ASSERT_TRUE(sim->view_update(viewer, true));
    ASSERT_TRUE(sim->step(2, "S", 1, 0).applied);
    sim->tick(0);
    walker_bytes.clear();
    sim->prepare_views(encoder);
    ASSERT_EQ(walker_bytes.size(), 1u) << "built and encoded once for the tick";
    auto first = sim->view_update(1, true), third = sim->view_update(3, true);
    ASSERT_TRUE(first && third);
    EXPECT_EQ(walker_bytes.size(), 1u) << "no viewer encodes it again";
    const std::string first_frame = wire.frame({{"aoi_update", std::move(*first)}});
    const std::string third_frame = wire.frame({{"aoi_update", std::move(*third)}});
    EXPECT_NE(first_frame.find(walker_bytes[0]), std::string::npos);
    EXPECT_NE(third_frame.find(walker_bytes[0]), std::string::npos);
}

TEST(WorldSharedEntries, ListsCarriedAsBytesFrameAsEachUpdateEncodedAloneEvenWhenAnEntryCannotBe) {
    // Twin worlds played alike: one's updates are values the wire encodes whole, the other's
    // lists are bytes. An encoder that cannot carry some entries turns their lists back into
    // values, the items before them kept as bytes; every frame stays the same.
    // Written from their fields, the entries are bytes from the start; with no reader of
    // values, a shared entry is never made as a value at all.
    struct Case {
        const char* name;
        int refused_list;          // -1: none
        std::int64_t refused_id;   // 0: every entry of that list
        bool from_fields = false;
        bool values = true;
    };
    const Case cases[] = {
        {"every entry encoded", -1, 0},
        {"the second player's entries refused", 0, 2},
        {"every monster refused", 1, 0},
        {"every ground item refused", 3, 0},
        {"every event refused", lw::WorldSim::EVENT_LIST, 0},
        {"every entry written from its fields", -1, 0, true},
        {"from the fields, with no reader of values", -1, 0, true, false},
        {"from the fields, the second player's entries refused", 0, 2, true, false},
        {"from the fields, every monster refused", 1, 0, true},
    };
    const lw::WorldSim::FieldsEncoder straight = lw::entry_bytes_encoder();
    const lw::WorldMap map = open_field();
    const lwwire::ServerWire wire(lwwire::game_schema(), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const lw::WorldSim::EntryEncoder encoder = [&](int list, const Value& entry) {
            if (list == c.refused_list && (c.refused_id == 0 || val::get_int(entry, "id") == c.refused_id)) return std::string();
            return wire.record_bytes(RECORDS[list], entry);
        };
        const lw::WorldSim::FieldsEncoder from_fields = [&](int list, const lw::EntryFields& entry, std::string& out) {
            if (list == c.refused_list && (c.refused_id == 0 || entry.fields().front().number == c.refused_id)) return false;
            return straight(list, entry, out);
        };
        auto whole = crowd(map), spliced = crowd(map);
        std::int64_t now = 0;
        std::size_t events = 0;
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(round);
            for (auto* sim : {whole.get(), spliced.get()}) {
                sim->step(2, round % 2 ? "N" : "S", round + 1, now);
                sim->step(3, round % 2 ? "W" : "E", round + 1, now);
                sim->tick(now);
            }
            now += 2 * lw::WorldSim::MOVE_DURATION_MS;
            spliced->prepare_views(encoder, c.from_fields ? from_fields : lw::WorldSim::FieldsEncoder(), c.values);
            for (std::int64_t viewer = 1; viewer <= 3; ++viewer) {
                auto as_values = whole->view_update(viewer, false);
                auto as_bytes = spliced->view_update(viewer, true);
                ASSERT_EQ(as_values.has_value(), as_bytes.has_value()) << "viewer " << viewer;
                if (!as_values) continue;
                events += val::get_array(*as_values, "events").size();
                EXPECT_EQ(wire.frame({{"aoi_update", std::move(*as_values)}}), wire.frame({{"aoi_update", std::move(*as_bytes)}}))
                    << "viewer " << viewer;
            }
        }
        EXPECT_GT(events, 0u) << "the wolf fought";
    }
}

TEST(WorldSharedEntries, AWalkerSeenAnewByTwoViewersInOnePassFramesAsEachUpdateEncodedAlone) {
    // Two viewers just beyond a walker's reach: its step brings it into both views at once, so
    // both are told it whole in the same pass. A look changed between their two updates (no
    // tick between) must reach the second viewer too.
    struct Case {
        const char* name;
        bool look_changed_between;
    };
    const Case cases[] = {{"the same walker for both", false}, {"its look changed between the updates", true}};
    lw::WorldMap map;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) map.set_walkable({x, y, 0}, true);
    const lwwire::ServerWire wire(lwwire::game_schema(), true);
    const lw::WorldSim::EntryEncoder encoder = [&](int list, const Value& entry) { return wire.record_bytes(RECORDS[list], entry); };
    const int beyond = 5 + lw::WorldSim::VIEW_RADIUS_X + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<lw::WorldSim> whole = std::make_unique<lw::WorldSim>(map, 3), spliced = std::make_unique<lw::WorldSim>(map, 3);
        for (auto* sim : {whole.get(), spliced.get()}) {
            sim->add_player(player(1, {5, 5, 0}));
            sim->add_player(player(3, {5, 7, 0}));
            sim->add_player(player(2, {beyond, 6, 0}));
        }
        spliced->prepare_views(encoder, lw::entry_bytes_encoder(), false);
        for (std::int64_t viewer = 1; viewer <= 3; ++viewer) {
            ASSERT_TRUE(whole->view_update(viewer, false));
            ASSERT_TRUE(spliced->view_update(viewer, true));
        }
        for (auto* sim : {whole.get(), spliced.get()}) {
            ASSERT_TRUE(sim->step(2, "W", 1, 0).applied);
            sim->tick(0);
        }
        spliced->prepare_views(encoder, lw::entry_bytes_encoder(), false);
        for (const std::int64_t viewer : {1, 3}) {
            auto as_values = whole->view_update(viewer, false);
            auto as_bytes = spliced->view_update(viewer, true);
            ASSERT_TRUE(as_values && as_bytes);
            ASSERT_EQ(val::get_array(*as_values, "players").size(), 1u) << "viewer " << viewer << " sees the walker anew";
            EXPECT_EQ(wire.frame({{"aoi_update", std::move(*as_values)}}), wire.frame({{"aoi_update", std::move(*as_bytes)}}))
                << "viewer " << viewer;
            if (c.look_changed_between && viewer == 1) {
                for (auto* sim : {whole.get(), spliced.get()})
                    ASSERT_TRUE(sim->set_player_outfit(2, {{"outfit_id", "Knight_Male"}, {"body", "#112233"}}));
            }
        }
    }
}

}  // namespace
