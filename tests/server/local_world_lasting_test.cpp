// The lasting effects over the wire, as a scripted player sees them: a healing field
// it lays is listed in its world updates, and its swift foot rides on its own entry.

#include <gtest/gtest.h>

#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::cell_of;
using worldtest::LocalWorldTest;
namespace val = engine::val;

TEST_F(LocalWorldTest, ANewCharactersHealingFieldIsListedAndItsSwiftFootRidesOnItsEntry) {
    auto cleric = bot();
    ASSERT_TRUE(cleric->sign_in("cleric", "long enough 1", true));
    const std::int64_t id = cleric->create_character("Clea");
    ASSERT_TRUE(cleric->connect());
    const std::optional<Value> spawn = cleric->enter(id);
    ASSERT_TRUE(spawn && cleric->wait_for("aoi_update"));
    const lw::Cell at = cell_of(val::get_object(*spawn, "position"));
    // The cell is the target here: target_id stays 0 and target_tile_set is true. The request
    // carries no z, yet the field is expected below on the character's own floor; from a spawn at
    // x 10 it has to lie at x 12.
    ASSERT_TRUE(cleric->send("use_skill", {{"skill_id", "healing_field"}, {"target_id", 0}, {"target_tile_set", true},
                                           {"target_x", at.x + 2}, {"target_y", at.y}}));
    // Updates that list no field yet do not end the wait. The predicate also guarantees at least
    // one entry, which is what makes taking element 0 below valid.
    const auto listed = cleric->wait_for("aoi_update", 3000, [](const Value& u) {
        return !val::get_array(u, "healing_fields").empty();
    });
    ASSERT_TRUE(listed);
    const Value& field = val::get_array(*listed, "healing_fields")[0];
    EXPECT_EQ(val::get_int(field, "owner_id"), id);
    // Whole objects are compared, so a missing or an extra key fails just as a wrong number does.
    EXPECT_EQ(val::get_object(field, "position"), (Value{{"x", at.x + 2}, {"y", at.y}, {"z", at.z}}));
    EXPECT_GT(val::get_int(field, "remaining_ms"), 0);

    ASSERT_TRUE(cleric->send("use_skill", {{"skill_id", "swift_foot"}, {"target_id", 0}, {"target_tile_set", false},
                                           {"target_x", 0}, {"target_y", 0}}));
    // The id is matched before the conditions are read, so effect 11 on another player's entry
    // does not end the wait.
    const auto quick = cleric->wait_for("aoi_update", 3000, [id](const Value& u) {
        for (const Value& p : val::get_array(u, "players"))
            if (val::get_int(p, "id") == id)
                for (const Value& c : val::get_array(p, "active_conditions"))
                    if (val::get_int(c, "effect_id") == 11) return true;
        return false;
    });
    EXPECT_TRUE(quick) << "effect 11 on the user's own entry";
}

}  // namespace
