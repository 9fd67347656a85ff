// The session scoreboard: shown exactly while session_info is held (repeats change
// nothing), the counters from the world's game events, the start values, a reset,
// the two tables and the number formats.

#include "src/ui/hud/scoreboard.h"

#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"
#include "engine/io/Paths.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/services/game_session_service_new.h"
#include "src/services/player_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using game::Scoreboard;
using Rows = std::vector<std::vector<std::string>>;

// The player id put in the session data below. Events count for or against the player by comparing
// their source and target with it.
constexpr std::int64_t OWN = 7;

// Fixture that runs the board among real services but without a connection: events are emitted
// straight from the socket service's signal, and time moves only when a test advances it.
class ScoreboardTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        // Elapsed time is part of the session row, so a running clock would make the expected
        // "1:02:05" depend on how fast the test runs.
        engine::Clock::set_manual(true);
        tree.add_autoload_new<game::Log>("Log");
        global = tree.add_autoload_new<game::Global>("Global");
        testfixture::load_packaged_translations().set_locale("en");
        ws = tree.add_autoload_new<game::WebSocketServiceNew>("WebSocketServiceNew");
        tree.add_autoload_new<game::PlayerServiceNew>("PlayerServiceNew");
        session = tree.add_autoload_new<game::GameSessionServiceNew>("GameSessionServiceNew");
        // These are the start values the board measures from. Experience 1000 and job experience
        // 50 are the base for the "+12,500" and "-30" expected later, so they must be set before
        // the board is added.
        session->get_player_data() = {{"id", OWN}, {"experience", 1000}, {"job_experience", 50}, {"level", 5},
                                      {"profession", "mage"}};
        global->player_name = "Ann";
        auto& map = engine::InputMap::get();
        map.add_action(Scoreboard::ACTION);
        map.action_add_event(Scoreboard::ACTION, engine::InputEventKey(engine::Key::TAB, true));
        // Added last, once the services, player data, name and key action exist, because the board
        // takes its start values from them.
        board = add<Scoreboard>();
        flush();
        step();
    }
    void TearDown() override {
        engine::Clock::set_manual(false);
        engine::Paths::set_data_root({});
    }
    // Sends one game event as if it came from the server. Without an amount the data field is left
    // out entirely, which is how the death cases arrive.
    void event(const char* type, std::int64_t source, std::int64_t target, const Value& amount = Value()) {
        Value e = {{"type", type}, {"source_id", source}, {"target_id", target}};
        if (!amount.is_null()) e["data"] = {{"amount", amount}};
        ws->game_event_received.emit(e);
    }
    bool tab(bool pressed, bool echo = false) {
        engine::InputEventKey e(engine::Key::TAB, pressed);
        e.echo = echo;
        return push(e);
    }
    // Not a plain getter: the reset that forces the drawing also clears the counters and moves the
    // start values, so call it after other checks. Row 0 is the header, and at(1) throws if the
    // player's row is missing.
    [[nodiscard]] std::vector<std::string> session_row() {
        board->reset_session();  // a render, the counters aside
        return Scoreboard::table_texts(board->session_section()).at(1);
    }

    game::Global* global = nullptr;
    game::WebSocketServiceNew* ws = nullptr;
    game::GameSessionServiceNew* session = nullptr;
    Scoreboard* board = nullptr;
};

TEST_F(ScoreboardTest, ItShowsExactlyWhileTheKeyIsHeld) {
    EXPECT_FALSE(board->is_visible());
    EXPECT_TRUE(tab(true));
    EXPECT_TRUE(board->is_visible());
    const int renders = board->renders();
    // The repeat is still reported as handled, so it does not travel on to other controls, but the
    // table must not be built again for it.
    EXPECT_TRUE(tab(true, true));
    EXPECT_EQ(board->renders(), renders) << "a key repeat changes nothing";
    EXPECT_TRUE(tab(false));
    EXPECT_FALSE(board->is_visible());
}

TEST_F(ScoreboardTest, GameEventsCountByTheOwnId) {
    // The expected numbers are running totals over the whole list, not the effect of one event.
    // Adding or moving a case changes every expectation after it.
    const struct {
        const char* type;
        std::int64_t source, target;
        // A Value, so that whole numbers, fractions and no amount at all go through the same path.
        // 30.7 healing counts as 30, and 1.0e300 must stop at INT64_MAX instead of wrapping when
        // converted or added.
        Value amount;
        std::int64_t damage, healing, kills, deaths;
    } cases[] = {
        {"damage", OWN, 900, 1000, 1000, 0, 0, 0},
        {"damage", 900, OWN, 50, 1000, 0, 0, 0},          // taken, not dealt
        {"damage", OWN, OWN, 12, 1012, 0, 0, 0},          // to oneself still counts
        {"damage", OWN, 900, -40, 1012, 0, 0, 0},         // negative counts as 0
        {"damage", OWN, 900, 1.0e300, INT64_MAX, 0, 0, 0},  // saturates
        {"heal", OWN, 901, 30.7, INT64_MAX, 30, 0, 0},
        {"death", OWN, 900, Value(), INT64_MAX, 30, 1, 0},
        {"death", OWN, OWN, Value(), INT64_MAX, 30, 1, 1},  // a death, not a kill
        {"death", 900, 901, Value(), INT64_MAX, 30, 1, 1},
        {"level_up", OWN, OWN, 5, INT64_MAX, 30, 1, 1},
    };
    for (const auto& c : cases) {
        event(c.type, c.source, c.target, c.amount);
        EXPECT_EQ(board->damage_dealt(), c.damage) << c.type << " " << c.source << " " << c.target;
        EXPECT_EQ(board->healing_done(), c.healing) << c.type;
        EXPECT_EQ(board->kills(), c.kills) << c.type;
        EXPECT_EQ(board->deaths(), c.deaths) << c.type;
    }
    // An id of 0 means the player is not known yet. The event's source is 0 too, so a bare
    // comparison of ids would count it as a kill.
    session->get_player_data()["id"] = 0;
    event("death", 0, 900);
    EXPECT_EQ(board->kills(), 1) << "no own id: nothing counts";
}

TEST_F(ScoreboardTest, TheSessionRowAndAResetThatKeepsTheLevel) {
    event("damage", OWN, 900, 1234567);
    event("death", OWN, 900);
    // Gains are the new value minus the start value: 13500 - 1000 gives "+12,500" and 20 - 50
    // gives "-30". The level is shown as it now is, not as a difference.
    board->update_stats({{"experience", 13500}, {"job_experience", 20}, {"level", 6}});
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds.
    engine::Clock::advance_seconds(3725);
    tab(true);
    const Rows rows = Scoreboard::table_texts(board->session_section());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at(0), engine::tr("SESSION_SECTION_YOU"));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Ann", "1:02:05", "6", engine::tr("PROFESSION_MAGE"), "+12,500", "-30",
                                                 "1", "0", "1,234,567", "0"}));
    // The reset takes the present values as the new start, so both gains and the time return to
    // zero, while the level stays 6 instead of going back to 5.
    EXPECT_EQ(session_row(), (std::vector<std::string>{"Ann", "00:00", "6", engine::tr("PROFESSION_MAGE"), "0", "0", "0",
                                                       "0", "0", "0"}));
}

TEST_F(ScoreboardTest, ThePartyTableMarksTheLeaderAndShowsDefaults) {
    // The second member sends nothing but an id, so its row shows every default: "?" for the name,
    // level 1, the default profession and "0 / 0" twice. Its id equals leader_id, so the mark goes
    // before the "?" and Ann stays unmarked.
    board->update_party({{"name", "Wolves"}, {"leader_id", 2},
                         {"members", Value::array({{{"player_id", 1}, {"name", "Ann"}, {"level", 4}, {"class", "mage"},
                                                    {"hp", 10}, {"max_hp", 20}, {"mana", 3}, {"max_mana", 9}},
                                                   {{"player_id", 2}}})}});
    tab(true);
    const Rows rows = Scoreboard::table_texts(board->party_section());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at(0), engine::tr("SESSION_SECTION_PARTY") + " \xE2\x80\x94 Wolves");
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Ann", "4", "mage", "10 / 20", "3 / 9"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"\xE2\x98\x85 ?", "1", engine::tr("SESSION_PROFESSION_DEFAULT"), "0 / 0", "0 / 0"}));
    // The key is still held from before, so the visible board has to redraw on the update itself.
    // A null party drops the group name from the header and leaves one row with the empty text.
    board->update_party(Value());
    const Rows empty = Scoreboard::table_texts(board->party_section());
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[0].at(0), engine::tr("SESSION_SECTION_PARTY"));
    EXPECT_EQ(empty[1], (std::vector<std::string>{engine::tr("PARTY_PANEL_EMPTY")}));
}

TEST_F(ScoreboardTest, NumberFormats) {
    // INT64_MIN has no positive counterpart, so its sign cannot be dealt with by negating the
    // value. -1234 checks that the minus is not counted as a digit when the commas are placed.
    const std::pair<std::int64_t, const char*> grouped[] = {
        {1234567, "1,234,567"}, {-1234, "-1,234"}, {999, "999"}, {0, "0"}, {1000, "1,000"}, {12, "12"},
        {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const auto& [value, text] : grouped) EXPECT_EQ(Scoreboard::grouped(value), text);
    // Zero takes no sign, so an unchanged value does not look like a gain.
    const std::pair<std::int64_t, const char*> signed_values[] = {{12500, "+12,500"}, {0, "0"}, {-300, "-300"}};
    for (const auto& [value, text] : signed_values) EXPECT_EQ(Scoreboard::signed_grouped(value), text);
    // Below one hour the text is minutes and seconds, both padded. From one hour on the hours come
    // first, unpadded, and never turn into days: 360000 seconds are "100:00:00".
    const std::pair<std::int64_t, const char*> times[] = {{65, "01:05"}, {3725, "1:02:05"}, {360000, "100:00:00"}, {0, "00:00"}};
    for (const auto& [seconds, text] : times) EXPECT_EQ(Scoreboard::elapsed_text(seconds), text);
}

}  // namespace
