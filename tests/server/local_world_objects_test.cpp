// Shoves of the sample map's crate over the wire: the refusals say why, an accepted shove
// reaches the shover and a later newcomer as the piles of both cells, and a restarted
// world keeps it where it was left.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::WorldBot;
namespace val = engine::val;

// Goes through the update's "tiles" for the entry matching all three coordinates. Null means the
// update says nothing of that cell, which is different from an empty pile: the waits below use it
// to pass over updates without the cell. The result points into the update, so the update must
// outlive it.
const Value* pile_at(const Value& tiles, lw::Cell cell) {
    for (const Value& t : val::get_array(tiles, "tiles"))
        if (val::get_int(t, "x") == cell.x && val::get_int(t, "y") == cell.y && val::get_int(t, "z") == cell.z) return &t;
    return nullptr;
}

// Entries without an "o" read as -1, which cannot be taken for the crate's id.
bool holds(const Value& tile, std::int32_t object_id) {
    for (const Value& entry : val::get_array(tile, "stack"))
        if (val::get_int(entry, "o", -1) == object_id) return true;
    return false;
}

TEST(LocalWorldObjects, TheSampleCrateIsShovedOverTheWireAndRefusalsSayWhy) {
    const auto dir = testfixture::open_user_folder("local_world_objects");
    lw::WorldMap map;
    ASSERT_EQ(map.load(std::filesystem::path(SOURCE_ROOT) / "data" / "maps", "radezedore",
                       std::filesystem::path(SOURCE_ROOT) / "data" / "sprite_objects"), std::nullopt);
    // The sample's movable crate, a free cell beside it to stand on and another to shove it onto.
    std::optional<std::pair<std::int32_t, lw::Cell>> crate;
    // Scans floor 0 row by row. Both loops test crate, so the search ends with the first cell that
    // has a movable object; within that cell the last movable one wins, as the innermost loop does
    // not stop.
    for (int y = 0; y < 64 && !crate; ++y)
        for (int x = 0; x < 64 && !crate; ++x)
            for (const std::int32_t id : map.objects_at({x, y, 0}))
                if (map.object_kind(id).move_range > 0) crate = {id, {x, y, 0}};
    ASSERT_TRUE(crate) << "the sample map has a movable object";
    const auto [object, at] = *crate;
    std::vector<lw::Cell> free;
    // Tries the four straight neighbours in a fixed order. With all four walkable, the shover
    // stands at x - 1 and the crate goes to x + 1.
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        if (const lw::Cell c{at.x + dx, at.y + dy, 0}; map.walkable(c)) free.push_back(c);
    ASSERT_GE(free.size(), 2u);
    const lw::Cell stand = free[0], onto = free[1];
    // Doubles the step from the crate to its target: from (10,10) with onto at (11,10) this gives
    // (12,10), two cells away.
    const lw::Cell beyond{at.x + 2 * (onto.x - at.x), at.y + 2 * (onto.y - at.y), 0};

    // The same options start the second world further down, so both run on w.db with the same map
    // and spawn.
    lw::LocalWorld::Options options = worldtest::world_options(dir / "w.db");
    options.map = "radezedore";
    options.spawn = stand;
    lw::LocalWorld world(options);
    ASSERT_EQ(world.start(), std::nullopt);
    WorldBot player(world.auth_url(), world.game_ws());
    ASSERT_TRUE(player.sign_in("shover", "long enough 1", true));
    const std::int64_t id = player.create_character("Shover");
    ASSERT_TRUE(player.connect() && player.enter(id) && player.wait_for("aoi_update"));

    // The request names the crate by id and by the cell it is thought to lie in; the target is
    // sent without a floor.
    const auto shove = [&](std::int32_t which, lw::Cell from, lw::Cell to) {
        return Value{{"object_id", which}, {"x", from.x}, {"y", from.y}, {"z", from.z}, {"to_x", to.x}, {"to_y", to.y}};
    };
    struct Refusal {
        const char* what;
        Value data;
        const char* code;
    };
    // Each row spoils one part of the shove that is accepted later. None may move the crate, since
    // that shove starts from the same cell.
    const Refusal refusals[] = {
        {"another object's id", shove(object + 1000, at, onto), "NOT_FOUND"},
        {"another floor", shove(object, {at.x, at.y, 1}, onto), "NOT_FOUND"},
        {"beyond its range", shove(object, at, beyond), "OUT_OF_RANGE"},
        {"onto the shover", shove(object, at, stand), "BLOCKED"},
    };
    for (const Refusal& r : refusals) {
        ASSERT_TRUE(player.send("move_object", r.data)) << r.what;
        // Taking each answer before the next send keeps a refusal paired with its own row.
        const auto refused = player.wait_for("error");
        ASSERT_TRUE(refused) << r.what;
        EXPECT_EQ(val::get_string(*refused, "code"), r.code) << r.what;
    }

    ASSERT_TRUE(player.send("move_object", shove(object, at, onto)));
    const auto moved = player.wait_for("aoi_update", 3000, [&](const Value& u) { return pile_at(u, onto) != nullptr; });
    ASSERT_TRUE(moved);
    EXPECT_TRUE(holds(*pile_at(*moved, onto), object));
    // Both cells are looked up in one update, so a client never has to draw the crate twice or not
    // at all between two messages.
    ASSERT_NE(pile_at(*moved, at), nullptr) << "the cell it left is told too";
    EXPECT_FALSE(holds(*pile_at(*moved, at), object));

    // A newcomer's first view carries the crate where it stands now.
    WorldBot later(world.auth_url(), world.game_ws());
    ASSERT_TRUE(later.sign_in("later", "long enough 1", true));
    const std::int64_t later_id = later.create_character("Later");
    ASSERT_TRUE(later.connect() && later.enter(later_id));
    const auto first = later.wait_for("aoi_update", 3000, [&](const Value& u) { return pile_at(u, onto) != nullptr; });
    ASSERT_TRUE(first);
    EXPECT_TRUE(holds(*pile_at(*first, onto), object));
    // The first world is stopped before the test opens its database file itself.
    world.stop();

    // A restart sets the crate where it was left; a stored pile the map cannot hold is skipped.
    {
        lw::WorldDatabase db;
        ASSERT_EQ(db.open(dir / "w.db"), std::nullopt);
        // Plants a pile with the crate's id and -77 at a cell the test has not used. The shoved
        // piles stored by the first world must survive this call for the checks after the restart
        // to hold.
        ASSERT_TRUE(db.set_map_piles("radezedore", {{1, 1, 0, {object, -77}}}));
    }
    std::vector<std::string> notes;
    std::mutex notes_mutex;
    // The callback holds references to notes and its mutex, so both are declared before the
    // restarted world and outlive it. The lock covers lines logged from another thread.
    options.log = [&](const std::string& line) {
        std::lock_guard lock(notes_mutex);
        notes.push_back(line);
    };
    lw::LocalWorld restarted(options);
    ASSERT_EQ(restarted.start(), std::nullopt);
    WorldBot back(restarted.auth_url(), restarted.game_ws());
    // The account was made before the restart, so this sign-in passes false where the first one
    // passed true, and the stored character is entered by its old id.
    ASSERT_TRUE(back.sign_in("later", "long enough 1", false));
    ASSERT_TRUE(back.connect() && back.enter(later_id));
    const auto kept = back.wait_for("aoi_update", 3000, [&](const Value& u) { return pile_at(u, onto) != nullptr; });
    ASSERT_TRUE(kept) << "the shoved piles are told as soon as they are in view";
    EXPECT_TRUE(holds(*pile_at(*kept, onto), object));
    // The emptied cell has to be told as well: a client that only knows the map's own layout would
    // still draw the crate there.
    ASSERT_NE(pile_at(*kept, at), nullptr);
    EXPECT_FALSE(holds(*pile_at(*kept, at), object));
    restarted.stop();
    {
        std::lock_guard lock(notes_mutex);
        EXPECT_NE(std::find(notes.begin(), notes.end(), "map_pile_skipped 1,1,0"), notes.end());
    }
    testfixture::close_user_folder(dir);
}

}  // namespace
