// The window frame's picture read back from the recording canvas: the header
// band, its shadow and glint, the edge shading, the grain tiles, the light
// veil and hairline, the title outset and the pixel frame outside the window.

#include "engine/render/Texture.h"
#include "src/core/window_frame_style.h"
#include "src/ui/components/window_skin.h"
#include "tests/src/ui/look_test_kit.h"

namespace {

using game::WindowFrameStyle;
using look_test::of_kind;
using look_test::Shape;
using Mode = WindowFrameStyle::Mode;
using engine::Rect2;

// Draws a frame style over a given rectangle, then checks the recorded shapes by kind, rectangle
// and colour. The shapes are compared by index, so expectations such as gradients[4] depend on the
// order in which the style paints. Solid mode gives a body, edge shading and header, with a shadow
// and glint once the window is tall enough; light mode gives a header, with a veil and hairline
// below it. In both, the pixel frame comes last.
class WindowFrameStyleTest : public look_test::LookFixture {};

TEST_F(WindowFrameStyleTest, SolidHeaderShadowGlintAndShadingFollowTheHeight) {
    struct Case {
        float height;
        float header;  // height of the header gradient
        bool shadow;   // shadow and glint drawn
        float shade;   // depth of the edge shading
    };
    // In these cases the header is 24 px, or the whole height if that is less, and the shading is
    // half the height, up to 18. Shadow and glint end 27 px below the top and appear at a height
    // of 28, not yet at 27.
    const Case cases[] = {{20, 20, false, 10}, {27, 24, false, 13.5f}, {28, 24, true, 14}, {100, 24, true, 18}};
    const WindowFrameStyle style(Mode::SOLID, 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const auto shapes = draw(style, {10, 20, 200, c.height});
        const auto gradients = of_kind(shapes, "gradient");
        ASSERT_EQ(gradients.size(), 5u);  // body, left, right, bottom, header
        EXPECT_EQ(gradients[0].rect, Rect2(10, 20, 200, c.height));
        EXPECT_EQ(gradients[1].rect, Rect2(10, 20, c.shade, c.height));
        // The shading is strongest at the window's edge: the left strip starts with the full shade
        // and falls to alpha 0 further in.
        EXPECT_EQ(gradients[1].colors[0], WindowFrameStyle::EDGE_SHADE);
        EXPECT_EQ(gradients[1].colors[1].a, 0.0f);
        EXPECT_EQ(gradients[2].rect, Rect2(210 - c.shade, 20, c.shade, c.height));
        EXPECT_EQ(gradients[3].rect, Rect2(10, 20 + c.height - c.shade, 200, c.shade));
        EXPECT_EQ(gradients[3].colors[2], WindowFrameStyle::EDGE_SHADE);
        EXPECT_EQ(gradients[4].rect, Rect2(10, 20, 200, c.header));
        EXPECT_EQ(gradients[4].colors[0], WindowFrameStyle::HEADER_TOP);
        const auto rects = of_kind(shapes, "rect");
        if (c.shadow) {
            ASSERT_EQ(rects.size(), 2u);
            EXPECT_EQ(rects[0].rect, Rect2(10, 44, 200, 2));
            EXPECT_EQ(rects[0].colors[0], WindowFrameStyle::HEADER_SHADOW);
            EXPECT_EQ(rects[1].rect, Rect2(10, 46, 200, 1));
            EXPECT_EQ(rects[1].colors[0], WindowFrameStyle::GLINT_COLOR);
        } else {
            EXPECT_TRUE(rects.empty());
        }
        // The pixel frame is drawn last, 4 px outside on every side.
        ASSERT_EQ(shapes.back().kind, "nine_patch");
        EXPECT_EQ(shapes.back().rect, Rect2(6, 16, 208, c.height + 8));
    }
}

TEST_F(WindowFrameStyleTest, LightVeilHairlineAndAFrameAroundTheHeaderOnly) {
    struct Case {
        float height;
        bool veil;
        float header;
    };
    // The light header is 26 px, 2 more than the 24 passed in. At height 10 it is 12 px and hangs
    // 2 px below the window. At 26 nothing is left under it; at 27 the veil is 1 px high and the
    // hairline lies on that same row, y 46.
    const Case cases[] = {{10, false, 12}, {26, false, 26}, {27, true, 26}, {300, true, 26}};
    const WindowFrameStyle style(Mode::LIGHT, 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const auto shapes = draw(style, {10, 20, 240, c.height});
        const auto rects = of_kind(shapes, "rect");
        if (c.veil) {
            ASSERT_EQ(rects.size(), 2u);
            EXPECT_EQ(rects[0].rect, Rect2(10, 46, 240, c.height - 26));
            EXPECT_EQ(rects[0].colors[0], WindowFrameStyle::VEIL_COLOR);
            EXPECT_EQ(rects[1].rect, Rect2(10, 19 + c.height, 240, 1));
            EXPECT_EQ(rects[1].colors[0], WindowFrameStyle::HAIRLINE_COLOR);
        } else {
            EXPECT_TRUE(rects.empty());
        }
        const auto gradients = of_kind(shapes, "gradient");
        ASSERT_EQ(gradients.size(), 1u);
        EXPECT_EQ(gradients[0].rect, Rect2(10, 20, 240, c.header));
        EXPECT_EQ(gradients[0].colors[0], WindowFrameStyle::LIGHT_HEADER_TOP);
        EXPECT_EQ(gradients[0].colors[3], WindowFrameStyle::LIGHT_HEADER_BOTTOM);
        EXPECT_TRUE(of_kind(shapes, "texture").empty());  // no grain
        ASSERT_EQ(shapes.back().kind, "nine_patch");
        // The height is 26 + 4 + 4 = 34 in every case, even where the header itself is only 12 px.
        EXPECT_EQ(shapes.back().rect, Rect2(6, 16, 248, 34));
    }
}

TEST_F(WindowFrameStyleTest, TheTitleOutsetMovesTheWholePictureUp) {
    auto style = game::WindowSkin::frame(Mode::SOLID);
    // The outset lifts the top by 24 px and leaves the bottom at y 150: the picture starts at 26
    // with a height of 124, its header fills 26 to 50, and the shadow starts at the old top. The
    // pixel frame adds its 4 px around the enlarged picture.
    style->title_outset = 24;
    const auto shapes = draw(*style, {10, 50, 200, 100});
    const auto gradients = of_kind(shapes, "gradient");
    EXPECT_EQ(gradients.front().rect, Rect2(10, 26, 200, 124));
    EXPECT_EQ(gradients.back().rect, Rect2(10, 26, 200, 24));
    EXPECT_EQ(of_kind(shapes, "rect").front().rect, Rect2(10, 50, 200, 2));
    EXPECT_EQ(shapes.back().rect, Rect2(6, 22, 208, 132));
    // The skin's frame keeps the window content margins.
    EXPECT_EQ(style->get_margin(engine::SIDE_LEFT), game::WindowSkin::PAD_SIDE);
    EXPECT_EQ(style->get_margin(engine::SIDE_TOP), game::WindowSkin::PAD_TOP);
    EXPECT_EQ(style->get_margin(engine::SIDE_BOTTOM), game::WindowSkin::PAD_BOTTOM);
}

TEST_F(WindowFrameStyleTest, GrainTilesFromTheTopLeftAreCroppedNeverScaled) {
    WindowFrameStyle style;
    style.set_grain(engine::Texture::create(engine::Image(64, 64)));
    struct Case {
        Rect2 window;
        std::vector<Rect2> pieces;  // where each tile lands; the source is the same size from (0, 0)
    };
    // A 100 x 70 window takes 64 + 36 px across and 64 + 6 down, row by row. Equal source and
    // target sizes show that a tile is cut, not squeezed.
    const Case cases[] = {
        {{5, 5, 40, 30}, {{5, 5, 40, 30}}},
        {{0, 0, 100, 70}, {{0, 0, 64, 64}, {64, 0, 36, 64}, {0, 64, 64, 6}, {64, 64, 36, 6}}},
    };
    for (const Case& c : cases) {
        const auto tiles = of_kind(draw(style, c.window), "texture");
        ASSERT_EQ(tiles.size(), c.pieces.size());
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i].rect, c.pieces[i]);
            EXPECT_EQ(tiles[i].source, Rect2({0, 0}, c.pieces[i].size));
            EXPECT_EQ(tiles[i].colors[0], WindowFrameStyle::GRAIN_STRENGTH);
        }
    }
}

TEST_F(WindowFrameStyleTest, ThePixelFrameIsTheTiledPackagedNineSliceWithoutCentre) {
    const auto shapes = draw(WindowFrameStyle(Mode::SOLID), {0, 0, 100, 100});
    const auto* patch = std::get_if<engine::CmdNinePatch>(shapes.back().command);
    ASSERT_NE(patch, nullptr);
    ASSERT_NE(patch->texture, nullptr) << "run content_ui";
    EXPECT_EQ(patch->texture->get_size(), engine::Vector2(32, 32));
    EXPECT_EQ(patch->margin_left, 10.0f);
    EXPECT_EQ(patch->margin_bottom, 10.0f);
    // Margins of 10 px on a 32 px picture leave 12 px in the middle of each edge to repeat. Tiling
    // keeps those pixels at their own size, where stretching would smear them over a large window.
    // The centre is left out because the frame is painted after the body and would go over it.
    EXPECT_EQ(patch->axis_h, engine::NinePatchAxis::TILE);
    EXPECT_EQ(patch->axis_v, engine::NinePatchAxis::TILE);
    EXPECT_FALSE(patch->draw_center);
    // The packaged grain lies under the solid body.
    EXPECT_FALSE(of_kind(shapes, "texture").empty());
}

}  // namespace
