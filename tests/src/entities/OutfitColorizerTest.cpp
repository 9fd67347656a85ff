// The outfit tint: frames cut from a sheet by its descriptor, still pictures
// recoloured through the mask and cropped, and the tint material.
#include <gtest/gtest.h>

#include "engine/io/Paths.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Viewport.h"
#include "src/stores/outfit_colorizer.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Value;
using game::OutfitColorizer;

// A 4 x 1 sheet of 8-pixel frames with its mask in the right half: frame 0
// has a pure red (body) stripe and a near-red one; frame 1 is empty.
std::shared_ptr<engine::Texture> mask_sheet() {
    // The left 16 pixels hold the two frames, the right 16 their masks, so the mask of a pixel
    // lies 16 to its right.
    Image sheet(32, 8);
    // Two grey stripes, rows 2-3 and 4-5, in columns 2 to 5. Together they make the 4 x 4 visible
    // area that the cropping tests expect.
    sheet.fill_rect({2, 2, 4, 2}, Color::from_rgba8(200, 200, 200));
    sheet.fill_rect({2, 4, 4, 2}, Color::from_rgba8(200, 200, 200));
    sheet.fill_rect({16 + 2, 2, 4, 2}, Color::from_rgba8(255, 0, 0));
    // 250 instead of 255 in red: close to the body marker, but not equal to it, so this stripe
    // must never be tinted.
    sheet.fill_rect({16 + 2, 4, 4, 2}, Color::from_rgba8(250, 0, 0));
    return engine::Texture::create(std::move(sheet));
}

TEST(OutfitColorizer, FramesAreTheDescriptorsSquaresOfTheSheet) {
    // 160 x 550 pixels: 16 cells across, of which the descriptor's 8 columns cover the left half,
    // and 55 rows.
    const auto sheet = engine::Texture::create(Image(16 * 10, 55 * 10));
    const Value descriptor = Value::parse(R"({"frame_size": 10, "columns": 8, "animations": {
        "walk_down": {"frames": [2, 18, 26, 34, 42], "fps": 8, "loop": true},
        "attack_up": {"frames": [48, 56, 56, 0, 9999, -1, "x"], "fps": 10, "loop": false},
        "idle_left": {"frames": [3]}}})");
    const auto frames = OutfitColorizer::build_sprite_frames(sheet, descriptor);
    // Names come back in alphabetical order, not in the descriptor's.
    EXPECT_EQ(frames->get_animation_names(), (std::vector<std::string>{"attack_up", "idle_left", "walk_down"}));
    const auto region = [&](const char* name, int i) {
        // The cast is to a reference, so a frame that is not a cut of the sheet throws and fails
        // the test instead of being read wrongly.
        return dynamic_cast<const engine::AtlasTexture&>(*frames->get_frame_texture(name, i)).get_region();
    };
    // A frame number counts along the 8 columns, then down. Frame 2 is column 2, row 0, at (20,
    // 0); frame 42 is 5 * 8 + 2, so column 2, row 5, at (20, 50).
    EXPECT_EQ(region("walk_down", 0), engine::Rect2(engine::Vector2(20, 0), engine::Vector2(10, 10)));
    EXPECT_EQ(region("walk_down", 4), engine::Rect2(engine::Vector2(20, 50), engine::Vector2(10, 10)));
    // 48, 56, 56 and 0 remain: a repeated number is kept as a frame of its own.
    EXPECT_EQ(frames->get_frame_count("attack_up"), 4);  // frames off the sheet and junk left out
    EXPECT_FALSE(frames->get_animation_loop("attack_up"));
    // This animation gives neither "loop" nor "fps", so both defaults show: it loops, at
    // DEFAULT_FPS.
    EXPECT_TRUE(frames->get_animation_loop("idle_left"));
    EXPECT_DOUBLE_EQ(frames->get_animation_speed("idle_left"), OutfitColorizer::DEFAULT_FPS);
}

TEST(OutfitColorizer, StillPictureTintsThroughAPureMaskColourOnly) {
    const auto sheet = mask_sheet();
    const auto frame = engine::AtlasTexture::create(sheet, engine::Rect2({0, 0}, {8, 8}));
    // The head tint is there to be ignored, as no mask pixel in this frame marks the head.
    const auto still = OutfitColorizer::still_picture(frame, {{"body", Color(1, 0, 0)}, {"head", Color(0, 0, 1)}});
    ASSERT_NE(still, nullptr);
    const Image& picture = still->image();
    ASSERT_EQ(picture.get_size(), (engine::Vector2i{4, 4}));  // cropped to the visible pixels
    // After the crop, (0, 0) is sheet pixel (2, 2) and (0, 2) is (2, 4), one in each stripe. Grey
    // 200 times the tint (1, 0, 0) gives (200, 0, 0).
    EXPECT_EQ(picture.get_pixel(0, 0), Color::from_rgba8(200, 0, 0));    // pure red mask: tinted
    EXPECT_EQ(picture.get_pixel(0, 2), Color::from_rgba8(200, 200, 200));  // near red: as drawn
    // Without tints the picture is still cut and cropped, but keeps its drawn colours.
    const auto plain = OutfitColorizer::still_picture(frame);
    EXPECT_EQ(plain->image().get_pixel(0, 0), Color::from_rgba8(200, 200, 200));
}

TEST(OutfitColorizer, StillPictureOfAnEmptyFrameOrNoFrameIsNone) {
    const auto sheet = mask_sheet();
    // The second frame has no visible pixel, so there is nothing to crop to and the result is null
    // rather than an empty picture. A null frame gives the same answer.
    EXPECT_EQ(OutfitColorizer::still_picture(engine::AtlasTexture::create(sheet, engine::Rect2({8, 0}, {8, 8}))), nullptr);
    EXPECT_EQ(OutfitColorizer::still_picture(nullptr), nullptr);
}

TEST(OutfitColorizer, MaskRegionsAndTints) {
    // A marker must match exactly and be visible: green 254 instead of 255 names no region, and
    // neither does pure red with alpha 0.
    EXPECT_EQ(OutfitColorizer::mask_region(Color::from_rgba8(255, 255, 0)), "head");
    EXPECT_EQ(OutfitColorizer::mask_region(Color::from_rgba8(0, 0, 255)), "feet");
    EXPECT_EQ(OutfitColorizer::mask_region(Color::from_rgba8(0, 254, 0)), "");
    EXPECT_EQ(OutfitColorizer::mask_region(Color::from_rgba8(255, 0, 0, 0)), "");
    // Only the full hex colour survives. A colour name, a number and a hex string that is too
    // short are dropped one by one, without spoiling the valid entry.
    const auto tints = OutfitColorizer::tints_from({{"head", "#00ff00"}, {"body", "blue"}, {"legs", 5}, {"feet", "#f8"}});
    ASSERT_EQ(tints.size(), 1u);
    EXPECT_EQ(tints.at("head"), Color(0, 1, 0));
}

// The shader parameters hold three floats without alpha, so colours are compared in that form.
engine::Vector3f rgb(const Color& c) { return {c.r, c.g, c.b}; }

TEST(OutfitColorizer, MaterialSetsEveryRegionWhiteWhereNoTintIsGiven) {
    // The data root is shared by the whole process. It is set before the first material is asked
    // for and cleared at the end, so other tests do not inherit it.
    engine::Paths::set_data_root(SOURCE_ROOT);
    const auto material = OutfitColorizer::material({{"legs", Color(0, 0.5f, 1)}});
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->get_shader()->get_name(), "outfit_tint");
    // std::get throws on another type, so these lines check the stored type as well as the value.
    EXPECT_EQ(std::get<bool>(material->get_shader_parameter("outfit_tinted")), true);
    EXPECT_EQ(std::get<engine::Vector3f>(material->get_shader_parameter("outfit_legs")), rgb(Color(0, 0.5f, 1)));
    // White is the neutral tint: multiplying by 1 leaves the drawn grey as it is.
    for (const char* region : {"outfit_body", "outfit_head", "outfit_feet"})
        EXPECT_EQ(std::get<engine::Vector3f>(material->get_shader_parameter(region)), rgb(Color(1, 1, 1))) << region;
    EXPECT_NE(OutfitColorizer::material({}), material);  // a new one each time
    // Characters in one look share one material (and so one batch); another look has its own.
    const auto shared = OutfitColorizer::shared_material({{"legs", Color(0, 0.5f, 1)}});
    // An explicit white body equals a body left out, so both descriptions must lead to the same
    // object. The changed blue in the next check, 0.9 against 1, is a different look.
    EXPECT_EQ(OutfitColorizer::shared_material({{"legs", Color(0, 0.5f, 1)}, {"body", Color(1, 1, 1)}}), shared);
    EXPECT_NE(OutfitColorizer::shared_material({{"legs", Color(0, 0.5f, 0.9f)}}), shared);

    // set_tints again with body only: the others go back to white, a dark body is lifted.
    OutfitColorizer::set_tints(*material, {{"body", Color(0, 0, 0)}});
    EXPECT_EQ(std::get<engine::Vector3f>(material->get_shader_parameter("outfit_legs")), rgb(Color(1, 1, 1)));
    const float m = OutfitColorizer::MIN_TINT_VALUE;
    // Black has no hue to keep, so it is lifted to an even grey at the least brightness.
    EXPECT_EQ(std::get<engine::Vector3f>(material->get_shader_parameter("outfit_body")), (engine::Vector3f{m, m, m}));

    // Copying: from a tinted material the colours come along; from another shader only the switch, off.
    auto effect = OutfitColorizer::material({});
    // The colours are copied as already resolved: the target gets the lifted grey, not the black
    // that was asked for.
    OutfitColorizer::copy_tints(material.get(), *effect);
    EXPECT_EQ(std::get<engine::Vector3f>(effect->get_shader_parameter("outfit_body")), (engine::Vector3f{m, m, m}));
    EXPECT_TRUE(std::get<bool>(effect->get_shader_parameter("outfit_tinted")));
    // A shader that knows nothing of outfits, to stand for a source without tints.
    const auto other = engine::Shader::load(std::string(SOURCE_ROOT) + "/shaders/tile_highlight.glsl");
    ASSERT_NE(other, nullptr);
    const auto plain = engine::ShaderMaterial::create(other);
    OutfitColorizer::copy_tints(plain.get(), *effect);
    EXPECT_FALSE(std::get<bool>(effect->get_shader_parameter("outfit_tinted")));
    // The old colour stays in the target; only the switch decides whether it shows.
    EXPECT_EQ(std::get<engine::Vector3f>(effect->get_shader_parameter("outfit_body")), (engine::Vector3f{m, m, m}));
    // A null source is accepted and acts like a foreign shader. The switch is already off here
    // from the step before.
    OutfitColorizer::copy_tints(nullptr, *effect);
    EXPECT_FALSE(std::get<bool>(effect->get_shader_parameter("outfit_tinted")));
    engine::Paths::set_data_root({});
}

TEST(OutfitColorizer, ResolveTintLiftsDarkTintsToTheLeastBrightnessKeepingTheirHue) {
    // About 0.141. A tint whose largest channel is below this is scaled up until that channel
    // reaches it.
    const float m = 36.0f / 255.0f;
    struct Case {
        const char* what;
        Color tint, resolved;
    };
    // For the dim hue the largest channel is 0.1, so the factor is m / 0.1, about 1.41. Green goes
    // from 0.05 to m / 2, and the 2 to 1 ratio of red to green holds. Black cannot be scaled and
    // becomes grey, and alpha passes through unchanged.
    for (const Case& c : {Case{"black", {0, 0, 0, 0.5f}, {m, m, m, 0.5f}},
                          Case{"red 0.07", {0.07f, 0, 0}, {m, 0, 0}},
                          Case{"dim hue kept", {0.1f, 0.05f, 0}, {m, m / 2, 0}},
                          Case{"bright enough", {0.5f, 0.1f, 0.1f}, {0.5f, 0.1f, 0.1f}}}) {
        const Color r = OutfitColorizer::resolve_tint(c.tint);
        EXPECT_NEAR(r.r, c.resolved.r, 1e-6) << c.what;
        EXPECT_NEAR(r.g, c.resolved.g, 1e-6) << c.what;
        EXPECT_NEAR(r.b, c.resolved.b, 1e-6) << c.what;
        EXPECT_FLOAT_EQ(r.a, c.resolved.a) << c.what;
    }
}

TEST(OutfitColorizer, BakingTintsOnlyExactVisibleMarkersThroughTablesThatCutTowardZero) {
    // One row: each pixel 200 grey with its own mask pixel below.
    struct Case {
        const char* what;
        Color mask;
        Color tint;  // the body's
        // The base is 200, so 100 means the 0.5 tint was applied and 200 that the pixel was left
        // alone.
        int red_after;
    };
    // Any alpha above 0 makes a marker count, even 1 of 255, and the tint then works at full
    // strength, not in proportion to the mask's alpha.
    const Case cases[] = {
        {"pure red, full alpha", Color::from_rgba8(255, 0, 0), {0.5f, 1, 1}, 100},
        {"pure red, alpha 1 of 255", Color::from_rgba8(255, 0, 0, 1), {0.5f, 1, 1}, 100},
        {"near red", Color::from_rgba8(254, 0, 0), {0.5f, 1, 1}, 200},
        {"pure red, transparent", Color::from_rgba8(255, 0, 0, 0), {0.5f, 1, 1}, 200},
        {"0.999 cuts 199.8 to 199", Color::from_rgba8(255, 0, 0), {0.999f, 1, 1}, 199},
        {"yellow is the head, untinted here", Color::from_rgba8(255, 255, 0), {0.5f, 1, 1}, 200},
    };
    Image base(static_cast<int>(std::size(cases)), 1), mask(static_cast<int>(std::size(cases)), 1);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        // The odd alpha of 77 lets the check below tell a kept alpha from one overwritten by the
        // mask's or the tint's.
        base.set_pixel(i, 0, Color::from_rgba8(200, 200, 200, 77));
        mask.set_pixel(i, 0, cases[i].mask);
    }
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        // The whole row is baked with this case's tint, but only the case's own column is read;
        // the other columns belong to other tints.
        const Image out = OutfitColorizer::bake_image(base, mask, {{"body", cases[i].tint}});
        const std::uint8_t* px = out.pixel_ptr(i, 0);
        EXPECT_EQ(px[0], cases[i].red_after) << cases[i].what;
        // Green has a factor of 1 in these tints, so it must stay 200 whether or not the pixel is
        // tinted.
        EXPECT_EQ(px[1], 200) << cases[i].what;
        EXPECT_EQ(px[3], 77) << cases[i].what;  // alpha stays
    }
    // No region given: the base as it was.
    EXPECT_EQ(OutfitColorizer::bake_image(base, mask, {}).get_data(), base.get_data());
}

TEST(OutfitColorizer, AStillPictureWhoseMaskFallsOutsideTheSheetStaysUntinted) {
    const auto sheet = mask_sheet();
    // A cell reaching into the mask half has no mask beside it: cropped, untinted.
    const auto frame = engine::AtlasTexture::create(sheet, engine::Rect2({12, 0}, {8, 8}));
    // The cell covers columns 12 to 19, so its mask would lie at 28 to 35, past the sheet's width
    // of 32. The blue tint must then be dropped whole, not applied to the part that fits.
    const auto still = OutfitColorizer::still_picture(frame, {{"body", Color(0, 0, 1)}});
    ASSERT_NE(still, nullptr);
    // The first visible pixel of the cell is sheet pixel (18, 2), in the mask's pure red stripe;
    // had it been tinted, it would not still be red.
    EXPECT_EQ(still->image().get_pixel(0, 0), Color::from_rgba8(255, 0, 0));  // the mask's own red, as drawn
}

TEST(OutfitColorizer, TheShaderTintsThroughAPureMaskColourAndNotANearOne) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    // The renderer is used below, so a failed context must end the test here.
    ASSERT_TRUE(gl.ok()) << gl.error;
    engine::Paths::set_data_root(SOURCE_ROOT);
    const Value descriptor = {{"frame_size", 8}, {"columns", 4}, {"animations", {{"idle_down", {{"frames", {0}}}}}}};
    engine::SceneTree tree;
    engine::Viewport* view = engine::Viewport::of_tree(&tree);
    // The 8-pixel cell drawn at scale 2 fills this view exactly, so screen pixel (x, y) shows cell
    // pixel (x / 2, y / 2).
    view->set_size({16, 16});
    view->set_clear_color({0, 0, 0, 1});
    // Smooth filtering would mix neighbouring mask pixels, and a marker must match exactly to
    // tint.
    view->set_default_texture_filter(engine::TextureFilter::NEAREST);
    auto* sprite = tree.get_root()->add_new<engine::AnimatedSprite2D>("Look");
    sprite->set_sprite_frames(OutfitColorizer::build_sprite_frames(mask_sheet(), descriptor));
    sprite->set_animation("idle_down");
    // Puts the cell's top left corner at the origin; a centred sprite would shift the pixels read
    // below.
    sprite->set_centered(false);
    sprite->set_scale({2, 2});
    sprite->set_material(OutfitColorizer::material({{"body", Color(0, 0, 1)}}));
    gl.renderer->draw_frame(tree);
    // Checked before the pixels, as colours drawn by a broken shader would say nothing about
    // tinting.
    EXPECT_EQ(gl.renderer->get_shader_errors(), "");
    const Image picture = gl.renderer->capture_frame();
    // Screen (6, 5) is cell (3, 2), in the pure red stripe; (6, 9) is cell (3, 4), in the near-red
    // one. The first turns from grey 200 to blue 200, the second stays grey.
    const Color pure = picture.get_pixel(6, 5);
    const Color near = picture.get_pixel(6, 9);
    EXPECT_NEAR(pure.r, 0.0, 1.0 / 255);
    EXPECT_NEAR(pure.b, 200.0 / 255, 1.5 / 255);
    EXPECT_NEAR(near.r, 200.0 / 255, 1.5 / 255);
    EXPECT_NEAR(near.g, 200.0 / 255, 1.5 / 255);
    engine::Paths::set_data_root({});
}

TEST(OutfitColorizer, TheShaderDrawsWhatTheBakeMakesPixelForPixel) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    engine::Paths::set_data_root(SOURCE_ROOT);
    // One 8 x 8 cell of varied greys; its mask marks every region, near-markers and holes.
    Image sheet(32, 8);
    // The last entry, pure red at alpha 128, is a valid marker and must tint like the opaque one.
    // The one with alpha 0 must not.
    const Color masks[] = {Color::from_rgba8(255, 0, 0), Color::from_rgba8(255, 255, 0), Color::from_rgba8(0, 255, 0),
                           Color::from_rgba8(0, 0, 255), Color::from_rgba8(254, 0, 0), Color::from_rgba8(255, 0, 0, 0),
                           Color::from_rgba8(10, 20, 30), Color::from_rgba8(255, 0, 0, 128)};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The factors keep all channels within a byte: red runs from 40 to 215, green from 90
            // to 230, blue from 72 to 198.
            sheet.set_pixel(x, y, Color::from_rgba8(40 + x * 25, 230 - y * 20, 128 + x * 10 - y * 8));
            // The eight masks run along diagonals, so each row and each column meets every one of
            // them.
            sheet.set_pixel(16 + x, y, masks[(x + y) % 8]);
        }
    // The head's black also tests that both paths lift dark tints alike. The body's blue of 0.07
    // is not lifted, because its green channel is already bright.
    const OutfitColorizer::Tints tints = {{"body", Color(0.5f, 0.999f, 0.07f)},
                                          {"head", Color(0.0f, 0.0f, 0.0f)},
                                          {"legs", Color(0.2f, 0.6f, 1.0f)}};  // feet: white
    const Image baked = OutfitColorizer::bake_image(sheet.get_region({0, 0, 8, 8}), sheet.get_region({16, 0, 8, 8}), tints);

    const Value descriptor = {{"frame_size", 8}, {"columns", 4}, {"animations", {{"idle_down", {{"frames", {0}}}}}}};
    engine::SceneTree tree;
    engine::Viewport* view = engine::Viewport::of_tree(&tree);
    // One screen pixel for each cell pixel, so the two pictures can be compared at equal
    // coordinates.
    view->set_size({8, 8});
    view->set_clear_color({0, 0, 0, 1});
    view->set_default_texture_filter(engine::TextureFilter::NEAREST);
    auto* sprite = tree.get_root()->add_new<engine::AnimatedSprite2D>("Look");
    sprite->set_sprite_frames(OutfitColorizer::build_sprite_frames(engine::Texture::create(Image(sheet)), descriptor));
    sprite->set_animation("idle_down");
    sprite->set_centered(false);
    sprite->set_material(OutfitColorizer::material(tints));
    gl.renderer->draw_frame(tree);
    ASSERT_EQ(gl.renderer->get_shader_errors(), "");
    const Image drawn = gl.renderer->capture_frame();
    int worst = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::uint8_t* b = baked.pixel_ptr(x, y);
            // The drawn colour is in floats, so it is rounded back to bytes before it is set
            // against the baked ones.
            const Color d = drawn.get_pixel(x, y);
            const int dr = std::abs(static_cast<int>(std::lround(d.r * 255)) - b[0]);
            const int dg = std::abs(static_cast<int>(std::lround(d.g * 255)) - b[1]);
            const int db = std::abs(static_cast<int>(std::lround(d.b * 255)) - b[2]);
            worst = std::max({worst, dr, dg, db});
            // The bake cuts toward zero, the shader rounds: at most one step apart.
            EXPECT_LE(std::max({dr, dg, db}), 1) << x << "," << y;
        }
    EXPECT_LE(worst, 1);
    engine::Paths::set_data_root({});
}

// Characters of one sheet in different looks share one draw, and each shows its own
// tints as the bake makes them; a plain copy of a look (no vertex words) still tints
// through its uniforms, in a draw of its own.
TEST(OutfitColorizer, LooksOfOneSheetDrawInOneBatchEachInItsOwnTints) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    engine::Paths::set_data_root(SOURCE_ROOT);
    const auto sheet = mask_sheet();
    const Value descriptor = {{"frame_size", 8}, {"columns", 4}, {"animations", {{"idle_down", {{"frames", {0}}}}}}};
    const auto frames = OutfitColorizer::build_sprite_frames(sheet, descriptor);
    // The sheet marks only the body, so the head tint in the fourth look and the legs tint in the
    // last change no pixel. They must not leak into the body either.
    const OutfitColorizer::Tints looks[] = {{{"body", Color(0, 0, 1)}},
                                            {{"body", Color(1, 0.5f, 0)}},
                                            {{"body", Color(0.03f, 0.02f, 0.01f)}},  // lifted to the least brightness
                                            {{"head", Color(1, 0, 0)}},              // body: white
                                            {{"body", Color(0.2f, 0.6f, 1.0f)}, {"legs", Color(0, 1, 0)}}};
    engine::SceneTree tree;
    engine::Viewport* view = engine::Viewport::of_tree(&tree);
    view->set_size({64, 8});
    view->set_clear_color({0, 0, 0, 1});
    view->set_default_texture_filter(engine::TextureFilter::NEAREST);
    // Each look gets its own 8-pixel column, and all of them use the same frames, so the material
    // is the only thing that could split the draw.
    auto add_look = [&](int column, std::shared_ptr<engine::Material> material) {
        auto* sprite = tree.get_root()->add_new<engine::AnimatedSprite2D>("Look" + std::to_string(column));
        sprite->set_sprite_frames(frames);
        sprite->set_animation("idle_down");
        sprite->set_centered(false);
        sprite->set_position({static_cast<float>(column * 8), 0});
        sprite->set_material(std::move(material));
    };
    // Odd looks take a shared material and even ones a material of their own, which shows that
    // both kinds join the same batch.
    for (std::size_t i = 0; i < std::size(looks); ++i)
        add_look(static_cast<int>(i), i % 2 ? OutfitColorizer::shared_material(looks[i]) : OutfitColorizer::material(looks[i]));
    gl.renderer->draw_frame(tree);
    ASSERT_EQ(gl.renderer->get_shader_errors(), "");
    // Five sprites with five different materials, drawn in a single call.
    EXPECT_EQ(gl.renderer->get_stats().draw_calls, 1u);
    auto expect_look = [&](const Image& drawn, int column, const OutfitColorizer::Tints& tints) {
        // The expected picture is baked from the sheet's own cell and mask, so the check also
        // holds for the lifted look without writing out its colours.
        const Image baked = OutfitColorizer::bake_image(sheet->image().get_region({0, 0, 8, 8}),
                                                        sheet->image().get_region({16, 0, 8, 8}), tints);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const std::uint8_t* b = baked.pixel_ptr(x, y);
                // Where the cell is transparent the screen shows the clear colour, which the bake
                // knows nothing about.
                if (b[3] == 0) continue;
                const Color d = drawn.get_pixel(column * 8 + x, y);
                const float got[3] = {d.r, d.g, d.b};
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_LE(std::abs(static_cast<int>(std::lround(got[ch] * 255)) - b[ch]), 1)
                        << "look " << column << " at " << x << "," << y << " channel " << ch;
            }
    };
    Image drawn = gl.renderer->capture_frame();
    for (std::size_t i = 0; i < std::size(looks); ++i) expect_look(drawn, static_cast<int>(i), looks[i]);

    // Column 5 is left empty. The copy of look 1 stands apart at column 6, so its pixels cannot be
    // mistaken for the original's.
    add_look(6, OutfitColorizer::material(looks[1])->duplicate());
    gl.renderer->draw_frame(tree);
    // One more than before: the copy draws alone and must not break up the batch of five.
    EXPECT_EQ(gl.renderer->get_stats().draw_calls, 2u);
    drawn = gl.renderer->capture_frame();
    expect_look(drawn, 6, looks[1]);
    // Look 4 is checked again, since the extra draw must leave the batched sprites' tints as they
    // were.
    expect_look(drawn, 4, looks[4]);
    engine::Paths::set_data_root({});
}

}  // namespace
