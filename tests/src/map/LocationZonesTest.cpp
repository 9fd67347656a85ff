// Named places: which entries count, and what a walk across them announces.

#include "src/map/location_zones.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "tests/src/map/map_fixture.h"

namespace {

using engine::Value;
using game::LocationZones;

// The slot captures this object's address, so a copied Recorder would hold its own list while new
// announcements kept going to the original.
struct Recorder {
    std::vector<Value> seen;
    explicit Recorder(LocationZones& zones) {
        zones.location_changed.connect([this](const Value& location) { seen.push_back(location); });
    }
};

TEST(LocationZones, InvalidEntriesAreIgnored) {
    LocationZones zones;
    zones.set_chunk("0,0,0", Value::parse(R"([
        {"x": 1, "y": 1},
        {"name": "", "x": 2, "y": 1},
        {"name": "   ", "x": 3, "y": 1},
        {"name": "No x", "y": 1},
        {"name": "Left", "x": -1, "y": 1},
        {"name": "Right", "x": 32, "y": 1},
        "not an object",
        {"name": "  Kept  ", "description": " a place ", "x": 4, "y": 1}
    ])"), {0, 0}, 0);
    // Starting at 0 also covers the entry without an x, which would appear there if a missing
    // coordinate counted as zero. Cells 1 to 3 belong to the entries with no name, an empty one
    // and one made of spaces.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(zones.location_at({x, 1}, 0), nullptr) << x;
    ASSERT_NE(zones.location_at({4, 1}, 0), nullptr);
    // Name and description are trimmed before they are kept, which is also why a name of spaces
    // counts as no name.
    EXPECT_EQ(zones.location_at({4, 1}, 0)->name, "Kept");
    EXPECT_EQ(zones.location_at({4, 1}, 0)->description, "a place");
    zones.set_chunk("0,0,0", Value::object(), {0, 0}, 0);  // not a list: no cells
    // Setting a chunk again under the same key replaces its cells instead of merging them, so the
    // cell filed by the first call is gone.
    EXPECT_EQ(zones.location_at({4, 1}, 0), nullptr);
}

// The record's text, read ahead or when first asked for, names exactly the cells its parsed list names.
TEST(LocationZones, TextReadLateNamesWhatTheParsedListNames) {
    struct Case {
        std::string text;
        // Counts cells that answer with a place, not entries in the text.
        int named;
    };
    // Bad entries and bad text fail differently. An entry with an unusable coordinate is skipped
    // alone: 4.0 counts as cell 4, while 4.5 and 1e9 name nothing. Text that does not parse names
    // nothing at all, even where a good entry came first: a missing brace, trailing words, nesting
    // 300 deep, 1e400, a lone surrogate or a raw tab inside a string each bring the count to 0.
    const std::vector<Case> cases = {
        {R"([{"name": "A", "x": 1, "y": 2}, {"name": " B ", "description": " d ", "x": 3, "y": 2}])", 2},
        {R"([{"x": 1, "y": 1}, {"name": "", "x": 2, "y": 1}, "text", 7, null, [1, 2], {"name": "C", "x": 4.0, "y": 1}])", 1},
        {R"([{"name": "Half", "x": 4.5, "y": 1}, {"name": "Far", "x": 1e9, "y": 1}, {"name": "Big", "x": 18446744073709551615, "y": 1}])", 0},
        {R"([{"name": 5, "description": true, "x": 1, "y": 1}, {"name": null, "x": 2, "y": 2}, {"name": 1.50, "x": 3, "y": 3}])", 2},
        {R"([{"name": "First", "name": "Last", "x": 1, "y": 1, "x": 9}])", 1},
        {R"([{"name": {"nested": [1]}, "description": ["a"], "x": 1, "y": 1}, {"name": "Plain", "x": 2, "y": 2}])", 2},
        {R"([{"name": "A", "x": 1, "y": 1, "extra": {"deep": {}}}])", 1},
        {R"([{"name": "Lost", "x": 1, "y": 1}, {"name": "B", "x": 2, "y": 2])", 0},
        {R"([{"name": "Lost", "x": 1, "y": 1}] trailing)", 0},
        {R"({"name": "Not a list", "x": 1, "y": 1})", 0},
        {R"("just text")", 0},
        {"", 0},
        {std::string(300, '[') + std::string(300, ']'), 0},
        {R"([{"name": "Deep", "x": 1, "y": 1}, )" + std::string(300, '[') + std::string(300, ']') + "]", 0},
        // Numbers past a 64-bit integer, escapes, a list of entries inside the list, text after a scalar.
        {R"([{"name": "Huge", "x": 99999999999999999999999, "y": 1}, {"name": 99999999999999999999999, "x": 3, "y": 3}])", 1},
        {R"([{"name": "Fine", "x": 1, "y": 1}, {"name": "Inf", "x": 1e400, "y": 1}])", 0},
        {R"([{"name": "Caf\u00e9 \ud83d\ude00 \"q\"", "x": 1, "y": 1}, {"name": "\ud800", "x": 2, "y": 2}])", 0},
        {"[{\"name\": \"Tab\there\", \"x\": 1, \"y\": 1}]", 0},
        {R"([[{"name": "Inner", "x": 1, "y": 1}], {"name": "Outer", "x": 2, "y": 2}])", 1},
        {R"([{"name": "Esc\u00e9", "x": 1, "y": 1}])", 1},
        {"5", 0},
        {"5 6", 0},
    };
    for (const auto& [text, expected] : cases) {
        LocationZones parsed;
        LocationZones late;
        LocationZones read;  // read ahead, as the record's decoder does
        // The origin (32, 0) turns chunk cells into map cells: an entry at x 1, y 2 answers at
        // (33, 2). The scan below therefore runs over x 32 to 63.
        parsed.set_chunk("1,0,0", engine::val::parse(text), {32, 0}, 0);
        late.set_chunk_text("1,0,0", std::make_shared<const std::string>(text), {32, 0}, 0);
        read.set_chunk_cells("1,0,0", game::ZoneCells::read(text), {32, 0}, 0);
        int named = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 32; x < 64; ++x) {
                const auto* want = parsed.location_at({x, y}, 0);
                const auto* got = late.location_at({x, y}, 0);
                const auto* ahead = read.location_at({x, y}, 0);
                // These two are ASSERTs because the comparisons further down dereference all three
                // pointers after testing just the first. Once the nulls agree, a found cell means
                // that none of them is null.
                ASSERT_EQ(want == nullptr, got == nullptr) << text << " at " << x << "," << y;
                ASSERT_EQ(want == nullptr, ahead == nullptr) << text << " at " << x << "," << y;
                if (!want) continue;
                ++named;
                EXPECT_EQ(*want, *got) << text << " at " << x << "," << y;
                EXPECT_EQ(*want, *ahead) << text << " at " << x << "," << y;
            }
        // Agreement alone would also hold if all three ways named nothing, so the count is checked
        // against a fixed number.
        EXPECT_EQ(named, expected) << text;
        // A chunk counts as filed even when its text names no cell, as with the empty text.
        EXPECT_EQ(late.chunk_count(), 1u);
        late.remove_chunk("1,0,0");
        EXPECT_EQ(late.chunk_count(), 0u);
        // Map cell (33, 1) is where an entry at x 1, y 1 was found before the removal.
        EXPECT_EQ(late.location_at({33, 1}, 0), nullptr);
    }
}

TEST(LocationZones, WalkAnnouncesEachChangeOnce) {
    LocationZones zones;
    Recorder recorder(zones);
    // Chunk -1,0 on floor 0: cells -32..-1.
    zones.set_chunk("-1,0,0", Value::parse(R"([
        {"name": "Meadow", "description": "Green", "x": 28, "y": 5},
        {"name": "Meadow", "description": "Green", "x": 29, "y": 5},
        {"name": "Meadow", "description": "Greener", "x": 30, "y": 5}
    ])"), {-32, 0}, 0);
    // Entries at x 28, 29 and 30 lie on map cells -4, -3 and -2. The step to -4 announces the
    // meadow, -3 carries the same name and description and stays silent, -2 differs in its
    // description and is announced, and -1 announces an empty object for leaving. The unnamed
    // cells at -5 and from 0 on announce nothing.
    for (int x = -5; x <= 2; ++x) zones.update_position({x, 5}, 0);
    const std::vector<Value> expected = {
        Value{{"name", "Meadow"}, {"description", "Green"}},
        Value{{"name", "Meadow"}, {"description", "Greener"}},
        Value::object(),
    };
    EXPECT_EQ(recorder.seen, expected);
    zones.update_position({-2, 5}, 1);  // another floor: not named either
    EXPECT_EQ(recorder.seen.size(), 3u);
}

TEST(LocationZones, ClearAnnouncesLeavingAndRemovalForgetsSilently) {
    LocationZones zones;
    Recorder recorder(zones);
    zones.set_chunk("0,0,0", Value::parse(R"([{"name": "Inn", "x": 0, "y": 0}])"), {0, 0}, 0);
    zones.update_position({0, 0}, 0);
    // The character still stands on the inn's cell here. The removal drops the cell without an
    // announcement, and the place last announced is remembered until clear reports the leaving.
    zones.remove_chunk("0,0,0");
    EXPECT_EQ(recorder.seen.size(), 1u);
    zones.clear();
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen.back(), Value::object());
    // The leaving has been announced already, so a second clear has nothing to report.
    zones.clear();
    EXPECT_EQ(recorder.seen.size(), 2u);
}

class MapZonesTest : public maptest::MapFixture {};

TEST_F(MapZonesTest, TheMapFollowsTheCharacterAcrossNamedChunks) {
    content::MapBuilder b;
    maptest::fill(b, 0, 0, 0, 64, 32, maptest::grass());
    // Cells 30 to 33 cross the chunk border at x 32, so the bridge is filed in two chunks.
    // Crossing that border must not announce it a second time.
    for (int x = 30; x < 34; ++x) b.zone(0, x, 10, "Bridge", "Over the river");
    write_map(b);
    make_map();
    Recorder recorder(map->location_zones);
    map->load_visible_chunks(28, 10, 0, 1, true);
    // The zones get the character's position through this call: x 30 enters the bridge and x 34
    // leaves it.
    for (int x = 29; x <= 36; ++x) map->load_visible_chunks(x, 10, 0);  // also when no streaming work follows
    const std::vector<Value> expected = {Value{{"name", "Bridge"}, {"description", "Over the river"}}, Value::object()};
    EXPECT_EQ(recorder.seen, expected);
    map->unload_all_chunks();
    EXPECT_EQ(map->location_zones.chunk_count(), 0u);
}

// With reading threads, a chunk's zones are read where its record is decoded: filing the
// chunk and standing in it read no zones text on the main thread.
TEST_F(MapZonesTest, AStreamedChunksZonesAreReadOnTheReadingThread) {
    content::MapBuilder b;
    maptest::fill(b, 0, 0, 0, 64, 32, maptest::grass());
    for (int x = 40; x < 44; ++x) b.zone(0, x, 10, "Bridge", "Over the river");
    write_map(b);
    make_map(true);
    std::mutex mutex;
    std::set<std::thread::id> zone_threads;
    // Wraps the normal read and notes the thread on which a record with zone cells was decoded.
    // The record is passed on unchanged, and a null one is left out of the note.
    map->chunk_reader = [&](const game::ChunkRecordRef& at, const game::OpaqueTileSet& opaque) {
        auto record = game::MapChunk::read(at, opaque);
        if (record && record->location_zone_cells) {
            // The reader may run on several threads at once, and a std::set does not allow
            // concurrent inserts.
            std::lock_guard lock(mutex);
            zone_threads.insert(std::this_thread::get_id());
        }
        return record;
    };
    Recorder recorder(map->location_zones);
    map->load_visible_chunks(41, 10, 0);
    settle();
    map->load_visible_chunks(42, 10, 0);
    // Positions 41 and 42 both lie on the bridge, which covers 40 to 43, so one announcement is
    // expected for the two calls.
    const std::vector<Value> expected = {Value{{"name", "Bridge"}, {"description", "Over the river"}}};
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_EQ(map->location_zones.texts_read(), 0u);
    std::lock_guard lock(mutex);
    // With an empty set the next check would pass without proving anything.
    ASSERT_FALSE(zone_threads.empty());
    EXPECT_FALSE(zone_threads.contains(std::this_thread::get_id()));
}

}  // namespace
