// The floating chat lines: the pool of five, repeats with their flash, the fade and
// the pointer, the peek key, the copy button and a language change.

#include <gtest/gtest.h>

#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/LineEdit.h"
#include "src/ui/components/floating_chat_line.h"
#include "src/ui/hud/hud_chat_input.h"
#include "src/ui/hud/hud_floating_chat.h"
#include "tests/src/ui/hud/hud_chat_kit.h"

namespace {

using engine::Value;
using game::FloatingChatLine;
using game::HudFloatingChat;

class FloatingChatTest : public chat_test::HudChatTest {
protected:
    HudFloatingChat& floating() const { return chat().floating(); }
    FloatingChatLine* newest() const { return floating().line(HudFloatingChat::MAX_FLOATING_MESSAGES - 1); }
    void system(const std::string& text) { floating()._add_floating_system_message(text, "#AEB8C8", "• ", "10:00"); }
    void frames(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 20 + 0.5); ++i) frame(0.05);
    }
};

TEST_F(FloatingChatTest, SixLinesKeepTheNewestFiveOldestOnTop) {
    for (int i = 1; i <= 6; ++i) system("line " + std::to_string(i));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(floating().line(i)->is_visible());
        EXPECT_EQ(floating().line(i)->message_text(), "• line " + std::to_string(i + 2));
    }
}

TEST_F(FloatingChatTest, RepeatsCountAndFlashAndTheFadeLetsThePointerThrough) {
    system("again");
    frames(3);
    system("again");
    EXPECT_TRUE(newest()->is_flashing());
    system("again");  // during the flash: counted, not flashed again
    EXPECT_EQ(newest()->duplicate_count(), 3);
    frames(0.3);
    EXPECT_FALSE(newest()->is_flashing());
    EXPECT_EQ(newest()->get_scale(), engine::Vector2(1, 1));
    EXPECT_NE(newest()->label()->get_parsed_text().find("(x3)"), std::string::npos);

    // Eight seconds from the last repeat, then a one-second fade.
    frames(8.2);  // 8.5 s after the last repeat
    EXPECT_NEAR(newest()->floating_alpha(), 0.5f, 0.06f);
    EXPECT_EQ(newest()->get_mouse_filter(), engine::Control::MouseFilter::PASS);
    frames(0.5);
    EXPECT_FLOAT_EQ(newest()->floating_alpha(), 0.0f);
    EXPECT_EQ(newest()->get_mouse_filter(), engine::Control::MouseFilter::IGNORE);
    EXPECT_EQ(newest()->label()->get_mouse_filter(), engine::Control::MouseFilter::IGNORE);
    EXPECT_TRUE(newest()->is_visible());  // kept for the peek

    // The peek brings it back while the key is held, and the fade starts again on release.
    engine::InputEventKey press(engine::Key::H, true);
    EXPECT_TRUE(chat().handle_key(press));
    frame();
    EXPECT_TRUE(floating().highlight_active());
    EXPECT_FLOAT_EQ(newest()->floating_alpha(), 1.0f);
    engine::InputEventKey release(engine::Key::H, false);
    chat().handle_key(release);
    frames(0.5);
    EXPECT_LT(newest()->floating_alpha(), 0.6f);

    // With the chat input focused the peek does nothing and the area hides.
    chat().input().toggle_chat();
    frame();
    EXPECT_FALSE(chat().floating_area()->is_visible());
    engine::InputEventKey press_again(engine::Key::H, true);
    EXPECT_FALSE(chat().handle_key(press_again));
}

TEST_F(FloatingChatTest, FadeOffHidesEverythingAndStopsNewLines) {
    system("one");
    global->save_chat_setting("fade", false);
    EXPECT_FALSE(newest()->is_visible());
    system("two");
    EXPECT_FALSE(newest()->is_visible());
}

TEST_F(FloatingChatTest, CopyAndLanguageChange) {
    show_panel_on("Global");
    buffer()._add_chat_message(box_of("global"), "quest " + chat_test::quest_token(), "#FFFFFF", "Ann", "10:00",
                               "#FFD84A");
    floating()._add_floating_player_message("Ann", "quest " + chat_test::quest_token(), "#FFD84A", "10:00");
    frame();
    auto* line = dynamic_cast<game::ChatMessage*>(box_of("global")->get_child(0));
    line->_on_copy_pressed();
    EXPECT_EQ(line->get_gui()->get_clipboard().get_text(), "Ann: quest [First Steps]");
    global->change_language("pl");
    EXPECT_EQ(line->message_text(), "Ann: quest [Pierwsze kroki]");
    EXPECT_EQ(newest()->message_text(), "Ann: quest [Pierwsze kroki]");
}

// The panel's own words follow a language switched while it runs.
TEST_F(FloatingChatTest, ThePanelsWordsFollowALanguageSwitch) {
    for (const char* locale : {"en", "pl", "en"}) {
        SCOPED_TRACE(locale);
        global->change_language(locale);
        EXPECT_EQ(chat().send_button()->get_text(), engine::tr("CHAT_SEND"));
        EXPECT_EQ(chat().chat_input()->get_placeholder(), engine::tr("CHAT_INPUT_PLACEHOLDER"));
        EXPECT_EQ(chat().emoji_button()->get_tooltip_text(), engine::tr("CHAT_EMOJI_TOOLTIP"));
    }
    EXPECT_EQ(chat().send_button()->get_text(), "Send");
}

}  // namespace
