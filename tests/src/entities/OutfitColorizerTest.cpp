// The outfit tint: frames cut from a sheet by its descriptor, still pictures
// recoloured through the mask and cropped, and the tint material.
#include <gtest/gtest.h>

#include "engine/io/Paths.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Viewport.h"
#include "src/entities/outfit_colorizer.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Value;
using game::OutfitColorizer;

// A 4 x 1 sheet of 8-pixel frames with its mask in the right half: frame 0
// has a pure red (body) stripe and a near-red one; frame 1 is empty.
std::shared_ptr<engine::Texture> mask_sheet() {
    Image sheet(32, 8);
    sheet.fill_rect({2, 2, 4, 2}, Color::from_rgba8(200, 200, 200));
    sheet.fill_rect({2, 4, 4, 2}, Color::from_rgba8(200, 200, 200));
    sheet.fill_rect({16 + 2, 2, 4, 2}, Color::from_rgba8(255, 0, 0));
    sheet.fill_rect({16 + 2, 4, 4, 2}, Color::from_rgba8(250, 0, 0));
    return engine::Texture::create(std::move(sheet));
}

TEST(OutfitColorizer, FramesAreTheDescriptorsSquaresOfTheSheet) {
    const auto sheet = engine::Texture::create(Image(16 * 10, 55 * 10));
    const Value descriptor = Value::parse(R"({"frame_size": 10, "columns": 8, "animations": {
        "walk_down": {"frames": [2, 18, 26, 34, 42], "fps": 8, "loop": true},
        "attack_up": {"frames": [48, 56, 56, 0, 9999, -1, "x"], "fps": 10, "loop": false},
        "idle_left": {"frames": [3]}}})");
    const auto frames = OutfitColorizer::build_sprite_frames(sheet, descriptor);
    EXPECT_EQ(frames->get_animation_names(), (std::vector<std::string>{"attack_up", "idle_left", "walk_down"}));
    const auto region = [&](const char* name, int i) {
        return dynamic_cast<const engine::AtlasTexture&>(*frames->get_frame_texture(name, i)).get_region();
    };
    EXPECT_EQ(region("walk_down", 0), engine::Rect2(engine::Vector2(20, 0), engine::Vector2(10, 10)));
    EXPECT_EQ(region("walk_down", 4), engine::Rect2(engine::Vector2(20, 50), engine::Vector2(10, 10)));
    EXPECT_EQ(frames->get_frame_count("attack_up"), 4);  // frames off the sheet and junk left out
    EXPECT_FALSE(frames->get_animation_loop("attack_up"));
    EXPECT_TRUE(frames->get_animation_loop("idle_left"));
    EXPECT_DOUBLE_EQ(frames->get_animation_speed("idle_left"), OutfitColorizer::DEFAULT_FPS);
}

TEST(OutfitColorizer, StillPictureTintsThroughAPureMaskColourOnly) {
    const auto sheet = mask_sheet();
    const auto frame = engine::AtlasTexture::create(sheet, engine::Rect2({0, 0}, {8, 8}));
    const auto still = OutfitColorizer::still_picture(frame, {{"body", Color(1, 0, 0)}, {"head", Color(0, 0, 1)}});
    ASSERT_NE(still, nullptr);
    const Image& picture = still->image();
    ASSERT_EQ(picture.get_size(), (engine::Vector2i{4, 4}));  // cropped to the visible pixels
    EXPECT_EQ(picture.get_pixel(0, 0), Color::from_rgba8(200, 0, 0));    // pure red mask: tinted
    EXPECT_EQ(picture.get_pixel(0, 2), Color::from_rgba8(200, 200, 200));  // near red: as drawn
    const auto plain = OutfitColorizer::still_picture(frame);
    EXPECT_EQ(plain->image().get_pixel(0, 0), Color::from_rgba8(200, 200, 200));
}

TEST(OutfitColorizer, StillPictureOfAnEmptyFrameOrNoFrameIsNone) {
    const auto sheet = mask_sheet();
    EXPECT_EQ(OutfitColorizer::still_picture(engine::AtlasTexture::create(sheet, engine::Rect2({8, 0}, {8, 8}))), nullptr);
    EXPECT_EQ(OutfitColorizer::still_picture(nullptr), nullptr);
}

TEST(OutfitColorizer, MaskRegionsAndTints) {
    EXPECT_EQ(OutfitColorizer::mask_region(Color::from_rgba8(255, 255, 0)), "head");
    EXPECT_EQ(OutfitColorizer::mask_region(Color::from_rgba8(0, 0, 255)), "feet");
    EXPECT_EQ(OutfitColorizer::mask_region(Color::from_rgba8(0, 254, 0)), "");
    EXPECT_EQ(OutfitColorizer::mask_region(Color::from_rgba8(255, 0, 0, 0)), "");
    const auto tints = OutfitColorizer::tints_from({{"head", "#00ff00"}, {"body", "blue"}, {"legs", 5}, {"feet", "#f8"}});
    ASSERT_EQ(tints.size(), 1u);
    EXPECT_EQ(tints.at("head"), Color(0, 1, 0));
}

TEST(OutfitColorizer, MaterialHasATintPerColouredRegion) {
    engine::Paths::set_data_root(SOURCE_ROOT);
    const auto material = OutfitColorizer::material({{"legs", Color(0, 0.5f, 1)}});
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->get_shader()->get_name(), "outfit_tint");
    for (const char* region : {"body", "head", "legs", "feet"}) EXPECT_TRUE(material->has_shader_parameter(region));
    EXPECT_EQ(material->get_parameters().size(), 1u);
    EXPECT_EQ(std::get<Color>(material->get_shader_parameter("legs")), Color(0, 0.5f, 1));
    EXPECT_EQ(std::get<Color>(material->get_shader_parameter("body")), Color(1, 1, 1, 1));  // as drawn
    EXPECT_NE(OutfitColorizer::material({}), material);  // a new one each time
    engine::Paths::set_data_root({});
}

TEST(OutfitColorizer, TheShaderTintsThroughAPureMaskColourAndNotANearOne) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    engine::Paths::set_data_root(SOURCE_ROOT);
    const Value descriptor = {{"frame_size", 8}, {"columns", 4}, {"animations", {{"idle_down", {{"frames", {0}}}}}}};
    engine::SceneTree tree;
    engine::Viewport* view = engine::Viewport::of_tree(&tree);
    view->set_size({16, 16});
    view->set_clear_color({0, 0, 0, 1});
    view->set_default_texture_filter(engine::TextureFilter::NEAREST);
    auto* sprite = tree.get_root()->add_new<engine::AnimatedSprite2D>("Look");
    sprite->set_sprite_frames(OutfitColorizer::build_sprite_frames(mask_sheet(), descriptor));
    sprite->set_animation("idle_down");
    sprite->set_centered(false);
    sprite->set_scale({2, 2});
    sprite->set_material(OutfitColorizer::material({{"body", Color(0, 0, 1)}}));
    gl.renderer->draw_frame(tree);
    EXPECT_EQ(gl.renderer->get_shader_errors(), "");
    const Image picture = gl.renderer->capture_frame();
    const Color pure = picture.get_pixel(6, 5);
    const Color near = picture.get_pixel(6, 9);
    EXPECT_NEAR(pure.r, 0.0, 1.0 / 255);
    EXPECT_NEAR(pure.b, 200.0 / 255, 1.5 / 255);
    EXPECT_NEAR(near.r, 200.0 / 255, 1.5 / 255);
    EXPECT_NEAR(near.g, 200.0 / 255, 1.5 / 255);
    engine::Paths::set_data_root({});
}

}  // namespace
