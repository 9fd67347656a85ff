// Positions and the key layout against kills of the program: a dash and a respawn after a
// wolf's kill move the character as a step does, and each is stored by the time the client
// hears of it.

#include <gtest/gtest.h>

#include "tests/server/local_world_program.h"

namespace {

using engine::Value;
using worldtest::cell_of;
using worldtest::LocalWorldProgram;
using worldtest::LocalWorldTest;
using worldtest::stepped;
using worldtest::unclaimed_port_base;
using worldtest::WorldBot;
namespace val = engine::val;

// A dash and a respawn move the character as a step does, and a key layout is kept for the
// account: each is stored by the time the client hears of it, so a kill just after loses none.
// Only the dead respawn: the character comes back wounded beside a wolf of the sample to die.
TEST_F(LocalWorldTest, ADashARespawnAndTheKeyLayoutSurviveAKill) {
    world.reset();
    const int base = unclaimed_port_base();
    ASSERT_GT(base, 0) << "no three free ports outside the ephemeral range";
    const auto db = dir / "killed.db";
    const Value layout = {{"layout", 1},
                          {"bindings", {{{"action", "skill_1"},
                                         {"keys", {{{"keycode", 49}, {"physical_keycode", 49}, {"shift", true},
                                                    {"location", 0}}}}}}}};  // a false flag is not carried
    const auto own_in = [](const Value& update, std::int64_t id) -> const Value* {
        for (const Value& p : val::get_array(update, "players"))
            if (val::get_int(p, "id") == id) return &p;
        return nullptr;
    };
    std::int64_t id = 0;
    lw::Cell spawn, dashed, wolf;
    {
        LocalWorldProgram program(db, base);
        ASSERT_TRUE(program.healthy());
        WorldBot player(program.auth_url(), program.game_ws());
        ASSERT_TRUE(player.sign_in("dasher", "long enough 1", true));
        id = player.create_character("Dasher");
        ASSERT_TRUE(player.connect());
        const std::optional<Value> entered = player.enter(id);
        ASSERT_TRUE(entered);
        spawn = cell_of(val::get_object(*entered, "position"));
        const auto first = player.wait_for("aoi_update");
        ASSERT_TRUE(first);
        for (const Value& m : val::get_array(*first, "monsters"))
            if (val::get_string(m, "monster_id") == "wolf") wolf = cell_of(val::get_object(m, "position"));
        ASSERT_NE(wolf, lw::Cell{}) << "the sample has wolves near the spawn";
        ASSERT_TRUE(player.send("update_hotkeys", layout));
        // Faced where two cells are free, the dash carries it two cells.
        lw::WorldMap map;
        ASSERT_EQ(map.load(std::filesystem::path(SOURCE_ROOT) / "data" / "maps", "radezedore",
                           std::filesystem::path(SOURCE_ROOT) / "data" / "sprite_objects"), std::nullopt);
        std::string facing;
        for (const char* d : {"S", "N", "E", "W"}) {
            const lw::Cell one = stepped(spawn, d), two = stepped(one, d);
            if (facing.empty() && map.walkable(one) && map.walkable(two)) facing = d, dashed = two;
        }
        ASSERT_FALSE(facing.empty());
        ASSERT_TRUE(player.send("turn", {{"direction", facing}}));
        ASSERT_TRUE(player.send("use_skill", {{"skill_id", "dash"}, {"target_id", 0}}));
        ASSERT_TRUE(player.wait_for("aoi_update", 3000, [&](const Value& u) {
            const Value* own = own_in(u, id);
            return own && cell_of(val::get_object(*own, "position")) == dashed;
        }));
        program.kill();
    }
    {
        LocalWorldProgram again(db, base);
        ASSERT_TRUE(again.healthy());
        WorldBot player(again.auth_url(), again.game_ws());
        ASSERT_TRUE(player.sign_in("dasher", "long enough 1", false));
        ASSERT_TRUE(player.connect());
        const std::optional<Value> entered = player.enter(id);
        ASSERT_TRUE(entered);
        EXPECT_EQ(cell_of(val::get_object(*entered, "position")), dashed);
        EXPECT_EQ(val::get_object(val::get_object(*entered, "player"), "hotkeys"), layout);
        ASSERT_TRUE(player.wait_for("aoi_update"));
        again.kill();
    }
    {
        // Stored as an earlier fight would leave it: 1 hp, two cells from the wolf.
        lw::WorldDatabase store;
        ASSERT_EQ(store.open(db), std::nullopt);
        std::optional<lw::ProgressRow> progress = store.progress(id);
        ASSERT_TRUE(progress);
        progress->hp = 1;
        lw::WorldMap map;
        ASSERT_EQ(map.load(std::filesystem::path(SOURCE_ROOT) / "data" / "maps", "radezedore",
                           std::filesystem::path(SOURCE_ROOT) / "data" / "sprite_objects"), std::nullopt);
        const std::optional<lw::Cell> near = map.nearest_walkable({wolf.x + 2, wolf.y, wolf.z}, 3);
        ASSERT_TRUE(near);
        ASSERT_TRUE(store.save_batch({*progress}, {{id, near->x, near->y, near->z}}));
    }
    {
        LocalWorldProgram third(db, base);
        ASSERT_TRUE(third.healthy());
        WorldBot player(third.auth_url(), third.game_ws());
        ASSERT_TRUE(player.sign_in("dasher", "long enough 1", false));
        ASSERT_TRUE(player.connect());
        ASSERT_TRUE(player.enter(id));
        ASSERT_TRUE(player.wait_for("aoi_update", 30000, [&](const Value& u) {
            const Value* own = own_in(u, id);
            return own && val::get_bool(*own, "is_dead");
        })) << "the wolf never bit";
        ASSERT_TRUE(player.send("respawn", {{"option", "town"}}));
        ASSERT_TRUE(player.wait_for("aoi_update", 3000, [](const Value& u) { return u.contains("map"); }));
        third.kill();
    }
    LocalWorldProgram last(db, base);
    ASSERT_TRUE(last.healthy());
    WorldBot player(last.auth_url(), last.game_ws());
    ASSERT_TRUE(player.sign_in("dasher", "long enough 1", false));
    ASSERT_TRUE(player.connect());
    const std::optional<Value> entered = player.enter(id);
    ASSERT_TRUE(entered);
    EXPECT_EQ(cell_of(val::get_object(*entered, "position")), spawn) << "the respawn's cell was stored";
}

}  // namespace
