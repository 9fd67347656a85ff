// The HUD in the real game scene against the stand-in world: found where other
// code looks for it, fed by statistics through the real socket, its frame step
// booked as "hud", the ping and FPS readouts, and a lost connection.

#include "engine/io/ProjectSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "src/stores/effects_db.h"
#include "src/ui/hud/hud.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;

// Runs the HUD inside the real game scene and checks what reaches its labels, bars, conditions and
// notices. SetUp fills the spawn record before spawning and entering the scene, then finds the HUD
// by its group and starts collecting its notices. The tests drive it in three ways: messages from
// the server end of the socket, signals emitted directly on the client socket, and frame steps of
// a chosen length. Work that crosses the socket has to be waited for, while emitted signals are
// checked on the very next line. TearDown undoes the global observer and settings, which outlive a
// test.
class HudScene : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // Registered before the scene is entered, so that effect id 5 of the spawn record can turn
        // into the key "blessing" that the first test looks up.
        tree->add_autoload_new<game::EffectsDB>("EffectsDB");
        // The spawn's record carries the character's progress.
        lobby_world->set_spawn_player_fields(
            {{"level", 6},
             {"experience", 120},
             {"stats", {{"max_exp", 400}, {"stat_points", 1}}},
             {"active_conditions", Value::array({{{"effect_id", 5}, {"sustained", true}}})}});
        ASSERT_TRUE(spawn());
        ASSERT_NE(enter_scene(false), nullptr);
        // The cast gives null both for an empty group and for a node of another type, so the
        // assertion below covers either case.
        hud = dynamic_cast<game::HUD*>(tree->get_first_node_in_group("hud"));
        ASSERT_NE(hud, nullptr);
        // Connected only after the scene is entered, so the list holds what is raised from here
        // on.
        hud->notice_raised.connect([this](const std::string& kind, const Value&) { notices.push_back(kind); });
    }
    void TearDown() override {
        // The observer is static and may hold a reference to a local of the finished test, so it
        // is dropped before the base class tears the scene down.
        game::GameMap::frame_cost_observer = nullptr;
        engine::ProjectSettings::get().clear_setting("game/graphics/show_fps");
        engine::ProjectSettings::get().clear_setting("game/graphics/show_ping");
        GameSceneFixture::TearDown();
    }
    template <class T = engine::Control>
    T* node(const std::string& path) const {
        return hud->get_node_as<T>(path);
    }

    game::HUD* hud = nullptr;
    std::vector<std::string> notices;
};

TEST_F(HudScene, TheSpawnRecordShowsAtStartAndLaterStatisticsFollow) {
    EXPECT_EQ(hud, root()->get_node("UI/HUD"));
    step();
    EXPECT_EQ(node<engine::Label>("Control/ExpBarsContainer/ExperienceReadouts/BaseReadout/Content/LevelLabel")->get_text(),
              "6");
    EXPECT_EQ(node<engine::ProgressBar>("Control/ExpBarsContainer/LevelBar/LevelBg/LevelProgress")->get_max(), 400);
    EXPECT_TRUE(hud->base_level_up_btn->is_visible());
    EXPECT_EQ(hud->max_action_points, 25) << "the action points wait for the first statistics change";
    EXPECT_TRUE(hud->_conditions.contains("blessing")) << "the conditions the character entered with";
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(dynamic_cast<game::HudLinks*>(hud), dynamic_cast<game::HudLinks*>(root()->get_node("UI/HUD")));
    ASSERT_TRUE(servers[0]->send({{"player_stats_update",
                                   {{"hp", 45},
                                    {"mana", 20},
                                    {"level", 9},
                                    {"stats",
                                     {{"max_hp", 90}, {"max_mana", 40}, {"experience", 300}, {"max_exp", 800},
                                      {"agility", 15}, {"stat_points", 2}, {"carry_capacity", 100},
                                      {"current_weight", 20}}}}}}));
    // The value was 25 above, so the wait cannot end before the message is applied; the checks
    // below rely on that.
    ASSERT_TRUE(pump_until([&] { return hud->max_action_points == 107; }));
    EXPECT_EQ(node<engine::Label>("Control/PlayerStatsContainer/HPContainer/HPBg/HPLabel")->get_text(), "45 / 90");
    EXPECT_EQ(node<engine::ProgressBar>("Control/PlayerStatsContainer/ManaContainer/ManaBg/PlayerMana")->get_max(), 40);
    EXPECT_EQ(node<engine::Label>("Control/ExpBarsContainer/ExperienceReadouts/BaseReadout/Content/LevelLabel")->get_text(),
              "9");
    EXPECT_TRUE(hud->base_level_up_btn->is_visible());
    EXPECT_TRUE(hud->_overweight_announced) << "80 free of 100 warns";
    // One notice covers the jump of three levels, and comparing whole vectors also fixes the order
    // and rules out repeats.
    EXPECT_EQ(notices, (std::vector<std::string>{"level_up", "overweight"})) << "6 -> 9 is a level up";
    // rfind with position 0 is a prefix test: it gives 0 only when the text starts with "Ann",
    // whatever follows the name.
    EXPECT_EQ(node<engine::Label>("Control/PlayerStatusPanel/Margin/Content/Row/Stats/IdentityRow/NameLabel")->get_text().rfind("Ann", 0),
              0u) << "the identity of the spawned character";
}

TEST_F(HudScene, TheFrameStepIsBookedAsHudOnceAFrame) {
    int booked = 0;
    game::GameMap::frame_cost_observer = [&booked](std::string_view kind, std::int64_t spent_us, bool) {
        // Bookings of other kinds are ignored, so five steps must add exactly five.
        if (kind == game::HUD::FRAME_COST_KIND && spent_us >= 0) ++booked;
    };
    for (int i = 0; i < 5; ++i) step(1.0 / 60.0);
    EXPECT_EQ(booked, 5);
}

TEST_F(HudScene, PingColoursAndTheReadoutsWhileHidden) {
    auto* ping = node<engine::Label>("Control/Minimap/Main/Header/HeaderContent/PingLabel");
    auto* fps = node<engine::Label>("Control/Minimap/Main/Header/HeaderContent/FPSLabel");
    ASSERT_TRUE(ping && fps);
    // The rows sit on both sides of each limit: 99 is still good, 100 to 199 is fair, and 200 is
    // already bad.
    const std::pair<std::int64_t, engine::Color> rows[] = {
        {99, game::HUD::PING_GOOD}, {100, game::HUD::PING_FAIR}, {199, game::HUD::PING_FAIR}, {200, game::HUD::PING_BAD}};
    for (const auto& [ms, colour] : rows) {
        ws->latency_update.emit(ms);
        EXPECT_EQ(ping->get_text(), "Ping: " + std::to_string(ms));
        EXPECT_EQ(ping->get_theme_color("font_color"), colour) << ms;
    }
    // 70 frames of 1/60 s make about 1.17 s, enough for the readout to show a rate.
    for (int i = 0; i < 70; ++i) step(1.0 / 60.0);
    EXPECT_EQ(fps->get_text(), "FPS: 60");

    engine::ProjectSettings::get().set_setting("game/graphics/show_fps", false);
    engine::ProjectSettings::get().set_setting("game/graphics/show_ping", false);
    // Half the earlier rate for about 2.3 s: a label still being updated would now leave 60, so
    // the unchanged text proves it was skipped.
    for (int i = 0; i < 70; ++i) step(1.0 / 30.0);
    EXPECT_FALSE(fps->is_visible());
    EXPECT_EQ(fps->get_text(), "FPS: 60") << "a hidden FPS label is not touched";
    ws->latency_update.emit(150);
    EXPECT_FALSE(ping->is_visible());
    EXPECT_EQ(ping->get_text(), "Ping: 150") << "the ping text follows every measurement, also hidden";
}

TEST_F(HudScene, ConditionsOfTheOwnEntryShowAndALostConnectionClearsThem) {
    const std::int64_t self = session->get_player_id();
    ASSERT_TRUE(send_update({{"players",
                              Value::array({{{"id", self},
                                             {"active_conditions",
                                              Value::array({{{"effect_id", 2}, {"remaining_ms", 5000}},
                                                            {{"effect_id", 5}, {"sustained", true}}})}}})}}));
    // The character entered with effect 5 already, and this list names 2 and 5: the result is two
    // entries, not three, because the shared one is not doubled.
    ASSERT_EQ(hud->_conditions.size(), 2u) << "the conditions cross the wire with their own record";
    EXPECT_TRUE(hud->condition_labels.at("burning").get()->is_visible());
    // Heard after the HUD's own handler, before the scene leaves for the login screen.
    int left = -1;
    // Tested in the handler before use, so the count is read only while the reference still holds
    // the HUD.
    const engine::ObjectRef<game::HUD> watched(hud);
    ws->connection_lost.connect([&] {
        if (watched) left = static_cast<int>(watched->_conditions.size());
    });
    servers[0]->drop_socket();
    ASSERT_TRUE(pump_until([&] { return left >= 0; }));
    EXPECT_EQ(left, 0);
}

}  // namespace
