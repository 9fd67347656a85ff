// A character's progress as the store keeps it: its own attributes and skills from its
// creation on (the profession's base of server/data, not one set for everyone), job
// experience from the jobs' work that raises job levels and grants the job points job
// skills are learnt with, and a store made before the job columns opening with them.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::LocalWorldTest;
using worldtest::WorldBot;
namespace val = engine::val;

// The expected values are read from the source tree's own data, so an edit of a profession or of
// the starter skills changes what the tests expect without touching them.
Value data_file(const char* name) {
    std::ifstream in(std::filesystem::path(SOURCE_ROOT) / "server" / "data" / name);
    std::stringstream text;
    text << in.rdbuf();
    return val::parse(text.str());
}

// Every place lies in backpack tab 0 and the order given is kept: {4, 2} becomes slot 4, then slot
// 2.
Value places(std::initializer_list<int> slots) {
    Value list = Value::array();
    for (int slot : slots) list.push_back({{"loc", "inv"}, {"tab", 0}, {"slot", slot}});
    return list;
}

// Creating and entering are separate steps so that a test can edit the stored progress row between
// them, while the character is not in the world, and then see the edit in the statistics it enters
// with.
class CharacterProgress : public LocalWorldTest {
protected:
    // Signs in and creates the character; not yet in the world.
    std::int64_t create(WorldBot& bot, const std::string& user, const std::string& name) {
        EXPECT_TRUE(bot.sign_in(user, "long enough 1", true));
        return bot.create_character(name);
    }
    // Into the world: the statistics it enters with.
    static std::optional<Value> enter(WorldBot& bot, std::int64_t id) {
        // A failed connection, a refused entry and an update that never came all give an empty
        // result, so callers assert on it before reading any statistic.
        if (!bot.connect() || !bot.enter(id)) return std::nullopt;
        return bot.wait_for("player_stats_update");
    }
    // Job level, job experience and the point pools all sit under "stats"; learnt skills are
    // beside it under "skills" and are read directly.
    static std::int64_t stat(const Value& update, const char* key) { return val::get_int(val::get_object(update, "stats"), key); }
};

// Two characters of the same profession are made, then one row is changed, which would show up in
// the other's statistics if the attributes were shared.
TEST_F(CharacterProgress, EachCharacterIsStoredWithTheProfessionsAttributesAndTheStarterSkillsAndKeepsItsOwn) {
    const Value rules = data_file("game_rules.json");
    Value novice;
    for (const Value& p : val::get_array(rules, "professions"))
        if (val::get_string(p, "id") == "novice") novice = p;
    // Without a profession of that id the value stays as default-constructed, and the comparisons
    // below would have nothing real to compare with.
    ASSERT_TRUE(novice.is_object());
    const Value starter_skills = val::get_object(data_file("catalogs.json"), "starter_skills");

    auto ann = bot(), ben = bot();
    const std::int64_t ann_id = create(*ann, "ann", "Ann"), ben_id = create(*ben, "ben", "Ben");
    // Read before anyone enters the world, so the row can only come from the creation.
    const std::optional<lw::ProgressRow> stored = world->database().progress(ann_id);
    ASSERT_TRUE(stored) << "stored at its creation";
    const Value attributes = val::parse(stored->attributes_json);
    // An attribute missing from the stored text reads as -1, which no base value of zero or more
    // can match by accident.
    for (const char* key : {"strength", "agility", "vitality", "intelligence", "dexterity", "luck"})
        EXPECT_EQ(val::get_int(attributes, key, -1), val::get_int(novice, key)) << key;
    // Compared as a whole, so a skill too many fails as well as one missing.
    EXPECT_EQ(val::parse(stored->skills_json), starter_skills);
    EXPECT_EQ(stored->job_level, 1);
    EXPECT_EQ(stored->job_points, 0);

    // Ben's own strength, as his stored row says, is his alone.
    lw::ProgressRow strong = *world->database().progress(ben_id);
    // Attributes are stored as JSON text: it is parsed, one key is changed and the text written
    // back, leaving Ben's other attributes as created.
    Value raised = val::parse(strong.attributes_json);
    raised["strength"] = 12;
    strong.attributes_json = raised.dump();
    ASSERT_TRUE(world->database().save_batch({strong}, {}));
    // Both enter after the save, so each one's statistics are built from the row as it now stands.
    const auto ann_stats = enter(*ann, ann_id), ben_stats = enter(*ben, ben_id);
    ASSERT_TRUE(ann_stats && ben_stats);
    EXPECT_EQ(stat(*ann_stats, "strength"), val::get_int(novice, "strength"));
    EXPECT_EQ(stat(*ben_stats, "strength"), 12);
    EXPECT_EQ(stat(*ann_stats, "luck"), val::get_int(novice, "luck"));
    EXPECT_EQ(val::get_object(*ann_stats, "skills"), starter_skills);
}

TEST_F(CharacterProgress, CombiningEarnsJobExperienceWhoseLevelGrantsAJobPointThatLearnsAJobSkill) {
    auto smith = bot();
    const std::int64_t id = create(*smith, "smith", "Smith");
    // Ten short of the second job level (60), so one combining reaches it.
    lw::ProgressRow row = *world->database().progress(id);
    // The row keeps the total ever earned, while the level stays 1 because 50 is below 60.
    row.job_experience = 50;
    ASSERT_TRUE(world->database().save_batch({row}, {}));
    const auto first = enter(*smith, id);
    ASSERT_TRUE(first);
    EXPECT_EQ(stat(*first, "job_level"), 1);
    // On the first level the total and the experience within the level are the same number; they
    // part once level 2 is reached.
    EXPECT_EQ(stat(*first, "job_experience"), 50);
    EXPECT_EQ(stat(*first, "max_job_exp"), 60);
    EXPECT_EQ(stat(*first, "job_points"), 0);
    // With no job point the job skill is refused.
    ASSERT_TRUE(smith->send("upgrade_skill", {{"skill_id", "job_transmutation_combine"}}));
    // The refusal is awaited before combining, so that the request can't be answered with the
    // point the combining grants.
    ASSERT_TRUE(smith->wait_for("error", 3000, [](const Value& e) { return val::get_string(e, "code") == "UPGRADE_REFUSED"; }));

    ASSERT_TRUE(smith->send("combine_items", {{"items", places({4, 2, 3, 5, 6})}}));
    const auto reward = smith->wait_for("exp_reward");
    ASSERT_TRUE(reward);
    EXPECT_EQ(val::get_int(*reward, "job_exp"), 30);
    EXPECT_EQ(val::get_int(*reward, "base_exp"), 0);
    // Updates that still show level 1 are passed over until the one with the new level comes.
    const auto levelled = smith->wait_for("player_stats_update", 3000, [](const Value& u) {
        return val::get_int(val::get_object(u, "stats"), "job_level") == 2;
    });
    ASSERT_TRUE(levelled);
    EXPECT_EQ(stat(*levelled, "job_experience"), 20) << "80 of which the level began at 60";
    EXPECT_EQ(stat(*levelled, "max_job_exp"), 90);
    EXPECT_EQ(stat(*levelled, "job_points"), 1);
    EXPECT_EQ(stat(*levelled, "skill_points"), 0) << "the skill points are another pool";

    // The job point learns the job skill from nothing, once; the catalog's cap holds.
    ASSERT_TRUE(smith->send("upgrade_skill", {{"skill_id", "job_transmutation_combine"}}));
    const auto learnt = smith->wait_for("player_stats_update", 3000, [](const Value& u) {
        return val::get_int(val::get_object(u, "skills"), "job_transmutation_combine") == 1;
    });
    ASSERT_TRUE(learnt);
    EXPECT_EQ(stat(*learnt, "job_points"), 0);
    // The update can reach the player before the store is written, so the row is polled until the
    // spent point shows there.
    ASSERT_TRUE(worldtest::pump_until([&] { return world->database().progress(id)->job_points == 0; }));
    const lw::ProgressRow kept = *world->database().progress(id);
    EXPECT_EQ(kept.job_level, 2);
    // The store still holds the total, 50 + 30 = 80, where the player was shown 80 - 60 = 20.
    EXPECT_EQ(kept.job_experience, 80);
    EXPECT_EQ(val::get_int(val::parse(kept.skills_json), "job_transmutation_combine"), 1);
}

// This works on the database alone, without a running world: one opening makes the file, raw SQL
// adds the older table, and a second opening has to extend it.
TEST(LocalWorldStore, AProgressTableOfTheLayoutBeforeJobsKeepsItsRowsAndGainsTheJobColumns) {
    const auto dir = testfixture::open_user_folder("local_world_store_jobs");
    const auto path = dir / "before_jobs.db";
    {
        // The block ends this database object before SQLite opens the same file directly.
        lw::WorldDatabase db;
        ASSERT_EQ(db.open(path), std::nullopt);
        const std::optional<std::int64_t> account = db.add_account("old", "o@example.org", "hash");
        ASSERT_TRUE(account);
        lw::CharacterRow made;
        made.account_id = *account;
        made.name = "Olden";
        made.outfit_json = "{}";
        ASSERT_TRUE(db.add_character(made));
    }
    {
        // The progress table as a world of that version made it, with one row.
        sqlite3* db = nullptr;
        sqlite3_open(path.string().c_str(), &db);
        // CREATE TABLE without IF NOT EXISTS fails on an existing table, so this also shows that
        // opening the file alone does not make character_progress.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE character_progress (character_id INTEGER PRIMARY KEY, hp INTEGER NOT NULL, "
                               "mana INTEGER NOT NULL, experience INTEGER NOT NULL, level INTEGER NOT NULL, "
                               "stat_points INTEGER NOT NULL, skill_points INTEGER NOT NULL, attributes TEXT NOT NULL, "
                               "skills TEXT NOT NULL, hotbar TEXT NOT NULL DEFAULT '');"
                               "INSERT INTO character_progress VALUES (1, 90, 40, 400, 3, 2, 1, '{\"strength\":9}', "
                               "'{\"slash\":3}', '');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    lw::WorldDatabase db;
    ASSERT_EQ(db.open(path), std::nullopt);
    // The job columns are added here, not by open, so this has to come before the first read of a
    // progress row.
    ASSERT_TRUE(db.ensure_progress_tables());
    std::optional<lw::ProgressRow> row = db.progress(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->experience, 400);
    EXPECT_EQ(row->level, 3);
    EXPECT_EQ(row->attributes_json, "{\"strength\":9}");
    EXPECT_EQ(row->skills_json, "{\"slash\":3}");
    // The old row has no job values of its own; it gets the same level 1 with nothing earned that
    // a new character starts with.
    EXPECT_EQ(row->job_level, 1);
    EXPECT_EQ(row->job_experience, 0);
    EXPECT_EQ(row->job_points, 0);
    row->job_points = 4;
    // Writing a job value and reading it back shows that the added columns take saves too, not
    // only defaults.
    ASSERT_TRUE(db.save_batch({*row}, {}));
    EXPECT_EQ(db.progress(1)->job_points, 4);
    // SQLite refuses to add a column that is already there, so a repeated call has to notice the
    // existing ones.
    ASSERT_TRUE(db.ensure_progress_tables()) << "a second opening adds nothing twice";
    testfixture::close_user_folder(dir);
}

}  // namespace
