// The lobby over the game socket against the stand-in world: the whole road
// from the character list to the spawn with its ordered steps, a held
// character followed to its channel, the lobby errors and their texts, busy
// flags and failed sends.

#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"
#include "engine/net/WebSocketPeer.h"
#include "tests/src/services/lobby_test_kit.h"

namespace lobbytest {
namespace {

using game::PlayerServiceNew;

// Each hook below records its name and also checks the global state at that moment, so the test
// proves the order of the spawn steps and what has been applied by each one.
TEST_F(LobbyTest, ListSelectChannelAndSpawnRunTheSpawnStepsInOrder) {
    // Makes the flag change visible: it is still false in the clock step and true by the inventory
    // step.
    lobby_world->set_spawn_fields({{"is_gm", true}});
    global->selected_channel_id = 5;  // the spawn's channel replaces it at the second step
    std::vector<std::string> steps;
    // This hook replaces the one in place and does not call on, unlike the inventory hook below.
    // At this point the old channel 5 is still selected.
    ws->stores.world_clock_apply = [&](const Value& clock, std::int64_t server_now) {
        steps.emplace_back("clock");
        EXPECT_EQ(clock.value("day_duration_seconds", 0), 3600);
        EXPECT_EQ(server_now, 1700000100);
        EXPECT_EQ(global->selected_channel_id, 5);
        EXPECT_FALSE(global->is_gm);
    };
    // Kept so that the wrapper below can pass the snapshot on. Without that call the store would
    // stay empty and the item checks here and further down would fail.
    const auto apply_inventory = ws->stores.equipment_apply_inventory_snapshot;
    ASSERT_TRUE(apply_inventory);  // the store plugged itself in
    // The saved function is captured by value, so the wrapper owns its copy; the other names are
    // captured by reference.
    ws->stores.equipment_apply_inventory_snapshot = [&, apply_inventory](const Value& inventory) {
        steps.emplace_back("inventory");
        EXPECT_EQ(global->selected_channel_id, 1);
        EXPECT_TRUE(global->is_gm);
        EXPECT_FALSE(global->hotkeys_editable);
        apply_inventory(inventory);
    };
    // The equipped sword shows that the inventory step has finished before the hotkeys are
    // announced, and the missing log line shows that the spawn is not yet reported.
    global->hotkeys_changed.connect([&] {
        steps.emplace_back("hotkeys");
        EXPECT_EQ(equipment->get_equipped_item(0).value("def", ""), "iron_sword");
        EXPECT_EQ(printed("entered_world"), 0);
    });
    Value spawn_seen;
    // The entered_world line must be printed before this signal goes out, so a listener already
    // finds it in the log.
    ws->player_spawned.connect([&](const Value& spawn) {
        steps.emplace_back("spawned");
        EXPECT_EQ(printed("entered_world conn=stand-in player=Ann channel=1 map_id=3"), 1);
        spawn_seen = spawn;
    });
    int ready = 0;
    session->session_ready.connect([&] { ++ready; });

    // The walk has to succeed before anything below is read, hence an assertion that ends the
    // test.
    ASSERT_TRUE(enter_world(7, 1));
    EXPECT_EQ(steps, (std::vector<std::string>{"clock", "inventory", "hotkeys", "spawned"}));
    // enter_world() empties the list after connecting and before its first request, so this is the
    // whole walk and nothing else.
    EXPECT_EQ(events.list, (std::vector<std::string>{"players_loaded:3", "player_selected:Ann", "channels_loaded:2",
                                                     "channel_chosen:1", "player_spawned"}));
    // What the server heard, in order.
    EXPECT_EQ(servers[0]->last("select_player"), Value({{"player_id", 7}}));
    EXPECT_EQ(servers[0]->last("select_channel"), Value({{"channel_id", 1}}));
    EXPECT_EQ(servers[0]->count("spawn_request"), 1u);

    // The lobby's state.
    EXPECT_EQ(lobby->get_player_count(), 3u);
    EXPECT_EQ(lobby->get_cached_players()[1].value("held_channel_id", 0), 2);
    EXPECT_EQ(lobby->get_selected_player().value("name", ""), "Ann");
    EXPECT_EQ(ws->get_current_player_id(), 7);
    EXPECT_FALSE(lobby->is_loading() || lobby->is_selecting() || lobby->is_waiting_spawn());
    ASSERT_TRUE(ws->links.lobby_players);  // the world update reaches the lobby's lists
    // Compares addresses, not contents: the link has to hand out the lobby's own lists, since a
    // change written to a copy would never show in the lobby.
    EXPECT_EQ(ws->links.lobby_players().cached_players, &lobby->cached_players);
    EXPECT_EQ(ws->links.lobby_players().selected_player, &lobby->selected_player);

    // The spawn data and the stores it filled.
    EXPECT_EQ(spawn_seen["move_duration_ms"], 400);  // the character has no speed of its own
    EXPECT_EQ(spawn_seen["map_name"], "Meadow");
    EXPECT_EQ(spawn_seen["chunks"], Value({"3_3_7"}));
    EXPECT_EQ(spawn_seen["position"].value("map_id", 0), 3);
    EXPECT_EQ(equipment->get_inv_item(0, 3).value("count", 0), 5);
    EXPECT_EQ(equipment->tab_capacity(1), 4);
    // Z may be one of several bindings. Events that are not keys give a null cast and are skipped,
    // and a hit is kept whatever follows it.
    bool z_sits = false;
    for (const engine::InputEvent* event : engine::InputMap::get().action_get_events("sit")) {
        if (const auto* key = dynamic_cast<const engine::InputEventKey*>(event)) z_sits |= key->keycode == engine::Key::Z;
    }
    EXPECT_TRUE(z_sits);

    // The session took the character in.
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(session->get_session_state(), game::GameSessionServiceNew::SessionState::SPAWNED);
    EXPECT_TRUE(session->is_session_active());
    EXPECT_EQ(session->get_player_name(), "Ann");
    EXPECT_EQ(session->get_player_data()["pos_z"], 7);
    EXPECT_EQ(global->player_id, 7);
    EXPECT_EQ(global->player_gold, 150);
    EXPECT_EQ(global->player_bank_gold, 900);
    EXPECT_EQ(global->player_gender, 1);
    EXPECT_EQ(global->player_level, 12);
    // Checks the server's side as well: it has character 7 standing on channel 1, not just a
    // client that believes so.
    EXPECT_EQ(lobby_world->in_world().at(7), 1);
}

// Character 8 is held on channel 2 while the socket starts on the server of channel 1. The test is
// refused there, moves to the other server and enters.
TEST_F(LobbyTest, HeldCharacterIsFollowedToItsChannel) {
    ASSERT_TRUE(connect_game());
    lobby->load_players();
    ASSERT_TRUE(wait_event("players_loaded:3"));
    // Starts at -1, which is neither a channel nor the 0 for no hold, so reading 2 later proves
    // that the handler ran and found the hold already stored. Reading the field after the wait
    // could not show that order.
    std::int64_t held_in_handler = -1;
    lobby->player_selected.connect([&](const Value&) { held_in_handler = lobby->held_channel_id; });
    ASSERT_TRUE(lobby->select_player(8));
    ASSERT_TRUE(wait_event("player_selected:Bo Lind"));
    EXPECT_EQ(held_in_handler, 2);  // stored before the signal
    EXPECT_EQ(lobby->held_seconds_left, 90);
    EXPECT_FALSE(lobby->held_in_dungeon);

    // Entering here is refused: the character stands on channel 2.
    std::vector<std::int64_t> held;
    // The three arguments are packed into one list for a single comparison; a hold outside a
    // dungeon on channel 2 with 90 seconds left becomes {2, 90, 0}.
    ws->character_held.connect([&](std::int64_t channel, std::int64_t seconds, bool dungeon) {
        held = {channel, seconds, dungeon ? 1 : 0};
    });
    // True means just that the request went out. The refusal arrives later through character_held,
    // not through this result.
    ASSERT_TRUE(lobby->spawn_player());
    ASSERT_TRUE(pump_until([&] { return !held.empty(); }));
    EXPECT_EQ(held, (std::vector<std::int64_t>{2, 90, 0}));
    EXPECT_TRUE(lobby->is_waiting_spawn());  // no answer of its own

    // Followed to the held channel's server, as character select does it.
    global->selected_ws_url = servers[1]->ws_base();
    // The old connection is closed before connecting again, because a connect call on an open
    // connection keeps that connection and would not reach the second server.
    ws->disconnect_from_server();
    ASSERT_TRUE(connect_game());
    EXPECT_FALSE(lobby->is_waiting_spawn());  // a fresh connection never blocks the retry
    // The socket is already open, so enter_world() keeps it and repeats the list, selection and
    // channel steps on the second server, the one that serves channel 2.
    ASSERT_TRUE(enter_world(8, 2));
    EXPECT_EQ(global->selected_channel_id, 2);
    // Entering ends the hold on the server, but the lobby keeps the value from the last selection
    // until the next one overwrites it.
    EXPECT_EQ(lobby->held_channel_id, 2);
    EXPECT_EQ(lobby_world->in_world().at(8), 2);
    EXPECT_EQ(lobby_world->hold_of(8).channel_id, 0);  // entering ended the hold
    // The refused request went to the first server, so the second has heard exactly one.
    EXPECT_EQ(servers[1]->count("spawn_request"), 1u);

    // A later selection without a hold stores 0.
    ASSERT_TRUE(lobby->select_player(8));
    // Waits for the flag rather than the event: the list still holds the selection event from
    // enter_world(), which would end a wait at once.
    ASSERT_TRUE(pump_until([&] { return !lobby->is_selecting(); }));
    EXPECT_EQ(lobby->held_channel_id, 0);
}

// Each case triggers one request that the server refuses, then checks the signal it ends in, the
// text shown for the code, the log line and that no request is left marked as busy.
TEST_F(LobbyTest, LobbyErrorsReachTheirRequestWithTheirTexts) {
    ASSERT_TRUE(connect_game());
    lobby->load_players();
    ASSERT_TRUE(wait_event("players_loaded:3"));
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string event;
        const char* text_key;
    };
    // The order matters for the spawn case: the selections before it fail, so the server has no
    // character selected on this connection when the spawn arrives. A successful selection placed
    // ahead of it would change the answer.
    const std::vector<Case> cases = {
        {"a character the server does not know",
         [&] {
             // The id is put into the client's list because select_player() refuses ids it does
             // not find there without asking the server, as the end of this test shows.
             lobby->cached_players.push_back({{"id", 42}, {"name", "Ghost"}});
             lobby->select_player(42);
         },
         "player_selection_failed:NOT_FOUND", "LOBBY_ERR_NOT_FOUND"},
        {"a character without an id",
         [&] {
             lobby->cached_players.push_back({{"id", 0}, {"name", "Nobody"}});
             lobby->select_player(0);
         },
         "player_selection_failed:INVALID_REQUEST", "LOBBY_ERR_INVALID_REQUEST"},
        {"a spawn the server has no selection for",
         [&] {
             // Sets the selection on the client alone. It gets the request past the client's own
             // check, and the server, which knows of no selection, answers NO_PLAYER.
             lobby->selected_player = {{"id", 7}};
             lobby->spawn_player();
         },
         "player_spawn_failed:NO_PLAYER", "LOBBY_ERR_NO_PLAYER"},
        {"a channel another server serves", [&] { lobby->choose_channel(2); }, "channel_choice_failed:INVALID_CHANNEL",
         "LOBBY_ERR_INVALID_CHANNEL"},
        {"a code of the server's own",
         [&] {
             // This code has no text of its own, so the event carries it unchanged while the text
             // shown falls back to the one for unknown errors.
             lobby_world->fail_next("get_channels", "CHANNELS_DOWN");
             lobby->load_channels();
         },
         "channel_load_failed:CHANNELS_DOWN", "LOBBY_ERR_UNKNOWN"},
        {"a player list the server cannot find",
         [&] {
             // The same code as in the first case, but now the player list is the busy request, so
             // it has to end in the list's signal instead of the selection's.
             lobby_world->fail_next("get_players", "NOT_FOUND");
             lobby->load_players();
         },
         "players_load_failed:NOT_FOUND", "LOBBY_ERR_NOT_FOUND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an event left by an earlier case could satisfy the wait.
        events.list.clear();
        c.act();
        ASSERT_TRUE(wait_event(c.event));
        // The code is whatever follows the colon: "channel_load_failed:CHANNELS_DOWN" gives
        // "CHANNELS_DOWN".
        const std::string reason = c.event.substr(c.event.find(':') + 1);
        EXPECT_EQ(game::Global::lobby_error_text(reason), tr(c.text_key));
        EXPECT_NE(tr(c.text_key), c.text_key);  // the translations hold the text
        // Prints add up over the whole test and NOT_FOUND occurs in two cases, so the check asks
        // for at least one line, not exactly one.
        EXPECT_GE(printed("lobby_error code=" + reason), 1);
        EXPECT_FALSE(lobby->is_loading() || lobby->is_selecting() || lobby->is_waiting_spawn() ||
                     lobby->is_loading_channels || lobby->is_choosing_channel);
    }
    // The client's own refusals, without a request.
    events.list.clear();
    // These refusals are signalled inside the call itself, so the list can be compared without
    // running a frame.
    EXPECT_FALSE(lobby->select_player(1234));
    lobby->selected_player = Value::object();
    EXPECT_FALSE(lobby->spawn_player());
    EXPECT_EQ(events.list, (std::vector<std::string>{"player_selection_failed:NOT_FOUND", "player_spawn_failed:NO_PLAYER"}));
}

// Sets the busy flags by hand and passes error messages straight to the socket service's handler,
// so combinations can be tested that are hard to bring about with real traffic.
TEST_F(LobbyTest, ErrorRoutingFollowsTheBusyRequests) {
    struct Case {
        const char* code;
        // Pointers to members let the table name the flags; they are applied to the lobby with ->*
        // in the loop below.
        std::vector<bool PlayerServiceNew::*> busy;
        std::vector<std::string> expected;
        std::vector<bool PlayerServiceNew::*> still_busy;
    };
    using P = PlayerServiceNew;
    // NOT_FOUND goes to a busy selection first, then to a busy player list, and leaves a spawn
    // alone. NO_PLAYER and INVALID_CHANNEL have fixed signals, even with nothing busy. Another
    // code such as BUSY_SERVER fails a single request: with a channel choice and a spawn both
    // busy, the choice fails and the spawn stays busy. With nothing busy it signals nothing.
    const std::vector<Case> cases = {
        {"NOT_FOUND", {&P::is_selecting_player, &P::is_loading_players}, {"player_selection_failed:NOT_FOUND"},
         {&P::is_loading_players}},
        {"NOT_FOUND", {&P::is_loading_players}, {"players_load_failed:NOT_FOUND"}, {}},
        {"NOT_FOUND", {&P::is_spawning}, {}, {&P::is_spawning}},
        {"INVALID_REQUEST", {&P::is_loading_players}, {}, {&P::is_loading_players}},
        {"NO_PLAYER", {}, {"player_spawn_failed:NO_PLAYER"}, {}},
        {"INVALID_CHANNEL", {}, {"channel_choice_failed:INVALID_CHANNEL"}, {}},
        {"BUSY_SERVER", {&P::is_choosing_channel, &P::is_spawning}, {"channel_choice_failed:BUSY_SERVER"},
         {&P::is_spawning}},
        {"BUSY_SERVER", {&P::is_spawning, &P::is_loading_channels}, {"channel_load_failed:BUSY_SERVER"},
         {&P::is_spawning}},
        {"BUSY_SERVER", {&P::is_spawning, &P::is_selecting_player}, {"player_selection_failed:BUSY_SERVER"},
         {&P::is_spawning}},
        {"BUSY_SERVER", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Also drops the flags left by the case before. The third case ends with is_spawning set,
        // while the fourth expects it to be false.
        lobby->clear_cache();
        events.list.clear();
        for (auto flag : c.busy) lobby->*flag = true;
        Value error = {{"code", c.code}, {"message", "m"}};
        ws->_handle_message("error", error);
        EXPECT_EQ(events.list, c.expected);
        // Goes through all five flags, not just those the case names, so a flag set or cleared by
        // mistake is noticed too.
        for (auto flag : {&P::is_loading_players, &P::is_selecting_player, &P::is_spawning, &P::is_loading_channels,
                          &P::is_choosing_channel}) {
            const bool expected = std::find(c.still_busy.begin(), c.still_busy.end(), flag) != c.still_busy.end();
            EXPECT_EQ(lobby->*flag, expected);
        }
    }
}

TEST_F(LobbyTest, BusyRequestsAreIgnoredAndFailedSendsClearTheirFlag) {
    // Without a connection every request fails at once.
    lobby->load_players();
    lobby->load_channels();
    // Puts character 7 in the list by hand, since no list could be loaded. An unknown id would be
    // refused as NOT_FOUND and never get as far as the missing connection.
    lobby->cached_players = Value::array({{{"id", 7}}});
    EXPECT_FALSE(lobby->select_player(7));
    EXPECT_FALSE(lobby->choose_channel(1));
    EXPECT_FALSE(lobby->spawn_player());
    // No frame has run since the first call: each failure is signalled before its call returns, in
    // the order of the calls.
    EXPECT_EQ(events.list, (std::vector<std::string>{"players_load_failed:NOT_CONNECTED", "channel_load_failed:NOT_CONNECTED",
                                                     "player_selection_failed:NOT_CONNECTED",
                                                     "channel_choice_failed:NOT_CONNECTED",
                                                     "player_spawn_failed:NOT_CONNECTED"}));
    ASSERT_TRUE(connect_game());
    events.list.clear();

    // A second request of a kind in flight is ignored: nothing sent, no signal.
    lobby->load_players();
    // Called again before a frame has run, so the first request cannot have been answered yet.
    lobby->load_players();
    ASSERT_TRUE(wait_event("players_loaded:3"));
    // Something that must not happen cannot be waited for, so a few frames give a wrongly sent
    // second request time to arrive before the count.
    settle();
    EXPECT_EQ(servers[0]->count("get_players"), 1u);
    EXPECT_EQ(std::count(events.list.begin(), events.list.end(), "players_loaded:3"), 1);
    EXPECT_TRUE(lobby->select_player(7));
    EXPECT_FALSE(lobby->select_player(7));
    ASSERT_TRUE(wait_event("player_selected:Ann"));
    EXPECT_EQ(servers[0]->count("select_player"), 1u);

    // A send the socket refuses clears the flag and says so; the next request goes out.
    ws->websocket_peer()->set_outbound_buffer_size(0);
    events.list.clear();
    // With no room in the outbound buffer a send fails although the connection is open. The lobby
    // reports the same NOT_CONNECTED code as for a missing connection.
    EXPECT_FALSE(lobby->select_player(9));
    lobby->load_channels();
    EXPECT_FALSE(lobby->choose_channel(1));
    EXPECT_EQ(events.list, (std::vector<std::string>{"player_selection_failed:NOT_CONNECTED",
                                                     "channel_load_failed:NOT_CONNECTED",
                                                     "channel_choice_failed:NOT_CONNECTED"}));
    EXPECT_FALSE(lobby->is_selecting() || lobby->is_loading_channels || lobby->is_choosing_channel);
    // Restores the buffer so the following requests can go out. That this selection is accepted
    // also proves that the refused one left no busy flag behind.
    ws->websocket_peer()->set_outbound_buffer_size(engine::WebSocketPeer::DEFAULT_OUTBOUND_BUFFER_SIZE);
    EXPECT_TRUE(lobby->select_player(9));
    ASSERT_TRUE(wait_event("player_selected:Cy"));

    // A loss clears a busy spawn without a failure of its own.
    lobby_world->ignore_next("spawn_request");
    ASSERT_TRUE(lobby->spawn_player());
    // The server has the request but was told to ignore it, so the spawn is certain to be still
    // waiting when the connection drops.
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("spawn_request") == 1; }));
    // Emptied before the loss, so the check for an empty list covers just what the loss itself
    // brings.
    events.list.clear();
    servers[0]->close_socket();
    ASSERT_TRUE(pump_until([&] { return !ws->is_connected_to_server(); }));
    EXPECT_FALSE(lobby->is_waiting_spawn());
    EXPECT_TRUE(events.list.empty());

    // An open connection that announces itself again is no new connection: the
    // request in flight stays in flight, and a second one is still held back.
    ASSERT_TRUE(connect_game());
    lobby->cached_players = Value::array({{{"id", 7}}});
    lobby_world->ignore_next("select_player");
    // This server has already heard the selections of 7 and 9, so the checks compare with a count
    // taken now instead of a fixed number.
    const std::size_t selections = servers[0]->count("select_player");
    ASSERT_TRUE(lobby->select_player(7));
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("select_player") == selections + 1; }));
    // Contrast with the held character's test, where a really new connection clears the waiting
    // spawn. Here the flag must survive, or the next call would send a duplicate.
    ws->connect_to_game_server(TOKEN);
    EXPECT_TRUE(lobby->is_selecting());
    EXPECT_FALSE(lobby->select_player(7));
    settle();
    EXPECT_EQ(servers[0]->count("select_player"), selections + 1);

    lobby->clear_cache();
    EXPECT_FALSE(lobby->has_cached_players());
    // The cleared selection is an empty object, not a null value.
    EXPECT_EQ(lobby->get_selected_player(), Value::object());
}

// Uses no fixture, because the point is a tree that lacks the socket service. The lobby has to
// report that by name and fail its request instead of crashing or waiting for an answer.
TEST(LobbyStart, MissingSocketServiceIsNamedAndEveryRequestFails) {
    // Declared before the tree so that it is destroyed after it and covers the tree's whole life.
    engine::MessageCapture capture;
    engine::SceneTree tree;
    tree.add_autoload_new<game::Log>("Log");
    auto* lobby = tree.add_autoload_new<PlayerServiceNew>("PlayerServiceNew");
    // The lobby looks for the socket service at the end of its first frame, so the error does not
    // exist before this step.
    tree.step(0.0);
    bool named = false;
    for (const std::string& line : capture.errors()) named |= line.find("name=WebSocketServiceNew") != std::string::npos;
    EXPECT_TRUE(named);
    std::string reason;
    lobby->players_load_failed.connect([&](const std::string& r) { reason = r; });
    lobby->load_players();
    // Checked without another frame: the failure is signalled from within load_players().
    EXPECT_EQ(reason, "NOT_CONNECTED");
}

}  // namespace
}  // namespace lobbytest
