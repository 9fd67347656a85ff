// The game camera: whole-pixel tile sizes from the zoom step and the screen, the
// limit of 35 x 23 tiles, the zoom steps and the wheel, and the per-frame snap that
// puts every tile corner on a whole screen pixel.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/render/Viewport.h"
#include "src/map/game_camera.h"

namespace {

using engine::Vector2;
using game::GameCamera;

// The expected sizes follow from two bounds, and the larger one wins. The shorter screen side is
// divided by visible_tiles and rounded down: 1080 / 13 = 83.08 gives 83. The limit of 35 x 23
// tiles rounds up: 2560 / 35 = 73.1 forces 74 although 720 / 13 allows only 55, and the portrait
// 1920 / 23 = 83.5 forces 84.
TEST(GameCamera, TileSizesAndZoomsFromTheScreen) {
    GameCamera camera;
    struct Case {
        Vector2 size;
        float scale;
        int tiles;
        float tile;
        float zoom;
    };
    // Zoom is the tile size over 32 world pixels times the scale: 83 / 32 = 2.59375, and at scale
    // 1.5 it is 83 / 48. The 10 x 10 screen shows that a tile never shrinks below one pixel here,
    // which keeps the zoom above zero.
    const Case cases[] = {
        {{1920, 1080}, 1.0f, 13, 83, 2.59375f},  {{1920, 1080}, 1.0f, 5, 216, 6.75f},
        {{1280, 720}, 1.0f, 13, 55, 1.71875f},   {{800, 600}, 1.0f, 13, 46, 1.4375f},
        {{2560, 720}, 1.0f, 13, 74, 2.3125f},    {{1080, 1920}, 1.0f, 13, 84, 2.625f},
        {{1280, 720}, 1.5f, 13, 83, 83.0f / 48}, {{10, 10}, 1.0f, 13, 1, 1.0f / 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + " at " + std::to_string(c.scale));
        camera.visible_tiles = c.tiles;
        EXPECT_FLOAT_EQ(camera.tile_screen_size(c.size, c.scale), c.tile);
        EXPECT_FLOAT_EQ(camera.zoom_for_viewport(c.size, c.scale), c.zoom);
    }
}

TEST(GameCamera, ZoomStepsStayWithinTheirBoundsAndTheWheelStepsThem) {
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size({1920, 1080});
    auto* camera = tree.get_root()->add_new<GameCamera>();
    EXPECT_EQ(camera->get_process_priority(), GameCamera::PRIORITY);
    EXPECT_FLOAT_EQ(camera->get_zoom().x, 2.59375f);
    // 13 is the upper bound, so a step outwards leaves it unchanged.
    camera->change_zoom_level(1);
    EXPECT_EQ(camera->visible_tiles, 13);
    engine::InputEventMouseWheel closer({0, 1});
    // Eight steps lead from 13 to 5; the last two meet the bound and must still be consumed. Each
    // pass sends a fresh copy, so a handled mark from an earlier pass cannot satisfy the check.
    for (int i = 0; i < 10; ++i) {
        engine::InputEventMouseWheel step = closer;
        tree.push_input(step);
        EXPECT_TRUE(step.is_handled());
    }
    EXPECT_EQ(camera->visible_tiles, 5);
    EXPECT_FLOAT_EQ(camera->get_zoom().x, 6.75f);
    engine::InputEventMouseWheel farther({0, -1});
    tree.push_input(farther);
    EXPECT_EQ(camera->visible_tiles, 6);
    // The view rectangle of a portrait layout: the zoom comes from its size.
    GameCamera::view_rect = {0, 0, 1080, 600};
    camera->update_camera_zoom();
    EXPECT_FLOAT_EQ(camera->get_zoom().x, camera->zoom_for_viewport({1080, 600}, 1.0f));
    // The rectangle is static and outlives this camera, so it is emptied for whatever runs next.
    GameCamera::view_rect = {};
}

TEST(GameCamera, TheSnapPutsTileCornersOnWholePixelsWhileTheFollowedPointGlides) {
    engine::SceneTree tree;
    engine::Viewport* view = engine::Viewport::of_tree(&tree);
    view->set_size({1280, 720});
    auto* follow = tree.get_root()->add_new<engine::Node2D>("Follow");
    auto* camera = follow->add_new<GameCamera>();
    camera->make_current();
    for (float x = 100.0f; x < 140.0f; x += 3.7f) {
        follow->set_position({x, 77.3f});
        camera->snap_to_screen_pixels();
        // The transform is read after the snap, since the snap is what aligns it for the new
        // position.
        const engine::Transform2D t = camera->canvas_transform_for(view->get_size().to_float());
        // At 1280 x 720 a tile is 55 pixels, so these multiples of 32 lie whole pixels apart: 96
        // becomes 165 and -320 becomes -550. Once one corner is on a whole pixel, the others are
        // too.
        for (const Vector2 corner : {Vector2{0, 0}, Vector2{96, 32}, Vector2{-320, 640}}) {
            const Vector2 screen = t.xform(corner);
            EXPECT_NEAR(screen.x, std::round(screen.x), 1e-3) << x;
            EXPECT_NEAR(screen.y, std::round(screen.y), 1e-3) << x;
        }
        // The followed point stays within half a pixel of the centre.
        const Vector2 centre = t.xform(follow->get_position());
        EXPECT_NEAR(centre.x, 640.0f, 0.5f + 1e-3);
        EXPECT_NEAR(centre.y, 360.0f, 0.5f + 1e-3);
    }
}

}  // namespace
