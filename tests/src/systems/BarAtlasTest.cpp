// The overhead displays' atlas keeps a white block apart from its pictures, so a display's
// plain plates go out in the draw of its bars and badge, looking as drawn apart.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/TextureRect.h"
#include "src/systems/bar_atlas.h"
#include "tests/support/render/PictureView.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

// Both tests walk this list, and the first entry also serves to reach the page that the pictures
// share.
constexpr std::string_view PICTURES[] = {"HpBarEmpty.png", "HpBarFull.png", "ManaBarFull.png", "BadgePlayer.png",
                                         "BadgeBossAggressive.png", "ProgressBarFull.png", "GhostBar.png"};

// The destructor resets the global data root even when a failed ASSERT leaves the test early. An
// instance has to exist before the first call of region(), since the atlas finds its pictures
// through that root.
struct DataRoot {
    DataRoot() { engine::Paths::set_data_root(SOURCE_ROOT); }
    ~DataRoot() { engine::Paths::set_data_root({}); }
};

const engine::AtlasTexture& region(std::string_view file) {
    const engine::TextureRef picture = game::BarAtlas::get(file);
    EXPECT_NE(picture, nullptr) << file;
    // The local handle ends with this function, so the returned reference relies on the atlas
    // keeping the texture alive. A picture that is not an atlas region makes the cast to a
    // reference throw, which fails the test.
    return dynamic_cast<const engine::AtlasTexture&>(*picture);
}

TEST(BarAtlas, ItsWhiteBlockIsWhiteAndTwoPixelsClearOfEveryPicture) {
    DataRoot root;
    const auto* page = dynamic_cast<const engine::GpuPageTexture*>(region(PICTURES[0]).get_source());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->has_white_spot());
    const Vector2 size = page->get_size();
    // white_uv() is a fraction of the page, so multiplying by the page size gives the middle of
    // the white block in pixels. With a block side of 4 and a middle at 10,10, half would be 2 and
    // the block would run from 8 to 12 on both axes.
    const Vector2 middle{page->white_uv().x * size.x, page->white_uv().y * size.y};
    const float half = engine::GpuPageTexture::WHITE_SPOT / 2.0f;
    const Rect2 block{middle - Vector2{half, half}, Vector2{2 * half, 2 * half}};
    const engine::Image pixels = page->get_image();
    for (int y = 0; y < engine::GpuPageTexture::WHITE_SPOT; ++y)
        for (int x = 0; x < engine::GpuPageTexture::WHITE_SPOT; ++x)
            EXPECT_EQ(pixels.get_pixel(static_cast<int>(block.position.x) + x, static_cast<int>(block.position.y) + y),
                      Color(1, 1, 1, 1));
    for (std::string_view file : PICTURES)
        EXPECT_FALSE(region(file).get_region().grow(2.0f).intersects(block)) << file;
}

// A badge, a plate over it, bars, another plate: one draw from the atlas, the same picture as
// each of them drawn from a picture of its own.
TEST(BarAtlas, PlatesAmongTheDisplaysPicturesAreDrawnWithThemPixelForPixel) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    DataRoot root;
    // Each call builds a fresh tree with the same layout, and only the textures' origin differs,
    // so any difference between the two frames comes from the atlas.
    auto draw = [&](bool from_atlas) {
        engine::SceneTree tree;
        engine::testkit::picture_view(tree, {96, 64}, {0.1f, 0.2f, 0.3f, 1});
        // Positions and the 1.5 scale are fractional on purpose: the first picture sits at 1.5,
        // 3.625. Texels are then blended at the edges, where a neighbour's pixels on the page
        // would show.
        float x = 1.5f;
        for (std::string_view file : PICTURES) {
            const engine::AtlasTexture& packed = region(file);
            // The copy holds just the region's own pixels, so this texture has no neighbours that
            // could bleed in and serves as the reference.
            engine::TextureRef own = engine::Texture::create(packed.get_image());
            auto* picture = tree.get_root()->add_new<engine::TextureRect>(std::string(file));
            picture->set_texture(from_atlas ? game::BarAtlas::get(file) : own);
            picture->set_position({x, 3.25f + x / 4});
            picture->set_size(packed.get_size() * 1.5f);
            auto* plate = tree.get_root()->add_new<engine::ColorRect>(std::string(file) + "Plate");
            // Half transparency makes the order of drawing visible: a plate drawn before the
            // picture it covers would blend differently. Joining the draws must therefore keep the
            // order in which the nodes were added.
            plate->set_color({0.9f, 0.4f, 0.1f, 0.5f});
            plate->set_position({x + 2, 4.0f + x / 3});
            plate->set_size({9, 5});
            x += 11.0f;
        }
        gl.renderer->draw_frame(tree);
        return std::pair{gl.renderer->capture_frame(), gl.renderer->get_stats().draw_calls};
    };
    const auto [apart, apart_calls] = draw(false);
    const auto [together, together_calls] = draw(true);
    // This guards the test itself: if the separate pictures were already drawn in one or two
    // calls, the single call below would prove nothing. In the atlas version all 14 rectangles,
    // seven pictures and seven plates, share one call.
    EXPECT_GT(apart_calls, 2u);
    EXPECT_EQ(together_calls, 1u);
    EXPECT_EQ(together, apart);
}

}  // namespace
