// The minimap window in the real game scene against the stand-in world: the menu's
// minimap button closes and reopens it, each once telling the world, and the
// window reads the scene's character and map by itself.

#include "engine/render/Viewport.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxTexture.h"
#include "src/entities/local_player.h"
#include "src/map/game_map.h"
#include "src/ui/hud/minimap_window.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;

class MinimapScene : public testfixture::GameSceneFixture {
protected:
    // The window is taken from the scene and the button from the node in the "hud" group. Both
    // must exist before a test starts, and the final settle lets the layout come to rest before
    // positions are read.
    void SetUp() override {
        GameSceneFixture::SetUp();
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        minimap = dynamic_cast<game::MinimapWindow*>(scene->minimap());
        ASSERT_NE(minimap, nullptr);
        engine::Node* hud = tree->get_first_node_in_group("hud");
        ASSERT_NE(hud, nullptr);
        button = dynamic_cast<engine::BaseButton*>(hud->find_child("MinimapButton"));
        ASSERT_NE(button, nullptr);
        settle();
    }
    game::GameRoot* scene = nullptr;
    game::MinimapWindow* minimap = nullptr;
    engine::BaseButton* button = nullptr;
};

TEST_F(MinimapScene, TheMenuButtonClosesAndReopensItTellingTheWorldOnceEach) {
    // is_open gives an optional, and an empty one counts as closed here.
    EXPECT_TRUE(minimap->is_open().value_or(false)) << "open when the HUD starts";
    EXPECT_EQ(minimap->local_player.get(), static_cast<game::Entity*>(scene->local_player()));
    EXPECT_EQ(minimap->game_map.get(), scene->game_map());
    EXPECT_FALSE(minimap->coord_label()->get_text().empty()) << "the footer shows the character's cell";

    // The signal is emitted directly, so no pointer position or hit test is involved. The close
    // call follows before any frame has run, while the window is still closing.
    button->pressed.emit();
    minimap->_on_close_pressed();  // closing a closing window sends nothing more
    // Ten steps make half a second, enough for the close motion to end and hide the window.
    for (int i = 0; i < 10; ++i) step(0.05);
    ASSERT_TRUE(arrived("quest_event", 1));
    EXPECT_EQ(sent("quest_event")[0], (Value{{"event", "ui.panel_closed"}, {"target", "map"}}));
    EXPECT_FALSE(minimap->is_visible()) << "hidden once the close motion ended";

    // A size unlike the standard one, so the check after reopening shows that opening resets it.
    minimap->set_size({200.0f, 400.0f});
    button->pressed.emit();
    for (int i = 0; i < 10; ++i) step(0.05);
    ASSERT_TRUE(arrived("quest_event", 2));
    // This is the second event in all, so the repeated close above added none in between.
    EXPECT_EQ(sent("quest_event")[1], (Value{{"event", "ui.panel_opened"}, {"target", "map"}}));
    EXPECT_TRUE(minimap->is_visible());
    EXPECT_EQ(minimap->get_size(), game::MinimapWindow::PANEL_SIZE) << "every opening is 200 x 220";
}

TEST_F(MinimapScene, OpenFromTheStartItStandsAtTheTopRightNotWhereTheOtherWindowsPushedIt) {
    // It starts at (width - 220, 20); the docking then only snaps it into the safe area's corner.
    const engine::Vector2 screen = minimap->get_viewport()->get_visible_rect().size;
    const engine::Vector2 at = minimap->get_global_position();
    // Leaves 16 px to the left of the starting place for the docking. On a screen 1280 wide, x may
    // lie from 1044 to 1080, the latter putting the 200 px panel flush with the right edge.
    EXPECT_GE(at.x, screen.x - 220.0f - 16.0f);
    EXPECT_LE(at.x + game::MinimapWindow::PANEL_SIZE.x, screen.x);
    EXPECT_LE(at.y, 60.0f);
}

TEST_F(MinimapScene, EachMapButtonTakesItsOwnPictureForEveryState) {
    for (const char* name : {"ZoomInButton", "ZoomOutButton", "FitMapButton", "RecenterButton", "FloorUpButton",
                             "FloorDownButton"}) {
        SCOPED_TRACE(name);
        auto* b = minimap->button(name);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->get_text().empty()) << "the picture, not the icon font's glyph";
        // Begins anew for each button, so pictures must differ between the states of one button,
        // while two buttons may share one. The pointers are only compared.
        std::vector<const engine::Texture2D*> seen;
        for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
            // The cast gives null for any other kind of style box, so a state that falls back to a
            // plain one fails here.
            auto box = std::dynamic_pointer_cast<engine::StyleBoxTexture>(b->get_theme_stylebox(state));
            ASSERT_NE(box, nullptr) << state;
            ASSERT_NE(box->get_texture(), nullptr) << state;
            // Compares with every earlier state, not just the previous one: six pairs for the four
            // states.
            for (const engine::Texture2D* earlier : seen) EXPECT_NE(earlier, box->get_texture().get()) << state;
            seen.push_back(box->get_texture().get());
        }
    }
}

}  // namespace
