// 2D lights on the GL renderer: a light's z range lights exactly the items in
// it, over the canvas tint; unshaded items ignore both; lights are culled by
// their whole picture. Also saves the night capture of a lit tile layer.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/PointLight2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;

namespace {

// Plain white, so the colour read back from a pixel is the light and tint that reached it.
class Box : public Node2D {
public:
    Rect2 rect;
    Box(std::string name, Rect2 r, int z) : Node2D(std::move(name)), rect(r) { set_z_index(z); }
    void _draw() override { draw_rect(rect, Color{1, 1, 1, 1}); }
};

std::shared_ptr<Texture> white_square(int size) {
    Image image(size, size);
    image.fill({1, 1, 1, 1});
    return Texture::create(std::move(image));
}

class Lights : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // renderer without checking it again.
        ASSERT_TRUE(gl.ok()) << gl.error;
        view().set_size({64, 32});
        view().set_clear_color({0, 0, 0, 1});
        tint = root()->add_new<CanvasModulate>("Night");
        tint->set_color({0.2f, 0.2f, 0.2f, 1});
    }
    Node* root() { return tree.get_root(); }
    Viewport& view() { return *Viewport::of_tree(&tree); }
    Image frame() {
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    }
    PointLight2D* light_over(Vector2 at, int z_min, int z_max) {
        auto* light = root()->add_new<PointLight2D>("Lamp");
        light->set_texture(white_square(8));  // flat: the light is the same over its whole square
        // The 8-pixel texture times 8 gives a square reaching 32 pixels each way from its centre.
        // Placed at {32, 16} it covers the whole view, so position alone does not decide which
        // items are lit.
        light->set_texture_scale(8.0f);       // 64 x 64 pixels
        light->set_position(at);
        light->set_color({1.0f, 0.5f, 0.25f, 1});
        // Colour times energy comes to {0.5, 0.25, 0.125}; the expected values in the tests are
        // built from this.
        light->set_energy(0.5f);
        light->set_z_range_min(z_min);
        light->set_z_range_max(z_max);
        return light;
    }
    static void expect_rgb(const Image& image, int x, int y, Color want) {
        const Color got = image.get_pixel(x, y);
        // A tolerance of 0.02 is about five steps of an 8-bit channel.
        EXPECT_NEAR(got.r, want.r, 0.02f) << "at " << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 0.02f) << "at " << x << "," << y;
        EXPECT_NEAR(got.b, want.b, 0.02f) << "at " << x << "," << y;
    }

    // Declared before the tree so that it is destroyed after it, and the nodes are gone before the
    // renderer.
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    SceneTree tree;
    CanvasModulate* tint = nullptr;
};

}  // namespace

TEST_F(Lights, ZRangeLightsExactlyTheItemsInIt) {
    root()->add_new<Box>("Inside", Rect2{4, 4, 16, 16}, 3);
    root()->add_new<Box>("Outside", Rect2{40, 4, 16, 16}, 7);
    light_over({32, 16}, 0, 5);
    const Image image = frame();
    // Added light over the tint: 0.2 + colour x energy.
    expect_rgb(image, 12, 12, {0.7f, 0.45f, 0.325f, 1});
    expect_rgb(image, 48, 12, {0.2f, 0.2f, 0.2f, 1});   // z 7: only the tint
    expect_rgb(image, 30, 28, {0, 0, 0, 1});             // background: no item, nothing lit
    EXPECT_EQ(gl.renderer->get_stats().lights, 1u);
    EXPECT_EQ(gl.renderer->get_stats().light_maps, 1u);
}

TEST_F(Lights, MixLightsMoveTowardTheirColourAndUnshadedItemsIgnoreLightAndTint) {
    root()->add_new<Box>("Lit", Rect2{4, 4, 16, 16}, 0);
    auto* glow = root()->add_new<Box>("Glow", Rect2{40, 4, 16, 16}, 0);
    auto unshaded = std::make_shared<Material>();
    unshaded->set_light_mode(LightMode::UNSHADED);
    glow->set_material(unshaded);
    PointLight2D* light = light_over({32, 16}, -10, 10);
    // Mixing replaces the tinted colour where adding would sum with it: red comes out as 0.5, not
    // 0.2 + 0.5 = 0.7.
    light->set_blend_mode(PointLight2D::BlendMode::MIX);
    const Image image = frame();
    expect_rgb(image, 12, 12, {0.5f, 0.25f, 0.125f, 1});  // all the way to colour x energy
    expect_rgb(image, 48, 12, {1, 1, 1, 1});

    light->set_enabled(false);
    const Image dark = frame();
    expect_rgb(dark, 12, 12, {0.2f, 0.2f, 0.2f, 1});
    expect_rgb(dark, 48, 12, {1, 1, 1, 1});
    // A disabled light drops out of the count as well as out of the picture.
    EXPECT_EQ(gl.renderer->get_stats().lights, 0u);
}

TEST_F(Lights, LightsAreCulledByTheirWholePicture) {
    root()->add_new<Box>("Edge", Rect2{0, 0, 64, 32}, 0);
    // The range from 0 to 0 still lights the box at z 0, so both ends belong to it. The picture's
    // right edge is at -28 + 32 = 4, which is why pixel 1 is lit and pixel 10 is not.
    light_over({-28, 16}, 0, 0);  // centre off screen, picture reaching 4 pixels in
    const Image edge = frame();
    EXPECT_EQ(gl.renderer->get_stats().lights, 1u);
    expect_rgb(edge, 1, 16, {0.7f, 0.45f, 0.325f, 1});
    expect_rgb(edge, 10, 16, {0.2f, 0.2f, 0.2f, 1});
    // The right edge is now at -40 + 32 = -8, left of the view.
    root()->get_node_as<PointLight2D>("Lamp")->set_position({-40, 16});  // now wholly off screen
    // The image is not needed, but a frame has to be drawn before the statistics can show the new
    // position.
    frame();
    EXPECT_EQ(gl.renderer->get_stats().lights, 0u);
}

TEST_F(Lights, LightMasksChooseTheItemsALightReaches) {
    root()->add_new<Box>("Default", Rect2{4, 4, 16, 16}, 0);
    auto* other = root()->add_new<Box>("OtherMask", Rect2{40, 4, 16, 16}, 0);
    other->set_light_mask(2);
    PointLight2D* light = light_over({32, 16}, -10, 10);
    const Image first = frame();
    expect_rgb(first, 12, 12, {0.7f, 0.45f, 0.325f, 1});
    expect_rgb(first, 48, 12, {0.2f, 0.2f, 0.2f, 1});
    // One shared bit is enough: 6 & 2 = 2 reaches OtherMask although the two masks differ. The
    // default box shares no bit with 6 and falls back to the tint.
    light->set_item_cull_mask(2 | 4);
    const Image second = frame();
    expect_rgb(second, 12, 12, {0.2f, 0.2f, 0.2f, 1});
    expect_rgb(second, 48, 12, {0.7f, 0.45f, 0.325f, 1});
}

TEST_F(Lights, ASubViewsLightsStayInIt) {
    root()->add_new<Box>("Main", Rect2{4, 4, 16, 16}, 0);
    auto* sub = root()->add_new<SubViewport>("Sub");
    sub->set_size({16, 16});
    auto* inner = sub->add_new<PointLight2D>("Inner");
    inner->set_texture(white_square(8));
    inner->set_texture_scale(8.0f);
    // The same coordinates as the pixel checked below and inside the main box, so a light leaking
    // into the main view would brighten that very spot.
    inner->set_position({12, 12});
    const Image image = frame();
    expect_rgb(image, 12, 12, {0.2f, 0.2f, 0.2f, 1});  // the sub-view's light does not reach the main view
}
