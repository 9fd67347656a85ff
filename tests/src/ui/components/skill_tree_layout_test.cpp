// The skill-tree layout manifest: every load and resolve diagnostic with its exact text,
// the older 7-column form, what counts as an integer, the novice overlay and the fallback
// placement up to the grid's overflow; and the packaged manifest itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/Paths.h"
#include "src/ui/components/skill_tree_layout.h"

namespace {

using engine::Value;
using game::SkillTreeLayout;

// Wraps the slots in a correct header, so an error in such a case can only come from the slots.
Value manifest(Value slots) { return Value{{"version", 1}, {"columns", 9}, {"rows", 6}, {"slots", std::move(slots)}}; }
// Used where the JSON spelling matters, such as 3.0 against 3, a null or a quoted number.
Value parsed(const char* text) { return Value::parse(text); }

std::vector<std::string> ids_of_count(int n) {
    std::vector<std::string> ids;
    for (int i = 0; i < n; ++i) ids.push_back("s" + std::to_string(i));
    return ids;
}

TEST(SkillTreeLayout, EachLoadProblemGivesItsExactText) {
    struct Case {
        const char* what;
        Value data;
        std::vector<std::string> errors;
    };
    // Whole error lists are compared, so order and number count as well as wording. Some entries
    // are there to cause no error: 3.0 passes as an integer, and 53 is the last valid slot. In the
    // novice overlay, roll gives two errors, one for being declared again and one for landing on
    // the cell of playdead, because the first problem does not end the checks.
    const std::vector<Case> cases = {
        {"root not an object", Value::array({1}), {"skill tree layout root must be an object"}},
        {"version 2", parsed(R"({"version":2,"columns":9,"rows":6,"slots":{}})"),
         {"unsupported skill tree layout version 2 (expected 1)"}},
        {"no version", parsed(R"({"columns":9,"rows":6,"slots":{}})"),
         {"unsupported skill tree layout version missing (expected 1)"}},
        {"7 columns, 5 rows is no legacy form", parsed(R"({"version":1,"columns":7,"rows":5,"slots":{}})"),
         {"skill tree layout columns must be 9, got 7; using 9", "skill tree layout rows must be 6, got 5; using 6"}},
        {"slots not an object", parsed(R"({"version":1,"columns":9,"rows":6,"slots":[]})"),
         {"skill tree layout 'slots' must be an object of scope maps"}},
        {"scope names", parsed(R"({"version":1,"columns":9,"rows":6,"slots":{"Knight":{},"  mage":{},"":{}}})"),
         {"invalid skill tree layout scope 'Knight'", "invalid skill tree layout scope '  mage'",
          "invalid skill tree layout scope ''"}},
        {"scope not an object", manifest({{"knight", 3}}), {"skill tree layout scope 'knight' must be an object"}},
        {"skill ids", manifest({{"knight", {{" slash", 1}, {"", 2}, {"bash", 3}}}}),
         {"scope 'knight' has invalid skill id ' slash'", "scope 'knight' has invalid skill id ''"}},
        {"not integers", parsed(R"({"version":1,"columns":9,"rows":6,"slots":{"knight":
             {"a":"3","b":true,"c":2.5,"d":null,"e":3.0}}})"),
         {"scope 'knight' skill 'a' slot must be an integer", "scope 'knight' skill 'b' slot must be an integer",
          "scope 'knight' skill 'c' slot must be an integer", "scope 'knight' skill 'd' slot must be an integer"}},
        {"out of range", manifest({{"knight", {{"a", 54}, {"b", -1}, {"c", 53}}}}),
         {"scope 'knight' skill 'a' slot 54 is outside 0..53", "scope 'knight' skill 'b' slot -1 is outside 0..53"}},
        {"shared slot", manifest({{"knight", {{"a", 4}, {"b", 4}}}}), {"scope 'knight' skills 'a' and 'b' share slot 4"}},
        {"novice overlay", manifest({{"novice", {{"playdead", 0}, {"roll", 1}}}, {"knight", {{"roll", 0}, {"dash", 1}}}}),
         {"scope 'knight' redeclares Novice skill 'roll'",
          "scope 'knight' skill 'roll' collides with Novice skill 'playdead' at slot 0",
          "scope 'knight' skill 'dash' collides with Novice skill 'roll' at slot 1"}},
    };
    for (const auto& c : cases) {
        const auto layout = SkillTreeLayout::from_dictionary(c.data);
        EXPECT_EQ(layout.errors(), c.errors) << c.what;
        EXPECT_EQ(layout.is_valid(), c.errors.empty()) << c.what;
        // The grid stays 9 by 6 whatever the header says, even when the root is not an object, so
        // callers can rely on the size of an invalid layout.
        EXPECT_EQ(layout.columns(), 9) << c.what;
        EXPECT_EQ(layout.rows(), 6) << c.what;
        EXPECT_EQ(layout.capacity(), 54) << c.what;
    }
}

TEST(SkillTreeLayout, FileProblemsGiveAnEmptyLayoutThatStillPlacesEverySkill) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "skill_tree_layout_test";
    std::filesystem::create_directories(dir);
    const auto broken = dir / "broken.json";
    std::ofstream(broken) << "{\n\"version\": 1,\n oops }";

    auto blank = SkillTreeLayout::load_from_path("  ");
    EXPECT_EQ(blank.errors(), std::vector<std::string>{"skill tree layout path is empty"});

    auto missing = SkillTreeLayout::load_from_path(dir / "missing.json");
    ASSERT_EQ(missing.errors().size(), 1u);
    // The number comes from ENOENT and is not written out, so the text follows the platform's own
    // value.
    EXPECT_EQ(missing.errors()[0], "cannot open skill tree layout '" + (dir / "missing.json").string() + "' (error " +
                                       std::to_string(ENOENT) + ")");
    EXPECT_FALSE(missing.is_valid());
    // An invalid layout can still be resolved: with no authored cells, skills fill the grid from 0
    // in the order of the request.
    EXPECT_EQ(missing.resolve_slots("knight", {"a", "b"}), (std::map<std::string, int>{{"a", 0}, {"b", 1}}));

    auto bad = SkillTreeLayout::load_from_path(broken);
    ASSERT_EQ(bad.errors().size(), 1u);
    // Calling rfind with position 0 tests for a prefix. What follows the line number is the
    // parser's own wording and is left open.
    EXPECT_EQ(bad.errors()[0].rfind("cannot parse skill tree layout '" + broken.string() + "' at line 3: ", 0), 0u)
        << bad.errors()[0];
}

TEST(SkillTreeLayout, TheSevenColumnFormKeepsRowAndColumnSilently) {
    // An old slot splits into row slot / 7 and column slot % 7 and becomes row * 9 + column. So 13
    // is row 1, column 6 and becomes 15, and 41 is row 5, column 6 and becomes 51. Columns written
    // as 7.0 count as 7.
    const auto layout = SkillTreeLayout::from_dictionary(
        parsed(R"({"version":1,"columns":7.0,"rows":6,"slots":{"knight":{"a":7,"b":13,"c":41,"d":0}}})"));
    // The streamed part is evaluated only when the check fails, so front() is not called on the
    // empty list of a valid layout.
    EXPECT_TRUE(layout.is_valid()) << layout.errors().front();
    EXPECT_EQ(layout.slot_for("knight", "a"), 9);
    EXPECT_EQ(layout.slot_for("knight", "b"), 15);
    EXPECT_EQ(layout.slot_for("knight", "c"), 51);
    EXPECT_EQ(layout.slot_for("knight", "d"), 0);

    // The old form ends at 41. Converting 42 by the same rule would give 54, but the error names
    // -1, so slots outside the old grid are replaced before the range check. Values that are not
    // integers keep their usual error.
    const auto outside = SkillTreeLayout::from_dictionary(
        parsed(R"({"version":1,"columns":7,"rows":6,"slots":{"knight":{"a":42,"b":"x"}}})"));
    EXPECT_EQ(outside.errors(), (std::vector<std::string>{"scope 'knight' skill 'a' slot -1 is outside 0..53",
                                                          "scope 'knight' skill 'b' slot must be an integer"}));
    // Seven columns with the wrong rows are no older form: slots are read as they stand.
    const auto not_legacy = SkillTreeLayout::from_dictionary(
        parsed(R"({"version":1,"columns":7,"rows":5,"slots":{"knight":{"a":7}}})"));
    EXPECT_EQ(not_legacy.slot_for("knight", "a"), 7);
    // The conversion also needs version 1; with another version the 7 stays 7 and does not become
    // 9.
    const auto wrong_version = SkillTreeLayout::from_dictionary(
        parsed(R"({"version":2,"columns":7,"rows":6,"slots":{"knight":{"a":7}}})"));
    EXPECT_EQ(wrong_version.slot_for("knight", "a"), 7);
}

TEST(SkillTreeLayout, AuthoredCellsPreferNoviceAndNormaliseTheProfession) {
    // Roll stands in both scopes to show that the novice cell wins. Far lies outside the grid, so
    // a lookup treats it as having no cell.
    const auto layout = SkillTreeLayout::from_dictionary(parsed(R"({"version":2,"columns":9,"rows":6,"slots":{
        "novice":{"roll":2},"knight":{"roll":5,"slash":3.0,"far":60,"Case":7}}})"));
    // The profession is trimmed and put in lower case before the lookup, whereas skill ids are
    // matched exactly.
    EXPECT_EQ(layout.slot_for(" Knight ", "slash"), 3);  // the scopes of a wrong version still load
    EXPECT_EQ(layout.slot_for("knight", "roll"), 2);
    // The manifest has no mage scope, yet the novice skills are found for it. The reverse does not
    // hold: the novice lookup of slash below must not see the knight's cell.
    EXPECT_EQ(layout.slot_for("mage", "roll"), 2);
    EXPECT_EQ(layout.slot_for("novice", "roll"), 2);
    EXPECT_EQ(layout.slot_for("knight", "far"), SkillTreeLayout::INVALID_SLOT);
    EXPECT_EQ(layout.slot_for("knight", "case"), SkillTreeLayout::INVALID_SLOT);  // skill ids keep their case
    EXPECT_EQ(layout.slot_for("knight", "Case"), 7);
    EXPECT_EQ(layout.slot_for("knight", "nobody"), SkillTreeLayout::INVALID_SLOT);
    EXPECT_EQ(layout.slot_for("novice", "slash"), SkillTreeLayout::INVALID_SLOT);
}

TEST(SkillTreeLayout, EachResolveProblemGivesItsExactTextAndAFallbackCell) {
    struct Case {
        const char* what;
        std::vector<std::string> ids;
        std::map<std::string, int> placed;
        std::vector<std::string> errors;
    };
    // This manifest already has load errors, and that is intended: x and y both keep their claim
    // on slot 4, and the unusable values are remembered so that resolving can quote them.
    auto layout = SkillTreeLayout::from_dictionary(parsed(R"({"version":1,"columns":9,"rows":6,"slots":{
        "novice":{"roll":0},"knight":{"x":4,"y":4,"bad":"3","far":54,"half":2.5}}})"));
    // Ids are trimmed before they are compared, so "a " repeats "a". In the contested case x falls
    // back to 0, because roll, which owns that cell, is not in the request. In the last case roll
    // is requested, so new skips 0 and takes 1 although it comes first.
    const std::vector<Case> cases = {
        {"blank and repeated ids", {"a", " ", "a "}, {{"a", 0}},
         {"ignored an empty skill id", "duplicate input skill id 'a' was ignored"}},
        {"invalid authored values", {"bad", "far", "half"}, {{"bad", 0}, {"far", 1}, {"half", 2}},
         {"skill 'bad' has invalid authored slot \"3\"; using fallback",
          "skill 'far' has invalid authored slot 54; using fallback",
          "skill 'half' has invalid authored slot 2.5; using fallback"}},
        // The contested cell goes to the first in the request, not in the file.
        {"contested cell", {"y", "x"}, {{"y", 4}, {"x", 0}}, {"skill 'x' collides with 'y' at slot 4; using fallback"}},
        // A fallback never takes the authored cell of a later skill.
        {"fallback waits for authored cells", {"new", "roll", "x"}, {{"new", 1}, {"roll", 0}, {"x", 4}}, {}},
    };
    // One layout serves all cases, so each resolve must replace the errors of the one before; the
    // last case expects none. The error and overflow getters describe the latest call, which is
    // why resolve_slots has to run first.
    for (const auto& c : cases) {
        EXPECT_EQ(layout.resolve_slots("knight", c.ids), c.placed) << c.what;
        EXPECT_EQ(layout.last_resolve_errors(), c.errors) << c.what;
        EXPECT_FALSE(layout.last_resolve_overflowed()) << c.what;
    }
}

TEST(SkillTreeLayout, FiftyFiveSkillsOverflowTheGridAndTheNextResolveClearsIt) {
    // No cell is authored here, so all placement is by fallback: s0 to s53 fill cells 0 to 53 in
    // order and only s54 is left over.
    auto layout = SkillTreeLayout::from_dictionary(manifest(Value::object()));
    const auto placed = layout.resolve_slots("knight", ids_of_count(55));
    ASSERT_EQ(placed.size(), 54u);
    for (int i = 0; i < 54; ++i) EXPECT_EQ(placed.at("s" + std::to_string(i)), i);
    // A skill without a cell is missing from the map and not stored with an invalid slot, so
    // callers must look it up before using it.
    EXPECT_FALSE(placed.count("s54"));
    EXPECT_TRUE(layout.last_resolve_overflowed());
    EXPECT_EQ(layout.last_resolve_errors(),
              std::vector<std::string>{"skill grid overflow: no free slot for 's54' in 9x6 cells"});

    layout.resolve_slots("knight", {"a"});
    EXPECT_FALSE(layout.last_resolve_overflowed());
    EXPECT_TRUE(layout.last_resolve_errors().empty());
}

TEST(SkillTreeLayout, ThePackagedManifestIsValidAndPlacesEveryProfessionWithoutClashes) {
    // The root is needed only while the default manifest loads. It is reset before the first check
    // because a failing ASSERT leaves the test at once and would skip a later reset.
    engine::Paths::set_data_root(SOURCE_ROOT);
    auto layout = SkillTreeLayout::load_default();
    engine::Paths::set_data_root({});
    ASSERT_TRUE(layout.is_valid()) << layout.errors().front();
    EXPECT_EQ(layout.slot_for("knight", "playdead"), 0);
    for (const char* profession : {"knight", "archer", "mage", "cleric"}) {
        EXPECT_NE(layout.slot_for(profession, "roll"), SkillTreeLayout::INVALID_SLOT) << profession;
    }
    // Every node the local world's professions offer has its own cell, the main skill the centre one.
    std::ifstream in(std::filesystem::path(SOURCE_ROOT) / "server" / "data" / "catalogs.json");
    std::stringstream text;
    text << in.rdbuf();
    const engine::Value catalogs = engine::val::parse(text.str());
    int professions = 0;
    // This loop proves that each offered skill has an authored cell, since slot_for does not use
    // fallbacks. That no two share a cell follows from is_valid above, as a shared slot or a clash
    // with a novice skill is a load error.
    for (const engine::Value& profession : engine::val::get_array(catalogs, "professions")) {
        const std::string id = engine::val::get_string(profession, "id");
        // Professions without branches offer no nodes to place, so they are skipped and not
        // counted.
        if (engine::val::get_array(profession, "branches").empty()) continue;
        ++professions;
        EXPECT_EQ(layout.slot_for(id, engine::val::get_string(profession, "main_skill")), 8) << id;
        for (const engine::Value& branch : engine::val::get_array(profession, "branches"))
            for (const engine::Value& node : engine::val::get_array(branch, "nodes"))
                EXPECT_NE(layout.slot_for(id, engine::val::get_string(node, "skill_id")), SkillTreeLayout::INVALID_SLOT)
                    << id << " " << engine::val::get_string(node, "skill_id");
    }
    // Guards the loop itself: if the catalogue could not be read or came out empty, the checks
    // above would run zero times and pass.
    EXPECT_EQ(professions, 4);
}

}  // namespace
