// The profession quest of the local world over the wire, as scripted players see it: the
// catalog's profession trees through the client's decoder, the choice at the quest's second
// stage answered by the new statistics and then the quest's completion, the stored choice,
// and the gate of the profession nodes (profession, job level, prerequisites, points).

#include <gtest/gtest.h>

#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::LocalWorldTest;
using worldtest::WorldBot;
namespace val = engine::val;

// The profession quest's id, used both to find it in the log and in the requests that make the
// choice.
constexpr std::int64_t THE_PATH = 3;

// Null when the log does not list the quest. The pointer reaches into the log, which the tests
// keep in their Player for as long as they use it.
const Value* quest_in(const Value& log, std::int64_t id) {
    for (const Value& quest : val::get_array(log, "quests"))
        if (val::get_int(quest, "id") == id) return &quest;
    return nullptr;
}

// Replaces the base fixture's SetUp to start a world of its own, then brings players into it with
// join. The remaining helpers turn a request's refusal into one string and wait for a certain
// statistics update.
class ProfessionQuest : public LocalWorldTest {
protected:
    // A populated world: the elder of the quest's first stage stands in it.
    void SetUp() override {
        dir = testfixture::open_user_folder("local_world_professions");
        world = std::make_unique<lw::LocalWorld>(worldtest::world_options(dir / "local-world.db", true));
        ASSERT_EQ(world->start(), std::nullopt);
    }
    // Keeps the messages that come once on entering, so a test can look into them at any later
    // point.
    struct Player {
        std::unique_ptr<WorldBot> bot;
        std::int64_t id = 0;
        Value spawn, catalog, log;
        std::int64_t elder = 0;
    };
    // Signs up, creates a character and enters, then collects the catalog, the quest log and a
    // view with NPCs. It uses EXPECT because gtest's ASSERT cannot be used in a function that
    // returns a value; after a failed step the fields stay null or 0, so the tests check spawn
    // first.
    Player join(const std::string& user, const std::string& name) {
        Player p{bot()};
        EXPECT_TRUE(p.bot->sign_in(user, "long enough 1", true));
        p.id = p.bot->create_character(name);
        EXPECT_TRUE(p.bot->connect());
        p.spawn = p.bot->enter(p.id).value_or(Value());
        p.catalog = p.bot->wait_for("profession_catalog").value_or(Value());
        p.log = p.bot->wait_for("quest_log").value_or(Value());
        const auto view = p.bot->wait_for("aoi_update", 3000, [](const Value& u) { return !val::get_array(u, "npcs").empty(); });
        // Takes the first NPC in view as the elder, which relies on the elder being listed first
        // near the spawn.
        if (view) p.elder = val::get_int(val::get_array(*view, "npcs")[0], "id");
        return p;
    }
    // Joins code and message with a space, as in "UPGRADE_REFUSED no_points", so one comparison
    // checks both. A failed send or a missing answer gives a text of its own, which then shows up
    // in the failure.
    static std::string refusal(WorldBot& bot, const char* type, const Value& data) {
        if (!bot.send(type, data)) return "not sent";
        const auto e = bot.wait_for("error");
        return e ? val::get_string(*e, "code") + " " + val::get_string(*e, "message") : "no answer";
    }
    // Statistics can be sent for other reasons too; the predicate picks the update that shows the
    // awaited change.
    static std::optional<Value> stats_where(WorldBot& bot, const std::function<bool(const Value&)>& accept) {
        return bot.wait_for("player_stats_update", 3000, accept);
    }
};

// Walks the quest in order: a choice made too early, the talk that opens the second stage, wrong
// choices, the right one, and one too many. Ben joins as well but never talks to the elder, which
// shows that progress is kept per player.
TEST_F(ProfessionQuest, TheChoiceAnswersWithTheProfessionThenTheQuestAndIsStored) {
    Player ann = join("ann", "Ann");
    Player ben = join("ben", "Ben");
    ASSERT_TRUE(ann.spawn.is_object() && ben.spawn.is_object());
    EXPECT_EQ(val::get_string(val::get_object(ann.spawn, "player"), "profession"), "novice");

    // The quest is under way at its talk; its second stage offers the four professions.
    const Value* path = quest_in(ann.log, THE_PATH);
    ASSERT_NE(path, nullptr) << ann.log.dump();
    EXPECT_EQ(val::get_int(*path, "stage"), 0);
    const Value& choice = val::get_array(*path, "stages")[1];
    EXPECT_EQ(val::get_string(choice, "type"), "choose_profession");
    EXPECT_EQ(val::get_array(choice, "profession_ids"), Value::array({"knight", "archer", "mage", "cleric"}));
    // A valid profession is still refused here, as the quest stands at stage 0 and the choice
    // belongs to stage 1.
    EXPECT_EQ(refusal(*ann.bot, "choose_profession", {{"quest_id", THE_PATH}, {"profession_id", "knight"}}),
              "QUEST_NOT_AT_CHOICE that quest offers no such choice now");

    // The trees arrive whole, the record form of a prerequisite with its rank.
    const Value* knight = nullptr;
    for (const Value& p : val::get_array(ann.catalog, "professions"))
        if (val::get_string(p, "id") == "knight") knight = &p;
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(val::get_string(*knight, "main_skill"), "charge");
    const Value& blade = val::get_array(*knight, "branches")[0];
    EXPECT_EQ(val::get_object(blade, "requirements"), Value({{"weapon_families", {"sword", "axe"}}, {"hand_mode", "one_hand"}}));
    const Value& heavy = val::get_array(blade, "nodes")[1];
    EXPECT_EQ(val::get_string(heavy, "skill_id"), "heavy_strike");
    EXPECT_EQ(val::get_int(heavy, "tier"), 1);
    // Lane 0 is a real value, so the default of -1 tells a missing lane from the first one.
    EXPECT_EQ(val::get_int(heavy, "lane", -1), 0);
    EXPECT_EQ(val::get_array(heavy, "prerequisites"), Value::array({{{"skill_id", "slash"}, {"rank", 2}}}));

    ASSERT_TRUE(ann.bot->send("npc_talk_request", {{"npc_id", ann.elder}, {"topic_id", ""}}));
    // The choice is open only once the quest is at stage 1, so the test waits for that very update
    // before it goes on.
    ASSERT_TRUE(ann.bot->wait_for("quest_update", 3000, [](const Value& u) {
        return val::get_int(val::get_object(u, "quest"), "id") == THE_PATH && val::get_int(val::get_object(u, "quest"), "stage") == 1;
    }));

    EXPECT_EQ(refusal(*ann.bot, "choose_profession", {{"quest_id", THE_PATH}, {"profession_id", "warrior"}}),
              "UNKNOWN_PROFESSION no such profession");
    EXPECT_EQ(refusal(*ben.bot, "choose_profession", {{"quest_id", THE_PATH}, {"profession_id", "mage"}}),
              "QUEST_NOT_AT_CHOICE that quest offers no such choice now")
        << "Ben has not talked to the elder";

    // The blanks and the capital are deliberate: " Knight " has to be taken as "knight".
    ASSERT_TRUE(ann.bot->send("choose_profession", {{"quest_id", THE_PATH}, {"profession_id", " Knight "}}));
    const auto stats = stats_where(*ann.bot, [](const Value& u) { return val::get_string(u, "profession") == "knight"; });
    ASSERT_TRUE(stats);
    EXPECT_EQ(val::get_string(*stats, "main_skill"), "charge");
    EXPECT_EQ(val::get_int(val::get_object(*stats, "stats"), "profession_points"), 3);
    EXPECT_EQ(val::get_int(val::get_object(*stats, "stats"), "job_level"), 1);
    // Matches on the quest alone. The update for stage 1 was already taken above, so the next one
    // for this quest must be the completion.
    const auto done = ann.bot->wait_for("quest_update", 3000, [](const Value& u) {
        return val::get_int(val::get_object(u, "quest"), "id") == THE_PATH;
    });
    ASSERT_TRUE(done);
    EXPECT_EQ(val::get_string(val::get_object(*done, "quest"), "state"), "completed");
    EXPECT_EQ(refusal(*ann.bot, "choose_profession", {{"quest_id", THE_PATH}, {"profession_id", "mage"}}),
              "PROFESSION_ALREADY_CHOSEN the profession is chosen already");

    // Reads the row from the world's own database, past the wire. A novice has no row at all,
    // which is what the check on Ben relies on.
    const std::optional<lw::ProfessionRow> stored = world->database().profession(ann.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->profession, "knight");
    EXPECT_EQ(stored->points, 3);
    EXPECT_FALSE(world->database().profession(ben.id)) << "Ben is still a novice";
}

TEST_F(ProfessionQuest, TheNodesOfTheOwnProfessionAreRaisedByTheirGateAndPaidWithProfessionPoints) {
    Player ann = join("ann", "Ann");
    ASSERT_TRUE(ann.spawn.is_object());
    ASSERT_TRUE(ann.bot->send("npc_talk_request", {{"npc_id", ann.elder}, {"topic_id", ""}}));
    ASSERT_TRUE(ann.bot->wait_for("npc_talk_response"));
    // The talk has opened the choice but none is made yet, so even a node of the later profession
    // is refused.
    EXPECT_EQ(refusal(*ann.bot, "upgrade_skill", {{"skill_id", "slash"}}), "UPGRADE_REFUSED not_your_profession")
        << "a novice raises no profession node";
    ASSERT_TRUE(ann.bot->send("choose_profession", {{"quest_id", THE_PATH}, {"profession_id", "knight"}}));
    ASSERT_TRUE(stats_where(*ann.bot, [](const Value& u) { return val::get_string(u, "profession") == "knight"; }));

    // The starter skills know every node at rank 1 (slash at 2); three points to spend.
    struct Case {
        const char* skill;
        const char* answer;  // "" raises it
        // Both are the values expected after a successful raise; for refused rows they are not
        // compared.
        std::int64_t rank, points_after;
    };
    // The order matters, since the rows share one character and its three points. The refusals for
    // profession, level and prerequisites come first, while points remain, so their reason cannot
    // be a lack of points. Then slash goes 2 to 3 (2 points left), heavy_strike 1 to 2 (1 left)
    // and challenge 1 to 2 (0 left), so guard_ally fails on points alone.
    const Case cases[] = {
        {"power_shot", "not_your_profession", 1, 3},
        {"cleave", "job_level", 1, 3},          // unlocks at job level 5
        {"shield_wall", "prerequisites", 1, 3},  // guard ally at rank 2
        {"slash", "", 3, 2},
        {"heavy_strike", "", 2, 1},              // slash at 2 or more
        {"challenge", "", 2, 0},
        {"guard_ally", "no_points", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        // A non-empty answer marks a refusal; its text is the message that follows the code.
        if (*c.answer) {
            EXPECT_EQ(refusal(*ann.bot, "upgrade_skill", {{"skill_id", c.skill}}), std::string("UPGRADE_REFUSED ") + c.answer);
            continue;
        }
        ASSERT_TRUE(ann.bot->send("upgrade_skill", {{"skill_id", c.skill}}));
        const auto raised = stats_where(*ann.bot, [&](const Value& u) {
            return val::get_int(val::get_object(u, "skills"), c.skill) == c.rank;
        });
        ASSERT_TRUE(raised);
        // The default of -1 keeps a missing field from passing as the 0 expected after the last
        // raise.
        EXPECT_EQ(val::get_int(val::get_object(*raised, "stats"), "profession_points", -1), c.points_after);
    }
    // Polled instead of read once, so the check also holds when the row is written a little after
    // the statistics are sent.
    ASSERT_TRUE(worldtest::pump_until([&] { return world->database().profession(ann.id)->points == 0; }));
}

}  // namespace
