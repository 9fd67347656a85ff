// Requests through a live connection, read back by the stand-in server's own decoder.

#include "tests/src/services/game_socket_fixture.h"

namespace game_socket_test {
namespace {

// Checks what the client's request methods put on the wire, by calling them on a live connection
// and comparing the decoded message data the server holds. Set-up must connect first, since the
// requests are refused without a connection. The helper runs one request, waits until the server's
// count for that message name grows, then hands back the newest data. The remaining tests cover
// refusals: bad arguments, staff commands, names outside the schema and a closed connection,
// judged by a false return together with server counts or log lines.
class GameRequests : public GameSocketFixture {
protected:
    void SetUp() override {
        GameSocketFixture::SetUp();
        // A fatal assertion in SetUp keeps the test body from running, so no test goes on without
        // a connection.
        ASSERT_TRUE(connect());
    }
    // Calls the request and waits for the server to read it.
    Value sent(const std::function<bool()>& request, const std::string& name) {
        // Taken before the call, because one test sends the same name several times over one
        // connection; an earlier use_item must not satisfy the wait for the next.
        const std::size_t before = server->count(name);
        EXPECT_TRUE(request()) << name;
        EXPECT_TRUE(pump_until([&] { return server->count(name) > before; })) << name;
        // The expectations above don't stop the helper, so this line is reached even after a
        // timeout. The placeholder text then makes the caller's comparison fail too if no message
        // of that name ever came.
        return server->last(name).value_or(Value("<nothing>"));
    }
};

TEST_F(GameRequests, ArgumentRulesOfTheRequestFamily) {
    const Value loc = {{"loc", "inventory"}, {"tab", 0}, {"slot", 3}};
    const Value hotkeys = {{"layout", 2}, {"bindings", {{{"action", "move_up"}, {"keys", {{{"keycode", 87}}}}}}}};
    struct Case {
        const char* message;
        std::function<bool(game::WebSocketServiceNew&)> call;
        Value expected;
    };
    // Rules differ by request. use_item turns the id 42 into the text "42" and leaves out a zero
    // iid or ground_id, while pickup_item keeps 5 a number and attack sends its zero and empty
    // text. Marker positions are clamped to 0..1, so 1.4 becomes 1.0. Padded " 12 " becomes the
    // number 12. Outfit parts that are not given turn white, and a 0.5 channel is 127.5 of 255,
    // rounded up to hex 80.
    const std::vector<Case> cases = {
        {"use_item", [](auto& w) { return w.send_use_item(Value(42)); }, {{"item_id", "42"}}},
        {"use_item", [](auto& w) { return w.send_use_item(Value("potion"), 0, 7); },
         {{"item_id", "potion"}, {"ground_id", 7}}},
        {"use_item", [](auto& w) { return w.send_use_item(Value("potion"), 5, 0, Value{3, 4}); },
         {{"item_id", "potion"}, {"iid", 5}, {"target_x", 3}, {"target_y", 4}, {"target_tile_set", true}}},
        {"pickup_item", [](auto& w) { return w.send_pickup_item(5); }, {{"item_id", 5}}},
        {"pickup_item", [&](auto& w) { return w.send_pickup_item(5, loc, 2); },
         {{"item_id", 5}, {"to", loc}, {"quantity", 2}}},
        {"minigame_hit", [](auto& w) { return w.send_minigame_hit(1, 2, 1.4); },
         {{"session_id", 1}, {"round", 2}, {"marker_position", 1.0}}},
        {"minigame_hit", [](auto& w) { return w.send_minigame_hit(1, 2, -0.2); },
         {{"session_id", 1}, {"round", 2}, {"marker_position", 0.0}}},
        {"choose_profession", [](auto& w) { return w.send_choose_profession(" 12 ", "  mage "); },
         {{"quest_id", 12}, {"profession_id", "mage"}}},
        {"set_outfit", [](auto& w) { return w.send_set_outfit("mage", {{"head", "#00FF7F"}}); },
         {{"outfit_id", "mage"}, {"head", "#00ff7f"}, {"body", "#ffffff"}, {"legs", "#ffffff"}, {"feet", "#ffffff"}}},
        {"set_outfit", [](auto& w) { return w.send_set_outfit("mage", {{"body", {1.0, 0.5, 0.0, 1.0}}}); },
         {{"outfit_id", "mage"}, {"head", "#ffffff"}, {"body", "#ff8000"}, {"legs", "#ffffff"}, {"feet", "#ffffff"}}},
        {"attack", [](auto& w) { return w.send_attack(0, ""); }, {{"target_id", 0}, {"target_type", ""}}},
        {"respawn", [](auto& w) { return w.send_respawn(); }, Value::object()},
        {"respawn", [](auto& w) { return w.send_respawn_request("town"); }, {{"option", "town"}}},
        {"inspect_item", [&](auto& w) { return w.send_inspect_item(loc); }, {{"loc", loc}, {"purpose", "look"}}},
        {"inspect_item", [](auto& w) { return w.send_inspect_ground_item(9, "tooltip"); },
         {{"item_id", 9}, {"purpose", "tooltip"}}},
        {"update_hotkeys", [&](auto& w) { return w.send_update_hotkeys(hotkeys); }, hotkeys},
        {"notice_board_quest_accept",
         [](auto& w) { return w.send_notice_board_quest_accept({{"x", 1}, {"y", 2}, {"z", 7}}, 5); },
         {{"quest_id", 5}, {"x", 1}, {"y", 2}, {"z", 7}, {"object_id", 0}}},
        {"quest_abandon", [](auto& w) { return w.send_quest_abandon("17"); }, {{"quest_id", 17}}},
        {"friend_request", [](auto& w) { return w.send_friend_request("Bob"); }, {{"target_name", "Bob"}}},
        {"move", [](auto& w) { return w.send_move("NE", 41); }, {{"direction", "NE"}, {"seq", 41}}},
        {"party_update_settings", [](auto& w) { return w.send_party_update_settings("Band"); },
         {{"name", "Band"}, {"xp_share", "shared"}, {"loot_share", "round_robin"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.dump());
        EXPECT_EQ(sent([&] { return c.call(*ws); }, c.message), c.expected);
    }
    // Built without a connection, so the message itself is examined. Unlike use_item, it spells
    // out every target default, even when no tile was chosen.
    EXPECT_EQ(game::WebSocketServiceNew::build_use_skill_message("slash")["data"],
              Value({{"skill_id", "slash"}, {"target_id", 0}, {"target_tile_set", false}, {"target_x", 0}, {"target_y", 0}}));
}

TEST_F(GameRequests, RefusedArgumentsSendNothing) {
    EXPECT_FALSE(ws->send_choose_profession("12a", "mage"));
    EXPECT_FALSE(ws->send_choose_profession("12", "   "));
    EXPECT_FALSE(ws->send_quest_event("   ", "inventory"));
    EXPECT_FALSE(ws->send_quest_event("ui.panel_opened", ""));
    // Besides showing that both texts are trimmed, this accepted request makes the counts below
    // meaningful: once it has arrived, anything the refused calls had sent earlier on the same
    // connection would have arrived too.
    EXPECT_EQ(sent([&] { return ws->send_quest_event(" ui.panel_opened ", "inventory "); }, "quest_event"),
              Value({{"event", "ui.panel_opened"}, {"target", "inventory"}}));
    EXPECT_EQ(server->count("choose_profession"), 0u);
    EXPECT_EQ(server->count("quest_event"), 1u);
}

TEST_F(GameRequests, StaffCommandsOnlyForGameMasters) {
    log->configure("net");
    // The stray "command" entry checks precedence: the name passed as the argument must win, so
    // "kick" may not replace "teleport".
    const Value params = {{"x", 10}, {"y", 20}, {"z", 7}, {"command", "kick"}};
    EXPECT_FALSE(ws->send_gm_command("teleport", params));
    EXPECT_EQ(printed("gm_command_refused_not_gm"), 1);
    // The same service object now accepts the call without reconnecting, so the flag has to be
    // consulted at each command.
    global->is_gm = true;
    EXPECT_EQ(sent([&] { return ws->send_gm_command("teleport", params); }, "gm_command"),
              Value({{"command", "teleport"}, {"x", 10}, {"y", 20}, {"z", 7}}));
    EXPECT_EQ(printed("gm_command_sent command=teleport"), 1);
    // One, not two: the refused attempt never reached the server.
    EXPECT_EQ(server->count("gm_command"), 1u);
}

TEST_F(GameRequests, AMessageTheSchemaLacksIsNotSent) {
    EXPECT_FALSE(ws->send_message("no_such_request", {{"a", 1}}));
    EXPECT_EQ(warned("wire_unknown_outgoing"), 1);
}

TEST_F(GameRequests, NothingIsSentWhileNotConnected) {
    log->configure("net");
    ws->disconnect_from_server();
    EXPECT_FALSE(ws->send_move("N", 1));
    EXPECT_FALSE(ws->request_players_list());
    // One line for each of the two refused calls; unlike the schema warnings, this report is not
    // limited to once.
    EXPECT_EQ(printed("send_skipped_not_connected"), 2);
}

}  // namespace
}  // namespace game_socket_test
