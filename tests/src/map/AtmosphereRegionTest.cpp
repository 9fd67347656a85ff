// An atmosphere region given its coverage draws only over the covered cells and their
// neighbours: the rectangles it draws hold exactly those texels, and on the GL renderer the
// cloud shadows and the fog it draws so look as the whole quad drew them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Node2D.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "src/map/atmosphere_noise.h"
#include "src/map/atmosphere_region.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Image;
using engine::Rect2i;
using game::AtmosphereRegion;

// Rows of '#' (covered, the byte given) and '.' (0) as a one-byte coverage picture.
Image picture(const std::vector<std::string>& rows, std::uint8_t value = 200) {
    // The width comes from the first row, so there must be at least one row and none may be
    // shorter than the first.
    Image image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), Image::Format::L8);
    for (int y = 0; y < image.get_height(); ++y)
        for (int x = 0; x < image.get_width(); ++x)
            *image.pixel_ptr(x, y) = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? value : 0;
    return image;
}

// Covered cells are grown by one texel on all sides, as the filtered coverage reaches that far. A
// single cell at {3, 2} must therefore give the nine texels from {2, 1} to {4, 3}; a cell in the
// corner gives four.
TEST(AtmosphereRegionCover, TheRectanglesHoldEachTexelBesideACoveredOneOnceAndNoOther) {
    const struct {
        const char* what;
        std::vector<std::string> rows;
    } cases[] = {
        {"nothing covered", {".....", ".....", "....."}},
        {"one in the middle", {".......", ".......", "...#...", ".......", "......."}},
        {"one in a corner", {"#....", ".....", "....."}},
        {"all covered", {"####", "####", "####"}},
        {"two apart", {"#.......", "........", "........", ".......#"}},
        {"an L and a dot", {"#.......", "#.......", "####....", "........", "......#."}},
        {"a ring", {"........", ".######.", ".#....#.", ".#....#.", ".######.", "........"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Image image = picture(c.rows);
        const int w = image.get_width(), h = image.get_height();
        // Counts rather than flags, so two rectangles that overlap show up as a 2.
        std::vector<int> drawn(static_cast<std::size_t>(w * h), 0);
        for (const Rect2i& r : AtmosphereRegion::covered_rects(image)) {
            // An empty rectangle would add nothing to the counts and go unnoticed, and one
            // reaching outside the picture would write past the end of `drawn`, so both stop the
            // test first.
            ASSERT_GT(r.size.x, 0);
            ASSERT_GT(r.size.y, 0);
            ASSERT_TRUE(r.position.x >= 0 && r.position.y >= 0 && r.position.x + r.size.x <= w && r.position.y + r.size.y <= h);
            for (int y = r.position.y; y < r.position.y + r.size.y; ++y)
                for (int x = r.position.x; x < r.position.x + r.size.x; ++x) ++drawn[static_cast<std::size_t>(y * w + x)];
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool beside = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // The range tests come before the read, so texels on the border never read
                        // outside the picture.
                        beside |= nx >= 0 && ny >= 0 && nx < w && ny < h && *image.pixel_ptr(nx, ny) != 0;
                    }
                EXPECT_EQ(drawn[static_cast<std::size_t>(y * w + x)], beside ? 1 : 0) << "texel " << x << "," << y;
            }
    }
}

TEST(AtmosphereRegionCover, ALuminanceAndAlphaPictureIsReadByItsLuminance) {
    // This format holds two bytes a pixel, luminance first and alpha second. Reading the wrong
    // byte would find all nine pixels covered.
    Image image(3, 3, Image::Format::LA8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) image.pixel_ptr(x, y)[1] = 255;  // alpha everywhere, luminance nowhere
    EXPECT_TRUE(AtmosphereRegion::covered_rects(image).empty());
    image.pixel_ptr(2, 2)[0] = 9;
    const std::vector<Rect2i> rects = AtmosphereRegion::covered_rects(image);
    ASSERT_EQ(rects.size(), 1u);
    // {2, 2} is the last pixel of the 3 x 3 picture, so its ring is cut on two sides and leaves
    // the 2 x 2 square from {1, 1}.
    EXPECT_EQ(rects[0], (Rect2i{{1, 1}, {2, 2}}));
}

// Each texel of `rects` counted (texels of a w x h picture).
std::vector<int> texels_of(const std::vector<Rect2i>& rects, int w, int h) {
    // The rectangles index the counts directly, so they must lie inside the picture.
    std::vector<int> count(static_cast<std::size_t>(w * h), 0);
    for (const Rect2i& r : rects)
        for (int y = r.position.y; y < r.position.y + r.size.y; ++y)
            for (int x = r.position.x; x < r.position.x + r.size.x; ++x) ++count[static_cast<std::size_t>(y * w + x)];
    return count;
}

TEST(AtmosphereRegionCover, ShownOnlyInAViewAndWhereItShowsItDrawsThoseCoveredTexelsOnceAndAllAgainAfter) {
    const Image image = picture({"#.......", "#.......", "####....", "........", "......#."});
    const int w = image.get_width(), h = image.get_height();
    // The full cover serves as the yardstick: it is 0 or 1 for each texel, and a view or an answer
    // may take texels away but not add any.
    const std::vector<int> covered = texels_of(AtmosphereRegion::covered_rects(image), w, h);
    const struct {
        const char* what;
        Rect2i view;
        bool (*shows)(engine::Vector2i);
    } cases[] = {
        {"all of it", {{0, 0}, {w, h}}, [](engine::Vector2i) { return true; }},
        {"a view larger than the picture", {{-3, -2}, {w + 9, h + 9}}, [](engine::Vector2i) { return true; }},
        {"the left half", {{0, 0}, {4, h}}, [](engine::Vector2i) { return true; }},
        {"a window away from both edges", {{1, 1}, {6, 4}}, [](engine::Vector2i) { return true; }},
        {"a view off the picture", {{w, 0}, {4, 4}}, [](engine::Vector2i) { return true; }},
        {"odd columns only", {{0, 0}, {w, h}}, [](engine::Vector2i t) { return t.x % 2 == 1; }},
        {"nowhere", {{0, 0}, {w, h}}, [](engine::Vector2i) { return false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AtmosphereRegion region("Clouds");
        region.set_cover(image);
        region.show_only(c.view, c.shows);
        const std::vector<int> drawn = texels_of(region.drawn_rects(), w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inside = c.view.has_point({x, y});
                const std::size_t at = static_cast<std::size_t>(y * w + x);
                EXPECT_EQ(drawn[at], covered[at] && inside && c.shows({x, y}) ? 1 : 0) << "texel " << x << "," << y;
            }
        // Nothing sets the cover again here, so the region must still know its whole cover after
        // the cut.
        region.show_all();
        EXPECT_EQ(texels_of(region.drawn_rects(), w, h), covered);
    }
}

// Asked with the inputs its answers depend on, a region keeps the last answers only while the
// view, those inputs and its cover stay; anything else asks every texel again, and what it draws is
// then what a region asked afresh draws.
TEST(AtmosphereRegionCover, TheLastAnswersStandOnlyForTheSameViewInputsAndCover) {
    const Image image = picture({"#.......", "#.......", "####....", "........", "......#."});
    const Image other = picture({"########", "........", "........", "........", "........"});
    const int w = image.get_width(), h = image.get_height();
    const Rect2i view{{0, 0}, {w, h}};
    // An origin, a drift and the address of a picture. `other` has the same size as `image`, but
    // the picture case needs no more than the different address to count as changed.
    const AtmosphereRegion::ShowsInputs inputs{{64, 32}, {10, 4}, &image};
    // What happens to the region between its first show_only and the second. NOTHING leaves it to
    // the arguments of the second call to match or not.
    enum class Between { NOTHING, COVER_AGAIN, OTHER_COVER, SHOWN_ALL, SHOWN_WITHOUT_INPUTS };
    const struct {
        const char* what;
        Between between;
        Rect2i view;
        AtmosphereRegion::ShowsInputs inputs;
        bool asked;
    } cases[] = {
        {"the same view and inputs", Between::NOTHING, view, inputs, false},
        {"another view", Between::NOTHING, {{1, 0}, {w - 1, h}}, inputs, true},
        {"another origin", Between::NOTHING, view, {{96, 32}, {10, 4}, &image}, true},
        {"another drift", Between::NOTHING, view, {{64, 32}, {10.5f, 4}, &image}, true},
        {"another picture", Between::NOTHING, view, {{64, 32}, {10, 4}, &other}, true},
        {"the cover set again", Between::COVER_AGAIN, view, inputs, true},
        {"another cover", Between::OTHER_COVER, view, inputs, true},
        {"all shown between", Between::SHOWN_ALL, view, inputs, true},
        {"shown without inputs between", Between::SHOWN_WITHOUT_INPUTS, view, inputs, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        AtmosphereRegion region("Clouds");
        region.set_cover(image);
        region.show_only(view, inputs, [&](engine::Vector2i) {
            ++asked;
            return true;
        });
        // The first call must have asked, or there would be no answers to keep.
        EXPECT_GT(asked, 0);
        const Image& cover = c.between == Between::OTHER_COVER ? other : image;
        if (c.between == Between::COVER_AGAIN || c.between == Between::OTHER_COVER) region.set_cover(cover);
        if (c.between == Between::SHOWN_ALL) region.show_all();
        // This overload has no inputs to compare, so its answers can't stand for a later call that
        // has them, even though the view is the same.
        if (c.between == Between::SHOWN_WITHOUT_INPUTS) region.show_only(view, [](engine::Vector2i) { return true; });
        // Answered otherwise now: a region that kept the last answers would draw the old ones.
        const auto odd_columns = [&](engine::Vector2i t) {
            ++asked;
            return t.x % 2 == 1;
        };
        // The first call has already counted its questions; starting again from 0 leaves those of
        // the second.
        asked = 0;
        region.show_only(c.view, c.inputs, odd_columns);
        EXPECT_EQ(asked > 0, c.asked);
        AtmosphereRegion fresh("Fresh");
        fresh.set_cover(cover);
        // When texels are asked again, the odd columns are the right answer; when not, the first
        // answer, yes everywhere, must still hold.
        if (c.asked) fresh.show_only(c.view, odd_columns);
        else fresh.show_only(view, [](engine::Vector2i) { return true; });
        // Texels are compared, not lists of rectangles, so the two regions may split the same area
        // differently.
        EXPECT_EQ(texels_of(region.drawn_rects(), w, h), texels_of(fresh.drawn_rects(), w, h));
    }
}

// Two regions over one backdrop, one given its coverage and one drawing the whole quad, each
// shown alone: the pictures must agree (the filtered coverage is 0 wherever the first leaves out).
class AtmosphereRegionPixels : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so it never draws without a GL
        // context.
        ASSERT_TRUE(gl.ok()) << gl.error;
        engine::Paths::set_data_root(SOURCE_ROOT);
        engine::Viewport::of_tree(&tree)->set_size({200, 120});
        engine::Viewport::of_tree(&tree)->set_clear_color({0.55f, 0.5f, 0.35f, 1});
        world = tree.get_root()->add_new<engine::Node2D>("World");
        world->set_scale({2, 2});  // the game's zoom: cells of 64 screen pixels
        world->set_position({-7, -5});
        world->set_texture_filter(engine::TextureFilter::LINEAR);
    }
    // The data root is static and outlives the fixture, so it is emptied again for the tests that
    // follow.
    void TearDown() override { engine::Paths::set_data_root({}); }

    // Both variants get the same mask, noise, drift and placement, so a difference between their
    // pictures has to come from `with_cover`, that is from the rectangles drawn.
    AtmosphereRegion* region(const std::string& shader_file, const Image& mask, bool with_cover) {
        auto* r = world->add_new<AtmosphereRegion>(with_cover ? "Cut" : "Whole");
        r->set_position({-32, -32});
        // One mask texel is one cell of 32 units. A mask six wide is 192 units, or 384 screen
        // pixels at scale 2, and starts at screen x -71, so it covers the 200 pixel view.
        r->set_size({static_cast<float>(mask.get_width() * 32), static_cast<float>(mask.get_height() * 32)});
        if (with_cover) r->set_cover(mask);
        const auto path = engine::Paths::data_path(shader_file);
        auto shader = path ? engine::Shader::load(path->string()) : nullptr;
        EXPECT_TRUE(shader) << shader_file;
        auto material = engine::ShaderMaterial::create(shader);
        const auto noise = game::AtmosphereNoise::images();
        material->set_shader_parameter("noise_texture", std::shared_ptr<const engine::Texture2D>(engine::Texture::create(noise->coverage)));
        material->set_shader_parameter("variation_texture", std::shared_ptr<const engine::Texture2D>(engine::Texture::create(noise->variation)));
        material->set_shader_parameter("coverage_texture", std::shared_ptr<const engine::Texture2D>(engine::Texture::create(mask)));
        material->set_shader_parameter("region_origin", r->get_position());
        material->set_shader_parameter("region_size", r->get_size());
        material->set_shader_parameter("shadow_strength", 0.9f);  // strong, so a difference would show
        material->set_shader_parameter("drift", engine::Vector2{531.0f, 247.5f});
        material->set_shader_parameter("fog_density", 0.9f);
        material->set_shader_parameter("drift_time", 37.25f);
        r->set_material(std::move(material));
        return r;
    }
    Image shown(AtmosphereRegion* visible, AtmosphereRegion* hidden) {
        visible->set_visible(true);
        hidden->set_visible(false);
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    }

    // Members are destroyed in reverse order, so the tree and the textures its nodes hold go
    // before the GL context they were drawn with.
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    engine::SceneTree tree;
    engine::Node2D* world = nullptr;
};

TEST_F(AtmosphereRegionPixels, CloudShadowsAndFogDrawnOverTheirCellsLookAsTheWholeQuadDrawnThem) {
    // In the view fall columns 1 to 4 and rows 1 and 2, so the covered cells seen are {2, 1}, {3,
    // 1} and {1, 2}; the one at {4, 4} lies below the view.
    const Image mask = picture({"......", "..##..", ".#....", "......", "....#.", "......"}, 255);
    for (const char* shader : {"shaders/cloud_shadows.glsl", "shaders/fog.glsl"}) {
        SCOPED_TRACE(shader);
        AtmosphereRegion* cut = region(shader, mask, true);
        AtmosphereRegion* whole = region(shader, mask, false);
        const Image from_cells = shown(cut, whole);
        const Image from_quad = shown(whole, cut);
        const engine::testkit::ImageDiff diff = engine::testkit::compare_images(from_cells, from_quad, 1);
        EXPECT_EQ(diff.pixels_over, 0) << diff.describe();
        // The overlay did draw: many pixels differ from the bare backdrop.
        cut->set_visible(false);
        whole->set_visible(false);
        gl.renderer->draw_frame(tree);
        const Image bare = gl.renderer->capture_frame();
        // Two blank pictures would agree as well. The view has 24000 pixels, and over 2000 of them
        // must have changed.
        EXPECT_GT(engine::testkit::compare_images(from_quad, bare, 2).pixels_over, 2000);
        // Makes sure the cut region took its cover over, so the match above was not between two
        // whole quads.
        EXPECT_EQ(cut->cover_rects().size(), AtmosphereRegion::covered_rects(mask).size());
        cut->queue_free();
        whole->queue_free();
        // The zero-length step lets the queued nodes go, so the next shader starts with an empty
        // world.
        tree.step(0.0);
    }
}

}  // namespace
