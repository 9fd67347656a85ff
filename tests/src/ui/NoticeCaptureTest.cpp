// Two toasts and three notice cards of different tones drawn by the GL
// renderer; the picture is written for review (NOTICE_CAPTURE names the file,
// else the test temp folder) and its key pixels are checked.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/items_db.h"
#include "src/ui/notice_card.h"
#include "src/ui/system_notice.h"
#include "src/ui/toast.h"
#include "src/ui/ui_sound.h"
#include "tests/src/stores/sound_test_kit.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

// Draws toasts and notice cards in one headless frame, saves the picture and compares chosen
// pixels with the colours the controls report. The toast and notice services are added to the tree
// as autoloads, fed with messages and stepped by hand before the frame is captured. Sample points
// come from the live rectangles of the controls, so the checks follow the layout. Colours are
// compared per red, green and blue channel within a tolerance; alpha is ignored.
bool near(const Color& a, const Color& b, float tolerance = 0.03f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class NoticeCaptureTest : public sound_test::SoundTree {
protected:
    // Removes the loaded texts from the process-wide translation server, also when an assertion
    // has ended the test early.
    void TearDown() override { engine::TranslationServer::get().clear(); }
};

TEST_F(NoticeCaptureTest, TwoToastsAndThreeCards) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    // A machine that cannot create a headless GL context skips the test and reports the reason,
    // rather than failing it.
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    auto& translations = engine::TranslationServer::get();
    translations.clear();
    translations.load_folder(fs::path(SOURCE_ROOT) / "translations");
    translations.set_locale("en");
    auto* view = engine::Viewport::of_tree(&tree);
    view->set_size({1280, 720});
    view->set_clear_color({0.18f, 0.2f, 0.17f, 1});
    tree.add_autoload_new<game::ItemsDB>("ItemsDB");
    tree.add_autoload_new<game::UISound>(std::string(game::UISound::SERVICE_NAME));
    auto* notices = tree.add_autoload_new<game::SystemNotice>(std::string(game::SystemNotice::SERVICE_NAME));
    auto* toast = tree.add_autoload_new<game::Toast>(std::string(game::Toast::SERVICE_NAME));
    tree.step(0.0);

    toast->success("Item link copied to the chat.");
    toast->warn("That party member is out of reach and cannot be targeted right now.");
    notices->show_notice("level_up", {12});
    notices->show_notice("low_health");
    notices->show_notice("rare_item", {"ruby_shard"});
    // Sixty frames of 10 ms make 0.6 s, after which the cards and toasts are expected to be on
    // screen.
    for (int i = 0; i < 60; ++i) frame_ms(10);
    // An assertion rather than an expectation, because the card loop below fetches cards 0 to 2
    // and uses the pointers without a check.
    ASSERT_EQ(notices->visible_kinds().size(), 3u);

    gl.renderer->draw_frame(tree);
    const engine::Image frame = gl.renderer->capture_frame();
    const char* out = std::getenv("NOTICE_CAPTURE");
    const fs::path path = out ? fs::path(out) : fs::path(::testing::TempDir()) / "notices.png";
    ASSERT_TRUE(frame.save_png(path.string())) << path;
    ASSERT_EQ(frame.get_width(), 1280);

    // Toasts: the newest (warn) on top at the top-right, the older (success) below it.
    ASSERT_EQ(toast->toast_count(), 2);
    // Child order is display order: child 0 is the newest toast. `get_child` hands out a plain
    // node, hence the cast to reach the rectangle.
    const engine::Rect2 top = static_cast<engine::Control*>(toast->column()->get_child(0))->get_global_rect();
    const engine::Rect2 below = static_cast<engine::Control*>(toast->column()->get_child(1))->get_global_rect();
    // Four pixels in from the left and bottom edges lies a patch painted in the level colour, away
    // from the message text.
    EXPECT_TRUE(near(frame.get_pixel(static_cast<int>(top.position.x) + 4, static_cast<int>(top.end().y) - 4),
                     game::Toast::level_color(game::Toast::Level::WARN)));
    EXPECT_TRUE(near(frame.get_pixel(static_cast<int>(below.position.x) + 4, static_cast<int>(below.end().y) - 4),
                     game::Toast::level_color(game::Toast::Level::SUCCESS)));

    // Cards: each border in its tone, the dark background inside.
    for (int i = 0; i < 3; ++i) {
        const game::NoticeCard* card = notices->visible_card(i);
        const engine::Rect2 rect = card->get_global_rect();
        const int mid_y = static_cast<int>(rect.position.y + rect.size.y / 2);
        // The right end of a rectangle is exclusive, so one pixel less is its last column, the
        // border; six pixels less is already past the border. Both are taken at mid height, clear
        // of the corners.
        const Color border = frame.get_pixel(static_cast<int>(rect.end().x) - 1, mid_y);
        // The border gets twice the default tolerance, 0.06 instead of 0.03 per channel.
        EXPECT_TRUE(near(border, card->tone(), 0.06f)) << notices->visible_kinds()[i];
        const Color inside = frame.get_pixel(static_cast<int>(rect.end().x) - 6, mid_y);
        // The sum of three channels below 0.6 means an average below 0.2, so any dark background
        // passes whatever its tint.
        EXPECT_LT(inside.r + inside.g + inside.b, 0.6f) << notices->visible_kinds()[i];
    }
}

}  // namespace
