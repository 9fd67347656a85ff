// Characters' frames in the rooms of the objects' page: a room handed on once no shadow shows its
// frame, frames that find none drawn as they are, and tinted frames drawn from their copies
// among the props in one draw, looking as they do from their sheet.
#include "tests/src/effects/world_lighting_kit.h"

#include "src/effects/silhouette_masks.h"
#include "src/stores/outfit_colorizer.h"
#include "src/world/texture_atlas.h"

using namespace lighting_kit;

namespace {

// A sheet of `count` frames of `side` px side by side, each its own shade, and a region of each.
std::vector<engine::TextureRef> strip_frames(int count, int side, std::shared_ptr<engine::Texture>& sheet) {
    engine::Image pixels(count * side, side);
    for (int i = 0; i < count; ++i)
        pixels.fill_rect({i * side + 1, 1, side - 2, side - 2}, engine::Color(i / 16.0f, 0.5f, 1 - i / 16.0f, 1));
    sheet = engine::Texture::create(std::move(pixels));
    std::vector<engine::TextureRef> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(engine::AtlasTexture::create(sheet, {static_cast<float>(i * side), 0, static_cast<float>(side),
                                                              static_cast<float>(side)}));
    return frames;
}

class SilhouetteRoomsTest : public WorldLightingTest {
protected:
    Body* body_showing(const engine::TextureRef& frame, int i) {
        auto* body = chunk->add_new<Body>("Body" + std::to_string(i));
        body->set_position({100.0f + static_cast<float>(i) * 40, 300});
        show(*body, frame);
        return body;
    }
    static void show(Body& body, const engine::TextureRef& frame) {
        auto frames = std::make_shared<engine::SpriteFrames>();
        frames->add_animation("idle_down");
        frames->add_frame("idle_down", frame);
        body.sprite->set_sprite_frames(frames);
        body.sprite->play("idle_down");
    }
    static engine::TextureRef shown(Body& body) {
        auto* silhouette = dynamic_cast<engine::Sprite2D*>(body.get_node("HeightProxy/Silhouette"));
        return silhouette ? silhouette->get_texture() : nullptr;
    }
    // The page's height layer, where copies lie.
    const engine::Texture* height_page() {
        return game::SpriteObjectPictures::of(*db).pages().back().textures[game::SpriteObjectPictures::HEIGHT].get();
    }
    engine::Rect2 region_of(const engine::TextureRef& picture) {
        const auto* region = dynamic_cast<const engine::AtlasTexture*>(picture.get());
        return region ? region->get_region() : engine::Rect2{};
    }
};

// Frames of 200 px: the band has ten rooms a row for them. Two bodies more than it has rooms,
// each showing a frame of its own: all but two shadows draw copies and two their own frames. When a body turns to one of those two, the room of
// the frame it showed goes to a frame waiting for one, refilled with that frame's pixels, and the
// frame it held draws as itself again; bodies that leave give their rooms to the frames left.
TEST_F(SilhouetteRoomsTest, ARoomNoShadowShowsGoesToTheNextFrameAndFramesFindingNoneDrawAsTheyAre) {
    prop(OAK, true)->set_position({300, 300});
    start();
    std::shared_ptr<engine::Texture> sheet;
    constexpr int ROOMS = 10 * (game::SilhouetteMasks::BAND_HEIGHT / (200 + 2 * game::FrameRooms::GUTTER));
    static_assert(ROOMS >= 10);
    const std::vector<engine::TextureRef> frames = strip_frames(ROOMS + 2, 200, sheet);
    std::vector<Body*> bodies;
    for (int i = 0; i < ROOMS + 2; ++i) bodies.push_back(body_showing(frames[static_cast<std::size_t>(i)], i));
    frame();
    frame();
    const auto on_page = [&](Body& body) {
        const auto* region = dynamic_cast<const engine::AtlasTexture*>(shown(body).get());
        return region && region->get_atlas().get() == height_page();
    };
    std::vector<Body*> waiting;
    for (Body* body : bodies)
        if (!on_page(*body)) waiting.push_back(body);
    ASSERT_EQ(waiting.size(), 2u) << ROOMS << " rooms";
    for (Body* body : waiting) EXPECT_EQ(shown(*body), body->sprite->get_frame_texture()) << "drawn as it is";
    const auto* first = dynamic_cast<const engine::AtlasTexture*>(frames[0].get());
    ASSERT_NE(first->drawn_copy(), nullptr);
    const engine::Rect2 freed = region_of(shown(*bodies[0]));

    // Body 0 turns to a frame a body waits with: the room of frame 0 is let go and refilled with
    // one of the two waiting frames (whichever asks first), and frame 0 draws as itself again.
    show(*bodies[0], waiting[0]->sprite->get_frame_texture());
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(first->drawn_copy(), nullptr) << "frame 0 draws as itself";
    Body* moved_in = nullptr;
    for (Body* body : {bodies[0], waiting[0], waiting[1]})
        if (on_page(*body) && region_of(shown(*body)) == freed) moved_in = body;
    ASSERT_NE(moved_in, nullptr) << "the room went to a waiting frame";
    EXPECT_TRUE(shown(*moved_in)->get_image() == moved_in->sprite->get_frame_texture()->get_image()) << "refilled";
    EXPECT_EQ(shown(*bodies[0]), shown(*waiting[0])) << "one frame, one picture";
    EXPECT_NE(on_page(*waiting[0]), on_page(*waiting[1])) << "one of the two still waits";
    std::vector<engine::Rect2> rooms;
    for (Body* body : bodies)
        if (on_page(*body) && body != bodies[0]) rooms.push_back(region_of(shown(*body)));
    for (std::size_t i = 0; i < rooms.size(); ++i)
        for (std::size_t j = i + 1; j < rooms.size(); ++j) EXPECT_NE(rooms[i], rooms[j]) << "two frames in one room";

    // Bodies that leave give their rooms back.
    for (int i = 1; i < 4; ++i) bodies[static_cast<std::size_t>(i)]->queue_free();
    for (int i = 0; i < 3; ++i) frame();
    for (Body* body : {bodies[0], waiting[0], waiting[1]}) {
        EXPECT_TRUE(on_page(*body)) << body->get_name();
        if (on_page(*body)) {
            EXPECT_TRUE(shown(*body)->get_image() == body->sprite->get_frame_texture()->get_image()) << body->get_name();
        }
    }
}

// A frame in the left half of its sheet brings what lies half the sheet's width to its right (a
// tinted sheet's mask) onto the colour layer half the page's width to the right of its copy, and
// its drawn copy says so; a frame in the right half brings nothing and says so.
TEST_F(SilhouetteRoomsTest, AFrameInItsSheetsLeftHalfKeepsItsMaskHalfThePageToTheRightOfItsCopy) {
    prop(OAK, true)->set_position({300, 300});
    start();
    engine::Image pixels(128, 64);
    pixels.fill_rect({8, 0, 30, 60}, engine::Color(0.2f, 0.4f, 0.6f, 1));
    pixels.fill_rect({64 + 8, 0, 30, 20}, engine::Color(1, 0, 0, 1));
    const auto sheet = engine::Texture::create(pixels);
    const auto left = engine::AtlasTexture::create(sheet, {8, 0, 30, 60});
    const auto right = engine::AtlasTexture::create(sheet, {72, 0, 30, 60});
    body_showing(left, 0);
    body_showing(right, 1);
    frame();
    frame();
    const auto* copy = dynamic_cast<const engine::AtlasTexture*>(left->drawn_copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(left->drawn_copy_keeps_right_half());
    ASSERT_NE(right->drawn_copy(), nullptr);
    EXPECT_FALSE(right->drawn_copy_keeps_right_half());
    const engine::Image page = copy->get_atlas()->get_image();
    const int x = static_cast<int>(copy->get_region().position.x);
    const int y = static_cast<int>(copy->get_region().position.y);
    const int half = game::TextureAtlas::PAGE_WIDTH / 2;
    EXPECT_EQ(page.get_pixel(x + 4, y + 40), engine::Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(page.get_pixel(x + half + 4, y + 10), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(page.get_pixel(x + half + 4, y + 40).a, 0.0f);
}

// Tinted characters among props, drawn through the tint's shared material: with their frames
// in rooms of the props' page they go out with the props in one draw, and the picture is the one
// drawn with each frame from its sheet.
TEST_F(SilhouetteRoomsTest, TintedCharactersDrawnFromTheirRoomsAmongThePropsLookAsFromTheirSheetInOneDraw) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    engine::Paths::set_data_root(SOURCE_ROOT);
    game::SpriteObjectPictures& pictures = game::SpriteObjectPictures::of(*db);
    const engine::TextureRef oak = pictures.texture_for(OAK);
    ASSERT_TRUE(oak);
    // A tinted sheet: two frames in its left half, their masks (body red, head yellow) to the right.
    engine::Image pixels(64, 24);
    for (int f = 0; f < 2; ++f) {
        const int x = f * 16;
        pixels.fill_rect({x + 2, 1, 12, 22}, engine::Color(0.8f, 0.7f - f * 0.3f, 0.5f, 1));
        pixels.fill_rect({x + 32 + 2, 1, 12, 8}, engine::Color(1, 1, 0, 1));
        pixels.fill_rect({x + 32 + 2, 9, 12, 10}, engine::Color(1, 0, 0, 1));
    }
    const auto sheet = engine::Texture::create(pixels);
    const engine::TextureRef frames[2] = {engine::AtlasTexture::create(sheet, {0, 0, 16, 24}),
                                          engine::AtlasTexture::create(sheet, {16, 0, 16, 24})};
    game::SilhouetteMasks masks;
    std::vector<engine::TextureRef> held;  // the twins holding the copies
    for (const auto& f : frames) held.push_back(masks.picture_for(f, &pictures));
    pictures.upload_dirty_pages();
    ASSERT_NE(frames[0].get(), held[0].get());
    const game::OutfitColorizer::Tints looks[] = {{{"body", engine::Color(0, 0, 1)}, {"head", engine::Color(1, 0.8f, 0.6f)}},
                                                  {{"body", engine::Color(1, 0.5f, 0)}}};
    engine::SceneTree scene;
    engine::Viewport& view = *engine::Viewport::of_tree(&scene);
    view.set_size({160, 64});
    view.set_clear_color({0.1f, 0.1f, 0.1f, 1});
    view.set_default_texture_filter(engine::TextureFilter::NEAREST);
    // Props and characters taking turns, each over the one before.
    const float prop_scale = 24.0f / oak->get_size().x;
    for (int i = 0; i < 4; ++i) {
        auto* prop_sprite = scene.get_root()->add_new<engine::Sprite2D>("Prop" + std::to_string(i));
        prop_sprite->set_texture(oak);
        prop_sprite->set_centered(false);
        prop_sprite->set_position({static_cast<float>(i) * 20, 4});
        prop_sprite->set_scale({prop_scale, prop_scale});
        auto* figure = scene.get_root()->add_new<engine::AnimatedSprite2D>("Figure" + std::to_string(i));
        auto shown = std::make_shared<engine::SpriteFrames>();
        shown->add_frame(engine::SpriteFrames::DEFAULT_ANIMATION, frames[i % 2]);
        figure->set_sprite_frames(shown);
        figure->set_centered(false);
        figure->set_position({static_cast<float>(i) * 20 + 10.5f, 20.25f});
        figure->set_scale({1.5f, 1.5f});
        figure->set_material(game::OutfitColorizer::shared_material(looks[i % 2]));
    }
    const auto draw = [&] {
        gl.renderer->draw_frame(scene);
        EXPECT_EQ(gl.renderer->get_shader_errors(), "");
        return std::pair{gl.renderer->capture_frame(), gl.renderer->get_stats().draw_calls};
    };
    const auto [from_rooms, room_draws] = draw();
    for (const auto& f : frames) {
        const auto* region = dynamic_cast<const engine::AtlasTexture*>(f.get());
        EXPECT_TRUE(region->drawn_copy() && region->drawn_copy_keeps_right_half());
        region->set_drawn_copy(nullptr);
    }
    const auto [from_sheet, sheet_draws] = draw();
    EXPECT_EQ(room_draws, 1u);
    EXPECT_GT(sheet_draws, 2u);
    const engine::testkit::ImageDiff diff = engine::testkit::compare_images(from_rooms, from_sheet, 0);
    EXPECT_EQ(diff.pixels_over, 0) << diff.describe();
    // The tint shows: a figure's body is not the sheet's own colour.
    const engine::Color drawn = from_sheet.get_pixel(56, 40);
    EXPECT_LT(drawn.r, 0.5f) << "body tinted blue";
    engine::Paths::set_data_root({});
}

}  // namespace
