// The world's shadows keeping what they drew: a body's frame copied onto the objects' page, the
// tops of what stands still drawn again only on a change, and a silhouette's kept copy.

#include "tests/src/effects/world_lighting_kit.h"

using namespace lighting_kit;

// A body whose frame is a region of a sheet: the frame's room on the objects' page holds it on
// the colour layer too, and the frame draws from there (its drawn copy) beside its shadow twin.
TEST_F(WorldLightingTest, ABodysFrameOfASheetIsCopiedOnTheObjectsColourLayerInTheRoomOfItsShadowTwin) {
    prop(OAK, true)->set_position({300, 300});
    start();
    auto* body = chunk->add_new<Body>("Hero");
    engine::Image sheet(96, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) sheet.set_pixel(x, y, engine::Color(x / 95.0f, y / 63.0f, (x + y) % 3 / 2.0f, 1));
    const engine::Rect2 margin{{2, 1}, {0, 3}};
    const auto frame_picture = engine::AtlasTexture::create(engine::Texture::create(sheet), {32, 0, 30, 60}, margin);
    auto frames = std::make_shared<engine::SpriteFrames>();
    frames->add_animation("idle_down");
    frames->add_frame("idle_down", frame_picture);
    body->sprite->set_sprite_frames(frames);
    body->sprite->play("idle_down");
    frame();
    frame();  // the copies reach the page's textures before the next draw
    auto* silhouette = dynamic_cast<engine::Sprite2D*>(body->get_node("HeightProxy/Silhouette"));
    ASSERT_NE(silhouette, nullptr);
    const auto* height = dynamic_cast<const engine::AtlasTexture*>(silhouette->get_texture().get());
    const auto* colour = dynamic_cast<const engine::AtlasTexture*>(frame_picture->drawn_copy());
    ASSERT_TRUE(height && colour);
    const auto& page = game::SpriteObjectPictures::of(*db).pages().back();
    EXPECT_EQ(height->get_atlas(), page.textures[game::SpriteObjectPictures::HEIGHT]);
    EXPECT_EQ(colour->get_atlas(), page.textures[game::SpriteObjectPictures::COLOUR]);
    EXPECT_EQ(colour->get_region(), height->get_region());
    EXPECT_EQ(colour->get_margin(), margin);
    EXPECT_TRUE(colour->get_image().get_data() == frame_picture->get_image().get_data());
}

// The tops of props and raised ground are drawn over the view again only when the view or what
// stands still changes; a walking body alone redraws none of them. A layer makes its pieces as it
// draws, after that frame's tops: new cells redraw them on that frame and the next. After every
// change the tops read as a drawing from scratch does (the view nudged away and back).
TEST_F(WorldLightingTest, TheTopsOfWhatStandsStillAreDrawnAgainOnlyWhenTheViewOrTheirSetChanges) {
    prop(OAK, true)->set_position({300, 400});
    engine::Sprite2D* second = prop(OAK, true, 1);
    second->set_position({700, 300});
    auto* ground1 = chunk->add_new<engine::TileMapLayer>("Ground_Z1");
    ground1->set_z_index(100);
    ground1->set_cell({12, 6}, 0, {1, 1});
    auto* body = chunk->add_new<Body>("Walker");
    body->set_position({500, 500});
    start();
    engine::Viewport& view = *engine::Viewport::of_tree(&tree);
    const auto tops = [&] {
        std::vector<float> out;
        const game::ShadowReach* reach = lighting->reach();
        if (!reach) return out;
        for (int y = 0; y < reach->cells().y; ++y)
            for (int x = 0; x < reach->cells().x; ++x) out.push_back(reach->top({x, y}));
        return out;
    };
    const auto from_scratch = [&] {
        const engine::Transform2D kept = view.get_canvas_transform();
        view.set_canvas_transform(kept * engine::Transform2D::translation({1, 0}));
        lighting->_pre_draw();
        view.set_canvas_transform(kept);
        lighting->_pre_draw();
        return tops();
    };
    // As played: the tops before the views draw, the height view's layers making their pieces.
    const auto played_frame = [&] {
        frame();
        lighting->_pre_draw();
        engine::CanvasDrawList heights;
        heights.build(*lighting->height_view());
    };
    played_frame();
    played_frame();
    const std::vector<float> first = tops();

    struct Step {
        const char* what;
        std::function<void()> change;
        int drawn_again;  // over two frames
    };
    const std::vector<Step> steps{
        {"nothing", [] {}, 0},
        {"a body walks", [&] { body->set_position({564, 500}); }, 0},
        {"the view scrolls", [&] { view.set_canvas_transform(engine::Transform2D::translation({-96, -40})); }, 1},
        {"the same view again", [] {}, 0},
        {"a prop is placed", [&] { prop(OAK, true)->set_position({900, 500}); }, 1},
        {"a prop is taken away", [&] { second->queue_free(); }, 1},
        {"raised ground gets cells", [&] { ground1->set_cell({30, 14}, 0, {1, 1}); }, 2},
        {"raised ground hides", [&] { ground1->set_visible(false); }, 1},
        {"raised ground shows", [&] { ground1->set_visible(true); }, 1},
        {"a body walks again", [&] { body->set_position({500, 564}); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = lighting->still_reach_builds();
        step.change();
        played_frame();
        played_frame();
        EXPECT_EQ(lighting->still_reach_builds() - before, step.drawn_again);
        const std::vector<float> seen = tops();
        EXPECT_EQ(seen, from_scratch());
    }
    EXPECT_NE(tops(), first) << "the changes moved what the march can meet";
}

// A silhouette shows the copy of the body's current frame whether that frame is new, shown
// again, or put in place of the old one under the same animation and index.
TEST_F(WorldLightingTest, ASilhouetteShowsTheCopyOfTheFrameShownNowAcrossChangesOfFrame) {
    testfixture::place_objects(*layer, {OAK, 4, 4}, 0);  // the objects' height page the copies go on
    start();
    auto* body = chunk->add_new<Body>("Hero");
    const auto& frames = body->sprite->get_sprite_frames();
    engine::Image red(64, 64);
    red.fill({1, 0, 0, 1});
    frames->add_frame("idle_down", engine::Texture::create(red));
    frame();
    auto* silhouette = dynamic_cast<engine::Sprite2D*>(body->get_node("HeightProxy/Silhouette"));
    ASSERT_NE(silhouette, nullptr);
    engine::Image green(64, 64);
    green.fill({0, 1, 0, 1});
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps{
        {"the first frame", [&] { body->sprite->set_frame(0); }},
        {"the second", [&] { body->sprite->set_frame(1); }},
        {"the first again", [&] { body->sprite->set_frame(0); }},
        {"the first frame put in place of", [&] { frames->set_frame("idle_down", 0, engine::Texture::create(green)); }},
        {"the second again", [&] { body->sprite->set_frame(1); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        frame();
        const engine::TextureRef shown = body->sprite->get_frame_texture();
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(silhouette->get_texture(), nullptr);
        EXPECT_TRUE(silhouette->get_texture()->get_image().get_data() == shown->get_image().get_data());
        EXPECT_NE(silhouette->get_texture(), shown) << "the copy on the height page, not the frame itself";
    }
}
