/*
 * Checks how a styled run is split into layers and which draw commands it leaves on an item,
 * without drawing a frame. styled_layers returns the layers from back to front, and
 * draw_styled_text records either one picture or those layers as CmdString entries on a bare
 * CanvasItem.
 */
#include <gtest/gtest.h>

#include "engine/render/CanvasItem.h"
#include "engine/text/StyledText.h"
#include "tests/engine/text/TextFixture.h"

using namespace engine;
using engine::testing::TextFixture;

using StyledTextTest = TextFixture;

TEST_F(StyledTextTest, PaintsShadowThenOutlineThenFillAndSkipsWhatWouldNotShow) {
    auto font = ui_font();
    TextStyle style;
    style.color = Color(1, 0.9f, 0.6f);
    style.outline_size = 2;
    style.outline_color = Color(0, 0, 0, 0.96f);
    style.shadow_color = Color(0, 0, 0, 0.9f);
    style.shadow_offset = {1, 1};
    const auto layers = styled_layers(run_of("Title", 13), style);
    ASSERT_EQ(layers.size(), 3u);
    const auto& shadow = layers[0];
    const auto& outline = layers[1];
    const auto& fill = layers[2];
    EXPECT_EQ(shadow.offset, Vector2(1, 1));
    EXPECT_EQ(shadow.color, style.shadow_color);
    // The shadow does not take over the style's outline_size of 2; its own outline setting was
    // left at the default.
    EXPECT_EQ(shadow.run.outline_size, 0);
    EXPECT_EQ(outline.offset, Vector2(0, 0));
    EXPECT_EQ(outline.run.outline_size, 2);
    EXPECT_EQ(outline.color, style.outline_color);
    EXPECT_EQ(fill.run.outline_size, 0);
    EXPECT_EQ(fill.color, style.color);
    EXPECT_EQ(fill.run.text, "Title");

    CanvasItem plain;
    draw_styled_text(plain, font, {}, run_of("x"), TextStyle{});  // no outline, transparent shadow
    EXPECT_EQ(plain.get_draw_commands().size(), 1u);
}

TEST_F(StyledTextTest, ARunOfLayersGoesOutAsOnePictureOrAsEachLayerAtItsOwnPlace) {
    auto font = ui_font();
    TextStyle style;
    style.outline_size = 2;
    style.shadow_color = Color(0, 0, 0, 0.9f);
    style.shadow_offset = {1, 1};
    CanvasItem picture;
    draw_styled_text(picture, font, {10, 20}, run_of("Title", 13), style);
    ASSERT_EQ(picture.get_draw_commands().size(), 1u);
    // A plain run also records one command, so the count alone proves little; the different font
    // is what shows that a picture was made.
    EXPECT_NE(std::get<CmdString>(picture.get_draw_commands()[0]).font, font);

    CanvasItem layered;
    draw_styled_text(layered, font, {10, 20}, run_of("Title", 13), style, StyledRuns::AS_LAYERS);
    const auto& commands = layered.get_draw_commands();
    ASSERT_EQ(commands.size(), 3u);
    // The shadow lands at {10, 20} + {1, 1} = {11, 21}, while outline and fill stay at the
    // position passed in.
    const Vector2 places[] = {{11, 21}, {10, 20}, {10, 20}};
    const Color colours[] = {style.shadow_color, style.outline_color, style.color};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& command = std::get<CmdString>(commands[i]);
        EXPECT_EQ(command.font, font) << i;
        EXPECT_EQ(command.position, places[i]) << i;
        EXPECT_EQ(command.modulate, colours[i]) << i;
    }
}
