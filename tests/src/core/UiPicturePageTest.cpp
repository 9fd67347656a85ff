// Small interface pictures on one shared page: each keeps its own pixels and, drawn
// stretched with filtering, the very picture its own texture gave; larger ones and
// those past a full page are left to their own texture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/SceneTree.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/Node2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "src/core/ui_picture_page.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;

namespace {

// The same size and seed give the same bytes, so a test can rebuild a picture to compare instead
// of keeping it. Alpha cycles through 0.25, 0.5, 0.75 and 1 and is never zero: with seed 3 the
// first pixel has alpha 1 and its right neighbour 0.25.
Image picture(int w, int h, int seed) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.set_pixel(x, y, Color(static_cast<float>((x * 37 + seed) % 256) / 255.0f,
                                        static_cast<float>((y * 59 + seed) % 256) / 255.0f, 0.5f,
                                        static_cast<float>((x + y + seed) % 4 + 1) / 4.0f));
    return image;
}

TEST(UiPicturePage, APictureKeepsItsPixelsAndItsPlaceAndLargeOnesAreLeftOut) {
    game::UiPicturePage page;
    const Image icon = picture(20, 20, 3), bar = picture(176, 8, 9);
    const TextureRef a = page.region("icon.png", icon);
    const TextureRef b = page.region("bar.png", bar);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->get_source(), b->get_source()) << "both on the one page";
    EXPECT_EQ(a->get_size(), Vector2(20, 20));
    EXPECT_EQ(a->get_image().get_data(), icon.get_data());
    EXPECT_EQ(b->get_image().get_data(), bar.get_data());
    // Asking again under a known name returns the rectangle already given, not a second copy on
    // the page.
    const TextureRef again = page.region("icon.png", icon);
    ASSERT_TRUE(again);
    EXPECT_EQ(static_cast<const AtlasTexture&>(*again).get_region(), static_cast<const AtlasTexture&>(*a).get_region());
    // One side over the limit is enough for a refusal, even at a height of 4. Refusals come back
    // as null, so callers must check before use.
    EXPECT_EQ(page.region("wide.png", picture(game::UiPicturePage::MAX_SIDE + 1, 4, 1)), nullptr);
    EXPECT_EQ(page.region("empty.png", Image{}), nullptr);
    EXPECT_TRUE(page.page().has_white_spot());
}

TEST(UiPicturePage, PicturesPastAFullPageAreLeftOutAndThoseOnItStayWhole) {
    game::UiPicturePage page;
    const int side = game::UiPicturePage::MAX_SIDE;
    // Each picture needs its side plus an edge on both ends, and the integer divisions drop any
    // leftover strip. With a side of 30 and an edge of 1, for instance, a width of 128 would hold
    // four per row.
    const int fit = (game::UiPicturePage::WIDTH / (side + 2 * game::UiPicturePage::EDGE)) *
                    (game::UiPicturePage::MAX_HEIGHT / (side + 2 * game::UiPicturePage::EDGE));
    TextureRef first;
    int placed = 0;
    // Four more attempts than can fit make sure the page fills up; refused ones return null and
    // aren't counted.
    for (int i = 0; i < fit + 4; ++i)
        if (TextureRef r = page.region("big" + std::to_string(i), picture(side, side, i))) {
            if (!first) first = r;
            ++placed;
        }
    EXPECT_GE(placed, fit - 1);  // the white spot's shelf takes a row's height of its own
    EXPECT_LE(placed, fit);
    EXPECT_EQ(page.region("one_more", picture(side, side, 1)), nullptr);
    EXPECT_EQ(first->get_image().get_data(), picture(side, side, 0).get_data()) << "growth kept the first";
}

// Draws one texture in three ways under a given filter, so that two frames differ only if the
// texture itself samples differently.
class Drawer : public Node2D {
public:
    TextureRef texture;
    TextureFilter filter;
    Drawer(TextureRef t, TextureFilter f) : Node2D("Drawer"), texture(std::move(t)), filter(f) {
        set_texture_filter(f);
    }
    // The three targets don't overlap and all lie inside the 64x48 viewport. For the 7x5 picture
    // the stretch factors are not whole numbers, and the magnified part starts half-way into a
    // pixel, so sampling falls between pixel centres.
    void _draw() override {
        draw_texture_rect(texture, {3, 2, 41, 27});                                  // stretched
        draw_texture_rect_region(texture, {50, 4, 11, 9}, {1.5f, 0.5f, 3, 2});        // a part, magnified
        draw_texture_rect(texture, {4, 36, 5, 3});                                   // shrunk
    }
};

// Linear and nearest sampling, stretched, shrunk and in part: the page's region draws
// what the picture's own texture drew, byte for byte.
TEST(UiPicturePage, ARegionDrawsThePicturesOwnTexturesPixels) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    game::UiPicturePage page;
    ASSERT_TRUE(page.region("before.png", picture(9, 13, 5)));  // not at the page's corner
    const Image art = picture(7, 5, 11);
    for (TextureFilter filter : {TextureFilter::LINEAR, TextureFilter::NEAREST}) {
        Image drawn[2];
        // Pass 0 draws the picture's own texture and pass 1 its region on the page, each in a new
        // tree with the same size and clear colour.
        for (int on_page = 0; on_page < 2; ++on_page) {
            SceneTree tree;
            Viewport::of_tree(&tree)->set_size({64, 48});
            Viewport::of_tree(&tree)->set_clear_color({0.2f, 0.1f, 0.3f, 1});
            TextureRef texture = on_page ? page.region("art.png", art) : Texture::create(art);
            tree.get_root()->add_new<Drawer>(texture, filter);
            gl.renderer->draw_frame(tree);
            drawn[on_page] = gl.renderer->capture_frame();
        }
        // Exact equality also covers the rim: linear filtering there reaches past the picture's
        // border, so the page's pixels around the region have to give the same result as the edge
        // of a separate texture.
        EXPECT_EQ(drawn[0].get_data(), drawn[1].get_data()) << (filter == TextureFilter::LINEAR ? "linear" : "nearest");
    }
}

}  // namespace
