// Without a lamp in view the height picture is drawn only where the passes read it: over the
// view and back along the sun as far as its march goes.

#include "tests/src/effects/world_lighting_kit.h"

using namespace lighting_kit;

namespace {

class WorldLightingPartTest : public WorldLightingTest {
protected:
    void SetUp() override {
        WorldLightingTest::SetUp();
        // Oaks standing above, beside and in the view, their tops in the picture's margin.
        for (const Vector2 at : {Vector2{200, -10}, Vector2{500, -40}, Vector2{900, -70}, Vector2{700, 60}, Vector2{-30, 320},
                                 Vector2{-80, 500}, Vector2{1240, 400}})
            prop(OAK, true)->set_position(at);
        // Characters along the top and the left edge, walking over it between frames: what their
        // twins left outside the drawn part in an earlier frame is no longer where they stand.
        for (int i = 0; i < 6; ++i) {
            bodies.push_back(chunk->add_new<Body>("Top" + std::to_string(i)));
            bodies.push_back(chunk->add_new<Body>("Left" + std::to_string(i)));
        }
    }
    void walk(int step) {
        const float by = 9.0f * static_cast<float>(step);
        for (std::size_t i = 0; i < bodies.size(); i += 2) {
            const float along = 150.0f * static_cast<float>(i / 2);
            bodies[i]->set_position({100.0f + along + by, 30.0f - by});
            bodies[i + 1]->set_position({20.0f - by, 120.0f + along * 0.6f + by});
        }
    }

    // The shadow picture as the frame left it, then drawn again from the whole height picture:
    // the two must be the same. Returns the whole one.
    engine::Image expect_shadow_of_whole_heights(engine::Renderer& renderer, double hour, int step) {
        const engine::Image parted = lighting->shadow_view()->get_image();
        engine::SubViewport* heights = lighting->height_view();
        heights->set_drawn_part(std::nullopt);
        renderer.render_view(*heights);
        renderer.render_view(*lighting->shadow_view());
        engine::Image whole = lighting->shadow_view()->get_image();
        EXPECT_EQ(parted.get_size(), whole.get_size());
        EXPECT_TRUE(parted.get_data() == whole.get_data())
            << hour << "h step " << step << ": " << engine::testkit::compare_images(parted, whole, 0).describe();
        return whole;
    }

    std::vector<Body*> bodies;
};

TEST_F(WorldLightingPartTest, TheShadowOfTheHeightPictureDrawnWhereItIsReadIsTheShadowOfTheWholePicture) {
    auto gl = engine::testkit::make_headless_gl();
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    start();
    int step = 0;
    for (const double hour : {7.5, 12.0, 17.0}) {
        cycle->sample = game::DayNightCycle::sample_at_hour(hour);
        for (int i = 0; i < 2; ++i) {
            walk(++step);
            frame();
            gl.renderer->draw_frame(tree);
            engine::SubViewport* heights = lighting->height_view();
            const std::optional<engine::Rect2i> part = heights->get_drawn_part();
            ASSERT_TRUE(part.has_value()) << hour;
            const Vector2i size = heights->get_size();
            EXPECT_LT(part->size.x * part->size.y, size.x * size.y * 4 / 5) << hour << "h: most of the margin is left out";
            const engine::Image whole = expect_shadow_of_whole_heights(*gl.renderer, hour, step);
            int shaded = 0;
            for (int y = 0; y < whole.get_height(); ++y)
                for (int x = 0; x < whole.get_width(); ++x) shaded += whole.get_pixel(x, y).r > 0.05f ? 1 : 0;
            EXPECT_GT(shaded, 200) << hour << "h: the casters shade the picture";
        }
    }
    // A lamp in view sends the resolve pass after its lamps, about anywhere: all of it is drawn.
    cycle->sample = game::DayNightCycle::sample_at_hour(21.0);
    lamp({640, 360});
    frame();
    gl.renderer->draw_frame(tree);
    EXPECT_FALSE(lighting->height_view()->get_drawn_part().has_value());
    gl.renderer.reset();
    gl.context.reset();
}

// Drawn as the window draws, a frame redraws the height and shadow pictures only where they
// changed, a height change reaching the shadow pixels whose march passes over it: the shadows
// of the characters walking among the oaks are those of the pictures drawn whole.
TEST_F(WorldLightingPartTest, ShadowsRedrawnOnlyWhereTheWalkingTwinsChangedAreThoseOfTheWholePictures) {
    auto gl = engine::testkit::make_headless_gl();
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    gl.renderer->set_skip_repeated_frames(true);
    start();
    int step = 0;
    for (const double hour : {7.5, 12.0, 17.0}) {
        cycle->sample = game::DayNightCycle::sample_at_hour(hour);
        for (int round = 0; round < 2; ++round) {
            std::uint64_t in_part = 0;
            for (int i = 0; i < 3; ++i) {
                walk(++step);
                frame();
                gl.renderer->draw_frame(tree);
                in_part += gl.renderer->get_stats().partly_redrawn_views;
            }
            EXPECT_GT(in_part, 0u) << hour << "h: some frames redraw the pictures only in part";
            expect_shadow_of_whole_heights(*gl.renderer, hour, step);
        }
    }
    gl.renderer.reset();
    gl.context.reset();
}

}  // namespace
