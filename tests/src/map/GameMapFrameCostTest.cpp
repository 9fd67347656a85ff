// Frame-cost bookings: the observer sees everything, the tally and its frame line
// exist only while the map's debug categories are on.

#include "engine/core/Messages.h"
#include "tests/src/map/map_fixture.h"

namespace {

using engine::MessageCapture;
using game::GameMap;
using maptest::MapFixture;
using maptest::TestMap;

class FrameCostTest : public MapFixture {
protected:
    // Counts prints, not occurrences: each matching message adds one, so a test can tell a
    // repeated frame line from a single one.
    int frame_lines(const MessageCapture& capture) const {
        int n = 0;
        for (const auto& text : capture.prints()) n += text.find("frame_slow") != std::string::npos;
        return n;
    }
};

TEST_F(FrameCostTest, ObserverSeesCostsAndDetailsWithEveryCategoryOff) {
    MessageCapture capture;
    std::vector<std::tuple<std::string, std::int64_t, bool>> seen;
    GameMap::frame_cost_observer = [&](std::string_view kind, std::int64_t us, bool nested) {
        seen.emplace_back(std::string(kind), us, nested);
    };
    GameMap::note_frame_cost("hud", 120);
    GameMap::note_frame_detail("chunk read", 80);
    GameMap::flush_frame_cost();
    // The third field is the nested flag: a cost arrives with false, a detail with true.
    const std::vector<std::tuple<std::string, std::int64_t, bool>> expected = {{"hud", 120, false},
                                                                              {"chunk read", 80, true}};
    EXPECT_EQ(seen, expected);
    // No category was configured here, so even the flush after 120 us of booked cost prints
    // nothing.
    EXPECT_TRUE(capture.prints().empty());
}

TEST_F(FrameCostTest, FrameLineFromTheTallyTotalOrASlowFrame) {
    MessageCapture capture;
    log->configure("map");
    // Holds the frame time at 10 ms, which alone triggers no line, so the next checks depend on
    // the tally only.
    TestMap::frame_delta_ms(10.0);
    GameMap::note_frame_cost("streaming", 4000);
    GameMap::note_frame_cost("hud", 4000);
    tree.step(1.0 / 60.0);
    GameMap::flush_frame_cost();  // the first close of the next frame: 8000 us
    EXPECT_EQ(frame_lines(capture), 1);
    EXPECT_TRUE(capture.contains(engine::MessageChannel::PRINT, "chunk work 8.0 ms (streaming 4.0, hud 4.0)"));

    // Booked after this frame's first close: counted in the summary only.
    GameMap::note_frame_cost("streaming", 9000);
    GameMap::flush_frame_cost();
    tree.step(1.0 / 60.0);
    GameMap::flush_frame_cost();
    // Neither the second close in the same frame nor the first close of the next one reports the
    // 9000 us.
    EXPECT_EQ(frame_lines(capture), 1);

    // At the same 10 ms frame time 8000 us gave a line and 5999 us gives none, so the tally limit
    // lies between them.
    GameMap::note_frame_cost("hud", 5999);
    tree.step(1.0 / 60.0);
    GameMap::flush_frame_cost();
    EXPECT_EQ(frame_lines(capture), 1);

    GameMap::note_frame_cost("hud", 5999);
    tree.step(1.0 / 60.0);
    TestMap::frame_delta_ms(20.0);  // a slow frame reports whatever it holds
    GameMap::flush_frame_cost();
    EXPECT_EQ(frame_lines(capture), 2);
}

TEST_F(FrameCostTest, StreamingDiagnosticsFollowAChunk) {
    MessageCapture capture;
    log->configure("map");
    content::MapBuilder b;
    // Cells 0 to 31 both ways fill exactly one chunk, so a single record is written.
    maptest::fill(b, 0, 0, 0, 32, 32, maptest::grass());
    write_map(b);
    make_map();
    map->load_visible_chunks(16, 16, 0);
    map->step_us = 2000;  // every step is slow
    settle();
    const auto has = [&](const char* part) { return capture.contains(engine::MessageChannel::PRINT, part); };
    EXPECT_TRUE(has("chunk_window"));
    // The window around cell 16,16 is 3 by 3 chunks on nine floors, 81 slots: one has a record and
    // 80 are void.
    EXPECT_TRUE(has("[Chunks] + chunk 0,0,0 (stream) | in memory: 1 built + 80 void | building: 0, unloading: 0"));
    // Nine steps at the forced 2000 us each add up to 18.0 ms.
    EXPECT_TRUE(has("[Chunks] chunk 0,0,0 cost 18.0 ms over 9 steps"));
    EXPECT_TRUE(has("[Chunks] SLOW BUILD on 0,0,0: 2.0 ms (budget 1.5 ms)"));
    EXPECT_TRUE(has("[Chunks] batch done: 1 chunks over"));
}

}  // namespace
