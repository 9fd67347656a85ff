#pragma once
// The game scene entered against the stand-in world, with its world overlay at
// hand: characters are sent through the real socket and their displays read back.

#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/TextureProgressBar.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/systems/world_ui.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace testfixture {

class WorldUIFixture : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        reg = scene->entity_manager();
        ui = dynamic_cast<game::WorldUI*>(scene->get_node("WorldUI"));
        ASSERT_NE(ui, nullptr);
        ui->set_random_seed(7);
        step(1.0 / 60.0);
    }

    static Value pos(int x, int y, int z = 0) { return {{"x", x}, {"y", y}, {"z", z}}; }
    bool players(const Value& entries) { return send_update({{"players", entries}}); }
    bool monsters(const Value& entries) { return send_update({{"monsters", entries}}); }
    [[nodiscard]] game::RemotePlayer* other(std::int64_t id) const {
        auto it = reg->other_players.find(id);
        return it == reg->other_players.end() ? nullptr : it->second.get();
    }
    [[nodiscard]] game::Monster* monster(std::int64_t id) const {
        auto it = reg->monsters.find(id);
        return it == reg->monsters.end() ? nullptr : it->second.get();
    }
    [[nodiscard]] game::EntityUIRecord* record(const game::Entity* entity) const { return ui->record_of(entity); }
    void frames(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) step(1.0 / 60.0);
    }
    // The packaged bar picture of that file name (the same shared picture the displays hold).
    static engine::TextureRef bar(const std::string& file) {
        return game::WorldUI::bar_picture(file);
    }

    game::GameRoot* scene = nullptr;
    game::EntityManager* reg = nullptr;
    game::WorldUI* ui = nullptr;
};

}  // namespace testfixture
