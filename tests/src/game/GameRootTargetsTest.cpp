// The scene root's support and follow targets with their rings and signals, and
// the least click-to-walk, in the real game scene against the stand-in world.

#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputEventMouseButton.h"
#include "src/entities/remote_player.h"
#include "src/stores/collision_service.h"
#include "src/ui/hud/hud_window.h"
#include "tests/support/fixtures/local_player_fixture.h"

namespace {

using engine::Value;
using engine::Vector2i;

class GameRootTargets : public testfixture::LocalPlayerFixture {
protected:
    void SetUp() override {
        LocalPlayerFixture::SetUp();
        if (HasFatalFailure()) return;
        keys(false);
        game::CollisionService::get()->clear();
        scene->support_target_changed.connect([this](game::Entity*, game::Entity* now) { supports.push_back(now); });
        scene->follow_target_mode_changed.connect([this](bool on) { modes.push_back(on); });
        a = player(21, {3, 0});
        b = player(22, {0, 3});
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }
    game::RemotePlayer* player(std::int64_t id, Vector2i offset, int z = 0) {
        const Vector2i c = SPAWN + offset;
        EXPECT_TRUE(send_update({{"players", Value::array({{{"id", id}, {"name", "P" + std::to_string(id)},
                                                            {"position", at(c, z)}}})}}));
        const auto found = registry()->other_players.find(id);
        return found == registry()->other_players.end() ? nullptr : found->second.get();
    }
    static bool ring(const engine::Sprite2D* r) { return r && r->is_visible(); }

    game::RemotePlayer* a = nullptr;
    game::RemotePlayer* b = nullptr;
    std::vector<game::Entity*> supports;
    std::vector<bool> modes;
};

TEST_F(GameRootTargets, SupportTarget) {
    EXPECT_TRUE(scene->toggle_support_target(a));
    EXPECT_EQ(scene->support_target_id(), 21);
    EXPECT_TRUE(ring(a->support_selection_ring()));
    EXPECT_TRUE(scene->set_support_target(a));  // the same: no signal
    EXPECT_TRUE(scene->toggle_support_target(a));
    EXPECT_EQ(supports, (std::vector<game::Entity*>{a, nullptr}));
    EXPECT_FALSE(ring(a->support_selection_ring()));

    // By id; refused for the own character, an unknown id and id 0.
    EXPECT_TRUE(scene->toggle_support_target_by_id(22));
    EXPECT_EQ(scene->support_target(), b);
    EXPECT_FALSE(scene->toggle_support_target_by_id(0));
    EXPECT_FALSE(scene->toggle_support_target_by_id(99));
    EXPECT_FALSE(scene->set_support_target(me));

    // Down one floor: cleared on the next frame.
    player(22, {0, 3}, 1);
    step();
    EXPECT_EQ(scene->support_target_id(), 0);
    EXPECT_EQ(scene->support_target(), nullptr);
    EXPECT_EQ(supports.back(), nullptr);
}

TEST_F(GameRootTargets, FollowModes) {
    // On without a combat target: on, nothing followed, then the first target at once.
    scene->set_follow_target_enabled(true);
    EXPECT_EQ(modes, std::vector<bool>{true});
    EXPECT_EQ(scene->follow_target(), nullptr);
    registry()->set_target(a);
    EXPECT_EQ(scene->follow_target(), a);
    EXPECT_EQ(me->follow_target(), a);
    EXPECT_TRUE(ring(a->follow_selection_ring()));
    scene->set_follow_target_enabled(true);  // already on: no signal
    EXPECT_EQ(modes.size(), 1u);

    // The target killed: follow stays on with nothing followed; the next target is followed.
    registry()->_set_target(nullptr, "target_dead");
    EXPECT_TRUE(scene->follow_target_enabled());
    EXPECT_EQ(scene->follow_target(), nullptr);
    EXPECT_EQ(me->follow_target(), nullptr);
    EXPECT_FALSE(ring(a->follow_selection_ring()));
    registry()->set_target(b);
    EXPECT_EQ(me->follow_target(), b);

    // One chosen player, switched to without a signal; that player dies: follow turns off.
    EXPECT_TRUE(scene->toggle_follow_player_target(a));
    EXPECT_FALSE(scene->follow_tracks_combat_selection());
    EXPECT_EQ(modes.size(), 1u);
    a->set_dead(true);
    step();
    EXPECT_FALSE(scene->follow_target_enabled());
    EXPECT_EQ(modes, (std::vector<bool>{true, false}));
    EXPECT_EQ(me->follow_target(), nullptr);
    a->set_dead(false);

    // A movement key while following turns follow off.
    EXPECT_TRUE(scene->toggle_follow_player_target(b));
    EXPECT_EQ(me->follow_target(), b);
    me->_on_move_intent("N");
    me->_on_move_intent("");
    EXPECT_FALSE(scene->follow_target_enabled());
    EXPECT_EQ(me->follow_target(), nullptr);
    EXPECT_EQ(modes, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(scene->toggle_follow_player_target(me));
}

TEST_F(GameRootTargets, ALeftClickOnTheGroundWalksThere) {
    // The clicked cells lie where the HUD docks the minimap in this view: it is closed here.
    if (auto* minimap = dynamic_cast<game::HudWindow*>(scene->minimap())) minimap->set_open(false, true);
    step();
    const auto click = [&](Vector2i cell) {
        const engine::Vector2 at = scene->world()->get_canvas_transform().xform(game::Entity::cell_centre(cell));
        engine::InputEventMouseButton press(engine::MouseButton::LEFT, true, at);
        tree->push_input(press);
        engine::InputEventMouseButton release(engine::MouseButton::LEFT, false, at);
        tree->push_input(release);
    };
    scene->toggle_follow_player_target(b);
    click(SPAWN + Vector2i{-2, -2});
    EXPECT_EQ(me->final_target_grid, (SPAWN + Vector2i{-2, -2}));
    EXPECT_EQ(me->navigation_owner, "user");
    EXPECT_FALSE(scene->follow_target_enabled());
    // The follow step already in flight goes first; the walk follows it.
    EXPECT_TRUE(pump_until([&] {
        step(DT);
        return sent() > 0 && move(sent() - 1)["direction"] == "NW";
    }));
    ASSERT_NE(me->path_overlay(), nullptr);

    // A click on another player is that player's, not a walk.
    fresh();
    click(SPAWN + Vector2i{3, 0});
    EXPECT_EQ(me->navigation_owner, "");
    EXPECT_EQ(me->final_target_grid, SPAWN);
}

}  // namespace
