#include <gtest/gtest.h>

#include "engine/render/CanvasItem.h"
#include "engine/text/StyledText.h"
#include "tests/engine/text/TextFixture.h"

using namespace engine;
using engine::testing::TextFixture;

using StyledTextTest = TextFixture;

TEST_F(StyledTextTest, RecordsShadowThenOutlineThenFillAndSkipsWhatWouldNotShow) {
    auto font = ui_font();
    CanvasItem item;
    TextStyle style;
    style.color = Color(1, 0.9f, 0.6f);
    style.outline_size = 2;
    style.outline_color = Color(0, 0, 0, 0.96f);
    style.shadow_color = Color(0, 0, 0, 0.9f);
    style.shadow_offset = {1, 1};
    draw_styled_text(item, font, {10, 20}, run_of("Title", 13), style);
    const auto& commands = item.get_draw_commands();
    ASSERT_EQ(commands.size(), 3u);
    const auto& shadow = std::get<CmdString>(commands[0]);
    const auto& outline = std::get<CmdString>(commands[1]);
    const auto& fill = std::get<CmdString>(commands[2]);
    EXPECT_EQ(shadow.position, Vector2(11, 21));
    EXPECT_EQ(shadow.modulate, style.shadow_color);
    EXPECT_EQ(shadow.run.outline_size, 0);
    EXPECT_EQ(outline.position, Vector2(10, 20));
    EXPECT_EQ(outline.run.outline_size, 2);
    EXPECT_EQ(outline.modulate, style.outline_color);
    EXPECT_EQ(fill.run.outline_size, 0);
    EXPECT_EQ(fill.modulate, style.color);
    EXPECT_EQ(fill.run.text, "Title");

    CanvasItem plain;
    draw_styled_text(plain, font, {}, run_of("x"), TextStyle{});  // no outline, transparent shadow
    EXPECT_EQ(plain.get_draw_commands().size(), 1u);
}
