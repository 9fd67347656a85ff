// The game scene's root against the stand-in world: what it builds and in which
// order, what it does without a character or a connection, the staged entry
// (progress, readiness, the first world update, the time-out), the immediate entry,
// and its part in the session: the chat connects, a channel switch rebuilds the
// scene, and the switch's refusals read the own character.

#include <cmath>
#include <deque>
#include <tuple>

#include "src/effects/transient_vfx_host.h"
#include "src/entities/local_player.h"
#include "src/map/game_camera.h"
#include "src/stores/monster_appearance_db.h"
#include "src/entities/input_manager.h"
#include "src/ui/hud/hud.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;

// A map whose streaming backlog follows a script, one value per frame, each a part
// of the backlog the spawn's window queued (so the script holds whatever it held).
class ScriptedMap : public game::GameMap {
public:
    explicit ScriptedMap(std::deque<double> parts) : _parts(std::move(parts)) {}
    ~ScriptedMap() override { _pending_order.clear(); }
    void _advance_chunk_streaming() override {
        if (_start < 0) _start = streaming_backlog();
        _unload_queue.clear();
        _pending_order.clear();
        const double part = _parts.empty() ? 0.0 : _parts.front();
        if (_parts.size() > 1) _parts.pop_front();
        const int left = static_cast<int>(std::lround(part * _start));
        for (int i = 0; i < left; ++i) _pending_order.push_back("scripted_" + std::to_string(i));
    }

private:
    std::deque<double> _parts;
    int _start = -1;
};

class GameScene : public testfixture::GameSceneFixture {
protected:
    std::vector<std::string> names_of(const engine::Node* node) const {
        std::vector<std::string> out;
        for (const auto& child : node->children()) out.push_back(child->get_name());
        return out;
    }
    // One second of the manual clock, then the stand-in's answer to the ping that second sent.
    // The clock jumps a second a frame, far faster than a loaded machine answers in real time:
    // three pings left unanswered would end the connection before the entry had its chance.
    bool answered_second() {
        int pongs = 0;
        const auto counting = ws->latency_update.connect([&](std::int64_t) { ++pongs; });
        step(1.0);
        const bool answered = pump_until([&] { return pongs > 0; });
        ws->latency_update.disconnect(counting);
        return answered;
    }
    bool input_enabled() const {
        const game::LocalPlayer* local = root() ? root()->local_player() : nullptr;
        return local && local->input_manager()->enabled;
    }
};

TEST_F(GameScene, BuildsItsManagersInOrderTakesTheCharacterAndConnectsTheChat) {
    ASSERT_TRUE(spawn());
    game::GameRoot* scene = enter_scene(false);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(names_of(scene), (std::vector<std::string>{"World", "CanvasModulate", "DayNightCycle", "WorldShadows",
                                                         "WorldSmoothing", "WorldUI", "UI", "OverlayLayer", "EntityManager",
                                                         "MapManager", "NetworkRouter", "NPCDialogManager",
                                                         "TeamPingController"}));
    EXPECT_TRUE(scene->is_in_group("game"));
    // The death screen exists from the start, under UI, and is the root's.
    ASSERT_NE(scene->death_screen.get(), nullptr);
    EXPECT_EQ(scene->death_screen->get_parent(), scene->get_node("UI"));
    EXPECT_EQ(scene->get_node("UI/HUD/Control/WatchOverlay")->get_name(), "WatchOverlay");
    EXPECT_NE(scene->get_node("UI/HUD/Control/GMEventOverlay"), nullptr);
    EXPECT_NE(scene->get_node("World/Entities/GMEventGhosts"), nullptr);
    EXPECT_EQ(scene->minimap(), scene->get_node("UI/HUD/Control/Minimap"));

    // The registry shares the session's very record.
    EXPECT_EQ(&scene->player_data(), &session->get_player_data());
    game::LocalPlayer* local = scene->local_player();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(scene->entity_manager()->find_player_by_id(7), local);
    EXPECT_EQ(local->get_current_grid(), (engine::Vector2i{SPAWN_X, SPAWN_Y}));
    EXPECT_TRUE(local->is_in_group("local_player"));
    EXPECT_TRUE(local->is_in_group("player"));
    EXPECT_EQ(scene->game_camera()->get_parent(), local);
    EXPECT_EQ(scene->game_map()->current_map_dir, "bigdungeon");
    EXPECT_EQ(scene->current_map_name(), "bigdungeon");

    // An immediate entry: the window is built, the server told at once, movement never off.
    EXPECT_FALSE(scene->game_map()->loaded_chunk_scenes.empty());
    EXPECT_TRUE(input_enabled());
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("client_ready") == 1; }));
    ASSERT_TRUE(pump_until([&] { return chat->is_connected; }));
    ASSERT_FALSE(chat_server->handshakes().empty());
    EXPECT_EQ(chat_server->handshakes().back().query_param("channel_id"), "1");
    EXPECT_EQ(chat_server->handshakes().back().query_param("player_id"), "7");

    // A reload leaves a chat that is up alone.
    const std::size_t handshakes = chat_server->handshakes().size();
    enter_scene(false);
    settle();
    EXPECT_EQ(chat_server->handshakes().size(), handshakes);
}

TEST_F(GameScene, AMapNameWithoutAPackagedFolderFallsBackToTheMapIdWithAWarning) {
    lobby_world->set_spawn_fields({{"position", {{"x", 3}, {"y", 4}, {"z", 0}}}, {"map_name", "../no_such_map"}});
    ASSERT_TRUE(spawn());
    session->get_player_data()["map_id"] = 3;
    game::GameRoot* scene = enter_scene(false);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(logged("map_name_unknown"), 1);
    EXPECT_EQ(scene->game_map()->current_map_dir, game::GameMap::MAP_DIRS[2].dir);
}

TEST_F(GameScene, WithoutACharacterOrAConnectionItGoesBackToLoginAndSendsNothing) {
    struct Case {
        const char* name;
        bool spawned;
        bool staged;
        const char* logged;
    };
    const Case cases[] = {
        {"no character", false, false, "game_scene_without_player_data"},
        {"no connection, immediate", true, false, "game_scene_without_connection"},
        {"no connection, staged", true, true, "game_scene_without_connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.spawned) {
            ASSERT_TRUE(spawn());
            ws->disconnect_from_server();
            settle(5);
        }
        int built = 0;
        game::GameRoot* scene = enter_scene(c.staged);
        ASSERT_NE(scene, nullptr);
        scene->entry_map_built.connect([&] { ++built; });
        for (int i = 0; i < 600 && tree->get_current_scene() == scene; ++i) {
            engine::NetworkLoop::main().wait(1);
            step(1.0 / 60.0);
        }
        ASSERT_NE(tree->get_current_scene(), nullptr);
        EXPECT_EQ(tree->get_current_scene()->get_name(), "LoginScreen");
        EXPECT_GE(logged(c.logged), 1);
        EXPECT_EQ(built, 0);
        for (const auto& server : servers) {
            EXPECT_EQ(server->count("client_ready"), 0u);
        }
        if (!c.spawned) {
            EXPECT_FALSE(chat->is_connecting || chat->is_connected);
        }
    }
}

TEST_F(GameScene, AStagedEntryReportsItsProgressThenSaysReadyThenWaitsForTheFirstUpdate) {
    ASSERT_TRUE(spawn());
    struct Case {
        const char* name;
        std::deque<double> backlog;      // parts of the starting backlog left after each frame
        std::vector<double> fractions;   // reported, the first one before anything was built
    };
    const std::vector<Case> cases = {
        {"built in the first frame of streaming", {0}, {0, 1}},
        {"steady, with repeated values", {0.5, 0.25, 0.25, 0}, {0, 0.5, 0.75, 0.75, 1}},
        {"a backlog that grows past its start", {1.5, 1, 0}, {0, -0.5, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> fractions;
        std::vector<std::string> order;
        const std::size_t ready_before = servers[0]->count("client_ready");
        auto make = [&c] { return std::make_unique<game::GameRoot>("Game", std::make_unique<ScriptedMap>(c.backlog)); };
        game::GameRoot* scene = enter_scene(true, make);
        ASSERT_NE(scene, nullptr);
        const int start = scene->entry_chunks();
        ASSERT_GE(start, 1);
        scene->entry_progressed.connect([&](float f) { fractions.push_back(f); });
        scene->entry_map_built.connect([&] {
            order.push_back("built");
            EXPECT_EQ(scene->entry_chunks(), 0);
        });
        scene->entry_finished.connect([&] { order.push_back("finished"); });
        EXPECT_FALSE(input_enabled());
        EXPECT_TRUE(scene->game_map()->entry_streaming);
        for (int frame = 0; frame < 10 && order.empty(); ++frame) step(1.0 / 60.0);
        ASSERT_EQ(order, std::vector<std::string>{"built"});
        ASSERT_EQ(fractions.size(), c.fractions.size());
        for (std::size_t i = 0; i < fractions.size(); ++i) EXPECT_NEAR(fractions[i], c.fractions[i], 1.0 / start) << i;
        EXPECT_FALSE(scene->game_map()->entry_streaming);
        ASSERT_TRUE(pump_until([&] { return servers[0]->count("client_ready") == ready_before + 1; }));
        for (int frame = 0; frame < 5; ++frame) step(1.0 / 60.0);
        EXPECT_FALSE(input_enabled());  // off until the server shows the world

        ASSERT_TRUE(send_update({{"players", Value::array()}}));
        // What the first view brings is drawn once under the cover before the world shows.
        EXPECT_EQ(order, std::vector<std::string>{"built"});
        EXPECT_FALSE(input_enabled());
        step(1.0 / 60.0);
        EXPECT_EQ(order, (std::vector<std::string>{"built", "finished"}));
        EXPECT_TRUE(input_enabled());
        ASSERT_TRUE(send_update({{"players", Value::array()}}));
        EXPECT_EQ(order, (std::vector<std::string>{"built", "finished"}));
        EXPECT_EQ(servers[0]->count("client_ready"), ready_before + 1);
    }
}

// The catalog's monster looks are made under the cover, one a frame, so the frame of the first
// world update (the one that lifts the cover) reads no sheet.
TEST_F(GameScene, UnderTheCoverTheCatalogsMonsterLooksAreMadeOneAFrameBeforeTheFirstUpdate) {
    ASSERT_TRUE(spawn());
    auto* looks = tree->add_autoload_new<game::MonsterAppearanceDB>("MonsterAppearanceDB");
    looks->set_catalog(Value::parse(R"([{"id": "bat"}, {"id": "rat"}, {"id": "slime"}])"));
    game::GameRoot* scene = enter_scene(true, [] {
        return std::make_unique<game::GameRoot>("Game", std::make_unique<ScriptedMap>(std::deque<double>{0.5, 0}));
    });
    ASSERT_NE(scene, nullptr);
    int frame = 0;
    std::vector<int> made_at;
    looks->note_frame_detail = [&](const std::string& kind, double) {
        if (kind == "monster look") made_at.push_back(frame);
    };
    for (; frame < 30 && made_at.size() < 3; ++frame) step(1.0 / 60.0);
    ASSERT_EQ(made_at.size(), 3u);
    EXPECT_LT(made_at[0], made_at[1]);
    EXPECT_LT(made_at[1], made_at[2]);
    EXPECT_NE(looks->sprite_frames("bat"), nullptr);
    for (int more = 0; more < 3; ++more) step(1.0 / 60.0);
    ASSERT_TRUE(send_update({{"players", Value::array()}}));
    step(1.0 / 60.0);
    EXPECT_EQ(made_at.size(), 3u) << "every look was there before the update";
    EXPECT_FALSE(looks->warm_next_look());
}

TEST_F(GameScene, StagedFromCharacterSelectTheHudsClosedWindowsComeOverFramesAndTheWorldHearsReadyOnceAllAreThere) {
    ASSERT_TRUE(spawn());
    const auto layout = [this](const engine::Node* hud) {
        return std::pair{names_of(hud), names_of(hud->get_node("Control"))};
    };
    // Where each of the interface's windows lies and whether it shows, once the entry settled. The
    // location banner (and the boss bar that makes room for it) follows when the place is first
    // named, which this scripted map does at a different frame in each entry: they are left out.
    const auto windows = [this](const engine::Node* hud) {
        for (int frame = 0; frame < 3; ++frame) step(1.0 / 60.0);
        std::vector<std::tuple<std::string, bool, float, float, float, float>> seen;
        for (const auto& child : hud->get_node("Control")->children())
            if (const auto* window = dynamic_cast<const engine::Control*>(child.get());
                window && window->get_name() != "LocationBanner" && window->get_name() != "BossHealthBar") {
                const engine::Rect2 rect = window->get_global_rect();
                seen.emplace_back(window->get_name(), window->is_visible(), rect.position.x, rect.position.y, rect.size.x,
                                  rect.size.y);
            }
        return seen;
    };
    const engine::Node* whole_hud = enter_scene(false)->get_node("UI/HUD");
    const auto whole = layout(whole_hud);
    const auto whole_windows = windows(whole_hud);
    // The entry at once said ready too: its word is in before the staged entry's is counted.
    ASSERT_TRUE(arrived("client_ready", 1));
    const std::size_t ready_before = servers[0]->count("client_ready");
    game::GameRoot* scene = enter_scene(true, [] {
        auto made = std::make_unique<game::GameRoot>("Game", std::make_unique<ScriptedMap>(std::deque<double>{0}));
        made->set_staged_entry(true);  // as character select does: the map streams in one frame
        return made;
    });
    ASSERT_NE(scene, nullptr);
    const auto* hud = dynamic_cast<const game::HUD*>(scene->get_node("UI/HUD"));
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->windows_pending());
    bool built = false;
    scene->entry_map_built.connect([&] { built = true; });
    int frames = 0;
    for (; hud->windows_pending() && frames < 30; ++frames) {
        EXPECT_FALSE(built);
        EXPECT_EQ(servers[0]->count("client_ready"), ready_before);
        // Each window made so far is there closed, as after an entry at once.
        const engine::Node* const parents[] = {hud, hud->get_node("Control")};
        for (const engine::Node* parent : parents)
            for (const auto& child : parent->children())
                if (const auto* window = dynamic_cast<const engine::Control*>(child.get()); window && !window->is_visible()) {
                    EXPECT_FALSE(window->is_visible_in_tree());
                }
        step(1.0 / 60.0);
    }
    EXPECT_GT(frames, 2);  // spread, not made in the first frame
    EXPECT_FALSE(hud->windows_pending());
    step(1.0 / 60.0);
    EXPECT_TRUE(built);
    EXPECT_EQ(layout(hud), whole);  // the same windows, lying in the same order
    EXPECT_EQ(windows(hud), whole_windows);  // each where it would have been, shown or closed alike
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("client_ready") == ready_before + 1; }));
}

TEST_F(GameScene, AStagedEntryWithoutItsFirstUpdateGivesUpAfterThirtySeconds) {
    ASSERT_TRUE(spawn());
    auto make = [] { return std::make_unique<game::GameRoot>("Game", std::make_unique<ScriptedMap>(std::deque<double>{0})); };
    game::GameRoot* scene = enter_scene(true, make);
    ASSERT_NE(scene, nullptr);
    int finished = 0;
    scene->entry_finished.connect([&] { ++finished; });
    for (int i = 0; i < 29; ++i) ASSERT_TRUE(answered_second()) << "second " << i + 1;
    EXPECT_EQ(tree->get_current_scene(), scene);
    EXPECT_TRUE(ws->is_connected_to_server());
    EXPECT_EQ(logged("world_entry_timeout"), 0);
    step(1.0);
    step();
    ASSERT_NE(tree->get_current_scene(), nullptr);
    EXPECT_EQ(tree->get_current_scene()->get_name(), "LoginScreen");
    EXPECT_EQ(logged("world_entry_timeout"), 1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(global->pending_login_message, engine::tr("WORLD_ENTRY_FAILED"));
    EXPECT_NE(global->pending_login_message, "WORLD_ENTRY_FAILED");
    EXPECT_FALSE(session->is_session_active());
    EXPECT_FALSE(ws->is_connected_to_server());
}

TEST_F(GameScene, AChannelSwitchRebuildsTheSceneAndTheChatFollowsToTheNewChannel) {
    ASSERT_TRUE(spawn());
    game::GameRoot* first = enter_scene(true);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(pump_until([&] { return chat->is_connected; }));
    int completed = 0;
    session->channel_switch_completed.connect([&] { ++completed; });
    session->switch_channel(2);
    ASSERT_TRUE(pump_until([&] { return completed == 1; }));
    ASSERT_TRUE(pump_until([&] { return root() && root() != first; }));
    game::GameRoot* rebuilt = root();
    EXPECT_FALSE(rebuilt->staged_entry);  // a reload is an immediate entry
    EXPECT_TRUE(input_enabled());
    // Only the rebuilt scene says ready on the new channel: the old one, still streaming, never does.
    ASSERT_TRUE(pump_until([&] { return servers[1]->count("client_ready") == 1; }));
    settle();
    EXPECT_EQ(servers[1]->count("client_ready"), 1u);
    EXPECT_EQ(servers[1]->received().back().first, "client_ready");
    ASSERT_TRUE(pump_until([&] { return chat->is_connected; }));
    EXPECT_EQ(chat_server->handshakes().back().query_param("channel_id"), "2");
    EXPECT_EQ(logged("channel_switch_completed"), 1);
}

TEST_F(GameScene, TheSwitchIsRefusedWhileTheOwnCharacterIsDeadOrFighting) {
    ASSERT_TRUE(spawn());
    ASSERT_NE(enter_scene(false), nullptr);
    std::vector<std::string> refusals;
    session->channel_switch_failed.connect([&](const std::string& text) { refusals.push_back(text); });
    struct Case {
        const char* name;
        Value entry;
        const char* key;
    };
    const Case cases[] = {
        {"dead", {{"id", 7}, {"is_dead", true}}, "ERROR_CHANNEL_SWITCH_DEAD"},
        {"in combat", {{"id", 7}, {"is_dead", false}, {"in_combat", true}}, "ERROR_CHANNEL_SWITCH_IN_COMBAT"},
        {"locked in player combat", {{"id", 7}, {"pvp_locked", true}}, "ERROR_CHANNEL_SWITCH_IN_COMBAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refusals.clear();
        ASSERT_TRUE(send_update({{"players", Value::array({c.entry})}}));
        session->switch_channel(2);
        ASSERT_EQ(refusals, std::vector<std::string>{engine::tr(c.key)});
        EXPECT_TRUE(ws->is_connected_to_server());
    }
}

}  // namespace
