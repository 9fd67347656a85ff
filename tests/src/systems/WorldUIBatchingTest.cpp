// The overlay's draw calls on the real renderer: names, guild plates and tags, party
// titles, bars, casts and floating texts of a whole crowd share their atlases, so the
// overlay costs three GPU draws however many characters stand in view.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/RecordingCanvas.h"
#include "engine/render/Viewport.h"
#include "tests/src/systems/world_ui_fixture.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Value;

class WorldUIBatching : public testfixture::WorldUIFixture {
protected:
    // A block of characters around the spawn, each with every part of its display showing.
    void crowd(int count) {
        Value entries = Value::array();
        for (int i = 0; i < count; ++i)
            entries.push_back({{"id", 100 + i},
                               {"name", "Player " + std::to_string(i)},
                               {"position", pos(SPAWN_X - 5 + i % 10, SPAWN_Y - 3 + i / 10)},
                               {"hp", 40 + i % 60},
                               {"max_hp", 100},
                               {"guild_tag", i % 2 ? "OAK" : "KNT"},
                               {"party_name", "Wolves"}});
        ASSERT_TRUE(players(entries));
        for (int i = 0; i < count; ++i) {
            game::RemotePlayer* player = other(100 + i);
            ASSERT_NE(player, nullptr);
            ui->update_entity_mana(player, 10 + i % 40, 50);
            ui->show_progress_bar(player, 5.0, -1, "skill:" + std::to_string(i));
            ui->show_floating_text(player, std::to_string(10 + i), i % 2 ? engine::Color{1, 0, 0, 1}
                                                                       : engine::Color{0, 1, 0, 1});
        }
        frames(0.2);
    }

    // The GPU draws of one frame that the overlay adds: the frame with it, less the frame without.
    // Each is the third frame alike, once items that draw the same have kept their triangles
    // (kept and streamed triangles batch differently).
    // With `triangles`, the triangles it adds (its draws may all join the HUD's and the world's).
    long overlay_draws(engine::Renderer& renderer, long* triangles = nullptr) {
        auto settled = [&] {
            for (int i = 0; i < 3; ++i) renderer.draw_frame(*tree);
            return renderer.get_stats();
        };
        const engine::RenderStats with = settled();
        ui->set_visible(false);
        const engine::RenderStats without = settled();
        ui->set_visible(true);
        if (triangles) *triangles = static_cast<long>(with.primitives) - static_cast<long>(without.primitives);
        return static_cast<long>(with.draw_calls) - static_cast<long>(without.draw_calls);
    }
};

TEST_F(WorldUIBatching, TheOverlayOfACrowdTakesAsFewDrawsAsTheOverlayOfOne) {
    auto gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    engine::Viewport::of_tree(tree.get())->set_size({1152, 648});
    crowd(1);
    long one_triangles = 0;
    const long one = overlay_draws(*gl.renderer, &one_triangles);
    crowd(60);
    const long many = overlay_draws(*gl.renderer);
    EXPECT_GT(one_triangles, 0) << "the overlay draws";
    // Bars and badges, plates, then every text (names, tags, titles, floating texts: all sizes
    // and faces) from the one glyph atlas.
    EXPECT_LE(many, 3) << "one display: " << one;
    EXPECT_LE(many, one + 1) << "the draws follow the atlases, not the characters";
}

// Items of the frame's draw list under that character's display.
long drawn_parts(engine::Viewport& view, const game::EntityUIRecord& ui) {
    engine::CanvasDrawList list;
    list.build(view);
    long count = 0;
    for (const engine::DrawItem& item : list.items())
        if (ui.instance.get()->is_ancestor_of(item.item) || ui.instance.get() == item.item) ++count;
    return count;
}

TEST_F(WorldUIBatching, ADisplayFarOffTheViewIsNotDrawnAndReturnsWhenItsCharacterComesBack) {
    engine::Viewport* view = engine::Viewport::of_tree(tree.get());
    view->set_size({640, 360});
    ASSERT_TRUE(players(Value::array({{{"id", 21}, {"name", "Near"}, {"position", pos(SPAWN_X + 1, SPAWN_Y)}},
                                      {{"id", 22}, {"name", "Far"}, {"position", pos(SPAWN_X + 40, SPAWN_Y)}}})));
    frames(0.1);
    game::RemotePlayer* near = other(21);
    game::RemotePlayer* far = other(22);
    ASSERT_TRUE(near && far);
    const game::EntityUIRecord* far_ui = record(far);
    ASSERT_NE(far_ui, nullptr);
    EXPECT_GT(drawn_parts(*view, *record(near)), 0);
    EXPECT_EQ(drawn_parts(*view, *far_ui), 0);
    EXPECT_TRUE(far_ui->instance.get()->is_visible()) << "the character's own visibility is kept";
    ASSERT_TRUE(players(Value::array({{{"id", 22}, {"name", "Far"}, {"position", pos(SPAWN_X - 1, SPAWN_Y)}}})));
    frames(1.0);
    EXPECT_GT(drawn_parts(*view, *record(far)), 0);
}

}  // namespace
