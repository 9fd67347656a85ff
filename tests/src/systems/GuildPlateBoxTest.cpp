// The guild plate drawn as rows of whole pixels, or as one picture of them, must leave the very
// pixels the rounded box's fan leaves, on the real renderer, and fall back to the fan wherever
// rows of pixels cannot say it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "engine/core/SceneTree.h"
#include "engine/render/RecordingCanvas.h"
#include "engine/render/Viewport.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Panel.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/systems/guild_plate_box.h"
#include "tests/src/systems/world_ui_fixture.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Color;
using engine::Vector2;

enum class Drawn { FAN, ROWS, PICTURE };

struct Plate {
    const char* name;
    Vector2 at, size;
    float grow_top, grow_bottom;  // expand margins, as the tag's plate takes from its font
    int radius, detail;
    Color fill;
    int border;  // a border is not a plain fill: drawn as the fan
    Drawn drawn;
};

const Color PLATE = Color::from_rgba8(0x21, 0x23, 0x20);

const Plate PLATES[] = {
    {"tag plate", {10, 6}, {28, 14}, -1.25f, -0.75f, 4, 8, PLATE, 0, Drawn::PICTURE},
    {"wider, grown", {50, 5}, {41, 9}, 2.2f, 1.7f, 4, 8, Color::from_rgba8(200, 40, 90), 0, Drawn::PICTURE},
    {"radius beyond half the height", {140, 6}, {33, 7.3f}, 0.2f, 0, 6, 8, PLATE, 0, Drawn::PICTURE},
    {"translucent: rows", {10, 30}, {36, 15}, -0.7f, -0.7f, 4, 8, {0.9f, 0.9f, 0.2f, 0.5f}, 0, Drawn::ROWS},
    {"a colour between bytes: rows", {100, 30}, {30, 14}, 0, 0, 4, 8, {0.3333f, 0.6f, 0.1f, 1}, 0, Drawn::ROWS},
    {"coarse corners, fewer as a fan", {100, 4}, {30, 20}, 0, 0, 9, 3, {0.8f, 0.2f, 0.1f, 1}, 0, Drawn::FAN},
    {"half-pixel place: the fan", {60.5f, 30.5f}, {28, 14}, 0, 0, 4, 8, PLATE, 0, Drawn::FAN},
    {"bordered: the fan", {100, 44}, {30, 10}, 0, 0, 4, 8, {0.3f, 0.3f, 0.3f, 1}, 2, Drawn::FAN},
    {"centres on the top edge: the fan", {140, 30}, {30, 14}, -0.5f, 0, 4, 8, {0.1f, 0.5f, 0.1f, 1}, 0, Drawn::FAN},
    {"a centre on the arc: the fan", {50, 36}, {41, 9}, 2.4f, 1.6f, 4, 8, {0.5f, 0.1f, 0.5f, 1}, 0, Drawn::FAN},
};

std::shared_ptr<engine::StyleBoxFlat> box_of(const Plate& p, bool plate_box) {
    std::shared_ptr<engine::StyleBoxFlat> box =
        plate_box ? std::make_shared<game::GuildPlateBox>() : std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color(p.fill);
    box->set_corner_radius_all(p.radius);
    box->set_corner_detail(p.detail);
    box->set_expand_margin(engine::SIDE_TOP, p.grow_top);
    box->set_expand_margin(engine::SIDE_BOTTOM, p.grow_bottom);
    box->set_border_width_all(p.border);
    box->set_border_color({0.9f, 0.8f, 0.3f, 1});
    return box;
}

long triangles_of(const engine::CanvasItem& item) {
    long n = 0;
    for (const auto& command : item.get_draw_commands())
        if (const auto* t = std::get_if<engine::CmdTriangles>(&command))
            n += static_cast<long>(t->indices.empty() ? t->points.size() : t->indices.size()) / 3;
        else if (std::holds_alternative<engine::CmdRect>(command) || std::holds_alternative<engine::CmdString>(command))
            n += 2;
    return n;
}

}  // namespace

TEST(GuildPlateBox, RowsOfWholePixelsLeaveThePixelsOfTheRoundedBox) {
    auto gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    auto draw = [&](bool plate_box, std::vector<long>& triangles) {
        engine::SceneTree tree;
        engine::Viewport::of_tree(&tree)->set_size({192, 56});
        // A patterned ground, so a pixel drawn twice or left out shows.
        for (int i = 0; i < 12; ++i) {
            auto* stripe = tree.get_root()->add_new<engine::ColorRect>("Stripe" + std::to_string(i));
            stripe->set_color({0.1f * static_cast<float>(i % 5), 0.4f, 0.9f - 0.07f * static_cast<float>(i), 1});
            stripe->set_position({static_cast<float>(i) * 16.0f, 0});
            stripe->set_size({16, 56});
        }
        std::vector<engine::Panel*> panels;
        for (const Plate& p : PLATES) {
            auto* panel = tree.get_root()->add_new<engine::Panel>(p.name);
            panel->add_theme_stylebox_override("panel", box_of(p, plate_box));
            panel->set_position(p.at);
            panel->set_size(p.size);
            panels.push_back(panel);
        }
        gl.renderer->draw_frame(tree);
        triangles.clear();
        for (const engine::Panel* panel : panels) triangles.push_back(triangles_of(*panel));
        return gl.renderer->capture_frame();
    };
    std::vector<long> fan, rows;
    const engine::Image before = draw(false, fan);
    const engine::Image after = draw(true, rows);
    ASSERT_EQ(before.get_size(), after.get_size());
    int differing = 0;
    for (int y = 0; y < before.get_height(); ++y)
        for (int x = 0; x < before.get_width(); ++x)
            if (before.get_pixel(x, y) != after.get_pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
    for (std::size_t i = 0; i < std::size(PLATES); ++i) {
        SCOPED_TRACE(PLATES[i].name);
        switch (PLATES[i].drawn) {
        case Drawn::PICTURE: EXPECT_EQ(rows[i], 2); break;
        case Drawn::ROWS: EXPECT_LE(rows[i] * 2, fan[i]) << "rows " << rows[i] << ", fan " << fan[i]; break;
        case Drawn::FAN: EXPECT_EQ(rows[i], fan[i]); break;
        }
    }
}

TEST(GuildPlateBox, ARowIsWhereItsPixelCentresFall) {
    game::GuildPlateBox box;
    box.set_bg_color({1, 1, 1, 1});
    box.set_corner_radius_all(4);
    std::vector<game::GuildPlateBox::Span> spans;
    // Whole-pixel box 12 by 10: the corners leave out the pixels whose centres lie beyond the arc.
    ASSERT_TRUE(box.pixel_spans({{0, 0}, {12, 10}}, spans));
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front().top, 0);
    EXPECT_EQ(spans.back().bottom, 10);
    EXPECT_GT(spans.front().left, 0);
    EXPECT_LT(spans.front().right, 12);
    int rows = 0;
    for (const auto& s : spans) rows += s.bottom - s.top;
    EXPECT_EQ(rows, 10);
    // A box whose top edge runs through the centres of a row cannot be told by rows.
    EXPECT_FALSE(box.pixel_spans({{0, 0.5f}, {12, 10}}, spans));
}

namespace {

class WorldUIPlates : public testfixture::WorldUIFixture {
protected:
    // The plate's triangles as the frame's draw list records them.
    long plate_triangles(const engine::CanvasItem& plate) {
        engine::CanvasDrawList list;
        list.build(*engine::Viewport::of_tree(tree.get()));
        return triangles_of(plate);
    }
};

}  // namespace

// Rows of whole pixels are right only on whole pixels: when the overlay comes to stand off the
// pixel grid its plates are drawn again as the rounded box, and back on it as rows again.
TEST_F(WorldUIPlates, APlateIsDrawnAgainWhenTheOverlayLeavesThePixelGrid) {
    ASSERT_TRUE(players(engine::Value::array(
        {{{"id", 31}, {"name", "Tagged"}, {"position", pos(SPAWN_X + 1, SPAWN_Y)}, {"guild_tag", "OAK"}}})));
    frames(0.1);
    game::RemotePlayer* tagged = other(31);
    ASSERT_NE(tagged, nullptr);
    engine::Label* tag = record(tagged)->guild_tag_label.get();
    ASSERT_NE(tag, nullptr);
    auto* plate = dynamic_cast<engine::CanvasItem*>(tag->find_child(game::WorldUI::GUILD_PLATE_NODE, false));
    ASSERT_NE(plate, nullptr);
    const long on_grid = plate_triangles(*plate);
    EXPECT_GT(on_grid, 0);
    EXPECT_LE(on_grid, 12);
    ui->set_offset({0.5f, 0.0f});
    frames(1.0 / 60.0);
    EXPECT_EQ(plate_triangles(*plate), 34) << "the rounded box's own fan";
    ui->set_offset({0.0f, 0.0f});
    frames(1.0 / 60.0);
    EXPECT_EQ(plate_triangles(*plate), on_grid);
}
