// A scenario's steps wait for the in-process world to answer the steps before them: a step one
// frame after a key was let go already finds the step it took confirmed by the world's tick, and
// a message the world pushed a frame before handled, however long the world's threads are held.
#include <gtest/gtest.h>

#include "src/entities/local_player.h"
#include "src/game/game_root.h"
#include "src/systems/entity_manager.h"
#include "tests/src/dev/game_test_scene_run.h"

TEST_F(GameTestSceneRun, AStepFindsWhatTheStepsBeforeItAskedOfTheWorldAnswered) {
    ASSERT_NE(play("step_answered"), nullptr) << "the timeline ends the run, failing none of its steps";
    auto* root = dynamic_cast<game::GameRoot*>(tree->get_current_scene());
    ASSERT_NE(root, nullptr);
    const game::LocalPlayer* me = root->local_player();
    ASSERT_NE(me, nullptr);
    // The end is due a frame after the key was let go, sooner than the world's next tick.
    EXPECT_TRUE(me->pending_moves.empty()) << "the step east is confirmed";
    EXPECT_EQ(me->authoritative_grid, (engine::Vector2i{41, 12}));
    EXPECT_EQ(me->predicted_grid, me->authoritative_grid);
    const game::EntityManager* registry = root->entity_manager();
    ASSERT_NE(registry, nullptr);
    EXPECT_NE(registry->find_player_by_id(902), nullptr) << "the player the world pushed a frame before the end";
}
