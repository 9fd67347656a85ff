// The town's notice board as a scripted player sees it on a real socket: using it lists
// every catalog quest and every dungeon with the character's own standing; a quest taken
// there goes under way once, a dungeon entered there takes the keeper's road; requests that
// name no board, the wrong object or a board out of reach are refused.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/server/manual_world_fixture.h"

namespace {

using engine::Value;
using worldtest::cell_of;
using worldtest::ManualWorldTest;
using worldtest::WorldBot;
namespace val = engine::val;

// The board of server/data "notice_boards" on the main map, and a cell beside it.
constexpr lw::Cell BOARD{306, 254, 0};
constexpr lw::Cell BESIDE{305, 254, 0};
constexpr std::int64_t BOARD_ACTION = 8;
constexpr std::int64_t BOARD_OBJECT = 25;

// The part that names a board in a request: its cell and its object id. The listing is also
// compared with this value as a whole, so the keys have to match what the server sends back.
Value where(std::int64_t object_id = BOARD_OBJECT, lw::Cell at = BOARD) {
    return {{"x", at.x}, {"y", at.y}, {"z", at.z}, {"object_id", object_id}};
}

// Takes the id as a Value, so the same search serves quests with numeric ids and dungeons with
// text ids. The result points into the list and is valid as long as the list is; null means no
// entry matched.
const Value* find_by(const Value& list, const char* key, const Value& id) {
    for (const Value& entry : list)
        if (val::get(entry, key) == id) return &entry;
    return nullptr;
}

class NoticeBoardWorld : public ManualWorldTest {
protected:
    // The map and the spawn are set after the base has set up, so the world is restarted to take
    // them on. The account has to exist before it can be granted staff rights, which is why the
    // sign-in that creates it comes first.
    void SetUp() override {
        ManualWorldTest::SetUp();
        options.map = "quelmark-world";
        options.spawn = BESIDE;
        restart();
        bot = std::make_unique<WorldBot>(world->auth_url(), world->game_ws());
        ASSERT_TRUE(bot->sign_in("reader", "long enough 1", true));
        ASSERT_TRUE(world->grant_gm("reader"));  // to be moved about by the staff's teleport
        id = bot->create_character("Reader");
        ASSERT_TRUE(bot->connect());
        ASSERT_TRUE(enter(*bot, id));
    }
    // The client goes before the base takes down the world it is connected to.
    void TearDown() override {
        bot.reset();
        ManualWorldTest::TearDown();
    }
    // Sends and reads until `type` arrives; the answers of a tick come with the next one.
    std::optional<Value> ask(const std::string& request, const Value& data, const std::string& type) {
        // A failed send and a missing answer both give nullopt. The loop moves the world by up to
        // 20 x 100 ms, reading after each step, so a request that is never answered costs 2000 ms
        // of world time.
        if (!bot->send(request, data)) return std::nullopt;
        for (int i = 0; i < 20; ++i) {
            advance(100);
            if (std::optional<Value> got = bot->wait_for(type, 100)) return got;
        }
        return std::nullopt;
    }
    std::optional<Value> use_board(lw::Cell at = BOARD) {
        return ask("action", {{"action_id", BOARD_ACTION}, {"x", at.x}, {"y", at.y}, {"z", at.z}, {"object_id", BOARD_OBJECT}},
                   "notice_board");
    }
    // Folds the answer into one string for the tests to compare: "ok", the server's reason, or
    // "<no answer>", which keeps silence apart from a refusal.
    std::string accept(std::int64_t quest_id, const Value& board = where()) {
        Value data = board;
        data["quest_id"] = quest_id;
        const std::optional<Value> result = ask("notice_board_quest_accept", data, "notice_board_quest_result");
        if (!result) return "<no answer>";
        return val::get_bool(*result, "ok") ? "ok" : val::get_string(*result, "reason");
    }
    // The id is a Value and not a string so that a test can send one of the wrong type, such as a
    // number.
    std::string enter_dungeon(const Value& dungeon_id, const Value& board = where()) {
        Value data = board;
        data["dungeon_id"] = dungeon_id;
        const std::optional<Value> result = ask("notice_board_dungeon_enter", data, "npc_dungeon_result");
        if (!result) return "<no answer>";
        return val::get_bool(*result, "ok") ? "ok" : val::get_string(*result, "reason");
    }

    std::unique_ptr<WorldBot> bot;
    std::int64_t id = 0;
};

TEST_F(NoticeBoardWorld, UsingTheBoardListsEveryQuestAndDungeonWithTheCharactersStanding) {
    const std::optional<Value> opened = use_board();
    ASSERT_TRUE(opened);
    EXPECT_EQ(val::get(*opened, "board"), where());
    EXPECT_FALSE(val::get_bool(*opened, "in_party"));
    EXPECT_FALSE(val::get_bool(*opened, "leader"));
    const Value& quests = val::get_array(*opened, "quests");
    // The pointer reaches into the opened listing, which therefore has to stay alive while the
    // entry is read.
    const Value* slimes = find_by(quests, "id", 1);
    ASSERT_TRUE(slimes) << opened->dump();
    EXPECT_EQ(val::get_string(*slimes, "name_key"), "QUEST_THIN_THE_SLIMES_NAME");
    EXPECT_EQ(val::get_string(*slimes, "desc_key"), "QUEST_THIN_THE_SLIMES_DESC");
    EXPECT_EQ(val::get_int(*slimes, "min_level"), 1);
    // Every character starts with the catalog's quests under way: none is to be taken yet.
    for (const Value& quest : quests) EXPECT_FALSE(val::get_bool(quest, "available")) << quest.dump();
    const Value& dungeons = val::get_array(*opened, "dungeons");
    const Value* halls = find_by(dungeons, "id", "echo_halls");
    const Value* depths = find_by(dungeons, "id", "magma_depths");
    ASSERT_TRUE(halls && depths) << opened->dump();
    EXPECT_TRUE(val::get_bool(*halls, "unlocked"));
    EXPECT_FALSE(val::get_bool(*depths, "unlocked")) << "a level 1 character and a dungeon from level 5";
    EXPECT_EQ(val::get_string(*halls, "npc_name_key"), "NPC_NAME_DUNGEON_KEEPER");
    EXPECT_TRUE(val::get_array(*halls, "locked_members").empty());
    EXPECT_EQ(val::get_int(*halls, "daily_limit"), 3);
}

// Quest 1 is under way from the start, so the first accept is refused with its state as the
// reason. Giving the quest up is what makes it available again.
TEST_F(NoticeBoardWorld, AQuestGivenUpIsTakenAgainOnceAndStaysInTheLog) {
    EXPECT_EQ(accept(1), "active");
    ASSERT_TRUE(ask("quest_abandon", {{"quest_id", 1}}, "quest_update"));
    const std::optional<Value> opened = use_board();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(val::get_bool(*find_by(val::get_array(*opened, "quests"), "id", 1), "available"));

    EXPECT_EQ(accept(1), "ok");
    // The world is not advanced again after the accept, so the quest's update and the refreshed
    // board both have to come from the steps already made for it.
    const std::optional<Value> update = bot->wait_for("quest_update", 500);
    ASSERT_TRUE(update);
    EXPECT_EQ(val::get_int(val::get_object(*update, "quest"), "id"), 1);
    EXPECT_EQ(val::get_string(val::get_object(*update, "quest"), "state"), "active");
    EXPECT_EQ(val::get_int(val::get_object(*update, "quest"), "stage"), 0);
    const std::optional<Value> refreshed = bot->wait_for("notice_board", 500);
    ASSERT_TRUE(refreshed) << "the board again, with the quest taken";
    EXPECT_FALSE(val::get_bool(*find_by(val::get_array(*refreshed, "quests"), "id", 1), "available"));
    EXPECT_EQ(accept(1), "active");

    // Back in the world after a restart, the quest is still under way.
    bot.reset();
    // Waits until the world has seen the player leave, so that the restart does not overtake the
    // departure.
    ASSERT_TRUE(worldtest::pump_until([&] { return world->players_in_world() == 0; }));
    restart();
    bot = std::make_unique<WorldBot>(world->auth_url(), world->game_ws());
    ASSERT_TRUE(bot->sign_in("reader", "long enough 1", false));
    ASSERT_TRUE(bot->connect());
    ASSERT_TRUE(enter(*bot, id));
    EXPECT_EQ(accept(1), "active");
}

TEST_F(NoticeBoardWorld, RequestsNamingNoBoardTheWrongObjectOrAnUnknownEntryAreRefused) {
    struct Case {
        const char* what;
        std::int64_t quest_id;
        Value board;
        std::string reason;
    };
    // Each row spoils one part of a request that is otherwise in order: the quest, the object, the
    // cell or the floor. The character stands beside the board throughout.
    const Case cases[] = {
        {"no such quest", 999, where(), "not_found"},
        {"another object", 1, where(24), "not_found"},
        {"no board on that cell", 1, where(BOARD_OBJECT, {BOARD.x + 1, BOARD.y, 0}), "not_found"},
        {"another floor", 1, where(BOARD_OBJECT, {BOARD.x, BOARD.y, 1}), "not_found"},
    };
    for (const Case& c : cases) EXPECT_EQ(accept(c.quest_id, c.board), c.reason) << c.what;
    EXPECT_EQ(enter_dungeon("nowhere"), "unknown_dungeon");
    EXPECT_EQ(enter_dungeon(42), "unknown_dungeon");
    EXPECT_EQ(enter_dungeon(std::string(5000, 'x')), "unknown_dungeon");
    // A wrong object is reported as an unknown dungeon here, while the quest request answers
    // "not_found" for the same mistake.
    EXPECT_EQ(enter_dungeon("echo_halls", where(24)), "unknown_dungeon");
    EXPECT_EQ(enter_dungeon("magma_depths"), "level");
    // None of the refused requests above may have started a run.
    EXPECT_FALSE(world->dungeon_run_of(id));
}

TEST_F(NoticeBoardWorld, ADungeonEnteredFromTheBoardStartsTheRun) {
    EXPECT_EQ(enter_dungeon("echo_halls"), "ok");
    // The inbox is searched without a further wait, so the run's state has to have arrived by the
    // time the result was read.
    EXPECT_TRUE(std::any_of(bot->inbox.begin(), bot->inbox.end(), [](const auto& m) { return m.type == "dungeon_state"; }));
    EXPECT_TRUE(world->dungeon_run_of(id));
    // From inside the run the board is out of reach.
    EXPECT_EQ(accept(1), "too_far");
}

TEST_F(NoticeBoardWorld, FromAfarTheBoardDoesNotAnswer) {
    // Puts the character at x 302, four cells from the board at 306. The teleport works through
    // the staff rights granted in SetUp.
    ASSERT_TRUE(ask("gm_command", {{"command", "teleport"}, {"x", BOARD.x - 4}, {"y", BOARD.y}, {"z", 0}}, "gm_teleport_result"));
    // Using the board from here brings no listing at all, so this runs through all 20 rounds; the
    // two requests below are answered, with a reason.
    EXPECT_FALSE(use_board());
    EXPECT_EQ(accept(1), "too_far");
    EXPECT_EQ(enter_dungeon("echo_halls"), "too_far");
}

}  // namespace
