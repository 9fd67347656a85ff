// The game scene root's handlers against the stand-in world: invite popups and
// their answers, tile piles, chat bubbles, and the debug grid and shadow switches.

#include "engine/ui/Button.h"
#include "src/effects/world_lighting.h"
#include "src/entities/local_player.h"
#include "src/entities/remote_player.h"
#include "src/systems/network_router.h"
#include "src/ui/overlays/invite_notification.h"
#include "src/world/debug_grid.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;

// Starts each test with the player spawned and the game scene entered, so a test can drive the
// scene root directly and then read either its state or the messages that servers[0] received.
class GameRootHandlers : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // Both checks in SetUp are fatal, and GoogleTest skips the test body after a fatal failure
        // there, so the tests use scene without a null check.
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
    }
    // Server messages outside a world update.
    bool push(const std::vector<std::pair<std::string, Value>>& messages, const std::function<bool()>& done) {
        // A failed send ends the call at once; otherwise the scene is pumped until done holds,
        // because the messages take effect only as the client handles them.
        return servers[0]->send(messages) && pump_until(done);
    }
    // The list is read afresh on each call, so i is a position among the popups open now: once
    // popup 0 is answered and gone, popup(0) is the next one. Null when i is past the end.
    game::InviteNotification* popup(std::size_t i) const {
        const auto open = scene->invite_popups();
        return i < open.size() ? dynamic_cast<game::InviteNotification*>(open[i]) : nullptr;
    }
    game::GameRoot* scene = nullptr;
};

TEST_F(GameRootHandlers, InvitesOpenOnePopupEachAndTheButtonsAnswerTheServer) {
    ASSERT_TRUE(push({{"party_invite_event", {{"sender_name", "Bo\u202e Lind"}, {"party_name", "Wolves"}}},
                      {"party_invite_event", {{"sender_name", "Cy"}, {"party_name", "Owls"}}}},
                     [&] { return scene->invite_popups().size() == 2; }));
    EXPECT_EQ(popup(0)->title_text(), engine::tr("INVITE_PARTY_TITLE"));
    EXPECT_EQ(popup(0)->message_text(), "Bo Lind invites you to the party Wolves.") << "names shown plain";
    popup(0)->accept_button()->pressed.emit();
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("party_accept") == 1; }));
    // The message above shows the name without its direction mark, but the answer must repeat the
    // name exactly as it was sent, so it can't be built from the shown text.
    EXPECT_EQ(servers[0]->last("party_accept"), (Value{{"sender_name", "Bo\u202e Lind"}})) << "the server's own name";
    settle(2);
    ASSERT_EQ(scene->invite_popups().size(), 1u) << "the other popup stays";
    EXPECT_EQ(popup(0)->message_text(), "Cy invites you to the party Owls.");

    // One card per kind and sender, the newer replacing it; three on screen, the rest waiting in turn.
    std::vector<std::pair<std::string, Value>> flood;
    // The popup of Cy for Owls is still open. The first Cy replaces it, Di and Ed fill the screen,
    // and Fa, Gu and Ha wait. The second Fa joins the waiting Fa instead of queueing again.
    for (const char* name : {"Cy", "Di", "Ed", "Fa", "Gu", "Ha", "Fa"})
        flood.emplace_back("party_invite_event", Value{{"sender_name", name}, {"party_name", name == std::string("Fa") ? "Q" : "P"}});
    // One open card and seven messages make eight, less the repeats of Cy and Fa: six cards, three
    // shown and three waiting.
    ASSERT_TRUE(push(flood, [&] { return scene->invite_popups().size() == 3 && scene->waiting_invites() == 3; }));
    settle(4);
    EXPECT_EQ(popup(0)->message_text(), "Cy invites you to the party P.") << "the newer card of Cy in its place";
    EXPECT_EQ(popup(2)->message_text(), "Ed invites you to the party P.");
    std::vector<std::string> answered;
    // Reading popup(0) each round works because a declined card leaves and the next moves up. The
    // order is Cy, Di, Ed, Fa, Gu, Ha, so index 3 is Fa: its repeat kept the first one's place.
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_NE(popup(0), nullptr) << i;
        answered.push_back(popup(0)->message_text());
        popup(0)->decline_button()->pressed.emit();
        settle(2);
    }
    EXPECT_EQ(answered.back(), "Ha invites you to the party P.");
    EXPECT_EQ(answered[3], "Fa invites you to the party Q.") << "a waiting card is replaced in its turn";
    EXPECT_TRUE(scene->invite_popups().empty());
    EXPECT_TRUE(pump_until([&] { return servers[0]->count("party_decline") == 6; }));

    // A guild invite without a guild is nothing; with one, declining names it.
    ASSERT_TRUE(push({{"guild_invite_event", {{"guild_id", 0}, {"invited_by", "Bo"}, {"guild_name", "Nobody"}}},
                      {"guild_invite_event", {{"guild_id", 5}, {"invited_by", "Bo"}, {"guild_name", "Iron"}}},
                      {"friend_request_event", {{"from_account_id", 0}, {"from_name", "Zed"}}},
                      {"friend_request_event", {{"from_account_id", 44}, {"from_name", "Cy"}}}},
                     [&] { return scene->invite_popups().size() == 2; }));
    // The wait above ends as soon as two popups are open. Settling and counting again would catch
    // a late third one from the messages with id 0.
    settle(4);
    ASSERT_EQ(scene->invite_popups().size(), 2u);
    EXPECT_EQ(popup(0)->message_text(), "Bo invites you to the guild Iron.");
    // Both pointers are taken before either button is pressed, since the positions shift once a
    // popup closes.
    game::InviteNotification* guild = popup(0);
    game::InviteNotification* friend_request = popup(1);
    guild->decline_button()->pressed.emit();
    friend_request->decline_button()->pressed.emit();
    ASSERT_TRUE(pump_until([&] {
        return servers[0]->count("guild_invite_decline") == 1 && servers[0]->count("friend_remove") == 1;
    }));
    EXPECT_EQ(servers[0]->last("guild_invite_decline"), (Value{{"guild_id", 5}}));
    EXPECT_EQ(servers[0]->last("friend_remove"), (Value{{"account_id", 44}})) << "declining a friend removes them";
}

TEST_F(GameRootHandlers, TilePilesReachTheMapAndTheLastChangeOfACellWins) {
    const game::Tile tile{11, 12, 0};
    // Both entries are for the same cell in one update. The later stack replaces the earlier one
    // whole and is not merged with it, so 503 lies at position 0 and 501 is no longer found.
    ASSERT_TRUE(send_update({{"tiles",
                              Value::array({{{"x", 11}, {"y", 12}, {"z", 0}, {"stack", Value::array({{{"i", 501}}, {{"i", 502}}})}},
                                            {{"x", 11}, {"y", 12}, {"z", 0}, {"stack", Value::array({{{"i", 503}}})}}})}}));
    const game::TileStack* piles = game::TileStack::get();
    EXPECT_EQ(piles->item_position(tile, 503), 0);
    EXPECT_EQ(piles->item_position(tile, 501), game::TileStack::UNKNOWN_TOP);
    EXPECT_EQ(logged("tile_stacks_applied"), 0) << "a debug line, off unless asked for";
    ASSERT_TRUE(send_update({{"tiles", Value::array({{{"x", 11}, {"y", 12}, {"z", 0}, {"stack", Value::array()}}})}}));
    EXPECT_EQ(piles->item_position(tile, 503), game::TileStack::UNKNOWN_TOP) << "an empty stack empties the cell";
}

TEST_F(GameRootHandlers, ChatLinesBubbleOverVisibleSendersOnly) {
    std::vector<std::pair<game::Entity*, std::string>> bubbles;
    // Takes the place of the router's callback, so each bubble is recorded with its entity and
    // text instead of being shown.
    scene->network_router()->show_entity_chat = [&](game::Entity* who, const std::string& text, const std::string& name) {
        bubbles.emplace_back(who, name + ": " + text);
    };
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 21}, {"name", "Bo"}, {"position", {{"x", 11}, {"y", 12}, {"z", 0}}}},
                                                       {{"id", 22}, {"name", "Cy"}, {"position", {{"x", 12}, {"y", 12}, {"z", 3}}}}})}}));
    // Hidden by hand, so the result for Cy rests on the visible flag itself and not on how the map
    // picks the floors to show.
    scene->entity_manager()->other_players.at(22)->set_visible(false);
    game::ChatWebSocketService* service = chat;
    const auto say = [&](std::int64_t sender, const std::string& name, bool replay) {
        service->chat_message_received.emit(1, "global", sender, name, "hello", 0, replay);
    };
    say(7, "Ann", false);
    say(21, "Bo\x07", false);
    say(21, "Bo", true);   // history
    say(22, "Cy", false);  // hidden by the floors the map shows
    say(99, "Xy", false);  // not in view
    // Of the five lines only the own character's (7) and the first of Bo's (21) pass.
    ASSERT_EQ(bubbles.size(), 2u);
    EXPECT_EQ(bubbles[0].first, scene->local_player());
    EXPECT_EQ(bubbles[0].second, "Ann: hello");
    EXPECT_EQ(bubbles[1].second, "Bo: hello") << "the name is plain text";
    // The same line from sender 7 made a bubble before, so the unchanged count comes from the
    // setting alone.
    global->save_chat_setting("bubbles", false);
    say(7, "Ann", false);
    EXPECT_EQ(bubbles.size(), 2u);
}

TEST_F(GameRootHandlers, TheDebugGridIsMadeOnceAndHiddenNotFreedAndShadowsSwitch) {
    // Switching off before the grid was ever on must not create one just to hide it.
    scene->toggle_debug_grid(false);
    EXPECT_EQ(scene->debug_grid(), nullptr);
    scene->toggle_debug_grid(true);
    engine::Node* grid = scene->debug_grid();
    scene->toggle_debug_grid(true);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(scene->debug_grid(), grid);
    // A second grid would not show through debug_grid(), which returns a single node; the group
    // count reveals it.
    EXPECT_EQ(tree->get_nodes_in_group(game::DebugGrid::GROUP).size(), 1u);
    auto* drawn = dynamic_cast<game::DebugGrid*>(grid);
    EXPECT_EQ(drawn->get_z_index(), game::DebugGrid::DRAW_ORDER);
    step(0.016);
    drawn->update_draw();
    EXPECT_GT(drawn->counts().tile, 0);
    EXPECT_GT(drawn->counts().strong, 0);
    scene->toggle_debug_grid(false);
    // The pointer may still be used here because switching off hides the grid and keeps the node.
    EXPECT_FALSE(drawn->is_visible());
    scene->toggle_debug_grid(true);
    EXPECT_EQ(scene->debug_grid(), grid);
    EXPECT_TRUE(drawn->is_visible());

    auto* lighting = dynamic_cast<game::WorldLighting*>(tree->get_first_node_in_group(game::WorldLighting::GROUP));
    ASSERT_NE(lighting, nullptr);
    scene->toggle_shadows(false);
    EXPECT_FALSE(lighting->is_enabled());
    // Once freed, the node is no longer in its group, so the next switch has to cope with finding
    // no lighting; the test passes if the call simply returns.
    lighting->free();
    scene->toggle_shadows(true);  // no lighting: nothing happens
}

}  // namespace
