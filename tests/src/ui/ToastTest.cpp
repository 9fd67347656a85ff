// Toasts: level colours and sounds, the column at the top-right corner with
// the newest on top, fade and lifetime, literal text, failed key-binding saves.

#include <gtest/gtest.h>

#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/ui/toast.h"
#include "src/ui/ui_sound.h"
#include "tests/src/stores/sound_test_kit.h"

namespace {

using game::Toast;
using Level = Toast::Level;

// Drives the toast service in a small tree beside the real sound service, and reads back panel
// colour, text, place and opacity, and the start counts of the sound bank. A test shows toasts,
// lets simulated time pass through run, then reads the children of the toast column by index,
// where 0 is the newest. The last test builds a tree of its own, since it follows a failed save in
// Global through to its toast.
class ToastTest : public sound_test::SoundTree {
protected:
    // The viewport size is fixed because the column hangs from the right edge, which the layout
    // test expects at 1280 - 16 = 1264. The step of zero seconds gives the services a frame
    // without using up time.
    void SetUp() override {
        engine::Viewport::of_tree(&tree)->set_size({1280, 720});
        sound = tree.add_autoload_new<game::UISound>(std::string(game::UISound::SERVICE_NAME));
        toast = tree.add_autoload_new<Toast>(std::string(Toast::SERVICE_NAME));
        tree.step(0.0);
    }
    // Runs frames of 10 ms, so fades advance in small steps. Adding 0.5 before the cast rounds to
    // the nearest count: 0.15 s gives 15 frames even if the product falls just under 15.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100.0 + 0.5); ++i) frame_ms(10);
    }
    [[nodiscard]] engine::PanelContainer* panel(int index) const {
        return dynamic_cast<engine::PanelContainer*>(toast->column()->get_child(index));
    }
    [[nodiscard]] std::string text_of(int index) const {
        return panel(index)->get_node_as<engine::Label>("Text")->get_text();
    }
    [[nodiscard]] engine::Color colour_of(int index) const {
        auto style = std::dynamic_pointer_cast<engine::StyleBoxFlat>(panel(index)->get_theme_stylebox("panel"));
        return style ? style->get_bg_color() : engine::Color();
    }
    // Total starts of the three state sounds. An INFO toast has no sound name to count, so its
    // silence is shown by this sum staying the same.
    [[nodiscard]] int state_sounds() const {
        return sound->bank().start_count("success") + sound->bank().start_count("warning") +
               sound->bank().start_count("error");
    }

    game::UISound* sound = nullptr;
    Toast* toast = nullptr;
};

TEST_F(ToastTest, LevelsHaveTheirColoursAndSounds) {
    struct Case {
        Level level;
        engine::Color colour;
        std::string_view sound;
    };
    const Case cases[] = {{Level::INFO, {0.16f, 0.31f, 0.5f}, ""},
                          {Level::SUCCESS, {0.15f, 0.45f, 0.22f}, "success"},
                          {Level::WARN, {0.6f, 0.4f, 0.1f}, "warning"},
                          {Level::ERROR, {0.58f, 0.16f, 0.16f}, "error"}};
    for (const Case& c : cases) {
        const int before = c.sound.empty() ? state_sounds() : sound->bank().start_count(c.sound);
        // No frame runs before the colour is read, so the new panel must be styled and at index 0
        // when show_toast returns.
        toast->show_toast("text", c.level);
        EXPECT_EQ(colour_of(0), c.colour);
        if (c.sound.empty()) EXPECT_EQ(state_sounds(), before);
        else EXPECT_EQ(sound->bank().start_count(c.sound), before + 1) << c.sound;
        wait_ms(200);
    }
    toast->success("ok");
    EXPECT_EQ(colour_of(0), Toast::level_color(Level::SUCCESS));
}

TEST_F(ToastTest, NewestOnTopInTheTopRightColumn) {
    toast->info("first");
    toast->warn("second");
    toast->error("third");
    run(0.2);
    ASSERT_EQ(toast->toast_count(), 3);
    EXPECT_EQ(text_of(0), "third");
    EXPECT_EQ(text_of(2), "first");
    const engine::Rect2 top = panel(0)->get_global_rect();
    const engine::Rect2 next = panel(1)->get_global_rect();
    EXPECT_FLOAT_EQ(top.position.y, 16.0f);
    EXPECT_FLOAT_EQ(top.end().x, 1280.0f - 16.0f);
    EXPECT_FLOAT_EQ(top.size.x, 360.0f);
    EXPECT_FLOAT_EQ(next.position.y, top.end().y + 8.0f);
    EXPECT_EQ(panel(0)->get_node_as<engine::Label>("Text")->get_theme_color("font_color"), engine::Color(1, 1, 1));
}

TEST_F(ToastTest, LongTextWrapsWithinTheWidth) {
    toast->info("A long message that will never fit on one line of a toast, so it wraps at word boundaries.");
    run(0.2);
    auto* label = panel(0)->get_node_as<engine::Label>("Text");
    EXPECT_EQ(label->get_autowrap_mode(), engine::Label::AutowrapMode::WORD);
    EXPECT_FLOAT_EQ(panel(0)->get_size().x, 360.0f);
    EXPECT_GT(label->get_line_count(), 1);
}

// The checks fall at 0, 0.15, 3.65, 3.85 and 4.0 s in total: transparent, opaque, still opaque,
// fading, gone. A change to the default duration or a fade time moves these marks.
TEST_F(ToastTest, FadesInStaysAndIsFreed) {
    toast->info("hello");
    EXPECT_FLOAT_EQ(panel(0)->get_modulate().a, 0.0f);
    run(0.15);
    EXPECT_NEAR(panel(0)->get_modulate().a, 1.0f, 1e-4);
    run(3.5);
    ASSERT_EQ(toast->toast_count(), 1);
    EXPECT_NEAR(panel(0)->get_modulate().a, 1.0f, 1e-4);
    run(0.2);
    ASSERT_EQ(toast->toast_count(), 1);
    EXPECT_LT(panel(0)->get_modulate().a, 1.0f);
    run(0.15);
    EXPECT_EQ(toast->toast_count(), 0);
}

// Such durations leave little more than the fades: all three toasts are there at 0.4 s and gone at
// 0.5 s. NaN has its own case because ordered comparisons with it are false, so a test like d < 0
// lets it through.
TEST_F(ToastTest, ZeroAndBadDurationsStillFadeInAndOut) {
    toast->info("zero", 0.0);
    toast->info("negative", -5.0);
    toast->info("nan", std::nan(""));
    run(0.4);
    EXPECT_EQ(toast->toast_count(), 3);
    run(0.1);
    EXPECT_EQ(toast->toast_count(), 0);
}

TEST_F(ToastTest, TextIsShownAsItIs) {
    toast->info("[b]bold[/b] {0} %s <i>");
    EXPECT_EQ(text_of(0), "[b]bold[/b] {0} %s <i>");
}

TEST_F(ToastTest, NoDuplicateCheckButTheOldestGoPastTheCap) {
    for (int i = 0; i < 20; ++i) toast->info("toast " + std::to_string(i));
    frame_ms(10);
    EXPECT_EQ(toast->toast_count(), Toast::MAX_TOASTS);
    EXPECT_EQ(text_of(0), "toast 19");
    // Toasts 19 down to 12 remain, which is 8 of them, so this line also ties the cap to 8.
    EXPECT_EQ(text_of(Toast::MAX_TOASTS - 1), "toast 12");
}

TEST(ToastWithGlobal, FailedKeyBindingSaveIsAnErrorToast) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "toast_global";
    std::filesystem::create_directories(dir);
    engine::Paths::set_user_data_dir(dir);
    engine::Paths::set_data_root(SOURCE_ROOT);
    {
        // Declared before the tree, so it is destroyed after it and still in place while the
        // services shut down. The block ends both before the static paths, shared with later
        // tests, are reset.
        engine::MessageCapture capture;
        engine::SceneTree tree;
        tree.add_autoload_new<game::Log>("Log");
        auto* global = tree.add_autoload_new<game::Global>("Global");
        auto* toast = tree.add_autoload_new<Toast>(std::string(Toast::SERVICE_NAME));
        tree.step(0.0);
        EXPECT_FALSE(global->save_hotkeys());  // no game socket
        ASSERT_EQ(toast->toast_count(), 1);
        auto* panel = dynamic_cast<engine::PanelContainer*>(toast->column()->get_child(0));
        auto style = std::dynamic_pointer_cast<engine::StyleBoxFlat>(panel->get_theme_stylebox("panel"));
        EXPECT_EQ(style->get_bg_color(), Toast::level_color(Level::ERROR));
        EXPECT_EQ(panel->get_node_as<engine::Label>("Text")->get_text(), engine::tr("HOTKEYS_SAVE_FAILED"));
    }
    engine::Paths::set_user_data_dir({});
    engine::Paths::set_data_root({});
}

}  // namespace
