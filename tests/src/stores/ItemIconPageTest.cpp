// Item icons are drawn from the interface's shared page: a row of slots with their icons goes
// out in one draw and looks as the icons' own pictures drew it; the same pixels read again land
// in the same place, and a picture too large for the page keeps its own.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/SceneTree.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/TextureRect.h"
#include "src/core/packaged_asset.h"
#include "src/core/ui_picture_page.h"
#include "tests/src/stores/items_test_kit.h"
#include "tests/support/render/PictureView.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Color;
using items_test::ItemsFixture;
namespace fs = std::filesystem;

// Each test writes its own pictures and definitions below the fixture's root and calls
// start_items() afterwards, so the catalog starts with them in place.
class ItemIconPage : public ItemsFixture {
protected:
    // An icon of `size` with a pattern of its own (`salt`), edges and a see-through corner.
    void write_pattern(const std::string& id, int size, int salt) const {
        // The salt shifts red and green, so icons with different salts differ. With salt 1, pixel
        // (5, 2) is red 5*7+1 = 36, green 2*11+3 = 25, blue 5^2 = 7 and opaque, while pixel (0, 0)
        // is fully transparent.
        engine::Image image(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                image.set_pixel(x, y, Color::from_rgba8((x * 7 + salt) % 256, (y * 11 + salt * 3) % 256, (x ^ y) % 256,
                                                        x < 4 && y < 4 ? 0 : 255));
        const fs::path path = root / "assets" / "items" / (id + ".png");
        // A failed save leaves this helper at once, so no definition is written for an icon
        // without a picture.
        ASSERT_TRUE(image.save_png(path.string()));
        write_def({{"id", id}});
    }
};

// Gives the icon's region when its source is the shared page, and null for a null icon, a plain
// picture or a region of something else. The pointer is borrowed and does not keep the texture
// alive.
const engine::AtlasTexture* on_page(const engine::TextureRef& icon) {
    const auto* region = dynamic_cast<const engine::AtlasTexture*>(icon.get());
    return region && dynamic_cast<const engine::GpuPageTexture*>(region->get_source()) ? region : nullptr;
}

TEST_F(ItemIconPage, AnIconIsARegionOfTheSharedPageWithItsOwnPixelsAndALargeOneKeepsItsPicture) {
    write_pattern("ring", 32, 1);
    write_pattern("ring_copy", 32, 1);  // the same pixels under another id
    // One pixel over the limit on each side, the smallest square that must stay off the page.
    write_pattern("banner", game::UiPicturePage::MAX_SIDE + 1, 2);
    game::ItemsDB& db = start_items();
    const engine::TextureRef ring = db.get_icon("ring");
    const engine::AtlasTexture* region = on_page(ring);
    ASSERT_NE(region, nullptr);
    // Asking again gives the same texture, not a second region with equal pixels.
    EXPECT_EQ(db.get_icon("ring"), ring);
    // The same file loaded without the catalog is the reference: being placed on the page must
    // change neither size nor pixels.
    const auto own = game::PackagedAsset::load_texture(game::ItemsDB::icon_path("ring"));
    ASSERT_TRUE(own);
    EXPECT_EQ(ring->get_size(), own->get_size());
    EXPECT_EQ(ring->get_image(), own->image());
    const engine::AtlasTexture* copy = on_page(db.get_icon("ring_copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_region(), region->get_region());
    const engine::TextureRef banner = db.get_icon("banner");
    // on_page also answers null for a missing texture, so the picture has to be shown to exist
    // before the next check means anything.
    ASSERT_TRUE(banner);
    EXPECT_EQ(on_page(banner), nullptr);
    EXPECT_EQ(banner->get_size().x, game::UiPicturePage::MAX_SIDE + 1);
}

TEST_F(ItemIconPage, ARowOfSlotsAndTheirIconsIsOneDrawLookingAsTheIconsOwnPictures) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    const std::string ids[] = {"sword", "potion", "ring", "boots"};
    // The salts are 10, 50, 90 and 130, so the four icons have different pixels and cannot share
    // one place on the page.
    for (int i = 0; i < 4; ++i) write_pattern(ids[i], 32, 10 + 40 * i);
    game::ItemsDB& db = start_items();
    // Each call builds a new scene and gives back the frame with its draw count. The two modes
    // differ only in where the icon textures come from: the catalog, or each icon's own file.
    auto draw = [&](bool from_catalog, float scale) {
        engine::SceneTree scene;
        engine::testkit::picture_view(scene, {200, 64}, {0.2f, 0.1f, 0.1f, 1});
        for (int i = 0; i < 4; ++i) {
            // The icons start at x 4.5, 52.5, 100.5 and 148.5, and at y 4.25, so they lie off the
            // pixel grid. Filtering then samples across icon edges, where colour from a neighbour
            // on the page would show.
            const float x = 4.5f + static_cast<float>(i) * 48.0f;
            auto* slot = scene.get_root()->add_new<engine::ColorRect>("Slot" + std::to_string(i));
            slot->set_color({0.3f, 0.3f, 0.35f, 0.8f});
            slot->set_position({x - 2, 2});
            slot->set_size({44, 44});
            auto* icon = scene.get_root()->add_new<engine::TextureRect>("Icon" + std::to_string(i));
            icon->set_texture(from_catalog ? db.get_icon(ids[i])
                                           : game::PackagedAsset::load_texture(game::ItemsDB::icon_path(ids[i])));
            icon->set_position({x, 4.25f});
            icon->set_size({32 * scale, 32 * scale});
        }
        gl.renderer->draw_frame(scene);
        return std::pair{gl.renderer->capture_frame(), gl.renderer->get_stats().draw_calls};
    };
    // At 1.25 the 32 pixel icons are drawn 40 pixels wide, so the comparison also covers scaled
    // sampling.
    for (const float scale : {1.0f, 1.25f}) {
        const auto [apart, apart_calls] = draw(false, scale);
        const auto [together, together_calls] = draw(true, scale);
        // Separate pictures need more than one draw in the same scene, which shows that the single
        // draw below comes from sharing the page.
        EXPECT_GT(apart_calls, 1u) << scale;
        EXPECT_EQ(together_calls, 1u) << scale;
        // The frames must be equal pixel for pixel; no tolerance is allowed.
        EXPECT_EQ(together, apart) << scale;
    }
}

}  // namespace
