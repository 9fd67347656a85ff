// The outfit editor in the game scene against the stand-in world: the own character's
// menu opens it, OK sends `set_outfit` through the real socket (black as "#000000")
// and closes, and the next opening shows the look that the world's echo set.

#include <chrono>
#include <thread>

#include "engine/input/InputEventKey.h"
#include "src/entities/local_player.h"
#include "src/stores/outfit_db.h"
#include "src/ui/overlays/radial_menu.h"
#include "src/ui/overlays/outfit_panel.h"
#include "tests/support/fixtures/game_scene_fixture.h"
#include "tests/support/fixtures/real_time_wait.h"

namespace {

using engine::Value;
using game::OutfitPanel;

constexpr std::int64_t SELF = 7;

class OutfitEditorScene : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        outfits = tree->add_autoload_new<game::OutfitDB>("OutfitDB");
        ASSERT_TRUE(spawn(SELF));
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        settle(3);
        // The catalog and the access list come over the socket, as on a real spawn.
        Value catalog = Value::array();
        for (const char* id : {"Knight_Female", "Knight_Male", "Mage_Female", "Mage_Male"})
            catalog.push_back({{"id", id}, {"gender", std::string(id).ends_with("_Female") ? 1 : 0}});
        ASSERT_TRUE(servers[0]->send({{"outfit_catalog", {{"outfits", catalog}}}, {"outfit_access", {{"denied", Value::array()}}}}));
        ASSERT_TRUE(pump_until([&] { return outfits->has_outfit("Mage_Male"); }));
        ASSERT_TRUE(testfixture::poll_within([&] { return outfits->poll_sheets(-1); })) << "the outfit sheets did not come in";
        me = scene->local_player();
        ASSERT_NE(me, nullptr);
    }
    OutfitPanel* open_from_menu() {
        scene->_on_radial_menu_option("change_outfit", game::RadialMenuTarget::of(me));
        settle(4);
        return dynamic_cast<OutfitPanel*>(scene->outfit_panel());
    }

    game::OutfitDB* outfits = nullptr;
    game::GameRoot* scene = nullptr;
    game::LocalPlayer* me = nullptr;
};

TEST_F(OutfitEditorScene, OkSendsTheLookAndTheEchoIsWhatTheNextOpeningShows) {
    OutfitPanel* editor = open_from_menu();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->state(), OutfitPanel::State::OPEN);
    EXPECT_EQ(editor->get_parent(), scene->ui_layer());
    editor->show_next();
    const std::string chosen = editor->shown_outfit();
    editor->select_region("body");
    editor->pick_color({0, 0, 0, 1});
    editor->select_region("feet");
    editor->pick_color({1.0f, 0.5f, 0.0f, 1});
    editor->save();
    EXPECT_EQ(editor->state(), OutfitPanel::State::CLOSING);
    ASSERT_TRUE(arrived("set_outfit", 1));
    EXPECT_EQ(sent("set_outfit").back(), (Value{{"outfit_id", chosen}, {"head", "#ffffff"}, {"body", "#000000"},
                                                 {"legs", "#ffffff"}, {"feet", "#ff8000"}}));
    for (int i = 0; i < 10; ++i) step(0.05);
    EXPECT_FALSE(editor->is_visible());
    // Nothing changed locally; the world's echo dresses the character, and the editor reads it.
    EXPECT_NE(me->outfit_id, chosen);
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", SELF},
                                                        {"outfit", {{"outfit_id", chosen}, {"head", "#ffffff"}, {"body", "#000000"},
                                                                    {"legs", "#ffffff"}, {"feet", "#ff8000"}}}}})}}));
    EXPECT_EQ(me->outfit_id, chosen);
    EXPECT_EQ(open_from_menu(), editor);
    EXPECT_EQ(editor->shown_outfit(), chosen);
    EXPECT_EQ(editor->colors().at("body"), (engine::Color{0, 0, 0, 1}));
    // Escape closes the editor alone: the key does not go on to open the pause menu.
    engine::InputEventKey escape(engine::Key::ESCAPE, true);
    tree->push_input(escape);
    engine::InputEventKey up(engine::Key::ESCAPE, false);
    tree->push_input(up);
    settle(4);
    EXPECT_FALSE(editor->is_visible());
    EXPECT_FALSE(scene->is_paused);
    EXPECT_EQ(servers[0]->count("set_outfit"), 1u) << "nothing sent on Escape";
}

}  // namespace
