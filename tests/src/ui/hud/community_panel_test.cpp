// The community window against the stand-in game server on a manual clock: how often it
// asks for friend lists and rankings, which ranking replies it shows, friend rows that
// are rebuilt only when a shown field changed and whose buttons send, the add-friend
// dialog, and the name search's replies going only to the field that asked.

#include <memory>

#include "engine/core/Clock.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/friends_state.h"
#include "src/ui/components/player_search_field.h"
#include "src/ui/components/social_rows.h"
#include "src/ui/hud/community_panel.h"
#include "src/ui/hud/hud.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;

class CommunityWindow : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // Registered before the scene is entered, so the store is already in the tree when the
        // window is built. The tests also read it and call it directly.
        friends = tree->add_autoload_new<game::FriendsState>("FriendsState");
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use scene,
        // hud and panel without checking them again.
        ASSERT_NE(scene, nullptr);
        settle(3);
        hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
        panel = hud->get_node_as<game::CommunityPanel>("Control/CommunityPanel");
        ASSERT_NE(panel, nullptr);
        // A fresh window's first ranking is never delayed; the clock is well past the start.
        wait_ms(5000);
    }
    // The cases are written in milliseconds and the engine steps in seconds: 850 becomes
    // step(0.85).
    void wait_ms(std::int64_t ms) { step(static_cast<double>(ms) / 1000.0); }
    // Lets every request sent so far reach the stand-in.
    bool flushed(const std::string& name, std::size_t count) {
        // Waits for at least count messages and then asks for equality, so a surplus that is
        // already in fails as well as a shortage. The number is the running total for that message
        // name, not the increase since the last call.
        return pump_until([&] { return servers[0]->count(name) >= count; }, 400) && servers[0]->count(name) == count;
    }
    // The count once what was sent before has arrived: the requests of a case before are still on
    // their way to the stand-in (the clock is the game's, the socket's is real time).
    std::size_t settled_count(const std::string& name) {
        // Returns after three equal readings in a row; a change starts the tally again. Readings
        // of 4, 5, 5, 5, 5 give quiet 0, 1, 2, 3 and the result 5.
        std::size_t seen = servers[0]->count(name);
        for (int quiet = 0; quiet < 3;) {
            // The predicate never holds, so this keeps pumping for its whole budget.
            pump_until([] { return false; }, 40);
            const std::size_t now = servers[0]->count(name);
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
        }
        return seen;
    }
    // Plays a friend list to the client and returns once the store has announced a change. The
    // requests array is empty, so pending rows come from the status field of the friends
    // themselves. False means that the send failed or that no change was announced in time.
    bool friend_list(const Value& rows) {
        int seen = 0;
        // A connection outlives this frame unless dropped: a later emit would write to a dead `seen`.
        const auto link = friends->friends_changed.connect([&] { ++seen; });
        // A failed send skips the pumping, and the link is still dropped below before the result
        // is returned.
        const bool ok = servers[0]->send({{"friend_list_response", {{"friends", rows}, {"requests", Value::array()}}}}) &&
                        pump_until([&] { return seen > 0; });
        friends->friends_changed.disconnect(link);
        return ok;
    }
    // Level and last_seen are fixed, so equal arguments give identical rows. The channel follows
    // the online flag: 2 when online, 0 when not.
    static Value row(std::int64_t id, const std::string& name, const std::string& status, bool online = false) {
        return {{"account_id", id}, {"name", name}, {"level", 4}, {"status", status},
                {"is_online", online}, {"channel_id", online ? 2 : 0}, {"last_seen", 0}};
    }
    // Lists are numbered 0 for received requests, 1 for sent ones and 2 for accepted friends.
    // Gives null for a missing list, an index past the end or a child of another type, so a test
    // can assert on the result before using it. A negative index is not caught.
    game::FriendRow* row_at(int list, int index) const {
        auto* container = panel->rows_of(list);
        return container && index < container->get_child_count() ? dynamic_cast<game::FriendRow*>(container->get_child(index))
                                                                 : nullptr;
    }

    game::FriendsState* friends = nullptr;
    game::GameRoot* scene = nullptr;
    game::HUD* hud = nullptr;
    // Belongs to the scene tree, not to the fixture. The ranking test frees the window and sets
    // this to null.
    game::CommunityPanel* panel = nullptr;
};

TEST_F(CommunityWindow, FriendListRequestsComeAtMostOnceASecond) {
    struct Press {
        std::int64_t at_ms;
        std::size_t sent_after;
    };
    // The window opens on the friends tab (one request), then the refresh action is pressed.
    const Press presses[] = {{500, 1}, {999, 1}, {1000, 2}, {1400, 2}, {2100, 3}};
    ASSERT_TRUE(panel->toggle_visibility());
    ASSERT_TRUE(flushed("friend_list_request", 1));
    std::int64_t now = 0;
    for (const Press& press : presses) {
        // at_ms counts from the opening, so the steps are the differences 500, 499, 1, 400 and
        // 700. The request at 0 swallows the presses at 500 and 999. The one at 1000 is exactly a
        // second later and goes out, 1400 is 400 ms after that and does not, 2100 is 1100 ms after
        // it and does.
        wait_ms(press.at_ms - now);
        now = press.at_ms;
        panel->refresh_button()->pressed.emit();
        EXPECT_TRUE(flushed("friend_list_request", press.sent_after)) << "at " << press.at_ms << " ms";
    }
}

TEST_F(CommunityWindow, RankingRefreshesWithinTheWaitFoldIntoOneTrailingRequestForTheModeThen) {
    struct Case {
        const char* label;
        std::vector<std::string> modes_pressed_at_200;  // after the tab opened at 0
        bool close_before;
        bool free_before;
        std::vector<std::string> sent;  // the modes of every request, in order
    };
    // The trailing request takes the mode in force when it is sent: there and back ends on level,
    // so level is asked for twice. Closing the window does not cancel it, freeing the window does.
    // The freeing case has to stay last because panel is null after it.
    const Case cases[] = {
        {"other mode", {"job_level"}, false, false, {"level", "job_level"}},
        {"there and back", {"job_level", "level"}, false, false, {"level", "level"}},
        {"closed meanwhile", {"job_level"}, true, false, {"level", "job_level"}},
        {"freed meanwhile", {"job_level"}, false, true, {"level"}},
    };
    std::size_t base = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (!panel) {  // the last case frees it; the others share one window
            FAIL() << "no window";
        }
        // Lets the interval of the previous case run out before the window goes back to the
        // friends tab and the level mode. Setting the mode may itself ask for a ranking, hence the
        // second wait and a base taken from a settled count.
        wait_ms(3000);
        panel->tab_container()->set_current_tab(game::CommunityPanel::TAB_FRIENDS);
        if (panel->current_ranking_mode() != "level") panel->_on_ranking_mode("level");
        wait_ms(3000);
        base = settled_count("ranking_request");
        panel->tab_container()->set_current_tab(game::CommunityPanel::TAB_RANKING);
        ASSERT_TRUE(flushed("ranking_request", base + 1)) << "the first goes at once";
        wait_ms(200);
        for (const std::string& mode : c.modes_pressed_at_200) panel->_on_ranking_mode(mode);
        EXPECT_TRUE(panel->ranking_retry_queued());
        if (c.close_before) panel->set_open(false, true);
        if (c.free_before) {
            // Taking the window out of its parent frees it while its retry is still queued. The
            // pointer is cleared at once, so the check at the end of the loop leaves it alone.
            engine::Node* parent = panel->get_parent();
            parent->remove_child(panel);
            panel = nullptr;
        }
        // 200 + 850 puts the clock 1050 ms after the first request, and the next 100 put it at
        // 1150. The trailing request has to go out between these two points.
        wait_ms(850);
        EXPECT_TRUE(flushed("ranking_request", base + 1)) << "not before the interval";
        wait_ms(100);
        EXPECT_TRUE(flushed("ranking_request", base + c.sent.size()));
        // last() gives the newest message, which is the trailing one, so the comparison begins at
        // index 1. The freed case has a single entry and skips the loop.
        for (std::size_t i = 1; i < c.sent.size(); ++i)
            EXPECT_EQ(servers[0]->last("ranking_request")->value("mode", ""), c.sent[i]);
        if (panel) {
            EXPECT_FALSE(panel->ranking_retry_queued());
        }
    }
}

TEST_F(CommunityWindow, ARankingReplyIsShownOnlyForTheCurrentMode) {
    panel->toggle_visibility();
    panel->tab_container()->set_current_tab(game::CommunityPanel::TAB_RANKING);
    const Value players = Value::array({{{"name", "Ann"}, {"level", 9}, {"job_level", 2}, {"is_online", true}},
                                        {{"level", 3}}});
    struct Reply {
        const char* mode;
        Value players;
        int rows;
    };
    // The order matters. The job_level reply comes while level is current and must leave the list
    // empty, the first level reply then fills two rows, and the empty one shows that old rows are
    // cleared.
    const Reply replies[] = {{"job_level", players, 0}, {"level", players, 2}, {"level", Value::array(), 0}};
    for (const Reply& reply : replies) {
        SCOPED_TRACE(reply.mode);
        int seen = 0;
        // Waits on the service's signal and not on the list, since a reply for another mode
        // changes nothing there that could be waited for.
        const auto link = ws->ranking_received.connect([&](const std::string&, const Value&) { ++seen; });
        const bool sent = servers[0]->send({{"ranking_response", {{"mode", reply.mode}, {"players", reply.players}}}}) &&
                          pump_until([&] { return seen > 0; });
        ws->ranking_received.disconnect(link);
        ASSERT_TRUE(sent);
        EXPECT_EQ(panel->ranking_list()->get_child_count(), reply.rows);
        // The second player has nothing but a level. Its rank comes from its place in the reply,
        // and the missing name and online flag fall back to Unknown and offline.
        if (reply.rows == 2) {
            const engine::Node* second = panel->ranking_list()->get_child(1);
            EXPECT_EQ(second->get_node_as<engine::Label>("Rank")->get_text(), "2");
            EXPECT_EQ(second->get_node_as<engine::Label>("Name")->get_text(), "Unknown");
            EXPECT_EQ(second->get_node_as<engine::Label>("Status")->get_text(), engine::tr("RANKING_STATUS_OFFLINE"));
        }
    }
}

TEST_F(CommunityWindow, FriendRowsAreRebuiltOnlyWhenAShownFieldChanged) {
    const Value lists = Value::array({row(5, "Bo|b:1", "pending_received"), row(6, "Cy", "pending_sent"),
                                      row(7, "Dee", "accepted", true)});
    ASSERT_TRUE(friend_list(lists));
    ASSERT_NE(row_at(0, 0), nullptr);
    ASSERT_NE(row_at(1, 0), nullptr);
    ASSERT_NE(row_at(2, 0), nullptr);
    // A running total over the life of the window. One row in each of the three lists makes 3.
    const std::size_t built = panel->rows_built();
    EXPECT_EQ(built, 3u);
    ASSERT_TRUE(friend_list(lists));
    EXPECT_EQ(panel->rows_built(), built) << "an identical reply builds nothing";
    // Names holding the separators a joined text would use are still told apart.
    ASSERT_TRUE(friend_list(Value::array({row(5, "Bo", "pending_received"), row(6, "b:1|Cy", "pending_sent"),
                                          row(7, "Dee", "accepted", true)})));
    // Dee did not change and is built again all the same: a change in one list rebuilds the three
    // together.
    EXPECT_EQ(panel->rows_built(), built + 3);
    // Called on the store directly, so there is no message to pump for. Rows fetched before a
    // rebuild are not to be used after it, which is why row_at is asked again below.
    friends->apply_presence(7, false, 0, "Dee");
    EXPECT_EQ(panel->rows_built(), built + 6) << "going offline changes the last-seen time";
    EXPECT_EQ(row_at(2, 0)->get_node_as<engine::Label>("StatusLabel")->get_text(), engine::tr("PRESENCE_SEEN_JUST_NOW"));
}

TEST_F(CommunityWindow, RowButtonsSendTheirRequestAndChangeNoList) {
    ASSERT_TRUE(friend_list(Value::array({row(5, "Bob", "pending_received"), row(6, "Cy", "pending_sent"),
                                          row(7, "Dee", "accepted", true)})));
    std::vector<std::string> chats;
    [[maybe_unused]] auto link = panel->open_private_chat_requested.connect([&](const std::string& name) { chats.push_back(name); });
    struct Press {
        int list;
        const char* button;
        const char* message;  // "" for none
        std::int64_t account;
    };
    // Reject, Cancel and Remove share the friend_remove message and differ in the account it
    // names: 5, 6 and 7. Message sends nothing to the server and asks for a chat by name through
    // the panel's signal.
    const Press presses[] = {{0, "AcceptButton", "friend_accept", 5}, {0, "RejectButton", "friend_remove", 5},
                             {1, "CancelButton", "friend_remove", 6}, {2, "RemoveButton", "friend_remove", 7},
                             {2, "MessageButton", "", 0}};
    // Three of the buttons send friend_remove, so the expected total grows 1, 2, 3, and last() is
    // read once that many have arrived.
    std::size_t removes = 0;
    for (const Press& press : presses) {
        SCOPED_TRACE(press.button);
        // Accept and Reject are pressed one after the other on the row of account 5. That works
        // because a press leaves the row in place.
        game::FriendRow* r = row_at(press.list, 0);
        ASSERT_NE(r, nullptr);
        auto* button = r->get_node_as<engine::Button>(std::string("ActionsContainer/") + press.button);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->is_visible());
        button->pressed.emit();
        if (std::string(press.message) == "friend_remove") ++removes;
        if (std::string(press.message) == "friend_accept") {
            ASSERT_TRUE(flushed("friend_accept", 1));
            EXPECT_EQ(servers[0]->last("friend_accept")->value("account_id", std::int64_t{0}), press.account);
        } else if (*press.message) {
            ASSERT_TRUE(flushed("friend_remove", removes));
            EXPECT_EQ(servers[0]->last("friend_remove")->value("account_id", std::int64_t{0}), press.account);
        }
    }
    EXPECT_EQ(chats, std::vector<std::string>{"Dee"});
    EXPECT_EQ(friends->received.size(), 1u) << "only a new list changes the rows";
    // Buttons that do not fit a row's status are hidden, not absent, so the node is found and its
    // visibility tested.
    EXPECT_FALSE(row_at(0, 0)->get_node_as<engine::Button>("ActionsContainer/RemoveButton")->is_visible());
}

TEST_F(CommunityWindow, TheAddFriendDialogSendsOnlyATrimmedName) {
    struct Case {
        const char* typed;
        std::size_t sent;
        const char* name;
    };
    // sent is the running total and name the newest one sent, so the two blank inputs repeat 1 and
    // Bob: they must add no message.
    const Case cases[] = {{"  Bob ", 1, "Bob"}, {"   ", 1, "Bob"}, {"", 1, "Bob"}, {"Ann", 2, "Ann"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        panel->_on_add_friend_pressed();
        EXPECT_TRUE(panel->friend_name_input()->get_text().empty()) << "opened clear";
        panel->friend_name_input()->set_text(c.typed);
        panel->_on_add_friend_confirmed();
        ASSERT_TRUE(flushed("friend_request", c.sent));
        EXPECT_EQ(servers[0]->last("friend_request")->value("target_name", ""), c.name);
        // Confirming clears the field even when the name was blank and nothing went out.
        EXPECT_TRUE(panel->friend_name_input()->get_text().empty());
    }
}

// Two search fields of the client, each with its own text field and list.
class SearchFields : public CommunityWindow {
protected:
    // Plain pointers into the scene; the nodes belong to the holder that make() adds to the HUD.
    struct Field {
        engine::LineEdit* input = nullptr;
        engine::ItemList* list = nullptr;
        game::PlayerSearchField* search = nullptr;
    };
    Field make(const std::string& name) {
        auto* holder = hud->add_new<engine::Control>(name);
        // The input and the list are created first because attach needs both. They have the same
        // names in every field and are kept apart by the holder's name.
        Field f{holder->add_new<engine::LineEdit>("Input"), holder->add_new<engine::ItemList>("List"), nullptr};
        f.search = holder->add_new<game::PlayerSearchField>();
        f.search->attach(f.input, f.list);
        return f;
    }
    void type(Field& f, const std::string& text) {
        // Starts from an empty field and lets 100 ms pass after each character. The last key is
        // therefore 100 ms old on return, and a following wait_ms(250) makes 350 ms of quiet.
        f.input->set_text("");
        for (char c : text) {
            f.input->insert_text_at_caret(std::string(1, c));
            wait_ms(100);
        }
    }
    // The reply carries players and nothing about who asked or for what, so the fields have to
    // match it by the order of their questions.
    bool reply(const Value& players) {
        int seen = 0;
        const auto link = ws->player_search_results.connect([&](const Value&) { ++seen; });
        const bool ok =
            servers[0]->send({{"player_search_results", {{"players", players}}}}) && pump_until([&] { return seen > 0; });
        ws->player_search_results.disconnect(link);
        return ok;
    }
    static Value hits(const std::string& name) { return Value::array({{{"name", name}, {"level", 7}, {"id", 70}}, {{"level", 1}}}); }
};

TEST_F(SearchFields, AQueryGoesOutAfterTheQuietTimeAndOnlyWhenLongEnough) {
    Field a = make("A");
    struct Case {
        const char* typed;
        std::size_t sent;
    };
    // Blanks around the text do not count towards its length: " a " is one character and sends
    // nothing, " Ly " is two and goes out as Ly. The total stays at 1 for both short inputs.
    const Case cases[] = {{"Lyr", 1}, {" a ", 1}, {"x", 1}, {" Ly ", 2}};
    std::size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        type(a, c.typed);  // a key every 100 ms: never quiet long enough until the end
        // Checked before the quiet wait: the 300 ms of typing Lyr must not have sent a partial Ly.
        EXPECT_TRUE(flushed("player_search", before));
        wait_ms(250);
        ASSERT_TRUE(flushed("player_search", c.sent));
        before = c.sent;
    }
    EXPECT_EQ(servers[0]->last("player_search")->value("query", ""), "Ly");
}

TEST_F(SearchFields, AReplyShowsOnlyInTheFieldThatAskedWhileItStillAsks) {
    Field a = make("A");
    Field b = make("B");
    // A asks first and B second, so the next reply belongs to A and the one after it to B.
    type(a, "Ly");
    wait_ms(300);
    type(b, "An");
    wait_ms(300);
    ASSERT_TRUE(flushed("player_search", 2));
    ASSERT_TRUE(reply(hits("Lyra")));  // A's answer, after B asked
    EXPECT_TRUE(a.list->is_visible());
    EXPECT_EQ(a.list->get_item_count(), 1) << "the hit without a name is skipped";
    EXPECT_EQ(b.list->get_item_count(), 0) << "A's answer is shown nowhere else";
    ASSERT_TRUE(reply(hits("Ann")));
    EXPECT_EQ(b.list->get_item_count(), 1);
    EXPECT_TRUE(b.list->is_visible());

    // A asks, B asks, A is cleared: A's late answer is shown nowhere, B's still reaches B.
    type(a, "Ly");
    wait_ms(300);
    type(b, "Ann");
    wait_ms(300);
    ASSERT_TRUE(flushed("player_search", 4));
    // Clearing A does not take its question out of the order: the next reply still answers it and
    // is dropped. Were the question forgotten, Lyra would turn up in B.
    a.search->clear();
    ASSERT_TRUE(reply(hits("Lyra")));
    EXPECT_EQ(a.list->get_item_count(), 0);
    EXPECT_FALSE(a.list->is_visible());
    // B still shows Ann from the earlier reply, since its second question is not answered yet.
    EXPECT_EQ(b.list->get_item_text(0), engine::TextFormat::format(engine::tr("PLAYER_SEARCH_RESULT"),
                                                                   Value::array({"Ann", 7})));
    ASSERT_TRUE(reply(hits("Annika")));
    EXPECT_EQ(b.list->get_item_text(0), engine::TextFormat::format(engine::tr("PLAYER_SEARCH_RESULT"),
                                                                   Value::array({"Annika", 7})));

    // A pick fills the field and asks nothing more.
    std::vector<std::string> picked;
    [[maybe_unused]] auto link = b.search->player_picked.connect([&](const std::string& name, std::int64_t id, std::int64_t level) {
        picked.push_back(name + "/" + std::to_string(id) + "/" + std::to_string(level));
    });
    b.list->item_selected.emit(0);
    EXPECT_EQ(b.input->get_text(), "Annika");
    EXPECT_FALSE(b.list->is_visible());
    EXPECT_EQ(picked, std::vector<std::string>{"Annika/70/7"});
    // Longer than the quiet time, so a search started by putting Annika into the field would show
    // up as a fifth query.
    wait_ms(600);
    EXPECT_TRUE(flushed("player_search", 4));
}

TEST_F(SearchFields, AQueueThatHeardNothingForThreeSecondsStartsOver) {
    Field a = make("A");
    type(a, "Ly");
    wait_ms(300);
    ASSERT_TRUE(flushed("player_search", 1));
    // The question is left open. More than three seconds later the next one has to begin a new
    // order, or the reply for Ann would be matched with the old question for Ly.
    wait_ms(3200);  // that answer never comes
    type(a, "An");
    wait_ms(300);
    ASSERT_TRUE(flushed("player_search", 2));
    ASSERT_TRUE(reply(hits("Ann")));
    EXPECT_EQ(a.list->get_item_count(), 1) << "the new answer is not taken for the lost one";
}

}  // namespace
