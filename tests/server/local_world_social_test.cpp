// Friends, the ranking, the player search and the companion's answers in the local world,
// as two scripted players and the companion Lyra see them, on the world's manual clock.

#include <gtest/gtest.h>

#include <atomic>

#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::WorldBot;
namespace val = engine::val;

// The world here has no ticking of its own: time moves only when a test calls advance. A wait that
// expects nothing therefore cannot be spoiled by time running on, while messages still travel over
// real connections and need real waiting.
class SocialWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("local_world_social");
        lw::LocalWorld::Options o = worldtest::world_options(dir / "local-world.db", true);
        o.tick_hz = 0;
        // The world reads the time through the fixture, so the fixture must outlive it; TearDown
        // ends the world first. The value is atomic because it may be read on another thread while
        // a test moves it.
        o.clock = [this] { return clock_ms.load(); };
        world = std::make_unique<lw::LocalWorld>(o);
        ASSERT_EQ(world->start(), std::nullopt);
    }
    void TearDown() override {
        // The world goes before its folder does, because its database file lies in that folder.
        world.reset();
        testfixture::close_user_folder(dir);
    }
    void advance(std::int64_t ms) {
        // Time moves in steps of 100 ms with one tick each, and the clock is moved before the tick
        // so that the tick sees the new time. Other amounts are rounded up: advance(250) makes
        // three ticks and adds 300 ms.
        for (std::int64_t t = 0; t < ms; t += 100) {
            clock_ms += 100;
            world->tick_now();
        }
    }
    // Makes a new account and character and returns once the character is in the world. Any failed
    // step gives null, which the tests assert on before using the bot.
    std::unique_ptr<WorldBot> player(const std::string& account, const std::string& name) {
        auto bot = std::make_unique<WorldBot>(world->auth_url(), world->game_ws());
        if (!bot->sign_in(account, "long enough 1", true)) return nullptr;
        const std::int64_t id = bot->create_character(name);
        // Taken before connecting, so the wait below looks for one more than were there and needs
        // no fixed number, whoever is in the world already.
        const std::size_t before = world->players_in_world();
        if (id <= 0 || !bot->connect() || !bot->enter(id) ||
            !worldtest::pump_until([&] { return world->players_in_world() > before; }))
            return nullptr;
        // The key is the character's name, "Ann", and not the account's, "ann".
        ids[name] = id;
        return bot;
    }
    // The newest list that holds (or lacks) a row of that name.
    static std::optional<Value> list_with(WorldBot& bot, const std::string& name, const std::string& status) {
        // Lists that do not fit are passed over until one does or the wait ends. When a status is
        // given, the row must have both that name and that status, so an older list with
        // "pending_sent" does not satisfy a wait for "accepted".
        return bot.wait_for("friend_list_response", 3000, [&](const Value& list) {
            for (const Value& row : val::get_array(list, "friends"))
                if (val::get_string(row, "name") == name) return status.empty() || val::get_string(row, "status") == status;
            return status.empty();
        });
    }
    // The pointer leads into the list passed in and is null when no row has the name. The tests
    // follow it without a check only after list_with has found that row.
    static const Value* row_named(const Value& list, const std::string& name) {
        for (const Value& row : val::get_array(list, "friends"))
            if (val::get_string(row, "name") == name) return &row;
        return nullptr;
    }

    std::filesystem::path dir;
    std::atomic<std::int64_t> clock_ms{1'000'000};
    std::unique_ptr<lw::LocalWorld> world;
    std::map<std::string, std::int64_t> ids;
};

TEST_F(SocialWorldTest, FriendRequestsAreRefusedOrSentAndBothSidesGetTheirLists) {
    auto ann = player("ann", "Ann");
    auto bob = player("bob", "Bob");
    ASSERT_TRUE(ann && bob);
    struct Case {
        const char* target;
        const char* answer;  // the message Ann gets
        const char* code;
    };
    // The order matters, as the cases share one world. The request to " Bob " goes through with
    // its spaces trimmed, and that pending request is what makes the next one to "Bob" answer
    // ALREADY_FRIENDS.
    const Case cases[] = {{"Nobody", "friend_error", "NOT_FOUND"}, {"  ", "friend_error", "NOT_FOUND"},
                          {"Ann", "friend_error", "SELF"},         {" Bob ", "friend_request_sent", ""},
                          {"Bob", "friend_error", "ALREADY_FRIENDS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_TRUE(ann->send("friend_request", {{"target_name", c.target}}));
        const auto answer = ann->wait_for(c.answer);
        ASSERT_TRUE(answer);
        // The first character of the code decides what is compared: a refusal is checked by its
        // code, the request that was sent by the trimmed name it reports.
        if (*c.code) EXPECT_EQ(val::get_string(*answer, "code"), c.code);
        else EXPECT_EQ(val::get_string(*answer, "target_name"), "Bob");
    }
    // Filtered by name because Lyra also sends a newcomer a request, and hers may come first.
    const auto asked = bob->wait_for("friend_request_event", 3000,
                                     [](const Value& e) { return val::get_string(e, "from_name") == "Ann"; });
    ASSERT_TRUE(asked);
    EXPECT_EQ(val::get_string(*asked, "from_name"), "Ann");
    // Friends are accepted and removed by account id, not by character id or name, and Bob learns
    // Ann's from this event.
    const std::int64_t ann_account = val::get_int(*asked, "from_account_id");
    ASSERT_TRUE(list_with(*bob, "Ann", "pending_received"));
    ASSERT_TRUE(ann->send("friend_list_request", Value::object()));
    ASSERT_TRUE(list_with(*ann, "Bob", "pending_sent"));

    ASSERT_TRUE(bob->send("friend_accept", {{"account_id", ann_account}}));
    const auto bobs = list_with(*bob, "Ann", "accepted");
    ASSERT_TRUE(bobs);
    EXPECT_TRUE(val::get_bool(*row_named(*bobs, "Ann"), "is_online"));
    EXPECT_EQ(val::get_int(*row_named(*bobs, "Ann"), "channel_id"), 1);
    // Ann sends nothing for this one: Bob's acceptance alone brings her a new list.
    ASSERT_TRUE(list_with(*ann, "Bob", "accepted"));

    // Bob leaves: Ann is told, and her next list has his last-seen time.
    bob.reset();
    const auto gone = ann->wait_for("friend_presence_event");
    ASSERT_TRUE(gone);
    EXPECT_FALSE(val::get_bool(*gone, "online"));
    EXPECT_EQ(val::get_string(*gone, "name"), "Bob");
    ASSERT_TRUE(ann->send("friend_list_request", Value::object()));
    // Still "accepted" though Bob is gone: the status tells of the friendship, and is_online tells
    // of his presence.
    const auto after = list_with(*ann, "Bob", "accepted");
    ASSERT_TRUE(after);
    EXPECT_FALSE(val::get_bool(*row_named(*after, "Bob"), "is_online"));
    EXPECT_GT(val::get_int(*row_named(*after, "Bob"), "last_seen"), 0);

    ASSERT_TRUE(ann->send("friend_remove", {{"account_id", val::get_int(*row_named(*after, "Bob"), "account_id")}}));
    // Waits for a list without Bob, so a list from before the removal is not taken for the answer.
    const auto removed = ann->wait_for("friend_list_response", 3000,
                                       [&](const Value& list) { return row_named(list, "Bob") == nullptr; });
    EXPECT_TRUE(removed);
}

TEST_F(SocialWorldTest, LyraAsksANewcomerAndAcceptsTheirRequestAMomentLater) {
    auto ann = player("ann", "Ann");
    ASSERT_TRUE(ann);
    const auto asked = ann->wait_for("friend_request_event");
    ASSERT_TRUE(asked) << "her request on the first entry";
    EXPECT_EQ(val::get_string(*asked, "from_name"), "Lyra");
    // Ann refuses it and asks herself; Lyra accepts after a second, not before.
    ASSERT_TRUE(ann->send("friend_remove", {{"account_id", val::get_int(*asked, "from_account_id")}}));
    // Takes the list that follows the removal out of the way, as the check below expects no friend
    // list before the second has passed.
    ASSERT_TRUE(list_with(*ann, "Lyra", ""));
    ASSERT_TRUE(ann->send("friend_request", {{"target_name", "Lyra"}}));
    ASSERT_TRUE(ann->wait_for("friend_request_sent"));
    // 800 ms and then 300 ms put the two checks on either side of the second: nothing at 0.8 s,
    // the acceptance by 1.1 s.
    advance(800);
    EXPECT_FALSE(ann->wait_for("friend_list_response", 200)) << "not before a second has passed";
    advance(300);
    const auto accepted = list_with(*ann, "Lyra", "accepted");
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(val::get_bool(*row_named(*accepted, "Lyra"), "is_online")) << "a companion is always in the world";
}

TEST_F(SocialWorldTest, TheRankingAndTheSearchReadTheStoredCharacters) {
    auto ann = player("ann", "Ann");
    ASSERT_TRUE(ann);
    ASSERT_TRUE(ann->send("ranking_request", {{"mode", "job_level"}}));
    const auto ranking = ann->wait_for("ranking_response");
    ASSERT_TRUE(ranking);
    EXPECT_EQ(val::get_string(*ranking, "mode"), "job_level");
    std::vector<std::string> names;
    for (const Value& p : val::get_array(*ranking, "players")) names.push_back(val::get_string(p, "name"));
    // Only membership is checked, not rank or length, so other ranked characters do not disturb
    // the test.
    EXPECT_NE(std::find(names.begin(), names.end(), "Ann"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Lyra"), names.end()) << "the companion is ranked as a player";
    ASSERT_TRUE(ann->send("ranking_request", {{"mode", "gold"}}));
    EXPECT_TRUE(ann->wait_for("error"));

    // The names are the whole result in order, so an extra hit fails too. "ly" finds Lyra whatever
    // the case, " An " is trimmed, and the single letter "L" finds nobody although Lyra begins
    // with it. As a wildcard, "%n" would have matched Ann.
    struct Search {
        const char* query;
        std::vector<std::string> names;
    };
    // A pattern character is matched as itself.
    const Search searches[] = {{"ly", {"Lyra"}}, {" An ", {"Ann"}}, {"L", {}}, {"%n", {}}, {"_n", {}}};
    for (const Search& s : searches) {
        SCOPED_TRACE(s.query);
        ASSERT_TRUE(ann->send("player_search", {{"query", s.query}}));
        const auto hits = ann->wait_for("player_search_results");
        ASSERT_TRUE(hits);
        std::vector<std::string> found;
        for (const Value& p : val::get_array(*hits, "players")) {
            found.push_back(val::get_string(p, "name"));
            EXPECT_GT(val::get_int(p, "id"), 0);
        }
        EXPECT_EQ(found, s.names);
    }
}

TEST_F(SocialWorldTest, LyraJoinsAPartyASecondAfterTheInvitationWithHerRealFigures) {
    auto ann = player("ann", "Ann");
    ASSERT_TRUE(ann);
    const auto lyra = world->companion("Lyra");
    ASSERT_TRUE(lyra);
    ASSERT_TRUE(ann->send("party_create", {{"name", "Wolves"}}));
    // Creating the party sends an update as well. It is taken here so that the check for no update
    // after the invitation does not meet it.
    ASSERT_TRUE(ann->wait_for("party_update_event"));
    ASSERT_TRUE(ann->send("party_invite_request", {{"target_name", "Lyra"}}));
    EXPECT_FALSE(ann->wait_for("error", 200));
    advance(500);
    EXPECT_FALSE(ann->wait_for("party_update_event", 200)) << "not at once";
    // With the 500 ms before, 1100 ms have passed since the invitation, just over the second she
    // takes.
    advance(600);
    const auto joined = ann->wait_for("party_update_event");
    ASSERT_TRUE(joined);
    const Value& members = val::get_array(*joined, "members");
    ASSERT_EQ(members.size(), 2u);
    // The one who made the party comes first and the one who joined second.
    const Value& her = members[1];
    EXPECT_EQ(val::get_string(her, "name"), "Lyra");
    EXPECT_TRUE(val::get_bool(her, "online"));
    EXPECT_EQ(val::get_string(her, "class"), "mage");
    EXPECT_GT(val::get_int(her, "max_hp"), 1);
    EXPECT_GT(val::get_int(her, "hp"), 0);
    EXPECT_LE(val::get_int(her, "hp"), val::get_int(her, "max_hp"));
    EXPECT_TRUE(val::get_array(her, "active_conditions").is_array());
    EXPECT_TRUE(joined->contains("settings"));
    // Two more ticks, in which she takes up following the leader.
    advance(200);
    EXPECT_EQ(world->companion("Lyra")->second, ids["Ann"]) << "she follows her party's leader";

    // Ann leaves: a party of Lyra alone breaks up, and she may be invited again.
    ASSERT_TRUE(ann->send("party_leave", Value::object()));
    ASSERT_TRUE(ann->wait_for("party_update_event"));
    ASSERT_TRUE(ann->send("party_create", {{"name", "Again"}}));
    ASSERT_TRUE(ann->wait_for("party_update_event"));
    ASSERT_TRUE(ann->send("party_invite_request", {{"target_name", "Lyra"}}));
    EXPECT_FALSE(ann->wait_for("error", 200)) << "she may be invited again";
    advance(1100);
    const auto again = ann->wait_for("party_update_event");
    ASSERT_TRUE(again);
    // Ann and Lyra again, which shows that the old party no longer holds her.
    EXPECT_EQ(val::get_array(*again, "members").size(), 2u);
}

}  // namespace
