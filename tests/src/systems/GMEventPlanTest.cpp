// The event plan's edits and queries with their refusals, its wire form, its file names,
// and its files read back — including hostile files: too big, non-finite or huge numbers,
// the wrong JSON, names that try to leave the folder, and files past the plan's limits.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "src/systems/gm_event_plan.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using game::GMEventCell;
using game::GMEventPlan;

// Checks an event plan from three sides: edits in memory, the record it sends or loads, and files
// in a temporary user folder. Edits are judged by their return value, the resulting waves and the
// number of change notifications, which this helper counts. Its callback keeps the helper's own
// address, so an instance must stay where it was built. The limits that recur are 20 waves, 100
// monsters per wave, 160 characters per message, 48 per name and delays from 0 to 600 seconds.
struct Counted {
    GMEventPlan plan;
    int notes = 0;
    Counted() { plan.changed.connect([this] { ++notes; }); }
};

// A wave's placements on cells (0, 0) .. (n - 1, 0) of map 1.
void fill_wave(GMEventPlan& plan, int wave, int n, const char* kind = "wolf") {
    // ASSERT_TRUE returns from this helper only; after a failed placement the calling test still
    // goes on.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(plan.place(wave, kind, {i, 0, 0}, 1));
}

TEST(GMEventPlanEdits, WaveListEditsAndTheirRefusals) {
    Counted c;
    GMEventPlan& plan = c.plan;
    // add_wave() returns the new wave's index, so filling the plan yields 0 to 19.
    for (int i = 0; i < GMEventPlan::MAX_WAVES; ++i) EXPECT_EQ(plan.add_wave(), i);
    EXPECT_EQ(plan.waves.front().delay_seconds, 5);
    // Starts the count afresh, so that only the refused edits below can raise it.
    c.notes = 0;
    struct Case {
        const char* what;
        int got;
        int want;
    };
    // The edits run while this table is being built, from top to bottom, before any result is
    // compared. A refused add or duplicate gives -1; a refused move gives back the index it was
    // passed.
    const Case cases[] = {
        {"add to a full plan", plan.add_wave(), -1},
        {"duplicate in a full plan", plan.duplicate_wave(0), -1},
        {"first wave up", plan.move_wave(0, -1), 0},
        {"last wave down", plan.move_wave(19, 1), 19},
        {"outside index moved", plan.move_wave(25, -1), 25},
    };
    for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
    EXPECT_EQ(c.notes, 0) << "refused edits do not notify";
    EXPECT_EQ(plan.waves.size(), 20u);

    // Makes room, since a full plan refuses to duplicate. The copy then goes in directly after its
    // source, at index 1.
    plan.remove_wave(19);
    plan.set_message(0, "first");
    EXPECT_EQ(plan.duplicate_wave(0), 1);
    EXPECT_EQ(plan.waves[1].message, "first");
    plan.set_message(1, "copy");
    EXPECT_EQ(plan.waves[0].message, "first") << "a duplicate is a deep copy";
    EXPECT_EQ(plan.move_wave(1, -1), 0);
    EXPECT_EQ(plan.waves[0].message, "copy");
    const int before = c.notes;
    // Out-of-range delays are pulled to the nearest limit and not refused: 900 becomes 600, and -3
    // becomes 0.
    plan.set_delay(0, 900);
    plan.set_delay(1, -3);
    plan.set_message(2, std::string(200, 'x'));
    plan.name = "typed";
    EXPECT_EQ(c.notes, before) << "message, delay and name writes do not notify";
    EXPECT_EQ(plan.waves[0].delay_seconds, 600);
    EXPECT_EQ(plan.waves[1].delay_seconds, 0);
    EXPECT_EQ(plan.waves[2].message.size(), 160u);
    // Here the two-byte letter lies beyond the limit and is dropped whole. In the next case it is
    // the 160th character and stays, which makes the message 161 bytes long.
    plan.set_message(3, std::string(170, 'x') + "ż");
    EXPECT_EQ(plan.waves[3].message, std::string(160, 'x'));
    plan.set_message(3, std::string(159, 'x') + "żółw");
    EXPECT_EQ(plan.waves[3].message, std::string(159, 'x') + "ż") << "cut by characters, not bytes";
}

TEST(GMEventPlanEdits, PlacingKeepsOneMonsterPerCellAHundredPerWaveAndOneMap) {
    Counted c;
    GMEventPlan& plan = c.plan;
    plan.add_wave();
    EXPECT_FALSE(plan.place(0, "", {0, 0, 0}, 3)) << "no monster";
    EXPECT_FALSE(plan.place(4, "wolf", {0, 0, 0}, 3)) << "no wave";
    // Takes cells (0, 0, 0) to (99, 0, 0), which fills the wave and ties the plan to map 1.
    fill_wave(plan, 0, 100);
    EXPECT_EQ(plan.map_id, 1);
    EXPECT_TRUE(plan.place(0, "bat", {5, 0, 0}, 1)) << "a taken cell is replaced in a full wave";
    // The replacement keeps its place in the list, at index 5, so the order of the other monsters
    // does not change.
    EXPECT_EQ(plan.waves[0].monsters[5].monster_id, "bat");
    EXPECT_EQ(plan.waves[0].monsters.size(), 100u);
    EXPECT_FALSE(plan.place(0, "bat", {0, 1, 0}, 1)) << "a 101st cell";
    EXPECT_FALSE(plan.place(0, "bat", {5, 0, 1}, 1)) << "the same x and y on another floor is another cell";

    // A second plan with room to spare, so that a refusal can only come from the map and not from
    // a full wave.
    GMEventPlan bound;
    bound.add_wave();
    ASSERT_TRUE(bound.place(0, "wolf", {1, 1, 0}, 3));
    EXPECT_FALSE(bound.place(0, "wolf", {2, 1, 0}, 5)) << "a plan on map 3 refuses map 5";
    const int notes = c.notes;
    EXPECT_FALSE(plan.remove_at(0, {50, 50, 0}));
    EXPECT_EQ(c.notes, notes) << "removing an empty cell does not notify";
    // This was the plan's only monster; once it is gone the plan is no longer tied to map 3.
    ASSERT_TRUE(bound.remove_at(0, {1, 1, 0}));
    EXPECT_TRUE(bound.place(0, "wolf", {2, 1, 0}, 5)) << "an emptied plan takes the next map";
    EXPECT_EQ(bound.map_id, 5);
    plan.remove_kind(0, "dragon");
    // Exactly one more than before: the edits to the other plan in between are not counted,
    // because only c.plan is connected.
    EXPECT_EQ(c.notes, notes + 1) << "removing a kind notifies even when none went";
}

TEST(GMEventPlanEdits, CountsProblemsAndWireForm) {
    GMEventPlan plan;
    // A name made only of spaces counts as missing.
    plan.name = "  ";
    EXPECT_EQ(plan.problem(), "GM_EVENT_ERR_BAD_NAME") << "the name before the waves";
    plan.name = "Raid";
    EXPECT_EQ(plan.problem(), "GM_EVENT_ERR_NO_WAVES");
    plan.add_wave();
    plan.add_wave();
    ASSERT_TRUE(plan.place(0, "wolf", {1, 2, 0}, 7));
    ASSERT_TRUE(plan.place(0, "bat", {2, 2, 0}, 7));
    ASSERT_TRUE(plan.place(0, "wolf", {3, 2, 0}, 7));
    // The second wave has no monsters yet. Problems come up one at a time: name first, then no
    // waves, then an empty wave.
    EXPECT_EQ(plan.problem(), "GM_EVENT_ERR_EMPTY_WAVE");
    ASSERT_TRUE(plan.place(1, "bat", {-4, 9, 1}, 7));
    EXPECT_EQ(plan.problem(), "");
    using Counts = std::vector<std::pair<std::string, int>>;
    // Wolf, bat, wolf gives wolf 2 and bat 1, with wolf listed first, so the kinds are not in
    // alphabetical order.
    EXPECT_EQ(plan.monster_counts(0), (Counts{{"wolf", 2}, {"bat", 1}}));
    EXPECT_TRUE(plan.monster_counts(9).empty());
    EXPECT_EQ(plan.total_monsters(), 4);

    plan.name = " Raid ";
    plan.end_message = std::string(200, 'e');
    plan.set_message(1, "Bats!");
    plan.set_delay(1, 12);
    // name and end_message are plain fields that accept any text, so trimming and cutting them is
    // left to this step: " Raid " becomes "Raid", and 200 characters become 160.
    const Value wire = plan.to_wire();
    EXPECT_EQ(wire["name"], "Raid");
    EXPECT_EQ(wire["map_id"], 7);
    EXPECT_EQ(wire["end_message"].get<std::string>().size(), 160u);
    EXPECT_EQ(wire["waves"][1], Value({{"message", "Bats!"}, {"delay_seconds", 12},
                                       {"monsters", Value::array({{{"monster_id", "bat"}, {"x", -4}, {"y", 9}, {"z", 1}}})}}));
    plan.name = std::string(60, 'n');
    EXPECT_EQ(plan.to_wire()["name"].get<std::string>().size(), 48u);

    plan.clear();
    EXPECT_TRUE(plan.waves.empty());
    EXPECT_EQ(plan.map_id, 0);
    EXPECT_EQ(plan.name, "");
}

TEST(GMEventPlanFiles, FileNames) {
    // Outer spaces are dropped, letters become lower case, and each other character outside a-z,
    // 0-9, "_" and "-" turns into one underscore. In "Żółw-Raid" the three Polish letters give
    // three underscores although they take six bytes. In "../../etc" the dots and slashes give
    // six, so no path separator is left.
    const std::pair<const char*, std::string> cases[] = {
        {" Orc Raid #2 ", "orc_raid__2"}, {"", "event"},           {"   ", "event"},
        {"!!!", "___"},                   {"Żółw-Raid", "___w-raid"}, {"a_b-C9", "a_b-c9"},
        {"../../etc", "______etc"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(GMEventPlan::file_name(name), file) << name;
    EXPECT_EQ(GMEventPlan::file_name(std::string(70, 'q')).size(), 48u);
}

// Gives each test its own user folder and closes it afterwards. folder() is the place inside it
// where plans are saved; it does not exist until something creates it.
class GMEventPlanFolder : public ::testing::Test {
protected:
    void SetUp() override { dir = testfixture::open_user_folder("gm_event_plan"); }
    void TearDown() override { testfixture::close_user_folder(dir); }
    std::filesystem::path folder() const { return dir / "gm_events"; }
    void write(const std::string& file, const std::string& text) const {
        // write_atomic() returns an error value, so false means the write worked.
        ASSERT_FALSE(engine::Files::write_atomic(folder() / file, text));
    }
    std::filesystem::path dir;
};

TEST_F(GMEventPlanFolder, SavesAndReadsBackAndListsOnlyJsonFiles) {
    EXPECT_TRUE(GMEventPlan::saved_files().empty()) << "no folder yet";
    GMEventPlan plan;
    plan.name = "Orc Raid";
    plan.add_wave();
    ASSERT_TRUE(plan.place(0, "orc", {3, 4, 0}, 2));
    plan.set_delay(0, 30);
    EXPECT_TRUE(plan.modified());
    ASSERT_TRUE(plan.save());
    EXPECT_FALSE(plan.modified());
    write("b.json", "{}");
    write("notes.txt", "x");
    // A folder whose name ends in .json: the listing must check that an entry is a file, not just
    // its ending.
    std::filesystem::create_directories(folder() / "sub.json");
    EXPECT_EQ(GMEventPlan::saved_files(), (std::vector<std::string>{"b.json", "orc_raid.json"}));
    const auto text = engine::Files::read_text(folder() / "orc_raid.json");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\n  \"name\""), std::string::npos) << "indented by two spaces";

    GMEventPlan other;
    ASSERT_TRUE(other.load_saved("orc_raid.json"));
    // The two plans are compared by their wire form, which covers name, map, waves and messages in
    // one step.
    EXPECT_EQ(other.to_wire(), plan.to_wire());
    EXPECT_FALSE(other.last_load_trimmed());
    EXPECT_FALSE(other.save_overwrites_other()) << "its own file";
    GMEventPlan stranger;
    // Both names turn into orc_raid.json, but this plan never loaded or saved that file, so saving
    // would replace someone else's plan.
    stranger.name = "orc raid";
    EXPECT_TRUE(stranger.save_overwrites_other()) << "another plan's file";
}

TEST_F(GMEventPlanFolder, ASaveThatCannotWriteSaysSo) {
    GMEventPlan plan;
    plan.name = "Keep";
    plan.add_wave();
    // The folder's place taken by a file: nothing can be written under it.
    std::filesystem::create_directories(dir);
    // Writes an ordinary file at the folder's own path, which makes every later save beneath it
    // fail.
    ASSERT_FALSE(engine::Files::write_atomic(folder(), "not a folder"));
    EXPECT_FALSE(plan.save());
    EXPECT_TRUE(plan.modified()) << "still unsaved";
    // A failed save must not claim the file name, or the plan would later take that file for its
    // own.
    EXPECT_EQ(plan.own_file(), "");
}

TEST_F(GMEventPlanFolder, HostileFilesAreRefusedOrKeptWithinTheLimits) {
    std::filesystem::create_directories(folder());
    Value big_wave = Value::array();
    for (int i = 0; i < 130; ++i) big_wave.push_back({{"monster_id", "wolf"}, {"x", i}, {"y", 0}, {"z", 0}});
    // Entry 131, on a cell already held by the fourth wolf. It comes after the wave is full but
    // must still replace that wolf, because a replacement adds no monster.
    big_wave.push_back({{"monster_id", "bat"}, {"x", 3}, {"y", 0}, {"z", 0}});
    Value many_waves = Value::array();
    for (int i = 0; i < 25; ++i) many_waves.push_back({{"monsters", Value::array()}});
    // Two MiB of spaces before a valid empty object: the content would parse, so only the size can
    // be the reason for refusing it.
    write("huge.json", std::string(2u << 20, ' ') + "{}");
    write("nan.json", R"({"name": "n", "map_id": NaN})");
    write("array.json", "[1, 2]");
    write("broken.json", R"({"name": "x", "waves": [)");
    // Mixes numbers far outside the integer range, a fractional floor and two wave entries that
    // are not records. The file still loads, with the values brought into range.
    write("far.json", R"({"name": "far", "map_id": 1e300, "waves": [{"delay_seconds": -1e300, "monsters": [{"monster_id": "wolf", "x": 1e300, "y": -1e300, "z": 2.9}]}, 7, "x"]})");
    write("long.json", engine::Json::stringify({{"name", std::string(80, 'n')}, {"end_message", std::string(300, 'e')},
                                                {"waves", Value::array({{{"message", std::string(300, 'm')}, {"monsters", big_wave}},
                                                                        {{"delay_seconds", 900}}})}}));
    write("waves.json", engine::Json::stringify({{"name", "w"}, {"waves", many_waves}}));

    struct Case {
        const char* file;
        bool loads;
        bool trimmed;
    };
    // "../gm_events/far.json" leads to a file that loads under its plain name, so it is refused
    // for the path in the name. far.json does not count as trimmed: clamped numbers and skipped
    // non-records do not set that flag, while monsters or waves past the limits do.
    const Case cases[] = {
        {"huge.json", false, false},  {"nan.json", false, false},  {"array.json", false, false},
        {"broken.json", false, false}, {"../x", false, false},      {"../gm_events/far.json", false, false},
        {"missing.json", false, false}, {"far.json", true, false}, {"long.json", true, true},
        {"waves.json", true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        GMEventPlan plan;
        // A marker value: if a refused load had begun to write into the plan, the name would have
        // changed.
        plan.name = "untouched";
        EXPECT_EQ(plan.load_saved(k.file), k.loads);
        if (!k.loads) {
            EXPECT_EQ(plan.name, "untouched") << "a refused file changes nothing";
            continue;
        }
        EXPECT_EQ(plan.last_load_trimmed(), k.trimmed);
        EXPECT_LE(plan.waves.size(), 20u);
        EXPECT_LE(plan.name.size(), 48u);
        EXPECT_LE(plan.end_message.size(), 160u);
        for (const auto& wave : plan.waves) {
            EXPECT_LE(wave.monsters.size(), 100u);
            EXPECT_LE(wave.message.size(), 160u);
        }
    }

    GMEventPlan far;
    ASSERT_TRUE(far.load_saved("far.json"));
    EXPECT_EQ(far.map_id, 2147483647) << "a huge number is clamped, then truncated";
    ASSERT_EQ(far.waves.size(), 1u) << "entries that are not records are skipped";
    EXPECT_EQ(far.waves[0].delay_seconds, 0);
    // 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(far.waves[0].monsters[0].cell, (GMEventCell{2147483647, -2147483648, 2}));

    GMEventPlan long_plan;
    ASSERT_TRUE(long_plan.load_saved("long.json"));
    ASSERT_EQ(long_plan.waves.size(), 2u);
    EXPECT_EQ(long_plan.waves[0].monsters.size(), 100u);
    EXPECT_EQ(long_plan.waves[0].monsters[3].monster_id, "bat") << "a repeated cell replaces the earlier one";
    EXPECT_EQ(long_plan.waves[1].delay_seconds, 600);
}

TEST(GMEventPlanWire, LoadingDefaultsAndClamps) {
    GMEventPlan plan;
    int notes = 0;
    plan.changed.connect([&] { ++notes; });
    // Five entries give four waves, because the bare 5 is skipped. The empty record gets the
    // default delay of 5, and in the last wave the 1 is skipped while x 2.7 becomes 2.
    plan.load_wire({{"waves", Value::array({{{"delay_seconds", 900}}, {{"delay_seconds", -3}}, Value::object(), 5,
                                             {{"monsters", Value::array({1, {{"x", 2.7}}})}}})}});
    // Loading notifies once for the whole plan, not once per wave or monster.
    EXPECT_EQ(notes, 1);
    ASSERT_EQ(plan.waves.size(), 4u);
    EXPECT_EQ(plan.waves[0].delay_seconds, 600);
    EXPECT_EQ(plan.waves[1].delay_seconds, 0);
    EXPECT_EQ(plan.waves[2].delay_seconds, 5);
    ASSERT_EQ(plan.waves[3].monsters.size(), 1u);
    EXPECT_EQ(plan.waves[3].monsters[0].cell.x, 2);
    // A loaded monster without an id is kept with an empty one, although place() refuses an empty
    // id.
    EXPECT_EQ(plan.waves[3].monsters[0].monster_id, "");
    EXPECT_EQ(plan.name, "");
    EXPECT_EQ(plan.map_id, 0);
}

}  // namespace
