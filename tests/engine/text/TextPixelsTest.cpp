/*
 * Draws a white "H" on mid-grey and checks where its outline and shadow land. Each capture is
 * reduced to two bounding boxes, one of near-white and one of near-black pixels, and the boxes of
 * the outlined and shadowed letters are compared with the box of the plain fill.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "engine/render/Viewport.h"
#include "engine/text/StyledText.h"
#include "tests/engine/text/TextFixture.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;
using engine::testing::TextFixture;

namespace {

class Caption : public Node2D {
public:
    Caption(std::shared_ptr<Font> font, TextStyle style) : _font(std::move(font)), _style(style) {}
    void _draw() override {
        draw_rect(Rect2(0, 0, 64, 64), Color(0.5f, 0.5f, 0.5f));  // neither white nor black
        TextRun run;
        run.text = "H";
        run.font_size = 32;
        draw_styled_text(*this, _font, {16, 40}, run, _style);
    }

private:
    std::shared_ptr<Font> _font;
    TextStyle _style;
};

// Starts inside out so that the first add sets all four edges: add(5, 7) gives x0 = x1 = 5 and y0
// = y1 = 7. Until then x1 stays at -1, which is what empty() tests. Both ends are inclusive.
struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    void add(int x, int y) {
        x0 = std::min(x0, x); y0 = std::min(y0, y); x1 = std::max(x1, x); y1 = std::max(y1, y);
    }
    [[nodiscard]] bool empty() const { return x1 < 0; }
};

// Bounding boxes of the near-white and the near-black pixels of a capture.
std::pair<Box, Box> white_and_black(const Image& image) {
    Box white, black;
    for (int y = 0; y < image.get_height(); ++y) {
        for (int x = 0; x < image.get_width(); ++x) {
            const Color c = image.get_pixel(x, y);
            // The grey backdrop at 0.5 passes neither test, and neither do softened edge pixels
            // between the limits, so a box can end up a pixel tighter than the drawn shape.
            if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) white.add(x, y);
            if (c.r < 0.1f && c.g < 0.1f && c.b < 0.1f) black.add(x, y);
        }
    }
    return {white, black};
}

}  // namespace

class TextPixelsTest : public TextFixture {
protected:
    Image draw(const TextStyle& style) {
        if (!gl.ok()) return {};
        SceneTree tree;
        Viewport* view = Viewport::of_tree(&tree);
        view->set_size({64, 64});
        tree.get_root()->add_new<Caption>(ui_font(), style);
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    }
    testkit::HeadlessGL gl = testkit::make_headless_gl();
};

TEST_F(TextPixelsTest, OutlineAndShadowSurroundTheFillWhereTheyShould) {
    TextStyle plain;
    const Image fill_only = draw(plain);
    ASSERT_TRUE(gl.ok()) << gl.error;
    const auto [fill, none] = white_and_black(fill_only);
    ASSERT_FALSE(fill.empty());
    // With no black in the plain letter, black found later must come from the outline or the
    // shadow.
    EXPECT_TRUE(none.empty());

    TextStyle outlined;
    // The outline colour is left at its default, which has to be near black for the ring to be
    // found.
    outlined.outline_size = 3;
    const auto [fill2, ring] = white_and_black(draw(outlined));
    EXPECT_NEAR(fill2.x0, fill.x0, 1);  // the outline darkens the fill's soft edge
    ASSERT_FALSE(ring.empty());
    // The ring reaches 3 pixels past the fill on each side, with one pixel allowed for soft edges.
    EXPECT_NEAR(ring.x0, fill.x0 - 3, 1);
    EXPECT_NEAR(ring.x1, fill.x1 + 3, 1);
    EXPECT_NEAR(ring.y0, fill.y0 - 3, 1);
    EXPECT_NEAR(ring.y1, fill.y1 + 3, 1);

    TextStyle shadowed;
    shadowed.shadow_color = Color(0, 0, 0, 1);
    shadowed.shadow_offset = {4, 4};
    const auto [fill3, shadow] = white_and_black(draw(shadowed));
    EXPECT_NEAR(fill3.x0, fill.x0, 1);
    ASSERT_FALSE(shadow.empty());
    EXPECT_NEAR(shadow.x1, fill.x1 + 4, 1);  // visible beyond the fill on the right and below
    EXPECT_NEAR(shadow.y1, fill.y1 + 4, 1);
}
