// Rooms for characters' frames in a band: cut as frames come, given back and handed on.
#include <gtest/gtest.h>

#include <vector>

#include "src/effects/frame_rooms.h"

using engine::Rect2i;
using engine::Vector2i;
using game::FrameRooms;

namespace {

bool overlap(const Rect2i& a, const Rect2i& b) {
    return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
           a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}

// Every room lies inside the band with a gutter all round, and no two rooms (gutters counted) meet.
void expect_apart(const FrameRooms& rooms) {
    const Rect2i band = rooms.band();
    for (std::size_t i = 0; i < rooms.room_count(); ++i) {
        const Rect2i a = rooms.place(i);
        EXPECT_GE(a.position.x, band.position.x + FrameRooms::GUTTER) << i;
        EXPECT_GE(a.position.y, band.position.y + FrameRooms::GUTTER) << i;
        EXPECT_LE(a.position.x + a.size.x, band.position.x + band.size.x - FrameRooms::GUTTER) << i;
        EXPECT_LE(a.position.y + a.size.y, band.position.y + band.size.y - FrameRooms::GUTTER) << i;
        const Rect2i grown{a.position.x - FrameRooms::GUTTER, a.position.y - FrameRooms::GUTTER,
                           a.size.x + 2 * FrameRooms::GUTTER, a.size.y + 2 * FrameRooms::GUTTER};
        for (std::size_t j = i + 1; j < rooms.room_count(); ++j)
            EXPECT_FALSE(overlap(grown, rooms.place(j))) << i << " and " << j;
    }
}

TEST(FrameRooms, RoomsAreCutInRowsOfTheirRoundedHeightAndStayApart) {
    FrameRooms rooms({10, 20, 200, 120});
    struct Case {
        const char* name;
        Vector2i frame;
        Vector2i room;  // its rounded size
    };
    const Case cases[] = {
        {"a character", {24, 43}, {24, 48}},
        {"a narrower one of that height", {17, 41}, {24, 48}},
        {"a lower one", {30, 20}, {32, 24}},
        {"one a step tall", {8, 8}, {8, 8}},
        {"another character", {23, 48}, {24, 48}},
    };
    std::vector<Rect2i> places;
    for (const Case& c : cases) {
        const auto room = rooms.take(c.frame);
        ASSERT_TRUE(room) << c.name;
        EXPECT_EQ(rooms.place(*room).size, c.room) << c.name;
        places.push_back(rooms.place(*room));
    }
    EXPECT_EQ(places[0].position.y, places[1].position.y) << "one row for one height";
    EXPECT_EQ(places[0].position.y, places[4].position.y);
    EXPECT_NE(places[0].position.y, places[2].position.y) << "another row for another";
    expect_apart(rooms);
    EXPECT_FALSE(rooms.take({0, 10})) << "an empty frame";
    EXPECT_FALSE(rooms.take({10, 200})) << "a frame taller than the band";
    EXPECT_FALSE(rooms.take({300, 10})) << "a frame wider than the band";
}

// With the band full, a frame gets a room given back: the narrowest that fits, among those the
// one given back longest ago. A room given back keeps its frame until it is taken, and may be
// had back for it until then; never a room still taken.
TEST(FrameRooms, ARoomGivenBackGoesToTheNextFrameThatFitsAndNoRoomIsHandedOutTwice) {
    FrameRooms rooms({0, 0, 2 + 3 * 26 + 2 * 34, 52});  // one row: three rooms of 24 and two of 32
    std::vector<std::size_t> taken;
    for (const int width : {24, 24, 24, 32, 32}) {
        const auto room = rooms.take({width, 43});
        ASSERT_TRUE(room) << width;
        taken.push_back(*room);
    }
    EXPECT_FALSE(rooms.take({20, 43})) << "full";
    rooms.give_back(taken[3]);  // a wide one first
    rooms.give_back(taken[1]);
    rooms.give_back(taken[0]);
    EXPECT_EQ(rooms.free_count(), 3u);
    EXPECT_EQ(rooms.take({20, 41}), taken[1]) << "the narrowest that fits, given back first";
    EXPECT_EQ(rooms.take({20, 41}), taken[0]);
    EXPECT_EQ(rooms.take({20, 41}), taken[3]) << "a wider one when no narrow one is left";
    EXPECT_FALSE(rooms.take({20, 41})) << "none handed out twice";
    rooms.give_back(taken[2]);
    EXPECT_FALSE(rooms.take({28, 43})) << "too narrow for it";
    EXPECT_FALSE(rooms.take({20, 30})) << "of another height";
    EXPECT_TRUE(rooms.reclaim(taken[2])) << "had back for the frame it holds";
    EXPECT_FALSE(rooms.reclaim(taken[2])) << "not free any more";
    EXPECT_EQ(rooms.free_count(), 0u);
    expect_apart(rooms);
}

TEST(FrameRooms, NoMoreRoomsThanTheCapHoweverLargeTheBand) {
    FrameRooms rooms({0, 0, 4096, 4096});
    std::size_t made = 0;
    while (rooms.take({8, 8})) ++made;
    EXPECT_EQ(made, FrameRooms::MAX_ROOMS);
    EXPECT_EQ(rooms.room_count(), FrameRooms::MAX_ROOMS);
    rooms.give_back(7);
    EXPECT_EQ(rooms.take({8, 8}), 7u) << "past the cap rooms are handed on";
}

}  // namespace
