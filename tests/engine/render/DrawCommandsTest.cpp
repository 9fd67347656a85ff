// Every kind of recorded drawing command, with its parameters, and the
// retained-drawing rules (_draw runs once per queued redraw).
#include <gtest/gtest.h>

#include <numbers>

#include "engine/core/SceneTree.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Node2D.h"
#include "engine/render/RecordingCanvas.h"
#include "engine/render/Viewport.h"

using namespace engine;

namespace {

// A font stand-in: the canvas only records the run, so no glyphs are needed.
class NullFont : public Font {
public:
    void layout(const TextRun&, std::vector<GlyphQuad>&) override {}
    // Eight units for each byte of the text, and a height of 16 that matches the ascent of 12 plus
    // the descent of 4.
    Vector2 get_string_size(const TextRun& run) override { return {static_cast<float>(run.text.size()) * 8, 16}; }
    float get_ascent(int) override { return 12; }
    float get_descent(int) override { return 4; }
};

// Records one command of each kind, with two circles to cover filled and outlined. The tests find
// commands by index, so adding or moving a call in _draw shifts the indices they use.
class Everything : public Node2D {
public:
    explicit Everything(std::shared_ptr<Font> font, TextureRef texture)
        : Node2D("Everything"), font(std::move(font)), texture(std::move(texture)) {}
    std::shared_ptr<Font> font;
    TextureRef texture;
    // Counts the runs of _draw, which is how the tests tell a fresh recording from a reused one.
    int draws = 0;

    void _draw() override {
        ++draws;
        const Color red{1, 0, 0, 1};
        const std::vector<Vector2> pts{{0, 0}, {10, 0}, {10, 10}};
        draw_line({1, 2}, {3, 4}, red, 2.5f, true);
        draw_polyline(pts, red, 0.85f);
        draw_multiline(std::vector<Vector2>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, red, 8.0f);
        draw_arc({5, 5}, 3, 0, std::numbers::pi_v<float>, 6, red, 1.0f, true);
        draw_circle({5, 5}, 4, red);
        draw_circle({5, 5}, 4, red, false, 2.0f, true);
        draw_rect({0, 0, 8, 6}, red, false, 1.0f);
        draw_colored_polygon(pts, red);
        // A single colour for three points, unlike the indices, which name each corner.
        draw_triangles(pts, std::vector<int>{0, 1, 2}, std::vector<Color>{red});
        draw_texture_rect(texture, {0, 0, 16, 16}, true);
        draw_texture_rect_region(texture, {0, 0, 8, 8}, {8, 8, 8, 8});
        CmdNinePatch patch;
        patch.texture = texture;
        patch.rect = {0, 0, 100, 40};
        patch.margin_left = patch.margin_top = patch.margin_right = patch.margin_bottom = 4;
        patch.axis_h = NinePatchAxis::TILE;
        patch.draw_center = false;
        draw_nine_patch(patch);
        // The markup and the percent sign are there to show that the text is neither parsed nor
        // formatted on its way into the command.
        draw_string(font, {2, 14}, "Hello <b>[x]</b> %s", HorizontalAlignment::CENTER, 120, 13, red);
        // Comes last, so no other command here is recorded under a changed transform.
        draw_set_transform({1, 1});
    }
};

// The order of the members matters: node is created from tree, font and texture, so those three
// must be declared before it. GoogleTest makes a new fixture for each test, so draws starts at 0
// every time.
struct DrawCommands : ::testing::Test {
    SceneTree tree;
    std::shared_ptr<Font> font = std::make_shared<NullFont>();
    std::shared_ptr<Texture> texture = Texture::create(Image(16, 16));
    Everything* node = tree.get_root()->add_new<Everything>(font, texture);
};

}  // namespace

TEST_F(DrawCommands, EveryCommandKindIsRecordedInOrderWithItsParameters) {
    // Runs _draw directly, without a viewport or a draw list.
    node->update_draw();
    const auto& cmds = node->get_draw_commands();
    std::vector<std::string> kinds;
    for (const auto& c : cmds) kinds.push_back(draw_command_name(c));
    EXPECT_EQ(kinds, (std::vector<std::string>{"line", "polyline", "multiline", "arc", "circle", "circle", "rect",
                                               "polygon", "triangles", "texture_rect", "texture_rect_region",
                                               "nine_patch", "string", "set_transform"}));

    // std::get throws if the command at that index is of another kind, so a wrong order fails here
    // as well as in the list of names.
    const auto& line = std::get<CmdLine>(cmds[0]);
    EXPECT_EQ(line.to, (Vector2{3, 4}));
    EXPECT_FLOAT_EQ(line.width, 2.5f);
    EXPECT_TRUE(line.antialiased);
    EXPECT_FLOAT_EQ(std::get<CmdPolyline>(cmds[1]).width, 0.85f);
    EXPECT_EQ(std::get<CmdMultiline>(cmds[2]).points.size(), 4u);
    const auto& arc = std::get<CmdArc>(cmds[3]);
    EXPECT_EQ(arc.point_count, 6);
    EXPECT_FLOAT_EQ(arc.end_angle, std::numbers::pi_v<float>);
    EXPECT_TRUE(std::get<CmdCircle>(cmds[4]).filled);
    // The second circle passes false for filled; the first leaves the argument out and is filled
    // by default.
    EXPECT_FALSE(std::get<CmdCircle>(cmds[5]).filled);
    EXPECT_FALSE(std::get<CmdRect>(cmds[6]).filled);
    EXPECT_EQ(std::get<CmdTriangles>(cmds[8]).indices, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(std::get<CmdTextureRect>(cmds[9]).tile);
    EXPECT_EQ(std::get<CmdTextureRectRegion>(cmds[10]).src_rect, (Rect2{8, 8, 8, 8}));
    const auto& patch = std::get<CmdNinePatch>(cmds[11]);
    EXPECT_EQ(patch.axis_h, NinePatchAxis::TILE);
    EXPECT_FALSE(patch.draw_center);

    // The string keeps its text literally, with every layout parameter.
    const auto& text = std::get<CmdString>(cmds[12]);
    // Compares the pointers, so the command must hold the very font it was given.
    EXPECT_EQ(text.font, font);
    EXPECT_EQ(text.run.text, "Hello <b>[x]</b> %s");
    EXPECT_EQ(text.run.alignment, HorizontalAlignment::CENTER);
    EXPECT_FLOAT_EQ(text.run.width, 120);
    EXPECT_EQ(text.run.font_size, 13);
    EXPECT_EQ(text.position, (Vector2{2, 14}));
    EXPECT_EQ(text.modulate, (Color{1, 0, 0, 1}));
}

// Two builds give one run of _draw, since the second reuses the recorded commands. After a queued
// redraw the count of commands is unchanged, which shows that the old ones were cleared: appending
// would have doubled them.
TEST_F(DrawCommands, DrawRunsOncePerQueuedRedrawAndReplacesTheCommands) {
    CanvasDrawList list;
    list.build(*Viewport::of_tree(&tree));
    list.build(*Viewport::of_tree(&tree));
    EXPECT_EQ(node->draws, 1);
    const std::size_t count = node->get_draw_commands().size();
    node->queue_redraw();
    list.build(*Viewport::of_tree(&tree));
    EXPECT_EQ(node->draws, 2);
    EXPECT_EQ(node->get_draw_commands().size(), count);
}

// The first drawing of a hidden item is put off and not lost: it happens in the first build after
// show(), with no queue_redraw() needed.
TEST_F(DrawCommands, HiddenItemsAreNotAskedToDraw) {
    node->hide();
    CanvasDrawList list;
    list.build(*Viewport::of_tree(&tree));
    EXPECT_EQ(node->draws, 0);
    node->show();
    list.build(*Viewport::of_tree(&tree));
    EXPECT_EQ(node->draws, 1);
}

// A bare Node2D has no _draw of its own here, so the one command can only come from the listener.
// The lambda holds a raw pointer, which stays valid because the tree outlives the calls.
TEST(DrawSignal, ListenersRecordIntoTheItem) {
    SceneTree tree;
    auto* item = tree.get_root()->add_new<Node2D>("Plain");
    item->draw.connect([item] { item->draw_circle({0, 0}, 3, Color{}); });
    item->update_draw();
    // Stops the test if nothing was recorded, before index 0 is read.
    ASSERT_EQ(item->get_draw_commands().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<CmdCircle>(item->get_draw_commands()[0]));
}
