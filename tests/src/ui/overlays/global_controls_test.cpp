// The HUD's sound toggle: it mutes the master bus at once, keeps the choice across a
// restart, and shows the state it is in; the settings button opens the controls' own window.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/audio/AudioServer.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/ui/overlays/global_controls.h"
#include "src/ui/overlays/settings_menu.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using game::GlobalControls;

// Runs the HUD controls in a small tree with a silent audio server and presses their buttons by
// emitting the signals. SetUp opens the settings folder, and start() then builds the tree; calling
// it again plays a restart, since the folder stays while every node is replaced. Pointers from an
// earlier start() are dead after the next one, so tests must take the new return value.
class GlobalControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("global_controls_test");
        // This locale does not last: the first tooltip checked after start() is in the default
        // language.
        testfixture::load_packaged_translations().set_locale("en");
    }
    void TearDown() override {
        // The tree is destroyed before its folder is closed, so no node outlives the settings it
        // works with.
        tree.reset();
        testfixture::close_user_folder(dir);
    }
    // A fresh run of the client: a new tree reading the same settings file.
    GlobalControls* start() {
        // Assigning alone would build the new tree while the old one still lived. The reset ends
        // the old run first, as a real restart does.
        tree.reset();
        tree = std::make_unique<engine::SceneTree>();
        // The services are added before the controls, which rely on the audio bus and the saved
        // settings.
        tree->add_autoload_new<game::Log>("Log");
        audio = tree->add_autoload_new<engine::AudioServer>("AudioServer", engine::AudioServer::DeviceChoice::NULL_DEVICE);
        tree->add_autoload_new<game::Global>("Global");
        auto* controls = static_cast<GlobalControls*>(tree->get_root()->add_child(std::make_unique<GlobalControls>()));
        // A frame of zero length lets the tree process the new nodes without any time passing.
        tree->step(0.0);
        return controls;
    }
    bool master_muted() const { return audio->is_bus_mute(audio->get_bus_index("Master")); }

    std::filesystem::path dir;
    std::unique_ptr<engine::SceneTree> tree;
    // Owned by the tree and replaced by each start().
    engine::AudioServer* audio = nullptr;
};

TEST_F(GlobalControlsTest, TheSoundToggleMutesTheMasterBusAtOnceAndTheChoiceSurvivesARestart) {
    GlobalControls* controls = start();
    EXPECT_FALSE(controls->is_muted);
    EXPECT_FALSE(master_muted());
    EXPECT_EQ(controls->sound_toggle()->get_tooltip_text(), "Wycisz dźwięk") << "the default language";
    // A copy of the text, since the button it came from is gone after the restart.
    const std::string on_glyph = controls->sound_toggle()->get_text();

    // No frame is stepped between the press and the checks, so the mute must happen inside the
    // signal handler.
    controls->sound_toggle()->pressed.emit();
    EXPECT_TRUE(controls->is_muted);
    EXPECT_TRUE(master_muted());
    EXPECT_EQ(controls->sound_toggle()->get_tooltip_text(), engine::tr("SOUND_UNMUTE"));
    EXPECT_NE(controls->sound_toggle()->get_text(), on_glyph) << "the muted picture differs";

    controls = start();
    EXPECT_TRUE(controls->is_muted) << "read back from the settings file";
    EXPECT_TRUE(master_muted());
    EXPECT_EQ(controls->sound_toggle()->get_tooltip_text(), engine::tr("SOUND_UNMUTE"));

    // The restart follows the press directly, so the choice has to be saved without waiting for a
    // later frame. This also covers the way back from muted to audible.
    controls->sound_toggle()->pressed.emit();
    controls = start();
    EXPECT_FALSE(controls->is_muted);
    EXPECT_FALSE(master_muted());
    EXPECT_EQ(controls->sound_toggle()->get_text(), on_glyph);
}

TEST_F(GlobalControlsTest, TheSettingsButtonOpensTheControlsOwnWindowAboveTheHud) {
    GlobalControls* controls = start();
    game::SettingsMenu* menu = controls->settings_menu_instance();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(controls->is_settings_visible());
    EXPECT_TRUE(menu->is_set_as_top_level()) << "drawn on its own, not inside the two small buttons";
    EXPECT_EQ(menu->get_z_index(), GlobalControls::SETTINGS_Z_INDEX);
    int opened = 0;
    controls->settings_opened.connect([&] { ++opened; });

    controls->settings_button()->pressed.emit();
    EXPECT_TRUE(controls->is_settings_visible());
    // The button does not toggle: a second press emits settings_opened again and leaves the window
    // open.
    controls->settings_button()->pressed.emit();
    EXPECT_EQ(opened, 2) << "pressed while open: opened again";
    EXPECT_TRUE(menu->is_open());

    controls->close_settings();
    // Ten steps of 0.02 s give the window 0.2 s to finish closing.
    for (int i = 0; i < 10; ++i) tree->step(0.02);
    EXPECT_FALSE(controls->is_settings_visible()) << "hidden again on close_settings";
    // Closing a window that is already closed must not bring it back.
    controls->close_settings();
    EXPECT_FALSE(menu->is_visible());
}

}  // namespace
