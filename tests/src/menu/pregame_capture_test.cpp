// Pictures of the screens before the game drawn by the GL renderer, in both
// languages: the login screen online, logging in and after a refusal, the
// registration and the character creation screens. Written for review to
// PREGAME_CAPTURE_DIR (else the test temp folder); the status line's colour
// is checked in each.

#include <cstdlib>
#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/DefaultTheme.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "src/menu/character_creation.h"
#include "src/menu/register_screen.h"
#include "tests/src/menu/menu_test_kit.h"
#include "tests/support/render/RenderTestKit.h"

namespace menutest {
namespace {

namespace fs = std::filesystem;
using game::LoginScreen;
using game::StatusState;

// Each test opens a screen, brings it to one state and calls capture, which both writes the
// picture and looks for the status colour in it.
class PregameCaptureTest : public MenuTest {
protected:
    // GTEST_SKIP returns from here at once and googletest then leaves out the test body, but
    // TearDown still runs, so it must cope with a setup that stopped halfway.
    void SetUp() override {
        MenuTest::SetUp();
        gl = engine::testkit::make_headless_gl();
        if (!gl.ok()) GTEST_SKIP() << gl.error;
        engine::Viewport::of_tree(tree.get())->set_size({1152, 648});
        if (auto font = fonts.font(engine::FontLibrary::DEFAULT_FONT))
            engine::Gui::of_tree(tree.get())->set_default_theme(engine::make_default_theme(font));
        // With the variable unset the pictures go to googletest's temp folder. Set but empty, it
        // gives a path relative to the working directory. The folder is not created here, so it
        // has to exist already.
        const char* dir = std::getenv("PREGAME_CAPTURE_DIR");
        out_dir = dir ? fs::path(dir) : fs::path(::testing::TempDir());
        use_stand_in_server();
    }
    void TearDown() override {
        gl.renderer.reset();  // GL objects go before their context
        gl.context.reset();
        MenuTest::TearDown();
    }
    // Lets the fade finish, draws, writes the picture, and answers whether the
    // status label shows pixels of `colour`.
    bool capture(const std::string& name, const engine::Label* label, const engine::Color& colour) {
        // Twenty steps of 1/60 s give a third of a second. A label still fading would blend with
        // the background and miss the colour. The whole menu advances too, so the state being
        // pictured has to last that long.
        for (int i = 0; i < 20; ++i) step(1.0 / 60.0);
        gl.renderer->draw_frame(*tree);
        const engine::Image frame = gl.renderer->capture_frame();
        // A failed write is reported without ending the function, so the colour is still checked.
        EXPECT_TRUE(frame.save_png((out_dir / (name + ".png")).string())) << name;
        const engine::Rect2 rect = label->get_global_rect();
        // The label's rectangle is used directly as pixel coordinates of the frame. The casts drop
        // fractions and the end is exclusive: x from 10.6 to 50.2 scans columns 10 to 49. An empty
        // rectangle scans nothing and gives false.
        for (int y = static_cast<int>(rect.position.y); y < static_cast<int>(rect.end().y); ++y)
            for (int x = static_cast<int>(rect.position.x); x < static_cast<int>(rect.end().x); ++x) {
                const engine::Color c = frame.get_pixel(x, y);
                // The tolerance of 0.06 is about 15 steps out of 255. For yellow (1, 1, 0) a pixel
                // of (0.95, 0.97, 0.02) matches, while 0.90 in red does not. One solid pixel
                // within a glyph is enough; alpha is not compared.
                if (std::abs(c.r - colour.r) < 0.06f && std::abs(c.g - colour.g) < 0.06f &&
                    std::abs(c.b - colour.b) < 0.06f)
                    return true;
            }
        return false;
    }

    engine::testkit::HeadlessGL gl;
    engine::ResourcePackSet files{SOURCE_ROOT};
    // Built from files, so it must stay declared after it: members are initialised in declaration
    // order.
    engine::FontLibrary fonts{files};
    fs::path out_dir;
};

TEST_F(PregameCaptureTest, LoginOnlineLoggingInAndRefusedInBothLanguages) {
    for (const char* locale : {"en", "pl"}) {
        SCOPED_TRACE(locale);
        // Switched before the screen opens and before tr is called, so the screen and the expected
        // texts use the same language.
        global->change_language(locale);
        auto* screen = open<LoginScreen>(LoginScreen::SCENE);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(pump_until([&] { return screen->footer()->status_text() == tr("LOGIN_READY"); }));
        // This label belongs to the first screen and serves its two pictures only; the refusal
        // picture asks the new screen for its own.
        const engine::Label* label = screen->footer()->status_label();
        EXPECT_TRUE(capture(std::string("login_online_") + locale, label, game::PregameFooter::state_color(StatusState::SUCCESS)));

        // Held before the button is pressed, so the login is still unanswered after the steps that
        // capture runs.
        accounts.hold("login");
        screen->login_field()->set_text(USER);
        screen->password_field()->set_text(PASSWORD);
        screen->_on_login_pressed();
        ASSERT_TRUE(screen->is_logging_in());
        EXPECT_TRUE(capture(std::string("login_logging_in_") + locale, label, game::PregameFooter::state_color(StatusState::INFO)));

        // A fresh screen for the refusal (the held request never answers).
        screen = open<LoginScreen>(LoginScreen::SCENE);
        ASSERT_TRUE(pump_until([&] { return screen->footer()->status_text() == tr("LOGIN_READY"); }));
        screen->login_field()->set_text(USER);
        screen->password_field()->set_text("not it");
        screen->_on_login_pressed();
        // The wait ends on either outcome, so the state check that follows is what tells a refusal
        // from a success.
        ASSERT_TRUE(pump_until([&] { return !screen->is_logging_in(); }));
        EXPECT_EQ(screen->footer()->state(), StatusState::ERROR);
        EXPECT_TRUE(capture(std::string("login_error_") + locale, screen->footer()->status_label(),
                            game::PregameFooter::state_color(StatusState::ERROR)));
    }
    // The loop ends on Polish, so English is put back.
    global->change_language("en");
}

TEST_F(PregameCaptureTest, LoginWhileTheServerIsChecked) {
    // The hold comes before the screen opens, which keeps the server check pending. The texts
    // below are read without pumping, so they must be set by the time open returns.
    accounts.hold("worlds");
    auto* screen = open<LoginScreen>(LoginScreen::SCENE);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->footer()->status_text(), tr("LOGIN_CHECKING_SERVER"));
    EXPECT_TRUE(screen->footer()->is_indeterminate());
    EXPECT_TRUE(capture("login_checking", screen->footer()->status_label(),
                        game::PregameFooter::state_color(StatusState::INFO)));
}

TEST_F(PregameCaptureTest, RegistrationAndCharacterCreation) {
    auto* reg = open<game::RegisterScreen>(game::RegisterScreen::SCENE);
    ASSERT_NE(reg, nullptr);
    reg->username_field()->set_text("ab");
    reg->email_field()->set_text("ab@example.org");
    reg->_on_register_pressed();
    EXPECT_TRUE(capture("register", reg->footer()->status_label(), {1, 0, 0, 1}));

    ASSERT_TRUE(sign_in());
    auto* creation = open<game::CharacterCreation>(game::CharacterCreation::SCENE);
    ASSERT_NE(creation, nullptr);
    creation->name_field()->set_text("Mira Vale");
    // The status is put on the footer directly and no creation is requested, so this checks how
    // the footer draws yellow, not the creation flow.
    creation->footer()->show_status(tr("CHARACTER_STATUS_CREATING"), {1, 1, 0, 1}, true);
    EXPECT_TRUE(capture("character_creation", creation->footer()->status_label(), {1, 1, 0, 1}));
}

}  // namespace
}  // namespace menutest
