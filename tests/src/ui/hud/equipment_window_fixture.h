#pragma once
// The real game scene against the stand-in world, entered with a given inventory, and
// the equipment window opened as its key opens it; real pointer input is attached.

#include "engine/input/Input.h"
#include "src/stores/effects_db.h"
#include "src/stores/items_db.h"
#include "src/ui/hud/equipment_panel.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/split_stack_dialog.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace testfixture {

class EquipmentWindowFixture : public GameSceneFixture {
protected:
    // Call from SetUp, after GameSceneFixture::SetUp.
    void enter_with_inventory(const engine::Value& inventory) {
        engine::Input::get().reset();
        tree->add_autoload_new<game::EffectsDB>("EffectsDB");
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        lobby_world->set_spawn_player_fields({{"inventory", inventory}});
        ASSERT_TRUE(spawn());
        ASSERT_NE(enter_scene(false), nullptr);
        engine::Input::get().attach(*tree);
        hud = dynamic_cast<game::HUD*>(tree->get_first_node_in_group("hud"));
        ASSERT_NE(hud, nullptr);
        panel = hud->get_node_as<game::EquipmentPanel>("Control/EquipmentPanel");
        dialog = hud->get_node_as<game::SplitStackDialog>("SplitStackDialog");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(dialog, nullptr);
        panel->set_open(true);
        settle();
        step();
    }
    void TearDown() override {
        engine::Input::get().reset();
        GameSceneFixture::TearDown();
    }

    game::HUD* hud = nullptr;
    game::EquipmentPanel* panel = nullptr;
    game::SplitStackDialog* dialog = nullptr;
};

}  // namespace testfixture
