// The game scene drawn: the own character at the centre of the view with the camera
// on it, others on their cells around the spawn, a character on a floor the map does
// not draw left out. The picture is written to the temp folder to be looked at.

#include <filesystem>

#include "engine/render/RecordingCanvas.h"
#include "engine/render/Viewport.h"
#include "src/entities/entity.h"
#include "src/stores/team_pings.h"
#include "src/map/game_camera.h"
#include "tests/support/fixtures/game_scene_fixture.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Value;

Value at(int x, int y, int z = 0) { return {{"x", x}, {"y", y}, {"z", z}}; }

class GameSceneCapture : public testfixture::GameSceneFixture {};

// How much of the figure's tint a pixel carries: red, blue or yellow against the rest.
bool tinted(const engine::Image& picture, engine::Vector2 screen, int (*score)(engine::Color)) {
    for (int dy = -14; dy <= 2; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            const int x = static_cast<int>(screen.x) + dx, y = static_cast<int>(screen.y) + dy;
            if (x < 0 || y < 0 || x >= picture.get_width() || y >= picture.get_height()) continue;
            if (score(picture.get_pixel(x, y)) > 0) return true;
        }
    return false;
}

int reddish(engine::Color c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f; }
int bluish(engine::Color c) { return c.b > 0.7f && c.r < 0.35f; }
int yellowish(engine::Color c) { return c.r > 0.75f && c.g > 0.65f && c.b < 0.4f; }

TEST_F(GameSceneCapture, CharactersStandOnTheirCellsAroundTheSpawnAndNoneFromAHiddenFloor) {
    auto gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    engine::Viewport* view = engine::Viewport::of_tree(tree.get());
    view->set_size({640, 360});
    view->set_default_texture_filter(engine::TextureFilter::NEAREST);
    ASSERT_TRUE(spawn());
    game::GameRoot* scene = enter_scene(false);
    ASSERT_NE(scene, nullptr);
    scene->game_map()->_top_visible_floor = 0;  // the map draws the ground floor only here
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 21}, {"name", "Bo"}, {"position", at(SPAWN_X + 2, SPAWN_Y)}},
                                                       {{"id", 22}, {"name", "Cy"}, {"position", at(SPAWN_X, SPAWN_Y + 2)}}})},
                             {"monsters", Value::array({{{"id", 60}, {"monster_id", "wolf"}, {"position", at(SPAWN_X - 2, SPAWN_Y)}},
                                                        {{"id", 61}, {"monster_id", "wolf"}, {"position", at(SPAWN_X, SPAWN_Y - 2, 9)}}})}}));
    gl.renderer->attach(*tree);
    for (int i = 0; i < 4; ++i) step(1.0 / 60.0);
    const engine::Image picture = gl.renderer->capture_frame();
    gl.renderer->detach();
    const auto path = std::filesystem::temp_directory_path() / "game_scene_capture.png";
    ASSERT_TRUE(picture.save_png(path.string()));

    // Where a cell's centre is drawn, through the camera.
    const engine::Transform2D canvas = view->get_canvas_transform();
    auto screen_of = [&](int dx, int dy) { return canvas.xform(game::Entity::cell_centre({SPAWN_X + dx, SPAWN_Y + dy})); };
    EXPECT_NEAR(screen_of(0, 0).x, 320.0f, 1.0f);
    EXPECT_NEAR(screen_of(0, 0).y, 180.0f, 1.0f);
    EXPECT_TRUE(tinted(picture, screen_of(0, 0), yellowish)) << path;
    EXPECT_TRUE(tinted(picture, screen_of(2, 0), bluish)) << path;
    EXPECT_TRUE(tinted(picture, screen_of(0, 2), bluish)) << path;
    EXPECT_TRUE(tinted(picture, screen_of(-2, 0), reddish)) << path;
    EXPECT_FALSE(tinted(picture, screen_of(0, -2), reddish)) << path;  // floor 9 is not drawn
}

// Every overhead display (names, plates, bars, floating texts) and every team-ping marker with
// its caption is drawn before anything of the interface: the HUD's bars, windows and tooltips
// cover a monster or a marker standing under them.
TEST_F(GameSceneCapture, OverheadDisplaysAreDrawnUnderTheInterface) {
    engine::Viewport* view = engine::Viewport::of_tree(tree.get());
    view->set_size({640, 360});
    tree->add_autoload_new<game::TeamPings>("TeamPings");
    ASSERT_TRUE(spawn());
    game::GameRoot* scene = enter_scene(false);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 60}, {"monster_id", "wolf"}, {"position", at(SPAWN_X, SPAWN_Y + 5)}}})}}));
    // A marker on the own floor, so the markers' layer draws (a layer with none draws nothing).
    ASSERT_TRUE(deliver({{"team_ping", {{"id", 101}, {"kind", "danger"}, {"x", SPAWN_X + 1}, {"y", SPAWN_Y}, {"z", SPAWN_Z},
                                        {"map_id", 1}, {"channel_id", 1}, {"player_name", "Bo"},
                                        {"created_at_ms", 1000}, {"expires_at_ms", 5000}}}}));
    for (int i = 0; i < 4; ++i) step(1.0 / 60.0);
    const engine::Node* interface = scene->get_node("UI");
    ASSERT_TRUE(interface);
    engine::CanvasDrawList list;
    list.build(*view);
    long first_interface = -1, index = 0;
    for (const engine::DrawItem& item : list.items()) {
        if (interface->is_ancestor_of(item.item)) {
            first_interface = index;
            break;
        }
        ++index;
    }
    ASSERT_GE(first_interface, 0) << "the HUD is drawn";
    for (const char* path : {"WorldUI", "TeamPingController/TeamPingMarkers"}) {
        const engine::Node* overlay = scene->get_node(path);
        ASSERT_TRUE(overlay) << path;
        long last_overlay = -1;
        index = 0;
        for (const engine::DrawItem& item : list.items()) {
            if (overlay->is_ancestor_of(item.item)) last_overlay = index;
            ++index;
        }
        ASSERT_GE(last_overlay, 0) << path << " is drawn";
        EXPECT_LT(last_overlay, first_interface) << path;
    }
}

}  // namespace
