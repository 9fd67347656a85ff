// The dispatch: every row's signal and store call, payloads shared not copied,
// and messages scripted by the stand-in server reaching their signals.

#include "tests/src/services/game_socket_fixture.h"

namespace game_socket_test {
namespace {

using game::WebSocketServiceNew;

// Most tests call _handle_message directly with a type and a payload, which needs no connection
// and keeps the payload in the test's hands. That allows listeners to store the address they were
// given and compare it afterwards, the proof that data is shared. The last two tests connect and
// send through the server, so that decoding, the order within a frame and a disconnect in the
// middle of dispatch are covered too. Listeners are connected before the message that should reach
// them.
class GameDispatch : public GameSocketFixture {};

TEST_F(GameDispatch, PassOnAndListRowsHandTheSharedData) {
    // Each pair holds a message type and the signal it raises. The two can differ, as with
    // gm_spectate and gm_spectate_changed, or match, as with trade_closed.
    const std::vector<std::pair<std::string, std::string>> whole = {
        {"craft_update", "craft_updated"}, {"minigame_update", "minigame_updated"}, {"item_info", "item_info_received"},
        {"notice_board", "notice_board_opened"}, {"trade_closed", "trade_closed"},
        {"friend_request_event", "friend_request_received"}, {"team_ping", "team_ping_received"},
        {"gm_spectate", "gm_spectate_changed"}, {"gm_event_announce", "gm_event_announce"},
        {"channel_selected", "channel_selected_response"}};
    for (const auto& [type, signal] : whole) {
        SCOPED_TRACE(type);
        Value payload = {{"id", 3}};
        const Value* seen = nullptr;
        // The lookup by name gives a pointer, checked here before the next line goes through it.
        ASSERT_TRUE(ws->data_signal(signal));
        ws->data_signal(signal)->connect([&](const Value& data) { seen = &data; });
        ws->_handle_message(type, payload);
        // Addresses are compared, not contents: a copy with equal contents would fail.
        EXPECT_EQ(seen, &payload);
    }
    const std::vector<std::tuple<std::string, std::string, std::string>> lists = {
        {"skill_catalog", "skills", "skill_catalog_received"}, {"outfit_access", "denied", "outfit_access_received"},
        {"gm_item_list", "ids", "gm_item_list_received"}, {"gm_npc_list", "npcs", "gm_npc_list"},
        {"players_list", "players", "players_list_received"}, {"channels_list", "channels", "channels_list_received"}};
    for (const auto& [type, key, signal] : lists) {
        SCOPED_TRACE(type);
        Value payload = {{key, {1, 2}}};
        const Value* seen = nullptr;
        ws->data_signal(signal)->connect([&](const Value& data) { seen = &data; });
        ws->_handle_message(type, payload);
        // A list row hands over the element under its key, at its own address inside the payload,
        // and not the surrounding object.
        EXPECT_EQ(seen, &payload[key]);
        Value without = Value::object();
        ws->_handle_message(type, without);
        // A missing key still raises the signal, with an empty array. Had it not been raised, seen
        // would still point at the earlier list of 1 and 2. The array is read after the call, so
        // it has to outlive the dispatch.
        EXPECT_EQ(*seen, Value::array());
    }
    EXPECT_TRUE(WebSocketServiceNew::has_signal_named("melee_attack_presented"));
    EXPECT_TRUE(WebSocketServiceNew::has_signal_named("gm_spectate_changed"));
    // The lookup knows signal names, not message types: gm_spectate is a type whose signal bears
    // another name.
    EXPECT_FALSE(WebSocketServiceNew::has_signal_named("gm_spectate"));
}

TEST_F(GameDispatch, RowsWithDefaultsAndStores) {
    std::vector<std::string> texts;
    ws->friend_error_received.connect([&](const std::string& code) { texts.push_back(code); });
    ws->guild_error_received.connect([&](const std::string& code) { texts.push_back(code); });
    ws->team_ping_rejected.connect([&](const std::string& reason) { texts.push_back(reason); });
    ws->ranking_received.connect([&](const std::string& mode, const Value&) { texts.push_back(mode); });
    ws->error_received.connect([&](const std::string& code, const std::string& message) {
        texts.push_back(code + ":" + message);
    });
    Value none = nullptr;  // a payload that is not a dictionary reads as an empty one
    // The expected texts follow the order of this list, so a type moved here has to move there
    // too. Each type falls back to a value of its own, such as "level" for the ranking mode.
    for (const char* type : {"friend_error", "guild_error", "team_ping_rejected", "ranking_response", "error"})
        ws->_handle_message(type, none);
    EXPECT_EQ(texts, (std::vector<std::string>{"UNAVAILABLE", "UNAVAILABLE", "invalid_target", "level",
                                               "UNKNOWN:Unknown error"}));
    EXPECT_EQ(printed("server_error code=UNKNOWN"), 1);

    Value party;
    ws->party_updated.connect([&](const Value& data) { party = data; });
    // An id of 0 means that there is no party, so listeners get an empty object and the leftover
    // name "old" is not passed on.
    Value no_party = {{"id", 0}, {"name", "old"}};
    ws->_handle_message("party_update_event", no_party);
    EXPECT_EQ(party, Value::object());
    Value some_party = {{"id", 4}, {"name", "Band"}};
    ws->_handle_message("party_update_event", some_party);
    EXPECT_EQ(party, some_party);

    std::vector<Value> deltas;
    ws->stores.equipment_apply_inventory_delta = [&](const Value& d) { deltas.push_back(d); };
    // Starting at 70 tells the two outcomes apart: an update without gold must leave the value
    // alone, where reading the missing field as 0 would wipe it.
    global->player_gold = 70;
    Value without_gold = {{"items", Value::array()}};
    ws->_handle_message("inventory_update", without_gold);
    EXPECT_EQ(global->player_gold, 70);
    Value with_gold = {{"gold", 90}};
    ws->_handle_message("inventory_update", with_gold);
    EXPECT_EQ(global->player_gold, 90);
    // The store receives both updates, including the second, which carries gold but no items.
    EXPECT_EQ(deltas.size(), 2u);

    // The store's invite list after the update is announced, not the payload.
    const Value store_invites = {{{"guild_id", 1}}, {{"guild_id", 2}}};
    // The written return type matters: without it the lambda would return a copy, and the address
    // announced below could not be that of store_invites.
    ws->stores.guild_apply_invites = [&](const Value&) -> const Value& { return store_invites; };
    const Value* announced = nullptr;
    ws->guild_invites_updated.connect([&](const Value& list) { announced = &list; });
    // The payload names guild 2 alone while the store holds guilds 1 and 2, so the two lists
    // cannot be confused.
    Value invites = {{"invites", {{{"guild_id", 2}}}}};
    ws->_handle_message("guild_invites_event", invites);
    EXPECT_EQ(announced, &store_invites);
}

TEST_F(GameDispatch, ExperienceStatsAndFlags) {
    std::vector<std::string> floating;
    ws->floating_text.connect([&](std::int64_t id, const std::string& text, const std::string& colour, std::int64_t source,
                                  std::int64_t size) {
        floating.push_back(std::to_string(id) + text + colour + std::to_string(source) + std::to_string(size));
    });
    std::vector<std::int64_t> stat_ids;
    ws->player_stats_updated.connect([&](std::int64_t id, const Value&) { stat_ids.push_back(id); });
    Value reward = {{"base_exp", 50}, {"job_exp", 5}};
    // The player id is still 0 at this point. The reward then shows no text, whereas the stats
    // below are announced all the same, under id 0.
    ws->_handle_message("exp_reward", reward);  // no character selected yet
    Value stats = {{"hp", 10}};
    ws->_handle_message("player_stats_update", stats);
    Value ready = {{"player", {{"id", 77}, {"name", "Ann"}}}, {"held_channel_id", 2}};
    // Starting at -1, a value the payload does not hold, shows that the 2 checked below came
    // through the signal.
    std::int64_t held = -1;
    ws->player_ready.connect([&](const Value&, std::int64_t channel, std::int64_t, bool) { held = channel; });
    ws->_handle_message("player_ready", ready);
    EXPECT_EQ(ws->get_current_player_id(), 77);
    EXPECT_EQ(held, 2);
    ws->_handle_message("exp_reward", reward);
    Value zero = {{"base_exp", 0}};
    ws->_handle_message("exp_reward", zero);
    ws->_handle_message("player_stats_update", stats);
    // The pieces run together without separators: id 77, text +50, colour white, source 0, size
    // 16. Three rewards leave one entry, since the first came before a character was known and the
    // last had a base_exp of 0. The job_exp of 5 adds no text of its own.
    EXPECT_EQ(floating, std::vector<std::string>{"77+50white016"});
    EXPECT_EQ(stat_ids, (std::vector<std::int64_t>{0, 77}));

    int dungeon_left = 0;
    ws->dungeon_left.connect([&] { ++dungeon_left; });
    Value nothing = nullptr;
    ws->_handle_message("dungeon_left", nothing);
    EXPECT_EQ(dungeon_left, 1);
    Value god = {{"enabled", true}};
    ws->_handle_message("gm_godmode", god);
    EXPECT_TRUE(ws->gm_godmode_enabled);
    Value update = {{"version", "v2"}, {"disconnect_in_seconds", 60}};
    ws->_handle_message("client_update_available", update);
    // The announcement is also kept in the service, where it can be read after the message has
    // been handled.
    EXPECT_EQ(ws->last_client_update, Value({{"version", "v2"}, {"disconnect_in_seconds", 60}}));
}

TEST_F(GameDispatch, NpcTalkParamsAreFlattenedInPlace) {
    // The three entries cover the shapes a parameter can take here: a number under n, a string
    // under s, and a bare value that passes through unchanged.
    Value talk = {{"npc_id", 3}, {"params", {{{"n", 5}}, {{"s", "Ann"}}, "plain"}}};
    const Value* seen = nullptr;
    ws->npc_talk_response.connect([&](const Value& data) { seen = &data; });
    ws->_handle_message("npc_talk_response", talk);
    // The listener sees the caller's own object, so the flattening below has altered talk itself.
    // Code that passes a payload in must not count on finding it unchanged.
    EXPECT_EQ(seen, &talk);
    EXPECT_EQ(talk["params"], Value({5, "Ann", "plain"}));
}

TEST_F(GameDispatch, UnknownTypesWarnOnceAndNoticesWaitForAListener) {
    Value empty = Value::object();
    // A type is warned about once however often it arrives, so a server that repeats an unknown
    // message does not flood the log.
    for (int i = 0; i < 1000; ++i) ws->_handle_message("mystery", empty);
    EXPECT_EQ(warned("ws_unknown_message_type type=mystery"), 1);

    Value first = {{"key", "N_ONE"}, {"params", {{{"n", 1}}}}};
    Value second = {{"key", "N_TWO"}, {"kind", "card"}};
    // This notice has no key and is dropped, which is why three messages leave two entries.
    Value blank = {{"params", {1}}};
    ws->_handle_message("notice", first);
    ws->_handle_message("notice", second);
    ws->_handle_message("notice", blank);
    const Value taken = ws->take_pending_notices();
    ASSERT_EQ(taken.size(), 2u);
    // Notices are brought into one form before they are queued: the missing kind becomes an empty
    // string, and the wrapped number becomes a plain 1.
    EXPECT_EQ(taken[0], Value({{"key", "N_ONE"}, {"kind", ""}, {"params", {1}}}));
    EXPECT_EQ(taken[1]["key"], "N_TWO");
    EXPECT_TRUE(ws->take_pending_notices().empty());
    // Ten notices more than the cap are sent, and the queue stops at the cap. They are all alike,
    // so the test does not settle which ones are kept.
    for (std::size_t i = 0; i < WebSocketServiceNew::PENDING_NOTICES_CAP + 10; ++i) ws->_handle_message("notice", first);
    EXPECT_EQ(ws->take_pending_notices().size(), WebSocketServiceNew::PENDING_NOTICES_CAP);
    std::vector<std::string> shown;
    ws->notice_received.connect([&](const std::string& key, const std::string&, const Value&) { shown.push_back(key); });
    // The queue was emptied by the take above, so the single entry in shown is this message,
    // delivered straight to the listener.
    ws->_handle_message("notice", second);
    EXPECT_EQ(shown, std::vector<std::string>{"N_TWO"});
}

TEST_F(GameDispatch, ScriptedServerMessagesReachTheirSignals) {
    ASSERT_TRUE(connect());
    std::vector<std::string> seen;
    ws->party_invite_received.connect([&](const std::string& sender, const std::string& party) {
        seen.push_back(sender + "/" + party);
    });
    Value world;
    // The update is copied, because the checks read it after the dispatch has ended and the
    // decoded message may be gone by then.
    ws->world_update_received.connect([&](const Value& update) { world = update; });
    std::vector<std::string> costs;
    // The hook is installed after connecting, so the costs of the hello do not appear in the list.
    ws->links.note_frame_cost = [&](const std::string& kind, double) { costs.push_back(kind); };
    ASSERT_TRUE(server->send({{"party_invite_event", {{"sender_name", "Bob"}, {"party_name", "Band"}}},
                              {"aoi_update", {{"removals", {{{"id", 9}, {"type", "monster"}, {"reason", "gone"}}}}}}}));
    // The awaited update is the second message of the frame, so by the time it is seen the invite
    // before it has been handled too.
    ASSERT_TRUE(pump_until([&] { return !world.is_null(); }));
    EXPECT_EQ(seen, std::vector<std::string>{"Bob/Band"});
    EXPECT_EQ(world["removals"][0], Value({{"id", 9}, {"type", "monster"}, {"reason", "gone"}}));
    // The frame's decode, each message's handling, then the whole reading of this game frame.
    EXPECT_EQ(costs, (std::vector<std::string>{"net decode", "net party_invite_event", "net aoi_update", "net read"}));
}

TEST_F(GameDispatch, AHandlerThatDisconnectsStillLetsTheRestOfItsFrameRun) {
    ASSERT_TRUE(connect());
    std::vector<std::string> order;
    ws->gm_summoned.connect([&](std::int64_t) {
        order.push_back("summoned");
        // The connection is closed while its own frame is still being worked through, so the
        // remaining messages must not depend on the socket being there.
        ws->disconnect_from_server();
    });
    ws->dungeon_left.connect([&] { order.push_back("left"); });
    // The first frame holds two messages and the second frame one. The single "left" expected
    // below comes from the first: the rest of a frame already begun is handled, while a frame that
    // follows the disconnect is not.
    ASSERT_TRUE(server->send({{"gm_summoned", {{"channel_id", 2}}}, {"dungeon_left", nullptr}}));
    ASSERT_TRUE(server->send({{"dungeon_left", nullptr}}));
    ASSERT_TRUE(pump_until([&] { return !order.empty(); }));
    // Half a second of frames gives the second frame time to arrive, so a wrongly handled message
    // would show up as another "left".
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(order, (std::vector<std::string>{"summoned", "left"}));
    EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace game_socket_test
