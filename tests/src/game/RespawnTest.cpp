// The death screen's respawn: "respawn" {"option": "town"} reaches the server, the
// character stays dead until its own entry says otherwise, and a respawn that is
// not granted (unsent, or unanswered for 5 s) brings the screen back with a fresh
// countdown.

#include "src/entities/local_player.h"
#include "src/ui/overlays/death_screen.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;

class Respawn : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        screen = dynamic_cast<game::DeathScreen*>(scene->death_screen.get());
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(own({{"id", 7}, {"is_dead", true}, {"respawn_in_seconds", 30}}));
        ASSERT_TRUE(screen->is_death_shown());
    }
    bool own(const Value& entry) { return send_update({{"players", Value::array({entry})}}); }
    [[nodiscard]] std::size_t respawns() const { return servers[0]->count("respawn"); }
    void seconds(double total) {
        for (double t = 0; t < total - 1e-9; t += 0.25) step(0.25);
    }

    game::GameRoot* scene = nullptr;
    game::DeathScreen* screen = nullptr;
};

TEST_F(Respawn, TheTownButtonAsksTheServerAndTheCharacterStaysDeadUntilItsEntrySaysOtherwise) {
    screen->town_button()->pressed.emit();
    step();
    EXPECT_FALSE(screen->is_death_shown());
    EXPECT_TRUE(scene->local_player()->is_dead());
    ASSERT_TRUE(pump_until([&] { return respawns() == 1; }));
    EXPECT_EQ(servers[0]->received().back().second, (Value{{"option", "town"}}));
    ASSERT_TRUE(own({{"id", 7}, {"is_dead", false}}));
    EXPECT_FALSE(scene->local_player()->is_dead());
    seconds(6.0);
    EXPECT_FALSE(screen->is_death_shown()) << "granted: no second screen";
}

TEST_F(Respawn, AnUnansweredOrUnsentRespawnBringsTheScreenBackWithAFreshCountdown) {
    screen->town_button()->pressed.emit();
    ASSERT_TRUE(pump_until([&] { return respawns() == 1; }));
    seconds(4.5);
    EXPECT_FALSE(screen->is_death_shown());
    seconds(1.0);
    EXPECT_TRUE(screen->is_death_shown());
    EXPECT_TRUE(screen->timer_active);
    EXPECT_GT(screen->respawn_timer, game::DeathScreen::DEFAULT_RESPAWN_WAIT - 2.0);

    // Without a connection the request cannot leave: the screen is back on the next frame.
    ws->disconnect_from_server();
    ASSERT_EQ(tree->get_current_scene(), scene);
    screen->town_button()->pressed.emit();
    step(0.1);
    step(0.1);
    EXPECT_TRUE(screen->is_death_shown());
    EXPECT_TRUE(scene->local_player()->is_dead());
}

}  // namespace
