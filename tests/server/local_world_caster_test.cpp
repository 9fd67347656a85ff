// A new character of each profession finds its main skill in the profession slot of
// its bar, and pressing it is answered as a skill use the pictures play from.

#include <gtest/gtest.h>

#include <string>

#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::LocalWorldTest;
namespace val = engine::val;

// Looks for an event by both type and source, so the same kind of event from somebody else doesn't
// count. The test uses the pointer only as a yes or no, while the update it was found in is still
// at hand.
const Value* event_of(const Value& update, const char* type, std::int64_t source) {
    for (const Value& e : val::get_array(update, "events"))
        if (val::get_string(e, "type") == type && val::get_int(e, "source_id") == source) return &e;
    return nullptr;
}

TEST_F(LocalWorldTest, EachProfessionsMainSkillIsOnTheNewBarAndAnsweredAsAUse) {
    // The outfit given at creation is the only thing that differs between the characters, and it
    // decides which main skill is expected.
    const struct {
        const char* outfit;
        const char* skill;
    } cases[] = {{"Archer_Female", "swift_foot"}, {"Cleric_Male", "renewal"}, {"Mage_Male", "blink"}, {"Knight_Female", "charge"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outfit);
        auto player = bot();
        // Gives "Castera" to "Casterd", one name per round, used for both the account and the
        // character.
        const std::string name = "Caster" + std::string(1, static_cast<char>('a' + n++));
        ASSERT_TRUE(player->sign_in(name, "long enough 1", true));
        const std::int64_t id = player->create_character(name, c.outfit);
        ASSERT_TRUE(player->connect());
        const std::optional<Value> spawned = player->enter(id);
        ASSERT_TRUE(spawned);
        const Value& record = val::get_object(*spawned, "player");
        EXPECT_EQ(val::get_string(record, "main_skill"), c.skill);
        const Value& bar = val::get_array(record, "hotbar");
        // Index 12, the thirteenth entry, is the profession slot; the size must be known to reach
        // it before it is read.
        ASSERT_GT(bar.size(), 12u);
        EXPECT_EQ(bar[12], c.skill);
        ASSERT_TRUE(player->wait_for("aoi_update"));
        // No target and no tile: each of the four skills has to be answered without either.
        ASSERT_TRUE(player->send("use_skill", {{"skill_id", c.skill}, {"target_id", 0}, {"target_tile_set", false},
                                               {"target_x", 0}, {"target_y", 0}}));
        // Updates without this character's own "skill_use" event are passed over until one brings
        // it.
        EXPECT_TRUE(player->wait_for("aoi_update", 3000, [&](const Value& u) { return event_of(u, "skill_use", id); }));
        // The stats that follow keep the slot's skill.
        const auto stats = player->wait_for("player_stats_update", 3000);
        ASSERT_TRUE(stats);
        EXPECT_EQ(val::get_string(*stats, "main_skill"), c.skill);
    }
}

TEST_F(LocalWorldTest, PlayDeadIsAnsweredOnTheOwnEntryUntilTheCharacterSteps) {
    auto player = bot();
    ASSERT_TRUE(player->sign_in("sleeper", "long enough 1", true));
    const std::int64_t id = player->create_character("Sleeper");
    ASSERT_TRUE(player->connect() && player->enter(id));
    ASSERT_TRUE(player->wait_for("aoi_update"));
    // Builds the condition for a wait. The inner lambda copies both values because it outlives the
    // call that made it. An update whose own entry lacks "is_playing_dead" matches neither state;
    // read as false, it would let the second wait pass without any news of standing up.
    const auto own_entry_says = [id](bool lying) {
        return [id, lying](const Value& u) {
            for (const Value& p : val::get_array(u, "players"))
                if (val::get_int(p, "id") == id && p.contains("is_playing_dead")) return val::get_bool(p, "is_playing_dead") == lying;
            return false;
        };
    };
    ASSERT_TRUE(player->send("use_skill", {{"skill_id", "playdead"}, {"target_id", 0}, {"target_tile_set", false},
                                           {"target_x", 0}, {"target_y", 0}}));
    EXPECT_TRUE(player->wait_for("aoi_update", 3000, own_entry_says(true)));
    // Sent only after the wait for lying down, so the false that follows is a change brought by
    // the step and not the state from before the skill.
    ASSERT_TRUE(player->send("move", {{"direction", "S"}, {"seq", 1}}));
    EXPECT_TRUE(player->wait_for("aoi_update", 3000, own_entry_says(false)));
}

}  // namespace
