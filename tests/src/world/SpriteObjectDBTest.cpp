/*
 * The catalog is tested from two sides. The fixture tests write packs to a temporary folder or
 * inject definitions with prime, then check the answers of the database and the events it logs.
 * The later tests skip files and database and pass JSON straight to the static readers of
 * SpriteObjectDef. In the file-based tests packs are written before start, because that call
 * indexes the folder, while definitions are parsed only when first asked for.
 */
#include "src/world/sprite_object_db.h"

#include <gtest/gtest.h>

#include "tests/src/world/world_test_dir.h"
#include "tools/content/world/chunk_record_writer.h"
#include "tools/content/world/object_pack_writer.h"

namespace {

using engine::Value;
using engine::Vector2i;
using game::SpriteObjectDB;
using game::SpriteObjectDef;

// Holds its own copies of the event and fields, since the sink receives them only as a view and a
// reference.
struct LogLine {
    SpriteObjectDB::LogLevel level;
    std::string event;
    Value fields;
};

// GoogleTest makes a new fixture object for each test, so folder, database and captured lines are
// not shared between tests.
class Catalog : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the test body runs, so the events that start logs are captured too.
        db.set_log_sink([this](SpriteObjectDB::LogLevel level, std::string_view event, const Value& fields) {
            lines.push_back({level, std::string(event), fields});
        });
    }
    // The file name and the bucket inside the pack are given separately, which lets a test make
    // them disagree.
    void write_pack(const std::string& name, const content::ObjectPackWriter& pack) {
        content::write_file(dir.file(name), pack.build());
    }
    // Matches keep the order in which they were logged, and the tests rely on that when they index
    // the result.
    std::vector<LogLine> events(std::string_view event) const {
        std::vector<LogLine> out;
        for (const auto& l : lines)
            if (l.event == event) out.push_back(l);
        return out;
    }

    world_test::TempDir dir;
    SpriteObjectDB db;
    std::vector<LogLine> lines;
};

TEST_F(Catalog, IndexesPacksInNameOrderAndParsesOnDemand) {
    write_pack("00000.qdef", content::ObjectPackWriter(0)
                                 .add_text(5, R"({"id":5,"frames":3,"names":{"en":"Tree","pl":"Drzewo"}})")
                                 .add_text(2, R"({"id":2})"));
    write_pack("00001.qdef", content::ObjectPackWriter(1).add_text(300, R"({"id":300})"));
    write_pack("00002.qdef", content::ObjectPackWriter(3).add_text(700, "{}"));  // bucket disagrees with name
    write_pack("00004.qdef", content::ObjectPackWriter(4));                      // valid, but empty
    // The extension is not .qdef, so this file is passed over silently: it adds neither an id nor
    // a content_invalid event.
    write_pack("00005.qdef.bak", content::ObjectPackWriter(5).add_text(1300, "{}"));
    db.start(dir.path());

    EXPECT_EQ(db.defs_dir(), dir.path());
    // Ids follow pack order and then record order, not numeric order, so 5 stays ahead of 2.
    EXPECT_EQ(db.ids(), (std::vector<std::int32_t>{5, 2, 300}));
    EXPECT_EQ(db.count(), 3u);
    ASSERT_EQ(events("content_invalid").size(), 2u);
    EXPECT_EQ(events("content_invalid")[0].fields["file"], "00002.qdef");
    // A pack with no records is reported in the same way as a damaged one.
    EXPECT_EQ(events("content_invalid")[1].fields["file"], "00004.qdef");
    ASSERT_EQ(events("content_loaded").size(), 1u);
    EXPECT_EQ(events("content_loaded")[0].fields, (Value{{"kind", "sprite_objects"}, {"count", 3}}));
    EXPECT_EQ(db.frame_count(5), 3);
    EXPECT_TRUE(db.get_def(300).is_object());
    EXPECT_TRUE(db.get_def(999).is_null());
    EXPECT_FALSE(db.has_def(999));
}

TEST_F(Catalog, LaterPackWinsAnIdListedTwice) {
    write_pack("00000.qdef", content::ObjectPackWriter(0).add_text(1, R"({"fps":1})").add_text(2, R"({"fps":2})"));
    // '.' sorts before 'b', so this pack is read second. Id 1 takes its definition from here but
    // keeps its first place in ids(), unlike the index order within one pack, where a repeated id
    // moves to the later position.
    write_pack("00000b.qdef", content::ObjectPackWriter(0).add_text(1, R"({"fps":9})"));
    db.start(dir.path());
    EXPECT_EQ(db.ids(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(db.fps(1), 9.0);
}

TEST_F(Catalog, MissingFolderLogsErrorAndStaysEmpty) {
    // A missing folder must not throw; it leaves an empty catalog and one error that names the
    // folder.
    db.start(dir.file("nowhere"));
    ASSERT_EQ(events("content_missing").size(), 1u);
    EXPECT_EQ(events("content_missing")[0].level, SpriteObjectDB::LogLevel::ERROR);
    EXPECT_EQ(events("content_missing")[0].fields["dir"], dir.file("nowhere"));
    EXPECT_EQ(db.count(), 0u);
}

TEST_F(Catalog, UnparsableDefinitionIsDroppedWithOneWarning) {
    write_pack("00000.qdef",
               content::ObjectPackWriter(0).add_text(1, "{not json").add_text(2, "[1,2]").add_text(3, "{}"));
    db.start(dir.path());
    // Before the first get_def, has_def only says that the id is indexed. The failed parse then
    // removes the id, so the same question gets the opposite answer, and asking again stays null
    // without a second warning.
    EXPECT_TRUE(db.has_def(1));
    EXPECT_TRUE(db.get_def(1).is_null());
    EXPECT_FALSE(db.has_def(1));
    EXPECT_TRUE(db.get_def(1).is_null());
    // This text is valid JSON but not an object, so it is dropped as well and gives the second
    // content_skipped event.
    EXPECT_TRUE(db.get_def(2).is_null());
    EXPECT_EQ(db.ids(), (std::vector<std::int32_t>{3}));
    const auto skipped = events("content_skipped");
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0].fields, (Value{{"kind", "sprite_objects"}, {"id", 1}, {"reason", "definition is not JSON"}}));
    // Once per id, whatever the reason.
    db.warn_once(1, "no definition");
    // Id 1 was already reported by get_def and the second call for id 4 is ignored, so the count
    // goes from 2 to 3.
    db.warn_once(4, "no definition");
    db.warn_once(4, "another reason");
    EXPECT_EQ(events("content_skipped").size(), 3u);
}

TEST_F(Catalog, PrimeInjectsDefinitionsAndDropsCachedSpecs) {
    write_pack("00000.qdef", content::ObjectPackWriter(0).add_text(1, R"({"frames":2})"));
    db.start(dir.path());
    // Asking for the spec here puts it in the cache. Without that step the check after prime could
    // not tell whether an old spec is thrown away.
    ASSERT_NE(db.prop_spec(1), nullptr);
    EXPECT_EQ(db.prop_spec(1)->frames, 2);
    // Id 1 is replaced in place and 900 is added at the end. The object without an id and the bare
    // number 7 are ignored.
    db.prime(Value::parse(R"([{"id":1,"frames":4},{"id":900,"stance":"ground"},{"frames":5},7])"));
    EXPECT_EQ(db.prop_spec(1)->frames, 4);
    EXPECT_TRUE(db.lies_on_ground(900));
    EXPECT_EQ(db.ids(), (std::vector<std::int32_t>{1, 900}));
    EXPECT_EQ(db.prop_spec(12345), nullptr);
}

// The cases walk down the fallback chain: the locale's language, then English, then Polish, and
// finally the id as text. "pl_PL" matches the key "pl", and names that are not an object count as
// no names.
TEST_F(Catalog, DisplayNameFollowsLocaleThenEnglishThenPolish) {
    db.prime(Value::parse(R"([{"id":1,"names":{"en":"Campfire","pl":"Ognisko"}},
                              {"id":2,"names":{"pl":"Stół"}}, {"id":3}, {"id":4,"names":"x"}])"));
    std::string locale = "pl_PL";
    // The lambda reads the local variable by reference, so changing locale below affects the next
    // lookup. This works only if the source is asked again each time.
    db.set_locale_source([&locale] { return locale; });
    EXPECT_EQ(db.display_name(1), "Ognisko");
    locale = "de";
    EXPECT_EQ(db.display_name(1), "Campfire");
    EXPECT_EQ(db.display_name(2), "Stół");
    EXPECT_EQ(db.display_name(3), "3");
    EXPECT_EQ(db.display_name(4), "4");
    EXPECT_EQ(db.display_name(77), "77");
}

// ---- definition defaults, read straight from JSON ----

TEST(SpriteObjectDefDefaults, EmptyDefinitionGivesEveryDefault) {
    const Value def = Value::object();
    EXPECT_EQ(SpriteObjectDef::size_cells(def), Vector2i(1, 1));
    EXPECT_EQ(SpriteObjectDef::anchor(def), Vector2i(0, 0));
    EXPECT_EQ(SpriteObjectDef::frame_count(def), 1);
    EXPECT_EQ(SpriteObjectDef::fps(def), 0.0);
    EXPECT_FALSE(SpriteObjectDef::random_start(def));
    EXPECT_FALSE(SpriteObjectDef::light(def).exists);
    EXPECT_TRUE(SpriteObjectDef::collision(def).empty());
    EXPECT_EQ(SpriteObjectDef::stance(def), "upright");
    EXPECT_TRUE(SpriteObjectDef::casts_shadow(def));
    EXPECT_EQ(SpriteObjectDef::water_effect(def), 0);
    // Without stands the anchor cell is the only one, here (0, 0).
    EXPECT_EQ(SpriteObjectDef::stands(def), (std::vector<Vector2i>{{0, 0}}));
    EXPECT_EQ(SpriteObjectDef::elevation(def), Vector2i(0, 0));
    EXPECT_EQ(SpriteObjectDef::action_id(def), 0);
    EXPECT_EQ(SpriteObjectDef::move_range(def), 0);
    EXPECT_FALSE(SpriteObjectDef::fades(def));
    // A null definition (unknown id) reads the same.
    EXPECT_EQ(SpriteObjectDef::size_cells(Value()), Vector2i(1, 1));
    EXPECT_EQ(SpriteObjectDef::occupancy(Value()), (std::vector<game::OccupancyCell>{{{0, 0}, false}}));
}

TEST(SpriteObjectDefDefaults, EveryKeyRead) {
    // The malformed parts are deliberate: "bad" and [0] are not pairs and must be dropped from
    // collision without losing the valid cells round them, and elevation lacks y, which then reads
    // as 0.
    const Value def = Value::parse(R"({
        "size":[2,3], "anchor":[1,2], "frames":4, "fps":7.5, "random_start":true,
        "light":{"energy":1.5,"color":"ffb765","reach":0.5,"flicker":true,"cell":[1,0]},
        "collision":[[1,2],"bad",[0],[0,2]], "stance":"doorway", "shadow":false, "water_effect":3,
        "stands":[[1,2],[0,2]], "elevation":{"x":3}, "action":{"id":12}, "move":{"range":2}, "fade":true,
        "kind":"tree", "category":"nature"})");
    EXPECT_EQ(SpriteObjectDef::size_cells(def), Vector2i(2, 3));
    EXPECT_EQ(SpriteObjectDef::anchor(def), Vector2i(1, 2));
    EXPECT_EQ(SpriteObjectDef::frame_count(def), 4);
    EXPECT_EQ(SpriteObjectDef::fps(def), 7.5);
    EXPECT_TRUE(SpriteObjectDef::random_start(def));
    const auto light = SpriteObjectDef::light(def);
    EXPECT_TRUE(light.exists);
    EXPECT_EQ(light.energy, 1.5);
    EXPECT_EQ(light.color, engine::Color::from_rgba8(0xff, 0xb7, 0x65));
    // The definition says 0.5, but reach is raised to a minimum of 1.
    EXPECT_EQ(light.reach, 1.0);
    EXPECT_TRUE(light.flicker);
    EXPECT_EQ(light.cell, Vector2i(1, 0));
    EXPECT_EQ(SpriteObjectDef::collision(def), (std::vector<Vector2i>{{1, 2}, {0, 2}}));
    EXPECT_EQ(SpriteObjectDef::stance(def), "doorway");
    EXPECT_FALSE(SpriteObjectDef::casts_shadow(def));
    EXPECT_EQ(SpriteObjectDef::water_effect(def), 3);
    EXPECT_EQ(SpriteObjectDef::elevation(def), Vector2i(3, 0));
    EXPECT_EQ(SpriteObjectDef::action_id(def), 12);
    EXPECT_EQ(SpriteObjectDef::move_range(def), 2);
    EXPECT_TRUE(SpriteObjectDef::fades(def));
}

struct ValueCase {
    const char* json;
    int expected;
};

// Zero, negative and quoted numbers fall back to 1, while a whole number written as 6.0 is
// accepted as 6.
TEST(SpriteObjectDefDefaults, FramesBelowTwoMeanOne) {
    for (const ValueCase c : {ValueCase{R"({"frames":0})", 1}, {R"({"frames":1})", 1}, {R"({"frames":-3})", 1},
                              {R"({"frames":"4"})", 1}, {R"({"frames":2})", 2}, {R"({"frames":6.0})", 6}}) {
        EXPECT_EQ(SpriteObjectDef::frame_count(Value::parse(c.json)), c.expected) << c.json;
    }
}

// Other numbers read as 0, meaning no effect, and so does a quoted "3", because text is not
// converted.
TEST(SpriteObjectDefDefaults, WaterEffectOnlyTwoThreeFive) {
    for (const ValueCase c : {ValueCase{R"({"water_effect":2})", 2}, {R"({"water_effect":5})", 5},
                              {R"({"water_effect":1})", 0}, {R"({"water_effect":4})", 0},
                              {R"({"water_effect":"3"})", 0}}) {
        EXPECT_EQ(SpriteObjectDef::water_effect(Value::parse(c.json)), c.expected) << c.json;
    }
}

// An unknown stance is passed through unchanged, so callers must cope with names they do not know.
// An object on the ground casts no shadow even when its definition asks for one; the other stances
// cast one unless it is switched off.
TEST(SpriteObjectDefDefaults, StanceAndShadow) {
    EXPECT_EQ(SpriteObjectDef::stance(Value::parse(R"({"stance":""})")), "upright");
    EXPECT_EQ(SpriteObjectDef::stance(Value::parse(R"({"stance":"hovering"})")), "hovering");
    EXPECT_FALSE(SpriteObjectDef::casts_shadow(Value::parse(R"({"stance":"upright","shadow":false})")));
    EXPECT_FALSE(SpriteObjectDef::casts_shadow(Value::parse(R"({"stance":"ground","shadow":true})")));
    EXPECT_TRUE(SpriteObjectDef::casts_shadow(Value::parse(R"({"stance":"doorway"})")));
}

// A light exists only if it is an object with energy above zero. An unreadable colour does not
// remove the light, it just leaves the default colour, and a missing reach becomes 3.
TEST(SpriteObjectDefDefaults, LightNeedsPositiveEnergyAndReadsColoursLeniently) {
    EXPECT_FALSE(SpriteObjectDef::light(Value::parse(R"({"light":{"energy":0,"color":"#f00","reach":5}})")).exists);
    EXPECT_FALSE(SpriteObjectDef::light(Value::parse(R"({"light":{"energy":-1}})")).exists);
    EXPECT_FALSE(SpriteObjectDef::light(Value::parse(R"({"light":true})")).exists);
    const auto light = SpriteObjectDef::light(Value::parse(R"({"light":{"energy":1}})"));
    EXPECT_EQ(light.color, engine::Color());
    EXPECT_EQ(light.reach, 3.0);
    for (const char* color : {"#12345", "zzz", "", "#"}) {
        Value def = Value::parse(R"({"light":{"energy":1}})");
        def["light"]["color"] = color;
        EXPECT_EQ(SpriteObjectDef::light(def).color, engine::Color()) << color;
    }
    // The three-digit form doubles each digit, so "#f00" equals ff0000.
    EXPECT_EQ(SpriteObjectDef::light(Value::parse(R"({"light":{"energy":1,"color":"#f00"}})")).color,
              engine::Color(1, 0, 0));
}

TEST(SpriteObjectDefDefaults, OccupancyListsStandsThenCollisionOnlyCells) {
    // No stands: the anchor; blocking when the anchor is also a collision cell.
    EXPECT_EQ(SpriteObjectDef::occupancy(Value::parse(R"({"anchor":[1,1],"collision":[[1,1]]})")),
              (std::vector<game::OccupancyCell>{{{0, 0}, true}}));
    // Cells are given relative to the anchor [1,3]. Stand [0,3] becomes (-1,0) and its repeat is
    // dropped; [1,3] becomes (0,0) and blocks because it is also in collision. Cell [2,3] occurs
    // only in collision, so it follows the stands as (1,0), blocking.
    const Value tree = Value::parse(R"({"anchor":[1,3],"stands":[[0,3],[1,3],[0,3]],"collision":[[2,3],[1,3]]})");
    EXPECT_EQ(SpriteObjectDef::occupancy(tree),
              (std::vector<game::OccupancyCell>{{{-1, 0}, false}, {{0, 0}, true}, {{1, 0}, true}}));
    // Stands with no valid element fall back to the anchor.
    EXPECT_EQ(SpriteObjectDef::stands(Value::parse(R"({"anchor":[2,2],"stands":[[1],"x"]})")),
              (std::vector<Vector2i>{{2, 2}}));
}

}  // namespace
