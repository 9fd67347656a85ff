// The registration screen: the local checks in their order, then the account
// service's answers with their colours and sounds, Enter and Escape, and the
// way on to character select.

#include "engine/input/InputEventKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "src/menu/register_screen.h"
#include "tests/src/menu/menu_test_kit.h"

namespace menutest {
namespace {

using game::RegisterScreen;
using testnet::HttpReply;

// Tests registration in two stages: a table of inputs for the static form check, which needs no
// screen, and then the screen itself working with the account service of the fixture.
// RegisterScreenTest opens a new screen for each test, fills its fields and reads the outcome back
// from the footer as a status text and one of these colours. Tests that wait for an answer pump
// until the status or is_registering changes, and use step to move time on.
constexpr engine::Color RED{1, 0, 0, 1};
constexpr engine::Color YELLOW{1, 1, 0, 1};
constexpr engine::Color GREEN{0, 1, 0, 1};

// Counts pieces, not bytes: a three-byte character repeated 25 times gives 75 bytes.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(RegisterFormTest, ChecksRunInOrderAndTheFirstFailureIsShown) {
    auto& translations = testfixture::load_packaged_translations();
    // Comes before the table, because tr builds the expected texts while the cases are being
    // initialised, and check_form must answer in the same language.
    translations.set_locale("en");
    struct Case {
        std::string name, email, password, confirm;
        std::string expected;  // empty: the form may be sent
    };
    const std::string good = "longenough";
    // Neighbouring rows pin each limit: names of 3 and 32 letters pass while 2 and 33 fail, and
    // passwords of 72 bytes pass while 7 and 73 fail. An address needs a dot in its domain and
    // more than one letter after it. Where a row breaks two rules, the expected text shows which
    // check runs first.
    const Case cases[] = {
        {"ann", "ann@example.org", good, good, ""},
        {" ann ", " ann@example.org ", "  " + good, good + " ", ""},  // trimmed, so equal
        {"", "ann@example.org", good, good, tr("REGISTER_ERR_FIELDS_REQUIRED")},
        {"ann", "   ", good, good, tr("REGISTER_ERR_FIELDS_REQUIRED")},
        {"ann", "ann@example.org", "", "", tr("REGISTER_ERR_FIELDS_REQUIRED")},
        {"a b", "ann@example.org", good, good + "x", tr("REGISTER_ERR_PASSWORDS_DIFFER")},  // before the name
        {"ab", "ann@example.org", good, good, tr("REGISTER_ERR_USERNAME_INVALID")},
        {std::string(33, 'a'), "ann@example.org", good, good, tr("REGISTER_ERR_USERNAME_INVALID")},
        {std::string(32, 'a'), "ann@example.org", good, good, ""},
        {"an n", "ann@example.org", good, good, tr("REGISTER_ERR_USERNAME_INVALID")},
        {"ann", "ann@example.org", "seven77", "seven77", tr_with("REGISTER_ERR_PASSWORD_SHORT", Value::array({8}))},
        {"ann", "ann@example.org", std::string(72, 'p'), std::string(72, 'p'), ""},
        {"ann", "ann@example.org", std::string(73, 'p'), std::string(73, 'p'),
         tr_with("REGISTER_ERR_PASSWORD_LONG", Value::array({72}))},
        // 25 characters of three bytes: long enough in characters, too long in bytes.
        {"ann", "ann@example.org", repeat("\xe2\x82\xac", 25), repeat("\xe2\x82\xac", 25),
         tr_with("REGISTER_ERR_PASSWORD_LONG", Value::array({72}))},
        {"ann", "ann@example", good, good, tr("REGISTER_ERR_EMAIL_INVALID")},
        {"ann", "ann@example.o", good, good, tr("REGISTER_ERR_EMAIL_INVALID")},
        {"ann", "an n@example.org", good, good, tr("REGISTER_ERR_EMAIL_INVALID")},
        {"ann", "a.n+1@mail.example.org", good, good, ""},
    };
    for (const Case& c : cases) {
        // Names the failing row, since the comparison has the same source line for all of them.
        SCOPED_TRACE(c.name + " / " + c.email + " / " + c.password);
        EXPECT_EQ(RegisterScreen::check_form(c.name, c.email, c.password, c.confirm), c.expected);
    }
}

class RegisterScreenTest : public MenuTest {
protected:
    // The base set-up comes first because open belongs to the base fixture. A fatal failure here
    // keeps the test body from running, so the tests use screen without checking it again.
    void SetUp() override {
        MenuTest::SetUp();
        screen = open<RegisterScreen>(RegisterScreen::SCENE);
        ASSERT_NE(screen, nullptr);
    }
    // Puts one password in both password fields, so a form filled this way cannot fail on
    // differing passwords.
    void fill(const std::string& name, const std::string& email, const std::string& password) {
        screen->username_field()->set_text(name);
        screen->email_field()->set_text(email);
        screen->password_field()->set_text(password);
        screen->confirm_field()->set_text(password);
    }
    [[nodiscard]] std::string status() const { return screen->footer()->status_text(); }
    [[nodiscard]] engine::Color colour() const {
        return screen->footer()->status_label()->get_theme_color("font_color");
    }
    // Sends the key through the tree instead of calling the screen, so the test also covers the
    // way input reaches it.
    void key(engine::Key which) {
        engine::InputEventKey event(which, true);
        tree->push_input(event);
    }

    RegisterScreen* screen = nullptr;
};

TEST_F(RegisterScreenTest, ALocalFailureIsRedWithTheErrorSoundAndSendsNothing) {
    fill("ab", "ab@example.org", "longenough");
    key(engine::Key::ENTER);
    EXPECT_EQ(status(), tr("REGISTER_ERR_USERNAME_INVALID"));
    EXPECT_EQ(colour(), RED);
    // Compares the whole list, so a second sound would fail as well.
    EXPECT_EQ(sounds, std::vector<std::string>{"error"});
    EXPECT_EQ(screen->username_field()->get_text(), "ab");  // the form stays as typed
    // Runs a frame before counting, so that a request started by mistake has a chance to show up.
    step();
    EXPECT_EQ(accounts.count("register"), 0u);
}

TEST_F(RegisterScreenTest, ASignedInRegistrationLeadsToCharacterSelectAfterAMoment) {
    // The spaces are deliberate: the request body checked below must hold the trimmed name and
    // password.
    fill(" newbie ", "newbie@example.org", " longenough ");
    screen->_on_register_pressed();
    EXPECT_TRUE(screen->is_registering());
    EXPECT_TRUE(screen->register_button()->is_disabled());
    EXPECT_TRUE(screen->back_button()->is_disabled());
    EXPECT_EQ(status(), tr("REGISTER_STATUS_BUSY"));
    EXPECT_EQ(colour(), YELLOW);
    EXPECT_TRUE(screen->footer()->is_indeterminate());
    key(engine::Key::KP_ENTER);  // while it runs: nothing more is sent
    ASSERT_TRUE(pump_until([&] { return status() == tr("REGISTER_STATUS_DONE"); }));
    // Covers both the button call and the key pressed while it ran: a second submission would make
    // this 2.
    EXPECT_EQ(accounts.count("register"), 1u);
    const Value sent = Value::parse(accounts.requests("register")[0].body);
    EXPECT_EQ(sent["username"], "newbie");
    EXPECT_EQ(sent["password"], "longenough");
    EXPECT_EQ(colour(), GREEN);
    EXPECT_DOUBLE_EQ(screen->footer()->progress_bar()->get_value(), 100.0);
    EXPECT_EQ(sounds.back(), "success");
    // Success empties all four fields, unlike a refusal, which keeps the name and the address.
    for (engine::LineEdit* field : {screen->username_field(), screen->email_field(), screen->password_field(),
                                    screen->confirm_field()})
        EXPECT_EQ(field->get_text(), "");

    // The two steps bracket the pause: nothing has opened after 1.4 seconds, and character select
    // is there after 1.6.
    step(1.4);
    EXPECT_EQ(tree->get_root()->find_child("PlayerSelect", false), nullptr);
    step(0.2);
    auto* select = dynamic_cast<game::PlayerSelect*>(tree->get_root()->find_child("PlayerSelect", false));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->shown_instead(), screen);  // opened behind this screen, which stays on show
    EXPECT_EQ(tree->get_current_scene(), screen);
}

TEST_F(RegisterScreenTest, AwaitingConfirmationNamesTheAddressAndFreesTheForm) {
    // Replaces the usual answer: the account is created, but the player is not signed in until the
    // address is confirmed.
    accounts.script("register", HttpReply::json(201, R"({"email_confirmation_required": true})"));
    fill("newbie", " newbie@example.org ", "longenough");
    screen->_on_register_pressed();
    ASSERT_TRUE(pump_until([&] { return !screen->is_registering(); }));
    // The message holds the trimmed address, although it was typed with spaces around it.
    EXPECT_EQ(status(), tr_with("REGISTER_STATUS_CONFIRM_EMAIL", Value::array({"newbie@example.org"})));
    EXPECT_EQ(colour(), GREEN);
    EXPECT_FALSE(screen->footer()->progress_bar()->is_visible());
    EXPECT_FALSE(screen->register_button()->is_disabled());
    EXPECT_EQ(screen->email_field()->get_text(), "");
    // Longer than the 1.6 seconds within which a signed-in registration has moved on, so still
    // being here shows that no change of screen is pending.
    step(2.0);
    EXPECT_EQ(current_scene_name(), "RegisterScreen");
}

TEST_F(RegisterScreenTest, ARefusalKeepsNameAndAddressAndClearsThePasswords) {
    // Makes the service itself refuse the name. The form passes the local checks, so the error
    // below comes from the answer.
    accounts.add_account("taken", "whatever123");
    fill("taken", "t@example.org", "longenough");
    screen->_on_register_pressed();
    ASSERT_TRUE(pump_until([&] { return !screen->is_registering(); }));
    EXPECT_EQ(status(), tr("REGISTER_ERR_TAKEN"));
    EXPECT_EQ(colour(), RED);
    EXPECT_EQ(sounds.back(), "error");
    EXPECT_EQ(screen->username_field()->get_text(), "taken");
    EXPECT_EQ(screen->email_field()->get_text(), "t@example.org");
    // Both password fields are emptied, so the player has to type the password again before
    // another try.
    EXPECT_EQ(screen->password_field()->get_text(), "");
    EXPECT_EQ(screen->confirm_field()->get_text(), "");
    EXPECT_FALSE(screen->back_button()->is_disabled());
}

TEST_F(RegisterScreenTest, EscapeReturnsToLoginEvenWhileRegistering) {
    // The service keeps the request unanswered, so the registration is still running when Escape
    // arrives.
    accounts.hold("register");
    fill("newbie", "newbie@example.org", "longenough");
    screen->_on_register_pressed();
    ASSERT_TRUE(screen->is_registering());
    key(engine::Key::ESCAPE);
    // The change of scene is looked for after a frame, not straight after the key.
    step();
    EXPECT_EQ(current_scene_name(), "LoginScreen");
}

}  // namespace
}  // namespace menutest
