// What the game scene does with two stored settings of the settings window: the
// interface scale magnifies the HUD's canvas (its windows laid out on a canvas that
// many times smaller) while the world overlay's plates keep their size, and a
// stored lights switch holds for the lights of a new scene and those made later.

#include "engine/render/CanvasLayer.h"
#include "engine/render/PointLight2D.h"
#include "src/map/interface_scale.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/pause_menu.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

class InterfaceSettings : public testfixture::GameSceneFixture {
protected:
    game::GameRoot* enter() {
        if (!spawn()) return nullptr;
        scene = enter_scene(false);
        if (scene) settle(3);
        return scene;
    }
    game::GameRoot* scene = nullptr;
};

TEST_F(InterfaceSettings, TheInterfaceScaleMagnifiesTheHudCanvasAndLeavesThePlates) {
    ASSERT_NE(enter(), nullptr);
    auto* ui = dynamic_cast<engine::CanvasLayer*>(scene->get_node("UI"));
    auto* hud = dynamic_cast<engine::Control*>(scene->get_node("UI/HUD"));
    ASSERT_NE(hud, nullptr);
    const engine::Vector2 full = hud->get_size();

    global->save_general_setting("ui_scale", 2.0);
    settle(2);
    EXPECT_EQ(ui->get_scale(), engine::Vector2(2, 2));
    EXPECT_EQ(hud->get_size(), full * 0.5f) << "laid out on half the canvas, drawn twice as large";
    auto* pause = dynamic_cast<game::PauseMenu*>(scene->get_node("UI/PauseMenu"));
    EXPECT_EQ(pause->menu_layer()->get_scale(), engine::Vector2(2, 2)) << "the pause menu's own layer too";
    EXPECT_EQ(dynamic_cast<engine::CanvasLayer*>(scene->get_node("WorldUI"))->get_scale(), engine::Vector2(1, 1))
        << "the world overlay keeps its size";

    global->save_general_setting("ui_scale", 1.3);
    settle(2);
    EXPECT_EQ(ui->get_scale(), engine::Vector2(1.5f, 1.5f)) << "a stored factor snaps to its step";
    global->save_general_setting("ui_scale", 1.0);
    settle(2);
    EXPECT_EQ(hud->get_size(), full);
}

TEST_F(InterfaceSettings, AStoredLightsSwitchHoldsForANewSceneAndLightsMadeLater) {
    global->save_setting("graphics", "lights_enabled", false);
    ASSERT_NE(enter(), nullptr);
    auto* lamp = scene->get_node("World")->add_new<engine::PointLight2D>("Lamp");
    EXPECT_FALSE(lamp->is_enabled());
    global->save_setting("graphics", "lights_enabled", true);
    auto* torch = scene->get_node("World")->add_new<engine::PointLight2D>("Torch");
    EXPECT_TRUE(torch->is_enabled());
}

}  // namespace
