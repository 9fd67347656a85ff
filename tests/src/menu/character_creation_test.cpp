// The character creation screen: the name checks in their order, the sorted
// insert into the account's list, the game server's answers, and leaving.

#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "src/menu/character_creation.h"
#include "tests/src/menu/menu_test_kit.h"
#include "tests/support/auth/stand_in_players.h"

namespace menutest {
namespace {

using game::CharacterCreation;
using testnet::HttpReply;

// The checks run trim, empty, length, characters, and the first one that fails gives the message.
// An input that breaks two rules therefore pins the order: 21 exclamation marks must report the
// length, not the characters.
TEST(CharacterNameTest, ChecksRunInOrder) {
    auto& translations = testfixture::load_packaged_translations();
    translations.set_locale("en");
    // The array fills the placeholder of the translated text, so 3 and 20 here are the bounds the
    // screen must quote as well as enforce.
    const std::string shortish = tr_with("CHARACTER_ERR_NAME_SHORT", Value::array({3}));
    const std::string longish = tr_with("CHARACTER_ERR_NAME_LONG", Value::array({20}));
    const std::string chars = tr("CHARACTER_ERR_NAME_CHARS");
    struct Case {
        std::string name, expected;
    };
    // An empty expected text means the name is accepted. The length edges are inclusive: 20
    // letters pass and 21 do not, while two letters fall below the minimum of 3. An underscore is
    // fine inside a name but not as the whole of it, and a double space is refused where a single
    // one passes.
    const Case cases[] = {
        {"Rowan", ""},
        {"  Rowan Ash  ", ""},  // trimmed first
        {"Row_an 2", ""},
        {"", tr("CHARACTER_ERR_NAME_ENTER")},
        {"   ", tr("CHARACTER_ERR_NAME_ENTER")},
        {"Ro", shortish},
        {std::string(20, 'a'), ""},
        {std::string(21, 'a'), longish},
        {std::string(21, '!'), longish},  // length before characters
        {"Row  an", chars},
        {"___", chars},
        {"Zoë", chars},
        {"Row-an", chars},
    };
    for (const Case& c : cases) {
        // The brackets make leading, trailing and lone spaces visible in a failure message.
        SCOPED_TRACE("[" + c.name + "]");
        EXPECT_EQ(CharacterCreation::check_name(c.name), c.expected);
    }
}

// A plain byte comparison would put capitals ahead of small letters, giving Carl, Dora, alice,
// bob. The mixed case in the data makes that mistake show.
TEST(CharacterNameTest, TheListStaysInNameOrderIgnoringCase) {
    // The list starts in order, then one insert lands between two entries and the next at the very
    // front.
    Value players = Value::array({{{"id", 1}, {"name", "bob"}}, {{"id", 2}, {"name", "Dora"}}});
    CharacterCreation::insert_sorted(players, {{"id", 3}, {"name", "Carl"}});
    CharacterCreation::insert_sorted(players, {{"id", 4}, {"name", "alice"}});
    std::vector<std::string> names;
    for (const Value& p : players) names.push_back(p["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"alice", "bob", "Carl", "Dora"}));
}

class CharacterCreationTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The base set-up has to come first, because the roster is mounted on the game server it
        // provides.
        roster.mount(game_server->loopback());
    }
    // The list is filled after the sign-in and before the screen opens, so a test starts from
    // these two entries. They are deliberately out of name order: a successful create must leave
    // the whole list sorted, not just place the new entry.
    CharacterCreation* open_signed_in() {
        EXPECT_TRUE(sign_in());
        global->prefetched_players = Value::array({{{"id", 7}, {"name", "Zed"}}, {{"id", 8}, {"name", "bob"}}});
        screen = open<CharacterCreation>(CharacterCreation::SCENE);
        return screen;
    }
    [[nodiscard]] std::string status() const { return screen->footer()->status_text(); }

    // The bearer is looked up in the account service at the time of a request, so a sign-in made
    // after this member is constructed is still recognised.
    testauth::StandInPlayers roster{[this](std::string_view authorization) { return accounts.account_for_bearer(authorization); }};
    CharacterCreation* screen = nullptr;
};

// No sign-in is made here. The screen still opens, and the change to the login screen takes effect
// with the following step.
TEST_F(CharacterCreationTest, WithoutALoginItGoesToTheLoginScreen) {
    ASSERT_NE(open<CharacterCreation>(CharacterCreation::SCENE), nullptr);
    step();
    EXPECT_EQ(current_scene_name(), "LoginScreen");
}

TEST_F(CharacterCreationTest, ACreatedCharacterJoinsTheListInOrderAndSelectFollows) {
    ASSERT_NE(open_signed_in(), nullptr);
    screen->name_field()->set_text("  Mira Vale ");
    screen->gender_option()->select(1);
    screen->_on_create_pressed();
    // These checks come before any pumping, so they see the form while the request is still under
    // way: the buttons and the gender choice are locked against a second create.
    EXPECT_TRUE(screen->is_creating());
    EXPECT_TRUE(screen->create_button()->is_disabled());
    EXPECT_TRUE(screen->back_button()->is_disabled());
    EXPECT_TRUE(screen->gender_option()->is_disabled());
    EXPECT_EQ(status(), tr("CHARACTER_STATUS_CREATING"));
    ASSERT_TRUE(pump_until([&] { return status() == tr("CHARACTER_STATUS_CREATED"); }));
    const Value sent = Value::parse(roster.requests().at(0).body);
    // The spaces typed around the name are gone before it is sent, so the server sees the same
    // text that was checked.
    EXPECT_EQ(sent["name"], "Mira Vale");
    EXPECT_EQ(sent["gender"], 1);
    std::vector<std::string> names;
    for (const Value& p : global->prefetched_players) names.push_back(p["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"bob", "Mira Vale", "Zed"}));
    EXPECT_EQ(sounds.back(), "success");
    EXPECT_EQ(screen->name_field()->get_text(), "");
    // The success line stays up for a while before the screen leaves; 1.6 seconds outlasts that
    // pause, and the extra step lets the scene change finish.
    step(1.6);
    step();
    EXPECT_EQ(current_scene_name(), "PlayerSelect");
}

// A 201 with no body still means the character exists, but there is no entry to insert, so the two
// prefetched ones stay alone.
TEST_F(CharacterCreationTest, AnEmptyAnswerCountsAsCreatedAndAddsNothing) {
    roster.script("POST", HttpReply::json(201, ""));
    ASSERT_NE(open_signed_in(), nullptr);
    screen->name_field()->set_text("Mira");
    screen->_on_create_pressed();
    ASSERT_TRUE(pump_until([&] { return status() == tr("CHARACTER_STATUS_CREATED"); }));
    EXPECT_EQ(global->prefetched_players.size(), 2u);
}

TEST_F(CharacterCreationTest, ARefusalFreesTheFormAndKeepsTheName) {
    ASSERT_NE(open_signed_in(), nullptr);
    screen->name_field()->set_text("admin");  // reserved by the stand-in
    screen->_on_create_pressed();
    // Waits for the attempt to end rather than for a certain text, so a wrong message fails in the
    // comparison below instead of as a timeout.
    ASSERT_TRUE(pump_until([&] { return !screen->is_creating(); }));
    EXPECT_EQ(status(), tr("CHARACTER_ERR_NAME_RESERVED"));
    EXPECT_EQ(sounds.back(), "error");
    EXPECT_EQ(screen->name_field()->get_text(), "admin");
    EXPECT_FALSE(screen->create_button()->is_disabled());
    // A local failure: red, the error sound, nothing sent.
    const std::size_t sent = roster.requests().size();
    screen->name_field()->set_text("a  b");
    screen->_on_create_pressed();
    EXPECT_EQ(status(), tr("CHARACTER_ERR_NAME_CHARS"));
    // Gives a request that was wrongly queued the chance to go out before the count is compared.
    step();
    EXPECT_EQ(roster.requests().size(), sent);
    // Back at any time.
    screen->_on_back_pressed();
    step();
    EXPECT_EQ(current_scene_name(), "PlayerSelect");
}

}  // namespace
}  // namespace menutest
