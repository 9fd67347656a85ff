// Character select against a stand-in world of two channels (a game server
// each, one lobby): the hold check, the entry of a held character, the cards
// and channels, the Select action and its failures, deletion, overlay mode
// and the fresh token for the game socket.

#include <algorithm>

#include "engine/input/InputEventKey.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ConfirmationDialog.h"
#include "src/menu/entry_progress.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/DefaultTheme.h"
#include "engine/ui/Gui.h"
#include "tests/support/render/RenderTestKit.h"
#include "src/map/staged_entry_scene.h"
#include "src/ui/components/window_frame.h"
#include "src/ui/hud/player_panel.h"
#include "src/menu/character_switch.h"
#include "src/entities/game_scene_links.h"
#include "src/ui/overlays/pause_menu.h"
#include "engine/render/Node2D.h"
#include "tests/src/menu/menu_test_kit.h"
#include "tests/support/game/stand_in_lobby.h"

namespace menutest {
namespace {

using game::LoginScreen;
using game::PlayerSelect;
using game::StatusState;

// Drives character select through real loopback sockets, from a signed-in account to the game
// scene. Two game servers, one for each channel, answer from a single shared lobby, so a hold or
// an entry made through one is seen by the other. Most tests set the hold of character 8 first,
// then call open_behind_login(), wait for the list or the game, and act through the screen's own
// handlers. Socket work is pumped on a standing clock and time moves only through step(), so
// timeouts can be tested to the tenth of a second.
class PlayerSelectTest : public MenuTest {
protected:
    void SetUp() override {
        // The lobby and its responder must exist before MenuTest::SetUp, which moves game_respond
        // into the options of the first server. Set later, it would have no effect.
        lobby_world = testgame::StandInLobby::sample();
        game_respond = lobby_world->responder(1);
        MenuTest::SetUp();
        testgame::StandInGameServer::Options options;
        options.authorize = [this](const std::string& bearer) { return accounts.account_for_bearer(bearer).has_value(); };
        // The same lobby with another channel number: what this server answers and what it changes
        // is shared with the first one.
        options.respond = lobby_world->responder(2);
        second_server = std::make_unique<testgame::StandInGameServer>(std::move(options));
        // The channel addresses are what sends an entry to one server or the other. The player
        // counts 12 and 40 come back in the channel labels.
        global->selected_world = {{"channels",
                                   {{{"channel_id", 1}, {"ws_url", game_server->ws_base()}, {"players", 12}},
                                    {{"channel_id", 2}, {"ws_url", second_server->ws_base()}, {"players", 40}, {"pvp", true}}}}};
        // A bare node takes the place of the game, so reaching it proves the entry without
        // building a map. wait_game() looks for its name.
        tree->register_scene(std::string(PlayerSelect::GAME_SCENE), [] { return std::make_unique<engine::Node>("Game"); });
    }
    void TearDown() override {
        // The tree goes first, so that its sockets are closed while both servers still stand. The
        // base class resets the tree again, which does nothing by then.
        tree.reset();
        second_server.reset();
        MenuTest::TearDown();
    }

    // The login answer's list (ids 7, 8, 9), as the login screen leaves it.
    [[nodiscard]] static Value login_list() {
        // Ann's created_at is one day earlier here than in the lobby (1704067200 against
        // 1704153600), which lets a test see that the card took the server's data.
        return Value::array({{{"id", 7}, {"name", "Ann"}, {"level", 12}, {"created_at", 1704067200}},
                             {{"id", 8}, {"name", "Bo Lind"}, {"level", 30}},
                             {{"id", 9}, {"name", "Cy"}, {"level", 3}}});
    }
    // Signs in and opens the screen hidden behind the screen on show, as a login does.
    void open_behind_login(const Value& prefetched = login_list()) {
        ASSERT_TRUE(sign_in());
        // Must be set before the screen is made, since this is the list it starts from while the
        // server is being asked.
        global->prefetched_players = prefetched;
        // The screen on show stands in for the login screen, which would open one itself.
        auto* login = tree->get_root()->add_new<engine::Control>("LoginScreen");
        // The screen opened behind it stays hidden as long as this node is the current scene, so
        // the scene name tells which of the two is on show.
        tree->set_current_scene(login);
        screen = engine::ObjectRef<PlayerSelect>(PlayerSelect::open_behind(login));
        // Before any frame: a real socket on loopback may be through its connection by the next.
        status_at_open = status();
        step();
    }
    std::string status_at_open;
    // Gives null once the screen has been freed; the tests use that to see that it is gone.
    PlayerSelect* select() { return screen.get(); }
    // Reads through the reference unchecked, so it may be called only while the screen exists.
    [[nodiscard]] std::string status() { return screen.get()->footer()->status_text(); }
    [[nodiscard]] std::vector<std::string> card_names() {
        std::vector<std::string> names;
        for (auto* card : select()->cards()) names.push_back(card->get_player_data().value("name", ""));
        return names;
    }
    // The list counts as shown when its panel is visible and no other screen has been put in its
    // place. The null check comes first because the screen may be freed while frames are pumped.
    bool wait_revealed() {
        return pump_until([&] { return select() && select()->central_panel()->is_visible() && !select()->shown_instead(); });
    }
    // Takes the position in the list, not the character's id: in the sample list 0 is Ann (7), 1
    // is Bo Lind (8) and 2 is Cy (9). It calls the handler with the card's own data, as a click
    // would.
    void choose(std::size_t card) { select()->_on_card_chosen(select()->cards().at(card)->get_player_data()); }
    // Counts the messages of one name that a server has received, so a test can tell not only that
    // a request was sent but to which server, and that it was not repeated.
    [[nodiscard]] std::size_t sent(const testgame::StandInGameServer& server, const std::string& name) const {
        const auto messages = server.received();
        return static_cast<std::size_t>(
            std::count_if(messages.begin(), messages.end(), [&](const auto& m) { return m.first == name; }));
    }
    bool wait_game() { return pump_until([&] { return current_scene_name() == "Game"; }); }

    std::unique_ptr<testgame::StandInLobby> lobby_world;
    std::unique_ptr<testgame::StandInGameServer> second_server;
    // Does not own the screen; the tree does.
    engine::ObjectRef<PlayerSelect> screen;
};

TEST_F(PlayerSelectTest, WithoutALoginItGoesToTheLoginScreenAtOnce) {
    // No sign_in() and no prefetched list, so the screen has no session to work with.
    ASSERT_NE(open<PlayerSelect>(PlayerSelect::SCENE), nullptr);
    step();  // the next frame, on a standing clock
    EXPECT_EQ(current_scene_name(), "LoginScreen");
}

TEST_F(PlayerSelectTest, TheListShowsAfterTheServersAnswerRefreshedInPlace) {
    // An empty hold releases Bo Lind, whom the sample lobby holds on channel 2. Otherwise the
    // screen would enter the game with him instead of showing the list.
    lobby_world->hold(8, {});
    open_behind_login();
    ASSERT_NE(select(), nullptr);
    EXPECT_TRUE(select()->is_background_hold_check());
    EXPECT_FALSE(select()->is_visible());
    EXPECT_EQ(current_scene_name(), "LoginScreen");
    // The pointer is kept to compare identity later: a rebuilt list would have a different card in
    // this place.
    auto* first_card = select()->cards().at(0);
    ASSERT_TRUE(wait_revealed());
    EXPECT_EQ(current_scene_name(), "PlayerSelect");
    // Same ids in the same order: the cards stay and take the server's data.
    EXPECT_EQ(select()->cards().at(0), first_card);
    EXPECT_EQ(engine::val::get_int(first_card->get_player_data(), "created_at"), 1704153600);
    EXPECT_EQ(card_names(), (std::vector<std::string>{"Ann", "Bo Lind", "Cy"}));
    // The clock has not moved, so the list can only have come with the server's answer and not
    // through the time limit.
    EXPECT_FALSE(logged("hold_check_timeout"));
    EXPECT_TRUE(select()->select_button()->is_disabled());

    // Channels from the world: the first pressed, the PvP one marked.
    const auto boxes = select()->channel_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->get_text(), tr_with("PS_CHANNEL_ITEM", Value::array({1, 12})));
    EXPECT_EQ(boxes[1]->get_text(), tr_with("PS_CHANNEL_ITEM", Value::array({2, 40})) + " " + tr("PS_CHANNEL_PVP"));
    EXPECT_EQ(boxes[1]->get_tooltip_text(), tr("PS_CHANNEL_PVP_TOOLTIP"));
    EXPECT_TRUE(boxes[0]->is_pressed());
    // Emitting the signal stands for a click, and the chosen channel has to follow it.
    boxes[1]->pressed.emit();
    EXPECT_EQ(select()->get_selected_channel_id(), 2);

    choose(2);
    EXPECT_TRUE(select()->cards()[2]->is_selected());
    EXPECT_FALSE(select()->select_button()->is_disabled());
    EXPECT_EQ(status(), tr_with("PS_SELECTED", Value::array({"Cy"})));
}

TEST_F(PlayerSelectTest, ASilentServerRevealsTheListAfterFourSeconds) {
    lobby_world->hold(8, {});
    // The request arrives but gets no answer, so only the time limit can end the check.
    lobby_world->ignore_next("get_players");
    open_behind_login();
    // The clock must not move before the request is out, or the seconds below would be counted
    // from the wrong moment.
    ASSERT_TRUE(pump_until([&] { return sent(*game_server, "get_players") == 1; }));
    // 3.9 seconds are still inside the limit; the 0.1 that follows completes the four. The extra
    // frame after that lets the scene change take place.
    step(3.9);
    EXPECT_FALSE(select()->central_panel()->is_visible());
    step(0.1);
    step();
    EXPECT_TRUE(logged("hold_check_timeout"));
    EXPECT_TRUE(select()->central_panel()->is_visible());
    EXPECT_EQ(current_scene_name(), "PlayerSelect");
    // These are the three cards of the login answer, since the server sent no list.
    EXPECT_EQ(card_names().size(), 3u);
}

TEST_F(PlayerSelectTest, AHeldCharacterIsEnteredWithoutTheListOnItsChannelsServer) {
    open_behind_login();  // Bo is held on channel 2, served by the second server
    ASSERT_TRUE(wait_game()) << status();
    EXPECT_TRUE(logged("character_held_auto_enter"));
    // Each connection asks for one ticket, so the counts show one connection for the check and one
    // for the entry on the other server.
    EXPECT_EQ(game_server->ticket_requests().size(), 1u);  // the check
    EXPECT_EQ(second_server->ticket_requests().size(), 1u);
    EXPECT_EQ(sent(*second_server, "select_player"), 1u);
    EXPECT_EQ(sent(*second_server, "select_channel"), 1u);
    EXPECT_EQ(sent(*second_server, "spawn_request"), 1u);
    // The lobby's record maps the character to the channel it entered, so this is the server's
    // view of the result, not the client's.
    EXPECT_EQ(lobby_world->in_world().at(8), 2);
    EXPECT_EQ(global->player_id, 8);
    EXPECT_EQ(global->player_name, "Bo Lind");
    EXPECT_EQ(global->selected_channel_id, 2);
    // The login list has no position. This value comes from the server during the entry and must
    // end up in the data the game scene starts from.
    EXPECT_EQ(global->selected_player_data.value("pos_z", 0), 7);
    EXPECT_EQ(global->selected_player_data.value("move_duration_ms", 0), 320);  // spawn keys copied
    EXPECT_TRUE(logged("world_entry_timing"));
    EXPECT_FALSE(logged("character_held_redirect"));
}

TEST_F(PlayerSelectTest, AHeldCharacterOnTheConnectedServerNeedsNoSecondConnection) {
    // Moves the hold to channel 1, whose server already has the connection made for the check, so
    // the entry can go on over the same socket.
    lobby_world->hold(8, {1, 30, false});
    open_behind_login();
    ASSERT_TRUE(wait_game()) << status();
    EXPECT_EQ(game_server->ticket_requests().size(), 1u);
    EXPECT_EQ(second_server->ticket_requests().size(), 0u);
    EXPECT_EQ(lobby_world->in_world().at(8), 1);
}

TEST_F(PlayerSelectTest, SelectOnAnotherChannelRedirectsOnceToTheHeldChannel) {
    // The server says the character is held on channel 2 only at selection.
    lobby_world->hold(8, {});
    open_behind_login();
    ASSERT_TRUE(wait_revealed());
    // The hold is set only after the check has passed, so the client first hears of it in the
    // answer to its selection.
    lobby_world->hold(8, {2, 60, false});
    choose(1);
    select()->select_action();
    ASSERT_TRUE(wait_game()) << status();
    EXPECT_TRUE(logged("character_held_redirect"));
    // One ticket on the second server: the redirect happened once and did not go round in a loop.
    EXPECT_EQ(second_server->ticket_requests().size(), 1u);
    EXPECT_EQ(lobby_world->in_world().at(8), 2);
}

TEST_F(PlayerSelectTest, EveryLobbyFailureEndsTheEntryWithItsText) {
    struct Case {
        const char* request;
        const char* code;  // "" = no answer
        std::string text;
        // The log event expected with the failure, so the reason can be found in the log as well
        // as in the footer.
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"select_player", "NOT_FOUND", tr("PS_CHARACTER_NOT_EXIST"), "character_select_failed"},
        {"select_player", "INVALID_REQUEST", tr_with("PS_SELECT_ERROR", Value::array({tr("LOBBY_ERR_INVALID_REQUEST")})),
         "character_select_failed"},
        {"select_channel", "INVALID_CHANNEL",
         tr_with("PS_CHANNEL_ERROR", Value::array({game::Global::lobby_error_text("INVALID_CHANNEL")})), "channel_select_failed"},
        {"spawn_request", "NO_PLAYER", tr_with("PS_SPAWN_FAILED", Value::array({game::Global::lobby_error_text("NO_PLAYER")})),
         "spawn_failed"},
    };
    lobby_world->hold(8, {});
    open_behind_login();
    ASSERT_TRUE(wait_revealed());
    // The cases share one screen, so each also proves that the one before left it ready for
    // another try. A failure at select_channel or spawn_request is reached only after the earlier
    // steps have succeeded.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + c.code);
        lobby_world->fail_next(c.request, c.code);
        choose(0);
        select()->select_action();
        // The entry is marked as running at once, before any answer. Without this check the wait
        // below could pass without an entry having begun.
        EXPECT_TRUE(select()->entering());
        ASSERT_TRUE(pump_until([&] { return !select()->entering(); })) << status();
        EXPECT_EQ(status(), c.text);
        EXPECT_EQ(select()->footer()->state(), StatusState::ERROR);
        EXPECT_TRUE(logged(c.warning));
        // The choice is kept and the button works again, so the player can try once more.
        EXPECT_FALSE(select()->select_button()->is_disabled());
        EXPECT_TRUE(select()->central_panel()->is_visible());
    }
    EXPECT_EQ(current_scene_name(), "PlayerSelect");
}

TEST_F(PlayerSelectTest, ARefusedListAndRefusedChannelsStillLeaveAWayIn) {
    lobby_world->hold(8, {});
    lobby_world->fail_next("get_players", "INTERNAL");
    lobby_world->fail_next("get_channels", "INTERNAL");
    // With no channels in the world data the screen has to ask for them, and that request is the
    // one refused above.
    global->selected_world = Value::object();  // the channels come from the server
    open_behind_login();
    ASSERT_TRUE(wait_revealed());
    EXPECT_EQ(status(), tr_with("PS_LOAD_ERROR", Value::array({game::Global::lobby_error_text("INTERNAL")})));
    EXPECT_TRUE(logged("characters_load_failed"));
    ASSERT_TRUE(pump_until([&] { return select()->channel_list_unavailable; }));
    ASSERT_EQ(select()->channel_boxes().size(), 1u);
    EXPECT_EQ(select()->channel_boxes()[0]->get_text(), tr_with("PS_CHANNEL_ITEM", Value::array({1, 0})));
    // Without a channel list the entry goes from selection straight to spawn.
    choose(0);
    select()->select_action();
    ASSERT_TRUE(wait_game()) << status();
    // No channel was confirmed by the server, so none is requested; the character lands on the
    // channel of the connected server.
    EXPECT_EQ(sent(*game_server, "select_channel"), 0u);
    EXPECT_EQ(lobby_world->in_world().at(7), 1);
}

TEST_F(PlayerSelectTest, AHoldReportedAtSpawnLocksTheChannel) {
    lobby_world->hold(8, {});
    open_behind_login();
    ASSERT_TRUE(wait_revealed());
    // Emitted straight from the socket service, so the screen's reaction is tested without a
    // spawn.
    ws->character_held.emit(2, 45, false);
    EXPECT_EQ(status(), PlayerSelect::held_status(2, 45, false));
    EXPECT_EQ(status(), tr_with("PS_CHANNEL_HELD", Value::array({2, 45})));
    // In a dungeon the text names only the channel: the 45 is left out of its arguments.
    EXPECT_EQ(PlayerSelect::held_status(3, 45, true), tr_with("PS_CHANNEL_HELD_DUNGEON", Value::array({3})));
    const auto boxes = select()->channel_boxes();
    // Only the channel that holds the character can be chosen, and the choice moves there by
    // itself, both on the screen and in Global.
    EXPECT_TRUE(boxes[0]->is_disabled());
    EXPECT_FALSE(boxes[1]->is_disabled());
    EXPECT_TRUE(boxes[1]->is_pressed());
    EXPECT_EQ(global->selected_channel_id, 2);
    EXPECT_TRUE(logged("character_held"));
}

TEST_F(PlayerSelectTest, LateLobbyAnswersOutsideAnEntryAreIgnored) {
    lobby_world->hold(8, {});
    open_behind_login();
    ASSERT_TRUE(wait_revealed());
    auto* lobby = game::PlayerServiceNew::get();
    // The three answers arrive while no entry is running, as they may after one has been given up.
    // None of them may select a character, change Global or show an error.
    lobby->player_selected.emit(Value{{"id", 9}, {"name", "Cy"}});
    lobby->player_spawned.emit(Value{{"player", {{"id", 9}}}});
    lobby->player_selection_failed.emit("NOT_FOUND");
    step();
    EXPECT_EQ(current_scene_name(), "PlayerSelect");
    EXPECT_TRUE(select()->get_selected_player().empty());
    EXPECT_EQ(global->player_id, 0);
    EXPECT_FALSE(logged("character_select_failed"));
}

// In a view too small for it the central panel is fitted inside the view less 40 × 130
// pixels (its list scrolls); in a large view it keeps its own size, and it follows the view.
TEST_F(PlayerSelectTest, TheCentralPanelFitsASmallView) {
    engine::Viewport* view = engine::Viewport::of_tree(tree.get());
    view->set_size({1152, 648});
    lobby_world->hold(8, {});
    open_behind_login();
    ASSERT_TRUE(wait_revealed());
    step();
    // The size in a large view is the measure for both later checks: the small view must go below
    // it and the large one must bring it back.
    const engine::Vector2 preferred = select()->central_panel()->get_combined_minimum_size();
    view->set_size({640, 300});
    step();
    const engine::Vector2 fitted = select()->central_panel()->get_combined_minimum_size();
    // The width limit is 640 - 40 = 600. For the height it is enough that the panel lost more than
    // 100 pixels, which only the scrolling list can give up.
    EXPECT_LE(fitted.x, 640 - 40);
    EXPECT_LT(fitted.y, preferred.y - 100) << "the list gave way";
    view->set_size({1152, 648});
    step();
    // An exact match shows that the limits of the small view are lifted again and not just
    // widened.
    EXPECT_EQ(select()->central_panel()->get_combined_minimum_size(), preferred);
}

TEST_F(PlayerSelectTest, DeletionAsksByNameAndRemovesTheCard) {
    lobby_world->hold(8, {});
    // One character with markup in its name, unlike the server's three, so the ids differ and the
    // cards cannot be refreshed in place.
    open_behind_login(Value::array({{{"id", 7}, {"name", "[b]Ann[/b]"}}}));
    ASSERT_TRUE(pump_until([&] { return select() && !select()->is_background_hold_check(); }));
    // The server's list has other ids: rebuilt. Pick the current character and one more.
    EXPECT_EQ(card_names(), (std::vector<std::string>{"Ann", "Bo Lind", "Cy"}));
    // Makes Cy the character being played. That one may not be deleted, and the refusal comes
    // before any dialog is opened.
    global->player_id = 9;
    select()->_on_delete_requested(select()->cards()[2]->get_player_data());
    EXPECT_EQ(status(), tr("PS_CANNOT_DELETE_ACTIVE"));
    EXPECT_EQ(select()->delete_dialog(), nullptr);

    // A copy of the data, so it does not depend on the card, which is removed further down.
    const Value bo = select()->cards()[1]->get_player_data();
    select()->_on_delete_requested(bo);
    ASSERT_NE(select()->delete_dialog(), nullptr);
    EXPECT_EQ(select()->delete_dialog()->get_title(), tr("DELETE_CHARACTER_TITLE"));
    EXPECT_EQ(select()->delete_dialog()->get_text(),
              tr_with("DELETE_CHARACTER_CONFIRM", Value::array({"Bo Lind"})) + "\n" + tr("DELETE_CHARACTER_WARNING"));

    // The character to be deleted is selected first, because the screen must also drop a selection
    // that points to a card that is gone.
    choose(1);
    // The service's signal stands for the server's confirmation; no deletion request is sent in
    // this test.
    players->character_deleted.emit(8);
    step();
    EXPECT_EQ(status(), tr("PS_CHARACTER_DELETED"));
    EXPECT_EQ(card_names(), (std::vector<std::string>{"Ann", "Cy"}));
    EXPECT_TRUE(select()->get_selected_player().empty());
    EXPECT_TRUE(select()->select_button()->is_disabled());
    // The reason is outside text and must reach the footer with its brackets, not as formatting.
    players->character_deletion_failed.emit("no [i]way[/i]");
    EXPECT_EQ(status(), tr_with("PS_DELETE_ERROR", Value::array({"no [i]way[/i]"})));
    // Removes the last two cards one after the other. An empty list is a warning with its own
    // text, not an error.
    for (std::int64_t id : {7, 9}) players->character_deleted.emit(id);
    step();
    EXPECT_TRUE(select()->cards().empty());
    EXPECT_EQ(status(), tr("PS_NO_CHARACTERS"));
    EXPECT_EQ(select()->footer()->state(), StatusState::WARNING);
}

TEST_F(PlayerSelectTest, OverlayModeCancelsWithEscapeAndAlwaysReconnects) {
    ASSERT_TRUE(sign_in());
    global->prefetched_players = login_list();
    auto overlay = std::make_unique<PlayerSelect>();
    overlay->is_overlay = true;
    // Overlay mode is set before the screen joins the tree, so it is already in force when the
    // screen starts up and no hold check is begun.
    overlay->set_overlay_mode(true);
    // The reference is taken before the move, which leaves the unique_ptr empty.
    screen = engine::ObjectRef<PlayerSelect>(overlay.get());
    tree->get_root()->add_child(std::move(overlay));
    step();
    EXPECT_FALSE(select()->is_background_hold_check());
    EXPECT_FALSE(dynamic_cast<engine::Control*>(select()->find_child("CreateCharacterButton"))->is_visible());
    EXPECT_EQ(dynamic_cast<engine::Button*>(select()->find_child("LogoutButton"))->get_text(), tr("CANCEL_BUTTON"));
    engine::InputEventKey escape(engine::Key::ESCAPE, true);
    // Sent through the tree as a real key press, so the order in which the nodes get the input is
    // tested too.
    tree->push_input(escape);
    EXPECT_TRUE(escape.is_handled());  // the game does not open its menu
    step();
    EXPECT_EQ(select(), nullptr);
}

// The game's pause menu offers character select: it opens once as an overlay in the game's
// overlay layer, see-through, with Cancel for back and no Create character.
TEST_F(PlayerSelectTest, ThePauseMenusCharacterChoiceOpensTheOverlayOnce) {
    ASSERT_TRUE(sign_in());
    auto* game_scene = tree->get_root()->add_new<engine::Node2D>("Game");
    // Gives this bare node the group of the game scene, which is how it can be recognised without
    // being the real one.
    game_scene->add_to_group(game::GameSceneLinks::GROUP);
    auto* pause = game_scene->add_new<engine::CanvasLayer>("UI")->add_new<game::PauseMenu>();
    auto* layer = game_scene->add_new<engine::CanvasLayer>(std::string(game::CharacterSwitch::OVERLAY_LAYER));
    tree->set_current_scene(game_scene);
    step();
    pause->character_select.emit();
    // The second request comes within the same frame, as from a double click, and must not open a
    // second overlay.
    pause->character_select.emit();
    step();
    ASSERT_EQ(layer->get_child_count(), 1);
    auto* overlay = dynamic_cast<PlayerSelect*>(layer->get_child(0));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->overlay());
    // The game stays the current scene: the overlay is a child of its layer and does not replace
    // it.
    EXPECT_EQ(tree->get_current_scene(), game_scene);
    auto* background = dynamic_cast<engine::Control*>(overlay->find_child("Background"));
    ASSERT_NE(background, nullptr);
    EXPECT_FALSE(background->is_visible()) << "the game stays in sight behind the overlay";
    EXPECT_FALSE(dynamic_cast<engine::Control*>(overlay->find_child("CreateCharacterButton", true))->is_visible());
    EXPECT_EQ(dynamic_cast<engine::Button*>(overlay->find_child("LogoutButton", true))->get_text(), tr("CANCEL_BUTTON"));
}

TEST_F(PlayerSelectTest, AHiddenScreenGoesUnseenWhenTheLoginScreenLeavesFirst) {
    // Without an answer the check stays open, so the screen is still hidden when the scene changes
    // under it.
    lobby_world->ignore_next("get_players");
    open_behind_login();
    ASSERT_NE(select(), nullptr);
    // The scene that the hidden screen was waiting behind leaves. The screen must be freed with it
    // and may not take the place of the new scene.
    tree->change_scene_to_file(game::Updater::SCENE);
    step();
    step();
    EXPECT_EQ(select(), nullptr);
    EXPECT_EQ(current_scene_name(), "Updater");
}

TEST_F(PlayerSelectTest, AResumedSessionLoadsTheListOverTheSocket) {
    lobby_world->hold(8, {});
    // An empty list is what a resumed session has: there was no login answer to take the
    // characters from.
    open_behind_login(Value::array());
    // Compares the text saved before the first frame, because the connection may already be
    // through by the time this line runs.
    EXPECT_EQ(status_at_open, tr("PS_CONNECTING_SERVER"));
    ASSERT_TRUE(wait_revealed());
    EXPECT_EQ(card_names().size(), 3u);
    const auto tickets = game_server->ticket_requests();
    ASSERT_EQ(tickets.size(), 1u);
    // The ticket is asked for with the account's current access token, in the standard Bearer
    // form.
    EXPECT_EQ(tickets[0].header("authorization"), "Bearer " + auth->access_token);
}

TEST_F(PlayerSelectTest, ARefusedTicketAtSelectMeansAnExpiredSession) {
    lobby_world->hold(8, {});
    open_behind_login();
    ASSERT_TRUE(wait_revealed());
    // Drops the connection left by the check, so that the selection needs a new one and with it a
    // new ticket.
    ws->disconnect_from_server();
    auth->access_token = "not-a-token";  // fresh to the client, unknown to the game server
    choose(0);
    select()->select_action();
    EXPECT_EQ(status(), tr("PS_CONNECTING_GAME"));
    ASSERT_TRUE(pump_until([&] { return !select()->entering(); }));
    EXPECT_EQ(status(), tr("PS_SESSION_EXPIRED"));
    // The text stays readable for two seconds: after 1.9 the screen is still there, and the next
    // 0.1 ends the delay.
    step(1.9);
    EXPECT_NE(select(), nullptr);
    step(0.1);
    step();
    // The login screen came (and, the account still signed in, may move on by itself).
    EXPECT_EQ(select(), nullptr);
}

TEST_F(PlayerSelectTest, OtherConnectionFailuresShowTheLobbyTextLiterally) {
    lobby_world->hold(8, {});
    open_behind_login();
    ASSERT_TRUE(wait_revealed());
    // This text contains what a printf-style, brace or markup formatter would act on. It is put
    // into another translated text, so formatting the result a second time would change it.
    engine::TranslationServer::get().add_translation("en", "LOBBY_ERR_ODD", "50%s off {0} [b]now[/b] %d");
    for (const char* reason : {"TIMEOUT", "SOMETHING_NEW", "ODD"}) {
        SCOPED_TRACE(reason);
        // The handler is called directly, since a loopback server can't be made to give every one
        // of these reasons.
        select()->_on_ws_connection_failed(reason);
        EXPECT_EQ(status(), connection_failed_text(game::Global::lobby_error_text(reason)));
        EXPECT_EQ(select()->footer()->state(), StatusState::ERROR);
    }
    EXPECT_EQ(game::Global::lobby_error_text("ODD"), "50%s off {0} [b]now[/b] %d");
    // Longer than the two seconds after which an expired session leaves, so an ordinary failure
    // keeps the player on the screen.
    step(3.0);
    EXPECT_EQ(current_scene_name(), "PlayerSelect");
}

TEST_F(PlayerSelectTest, CreateCharacterOpensCreation) {
    lobby_world->hold(8, {});
    open_behind_login();
    ASSERT_TRUE(wait_revealed());
    // find_child returns a plain node; the cast is needed to reach the button's signal.
    dynamic_cast<engine::BaseButton*>(select()->find_child("CreateCharacterButton"))->pressed.emit();
    step();
    EXPECT_EQ(current_scene_name(), "CharacterCreation");
}

// A game scene that can be built under the select screen; the test plays its entry.
class StagedGame : public engine::Node, public game::StagedEntryScene {
public:
    StagedGame() : engine::Node("Game") {}
    // Only records the request. The test itself then emits the signals that a real game would send
    // while it builds.
    void set_staged_entry(bool s) override { staged = s; }
    engine::Signal<float>& entry_progressed_signal() override { return progressed; }
    engine::Signal<>& entry_map_built_signal() override { return map_built; }
    engine::Signal<>& entry_finished_signal() override { return finished; }
    // Keeps the value as it was at start-up. A flag set after the scene had joined the tree would
    // come too late and show up here as false.
    void _ready() override { staged_when_ready = staged; }
    bool staged = false;
    bool staged_when_ready = false;
    engine::Signal<float> progressed;
    engine::Signal<> map_built;
    engine::Signal<> finished;
};

TEST_F(PlayerSelectTest, TheGameIsBuiltUnderTheScreenWhichCoversItUntilTheEntryIsFinished) {
    // Takes the place of the bare node registered in SetUp under the same path.
    tree->register_scene(std::string(PlayerSelect::GAME_SCENE), [] { return std::make_unique<StagedGame>(); });
    auto* frame = tree->add_autoload_new<game::WindowFrame>(std::string(game::WindowFrame::NODE_NAME));
    // Remembered because the cover lifts the window frame above itself for the time of the entry
    // and has to put it back afterwards.
    const int base_layer = frame->get_layer();
    lobby_world->hold(8, {});
    open_behind_login();
    ASSERT_TRUE(wait_revealed());
    choose(0);
    select()->select_action();
    // From here on the game is the current scene and the select screen lies over it, moved out of
    // its old place into a canvas layer.
    ASSERT_TRUE(pump_until([&] { return select()->covering_game(); })) << status();
    auto* game_scene = dynamic_cast<StagedGame*>(tree->get_current_scene());
    ASSERT_NE(game_scene, nullptr);
    EXPECT_TRUE(game_scene->staged_when_ready);
    EXPECT_EQ(select()->get_parent()->get_name(), PlayerSelect::COVER_NAME);
    EXPECT_EQ(dynamic_cast<engine::CanvasLayer*>(select()->get_parent())->get_layer(), PlayerSelect::COVER_LAYER);
    // One layer above the cover, so the window's frame stays on top of the loading screen.
    EXPECT_EQ(frame->get_layer(), PlayerSelect::COVER_LAYER + 1);
    EXPECT_EQ(select()->entry()->current(), "map");
    // The value at the start of the map step. Half of the map's progress must move the bar on from
    // there.
    const double at_map = select()->entry()->value();
    game_scene->progressed.emit(0.5f);
    EXPECT_GT(select()->entry()->value(), at_map);
    EXPECT_EQ(status(), tr("PS_LOADING_MAP"));  // the text stays
    // Keys during the cover do not reach the game.
    engine::InputEventKey escape(engine::Key::ESCAPE, true);
    tree->push_input(escape);
    EXPECT_TRUE(escape.is_handled());
    game_scene->map_built.emit();
    EXPECT_EQ(status(), tr("PS_ENTERING_WORLD"));
    // Only this signal removes the cover; the finished map alone just changes the text. The two
    // frames after it let the screen and its layer be freed.
    game_scene->finished.emit();
    step();
    step();
    EXPECT_EQ(select(), nullptr);
    // The layer must go along with the screen: left behind empty, it would stay in the game's
    // tree.
    EXPECT_EQ(game_scene->find_child(std::string(PlayerSelect::COVER_NAME), false), nullptr);
    EXPECT_EQ(tree->get_current_scene(), game_scene);
    EXPECT_EQ(frame->get_layer(), base_layer);
    EXPECT_TRUE(logged("world_entry_timing"));
    EXPECT_TRUE(logged("map_ms"));
}

// The long steps of building the game each have a frame: the text before them is drawn on
// one, the game's nodes are made on the next, and they start up in the tree on the one after.
TEST_F(PlayerSelectTest, TheGameIsMadeAndStartedOnFramesOfTheirOwn) {
    // Frame numbers are compared instead of times, since the clock stands still while frames are
    // pumped.
    std::uint64_t made_on = 0, entered_on = 0;
    StagedGame* made = nullptr;
    tree->register_scene(std::string(PlayerSelect::GAME_SCENE), [&] {
        made_on = tree->get_frame();
        auto game_scene = std::make_unique<StagedGame>();
        made = game_scene.get();
        // Connected while the node is still outside the tree, so that its first entry is caught.
        made->tree_entered.connect(made, [&] { entered_on = tree->get_frame(); });
        return game_scene;
    });
    lobby_world->hold(8, {});
    open_behind_login();
    ASSERT_TRUE(wait_revealed());
    choose(0);
    select()->select_action();
    ASSERT_TRUE(pump_until([&] { return select()->entry() && select()->entry()->current() == "scene"; })) << status();
    EXPECT_EQ(made, nullptr);  // the frame that shows the text makes nothing
    ASSERT_TRUE(pump_until([&] { return made != nullptr; }));
    // Made but not yet started: building the nodes and starting them fall on different frames, so
    // that no single frame carries both.
    EXPECT_FALSE(made->is_inside_tree());
    EXPECT_FALSE(select()->covering_game());
    step();
    ASSERT_TRUE(select()->covering_game());
    EXPECT_TRUE(made->is_inside_tree());
    EXPECT_TRUE(made->staged_when_ready);
    // Start-up comes exactly one frame after the making, neither on the same one nor later.
    EXPECT_EQ(entered_on, made_on + 1);
    EXPECT_EQ(tree->get_current_scene(), made);
}

// Pictures for review (PREGAME_CAPTURE_DIR, else the test temp folder): three
// cards with one selected and a PvP channel, then the channel locked by a hold;
// the yellow border of the selected card is checked in the picture.
TEST_F(PlayerSelectTest, SelectScreenCaptures) {
    auto gl = engine::testkit::make_headless_gl();
    // A machine without a usable GL context skips the test instead of failing it.
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    engine::ResourcePackSet files{SOURCE_ROOT};
    engine::FontLibrary fonts{files};
    // A fixed size keeps the layout, and with it the pixel checked below, the same on every
    // machine.
    engine::Viewport::of_tree(tree.get())->set_size({1152, 648});
    if (auto font = fonts.font(engine::FontLibrary::DEFAULT_FONT))
        engine::Gui::of_tree(tree.get())->set_default_theme(engine::make_default_theme(font));
    const char* dir = std::getenv("PREGAME_CAPTURE_DIR");
    const std::filesystem::path out = dir ? std::filesystem::path(dir) : std::filesystem::path(::testing::TempDir());
    lobby_world->hold(8, {});
    open_behind_login();
    ASSERT_TRUE(wait_revealed());
    choose(1);
    const auto draw = [&](const std::string& name) {
        // Twenty frames of 1/60 second move the clock on by a third of a second, so the picture is
        // taken after the layout has settled.
        for (int i = 0; i < 20; ++i) step(1.0 / 60.0);
        gl.renderer->draw_frame(*tree);
        const engine::Image frame = gl.renderer->capture_frame();
        EXPECT_TRUE(frame.save_png((out / (name + ".png")).string()));
        return frame;
    };
    const engine::Image picked = draw("character_select");
    const engine::Rect2 card = select()->cards()[1]->get_global_rect();
    // One pixel in from the left edge at half the card's height lies on the border, away from the
    // corners and the text. Yellow is full red and green without blue, with 0.05 allowed for
    // rounding.
    const engine::Color border = picked.get_pixel(static_cast<int>(card.position.x) + 1, static_cast<int>(card.center().y));
    EXPECT_NEAR(border.r, 1.0f, 0.05f);
    EXPECT_NEAR(border.g, 1.0f, 0.05f);
    EXPECT_NEAR(border.b, 0.0f, 0.05f);
    ws->character_held.emit(2, 45, false);
    draw("character_select_held");
    // The renderer goes before the context, because its GL objects can be released only while the
    // context still exists.
    gl.renderer.reset();
    gl.context.reset();
}

}  // namespace
}  // namespace menutest
