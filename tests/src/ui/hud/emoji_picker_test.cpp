// The emoji picker: its placement above the button held inside the view, its grid, and
// what choosing an emoji puts into the chat input.

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "src/ui/hud/emoji_picker.h"
#include "src/ui/hud/hud_chat_input.h"
#include "tests/src/ui/hud/hud_chat_kit.h"

namespace {

using engine::Rect2;
using engine::Vector2;
using game::EmojiPicker;

// The expected numbers fix the picker at 216 by 152: a trigger ending at x 630 puts it at 630 -
// 216 = 414, and a top at 500 puts it at 500 - 152 - 4 = 344.
TEST(EmojiPickerPlacementTest, AboveTheTriggerAndInsideTheView) {
    const Vector2 size = EmojiPicker::POPUP_SIZE;
    const Rect2 view{{0, 0}, {1280, 720}};
    struct Case {
        const char* what;
        Rect2 trigger;
        Vector2 expected;
    };
    const Case cases[] = {
        {"right edges aligned, 4 px above", {{600, 500}, {30, 24}}, {630 - 216, 500 - 152 - 4}},
        {"near the left edge: 4 px inside", {{10, 500}, {30, 24}}, {4, 344}},
        {"near the top edge: 4 px below it", {{600, 20}, {30, 24}}, {414, 4}},
        {"near the right edge", {{1270, 500}, {30, 24}}, {1280 - 216 - 4, 344}},
        {"fractional edges round to whole pixels", {{600.4f, 500.7f}, {30, 24}}, {414, 344}},
    };
    for (const Case& c : cases) {
        // The fractional case gives 414.4 and 344.7 before rounding and expects 414 and 344, so
        // fractions are dropped, not rounded to nearest. At the left edge 40 - 216 = -176 is
        // raised to the margin of 4.
        const Rect2 placed = EmojiPicker::popup_rect_above(c.trigger, size, view);
        EXPECT_EQ(placed.position, c.expected) << c.what;
        EXPECT_EQ(placed.size, size) << c.what;
    }
    // A view smaller than the picker keeps the top-left margin.
    EXPECT_EQ(EmojiPicker::popup_rect_above({{50, 50}, {30, 24}}, size, {{0, 0}, {100, 100}}).position, Vector2(4, 4));
}

class EmojiPickerTest : public chat_test::HudChatTest {};

// The picker is reached through the chat input's own button handler, so showing, inserting and
// closing are checked as one path.
TEST_F(EmojiPickerTest, TogglesAndInsertsAtTheCaretWithItsVariationSelector) {
    EmojiPicker* picker = chat().emoji_picker();
    ASSERT_EQ(std::size(EmojiPicker::EMOJIS), 24u);
    // These two entries are a base character followed by U+FE0F, so inserting one must move the
    // caret by two.
    EXPECT_EQ(EmojiPicker::EMOJIS[14], "\u2764\uFE0F");
    EXPECT_EQ(EmojiPicker::EMOJIS[23], "\u2694\uFE0F");
    chat().input().toggle_chat();
    frame();
    chat().input()._on_chat_emoji_pressed();
    EXPECT_TRUE(picker->is_visible());
    chat().input()._on_chat_emoji_pressed();
    EXPECT_FALSE(picker->is_visible());

    engine::LineEdit* input = chat().chat_input();
    input->set_text("ab");
    input->set_caret_column(1);
    chat().input()._on_chat_emoji_pressed();
    // Grid children stand in the order of EMOJIS, so child 14 is the heart checked above.
    auto* heart = dynamic_cast<engine::Button*>(picker->find_child("Grid")->get_child(14));
    ASSERT_NE(heart, nullptr);
    heart->pressed.emit();
    EXPECT_FALSE(picker->is_visible());
    // With the caret at 1 in "ab" the heart lands between the letters; text appended at the end
    // would fail here.
    EXPECT_EQ(input->get_text(), "a\u2764\uFE0Fb");
    EXPECT_EQ(input->get_caret_column(), 3);  // the heart is two characters
    EXPECT_TRUE(input->has_focus());

    // Closing the chat panel hides a shown picker.
    chat().input()._on_chat_emoji_pressed();
    EXPECT_TRUE(picker->is_visible());
    // The picker is open at this point, so the dismissal itself has to hide it.
    chat().input()._dismiss_chat_panel();
    EXPECT_FALSE(picker->is_visible());
}

}  // namespace
