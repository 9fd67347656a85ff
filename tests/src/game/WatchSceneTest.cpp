// Watching in the real game scene against the stand-in server: the scene root puts the
// watch overlay into the HUD, the server's `gm_spectate` reaches it over the socket, the
// camera goes to the watched player the registry holds and the own character is hidden and
// frozen until the watch ends; the watched hotbar stands in the HUD's bar meanwhile.

#include "engine/render/Camera2D.h"
#include "src/entities/local_player.h"
#include "src/entities/remote_player.h"
#include "src/map/game_camera.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/overlays/watch_overlay.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
namespace val = engine::val;

Value pos(int x, int y, int z = 0) { return {{"x", x}, {"y", y}, {"z", z}}; }

class WatchScene : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        ASSERT_TRUE(spawn());
        global->is_gm = true;
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        settle(3);
        overlay = dynamic_cast<game::WatchOverlay*>(scene->get_node("UI/HUD/Control/WatchOverlay"));
        ASSERT_NE(overlay, nullptr);
    }
    ::testing::AssertionResult server_says(const std::string& name, const Value& body) {
        ::testing::AssertionResult delivered = deliver({{name, body}});
        settle(5);
        return delivered;
    }

    game::GameRoot* scene = nullptr;
    game::WatchOverlay* overlay = nullptr;
};

TEST_F(WatchScene, TheCameraFollowsTheWatchedPlayerAndTheOwnCharacterComesBackAtTheEnd) {
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 30}, {"name", "Bo"}, {"position", pos(SPAWN_X + 6, SPAWN_Y + 2)}}})}}));
    game::RemotePlayer* bo = registry()->other_players.at(30).get();
    game::LocalPlayer* local = registry()->local_player();
    game::GameCamera* camera = scene->game_camera();
    ASSERT_TRUE(bo && local && camera);
    ASSERT_TRUE(server_says("gm_spectate", {{"active", true}, {"player_id", 30}, {"npc", ""}, {"name", "Bo"}, {"reason", ""}}));
    ASSERT_TRUE(overlay->is_active());
    EXPECT_FALSE(local->is_visible());
    EXPECT_FALSE(local->input_enabled());
    EXPECT_EQ(camera->get_global_position(), bo->get_global_position());
    ASSERT_TRUE(server_says("gm_spectate_hotbar", {{"player_id", 30}, {"hotbar", Value::array({"fireball", "heal"})}}));
    auto* hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->hotbar().skill_slots[0], "fireball");
    ASSERT_TRUE(server_says("gm_spectate", {{"active", false}, {"reason", "stopped"}}));
    EXPECT_FALSE(overlay->is_active());
    EXPECT_TRUE(local->is_visible());
    EXPECT_TRUE(local->input_enabled());
    EXPECT_EQ(camera->get_position(), engine::Vector2(0.0f, 0.0f));
    EXPECT_NE(hud->hotbar().skill_slots[0], "fireball") << "the own bar is back";
}

}  // namespace
