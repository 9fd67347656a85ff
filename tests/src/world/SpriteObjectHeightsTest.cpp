#include "src/world/sprite_object_heights.h"

#include <gtest/gtest.h>

namespace {

using engine::Image;
using game::SpriteObjectHeights;

Image opaque(int w, int h) {
    Image image(w, h);
    image.fill(engine::Color(0.2f, 0.9f, 0.1f, 1.0f));
    return image;
}

int g_at(const Image& image, int x, int y) { return image.pixel_ptr(x, y)[0]; }

TEST(SpriteObjectHeights, RiseAlongTheDiagonalFromTheStandCentre) {
    const Image heights = SpriteObjectHeights::derive(opaque(64, 64), {{1, 1}});
    // Centre (48, 48); pixel (15, 15): along 32.5, across 0, g = 32.5 / 0.509 ≈ 63.85 → 64.
    EXPECT_EQ(g_at(heights, 15, 15), 64);
    EXPECT_EQ(heights.pixel_ptr(15, 15)[1], 64);
    EXPECT_EQ(heights.pixel_ptr(15, 15)[3], 255);
    // Below and to the right of the centre, within the lane: height 0.
    EXPECT_EQ(g_at(heights, 60, 60), 0);
    EXPECT_EQ(g_at(heights, 55, 50), 0);
}

TEST(SpriteObjectHeights, OutsideEveryLaneTakesTheFallback) {
    // One centre at (16, 48); pixel (48, 10): d = (-32.5, 37.5), across 35 > 24, so the
    // fallback still gives that centre's along = 2.5 → g = 4.9 → 5.
    const Image heights = SpriteObjectHeights::derive(opaque(64, 64), {{0, 1}});
    EXPECT_EQ(g_at(heights, 48, 10), 5);
}

TEST(SpriteObjectHeights, NearestLaneWinsAndNoStandUsesBottomRightCell) {
    const Image no_stand = SpriteObjectHeights::derive(opaque(64, 64), {});
    // Centre (48, 48) as with stand (1, 1).
    EXPECT_EQ(g_at(no_stand, 15, 15), 64);
    const Image two = SpriteObjectHeights::derive(opaque(96, 64), {{0, 1}, {2, 1}});
    // Pixel (70, 10): the left centre (16, 48) has along 0 but lies 46 across; the right
    // centre (80, 48) holds it in its lane at along 23.5, and a lane beats a nearer rise.
    EXPECT_EQ(g_at(two, 70, 10), 46);
}

TEST(SpriteObjectHeights, TransparentPixelsStayFullyTransparent) {
    Image picture = opaque(32, 32);
    picture.set_pixel(3, 3, engine::Color(1, 1, 1, 0));
    picture.set_pixel(4, 4, engine::Color(1, 1, 1, 0.5f));
    const Image heights = SpriteObjectHeights::derive(picture, {{0, 0}});
    for (int c = 0; c < 4; ++c) EXPECT_EQ(heights.pixel_ptr(3, 3)[c], 0);
    EXPECT_EQ(heights.pixel_ptr(4, 4)[3], picture.pixel_ptr(4, 4)[3]);
}

TEST(SpriteObjectHeights, StripRepeatsFrameZeroAndLeavesTheRemainder) {
    Image art = opaque(100, 32);
    art.fill_rect({40, 0, 20, 32}, engine::Color(0, 0, 0, 0));  // frame 1 mostly empty: heights still copied
    const Image strip = SpriteObjectHeights::derive_strip(art, 3, {{0, 0}});
    EXPECT_EQ(strip.get_size(), engine::Vector2i(100, 32));
    const Image frame0 = SpriteObjectHeights::derive(art.get_region({0, 0, 33, 32}), {{0, 0}});
    for (int f = 0; f < 3; ++f)
        for (int y = 0; y < 32; y += 7)
            for (int x = 0; x < 33; x += 5)
                ASSERT_EQ(strip.get_pixel(f * 33 + x, y), frame0.get_pixel(x, y)) << f << ":" << x << "," << y;
    for (int y = 0; y < 32; ++y) EXPECT_EQ(strip.pixel_ptr(99, y)[3], 0);
    // A count below one counts as one.
    EXPECT_EQ(SpriteObjectHeights::derive_strip(art, 0, {{0, 0}}), SpriteObjectHeights::derive(art, {{0, 0}}));
}

}  // namespace
